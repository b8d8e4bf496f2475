/*
 * Evaluates the expressions in report templates and turns their values into display text. Parser
 * reads a Pascal-like expression and computes its value while reading it, with no tree in between.
 * Literals, fields and variables come in as QVariant, and fields, variables and aggregates come
 * from the caller's Scope. Arithmetic stays exact in Money or whole numbers wherever it can and
 * falls back to double otherwise. callFunction holds the built-in functions, displayText and
 * formatNumberPattern format the results, and expandText fills every "[...]" in a text.
 * findAggregates and Accumulator find the aggregate calls and collect their values row by row.
 */
#include "report/expression.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace report {

namespace {

// Upper bound for widths, for %s and %d precision, and for the zero padding of %x, so
// "%999999999d" cannot allocate a huge string.
constexpr int MaxFormatWidth = 1000;
// Upper bound for the precision of e, f, g, m and n, where more digits than a double holds add
// nothing.
constexpr int MaxFormatDigits = 18;

// Only converts a UTF-8 literal to QString; no translation lookup takes place.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Matches on the exact metatype, so a Money stored in the variant counts, while text holding an
// amount does not.
bool isMoney(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Money>();
}

// Bool is not a number here, which is why toBool, numberArg and ord handle it on their own; Money
// counts as a number.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isMoney(v);
    }
}

