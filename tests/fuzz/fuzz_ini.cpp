// The INI reader: Db_Ayar.ini and Acilis.ini as any editor may have left them, in UTF-8 or
// Windows-1254, and the writer that keeps the rest of such a file.
#include "config/errors.h"
#include "config/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QString g_path;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Db_Ayar.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IniFile ini(g_path);
    ini.read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol"));
    ini.read(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), QStringLiteral("x"));
    ini.read(QString(), QString());
    try {
        ini.write(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("True"));
        if (ini.read(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")) != QLatin1String("True"))
            __builtin_trap(); // a written key must read back
    } catch (const AppError &) {
    }
    return 0;
}
