/*
 * Implements Money's arithmetic on its integer count of ten-thousandths. divHalfEven is the one
 * rounding rule behind scale conversion, parsing, multiplication and text output, so every
 * operation that drops digits rounds half to even the same way. parse reads the digits into
 * separate whole and fractional integers and only then combines them; fromDouble prints the double
 * and goes through parse, and moneyFromNumber picks fromWhole or fromDouble by the QVariant's
 * type.
 */
#include "money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ten to the n by repeated multiplication; n up to 18 fits in int64.
constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// v / d rounded half to even, d > 0.
template <typename Int> Int divHalfEven(Int v, Int d)
{
    // Examples: 25/10 gives 2 (remainder exactly half, 2 even), 35/10 gives 4, -35/10 gives -4;
    // with C++ truncation q and r take v's sign, so the step moves away from zero.
    Int q = v / d;
    Int r = v % d;
    if (r == 0)
        return q;
    const bool negative = v < 0;
    const Int twice = 2 * (r < 0 ? -r : r);
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

} // namespace

std::optional<Money> Money::fromScaled(std::int64_t value, int scale)
{
    if (scale == Scale)
        return Money(value);
    // Scale 2, value 150 (1.50) is multiplied by 100 to 15000 units; the bounds check returns
    // nullopt instead of overflowing.
    if (scale < Scale) {
        const std::int64_t f = pow10(Scale - scale);
        if (value > std::numeric_limits<std::int64_t>::max() / f ||
            value < std::numeric_limits<std::int64_t>::min() / f)
            return std::nullopt;
        return Money(value * f);
    }
    // Any int64 divided by 10^19 or more is below one half, so the result is zero; pow10 would no
    // longer fit either.
    if (scale - Scale > 18)
        return Money(0);
    return Money(divHalfEven(value, pow10(scale - Scale)));
}

std::optional<Money> Money::parse(const QString &input, QChar decimalSeparator, QChar thousandSeparator)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    // A thousands separator stands only between groups of three digits ("1.500.000"); "1.5" or
    // "1500.50" are mistyped amounts, never read as 15 or 150050.
    const bool grouping = !thousandSeparator.isNull() && thousandSeparator != decimalSeparator;
    bool grouped = false;
    int groupDigits = 0; // digits since the start or the last thousands separator
    // Digits as a decimal number with up to 18 significant places before rounding to four decimals.
    std::int64_t whole = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            // Keeps whole*10+9 within max/One, so whole*One below cannot overflow.
            if (whole > (std::numeric_limits<std::int64_t>::max() / One - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + c.digitValue();
            anyDigit = true;
            ++groupDigits;
        } else if (grouping && c == thousandSeparator) {
            // The first group needs one to three digits not starting with 0, later groups exactly
            // three: "1.500.000" passes as 1, 500, 000.
            const bool firstGroupFits =
                groupDigits >= 1 && groupDigits <= 3 && text[i - groupDigits].digitValue() != 0;
            if (grouped ? groupDigits != 3 : !firstGroupFits)
                return std::nullopt; // "0.500" groups no thousands either
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    std::int64_t frac = 0; // up to 9 decimals, then rounded
    int fracDigits = 0;
    if (i < text.size() && text[i] == decimalSeparator) {
        for (++i; i < text.size() && text[i].isDigit(); ++i) {
            anyDigit = true;
            // Nine decimals are kept exactly; a nonzero tenth becomes 1, so "0.0000500003" rounds
            // up to one unit where "0.000050000" alone would round to zero.
            if (fracDigits < 9) {
                frac = frac * 10 + text[i].digitValue();
                ++fracDigits;
            } else if (fracDigits == 9 && text[i].digitValue() != 0) {
                frac = frac * 10 + 1; // a sticky digit keeps "exactly half" from being mistaken
                ++fracDigits;
            }
        }
    }
    // Text after the number, or a sign or separator with no digit, gives nullopt.
    if (i != text.size() || !anyDigit)
        return std::nullopt;
    // "50" with two decimals scales up to 5000 units; with nine decimals the extra five are
    // rounded off half to even.
    std::int64_t fracUnits =
        fracDigits <= Scale ? frac * pow10(Scale - fracDigits) : divHalfEven(frac, pow10(fracDigits - Scale));
    std::int64_t units = whole * One + fracUnits;
    return Money(negative ? -units : units);
}

std::optional<Money> Money::fromDouble(double value)
{
    // The bound keeps the whole part under max/One (about 9.22e14). The double is printed with
    // nine fixed decimals and '.', which parse rounds half to even to four; no thousands separator
    // is passed.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14)
        return std::nullopt;
    // Shortest round-trip text of the double, then exact decimal rounding.
    return parse(QString::number(value, 'f', 9), u'.', QChar());
}

std::optional<Money> Money::checkedAdd(Money o) const
{
    std::int64_t r;
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        return std::nullopt;
    return Money(r);
}

std::optional<Money> Money::checkedSub(Money o) const
{
    std::int64_t r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        return std::nullopt;
    return Money(r);
}

std::optional<Money> Money::checkedMul(Money o) const
{
    // Two four-decimal amounts multiply to eight decimals in 128 bits and dividing by One brings
    // them back: 1.5 * 2.25 is 15000*22500 = 337500000, then 33750, that is 3.375.
    const __int128 r = divHalfEven<__int128>(__int128(m_units) * o.m_units, One);
    if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Money(std::int64_t(r));
}

Money Money::roundedHalfEven(int decimals) const
{
    if (decimals >= Scale)
        return *this;
    // Negative decimals count as 0. 0.125 to two places: 1250 / 100 rounds to 12 (exact half,
    // even), times 100 gives 1200.
    const std::int64_t f = pow10(Scale - std::max(decimals, 0));
    return Money(divHalfEven(m_units, f) * f);
}

QString Money::toPlainString(int decimals) const
{
    decimals = std::clamp(decimals, 0, Scale);
    const std::int64_t f = pow10(Scale - decimals);
    std::int64_t v = divHalfEven(m_units, f);
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also handles the smallest int64.
    const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    const std::uint64_t p = std::uint64_t(pow10(decimals));
    // -1500000.5 with two decimals: v = -150000050, a / 100 gives 1500000 and a % 100 gives 50; a
    // remainder of 5 is padded to "05".
    QString s = QString::number(a / p);
    if (decimals > 0)
        s += u'.' + QString::number(a % p).rightJustified(decimals, u'0');
    return negative ? u'-' + s : s;
}

std::optional<Money> moneyFromNumber(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>();
    // Integer types become whole amounts through fromWhole, floating-point ones go through
    // fromDouble; any other type gives nullopt.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return Money::fromWhole(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble());
    default:
        return std::nullopt;
    }
}

bool isNumberValue(const QVariant &v)
{
    // Money is a registered user type, so it is checked by its id after the built-in number types.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Money>();
    }
}
