#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// An amount of money in exact decimal: ten-thousandths (the scale of NUMERIC(18,4)) in a 64-bit
// integer. Never goes through binary floating point, so sums and roundings are exact.
class Money
{
public:
    static constexpr int Scale = 4;
    static constexpr std::int64_t One = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromWhole(std::int64_t whole) { return Money(whole * One); }
    // Units at another scale (for example a NUMERIC with scale 2); rounds half to even when shrinking.
    static std::optional<Money> fromScaled(std::int64_t value, int scale);
    // Reads "1.500.000,50", "1500000,5", "-3", with the given separators; nullopt when not a number
    // or out of range. The thousands separator is taken only between groups of three digits before
    // the decimals ("1.500" is 1500, "1.5" nothing); a null one is never taken. More than four
    // decimals are rounded half to even.
    static std::optional<Money> parse(const QString &text, QChar decimalSeparator, QChar thousandSeparator);
    // Nearest amount to a double (half to even at the fifth decimal); for values that arrive as doubles.
    static std::optional<Money> fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(One); }
    // Plain decimal text with '.' and exactly 'decimals' places (rounded half to even): "-1500000.50".
    QString toPlainString(int decimals = 2) const;

    // Rounds to 'decimals' places (0..4), half to even: 0.125 -> 0.12, 0.375 -> 0.38.
    Money roundedHalfEven(int decimals) const;

    // Sum, difference and product (rounded half to even to four decimals); nullopt out of range.
    std::optional<Money> checkedAdd(Money o) const;
    std::optional<Money> checkedSub(Money o) const;
    std::optional<Money> checkedMul(Money o) const;

    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money operator-() const { return Money(-m_units); }
    Money &operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t units)
        : m_units(units)
    {
    }
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Money)

// True for Money, integers and floating-point values: what shows and exports as a number.
bool isNumberValue(const QVariant &value);

// The amount a value holds when it is a number (Money, an integer or a floating-point value);
// nullopt for anything else, text included.
std::optional<Money> moneyFromNumber(const QVariant &value);
