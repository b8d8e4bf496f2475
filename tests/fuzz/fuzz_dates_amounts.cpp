// Dates and amounts as users type them and as the grid's filter row and the report engine read
// them: 25.04.2019, 1.500.000,50.
#include "config/formats.h"
#include "config/money.h"

#include <QDate>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    formats::setProgramFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDate date = formats::parseDate(text);
    // A date read is shown again as it is read.
    if (date.isValid() && formats::parseDate(formats::formatDate(date)) != date)
        __builtin_trap();
    if (const auto amount = Money::parse(text, u',', u'.')) {
        // An amount read is shown in the program's format and read back the same.
        const QString shown = formats::formatFloat(QStringLiteral(",0.0000;-,0.0000"), *amount);
        const auto again = Money::parse(shown, u',', u'.');
        if (!again || *again != *amount)
            __builtin_trap();
    }
    Money::parse(text, u'.', QChar());
    return 0;
}
