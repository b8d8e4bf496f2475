/*
 * Keeps one process-wide error display function. `showError` sends the message to it, or to the
 * log when none is set. `attempt` wraps work so that failures stop at the caller instead of
 * passing through Qt.
 */
#include "errors.h"

#include <QDebug>

namespace {
ErrorDisplay &display()
{
    static ErrorDisplay d;
    return d;
}
} // namespace

void setErrorDisplay(ErrorDisplay d)
{
    display() = std::move(d);
}

void showError(const QString &message)
{
    if (display())
        display()(message);
    else
        qWarning().noquote() << message;
}

bool attempt(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const AlreadyShown &) {
    } catch (const AppError &e) {
        showError(e.message());
    }
    return false;
}
