#pragma once

#include <QString>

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
