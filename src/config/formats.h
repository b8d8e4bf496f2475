#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

class Money;

// The process-wide number, date and time formats. Until the main window sets the program's own
// formats, the system's regional ones apply (as during the login).
struct Formats
{
    QChar thousandSeparator;
    QChar decimalSeparator;
    QString shortDatePattern; // "dd/mm/yyyy": '/' stands for the date separator
    QChar dateSeparator;
    QString longTimePattern; // "HH:mm:ss": ':' stands for the time separator
    QChar timeSeparator;

    static Formats system();
    static Formats program(); // "." thousands, "," decimals, 25.04.2019, 13:45:00
};

namespace formats {

const Formats &current();
void set(const Formats &f);
void setProgramFormats(); // called once, when the main window is created

// Delphi-style number format: sections "pos;neg;zero", '0' and '#' digits, ',' anywhere before the
// decimal point turns on thousands grouping, '.' the decimal point, anything else literal.
// ",0.00 ;-,0.00 " gives "1.500.000,50 " and "-12,00 ".
QString formatFloat(const QString &format, const Money &value);
QString formatFloat(const QString &format, double value);

// Date and time patterns in the same notation: d dd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// '/' the date separator, ':' the time separator, text in quotes literal.
QString formatDateTime(const QString &pattern, const QDateTime &value);
QString formatDate(const QDate &date); // the short date pattern: 25.04.2019

// Reads a date written in the short date pattern (25.04.2019, 5.4.2019); an invalid QDate when it is
// not one, a year with fewer than four digits included.
QDate parseDate(const QString &text);

// Turkish upper and lower case: i <-> İ, ı <-> I.
QString toUpperTr(const QString &s);
QString toLowerTr(const QString &s);

} // namespace formats
