#pragma once

#include <QObject>

class QSocketNotifier;

// The end of a desktop session: a logout (SIGHUP, SIGTERM), `kill PID` (SIGTERM) or Ctrl+C in a
// terminal (SIGINT) ends the program as quitting does: every event loop ends, the windows close,
// and main() closes the connections with their end action. The embedded Firebird engine installs
// handlers of its own for SIGINT and SIGTERM that shut the engine down and leave the program
// running on dead connections, so the signals are blocked in every thread and read here, on the
// user-interface thread, from a signalfd.
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // Blocks the three signals in the calling thread and in every thread it starts later: call it
    // first in main(), before the application object starts threads of its own.
    static void blockSignals();

    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // A signal arrived: main() must not start anything new.
    static bool requested();

    // Closes and destroys the top-level windows that are left, dialogs first, as a quit does.
    static void closeWindows();

signals:
    void ending(int signal);

private:
    void readSignal();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
