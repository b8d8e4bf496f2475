/*
 * Decides, row by row, whether a memo's highlight holds and what state a check box shows, by
 * evaluating their expressions through the report's Scope. highlightApplies wraps the caller's
 * scope in a ValueScope, so the condition sees Value as the memo's own value while every other
 * variable, field and aggregate goes to the outer scope. holds turns any result into true or
 * false. applyHighlight then copies the chosen parts of a highlight onto a prepared item,
 * converting the frame width from template pixels to millimetres as itemFor does.
 */
#include "report/highlight.h"

#include "config/errors.h"
#include "config/money.h"

namespace report {

namespace {

// The report's own scope, with Value for the memo being printed.
class ValueScope final : public Scope
{
public:
    // The outer scope is held by reference, so a ValueScope must not outlive it; here it lives
    // only for one evaluate call.
    ValueScope(Scope &outer, QVariant value)
        : m_outer(outer)
        , m_value(std::move(value))
    {
    }
    QVariant variable(const QString &name) override
    {
        // Value matches in any case, "value" as well as "VALUE", and hides any outer variable of
        // that name.
        if (name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
            return m_value;
        return m_outer.variable(name);
    }
    QVariant field(const QString &dataSet, const QString &field) override
    {
        return m_outer.field(dataSet, field);
    }
    QVariant aggregate(const QString &function, const QString &expression, const QString &band,
                       int flags) override
    {
        return m_outer.aggregate(function, expression, band, flags);
    }

private:
    Scope &m_outer;
    QVariant m_value;
};

} // namespace

// True for True, a number other than zero and the texts "True" and "1".
static bool holds(const QVariant &result)
{
    // A Bool result is taken as it is before the numeric check.
    if (result.metaType().id() == QMetaType::Bool)
        return result.toBool();
    // A number holds when it is not zero, as "<Line> mod 2" does on odd lines.
    if (const auto n = moneyFromNumber(result))
        return n->units() != 0;
    // Anything else is compared as trimmed text: only "True" in any case or exactly "1" holds, so
    // an empty text or "yes" is false.
    const QString text = result.toString().trimmed();
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

bool highlightApplies(const Object &memo, const QString &printedText, Scope &scope)
{
    if (!memo.highlight)
        return false;
    QString condition = memo.highlight->condition.trimmed();
    // A condition written as one bracketed expression is unwrapped, so "[x > 1]" and "x > 1"
    // evaluate alike.
    if (const auto inner = soleExpression(condition))
        condition = inner->trimmed();
    if (condition.isEmpty())
        return false;
    // Value is the printed text unless the memo's whole text is one [expression]; then it is the
    // raw evaluated value, so a number compares as a number rather than as formatted text. That
    // evaluation runs against the outer scope and outside the try, so its errors pass on without
    // the prefix.
    QVariant value = printedText;
    if (const auto expr = soleExpression(memo.text))
        value = evaluate(*expr, scope);
    ValueScope withValue(scope, value);
    try {
        return holds(evaluate(condition, withValue));
    } catch (const AppError &e) {
        // Errors from the condition itself are rethrown with a prefix that says the highlight
        // condition failed.
        throw AppError(QString::fromUtf8("vurgu koşulu: %1").arg(e.message()));
    }
}

void applyHighlight(PreparedItem &item, const Highlight &h)
{
    if (h.applyFont)
        item.font = h.font;
    if (h.applyFill)
        item.fill = h.fill;
    if (h.applyFrame) {
        item.frameTyp = h.frameTyp;
        // The highlight's frame width is in template pixels; the prepared item holds millimetres.
        item.frameWidth = pxToMm(h.frameWidth);
        item.frameColor = h.frameColor;
    }
}

std::optional<bool> checkBoxState(const Object &box, Scope &scope)
{
    QString expression = box.checkExpression.trimmed();
    if (const auto inner = soleExpression(expression))
        expression = inner->trimmed();
    // An expression takes precedence over a data field when both are set.
    if (!expression.isEmpty())
        return holds(evaluate(expression, scope));
    const QString field = box.attributes.value(QStringLiteral("DataField")).value_or(QString());
    if (field.isEmpty())
        return std::nullopt;
    // DataSetName is tried first, then DataSet; with neither, an empty data set name is passed on
    // to scope.field.
    const QString dataSet =
        box.attributes.value(QStringLiteral("DataSetName"))
            .value_or(box.attributes.value(QStringLiteral("DataSet")).value_or(QString()));
    return holds(scope.field(dataSet, field));
}

} // namespace report
