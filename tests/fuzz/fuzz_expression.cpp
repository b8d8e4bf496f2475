// The expression parser of memo texts: "[FormatFloat(',0.00', <Fr_Tutar."TUTAR">)]", typed in the
// designer or read from a template file.
#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"
#include "report/expression.h"

#include <QDate>

namespace {

// A note's fields and a few variables, as a report run offers them.
class FuzzScope : public report::Scope
{
public:
    // Only Senet_Yazi (in any case) and Page# (exact case) are known; any other name throws
    // AppError, which the caller catches as a rejected expression.
    QVariant variable(const QString &name) override
    {
        if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Bin iki yüz elli Türk Lirası");
        if (name == QLatin1String("Page#"))
            return 1;
        throw AppError(QStringLiteral("Bilinmeyen değişken: %1").arg(name));
    }
    // The data set name is ignored; TUTAR, VADE_TARIHI and BORCLU, in any case, give a Money, a
    // QDate and a string, so expressions meet each kind of value a note offers.
    QVariant field(const QString &dataSet, const QString &field) override
    {
        if (field.compare(QLatin1String("TUTAR"), Qt::CaseInsensitive) == 0)
            return QVariant::fromValue(Money::fromUnits(12505000));
        if (field.compare(QLatin1String("VADE_TARIHI"), Qt::CaseInsensitive) == 0)
            return QDate(2019, 4, 25);
        if (field.compare(QLatin1String("BORCLU"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Şükrü Öztürk");
        throw AppError(QStringLiteral("Bilinmeyen alan: %1.%2").arg(dataSet, field));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Formats are set once, before any input, so values in expressions are formatted with the
    // program's settings.
    formats::setProgramFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzScope scope;
    // Each call has its own try, so an error thrown by one still lets the others run on the same
    // text.
    try {
        report::evaluate(text, scope);
    } catch (const AppError &) {
    }
    try {
        report::expandText(text, scope);
    } catch (const AppError &) {
    }
    try {
        report::findAggregates(text);
    } catch (const AppError &) {
    }
    return 0;
}
