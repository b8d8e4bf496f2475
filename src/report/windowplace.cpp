/*
 * Computes a top-level window's rectangle from a settings file, applies it, and writes it back.
 * restoreWindowPlace reads a remembered rectangle and a maximised flag from the given section. It
 * picks the screen holding the rectangle's centre and lets placeWindow fit the rectangle to that
 * screen's available area. storeWindowPlace writes both keys, with the rectangle in the "x,y,w,h"
 * form that parseRect reads.
 */
#include "report/windowplace.h"

#include "config/inifile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace report {

namespace {

// Room for a window manager's title bar and borders, which size() does not count.
const QSize FrameAllowance(16, 40);
// Both keys live in the caller's section. The flag is kept apart from the rectangle, so a store
// while maximised leaves the last normal rectangle in place.
const QString PlaceKey = QStringLiteral("Pencere");
const QString MaximizedKey = QStringLiteral("Pencere Ekranı Kaplar");

// Reads exactly four comma-separated integers, with spaces allowed: "10, 20, 800, 600" gives
// QRect(10,20,800,600). Any other count or a non-number gives a null rectangle, which placeWindow
// treats as nothing remembered.
QRect parseRect(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

} // namespace

QRect placeWindow(const QRect &workArea, const QSize &preferred, const QRect &remembered)
{
    const QSize room = (workArea.size() - FrameAllowance).expandedTo(QSize(200, 150));
    const QSize size = (remembered.isValid() ? remembered.size() : preferred).boundedTo(room);
    // Example: remembered (1800,100,800,600) on a 1920x1040 area gives x = 1920-800-16 = 1104 and
    // y = 100. The max() calls keep each clamp's lower bound from rising above its upper one when
    // the window and its frame are larger than the area.
    if (remembered.isValid()) {
        // Kept where it was, pushed back inside when the screen has become smaller.
        const int x = std::clamp(
            remembered.x(), workArea.left(),
            std::max(workArea.left(), workArea.right() + 1 - size.width() - FrameAllowance.width()));
        const int y = std::clamp(
            remembered.y(), workArea.top(),
            std::max(workArea.top(), workArea.bottom() + 1 - size.height() - FrameAllowance.height()));
        return QRect(QPoint(x, y), size);
    }
    // Centred with its frame counted: preferred 1000x700 on a 1920x1040 area gives an outer
    // 1016x740 and a top-left offset of (452,150).
    const QSize outer = size + FrameAllowance;
    return QRect(workArea.topLeft() +
                     QPoint((workArea.width() - outer.width()) / 2, (workArea.height() - outer.height()) / 2),
                 size);
}

void restoreWindowPlace(QWidget *window, const QSize &preferred, const QString &settingsFile,
                        const QString &section)
{
    QRect remembered;
    bool maximized = false;
    if (!settingsFile.isEmpty()) {
        const IniFile ini(settingsFile);
        remembered = parseRect(ini.read(section, PlaceKey));
        maximized = ini.read(section, MaximizedKey) == QLatin1String("True");
    }
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // A null rectangle from a missing or bad entry keeps the window's own screen, or the primary
    // one. With no screen at all, a fixed area is used.
    if (!remembered.isEmpty())
        if (QScreen *there = QGuiApplication::screenAt(remembered.center()))
            screen = there;
    const QRect place =
        placeWindow(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700), preferred, remembered);
    window->resize(place.size());
    window->move(place.topLeft());
    if (maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void storeWindowPlace(const QWidget *window, const QString &settingsFile, const QString &section)
{
    if (settingsFile.isEmpty())
        return;
    IniFile ini(settingsFile);
    const bool maximized = window->isMaximized();
    ini.write(section, MaximizedKey, maximized ? QStringLiteral("True") : QStringLiteral("False"));
    if (maximized)
        return; // the place to come back to when it is no longer maximised stays as it was
    const QRect r(window->pos(), window->size());
    ini.write(section, PlaceKey,
              QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

} // namespace report
