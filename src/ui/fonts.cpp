/*
 * Registers Wine's regular and bold Tahoma files with Qt and sets Liberation substitutes for
 * Arial, Times New Roman, Courier New and, if regular Tahoma fails to load, Tahoma; a static flag
 * makes later calls return at once.
 */
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace ui {

void loadProgramFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    const QString wineFonts = QStringLiteral("/usr/share/wine/fonts/");
    // Only the regular face's result is kept: a missing bold file alone changes nothing.
    const bool tahoma = QFontDatabase::addApplicationFont(wineFonts + QStringLiteral("tahoma.ttf")) >= 0;
    QFontDatabase::addApplicationFont(wineFonts + QStringLiteral("tahomabd.ttf"));
    if (!tahoma) // without fonts-wine, a sans of about the same width
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));

    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

} // namespace ui
