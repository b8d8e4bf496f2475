#pragma once

#include <QString>

namespace ui {

class Grid;

// Whether Shift is held down at this moment, asked of the keyboard rather than taken from the last
// key event.
bool shiftHeld();

// The layout files of list windows ("senetler", "Yazdir" in the Ayarlar folder). A window restores
// its grid's layout when it is shown and saves it when it closes; holding Shift down skips either,
// so opening with Shift shows the designed layout and closing with Shift keeps the file as it was.
// Saving clears the grid's filter first, and no filter goes into the file.
void restoreGridLayout(Grid &grid, const QString &path, const QString &viewName);
// Throws AppError when the file cannot be written.
void saveGridLayout(Grid &grid, const QString &path, const QString &viewName);

} // namespace ui
