// The print template reader: a template file from anywhere (a user's folder, a mail).
#include "config/errors.h"
#include "report/templatefile.h"

#include <QByteArray>
#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const report::LoadedTemplate loaded = report::readTemplate(bytes, QStringLiteral("fuzz.fr3"));
        // What was read is written again and read back: the designer saves what it opened.
        report::readTemplate(report::writeTemplate(loaded.tmpl), QStringLiteral("fuzz.fr3"));
    } catch (const AppError &) {
    }
    return 0;
}
