/*
 * Formats numbers and dates for display. A number format has up to three ';'-separated sections
 * for positive, negative and zero values. Each section uses 0 and # placeholders, ',' for
 * grouping, '.' for the point and quoted literals. A number is first turned into a plain decimal
 * text and rounded by string arithmetic, so Money and double share one path. The separators come
 * from the process-wide Formats, which starts from the system locale and is replaced by `set` or
 * `setProgramFormats`.
 */
#include "formats.h"

#include "money.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Filled from the system locale during static initialisation, before main runs.
Formats g_current = Formats::system();

struct Section
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Splits a format on ';' outside quotes.
QStringList splitSections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Example "#,##0.00 TL": the ',' sets grouping, the integer '0' gives minIntDigits 1, each '0'
// after the point raises max and min decimals to 2, and " TL" after the last placeholder becomes
// the suffix. A ',' after the point counts as literal text.
Section parseSection(const QString &s)
{
    Section sec;
    bool seenDigit = false;
    bool afterPoint = false;
    QString pendingLiteral; // literal text met after the first digit placeholder
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const int end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (seenDigit ? pendingLiteral : sec.prefix) += lit;
            i = end < 0 ? s.size() : end;
        } else if (c == u'0' || c == u'#') {
            seenDigit = true;
            pendingLiteral.clear(); // literals between placeholders are dropped
            if (afterPoint) {
                ++sec.maxDecimals;
                // A '#' raises only the maximum: "0.0#" keeps 1 to 2 decimals.
                if (c == u'0')
                    sec.minDecimals = sec.maxDecimals;
            } else if (c == u'0') {
                ++sec.minIntDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            seenDigit = true;
        } else if (c == u',' && !afterPoint) {
            sec.grouping = true;
        } else {
            (seenDigit ? pendingLiteral : sec.prefix) += c;
        }
    }
    sec.suffix = pendingLiteral;
    return sec;
}

// Rounds a plain decimal text "123.4567" (no sign) to 'decimals' places, half away from zero.
QString roundDecimalText(const QString &text, int decimals)
{
    const int point = text.indexOf(u'.');
    QString intPart = point < 0 ? text : text.left(point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);
    bool up = frac.size() > decimals && frac[decimals].digitValue() >= 5;
    frac = frac.left(decimals).leftJustified(decimals, u'0');
    QString digits = intPart + frac;
    if (up) {
        int i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    return decimals == 0 ? digits : digits.left(digits.size() - decimals) + u'.' + digits.right(decimals);
}

QString applySection(const Section &sec, const QString &absText)
{
    const QString rounded = roundDecimalText(absText, sec.maxDecimals);
    const int point = rounded.indexOf(u'.');
    QString intPart = point < 0 ? rounded : rounded.left(point);
    QString frac = point < 0 ? QString() : rounded.mid(point + 1);
    // Trailing zeros are dropped down to the section's minimum of decimals, and leading zeros down
    // to one digit.
    while (frac.size() > sec.minDecimals && frac.endsWith(u'0'))
        frac.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    // A zero integer part vanishes when the section asks for no integer digit. With the format
    // "#.##" and ',' as separator, 0.5 comes out as ",5".
    if (intPart == QLatin1String("0") && sec.minIntDigits == 0)
        intPart.clear();
    intPart = intPart.rightJustified(sec.minIntDigits, u'0');
    const Formats &f = formats::current();
    // Separators go in from the right every three digits: "1234567" becomes "1234.567", then
    // "1.234.567" with '.' as separator.
    if (sec.grouping) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, f.thousandSeparator);
    }
    QString out = sec.prefix + intPart;
    if (!frac.isEmpty())
        out += f.decimalSeparator + frac;
    return out + sec.suffix;
}

