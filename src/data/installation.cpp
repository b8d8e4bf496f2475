/*
 * Sets up the program's databases. create builds a master database FIRMA.FDB holding one company
 * row and an administrator user, then an empty company template Bos_Data/DATA.FDB, then the
 * company's own database, and records the connection settings. useExisting points the settings at
 * a master database that is already in place. Schema scripts come from Qt resources, are cut into
 * statements by schemaStatements, and are run one by one by applySchema. Settings are written only
 * after every database step has succeeded, so a failure leaves them as they were.
 */
#include "installation.h"

#include "config/errors.h"
#include "config/paths.h"
#include "config/settings.h"
#include "firebird.h"
#include "password.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Resources of a static library are registered by hand, at global scope.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace installation {
namespace {

// Each statement runs and commits in its own transaction, so a failure part way leaves the earlier
// statements applied.
void applySchema(Database &db, const QString &resource)
{
    for (const QString &sql : schemaStatements(resource))
        db.executeImmediate(sql);
}

QVariant text(const QString &s)
{
    // An empty string becomes a null QVariant, which the layer binds as SQL NULL.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

// A statement ends where a trimmed line ends with a semicolon; blank lines and lines starting with
// "--" are dropped. For the lines "CREATE TABLE A (", "  X INT" and ");" the result is one
// statement, "CREATE TABLE A (\n  X INT\n)", without the semicolon. Text after the last semicolon
// becomes a final statement.
QStringList schemaStatements(const QString &resource)
{
    initSchemaResource();
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Veri tabanı şeması bulunamadı: %1").arg(resource));
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("--")) || t.isEmpty())
            continue;
        // The untrimmed line is kept, so the statement's inner layout stays as written.
        current += line + u'\n';
        if (t.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString companyDatabaseName(const QDateTime &when)
{
    // Year, hour, minute and second are joined by underscores; create uses the result for the
    // company file's name and stores it in DATA_YOL.
    return when.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

void createCompanyDatabase(const QString &path, const QString &dbUser, const QString &dbPassword)
{
    Database db;
    db.setParams({path, dbUser, dbPassword});
    db.create();
    applySchema(db, QStringLiteral(":/schema/data.sql"));
    db.close();
}

void useExisting(const QString &installDir, const QString &dbFolder)
{
    const QString folder = dbFolder.trimmed();
    if (folder.isEmpty())
        throw AppError(QStringLiteral("Veri tabanı klasörü belirtilmedi."));
    const QString master = paths::dbFile(folder, QStringLiteral("FIRMA.FDB"));
    // A server location cannot be checked on the local file system, so only a local folder must
    // already hold FIRMA.FDB before the probe.
    if (!paths::isServerLocation(folder) && !QFileInfo::exists(master))
        throw AppError(QStringLiteral("Bu klasörde Pagrimo veri tabanı (FIRMA.FDB) yok: %1").arg(folder));
    // Keeps the stored user and password and replaces only the folder. The probe opens with those
    // credentials, and a failure throws before the settings are written.
    settings::DbSettings db = settings::readDbSettings(installDir);
    db.folder = folder;
    {
        Database probe; // it must open as a database, not only be a file of that name
        probe.setParams({master, db.user, db.password});
        probe.open();
        probe.close();
    }
    settings::writeDbSettings(installDir, db);
}

QString create(const Request &r, const QDateTime &now)
{
    if (r.dbFolder.trimmed().isEmpty())
        throw AppError(QStringLiteral("Veri tabanı klasörü belirtilmedi."));
    if (r.companyCode.trimmed().isEmpty())
        throw AppError(QStringLiteral("Firma kodu boş olamaz."));
    if (r.userName.trimmed().isEmpty())
        throw AppError(QStringLiteral("Kullanıcı adı boş olamaz."));
    if (r.password.isEmpty())
        throw AppError(QStringLiteral("Şifre boş olamaz."));

    // Defaults apply, and the request's database user and password replace them only when given.
    settings::DbSettings db = settings::defaultDbSettings();
    db.folder = r.dbFolder;
    if (!r.dbUser.isEmpty())
        db.user = r.dbUser;
    if (!r.dbPassword.isEmpty())
        db.password = r.dbPassword;

    const bool server = paths::isServerLocation(r.dbFolder);
    const QString dataName = companyDatabaseName(now);
    const QString master = paths::dbFile(r.dbFolder, QStringLiteral("FIRMA.FDB"));
    const QString emptyCompany = paths::dbFile(r.dbFolder, QStringLiteral("Bos_Data/DATA.FDB"));
    const QString company = paths::dbFile(r.dbFolder, dataName + QLatin1String(".FDB"));

    QStringList made; // local files to remove when a later step fails
    try {
        // For a local folder only, the folders are made and none of the three target files may
        // exist yet, so nothing already in place is overwritten.
        if (!server) {
            if (!QDir().mkpath(r.dbFolder) || !QDir().mkpath(r.dbFolder + QLatin1String("/Bos_Data")))
                throw AppError(QStringLiteral("Veri tabanı klasörü oluşturulamadı: %1").arg(r.dbFolder));
            for (const QString &p : {master, emptyCompany, company}) {
                if (QFileInfo::exists(p))
                    throw AppError(
                        QStringLiteral("%1 zaten var; var olan bir veri tabanının üzerine yazılmaz.").arg(p));
            }
        }

        Database firma;
        firma.setParams({master, db.user, db.password});
        firma.create();
        // Recorded only after create succeeds, so the cleanup never removes a file this call did
        // not make.
        made << master;
        applySchema(firma, QStringLiteral(":/schema/firma.sql"));
        {
            // The company row and the administrator are written together: a throw before commit
            // rolls both back.
            TransactionGuard guard(firma);
            Transaction &tr = guard.transaction();
            const qint64 companyId = nextGeneratorValue(firma, tr, QStringLiteral("GEN_FIRMA_TANIM_ID"));
            Statement insertCompany(
                firma, QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                      "VALUES (:ID, :FIRMA_KODU, :UNVANI, :DATA_YOL)"));
            insertCompany.execute(tr, [&](const QString &n) -> QVariant {
                if (n == QLatin1String("ID"))
                    return companyId;
                if (n == QLatin1String("FIRMA_KODU"))
                    return r.companyCode;
                if (n == QLatin1String("UNVANI"))
                    return text(r.companyTitle);
                // Any other name, here only DATA_YOL, gets the generated database name.
                return dataName;
            });
            // The user's ID also comes from GEN_FIRMA_TANIM_ID.
            const qint64 userId = nextGeneratorValue(firma, tr, QStringLiteral("GEN_FIRMA_TANIM_ID"));
            Statement insertUser(firma,
                                 QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) "
                                                "VALUES (:ID, :KULLANICI_ADI, :SIFRE, 'True')"));
            const QString hashed = password::hash(r.password);
            insertUser.execute(tr, [&](const QString &n) -> QVariant {
                if (n == QLatin1String("ID"))
                    return userId;
                if (n == QLatin1String("KULLANICI_ADI"))
                    return r.userName;
                // SIFRE is bound to the hash, never to the plain password.
                return hashed;
            });
            guard.commit();
        }
        firma.close();

        createCompanyDatabase(emptyCompany, db.user, db.password);
        made << emptyCompany;
        // A server location is not a local path that QFile can copy, so the company database is
        // created and given its schema the same way as the template.
        if (server) {
            createCompanyDatabase(company, db.user, db.password);
        } else if (!QFile::copy(emptyCompany, company)) {
            throw AppError(QStringLiteral("Firma veri tabanı oluşturulamadı: %1").arg(company));
        }
        made << company;

        // Written last, so the settings change only once every database exists.
        settings::writeDbSettings(r.installDir, db);
    } catch (...) {
        // Only local files are removed; databases made on a server stay.
        if (!server) {
            for (const QString &p : made)
                QFile::remove(p);
        }
        throw;
    }
    // The returned name is the one stored in DATA_YOL, without the .FDB extension.
    return dataName;
}

} // namespace installation
