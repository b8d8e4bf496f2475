/*
 * Reads and writes the database section of Db_Ayar.ini through IniFile, filling an empty user or
 * password with the defaults on read and leaving default values out of the file on write.
 */
#include "settings.h"

#include "inifile.h"
#include "paths.h"

#include <QDir>

namespace settings {

DbSettings defaultDbSettings()
{
    return {QString(), QStringLiteral("SYSDBA"), QStringLiteral("plumbtide")};
}

DbSettings readDbSettings(const QString &installDir)
{
    const IniFile ini(paths::settingsFile(DbAyarFile, installDir));
    const DbSettings d = defaultDbSettings();
    DbSettings s;
    s.folder = ini.read(DbSection, DbFolderKey);
    s.user = ini.read(DbSection, DbUserKey);
    s.password = ini.read(DbSection, DbPasswordKey);
    // A missing or empty user or password falls back to the default; the folder has no default and
    // stays empty.
    if (s.user.isEmpty())
        s.user = d.user;
    if (s.password.isEmpty())
        s.password = d.password;
    return s;
}

void writeDbSettings(const QString &installDir, const DbSettings &s)
{
    // The settings folder may not exist yet, and the file cannot be created without it.
    QDir().mkpath(paths::settingsDir(installDir));
    IniFile ini(paths::settingsFile(DbAyarFile, installDir));
    ini.write(DbSection, DbFolderKey, s.folder);
    const DbSettings d = defaultDbSettings();
    // A key already in the file is left unchanged when the new value is empty or equals the
    // default.
    if (!s.user.isEmpty() && s.user != d.user)
        ini.write(DbSection, DbUserKey, s.user);
    if (!s.password.isEmpty() && s.password != d.password)
        ini.write(DbSection, DbPasswordKey, s.password);
}

} // namespace settings