QString formatDecimal(const QString &format, bool negative, const QString &absText)
{
    // Example "12.3400" becomes "12.34" and "100.0" becomes "100". A zero prints without a minus
    // sign.
    if (format.isEmpty()) {
        // General format: as few digits as needed.
        QString t = absText;
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        t.replace(u'.', formats::current().decimalSeparator);
        return negative && t != QLatin1String("0") ? u'-' + t : t;
    }
    const QStringList sections = splitSections(format);
    const Section pos = parseSection(sections[0]);
    // Zero is judged after rounding to the first section's decimals: -0.004 with "0.00" counts as
    // zero, gets no minus sign and uses the zero section when one is given.
    const QString rounded = roundDecimalText(absText, pos.maxDecimals);
    const bool isZero =
        std::all_of(rounded.begin(), rounded.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (isZero && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(parseSection(sections[2]), absText);
    // The second section formats the absolute value, so its own literals, such as parentheses,
    // show the sign; without it a '-' is prepended. Sections two and three round to their own
    // decimals.
    if (negative && !isZero) {
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return applySection(parseSection(sections[1]), absText);
        return u'-' + applySection(pos, absText);
    }
    return applySection(pos, absText);
}

} // namespace

// Only the separators follow the locale, with ',' and '.' as fallbacks when it gives none. The
// date and time patterns are fixed and use this file's letters, where 'mm' after a day means the
// month.
Formats Formats::system()
{
    const QLocale l = QLocale::system();
    Formats f;
    f.thousandSeparator = l.groupSeparator().isEmpty() ? QChar(u',') : l.groupSeparator().at(0);
    f.decimalSeparator = l.decimalPoint().isEmpty() ? QChar(u'.') : l.decimalPoint().at(0);
    f.shortDatePattern = QStringLiteral("dd/mm/yyyy");
    f.dateSeparator = u'/';
    f.longTimePattern = QStringLiteral("HH:mm:ss");
    f.timeSeparator = u':';
    return f;
}

// Uses the program's fixed separators: '.' for thousands and dates, ',' for decimals. The short
// date pattern then prints as dd.mm.yyyy.
Formats Formats::program()
{
    Formats f;
    f.thousandSeparator = u'.';
    f.decimalSeparator = u',';
    f.shortDatePattern = QStringLiteral("dd/mm/yyyy");
    f.dateSeparator = u'.';
    f.longTimePattern = QStringLiteral("HH:mm:ss");
    f.timeSeparator = u':';
    return f;
}

namespace formats {

const Formats &current()
{
    return g_current;
}
void set(const Formats &f)
{
    g_current = f;
}
void setProgramFormats()
{
    g_current = Formats::program();
}

QString formatFloat(const QString &format, const Money &value)
{
    // The sign comes from the units. The absolute value is written at Money's full scale, so
    // rounding happens only in the format.
    const bool negative = value.units() < 0;
    return formatDecimal(format, negative, (negative ? -value : value).toPlainString(Money::Scale));
}

QString formatFloat(const QString &format, double value)
{
    // Non-finite values ignore the format and print as NAN, INF or -INF.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    // The number of decimals is 16 − floor(log10 |v|). For 1234.5 that is 16 − 3 = 13 decimals, 17
    // significant digits in all. The 1e-300 floor keeps log10 away from zero, and magnitudes below
    // it print as "0".
    const bool negative = value < 0;
    // 17 significant digits are enough to carry any double exactly into the rounding below.
    QString abs =
        QString::number(std::fabs(value), 'f',
                        std::max(0, 16 - int(std::floor(std::log10(std::max(std::fabs(value), 1e-300))))));
    if (std::fabs(value) < 1e-300)
        abs = QStringLiteral("0");
    return formatDecimal(format, negative, abs);
}

QString formatDateTime(const QString &pattern, const QDateTime &value)
{
    const Formats &f = current();
    const QDate d = value.date();
    const QTime t = value.time();
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QString out;
    bool lastWasHour = false;
    // Reads runs of one letter, case-insensitive, so "Dd" is a run of 2. Quoted text is copied
    // without its quotes. Day and month names come from the Turkish locale whatever Formats says.
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lc)
            ++run;
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        switch (lc.unicode()) {
        case u'd':
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QString::number(d.day()).rightJustified(2, u'0');
            else if (run == 3)
                out += tr.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += tr.dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case u'm':
            // An 'm' or 'mm' right after an hour run means minutes: "hh:mm" gives the minute,
            // while "dd/mm" gives the month. 'n' is always the minute.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute())
                                : QString::number(t.minute()).rightJustified(2, u'0');
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += QString::number(d.month()).rightJustified(2, u'0');
            } else if (run == 3) {
                out += tr.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += tr.monthName(d.month(), QLocale::LongFormat);
            }
            break;
        case u'y':
            // One or two 'y' give the year modulo 100 on two digits; three or more give four
            // digits.
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0')
                            : QString::number(d.year()).rightJustified(4, u'0');
            break;
        case u'h':
            out += run == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, u'0');
            break;
        case u'n':
            out +=
                run == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
            break;
        case u's':
            out +=
                run == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
            break;
        case u'z':
            // Milliseconds are padded to three digits only for "zzz" and longer runs.
            out += run < 3 ? QString::number(t.msec()) : QString::number(t.msec()).rightJustified(3, u'0');
            break;
        case u'/':
            out += QString(run, f.dateSeparator);
            break;
        case u':':
            out += QString(run, f.timeSeparator);
            break;
        // Any other character is copied as it stands, the whole run at once.
        default:
            out += pattern.mid(i, run);
        }
        // The hour flag survives ':' and ' ', so "h:m" and "h m" still read the 'm' as minutes;
        // any other run clears it.
        if (lc == u'h')
            lastWasHour = true;
        else if (lc != u':' && lc != u' ')
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // An invalid date gives an empty text; a valid one is formatted as midnight of that day.
    return formatDateTime(current().shortDatePattern, QDateTime(date, QTime(0, 0)));
}

