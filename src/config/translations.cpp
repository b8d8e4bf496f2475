/*
 * Installs Qt's Turkish qtbase catalog from Qt's translations folder, once, as a child of the
 * running application object.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installTurkishQtTexts()
{
    static QTranslator *installed = nullptr;
    // installed stays null after a failed load or when no application exists yet, so a later call
    // tries again.
    if (installed || !QCoreApplication::instance())
        return;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (t->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        installed = t;
    } else {
        delete t;
    }
}
