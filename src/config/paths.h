#pragma once

#include <QString>

// Where the program's files live. The installation folder is the executable's own folder, found at
// each use; the database folder is named in Db_Ayar.ini and may be a local folder (embedded engine)
// or a server location such as "server:/var/lib/pagrimo" or "server/3050:/var/lib/pagrimo".
namespace paths {

QString installDir();
// installation folder / Ayarlar / name
QString settingsFile(const QString &name, const QString &installDir = paths::installDir());

// True for "host:/path" and "host/port:/path".
bool isServerLocation(const QString &dbFolder);
// Joins a database folder and a file name with '/'. For a local folder, a file that exists under
// another letter case is found (DATA_YOL + ".Fdb" opens "… .FDB").
QString dbFile(const QString &dbFolder, const QString &fileName);
// The file part of a local database path as it exists on disk, matched without regard to case;
// the path as given when nothing matches.
QString resolveFileCase(const QString &path);

} // namespace paths
