#pragma once

#include "report/template.h"

#include <QString>
#include <QVariant>

#include <functional>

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
};

QVariant evaluate(const QString &expression, Scope &scope);

// Replaces each [expression] of text by its value, formatted by the memo's display format.
QString expandText(const QString &text, Scope &scope, FormatKind kind = FormatKind::Text,
                   const QString &formatStr = {});

// A value as a memo shows it: numbers in the program's format, dates in the short date pattern.
QString displayText(const QVariant &value, FormatKind kind = FormatKind::Text, const QString &formatStr = {});

// Delphi's Format for one number: "%2.2n" gives "1.234,50", "%5.0f" gives "   12".
QString formatNumberPattern(const QString &pattern, const QVariant &value);

} // namespace report
