/*
 * Locates the program's folders. installDirWritable decides, from the nearest existing folder,
 * whether settings and data stay beside the executable; settingsDir and defaultDbFolder both
 * follow that choice and otherwise fall back to per-user locations from QStandardPaths. dbFile
 * joins a database folder and a file name and, for local folders only, lets resolveFileCase find
 * the spelling that exists on disk.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace paths {

QString installDir()
{
    return QCoreApplication::applicationDirPath();
}

bool installDirWritable(const QString &installDir)
{
    QFileInfo fi(QDir(installDir).absolutePath());
    // A folder not yet created is judged by its nearest existing ancestor; reaching the root,
    // whose parent is itself, without finding one gives false.
    while (!fi.exists()) {
        const QString up = fi.absolutePath();
        if (up == fi.absoluteFilePath())
            return false;
        fi.setFile(up);
    }
    // root passes every access check; the folder's own write bits still say whether it is meant to
    // be written, so a folder made read-only stays so for root too.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return fi.isDir() && fi.isWritable() && (fi.permissions() & writeBits);
}

QString settingsDir(const QString &installDir)
{
    if (installDirWritable(installDir))
        return QDir(installDir).filePath(QStringLiteral("Ayarlar"));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QLatin1String("/pagrimo/Ayarlar");
    // The fallback folder is created here so that later writers such as IniFile::write find it.
    QDir().mkpath(dir);
    return dir;
}

QString settingsFile(const QString &name, const QString &installDir)
{
    return settingsDir(installDir) + u'/' + name;
}

QString defaultDbFolder(const QString &installDir)
{
    if (installDirWritable(installDir))
        return QDir(installDir).filePath(QStringLiteral("Veri"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String("/pagrimo/Veri");
}

bool isServerLocation(const QString &dbFolder)
{
    // Two or more characters with no '/', '\\' or ':', an optional "/port", then ':'; a single
    // letter such as "C:" does not match.
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    return re.match(dbFolder).hasMatch();
}

QString resolveFileCase(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    // Only the file name is matched: the folder part must already be spelled as on disk, and the
    // first listed match wins.
    const QDir dir = fi.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries) {
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return path;
}

QString dbFile(const QString &dbFolder, const QString &fileName)
{
    QString folder = dbFolder;
    // Trailing separators are removed so "Veri/" and "Veri" give the same path; a lone "/" is
    // kept.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    const QString joined = folder + u'/' + fileName;
    return isServerLocation(dbFolder) ? joined : resolveFileCase(joined);
}

} // namespace paths
