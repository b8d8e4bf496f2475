#include "gridfilter.h"

#include "config/formats.h"

#include <QDateTime>

namespace ui {
namespace {

template <typename T> bool compare(FilterCondition::Op op, const T &a, const T &b)
{
    switch (op) {
    case FilterCondition::Op::Contains:
    case FilterCondition::Op::Equal:
        return a == b;
    case FilterCondition::Op::NotEqual:
        return a != b;
    case FilterCondition::Op::Less:
        return a < b;
    case FilterCondition::Op::LessEqual:
        return a <= b;
    case FilterCondition::Op::Greater:
        return a > b;
    case FilterCondition::Op::GreaterEqual:
        return a >= b;
    }
    return false;
}

} // namespace

QString FilterCondition::fold(const QString &text)
{
    return formats::toLowerTr(text);
}

FilterCondition::FilterCondition(const QString &typed)
    : m_typed(typed.trimmed())
{
    m_folded = fold(m_typed);
    static const std::pair<QStringView, Op> operators[] = {
        {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
        {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater},
    };
    QString operand = m_typed;
    for (const auto &[text, op] : operators) {
        if (m_typed.startsWith(text)) {
            m_op = op;
            operand = m_typed.mid(text.size()).trimmed();
            break;
        }
    }
    m_operandFolded = fold(operand);
    const Formats &f = formats::current();
    m_number = Money::parse(operand, f.decimalSeparator, f.thousandSeparator);
    m_date = formats::parseDate(operand);
}

bool FilterCondition::matches(const QVariant &value, const QString &foldedText) const
{
    if (m_typed.isEmpty())
        return true;
    const Op op = m_op == Op::Contains ? Op::Equal : m_op;
    if (const std::optional<Money> n = moneyFromNumber(value); n && m_number)
        return compare(op, *n, *m_number);
    if (m_date.isValid() && (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime))
        return compare(op, value.toDate(), m_date);
    if (m_op == Op::Contains)
        return foldedText.contains(m_folded);
    if (value.isNull())
        return false; // an empty cell has no order to compare
    return compare(m_op, foldedText, m_operandFolded);
}

} // namespace ui
