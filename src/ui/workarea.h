#pragma once

#include <QBasicTimer>
#include <QMargins>
#include <QObject>

class QWidget;

namespace ui {

// Keeps a window's frame, title bar included, over the desktop work area (the screen without the
// task bar). The window is placed at once, and placed again when a window manager draws its frame a
// moment after the window is shown: Qt reports no event when the frame's margins become known, so
// for a while after each show the margins are looked at. The window stays resizable.
class WorkAreaCover : public QObject
{
public:
    explicit WorkAreaCover(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void place();

    QWidget *m_window;
    QMargins m_placedWith; // the frame's margins the window was last placed for
    QBasicTimer m_watch;
    int m_checks = 0;
};

} // namespace ui
