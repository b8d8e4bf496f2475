#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Creating a working installation from nothing: the master database with the first company and
// user, the empty company database in Bos_Data, the first company's own database and Db_Ayar.ini.
// Used by the first-run window and by pagrimo-setup.
namespace installation {

struct Request
{
    QString installDir; // the folder of the program; Ayarlar/Db_Ayar.ini is written there
    QString dbFolder;   // a local folder or a server location
    QString companyCode;
    QString companyTitle;
    QString userName;
    QString password;
    QString dbUser; // empty: the defaults of Db_Ayar.ini
    QString dbPassword;
};

// The schema statements of a resource file, one statement each.
QStringList schemaStatements(const QString &resource);

// The name of a company database created at the given moment: 2019_14_05_33.
QString companyDatabaseName(const QDateTime &when);

// Creates everything or nothing: on failure the files made so far are removed and AppError
// tells why. Refuses to overwrite an existing database. Returns the first company's DATA_YOL.
QString create(const Request &request, const QDateTime &now = QDateTime::currentDateTime());

// Points the installation at a folder that already holds a master database: FIRMA.FDB must be
// there and open, then Db_Ayar.ini names the folder. AppError tells why not; nothing is written
// then.
void useExisting(const QString &installDir, const QString &dbFolder);

// Makes an empty company database with the company schema at the given path.
void createCompanyDatabase(const QString &path, const QString &dbUser, const QString &dbPassword);

} // namespace installation
