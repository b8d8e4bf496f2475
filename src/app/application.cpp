#include "application.h"

#include <QFont>
#include <QIcon>

#include "config/appinfo.h"
#include "config/errors.h"
#include "config/translations.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(appinfo::Title);
    setOrganizationName(QStringLiteral("Orvek Yazılım"));
    // The icon of every window, and the menu entry's name, so that the desktop puts them together.
    setWindowIcon(QIcon(QStringLiteral(":/app/images/pagrimo.svg")));
    setDesktopFileName(QStringLiteral("pagrimo"));
    installTurkishQtTexts(); // before the first window, the first-run window included
    // One font for every window, dialog and message box: Tahoma, which the windows are laid out in.
    ui::loadProgramFonts();
    // 13 pixels: below that Wine's Tahoma has a negative leading, which packs wrapped lines (long
    // messages, the first-run text) into each other.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    setErrorDisplay([](const QString &message) { msg::error(QApplication::activeWindow(), message); });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AlreadyShown &) {
    } catch (const AppError &e) {
        msg::error(activeWindow(), e.message());
    } catch (const std::exception &e) {
        msg::error(activeWindow(), QString::fromLocal8Bit(e.what()));
    }
    return false;
}