QDate parseDate(const QString &text)
{
    // Plain digits only: the day and month with one or two, the year with all four. The date box's
    // mask lets "25.04.202" through, and that is a year half typed, not the year 202.
    const auto digits = [](const QString &part, int least, int most) {
        if (part.size() < least || part.size() > most)
            return -1;
        int n = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    // Splits on the current date separator after trimming. Anything other than exactly three parts
    // is an invalid date, and so is a year with fewer or more than four digits.
    const QStringList parts = text.trimmed().split(current().dateSeparator);
    if (parts.size() != 3)
        return QDate();
    const int day = digits(parts[0], 1, 2);
    const int month = digits(parts[1], 1, 2);
    const int year = digits(parts[2], 4, 4);
    if (day < 0 || month < 0 || year < 0)
        return QDate();
    // `QDate` itself rejects a day or month out of range, so no check is made here.
    return QDate(year, month, day); // invalid for 31.02.2019
}

QString toUpperTr(const QString &s)
{
    QString out;
    out.reserve(s.size());
    // The Turkish pairs need their own case: 'i' becomes dotted 'İ' and dotless 'ı' becomes 'I'.
    // Every other character goes through `QChar::toUpper`.
    for (QChar c : s) {
        if (c == u'i')
            out += QChar(0x0130);
        else if (c == QChar(0x0131))
            out += u'I';
        else
            out += c.toUpper();
    }
    return out;
}

// Written in place rather than appended: grids fold every text of a column with it.
QString toLowerTr(const QString &s)
{
    // Each character maps to exactly one, so the buffer is sized once. 'I' must be tested before
    // the ASCII path, or it would become a dotted 'i'. ASCII letters shift by 32, and 'İ' becomes
    // a plain 'i'.
    QString out(s.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'I')
            *o++ = QChar(0x0131);
        else if (u < 0x80)
            *o++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        else if (u == 0x0130)
            *o++ = QChar(u'i');
        else
            *o++ = c.toLower();
    }
    return out;
}

} // namespace formats
