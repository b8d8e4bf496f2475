#pragma once

#include "report/template.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Expressions in memo texts: "Borçlu: [Fr_Senet."BORCLU"]", "[FormatFloat(',0.00', <Fr_Tutar."TUTAR">)]".
// Errors are thrown as AppError with a Turkish message.
namespace report {

class Scope
{
public:
    virtual ~Scope() = default;
    // A variable by name ("Senet_Yazi", "Page#"); throws AppError when there is none.
    virtual QVariant variable(const QString &name) = 0;
    // A data set's field of the current row; throws AppError for an unknown data set or field.
    virtual QVariant field(const QString &dataSet, const QString &field) = 0;
    // SUM, COUNT, AVG, MIN or MAX of expression over a data band's rows; band may be empty.
    virtual QVariant aggregate(const QString &function, const QString &expression, const QString &band,
                               int flags);
};

// One aggregate call as it stands in a text: "SUM(<Fr_Tutar."TUTAR">, MasterData1, 2)".
struct AggregateCall
{
    QString function; // upper case: SUM, COUNT, AVG, MIN, MAX
    QString expression;
    QString band;
    int flags = 0; // 1: rows of invisible bands count too; 2: running total, never reset
};
namespace aggregateflag {
enum : int { CountInvisible = 1, Running = 2 };
}

// The aggregate calls in a memo text's [expressions], in order.
QList<AggregateCall> findAggregates(const QString &text);

// The running value of one aggregate; amounts add exactly.
class Accumulator
{
public:
    void add(const QVariant &value);
    QVariant result(const QString &function) const;
    void reset() { *this = Accumulator(); }

private:
    QVariant m_sum = qlonglong(0);
    QVariant m_min, m_max;
    qlonglong m_count = 0;
};

QVariant evaluate(const QString &expression, Scope &scope);

// Replaces each [expression] of text by its value, formatted by the memo's display format.
QString expandText(const QString &text, Scope &scope, FormatKind kind = FormatKind::Text,
                   const QString &formatStr = {});

// The expression of a text that is one [expression] and nothing else.
std::optional<QString> soleExpression(const QString &text);

// A value as a memo shows it: numbers in the program's format, dates in the short date pattern.
QString displayText(const QVariant &value, FormatKind kind = FormatKind::Text, const QString &formatStr = {});

// Delphi's Format for one number: "%2.2n" gives "1.234,50", "%5.0f" gives "   12".
QString formatNumberPattern(const QString &pattern, const QVariant &value);

} // namespace report