bool isDate(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

// Bool counts as whole, so true + true gives the whole number 2 in arithmetic; a Money never
// counts, even one without decimals.
bool isWhole(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Text as the user writes an amount, in the program's formats: "1.500,50".
std::optional<Money> readAmount(const QString &text)
{
    // Uses the current separators, so "1.500,50" is read only while ',' is the decimal separator
    // and '.' the thousands separator.
    const Formats &f = formats::current();
    return Money::parse(text, f.decimalSeparator, f.thousandSeparator);
}

// The exact value of a number: an amount, a whole number, a truth value (1 or 0), nothing (0) or
// text holding an amount. Nullopt for a double and outside the range of an amount; throws for
// other text.
std::optional<Money> exactNumber(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::nullopt;
    case QMetaType::Bool:
        return Money::fromWhole(v.toBool() ? 1 : 0);
    case QMetaType::ULongLong:
        // Above the qint64 maximum the value cannot be held as units, so nullopt sends it through
        // double.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return Money::fromScaled(v.toLongLong(), 0);
    default:
        break;
    }
    // An invalid or null variant counts as zero, so an empty field adds nothing to a sum.
    if (!v.isValid() || v.isNull())
        return Money();
    // Everything else (text, dates, lists) is read as amount text: blank text is zero and
    // unreadable text throws, so 'abc' - 1 is an error rather than -1.
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return Money();
    if (const auto m = readAmount(text))
        return m;
    throw AppError(tr("\"%1\" bir sayı değil.").arg(text));
}

double toNumber(const QVariant &v)
{
    if (const auto m = exactNumber(v))
        return m->toDouble();
    return v.toDouble();
}

// '+', '-' and '*' of two exact numbers stay exact: whole numbers give a whole number, anything
// with an amount an amount. A double, or a result out of range, goes through double.
QVariant arithmetic(char op, const QVariant &l, const QVariant &r)
{
    // For 2 + 3, both Int, the result is qlonglong 5. For 2 + Money 1,50 it is Money 3,50. For 2 *
    // a double 0.5 it is the double 1.0.
    const auto a = exactNumber(l), b = exactNumber(r);
    if (a && b) {
        const auto m = op == '+' ? a->checkedAdd(*b) : op == '-' ? a->checkedSub(*b) : a->checkedMul(*b);
        // Both operands are whole, so the exact result is turned back into a plain whole number by
        // dropping the Money scale.
        if (m && isWhole(l) && isWhole(r))
            return qlonglong(m->units() / Money::One);
        if (m)
            return QVariant::fromValue(*m);
    }
    // Also reached when a checked operation overflows and m is empty.
    const double x = toNumber(l), y = toNumber(r);
    return op == '+' ? x + y : op == '-' ? x - y : x * y;
}

// Compares exactly when both sides are exact, so large amounts never lose digits to double
// rounding; a double on either side makes both sides double.
int compareNumbers(const QVariant &l, const QVariant &r)
{
    const auto a = exactNumber(l), b = exactNumber(r);
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    const double x = toNumber(l), y = toNumber(r);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// '/' of two exact numbers stays exact when the quotient has at most four decimals (an amount
// halved, 10 / 4); anything else, 10 / 3 for one, is a double as in Pascal.
QVariant divide(const QVariant &l, const QVariant &r)
{
    const auto a = exactNumber(l), b = exactNumber(r);
    if (a && b && b->units() != 0) {
        // The dividend is scaled by Money::One once more so that the quotient comes out again in
        // units. For 10 / 4 the quotient is 2.5 wholes, exactly representable, so the result is
        // Money 2,5. For 10 / 3 the remainder is not zero, so it falls to double. __int128 keeps
        // the product from overflowing.
        const __int128 n = __int128(a->units()) * Money::One;
        if (n % b->units() == 0) {
            const __int128 q = n / b->units();
            if (q >= std::numeric_limits<qint64>::min() && q <= std::numeric_limits<qint64>::max())
                return QVariant::fromValue(Money::fromUnits(qint64(q)));
        }
    }
    // A zero divisor also ends up here; the parser's '/' rejects zero before it calls.
    return toNumber(l) / toNumber(r);
}

// A whole number for div, mod and the like: a fraction is an error, not silently cut.
std::optional<qlonglong> wholeNumber(const QVariant &v)
{
    if (const auto m = exactNumber(v)) {
        // A fraction fails, so 7,5 mod 2 is an error instead of 7 mod 2.
        if (m->units() % Money::One != 0)
            return std::nullopt;
        return m->units() / Money::One;
    }
    const double d = toNumber(v);
    // Rejects infinities, NaN, fractions and magnitudes near the qlonglong limit, where the cast
    // would overflow.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
        return std::nullopt;
    return qlonglong(d);
}

// Whole numbers (not truth values) take and, or, xor and not bit by bit, as Pascal does.
bool isBitwise(const QVariant &v)
{
    // 6 and 3 gives 2 bit by bit, while true and 3 is a logical and that gives true.
    return isWhole(v) && v.metaType().id() != QMetaType::Bool;
}

// An exact number formats exactly; only a double goes through double.
QString formatNumber(const QString &format, const QVariant &v)
{
    // An amount is formatted from its exact value, so 0,1 prints as 0,1 and not as a double's
    // approximation.
    if (const auto m = exactNumber(v))
        return formats::formatFloat(format, *m);
    return formats::formatFloat(format, toNumber(v));
}

QDateTime toDateTime(const QVariant &v)
{
    // A date becomes midnight of that day. Text is tried first with the program's date format on
    // its first ten characters, then as an ISO date-time, then with two fixed patterns. Blank text
    // gives an invalid QDateTime, which dateArg treats as no date, and any other text throws.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const QDate d = formats::parseDate(text.left(10)); d.isValid())
        return d.startOfDay();
    if (const QDateTime dt = QDateTime::fromString(text, Qt::ISODate); dt.isValid())
        return dt;
    for (const char *pattern : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        if (const QDate d = QDate::fromString(text.left(10), QLatin1String(pattern)); d.isValid())
            return d.startOfDay();
    }
    throw AppError(tr("\"%1\" bir tarih değil.").arg(text));
}

bool toBool(const QVariant &v)
{
    // A number is true when nonzero. Text is true only for "true" in any letter case or for "1",
    // so "2" and "yes" are false.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return toNumber(v) != 0;
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

QString toText(const QVariant &v)
{
    return displayText(v);
}

bool isAggregate(const QString &name)
{
    // Aggregate names match in any letter case; aggregateAt upper-cases them.
    for (const char *f : {"SUM", "COUNT", "AVG", "MIN", "MAX"}) {
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Reads the arguments of an aggregate whose "(" stands at pos. The expression is kept as text, to
// be evaluated on each row of the band; *end is past the ")" or -1 when the call is broken.
AggregateCall aggregateAt(const QString &s, qsizetype pos, const QString &name, qsizetype *end)
{
    // For "SUM(<X>, Band1, 1)" with pos on "(", the depth goes to 1, commas at depth 1 split the
    // arguments, and the last ")" closes, giving "<X>", "Band1" and "1". Parentheses inside the
    // expression raise the depth, so their commas and ")" are skipped. Quoted text is jumped over
    // whole, and an unclosed quote leaves *end at -1.
    AggregateCall a;
    a.function = name.toUpper();
    QStringList args;
    int depth = 0;
    qsizetype start = pos + 1;
    *end = -1;
    // The loop starts on the "(" itself, so its first step raises the depth to 1.
    for (qsizetype i = pos; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = s.indexOf(c, i + 1);
            if (close < 0)
                return a;
            i = close;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') || (c == QLatin1Char(',') && depth == 1)) {
            // A ")" that only closes an inner parenthesis moves on without ending an argument.
            if (c == QLatin1Char(')') && --depth > 0)
                continue;
            args.append(s.mid(start, i - start).trimmed());
            start = i + 1;
            if (c == QLatin1Char(')')) {
                *end = i + 1;
                break;
            }
        }
    }
    if (*end < 0)
        return a;
    // COUNT names only the band.
    if (a.function == QLatin1String("COUNT"))
        args.prepend(QString());
    // More than three arguments, or a missing expression for anything other than COUNT, marks the
    // call broken.
    if (args.size() > 3 || (a.function != QLatin1String("COUNT") && args.value(0).isEmpty())) {
        *end = -1;
        return a;
    }
    a.expression = args.value(0);
    a.band = args.value(1);
    bool ok = true;
    if (!args.value(2).isEmpty())
        a.flags = args.value(2).toInt(&ok);
    if (!ok)
        *end = -1;
    return a;
}

qlonglong wholeArg(const QVariant &v)
{
    const auto n = wholeNumber(v);
    if (!n)
        throw AppError(tr("\"%1\" bir tam sayı değil.").arg(toText(v)));
    return *n;
}

// A number as it came, or the amount a text holds.
QVariant numberArg(const QVariant &v)
{
    // Dereferencing is sound here: exactNumber returns nullopt only for doubles and large
    // ULongLong, and both are numbers returned above, so text either yields an amount or throws.
    if (isNumber(v))
        return v;
    if (v.metaType().id() == QMetaType::Bool)
        return qlonglong(v.toBool() ? 1 : 0);
    return QVariant::fromValue(*exactNumber(v));
}

// Pascal's Round: half to even, as the old engine's Round did (2.5 gives 2, 3.5 gives 4).
qlonglong roundHalfEven(const QVariant &v)
{
    // An exact value rounds in Money and drops the scale. A double uses nearbyint, which under the
    // default rounding mode also sends ties to even. The 9.2e18 guard keeps the cast within
    // qlonglong.
    if (const auto m = exactNumber(v))
        return m->roundedHalfEven(0).units() / Money::One;
    const double d = toNumber(v);
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw AppError(tr("\"%1\" tam sayıya çevrilemez.").arg(toText(v)));
    return qlonglong(std::nearbyint(d));
}

// Int and Frac: the whole part toward zero, and what is left.
QVariant wholePart(const QVariant &v, bool fraction)
{
    // A whole number stays whole. An amount splits by C++ '%', which truncates toward zero, so
    // -2,75 gives Int -2 and Frac -0,75.
    const QVariant n = numberArg(v);
    if (isWhole(n))
        return fraction ? QVariant(qlonglong(0)) : n;
    if (const auto m = exactNumber(n)) {
        const qlonglong frac = m->units() % Money::One;
        return QVariant::fromValue(Money::fromUnits(fraction ? frac : m->units() - frac));
    }
    const double d = toNumber(n);
    return fraction ? d - std::trunc(d) : std::trunc(d);
}

QVariant absolute(const QVariant &v)
{
    const QVariant n = numberArg(v);
    // Negation goes through arithmetic, so a whole number stays whole and an amount stays an
    // amount; text "-5" comes out as Money 5 by way of numberArg.
    return compareNumbers(n, qlonglong(0)) < 0 ? arithmetic('-', qlonglong(0), n) : n;
}

// An empty date stays empty through the date functions, as a note without a due date prints none.
std::optional<QDateTime> dateArg(const QVariant &v)
{
    const QDateTime dt = toDateTime(v);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QDate encodeDate(const QVariant &y, const QVariant &m, const QVariant &d)
{
    const qlonglong year = wholeArg(y), month = wholeArg(m), day = wholeArg(d);
    // The range is checked before any QDate is built, so huge values are never cast to int. QDate
    // still rejects impossible days such as 31.02, and those throw.
    const QDate date = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31
                           ? QDate(int(year), int(month), int(day))
                           : QDate();
    if (!date.isValid())
        throw AppError(tr("%1.%2.%3 geçerli bir tarih değil.").arg(day).arg(month).arg(year));
    return date;
}

QDate strToDate(const QVariant &v)
{
    // A date or date-time value is taken as it is; anything else is read as text in the program's
    // date format only.
    if (isDate(v))
        return toDateTime(v).date();
    const QDate d = formats::parseDate(toText(v));
    if (!d.isValid())
        throw AppError(tr("\"%1\" geçerli bir tarih değil.").arg(toText(v)));
    return d;
}

qlonglong strToInt(const QVariant &v)
{
    if (isNumber(v))
        return wholeArg(v);
    // Accepts a signed decimal or a Pascal hex number such as "$1F". "-$10" gives -16. toLongLong
    // reports overflow through ok, so a number too large throws.
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    static const QRegularExpression hex(QStringLiteral(R"(^\s*([+-]?)\$([0-9A-Fa-f]+)\s*$)"));
    const QString text = toText(v);
    bool ok = false;
    qlonglong n = 0;
    if (decimal.match(text).hasMatch()) {
        n = text.trimmed().toLongLong(&ok);
    } else if (const auto m = hex.match(text); m.hasMatch()) {
        n = m.captured(2).toLongLong(&ok, 16);
        if (m.captured(1) == QLatin1String("-"))
            n = -n;
    }
    if (!ok)
        throw AppError(tr("\"%1\" bir tam sayı değil.").arg(text));
    return n;
}

// Reads a number written with the program's decimal separator and no thousands separator.
QVariant strToFloat(const QVariant &v)
{
    if (isNumber(v))
        return v;
    const QString text = toText(v).trimmed();
    const QChar dec = formats::current().decimalSeparator;
    // No thousands separator is allowed, so with ',' as the decimal separator "1,5" gives Money
    // 1,5 and "1.500,5" throws.
    if (const auto m = Money::parse(text, dec, QChar()))
        return QVariant::fromValue(*m);
    // Beyond an amount's range or decimals: a double, exponent allowed ("1,5E20").
    const QRegularExpression plain(QStringLiteral(R"(^[+-]?\d+(?:%1\d*)?(?:[eE][+-]?\d+)?$)")
                                       .arg(QRegularExpression::escape(QString(dec))));
    if (plain.match(text).hasMatch()) {
        bool ok = false;
        const double d = QString(text).replace(dec, QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    throw AppError(tr("\"%1\" bir sayı değil.").arg(text));
}

QString chr(const QVariant &v)
{
    const qlonglong n = wholeArg(v);
    // Only one UTF-16 unit, 0 to 0xFFFF, can be made; anything else throws.
    if (n < 0 || n > 0xFFFF)
        throw AppError(tr("%1 bir karakter kodu değil.").arg(n));
    return QString(QChar(char16_t(n)));
}

qlonglong ord(const QVariant &v)
{
    // A number or truth value gives its whole value; text must be exactly one UTF-16 unit.
    if (isNumber(v) || v.metaType().id() == QMetaType::Bool)
        return wholeArg(numberArg(v));
    const QString text = toText(v);
    if (text.size() != 1)
        throw AppError(tr("\"%1\" tek bir karakter değil.").arg(text));
    return text.at(0).unicode();
}

QString stringReplace(const QString &s, const QString &from, const QString &to, const QVariantList &flags)
{
    bool all = false, ignoreCase = false;
    // Flags come from a set such as [rfReplaceAll, rfIgnoreCase], whose elements are 0 and 1. Any
    // other value, a fraction or a non-number yields neither and throws.
    for (const QVariant &f : flags) {
        const auto n = wholeNumber(f);
        if (n == 0)
            all = true;
        else if (n == 1)
            ignoreCase = true;
        else
            throw AppError(
                tr("\"%1\" tanınmayan seçenek; rfReplaceAll ya da rfIgnoreCase olmalı.").arg(toText(f)));
    }
    // An empty needle would match at the same position over and over, so the text is returned
    // unchanged.
    if (from.isEmpty())
        return s;
    // Letter case in Turkish: "I" matches "ı", "İ" matches "i".
    const QString hay = ignoreCase ? formats::toLowerTr(s) : s;
    const QString needle = ignoreCase ? formats::toLowerTr(from) : from;
    QString out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = hay.indexOf(needle, at);
        if (found < 0)
            break;
        out += QStringView(s).mid(at, found - at);
        out += to;
        at = found + needle.size();
        // Without rfReplaceAll only the first match is replaced.
        if (!all)
            break;
    }
    out += QStringView(s).mid(at);
    return out;
}

// Each word's first letter upper, the rest lower, in Turkish: "ışıl ÇAĞLAR" gives "Işıl Çağlar".
QString nameCase(const QString &s)
{
    // The whole text is lowered first, then the first letter after a space or punctuation is
    // raised. Digits and apostrophes do not end a word, so "3üncü" keeps its lower-case ü.
    QString out = formats::toLowerTr(s);
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isLetter()) {
            if (wordStart)
                out.replace(i, 1, formats::toUpperTr(QString(c)));
            wordStart = false;
        } else {
            // "O'nun" stays one word.
            wordStart = !(c.isDigit() || c == QLatin1Char('\'') || c == QChar(0x2019));
        }
    }
    return out;
}

// Delphi's Format: %d %u %s %f %n %m %e %g %x with [index:], '-', width and precision (each may be
// '*', taken from the arguments), and %% for a percent sign.
QString formatText(const QString &format, const QVariantList &args)
{
    // next is the index of the argument to use next. Each '*' and each conversion uses one
    // argument, and "[n:]" moves next to n.
    QString out;
    qsizetype next = 0;
    // A missing argument throws instead of formatting an empty value.
    const auto argAt = [&](qsizetype i) -> const QVariant & {
        if (i < 0 || i >= args.size())
            throw AppError(tr("\"%1\" biçimi için değer eksik.").arg(format));
        return args[i];
    };
    const qsizetype size = format.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (format.at(i) != QLatin1Char('%')) {
            out += format.at(i);
            continue;
        }
        if (i + 1 < size && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // '*' takes the next argument as a whole number, so a negative '*' width comes back as
        // "-5"; the width step below turns that into left justification.
        const auto digits = [&]() {
            if (j < size && format.at(j) == QLatin1Char('*')) {
                ++j;
                return QString::number(wholeArg(argAt(next++)));
            }
            const qsizetype from = j;
            while (j < size && format.at(j).isDigit())
                ++j;
            return format.mid(from, j - from);
        };
        // Digits followed by ':' are an index, as in "%1:s", which uses args[1] and leaves next at
        // 2. Digits without ':' are the width, and j is not moved. An index that does not parse
        // sets next past the end, so argAt throws.
        qsizetype k = j;
        while (k < size && format.at(k).isDigit())
            ++k;
        if (k > j && k < size && format.at(k) == QLatin1Char(':')) {
            bool ok = false;
            const qsizetype index = format.mid(j, k - j).toLongLong(&ok);
            next = ok ? index : args.size();
            j = k + 1;
        }
        bool left = j < size && format.at(j) == QLatin1Char('-');
        if (left)
            ++j;
        QString width = digits();
        if (width.startsWith(QLatin1Char('-'))) {
            left = true;
            width.remove(0, 1);
        }
        QString precision;
        if (j < size && format.at(j) == QLatin1Char('.')) {
            ++j;
            precision = digits();
            // A missing or negative precision becomes 0.
            if (precision.isEmpty() || precision.startsWith(QLatin1Char('-')))
                precision = QStringLiteral("0");
        }
        // A format that ends before its type letter, such as "%5", throws.
        if (j >= size)
            throw AppError(tr("\"%1\" geçerli bir biçim değil.").arg(format));
        // The type letter is lowered, so %D works like %d.
        const QChar type = format.at(j).toLower();
        i = j;
        const QVariant &value = argAt(next++);
        // The pattern is rebuilt in the only shape formatNumberPattern accepts, with '*' and the
        // index already resolved.
        QString pattern = QStringLiteral("%") + (left ? QStringLiteral("-") : QString()) + width +
                          (precision.isEmpty() ? QString() : QLatin1Char('.') + precision);
        switch (type.unicode()) {
        case 'd':
        case 'u':
            // %d accepts a whole number, or text holding one. A fraction throws here, and other
            // text already throws in numberArg.
            if (!wholeNumber(numberArg(value)))
                throw AppError(tr("%%d tam sayı bekler, \"%1\" verildi.").arg(toText(value)));
            out += formatNumberPattern(pattern + QLatin1Char('d'), value);
            break;
        case 'x': {
            // A negative value wraps through quint64, so -1 gives sixteen F digits. The hex text
            // is zero-padded to the precision and then width-justified as %s, so Format('%.4x',
            // [255]) gives "00FF".
            const QString hex = QString::number(quint64(wholeArg(value)), 16).toUpper();
            // The precision pads with zeros here, as for %d.
            const int pad =
                precision.isEmpty() ? 0 : int(std::min<qlonglong>(precision.toLongLong(), MaxFormatWidth));
            out += formatNumberPattern(QStringLiteral("%") + (left ? QStringLiteral("-") : QString()) +
                                           width + QLatin1Char('s'),
                                       hex.rightJustified(pad, QLatin1Char('0')));
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'm':
        case 'n':
        case 's':
            out += formatNumberPattern(pattern + type, value);
            break;
        default:
            throw AppError(tr("\"%1\" biçiminde \"%%2\" tanınmıyor.").arg(format, format.at(j)));
        }
    }
    return out;
}

QString argCountText(qsizetype min, qsizetype max)
{
    return min == max ? tr("%1 değer bekler").arg(min) : tr("%1 ile %2 arası değer bekler").arg(min).arg(max);
}

// The built-in functions by name; nullopt for a name that is none of them. Messages leave the
// function's name to the caller.
std::optional<QVariant> callFunction(const QString &name, const QVariantList &args)
{
    // A name match with the wrong argument count throws at once, so a known function is never
    // reported as unknown. Names are checked in order until one matches.
    const auto is = [&](const char *n, qsizetype min, qsizetype max) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) != 0)
            return false;
        if (args.size() < min || args.size() > max)
            throw AppError(argCountText(min, max));
        return true;
    };
    const auto text = [&](qsizetype i) { return toText(args.value(i)); };
    if (is("FormatFloat", 2, 2))
        return formatNumber(text(0), args[1]);
    if (is("FormatDateTime", 2, 2))
        return formats::formatDateTime(text(0), toDateTime(args[1]));
    // A second argument written as [..] arrives as a QVariantList; a single other value is wrapped
    // into one.
    if (is("Format", 1, 2))
        return formatText(text(0), args.size() < 2 ? QVariantList()
                                   : args[1].metaType().id() == QMetaType::QVariantList
                                       ? args[1].toList()
                                       : QVariantList{args[1]});
    if (is("UpperCase", 1, 1) || is("AnsiUpperCase", 1, 1))
        return formats::toUpperTr(text(0));
    if (is("LowerCase", 1, 1) || is("AnsiLowerCase", 1, 1))
        return formats::toLowerTr(text(0));
    if (is("NameCase", 1, 1))
        return nameCase(text(0));
    if (is("Trim", 1, 1))
        return text(0).trimmed();
    if (is("TrimLeft", 1, 1)) {
        const QString s = text(0);
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        return s.mid(i);
    }
    if (is("TrimRight", 1, 1)) {
        QString s = text(0);
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    if (is("Copy", 3, 3)) {
        // 1-based; a start before the text counts from its first letter.
        const QString s = text(0);
        // Copy('abcdef', 0, 3) starts at 1 and gives "abc"; Copy('abc', 5, 1) gives "". The count
        // is capped at the text length so the qsizetype cast stays in range.
        const qlonglong from = std::max<qlonglong>(1, wholeArg(args[1]));
        const qlonglong count = wholeArg(args[2]);
        if (from > s.size() || count <= 0)
            return QString();
        return s.mid(qsizetype(from - 1), qsizetype(std::min<qlonglong>(count, s.size())));
    }
    if (is("Pos", 2, 2)) {
        const QString sub = text(0);
        // 1-based; 0 when sub is not found, since indexOf gives -1, and also when sub is empty.
        return qlonglong(sub.isEmpty() ? 0 : text(1).indexOf(sub) + 1);
    }
    if (is("Length", 1, 1))
        return qlonglong(text(0).size());
    if (is("StringReplace", 3, 4))
        return stringReplace(text(0), text(1), text(2), args.size() > 3 ? args[3].toList() : QVariantList());
    if (is("Chr", 1, 1))
        return chr(args[0]);
    if (is("Ord", 1, 1))
        return ord(args[0]);
    // Both branches were evaluated as arguments before this point, so an error in the branch not
    // taken still throws.
    if (is("IIF", 3, 3))
        return toBool(args[0]) ? args[1] : args[2];
    if (is("Round", 1, 1))
        return roundHalfEven(args[0]);
    if (is("Int", 1, 1))
        return wholePart(args[0], false);
    if (is("Frac", 1, 1))
        return wholePart(args[0], true);
    if (is("Abs", 1, 1))
        return absolute(args[0]);
    // Rounds half to even before printing, so IntToStr(2.5) gives "2".
    if (is("IntToStr", 1, 1))
        return QString::number(roundHalfEven(args[0]));
    if (is("StrToInt", 1, 1))
        return strToInt(args[0]);
    // An empty pattern leaves formatFloat's default form.
    if (is("FloatToStr", 1, 1))
        return formatNumber(QString(), numberArg(args[0]));
    if (is("StrToFloat", 1, 1))
        return strToFloat(args[0]);
    if (is("EncodeDate", 3, 3))
        return encodeDate(args[0], args[1], args[2]);
    if (is("StrToDate", 1, 1))
        return strToDate(args[0]);
    // An empty date gives empty text here and in TimeToStr.
    if (is("DateToStr", 1, 1)) {
        const auto d = dateArg(args[0]);
        return d ? formats::formatDate(d->date()) : QString();
    }
    if (is("TimeToStr", 1, 1)) {
        const auto d = dateArg(args[0]);
        return d ? formats::formatDateTime(formats::current().longTimePattern, *d) : QString();
    }
    // An empty date gives an invalid QVariant, which displayText shows as empty.
    const auto datePart = [&](int part) -> QVariant {
        const auto d = dateArg(args[0]);
        if (!d)
            return QVariant();
        return qlonglong(part == 0 ? d->date().year() : part == 1 ? d->date().month() : d->date().day());
    };
    if (is("YearOf", 1, 1))
        return datePart(0);
    if (is("MonthOf", 1, 1))
        return datePart(1);
    if (is("DayOf", 1, 1))
        return datePart(2);
    if (is("IncMonth", 1, 2)) {
        const auto d = dateArg(args[0]);
        if (!d)
            return QVariant();
        const qlonglong n = args.size() > 1 ? wholeArg(args[1]) : 1;
        // The bound keeps int(n) in range. addMonths can still run past QDate's range, and that
        // throws below.
        if (n < -120000 || n > 120000)
            throw AppError(tr("%1 ay eklenemez.").arg(n));
        // The day is kept, or the month's last day when the month is shorter: 31.01 gives 28.02.
        const QDateTime moved(d->date().addMonths(int(n)), d->time());
        if (!moved.date().isValid())
            throw AppError(tr("%1 ay eklenemez.").arg(n));
        // The result keeps the argument's type: a QDateTime in gives a QDateTime out; a QDate or
        // text gives a QDate.
        if (args[0].metaType().id() == QMetaType::QDateTime)
            return moved;
        return moved.date();
    }
    return std::nullopt;
}

// Recursive descent, from loosest to tightest binding: or/xor, and, comparison, additive,
// multiplicative, unary, primary. Each method computes its value as soon as its operands are read.
// m_s refers to the caller's string, which must outlive the parser, as it does in evaluate.
class Parser
{
public:
    Parser(const QString &text, Scope &scope)
        : m_s(text)
        , m_scope(scope)
    {
    }

    // Text left over after a full expression fails, quoting at most ten characters of it.
    QVariant parseAll()
    {
        QVariant v = orExpr();
        skipSpace();
        if (m_pos < m_s.size())
            fail(tr("beklenmeyen \"%1\"").arg(m_s.mid(m_pos, 10)));
        return v;
    }

private:
    // Every error names the whole expression, so a template author can find it.
    [[noreturn]] void fail(const QString &what) const
    {
        throw AppError(tr("[%1] ifadesinde hata: %2").arg(m_s, what));
    }

    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Skips spaces first, so every token may be preceded by whitespace.
    bool peek(QChar c)
    {
        skipSpace();
        return m_pos < m_s.size() && m_s.at(m_pos) == c;
    }
    bool take(QChar c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }
    // A raw prefix match; comparison() tries longer operators first for that reason.
    bool takeOp(const char *op)
    {
        skipSpace();
        const QLatin1String o(op);
        if (!QStringView(m_s).mid(m_pos).startsWith(o))
            return false;
        m_pos += o.size();
        return true;
    }
    // Case-insensitive, and it requires a word boundary, so "order" is not read as "or" followed
    // by "der".
    bool takeWord(const char *word)
    {
        skipSpace();
        const QLatin1String w(word);
        if (!QStringView(m_s).mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_s.size() && (m_s.at(end).isLetterOrNumber() || m_s.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }
    static bool identChar(QChar c)
    {
        // '#' is allowed in identifiers, and primary also uses identifier to read the digits after
        // "#".
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }

    QString identifier()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && identChar(m_s.at(m_pos)))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // and, or and xor bind more loosely than comparisons, so "<A> > 1 and <B> = 'x'" needs no
    // parentheses; written with them, conditions read as in Pascal.
    QVariant orExpr()
    {
        QVariant v = andExpr();
        for (;;) {
            if (takeWord("or")) {
                const QVariant r = andExpr();
                // Both whole: bits, as in 6 or 1 giving 7. Otherwise both sides go through toBool.
                if (isBitwise(v) && isBitwise(r))
                    v = v.toLongLong() | r.toLongLong();
                else
                    v = toBool(v) || toBool(r);
            } else if (takeWord("xor")) {
                const QVariant r = andExpr();
                if (isBitwise(v) && isBitwise(r))
                    v = v.toLongLong() ^ r.toLongLong();
                else
                    v = toBool(v) != toBool(r);
            } else {
                return v;
            }
        }
    }
    QVariant andExpr()
    {
        QVariant v = comparison();
        while (takeWord("and")) {
            const QVariant r = comparison();
            if (isBitwise(v) && isBitwise(r))
                v = v.toLongLong() & r.toLongLong();
            else
                v = toBool(v) && toBool(r);
        }
        return v;
    }
    QVariant comparison()
    {
        const QVariant l = additive();
        // "<>", "<=" and ">=" come before "=", "<" and ">" so that "<=" is not taken as "<"
        // followed by "=". Only one comparison is taken, so "a < b < c" leaves "< c" unread and
        // fails.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (takeOp(op)) {
                const QVariant r = additive();
                int c;
                // A number against text that reads as a number compares as numbers; a date against
                // anything as dates (as text "01.05.2019" would sort before "25.04.2019").
                const bool numeric = (isNumber(l) && isNumber(r)) || (isNumber(l) && readAmount(toText(r))) ||
                                     (isNumber(r) && readAmount(toText(l)));
                // A date on either side wins, and the other side must then read as a date or
                // throw.
                if (isDate(l) || isDate(r)) {
                    const QDateTime a = toDateTime(l), b = toDateTime(r);
                    c = a < b ? -1 : (b < a ? 1 : 0);
                } else {
                    // QString::compare here is case-sensitive and orders by UTF-16 code units.
                    c = numeric ? compareNumbers(l, r) : toText(l).compare(toText(r));
                }
                const QLatin1String o(op);
                if (o == QLatin1String("<>"))
                    return c != 0;
                if (o == QLatin1String("<="))
                    return c <= 0;
                if (o == QLatin1String(">="))
                    return c >= 0;
                if (o == QLatin1String("="))
                    return c == 0;
                if (o == QLatin1String("<"))
                    return c < 0;
                return c > 0;
            }
        }
        return l;
    }
    QVariant additive()
    {
        QVariant v = multiplicative();
        for (;;) {
            // '+' joins text whenever either side is not a number; a truth value is not a number
            // here, so 'No ' + 5 gives "No 5" and true + 1 gives "True1".
            if (take(QLatin1Char('+'))) {
                const QVariant r = multiplicative();
                if (isNumber(v) && isNumber(r))
                    v = arithmetic('+', v, r);
                else
                    v = QString(toText(v) + toText(r));
            } else if (take(QLatin1Char('-'))) {
                // '-' is always numeric; text that is not an amount throws.
                v = arithmetic('-', v, multiplicative());
            } else {
                return v;
            }
        }
    }
    QVariant multiplicative()
    {
        QVariant v = unary();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                v = arithmetic('*', v, unary());
            } else if (take(QLatin1Char('/'))) {
                const QVariant r = unary();
                // The zero test covers exact and double zero alike, so 1 / 0 fails instead of
                // giving infinity.
                if (toNumber(r) == 0)
                    fail(tr("sıfıra bölme"));
                v = divide(v, r);
            } else if (takeWord("div") || takeWord("mod")) {
                // The word just taken is told apart by its last letter: "div" ends in 'v', "mod"
                // in 'd'.
                const bool isDiv = m_s.at(m_pos - 1).toLower() == QLatin1Char('v');
                const char *op = isDiv ? "div" : "mod";
                const QVariant r = unary();
                const auto a = wholeNumber(v), b = wholeNumber(r);
                if (!a || !b)
                    fail(tr("%1 tam sayı bekler").arg(QLatin1String(op)));
                if (*b == 0)
                    fail(tr("sıfıra bölme"));
                // The smallest qlonglong divided by -1 does not fit in a qlonglong.
                if (*a == std::numeric_limits<qlonglong>::min() && *b == -1)
                    fail(tr("%1 sonucu aralık dışında").arg(QLatin1String(op)));
                // Both truncate toward zero: -7 div 2 is -3, -7 mod 2 is -1.
                v = isDiv ? *a / *b : *a % *b;
            } else {
                return v;
            }
        }
    }
    QVariant unary()
    {
        // Every nesting passes here; a template cannot take the stack down with it.
        if (++m_depth > 200)
            fail(tr("ifade çok derin"));
        const QVariant v = unaryBody();
        --m_depth;
        return v;
    }
    QVariant unaryBody()
    {
        // Minus is 0 - x, so exactness carries over: -5 stays whole and -1,5 stays an amount. It
        // recurses through unary, so "--1" is 1.
        if (take(QLatin1Char('-')))
            return arithmetic('-', qlonglong(0), unary());
        if (takeWord("not")) {
            const QVariant v = unary();
            // A whole number is inverted bit by bit, so not 0 gives -1; anything else is negated
            // as a truth value.
            if (isBitwise(v))
                return ~v.toLongLong();
            return !toBool(v);
        }
        return primary();
    }

    // Starts on the opening quote. 'It''s' gives It's, and running out of text fails.
    QString quoted(QChar q)
    {
        // Pascal strings: a doubled quote stands for one.
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_s.size())
                fail(tr("kapanmamış metin"));
            const QChar c = m_s.at(m_pos++);
            if (c == q) {
                if (m_pos < m_s.size() && m_s.at(m_pos) == q) {
                    out += q;
                    ++m_pos;
                } else {
                    return out;
                }
            } else {
                out += c;
            }
        }
    }

    // Name followed by ."FIELD" is a field; a name alone a variable.
    QVariant reference(const QString &name)
    {
        // <Table."Field Name"> allows spaces in the field name; <Table.Field> takes an identifier.
        // Both go to the scope, as does a bare variable.
        if (peek(QLatin1Char('.'))) {
            ++m_pos;
            skipSpace();
            QString field;
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('"'))
                field = quoted(QLatin1Char('"'));
            else
                field = identifier();
            if (field.isEmpty())
                fail(tr("alan adı eksik"));
            return m_scope.field(name, field);
        }
        return m_scope.variable(name);
    }

    QVariant primary()
    {
        skipSpace();
        if (m_pos >= m_s.size())
            fail(tr("ifade eksik"));
        const QChar c = m_s.at(m_pos);
        // Only a single quote starts text; double quotes appear only around field names.
        if (c == QLatin1Char('\''))
            return quoted(c);
        // "#13" gives the character with code 13.
        if (c == QLatin1Char('#') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit()) {
            ++m_pos; // #13: a character by its code
            const QString digits = identifier();
            return QString(QChar(digits.toInt()));
        }
        // An empty "[]" gives an empty list; each item is a full expression.
        if (c == QLatin1Char('[')) {
            // An open array or a set: Format('%d', [1]), StringReplace(..., [rfReplaceAll]).
            ++m_pos;
            QVariantList items;
            if (!take(QLatin1Char(']'))) {
                do {
                    items.append(orExpr());
                } while (take(QLatin1Char(',')));
                if (!take(QLatin1Char(']')))
                    fail(tr("\"]\" eksik"));
            }
            return items;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            QVariant v = orExpr();
            if (!take(QLatin1Char(')')))
                fail(tr("\")\" eksik"));
            return v;
        }
        // Whitespace is allowed after "<", since identifier skips it.
        if (c == QLatin1Char('<')) {
            ++m_pos;
            const QString name = identifier();
            if (name.isEmpty())
                fail(tr("\"<\" ardından ad bekleniyordu"));
            QVariant v = reference(name);
            if (!take(QLatin1Char('>')))
                fail(tr("\">\" eksik"));
            return v;
        }
        // Digits and dots, then an optional exponent. Without an exponent: no point gives a
        // qlonglong, up to Money::Scale decimals gives Money, more decimals give a double. 1.25 is
        // an amount and 1e3 the double 1000.
        if (c.isDigit()) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            if (m_pos < m_s.size() &&
                (m_s.at(m_pos) == QLatin1Char('e') || m_s.at(m_pos) == QLatin1Char('E'))) {
                ++m_pos;
                if (m_pos < m_s.size() &&
                    (m_s.at(m_pos) == QLatin1Char('-') || m_s.at(m_pos) == QLatin1Char('+')))
                    ++m_pos;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
            }
            const QString num = m_s.mid(start, m_pos - start);
            if (!num.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                const qsizetype point = num.indexOf(QLatin1Char('.'));
                if (point < 0)
                    return num.toLongLong();
                // 0.1 written in a template is 0.1, as far as an amount's four decimals go.
                if (num.size() - point - 1 <= Money::Scale) {
                    if (const auto m = Money::parse(num, QLatin1Char('.'), QChar()))
                        return QVariant::fromValue(*m);
                }
            }
            return num.toDouble();
        }
        const QString name = identifier();
        if (name.isEmpty())
            fail(tr("beklenmeyen \"%1\"").arg(c));
        // These bare names are keywords checked before any function or variable lookup; written as
        // <True>, the name still goes to the scope through the '<' branch.
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (name.compare(QLatin1String("rfReplaceAll"), Qt::CaseInsensitive) == 0)
            return ReplaceAll;
        if (name.compare(QLatin1String("rfIgnoreCase"), Qt::CaseInsensitive) == 0)
            return IgnoreCase;
        // The aggregate's arguments are not evaluated here. Their raw text goes to the scope, to
        // be evaluated row by row. aggregateAt writes the end position straight into m_pos, and -1
        // marks a broken call.
        if (peek(QLatin1Char('(')) && isAggregate(name)) {
            const AggregateCall a = aggregateAt(m_s, m_pos, name, &m_pos);
            if (m_pos < 0)
                fail(tr("%1 çağrısı eksik ya da bozuk").arg(name.toUpper()));
            return m_scope.aggregate(a.function, a.expression, a.band, a.flags);
        }
        // Every argument is evaluated before the function runs.
        if (peek(QLatin1Char('('))) {
            ++m_pos;
            QVariantList args;
            if (!take(QLatin1Char(')'))) {
                do {
                    args.append(orExpr());
                } while (take(QLatin1Char(',')));
                if (!take(QLatin1Char(')')))
                    fail(tr("\")\" eksik"));
            }
            return call(name, args);
        }
        return reference(name);
    }

    // Set elements by their ordinal, as Pascal numbers them.
    static constexpr qlonglong ReplaceAll = 0, IgnoreCase = 1;

    // Errors from a built-in function are thrown again with the function's name and the whole
    // expression; a name no function answers to fails as unknown.
    QVariant call(const QString &name, const QVariantList &args)
    {
        std::optional<QVariant> v;
        try {
            v = callFunction(name, args);
        } catch (const AppError &e) {
            fail(tr("%1: %2").arg(name, e.message()));
        }
        if (!v)
            fail(tr("bilinmeyen işlev '%1'").arg(name));
        return *v;
    }

    const QString &m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Scope &m_scope;
};

} // namespace

