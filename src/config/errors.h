#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// The one exception type of the program: a failure of the database layer, the settings files or a
// platform facility, carrying a message fit to show the user. It stops the operation where it
// arises and is shown once, by the application's error box.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A failure the user has already been told about (an editor refused what was typed): it stops
// the operation like any other, and is not shown again.
class AlreadyShown : public AppError
{
public:
    AlreadyShown()
        : AppError(QString())
    {
    }
};

// Failures must not be thrown through Qt's own code (signal emissions, item views), so they are
// caught where Qt called ours (an editor writing, a grid moving the cursor, a master moving its
// detail, a window saving) and shown there, once, through the error display. The application
// installs its error box; without one the message goes to the log.
using ErrorDisplay = std::function<void(const QString &message)>;
void setErrorDisplay(ErrorDisplay display);
void showError(const QString &message);

// Runs work; an AppError it raises is shown (unless it was already) and false returned.
bool attempt(const std::function<void()> &work);
