#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace settings {
struct DbSettings;
}

// A new company's own database, made from the empty one in Bos_Data.
namespace companydb {

// The database name of a company added at `when` (2019_14_05_33), or, when a file of that name
// lies in the folder or a company already names it, the first of 2019_14_05_33_2, _3, … that is
// free. Names and files are matched without regard to letter case.
QString freeName(const QString &dbFolder, const QDateTime &when, const QStringList &namesInUse);

// Makes database folder / name.FDB from database folder / Bos_Data / DATA.FDB and returns its
// path. A local copy is written under a temporary name and takes its own name only when complete,
// never replacing a file; on a server the server makes it with the company schema. On failure
// nothing is left behind and AppError names the file and the reason.
QString create(const settings::DbSettings &db, const QString &name);

// freeName and create together: when another desktop took the free name meanwhile (a file of
// that name appeared), the next free one is made instead, so two users adding companies at the
// same moment get two databases. Returns the name; path gets the file.
QString createFree(const settings::DbSettings &db, const QDateTime &when, const QStringList &namesInUse,
                   QString *path);

// Removes a database made by create whose company could not be saved.
void remove(const QString &path);

} // namespace companydb