// A new parser for each call, so no state carries over between expressions.
QVariant evaluate(const QString &expression, Scope &scope)
{
    Parser p(expression, scope);
    return p.parseAll();
}

QString formatNumberPattern(const QString &pattern, const QVariant &value)
{
    // Accepted shape: '%', optional '-', width, optional ".precision" and one type letter. No '*'
    // and no index; formatText resolves those before calling.
    static const QRegularExpression re(QStringLiteral(R"(^%(-)?(\d*)(?:\.(\d+))?([dDeEfFgGmMnNsS])$)"));
    const auto m = re.match(pattern.trimmed());
    if (!m.hasMatch())
        throw AppError(tr("\"%1\" geçerli bir biçim değil.").arg(pattern));
    const bool leftJustify = m.capturedLength(1) > 0;
    // A width or precision beyond any line would only cost memory: "%999999999d" is capped, and so
    // is a number of digits beyond what a double holds.
    const auto capped = [](const QString &digits, int max) {
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        // Digits that overflow toLongLong take the cap, and an empty field means 0.
        return ok ? int(std::min<qlonglong>(n, max)) : (digits.isEmpty() ? 0 : max);
    };
    const int width = capped(m.captured(2), MaxFormatWidth);
    const bool hasPrec = m.capturedLength(3) > 0;
    const QChar type = m.captured(4).at(0).toLower();
    // For s and d the precision is a count of characters or digits and takes the width cap; for
    // the others it is decimals and takes the digit cap.
    const bool digitsOnly = type != QLatin1Char('s') && type != QLatin1Char('d');
    const int prec = capped(m.captured(3), digitsOnly ? MaxFormatDigits : MaxFormatWidth);
    QString out;
    const QChar dec = formats::current().decimalSeparator;
    // Builds a FormatFloat pattern: a leading "," turns on grouping, and the zeros after '.' fix
    // the decimals. Grouping with 2 decimals gives ",0.00".
    const auto floatPattern = [&](bool grouping, int decimals) {
        QString p = grouping ? QStringLiteral(",0") : QStringLiteral("0");
        if (decimals > 0)
            p += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        return p;
    };
    const auto fmt = [&](const QString &p) { return formatNumber(p, value); };
    switch (type.unicode()) {
    case 'n':
        out = fmt(floatPattern(true, hasPrec ? prec : 2));
        break;
    case 'm':
        out = fmt(floatPattern(true, hasPrec ? prec : 2));
        break;
    case 'f':
        out = fmt(floatPattern(false, hasPrec ? prec : 2));
        break;
    case 'd': {
        // Rounds the double half away from zero. Zero padding goes on the magnitude before the
        // sign, so -5 with "%.3d" gives "-005".
        const qlonglong n = std::llround(toNumber(value));
        out = QString::number(std::abs(n)).rightJustified(hasPrec ? prec : 0, QLatin1Char('0'));
        if (n < 0)
            out.prepend(QLatin1Char('-'));
        break;
    }
    case 'e':
        // The precision counts significant digits, so one digit is used before the point and one
        // fewer after it; without one, 14 decimals follow the first digit.
        out = QString::number(toNumber(value), 'E', hasPrec ? std::max(0, prec - 1) : 14)
                  .replace(QLatin1Char('.'), dec);
        break;
    case 'g':
        out = QString::number(toNumber(value), 'g', hasPrec ? prec : 15).replace(QLatin1Char('.'), dec);
        break;
    default:
        // %s shows the display text, cut to the precision when one is given.
        out = toText(value);
        if (hasPrec)
            out.truncate(prec);
        break;
    }
    // Padding uses spaces and never cuts, so a wider value overflows the width.
    return leftJustify ? out.leftJustified(width) : out.rightJustified(width);
}

