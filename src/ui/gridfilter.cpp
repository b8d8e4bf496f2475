/*
 * Matches a typed grid filter condition against one cell. The constructor trims the typed text and
 * splits off a leading operator. It folds the rest to Turkish lower case and tries to read it as a
 * number and as a date. matches then tries a number comparison, then a date comparison, then a
 * folded-text comparison. foldChar folds one character at a time and must lower exactly as
 * formats::toLowerTr does, so a condition folded whole and a cell folded while it is read always
 * agree.
 */
#include "gridfilter.h"

#include "config/formats.h"

#include <QDateTime>

namespace ui {
namespace {

// Contains shares Equal's branch, so for numbers and dates a value typed without an operator means
// equality.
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
    // Reached only for an Op value outside the enumeration.
    return false;
}

// One character as formats::toLowerTr lowers it.
char16_t foldChar(char16_t u)
{
    if (u < 0x80)
        return u == u'I' ? char16_t(0x0131) : u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    // Dotted capital İ becomes plain i.
    if (u == 0x0130)
        return u'i';
    return char16_t(QChar::toLower(char32_t(u)));
}

// Precondition: at + folded.size() must not exceed text.size(). The callers check this, since
// nothing here does.
bool foldedAt(QStringView text, qsizetype at, QStringView folded)
{
    for (qsizetype j = 0; j < folded.size(); ++j) {
        if (foldChar(text[at + j].unicode()) != folded[j].unicode())
            return false;
    }
    return true;
}

} // namespace

QString FilterCondition::fold(const QString &text)
{
    return formats::toLowerTr(text);
}

bool FilterCondition::containsFolded(QStringView text, QStringView folded)
{
    // An empty piece is found in every text.
    if (folded.isEmpty())
        return true;
    // Where the piece may begin is found without folding ASCII: besides the first character itself
    // only its capital folds to it (I to ı, while I does not fold to i).
    const char16_t first = folded[0].unicode();
    const char16_t capital = first == 0x0131                                   ? u'I'
                             : first >= u'a' && first <= u'z' && first != u'i' ? char16_t(first - 32)
                                                                               : first;
    const QChar *chars = text.data();
    // Only starts with room for the whole piece are tried: text "abc" with piece "bc" tries
    // positions 0 and 1.
    for (qsizetype i = 0; i + folded.size() <= text.size(); ++i) {
        const char16_t u = chars[i].unicode();
        // The cheap ASCII test skips foldedAt at most positions. Other characters are folded
        // before comparing.
        const bool begins = u < 0x80 ? u == first || u == capital : foldChar(u) == first;
        if (begins && foldedAt(text, i, folded))
            return true;
    }
    return false;
}

bool FilterCondition::startsWithFolded(QStringView text, QStringView folded)
{
    // The length check keeps foldedAt from reading past the end of the text.
    return folded.size() <= text.size() && foldedAt(text, 0, folded);
}

FilterCondition::FilterCondition(const QString &typed)
    : m_typed(typed.trimmed())
{
    m_folded = fold(m_typed);
    // Two-character operators come before their one-character prefixes. So "<=5" reads as
    // LessEqual with operand "5", not as Less with operand "=5".
    static const std::pair<QStringView, Op> operators[] = {
        {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
        {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater},
    };
    // Without an operator, the whole text is the operand and m_op stays Contains.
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
    // Both readings are tried and either may fail; "abc" gives neither a number nor a date.
    m_number = Money::parse(operand, f.decimalSeparator, f.thousandSeparator);
    m_date = formats::parseDate(operand);
}

bool FilterCondition::narrows(const FilterCondition &before) const
{
    const auto textOnly = [](const FilterCondition &f) {
        // A condition with an operator, a number or a date is not matched by containment, so it
        // never narrows or is narrowed.
        return !f.isEmpty() && f.m_op == Op::Contains && !f.m_number && !f.m_date.isValid();
    };
    // For example, "kad" after "ka": every text holding "kad" holds "ka", so rows already hidden
    // stay hidden.
    return textOnly(*this) && textOnly(before) && m_folded.contains(before.m_folded);
}

bool FilterCondition::matches(const QVariant &value, const QString &text) const
{
    if (m_typed.isEmpty())
        return true;
    const Op op = m_op == Op::Contains ? Op::Equal : m_op;
    // The number is used only when the cell holds a number; "100" alone then means equal to 100.
    if (const std::optional<Money> n = moneyFromNumber(value); n && m_number)
        return compare(op, *n, *m_number);
    // Dates are compared only against date or date-time cells, by their date part.
    if (m_date.isValid() && (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime))
        return compare(op, value.toDate(), m_date);
    // Plain text is looked for as the whole trimmed condition within the shown text.
    if (m_op == Op::Contains)
        return containsFolded(text, m_folded);
    if (value.isNull())
        return false; // an empty cell has no order to compare
    // The remaining operators compare folded text by UTF-16 code units, so "<b" keeps cells
    // starting with "a".
    return compare(m_op, fold(text), m_operandFolded);
}

} // namespace ui
