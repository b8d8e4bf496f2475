/*
 * Builds a TempInstallation through the program's own installation::create, in folders under a
 * temporary directory. It keeps the company database name returned by create, and the path getters
 * build file names from that name and from the folders.
 */
#include "tempinstall.h"

#include "config/paths.h"
#include "config/settings.h"
#include "data/installation.h"

#include <QDir>

TempInstallation::TempInstallation(const QString &companyCode, const QString &userName,
                                   const QString &password)
{
    // Creates the settings folder under the installation folder before installation::create is
    // called.
    QDir().mkpath(paths::settingsDir(installDir()));
    installation::Request r;
    r.installDir = installDir();
    r.dbFolder = dbFolder();
    r.companyCode = companyCode;
    r.companyTitle = QStringLiteral("Orvek Yazılım Ltd. Şti.");
    r.userName = userName;
    r.password = password;
    m_companyDb = installation::create(r);
}

QString TempInstallation::companyDbPath() const
{
    // The company database file is the name returned by create plus ".FDB", inside the database
    // folder.
    return paths::dbFile(dbFolder(), m_companyDb + QLatin1String(".FDB"));
}

QString TempInstallation::masterDbPath() const
{
    return paths::dbFile(dbFolder(), QStringLiteral("FIRMA.FDB"));
}

QString TempInstallation::acilisIni() const
{
    return paths::settingsFile(settings::AcilisFile, installDir());
}
