#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace report {

// Where a window of the report module opens: the size it would like, shrunk to the screen's work
// area less a window manager's frame, centred; a remembered place when it still fits the screen.
// A remembered rectangle is the frame's top-left corner and the window's inner size, as pos() and
// size() give them.
QRect placeWindow(const QRect &workArea, const QSize &preferred, const QRect &remembered);

// Puts the window where the settings file remembers it (or fits it to its screen) and maximises
// it again when it was. An empty file name only fits it.
void restoreWindowPlace(QWidget *window, const QSize &preferred, const QString &settingsFile,
                        const QString &section);
void storeWindowPlace(const QWidget *window, const QString &settingsFile,
                      const QString &section); // throws AppError

} // namespace report
