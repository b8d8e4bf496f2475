#pragma once

#include <QString>

// An INI file read and written in place, as the program's settings files are: sections and keys
// matched without regard to case, keys may hold blanks and Turkish letters, a missing key reads as
// the default, values are read up to 2047 characters. Files are UTF-8; a file that is not valid
// UTF-8 is read as Windows-1254. A failed write raises AppError.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Replaces the key's value, creating the file, the section and the key where needed; the rest
    // of the file stays as it was.
    void write(const QString &section, const QString &key, const QString &value);

    static constexpr int MaxValueLength = 2047;

private:
    QString m_path;
};
