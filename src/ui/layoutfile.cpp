#include "layoutfile.h"

#include "grid.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace ui {

bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void restoreGridLayout(Grid &grid, const QString &path, const QString &viewName)
{
    if (shiftHeld())
        return;
    grid.restoreLayout(path, viewName); // a missing or unreadable file leaves the designed layout
}

void saveGridLayout(Grid &grid, const QString &path, const QString &viewName)
{
    grid.clearFilter();
    if (shiftHeld())
        return;
    QDir().mkpath(QFileInfo(path).path()); // the settings folder, should it have gone
    grid.storeLayout(path, viewName);
}

} // namespace ui
