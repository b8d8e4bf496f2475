#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace paths {

QString installDir()
{
    return QCoreApplication::applicationDirPath();
}

QString settingsFile(const QString &name, const QString &installDir)
{
    return installDir + QLatin1String("/Ayarlar/") + name;
}

bool isServerLocation(const QString &dbFolder)
{
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    return re.match(dbFolder).hasMatch();
}

QString resolveFileCase(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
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
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    const QString joined = folder + u'/' + fileName;
    return isServerLocation(dbFolder) ? joined : resolveFileCase(joined);
}

} // namespace paths
