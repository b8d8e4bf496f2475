#pragma once

#include <QString>

// Where the program's files live. The installation folder is the executable's own folder, found at
// each use; the database folder is named in Db_Ayar.ini and may be a local folder (embedded engine)
// or a server location such as "server:/var/lib/pagrimo" or "server/3050:/var/lib/pagrimo".
namespace paths {

QString installDir();
// True when the program may keep its settings and data in its own folder: a portable installation,
// the build folder. A folder still to be made counts as the folder it would be made in.
bool installDirWritable(const QString &installDir = paths::installDir());
// The Ayarlar folder: beside the program when its folder is writable, else the user's
// $XDG_CONFIG_HOME/pagrimo/Ayarlar (made here, so that every writer finds it). Every settings file,
// the two INI files, the grid layouts, the printer calibration and the report engine's, is found
// through here.
QString settingsDir(const QString &installDir = paths::installDir());
// settings folder / name
QString settingsFile(const QString &name, const QString &installDir = paths::installDir());
// The database folder the first-run window proposes: Veri beside the program when its folder is
// writable, else the user's $XDG_DATA_HOME/pagrimo/Veri.
QString defaultDbFolder(const QString &installDir = paths::installDir());

// True for "host:/path" and "host/port:/path".
bool isServerLocation(const QString &dbFolder);
// Joins a database folder and a file name with '/'. For a local folder, a file that exists under
// another letter case is found (DATA_YOL + ".Fdb" opens "… .FDB").
QString dbFile(const QString &dbFolder, const QString &fileName);
// The file part of a local database path as it exists on disk, matched without regard to case;
// the path as given when nothing matches.
QString resolveFileCase(const QString &path);

} // namespace paths
