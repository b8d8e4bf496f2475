#include "sessionend.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

bool g_requested = false;

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void SessionEnd::blockSignals()
{
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SessionEnd::SessionEnd(QObject *parent)
    : QObject(parent)
{
    blockSignals();
    const sigset_t set = endSignals();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return; // the signals stay blocked: the program ends through its own windows only
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
}

SessionEnd::~SessionEnd()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SessionEnd::requested()
{
    return g_requested;
}

void SessionEnd::readSignal()
{
    signalfd_siginfo info{};
    int signal = 0;
    while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
        signal = int(info.ssi_signo);
    if (signal == 0)
        return;
    g_requested = true;
    emit ending(signal);
    // Ends every running event loop, modal dialogs' included; an exec() started after this
    // returns at once, so nothing new waits for the user.
    QCoreApplication::exit(0);
}

void SessionEnd::closeWindows()
{
    QList<QPointer<QWidget>> dialogs, others;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(w))
            dialogs << w;
        else
            others << w;
    }
    for (const QList<QPointer<QWidget>> &windows : {dialogs, others}) {
        for (const QPointer<QWidget> &w : windows) {
            if (!w)
                continue;
            w->close();
            delete w.data(); // one that refuses to close (a note waiting for Kaydet) goes all the same
        }
    }
}
