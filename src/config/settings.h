#pragma once

#include <QString>

// The two settings files of the Ayarlar folder (paths::settingsDir).
namespace settings {

inline const QString DbAyarFile = QStringLiteral("Db_Ayar.ini");
inline const QString AcilisFile = QStringLiteral("Acilis.ini");

// Db_Ayar.ini, section "DB_YOL".
struct DbSettings
{
    QString folder;   // "Veri Tabanı Yol"
    QString user;     // "Veri Tabanı Kullanıcı", default SYSDBA
    QString password; // "Veri Tabanı Şifre", default the installation's
};

inline const QString DbSection = QStringLiteral("DB_YOL");
inline const QString DbFolderKey = QStringLiteral("Veri Tabanı Yol");
inline const QString DbUserKey = QStringLiteral("Veri Tabanı Kullanıcı");
inline const QString DbPasswordKey = QStringLiteral("Veri Tabanı Şifre");

DbSettings readDbSettings(const QString &installDir);
// Writes the folder; the user and password keys only where they differ from the defaults.
void writeDbSettings(const QString &installDir, const DbSettings &s);
DbSettings defaultDbSettings();

} // namespace settings