QString displayText(const QVariant &value, FormatKind kind, const QString &formatStr)
{
    // The checks run in order: a null value, a numeric format, a date format, a truth-value
    // format, then the value's own type.
    if (!value.isValid() || value.isNull())
        return {};
    if (!formatStr.isEmpty() && kind == FormatKind::Numeric) {
        // Blank text under a numeric format shows nothing.
        if (!isNumber(value) && value.toString().trimmed().isEmpty())
            return {};
        // Text that is not a number shows as it is: a numeric format on a name field is no error.
        if (!isNumber(value) && value.metaType().id() != QMetaType::Bool && !readAmount(value.toString()))
            return value.toString();
        // A format starting with '%' is a Format-style pattern; any other is a FormatFloat
        // pattern.
        if (formatStr.startsWith(QLatin1Char('%')))
            return formatNumberPattern(formatStr, value);
        return formatNumber(formatStr, value);
    }
    if (!formatStr.isEmpty() && kind == FormatKind::DateTime) {
        if (!isDate(value) && value.toString().trimmed().isEmpty())
            return {};
        // A value that does not read as a date shows its raw text instead of raising an error.
        try {
            return formats::formatDateTime(formatStr, toDateTime(value));
        } catch (const AppError &) {
            return value.toString();
        }
    }
    if (kind == FormatKind::Boolean) {
        // With "No,Yes" the first name is shown for false and the second for true; any other
        // number of names falls back to True/False.
        const QStringList names = formatStr.split(QLatin1Char(','));
        const bool b = toBool(value);
        if (names.size() == 2)
            return b ? names[1] : names[0];
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (isMoney(value))
        return formats::formatFloat(QString(), value.value<Money>());
    // Whole numbers print through QVariant::toString with no grouping; doubles go through
    // formatFloat's default form.
    if (isNumber(value)) {
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return formats::formatFloat(QString(), value.toDouble());
        return value.toString();
    }
    if (value.metaType().id() == QMetaType::QDate)
        return formats::formatDate(value.toDate());
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        QString s = formats::formatDate(dt.date());
        // The time is added only when it is not midnight, so a date-time at 00:00 shows as a plain
        // date.
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + formats::formatDateTime(formats::current().longTimePattern, dt);
        return s;
    }
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

namespace {

// The "]" closing the "[" at open, past nested brackets and quoted text; -1 when there is none.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // Starts on the opening bracket, so it counts as depth 1. Brackets inside either kind of quote
    // are ignored, so in "[IIF(<A>, '[', ']')]" the last character is the match.
    qsizetype depth = 0;
    QChar quote;
    for (qsizetype j = open; j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']') && --depth == 0) {
            return j;
        }
    }
    return -1;
}

} // namespace

