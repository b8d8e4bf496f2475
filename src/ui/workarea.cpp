/*
 * Sizes a window so that its frame fills the primary screen's work area. It places the window once
 * at construction, and again whenever the frame margins change within two seconds of a show.
 */
#include "workarea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

WorkAreaCover::WorkAreaCover(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    place();
}

void WorkAreaCover::place()
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    m_window->winId(); // the platform knows the frame it draws only once the native window exists
    m_placedWith = m_window->windowHandle()->frameMargins();
    // For example, a 1920×1040 work area with margins of 4, 30, 4 and 4 gives a 1912×1006 window
    // at (4, 30).
    m_window->setGeometry(workArea.marginsRemoved(m_placedWith));
}

bool WorkAreaCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        m_checks = 0;
        // Each show restarts the watch and its count from zero.
        m_watch.start(50, this);
    }
    return QObject::eventFilter(watched, event);
}

void WorkAreaCover::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_watch.timerId())
        return;
    if (m_window->windowHandle() && m_window->windowHandle()->frameMargins() != m_placedWith)
        place();
    if (++m_checks >= 40) // two seconds
        m_watch.stop();
}

} // namespace ui
