#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away installation for tests: an installation folder with Ayarlar, and a database
// folder with the master database, Bos_Data and the first company's database, all made by the
// program's own creation code.
class TempInstallation
{
public:
    explicit TempInstallation(const QString &companyCode = QStringLiteral("ORVEK"),
                              const QString &userName = QStringLiteral("ADMIN"),
                              const QString &password = QStringLiteral("gizli"));

    QString installDir() const { return m_dir.path() + QLatin1String("/kurulum"); }
    QString dbFolder() const { return m_dir.path() + QLatin1String("/Veri"); }
    QString companyDbName() const { return m_companyDb; }
    QString companyDbPath() const;
    QString masterDbPath() const;
    QString acilisIni() const;
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_companyDb;
};
