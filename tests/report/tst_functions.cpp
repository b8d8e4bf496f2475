/*
 * Checks the report expression engine by wrapping each expression in brackets, expanding it
 * through expandText against a fixed one-row scope and comparing the resulting text. Data-driven
 * rows cover arithmetic, comparisons, dates, conversions, text functions and Format, as well as
 * the error messages for bad arguments and operands. A final test runs a template file over a CSV
 * data set and checks both the rendered rows and how a bad value is reported.
 */
#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"
#include "report/dataset.h"
#include "report/expression.h"
#include "report/report.h"

#include <QtTest>

using namespace report;

namespace {

// Joins the FIXTURES directory from the build with the given file name.
QString fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

// One row of a note's amounts, with the value types the database hands over.
class RowScope final : public Scope
{
public:
    // Every variable lookup throws, so any expression that names a variable fails instead of
    // reading a value.
    QVariant variable(const QString &name) override { throw AppError(QStringLiteral("bilinmeyen ") + name); }
    // Only data set "T" is known, and each field returns a different value type (Money, QDate,
    // QDateTime, qlonglong, double, QString, null), so the functions are tested against each one.
    // Unknown names throw AppError.
    QVariant field(const QString &dataSet, const QString &field) override
    {
        if (dataSet != QLatin1String("T"))
            throw AppError(QStringLiteral("veri kümesi yok"));
        if (field == QLatin1String("TUTAR"))
            return QVariant::fromValue(Money::fromUnits(21507500)); // 2150.75
        if (field == QLatin1String("VADE"))
            return QDate(2019, 4, 25);
        if (field == QLatin1String("ZAMAN"))
            return QDateTime(QDate(2019, 4, 25), QTime(13, 45, 7));
        if (field == QLatin1String("ADET"))
            return qlonglong(7);
        if (field == QLatin1String("ORAN"))
            return 2.5; // a double column
        if (field == QLatin1String("AD"))
            return QString::fromUtf8("ışıl ÇAĞLAR");
        if (field == QLatin1String("BOS"))
            return QVariant();
        throw AppError(QStringLiteral("alan yok"));
    }
};

} // namespace

class TestFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Must run before any row, because the expected texts use a decimal comma, dot thousands and
    // day.month.year dates.
    void initTestCase() { formats::setProgramFormats(); }

    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *expression, const char *expected) {
            // The expression text doubles as the row name, so a failure names the expression.
            QTest::newRow(expression) << QString::fromUtf8(expression) << QString::fromUtf8(expected);
        };
        // Round is Pascal's: half to even.
        row("Round(2.5)", "2");
        row("Round(3.5)", "4");
        row("Round(-2.5)", "-2");
        row("Round(2.51)", "3");
        // TUTAR is 21507500 units, which is 2150.75, so rounding gives 2151. Int gives 2150 and
        // Frac gives 0,75 on the rows below.
        row("Round(<T.\"TUTAR\">)", "2151");
        // A double column rounds half to even as well: 2.5 gives 2.
        row("Round(<T.\"ORAN\">)", "2");
        row("Int(-2.7)", "-2");
        row("Int(<T.\"TUTAR\">)", "2150");
        row("Frac(<T.\"TUTAR\">)", "0,75");
        row("Frac(-2.7)", "-0,7");
        row("Abs(-<T.\"TUTAR\">)", "2150,75");
        row("Abs(-3)", "3");
        row("Abs('-1,5')", "1,5");
        // Amounts stay exact through division when the quotient has four decimals or fewer.
        row("<T.\"TUTAR\"> / 2", "1075,375");
        row("<T.\"TUTAR\"> / 4 * 4 = <T.\"TUTAR\">", "True");
        row("10 / 4", "2,5");
        row("FormatFloat('0.0000', 10 / 3)", "3,3333");
        row("7 div 2", "3");
        row("-7 div 2", "-3");
        // The sign of mod follows the dividend: -7 mod 3 is -1 and 7 mod -3 is 1.
        row("-7 mod 3", "-1");
        row("7 mod -3", "1");
        // ADET is 7, so 7 mod 4 = 3, plus 1 gives 4.
        row("<T.\"ADET\"> mod 4 + 1", "4");
        // 2150.75 * 4 = 8603, and div truncates 8603 / 3 = 2867.67 to 2867.
        row("<T.\"TUTAR\"> * 4 div 3", "2867");
        // Truth values take and, or and not; whole numbers take them bit by bit.
        row("(1 < 2) and ('a' = 'a')", "True");
        row("1 > 2 or 'b' > 'a'", "True");
        row("not (1 = 1)", "False");
        row("5 and 3", "1");
        row("5 or 2", "7");
        row("5 xor 1", "4");
        // Bitwise not of 0 sets every bit, which reads as -1.
        row("not 0", "-1");
        row("True xor True", "False");
        // Text compares letter by letter, with case; numbers and dates by value.
        row("'abc' < 'abd'", "True");
        // Upper-case letters sort before lower-case ones, so 'B' < 'a'.
        row("'B' < 'a'", "True");
        row("'a' = 'A'", "False");
        // The text is compared as the number 10 against 9. A letter-by-letter comparison would
        // have put '10' before '9'.
        row("'10' > 9", "True");
        row("<T.\"VADE\"> < EncodeDate(2019, 5, 1)", "True");
        row("<T.\"VADE\"> > '01.05.2019'", "False");
        row("<T.\"VADE\"> = StrToDate('25.4.2019')", "True");
        row("<T.\"ZAMAN\"> > <T.\"VADE\">", "True");
        // Dates
        row("EncodeDate(2024, 2, 29)", "29.02.2024");
        row("YearOf(<T.\"VADE\">)", "2019");
        row("MonthOf(<T.\"VADE\">)", "4");
        row("DayOf(<T.\"ZAMAN\">)", "25");
        row("MonthOf('05.11.2020')", "11");
        // Adding a month to 31 January clamps to the last day of February.
        row("IncMonth(EncodeDate(2019, 1, 31), 1)", "28.02.2019");
        // With no count, IncMonth adds one month.
        row("IncMonth(<T.\"VADE\">)", "25.05.2019");
        row("IncMonth(<T.\"VADE\">, -4)", "25.12.2018");
        row("IncMonth(<T.\"ZAMAN\">, 12)", "25.04.2020 13:45:07");
        row("DateToStr(EncodeDate(2019, 4, 5))", "05.04.2019");
        row("TimeToStr(<T.\"ZAMAN\">)", "13:45:07");
        row("StrToDate('5.4.2019')", "05.04.2019");
        // A null field turns into empty text in both DateToStr and YearOf, so only the '|'
        // remains.
        row("DateToStr(<T.\"BOS\">) + YearOf(<T.\"BOS\">) + '|'", "|");
        // Conversions
        row("IntToStr(42) + '.'", "42.");
        row("IntToStr(2.5)", "2");
        row("StrToInt('  -17 ') + 1", "-16");
        // A leading '$' reads the digits as hexadecimal.
        row("StrToInt('$FF')", "255");
        row("FloatToStr(<T.\"TUTAR\">)", "2150,75");
        row("FloatToStr(0.5)", "0,5");
        row("StrToFloat('1,5') * 2", "3");
        // True shows the parsed decimals add exactly, whereas binary doubles 0.1 + 0.2 differ from
        // 0.3.
        row("StrToFloat('0,1') + StrToFloat('0,2') = 0.3", "True");
        row("FormatFloat('0.00', StrToFloat('1,5E3'))", "1500,00");
        // Characters and text
        row("Chr(65) + Chr(304)", "Aİ");
        // Ord and Chr work on character codes above 255, so 'İ' is 304.
        row("Ord('İ')", "304");
        row("Ord(Chr(13))", "13");
        row("Pos('rim', 'Pagrimo')", "4");
        row("Pos('x', 'Pagrimo')", "0");
        row("Pos('', 'Pagrimo')", "0");
        // Length counts characters, not UTF-8 bytes.
        row("Length('Işık')", "4");
        // A start of 0 is treated as 1. Counts past the end, even a huge one, are clipped to the
        // text, and a negative count gives empty text.
        row("Copy('Pagrimo', 0, 2)", "Pa");
        row("Copy('Pagrimo', 6, 10)", "mo");
        row("Copy('Pagrimo', 9, 1) + '|'", "|");
        row("Copy('Pagrimo', 3, 99999999999)", "grimo");
        row("Copy('Pagrimo', 2, -1) + '|'", "|");
        // Without rfReplaceAll, only the first match is replaced.
        row("StringReplace('a-b-c', '-', '+', [])", "a+b-c");
        row("StringReplace('a-b-c', '-', '+', [rfReplaceAll])", "a+b+c");
        // Ignoring case follows Turkish pairs: 'ı' matches 'I' but not 'i', and 'i' matches 'İ'.
        row("StringReplace('IRMAK ırmak', 'ı', 'i', [rfReplaceAll, rfIgnoreCase])", "iRMAK irmak");
        row("StringReplace('İzmir', 'i', 'ı', [rfIgnoreCase])", "ızmir");
        row("StringReplace('İzmir', 'i', '-', [rfReplaceAll])", "İzm-r");
        row("'[' + Trim('  a b  ') + ']'", "[a b]");
        row("UpperCase('istanbul ılık')", "İSTANBUL ILIK");
        row("LowerCase('İZMİR IĞDIR')", "izmir ığdır");
        row("NameCase(<T.\"AD\">)", "Işıl Çağlar");
        // A doubled quote inside a literal stands for one quote. Each word after a space, hyphen
        // or quote is capitalised.
        row("NameCase('ali VELİ-öztürk o''NUN iNCE')", "Ali Veli-Öztürk O'nun İnce");
        // Format
        row("Format('%d adet', [3])", "3 adet");
        row("Format('%5d|', [42])", "   42|");
        row("Format('%-5d|', [42])", "42   |");
        row("Format('%.3d', [7])", "007");
        row("Format('%d', [<T.\"ADET\">])", "7");
        row("Format('%s: %s', ['Borçlu', <T.\"AD\">])", "Borçlu: ışıl ÇAĞLAR");
        row("Format('%.2f', [<T.\"TUTAR\">])", "2150,75");
        // Formatting rounds half away from zero, as the old engine's number formatting did.
        row("Format('%8.1f|', [2.25])", "     2,3|");
        // %n adds thousands separators and defaults to two decimals.
        row("Format('%n', [1234567.5])", "1.234.567,50");
        row("Format('%.0n TL', [<T.\"TUTAR\"> * 1000])", "2.150.750 TL");
        row("Format('%m', [<T.\"TUTAR\">])", "2.150,75");
        // An index before the colon picks the argument, so later arguments can come first.
        row("Format('%1:s %0:s', ['a', 'b'])", "b a");
        row("Format('%%%d', [5])", "%5");
        // '*' takes the width from the next argument, here 4 for the value 7.
        row("Format('%*d', [4, 7])", "   7");
        row("Format('%x-%.4x', [255, 255])", "FF-00FF");
        row("Format('yok')", "yok");
        // The expected lengths show that huge widths are limited to 1000 characters and huge
        // precisions to an output of 20 characters.
        row("Length(Format('%99999999d', [1]))", "1000");
        row("Length(Format('%.99999999f', [1]))", "20");
    }
    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        RowScope scope;
        // The brackets make expandText evaluate the contents as an embedded expression and replace
        // them with the result text.
        QCOMPARE(expandText(QLatin1Char('[') + expression + QLatin1Char(']'), scope), expected);
    }

    // A bad argument is a Turkish message that names the function; never a crash.
    void badArgumentsNameTheFunction_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("why");
        const auto row = [](const char *expression, const char *function, const char *why) {
            QTest::newRow(expression)
                << QString::fromUtf8(expression) << QString::fromUtf8(function) << QString::fromUtf8(why);
        };
        row("Round('abc')", "Round", "bir sayı değil");
        // The count in the message is the number of arguments the function expects, or a range
        // when trailing ones are optional.
        row("Round()", "Round", "1 değer bekler");
        row("Pos('a')", "Pos", "2 değer bekler");
        row("IncMonth()", "IncMonth", "1 ile 2 arası değer bekler");
        // The message repeats the rejected date as day.month.year.
        row("EncodeDate(2019, 2, 30)", "EncodeDate", "30.2.2019 geçerli bir tarih değil");
        row("EncodeDate(2019, 13, 1)", "EncodeDate", "geçerli bir tarih değil");
        row("EncodeDate(2019.5, 1, 1)", "EncodeDate", "tam sayı değil");
        row("StrToDate('30.02.2019')", "StrToDate", "geçerli bir tarih değil");
        row("StrToDate('2019-04-25')", "StrToDate", "geçerli bir tarih değil");
        row("YearOf('abc')", "YearOf", "bir tarih değil");
        row("IncMonth(<T.\"VADE\">, 99999999999)", "IncMonth", "ay eklenemez");
        row("StrToInt('12a')", "StrToInt", "bir tam sayı değil");
        // The value is beyond the 64-bit integer range, and it is reported the same way as
        // malformed digits.
        row("StrToInt('99999999999999999999')", "StrToInt", "bir tam sayı değil");
        // A dot is not the decimal separator in the program formats, so '1.5' is rejected.
        row("StrToFloat('1.5')", "StrToFloat", "bir sayı değil");
        row("StrToFloat('')", "StrToFloat", "bir sayı değil");
        row("Chr(-1)", "Chr", "karakter kodu değil");
        row("Chr(70000)", "Chr", "karakter kodu değil");
        row("Ord('ab')", "Ord", "tek bir karakter değil");
        row("Copy('abc', 1.5, 1)", "Copy", "tam sayı değil");
        row("Copy('abc', 2)", "Copy", "3 değer bekler");
        row("StringReplace('a', 'a', 'b', [7])", "StringReplace", "rfReplaceAll");
        row("Format('%d', ['x'])", "Format", "bir sayı değil");
        row("Format('%d', [1.5])", "Format", "%d tam sayı bekler");
        row("Format('%d %d', [1])", "Format", "değer eksik");
        row("Format('%q', [1])", "Format", "\"%q\" tanınmıyor");
        row("Format('abc %', [1])", "Format", "geçerli bir biçim değil");
        // Index 5 points past the single argument given.
        row("Format('%5:d', [1])", "Format", "değer eksik");
    }
    void badArgumentsNameTheFunction()
    {
        QFETCH(QString, expression);
        QFETCH(QString, function);
        QFETCH(QString, why);
        RowScope scope;
        try {
            expandText(QLatin1Char('[') + expression + QLatin1Char(']'), scope);
            QFAIL("no error");
        } catch (const AppError &e) {
            // Both checks pass the message as the failure text, so a mismatch shows what was
            // actually raised.
            QVERIFY2(e.message().contains(function + QStringLiteral(": ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        }
    }

    // Operators without whole numbers, and division by zero, stop with a message.
    void badOperands_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("why");
        QTest::newRow("mod by zero") << QStringLiteral("7 mod 0") << QString::fromUtf8("sıfıra bölme");
        QTest::newRow("div by zero") << QStringLiteral("7 div (2 - 2)") << QString::fromUtf8("sıfıra bölme");
        QTest::newRow("fraction mod")
            << QStringLiteral("7.5 mod 2") << QString::fromUtf8("mod tam sayı bekler");
        // ORAN is a double, so div rejects it even though it holds a number; the qlonglong ADET is
        // accepted.
        QTest::newRow("double div") << QStringLiteral("<T.\"ORAN\"> div 2")
                                    << QString::fromUtf8("div tam sayı bekler");
        QTest::newRow("date against text")
            << QStringLiteral("<T.\"VADE\"> < 'yarın'") << QString::fromUtf8("bir tarih değil");
        QTest::newRow("unclosed array") << QStringLiteral("Format('%d', [1)") << QString::fromUtf8("eksik");
    }
    void badOperands()
    {
        QFETCH(QString, expression);
        QFETCH(QString, why);
        RowScope scope;
        try {
            // These errors are checked only for their reason, not for a function name.
            expandText(QLatin1Char('[') + expression + QLatin1Char(']'), scope);
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        }
    }

    // A template file's memos over a CSV data set: the functions see each row's values, and a
    // bad value stops the preparation with the memo, the function and the file named.
    void templateFileUsesFunctionsOnEachRow()
    {
        // Declared before the report so it is destroyed after it, because setDataSet keeps only a
        // pointer.
        MemoryDataSet tutar = MemoryDataSet::fromCsvFile(fixture("tutar.csv"));
        Report r;
        r.loadFromFile(fixture("a_islevler.fr3"));
        // The name must match the data set name that the template's memos refer to.
        r.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QStringList lines;
        // value(0) gives an empty page when nothing was prepared, so the comparison fails instead
        // of indexing out of range.
        for (const PreparedItem &item : r.pages().value(0).items) {
            if (item.objectName == QLatin1String("Satir"))
                lines.append(item.text);
        }
        QCOMPARE(lines, QStringList({QString::fromUtf8("1. 25.05.2019 100 TL Haziran"),
                                     QString::fromUtf8("2. 25.06.2019 2.151 TL Temmuz"),
                                     QString::fromUtf8("3. 25.07.2019 1.234.568 TL Ağustos")}));

        // 31.02.2019 does not exist, so StrToDate in the Satir memo fails while the only row is
        // being prepared.
        MemoryDataSet bad =
            MemoryDataSet::fromCsv(QStringLiteral("TUTAR;VADE_TARIHI;PARA_BIRIMI\n1;31.02.2019;TL\n"));
        Report broken;
        // A separate Report is used so that no state from the successful run carries over.
        broken.loadFromFile(fixture("a_islevler.fr3"));
        broken.setDataSet(QStringLiteral("Fr_Tutar"), &bad);
        QVERIFY(!broken.prepare());
        const QString message = broken.errorText();
        QVERIFY2(message.contains(QStringLiteral("Satir: ")) &&
                     message.contains(QStringLiteral("StrToDate: ")) &&
                     message.contains(QStringLiteral("(a_islevler.fr3)")),
                 qPrintable(message));
    }
};

// The moc include below is needed because the test class is declared in this .cpp file with
// Q_OBJECT.
QTEST_MAIN(TestFunctions)
#include "tst_functions.moc"