QString expandText(const QString &text, Scope &scope, FormatKind kind, const QString &formatStr)
{
    // Text outside brackets is copied as it is. Each bracketed expression is evaluated and
    // formatted with the same kind and format. A missing ']' throws with the whole text.
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype j = closingBracket(text, open);
        if (j < 0)
            throw AppError(tr("\"%1\" metninde \"]\" eksik.").arg(text));
        const QString expr = text.mid(open + 1, j - open - 1);
        out += displayText(evaluate(expr, scope), kind, formatStr);
        i = j + 1;
    }
    return out;
}

std::optional<QString> soleExpression(const QString &text)
{
    // Succeeds only when one bracket pair spans the whole trimmed text; "[A] [B]" gives nullopt
    // because A's bracket closes before the end.
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || closingBracket(t, 0) != t.size() - 1)
        return std::nullopt;
    return t.mid(1, t.size() - 2);
}

// Refuses every aggregate, with an error naming the function.
QVariant Scope::aggregate(const QString &function, const QString &, const QString &, int)
{
    throw AppError(tr("%1 burada kullanılamaz").arg(function));
}

QList<AggregateCall> findAggregates(const QString &text)
{
    QList<AggregateCall> out;
    qsizetype i = 0;
    // From each "(" it walks back over letters, digits and '_' to find the name, so "xSUM(" gives
    // "xSUM" and no aggregate. Broken calls are dropped. The scan resumes past a found call, so an
    // aggregate inside another's argument is not listed separately.
    while ((i = text.indexOf(QLatin1Char('('), i)) >= 0) {
        qsizetype b = i;
        while (b > 0 && (text.at(b - 1).isLetterOrNumber() || text.at(b - 1) == QLatin1Char('_')))
            --b;
        const QString name = text.mid(b, i - b);
        qsizetype end = -1;
        if (isAggregate(name)) {
            out.append(aggregateAt(text, i, name, &end));
            if (end < 0)
                out.removeLast();
        }
        i = end > i ? end : i + 1;
    }
    return out;
}

