#pragma once

#include "config/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace ui {

// One condition typed into a grid's filter row. Text is matched as "contains" ignoring letter case
// with Turkish rules; numbers and dates also take "=", "<>", "<", "<=", ">", ">=" before a value.
class FilterCondition
{
public:
    enum class Op { Contains, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    FilterCondition() = default;
    explicit FilterCondition(const QString &typed);

    bool isEmpty() const { return m_typed.isEmpty(); }
    Op op() const { return m_op; }
    // Plain text conditions look at the shown text only, so the model need not be asked.
    bool needsValue() const { return m_number || m_date.isValid() || m_op != Op::Contains; }
    // value: the model's typed value; text: the shown text.
    bool matches(const QVariant &value, const QString &text) const;
    // Whether every text this condition lets through the one before let through too: both look for
    // a piece of text, and this piece holds the other.
    bool narrows(const FilterCondition &before) const;

    // Lower case with Turkish rules, the form both sides are compared in.
    static QString fold(const QString &text);
    // Whether the text, folded, holds or begins with the already folded part; the text is folded
    // character by character as it is read, so a whole column is searched without copies.
    static bool containsFolded(QStringView text, QStringView folded);
    static bool startsWithFolded(QStringView text, QStringView folded);

private:
    QString m_typed;
    Op m_op = Op::Contains;
    QString m_folded;        // the whole condition folded, for "contains"
    QString m_operandFolded; // the text after the operator, folded
    std::optional<Money> m_number;
    QDate m_date;
};

} // namespace ui