void Accumulator::add(const QVariant &value)
{
    // Every row counts, null or not, while sum, minimum and maximum skip nulls, so AVG divides by
    // all rows.
    ++m_count;
    if (!value.isValid() || value.isNull())
        return;
    // Summing through arithmetic keeps whole numbers and amounts exact.
    m_sum = arithmetic('+', m_sum, value);
    // Minimum and maximum keep the original value with its type.
    if (!m_min.isValid() || compareNumbers(value, m_min) < 0)
        m_min = value;
    if (!m_max.isValid() || compareNumbers(value, m_max) > 0)
        m_max = value;
}

QVariant Accumulator::result(const QString &function) const
{
    if (function == QLatin1String("COUNT"))
        return m_count;
    if (function == QLatin1String("MIN"))
        return m_min.isValid() ? m_min : QVariant(qlonglong(0));
    if (function == QLatin1String("MAX"))
        return m_max.isValid() ? m_max : QVariant(qlonglong(0));
    if (function == QLatin1String("AVG")) {
        if (m_count == 0)
            return qlonglong(0);
        if (const auto m = exactNumber(m_sum)) {
            // Four decimals, rounded half away from zero, as an amount holds them.
            const qlonglong u = m->units(), n = m_count;
            // Half away from zero, in units: u = 10 and n = 4 give (10 + 2) / 4 = 3, and u = -10
            // gives (-10 - 2) / 4 = -3.
            const qlonglong q = (u >= 0 ? u + n / 2 : u - n / 2) / n;
            return QVariant::fromValue(Money::fromUnits(q));
        }
        // A sum that went through double is averaged in double.
        return toNumber(m_sum) / double(m_count);
    }
    // SUM, and any other name, returns the running sum.
    return m_sum;
}

} // namespace report
