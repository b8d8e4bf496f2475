/*
 * Exercises the report engine with Qt Test: expandText evaluates bracketed expressions against a
 * Scope, displayText applies display formats, the font helpers map family names, and
 * Report::prepare lays a Template out into PreparedPages. Most layout tests build a one-page
 * template with listTemplate, attach MemoryDataSets and an optional variable callback, call
 * prepare, then read the printed PreparedItems back by object name through texts(). TestScope
 * gives fixed values, so each expected string is fixed. initTestCase sets the program formats
 * before any row runs, and the expected strings, with comma decimals and point thousands
 * separators, are written for those formats.
 */
#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"
#include "report/expression.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QtTest>

using namespace report;

namespace {

// A scope with one data set "Fr_Tutar" and two variables, as a report would give.
class TestScope final : public Scope
{
public:
    // Matches "Ad" case-insensitively, so "[ad]" resolves, but "Page#" only exactly. Any other
    // name throws AppError, which is what the unknown-variable rows in expressionErrors rely on.
    QVariant variable(const QString &name) override
    {
        if (name.compare(QLatin1String("Ad"), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8("  ılık irmak  ");
        if (name == QLatin1String("Page#"))
            return 3;
        throw AppError(QStringLiteral("bilinmeyen ") + name);
    }
    // Serves the single data set "Fr_Tutar". Money is built from units, 10000 to one currency unit
    // (21507500 gives 2150.75). An unknown data set or field throws, which the "unknown field"
    // error row relies on.
    QVariant field(const QString &dataSet, const QString &field) override
    {
        if (dataSet != QLatin1String("Fr_Tutar"))
            throw AppError(QStringLiteral("veri kümesi yok"));
        if (field == QLatin1String("TUTAR"))
            return QVariant::fromValue(Money::fromUnits(21507500)); // 2150.75
        if (field == QLatin1String("FAIZ"))
            return QVariant::fromValue(Money::fromUnits(1000)); // 0.10: no double holds it
        if (field == QLatin1String("MASRAF"))
            return QVariant::fromValue(Money::fromUnits(2000)); // 0.20
        if (field == QLatin1String("METIN_TUTAR"))
            return QStringLiteral("1.500,50"); // as a text column or a CSV file holds it
        if (field == QLatin1String("VADE_TARIHI"))
            return QDate(2019, 4, 25);
        // A null QVariant, used to check that an empty field expands to nothing.
        if (field == QLatin1String("BOS"))
            return QVariant();
        throw AppError(QStringLiteral("alan yok"));
    }
};

// Builds a one-page template: a title, a master band over dataSet (or RowCount rows) holding
// the given memo texts side by side, a page footer with the page number.
Template listTemplate(const QString &dataSet, const QStringList &texts, double bandHeightPx, int rowCount = 0)
{
    // The default template is taken to have a first page, which the reference below edits in
    // place.
    Template t = Template::makeDefault();
    Page &page = t.pages[0];
    Band title;
    title.kind = Band::Kind::ReportTitle;
    title.name = QStringLiteral("Title");
    title.height = 40;
    Object heading;
    heading.name = QStringLiteral("Heading");
    heading.text = QStringLiteral("Liste");
    heading.width = 200;
    heading.height = 20;
    title.objects.append(heading);
    Band master;
    master.kind = Band::Kind::MasterData;
    master.name = QStringLiteral("Master");
    // The template top of 100 px does not place the band: the layout test expects the rows to
    // start right under the title at 10 mm + pxToMm(40).
    master.top = 100;
    master.height = bandHeightPx;
    master.dataSet = dataSet;
    // Used when dataSet is empty, so a band can print a given number of rows with no data set
    // behind it.
    master.rowCount = rowCount;
    for (int i = 0; i < texts.size(); ++i) {
        Object o;
        o.name = QStringLiteral("M%1").arg(i);
        // Memos stand 200 px apart and are 190 px wide, so they never overlap. The stretch test's
        // line-count estimate rests on the 190 px width.
        o.left = 200 * i;
        o.width = 190;
        // Each memo starts as tall as the band, so a fixed band and its memos share one height.
        o.height = bandHeightPx;
        o.text = texts[i];
        master.objects.append(o);
    }
    Band footer;
    footer.kind = Band::Kind::PageFooter;
    footer.name = QStringLiteral("PageFooter");
    footer.top = 300;
    footer.height = 30;
    Object pageNo;
    pageNo.name = QStringLiteral("PageNo");
    // The footer shows "page/total". pageBreaks checks this text on every page, so it needs the
    // final page count.
    pageNo.text = QStringLiteral("[Page#]/[TotalPages#]");
    pageNo.width = 100;
    pageNo.height = 20;
    footer.objects.append(pageNo);
    // In the file the footer comes first: bands are laid out by kind, not by order.
    page.bands = {footer, master, title};
    Object stamp; // stands on the page itself, so on every page
    stamp.name = QStringLiteral("Stamp");
    stamp.text = QStringLiteral("Kopya");
    stamp.left = 600;
    stamp.width = 100;
    stamp.height = 20;
    // Checked in pageBreaks to appear once on each page.
    page.objects.append(stamp);
    return t;
}

// Collects the text of every item with the given object name, in item order. A memo in a data band
// gives one entry per printed row, and a missing object gives an empty list.
QStringList texts(const PreparedPage &page, const QString &objectName)
{
    QStringList out;
    for (const PreparedItem &item : page.items) {
        if (item.objectName == objectName)
            out.append(item.text);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in order. Each slot ending in _data fills a table, and the slot
// of the same name runs once per row of it.
class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so all rows see the program's number and date formats.
    void initTestCase() { formats::setProgramFormats(); }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << QStringLiteral("Senet") << QStringLiteral("Senet");
        // A money field with no format shows its exact value with a comma decimal and no thousands
        // separator.
        QTest::newRow("field, money as it is")
            << QStringLiteral("[Fr_Tutar.\"TUTAR\"]") << QStringLiteral("2150,75");
        // Angle brackets mark a field inside an expression. The ',0' in the pattern adds the point
        // thousands separator, giving 2.150,75.
        QTest::newRow("field in angle brackets")
            << QStringLiteral("[FormatFloat(',0.00', <Fr_Tutar.\"TUTAR\">)] TL")
            << QStringLiteral("2.150,75 TL");
        QTest::newRow("date field") << QStringLiteral("[Fr_Tutar.\"VADE_TARIHI\"]")
                                    << QStringLiteral("25.04.2019");
        QTest::newRow("FormatDateTime")
            << QStringLiteral("[FormatDateTime('dd mmmm yyyy', <Fr_Tutar.\"VADE_TARIHI\">)]")
            << QString::fromUtf8("25 Nisan 2019");
        // A null field expands to an empty string. The angle brackets stand outside the square
        // brackets, so they stay as literal text.
        QTest::newRow("empty field") << QStringLiteral("<[Fr_Tutar.\"BOS\"]>") << QStringLiteral("<>");
        // Leading and trailing spaces of the variable value are kept when no function is applied.
        QTest::newRow("variable, any case") << QStringLiteral("[ad]") << QString::fromUtf8("  ılık irmak  ");
        QTest::newRow("Turkish upper case")
            << QStringLiteral("[UpperCase(Trim(Ad))]") << QString::fromUtf8("ILIK İRMAK");
        QTest::newRow("Turkish lower case")
            << QString::fromUtf8("[LowerCase('IŞIK İZMİR')]") << QString::fromUtf8("ışık izmir");
        // Copy counts from 1: from position 2 of 'Pagrimo', 3 characters give "agr".
        QTest::newRow("Copy") << QStringLiteral("[Copy('Pagrimo', 2, 3)]") << QStringLiteral("agr");
        // A comparison works inside IIF: 2150.75 > 1000 picks the first branch.
        QTest::newRow("IIF with comparison")
            << QStringLiteral("[IIF(<Fr_Tutar.\"TUTAR\"> > 1000, 'büyük', 'küçük')]")
            << QString::fromUtf8("büyük");
        // + with a text operand joins: ' Sayfa ' + 'no: ' + 3 gives " Sayfa no: 3".
        QTest::newRow("literals and +")
            << QStringLiteral("[' Sayfa ' + 'no: ' + <Page#>]") << QStringLiteral(" Sayfa no: 3");
        // A doubled quote inside a literal stands for one quote.
        QTest::newRow("quote inside a literal") << QStringLiteral("['O''nun']") << QStringLiteral("O'nun");
        // Parentheses bind before *, and * before -: 2 * 7 - 1 = 13.
        QTest::newRow("arithmetic") << QStringLiteral("[2 * (3 + 4) - 1]") << QStringLiteral("13");
        // Two bracketed expressions in one text are each replaced; the '-' between them stays
        // literal.
        QTest::newRow("two expressions") << QStringLiteral("[Page#]-[Page#]") << QStringLiteral("3-3");
    }
    // Each row gets a fresh TestScope, so no state carries over between rows.
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestScope scope;
        QCOMPARE(expandText(text, scope), expected);
    }

    // Amounts add, subtract and multiply as amounts, so no binary rounding shows; text holding an
    // amount is read as the user writes one; only a division goes through double.
    void amountsStayExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // FAIZ 1000 units + MASRAF 2000 units = 3000 units, shown as "0,3" with no trailing zero.
        QTest::newRow("toplam") << QStringLiteral("[<Fr_Tutar.\"FAIZ\"> + <Fr_Tutar.\"MASRAF\">]")
                                << QStringLiteral("0,3");
        // Adding and then taking away the same amounts must come back to exactly 0.
        QTest::newRow("fark") << QStringLiteral(
                                     "[<Fr_Tutar.\"MASRAF\"> + <Fr_Tutar.\"FAIZ\"> - <Fr_Tutar.\"MASRAF\"> - "
                                     "<Fr_Tutar.\"FAIZ\">]")
                              << QStringLiteral("0");
        // Unary minus applies to the first amount only: -0.1 - 0.2 = -0.3.
        QTest::newRow("eksi işaretli")
            << QStringLiteral("[-<Fr_Tutar.\"FAIZ\"> - <Fr_Tutar.\"MASRAF\">]") << QStringLiteral("-0,3");
        // An amount times an integer stays in units: 1000 × 3 = 3000 units.
        QTest::newRow("tam sayıyla çarpım")
            << QStringLiteral("[<Fr_Tutar.\"FAIZ\"> * 3]") << QStringLiteral("0,3");
        // The literal 0.3 is read exactly too, so the equality holds and shows as "True".
        QTest::newRow("toplamın karşılaştırması")
            << QStringLiteral("[<Fr_Tutar.\"FAIZ\"> + <Fr_Tutar.\"MASRAF\"> = 0.3]")
            << QStringLiteral("True");
        QTest::newRow("ondalıklı sabitler") << QStringLiteral("[0.1 + 0.2]") << QStringLiteral("0,3");
        // The literal is kept as written, so 2.675 rounds half up to 2,68. A double holding 2.675
        // lies just below it and would round down.
        QTest::newRow("sabit yazıldığı gibi yuvarlanır")
            << QStringLiteral("[FormatFloat('0.00', 2.675)]") << QStringLiteral("2,68");
        // Page# is the integer 3, so adding 1 gives 4.
        QTest::newRow("tutara sayfa numarası") << QStringLiteral("[Page# + 1]") << QStringLiteral("4");
        // The text "1.500,50" is read with a point for thousands and a comma for decimals: 1500.5
        // - 0.5 = 1500.
        QTest::newRow("metin alanındaki tutar")
            << QStringLiteral("[<Fr_Tutar.\"METIN_TUTAR\"> - 0.5]") << QStringLiteral("1500");
        // '1.500' is read as 1500, so times 2 gives 3000.
        QTest::newRow("binlik ayraçlı metin") << QStringLiteral("['1.500' * 2]") << QStringLiteral("3000");
        // The text is converted before comparing, so 1500 > 1000 picks "büyük".
        QTest::newRow("metinle karşılaştırma")
            << QString::fromUtf8("[IIF('1.500' > 1000, 'büyük', 'küçük')]") << QString::fromUtf8("büyük");
        QTest::newRow("metin tutarla eşitlik")
            << QStringLiteral("[<Fr_Tutar.\"METIN_TUTAR\"> = 1500.5]") << QStringLiteral("True");
        QTest::newRow("metin tutarı biçimlenir")
            << QStringLiteral("[FormatFloat(',0.00', <Fr_Tutar.\"METIN_TUTAR\">)]")
            << QStringLiteral("1.500,50");
        // Division goes through double: 2150.75 / 3 = 716.9166…, which the pattern rounds to
        // 716,92.
        QTest::newRow("bölme") << QStringLiteral("[FormatFloat('0.00', <Fr_Tutar.\"TUTAR\"> / 3)]")
                               << QStringLiteral("716,92");
    }
    // Catching AppError turns a refused row into a failure that carries the engine's message.
    void amountsStayExact()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestScope scope;
        QString shown;
        try {
            shown = expandText(text, scope);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.message())); // one refused row must not end the run
        }
        QCOMPARE(shown, expected);
    }

    void displayFormats_data()
    {
        // The kind is stored as an int column and cast back to FormatKind in displayFormats.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QVariant money = QVariant::fromValue(Money::fromUnits(12345675000)); // 1234567.5
        // %2.2n shows thousands separators and two decimals.
        QTest::newRow("%2.2n") << money << int(FormatKind::Numeric) << QStringLiteral("%2.2n")
                               << QStringLiteral("1.234.567,50");
        // %f shows two decimals but no thousands separator.
        QTest::newRow("%2.2f") << QVariant(1234.5) << int(FormatKind::Numeric) << QStringLiteral("%2.2f")
                               << QStringLiteral("1234,50");
        // A width of 5 pads on the left with spaces: "12" becomes "   12".
        QTest::newRow("%5.0n width") << QVariant(12) << int(FormatKind::Numeric) << QStringLiteral("%5.0n")
                                     << QStringLiteral("   12");
        // %d rounds 7.6 to 8, precision 2 pads it to "08", and width 3 adds a leading space.
        QTest::newRow("%d") << QVariant(7.6) << int(FormatKind::Numeric) << QStringLiteral("%3.2d")
                            << QStringLiteral(" 08");
        // A text value in the program's number format is parsed, then formatted.
        QTest::newRow("text number") << QVariant(QStringLiteral("2150,75")) << int(FormatKind::Numeric)
                                     << QStringLiteral(",0.00") << QStringLiteral("2.150,75");
        // "5.4.2019" is read as day.month.year and written back with two-digit day and month.
        QTest::newRow("date as text") << QVariant(QStringLiteral("5.4.2019")) << int(FormatKind::DateTime)
                                      << QStringLiteral("dd.mm.yyyy") << QStringLiteral("05.04.2019");
        // A year of three digits is not taken as a date, so the text is shown unchanged.
        QTest::newRow("text with a year half typed shows as written")
            << QVariant(QStringLiteral("25.04.202")) << int(FormatKind::DateTime)
            << QStringLiteral("dd.mm.yyyy") << QStringLiteral("25.04.202");
        QTest::newRow("date") << QVariant(QDate(2019, 4, 5)) << int(FormatKind::DateTime)
                              << QStringLiteral("dd.mm.yyyy") << QStringLiteral("05.04.2019");
        // The Boolean pattern lists the false text, then the true text; true picks "Evet".
        QTest::newRow("boolean") << QVariant(true) << int(FormatKind::Boolean) << QStringLiteral("Hayır,Evet")
                                 << QStringLiteral("Evet");
        // Text that is not a number passes through a numeric format unchanged.
        QTest::newRow("text under a numeric format")
            << QVariant(QStringLiteral("Ali")) << int(FormatKind::Numeric) << QStringLiteral("%2.2n")
            << QStringLiteral("Ali");
        QTest::newRow("text with a thousands separator")
            << QVariant(QStringLiteral("1.500")) << int(FormatKind::Numeric) << QStringLiteral(",0.00")
            << QStringLiteral("1.500,00");
        // A point used as a decimal separator is not read as a number, so the text shows as
        // written.
        QTest::newRow("text with a point for decimals shows as written")
            << QVariant(QStringLiteral("1500.50")) << int(FormatKind::Numeric) << QStringLiteral(",0.00")
            << QStringLiteral("1500.50");
        // A null value gives an empty string, not a formatted zero.
        QTest::newRow("null stays empty")
            << QVariant() << int(FormatKind::Numeric) << QStringLiteral("%2.2n") << QString();
    }
    void displayFormats()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(displayText(value, FormatKind(kind), format), expected);
    }

    void windowsFontsMapToFreeOnes_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("free");
        QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        // Matching ignores case, so "helvetica" maps like "Helvetica".
        QTest::newRow("Helvetica") << QStringLiteral("helvetica") << QStringLiteral("Liberation Sans");
        QTest::newRow("Times New Roman")
            << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
        QTest::newRow("Courier New") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono");
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans");
        // An unknown family falls back to Liberation Sans.
        QTest::newRow("unknown") << QStringLiteral("Bilinmeyen Yazı") << QStringLiteral("Liberation Sans");
    }
    void windowsFontsMapToFreeOnes()
    {
        QFETCH(QString, windows);
        QFETCH(QString, free);
        QCOMPARE(mappedFamily(windows), free);
        // The font is really there, not a silent substitute.
        Font f;
        f.name = windows;
        // Only the name is set on the Font. The row fails on a machine where the mapped family is
        // not installed.
        QCOMPARE(QFontInfo(layoutFont(f)).family(), free);
    }

    // Every row here must make expandText throw AppError.
    void expressionErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown function") << QStringLiteral("[Bilinmez(1)]");
        QTest::newRow("unknown variable") << QStringLiteral("[Yok]");
        QTest::newRow("unknown field") << QStringLiteral("[Fr_Tutar.\"YOK\"]");
        QTest::newRow("unclosed bracket") << QStringLiteral("a [Page#");
        QTest::newRow("unclosed string") << QStringLiteral("['abc]");
        QTest::newRow("missing parenthesis") << QStringLiteral("[Trim('a']");
        QTest::newRow("wrong argument count") << QStringLiteral("[Copy('a', 1)]");
        QTest::newRow("division by zero") << QStringLiteral("[1 / 0]");
        // 5000 open parentheses must be refused with AppError, not followed into ever deeper
        // evaluation.
        QTest::newRow("nested too deep")
            << QLatin1Char('[') + QString(5000, QLatin1Char('(')) + QLatin1Char(']');
        QTest::newRow("text as number") << QStringLiteral("[FormatFloat('0', 'abc')]");
        // Text with a point for decimals is refused when a number is needed, matching the display
        // rule that leaves it unparsed.
        QTest::newRow("point for decimals in text") << QStringLiteral("[FormatFloat('0', '1500.50')]");
        // A one-digit group after the point is not a valid thousands separator, so '1.5' is
        // refused rather than read as 1.5.
        QTest::newRow("misplaced thousands separator") << QStringLiteral("['1.5' * 2]");
        // Inside an expression a three-digit year is an error, whereas displayText shows such text
        // as written.
        QTest::newRow("three-digit year") << QStringLiteral("[FormatDateTime('yyyy', '25.04.202')]");
        QTest::newRow("text amount minus text") << QStringLiteral("[<Fr_Tutar.\"METIN_TUTAR\"> - 'abc']");
    }
    // The check passes only if the exception is an AppError or derives from it.
    void expressionErrors()
    {
        QFETCH(QString, text);
        TestScope scope;
        QVERIFY_THROWS_EXCEPTION(AppError, expandText(text, scope));
    }

    // A master band walks its data set by the data set's own cursor, so the callback, which reads
    // the data set directly, sees the row being printed.
    void masterBandGivesOneRowEachAndCallbackSeesIt()
    {
        // One column with three rows; the middle row is null, to test an empty field and the
        // callback's null case.
        MemoryDataSet amounts({QStringLiteral("TUTAR")}, {{100}, {QVariant()}, {2150.75}});
        Report r;
        // The template writes "fr_tutar" while the set is registered as "Fr_Tutar", so the lookup
        // must ignore case.
        r.setTemplate(listTemplate(
            QStringLiteral("fr_tutar"),
            {QStringLiteral("[Line#]. [Fr_Tutar.\"TUTAR\"]"), QStringLiteral("[senet_yazi]")}, 30));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &amounts);
        // Registered names come back as given, not as the template wrote them.
        QCOMPARE(r.dataSetNames(), QStringList(QStringLiteral("Fr_Tutar")));
        QStringList asked;
        // Returning nullopt for any other name leaves the lookup to the rest of the engine. The
        // name arrives as the template wrote it ("senet_yazi"), which is why the match ignores
        // case.
        r.setVariableCallback([&](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            asked.append(name);
            // Read straight from the data set: this shows the current row only if the band moves
            // this set's own cursor.
            const QVariant v = amounts.value(QStringLiteral("TUTAR"));
            // Plain QVariant::toString gives "2150.75" with a point, unlike the memo's formatted
            // "2150,75".
            return QStringLiteral("yazı(%1)").arg(v.isNull() ? QStringLiteral("boş") : v.toString());
        });
        // On failure the error text is shown as the reason.
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), 1);
        // Line# counts from 1. The null row prints nothing after "2. ".
        QCOMPARE(
            texts(r.pages()[0], QStringLiteral("M0")),
            QStringList({QStringLiteral("1. 100"), QStringLiteral("2. "), QStringLiteral("3. 2150,75")}));
        QCOMPARE(texts(r.pages()[0], QStringLiteral("M1")),
                 QStringList({QString::fromUtf8("yazı(100)"), QString::fromUtf8("yazı(boş)"),
                              QString::fromUtf8("yazı(2150.75)")}));
        // The callback is asked once per row, three times, not once per report.
        QCOMPARE(asked.size(), 3);
        // The title prints once, not per row.
        QCOMPARE(texts(r.pages()[0], QStringLiteral("Heading")).size(), 1);

        // The rows stack down the band's height, below the title.
        QList<double> tops;
        for (const PreparedItem &item : r.pages()[0].items) {
            if (item.objectName == QLatin1String("M0"))
                tops.append(item.rect.top());
        }
        QCOMPARE(tops.size(), 3);
        // The rows start at the 10 mm top margin plus the 40 px title.
        QVERIFY(qAbs(tops[0] - (10 + pxToMm(40))) < 1e-9);
        // Each next row starts exactly one band height, 30 px, lower.
        QVERIFY(qAbs(tops[1] - tops[0] - pxToMm(30)) < 1e-9);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("bandPx");
        QTest::addColumn<bool>("startNewPage");
        QTest::addColumn<int>("pages");
        // A4 less 20 mm margins, 40 px title and 30 px footer: 277 mm - 10.58 - 7.94 = 258.5 mm for rows.
        QTest::newRow("fits on one page") << 10 << 50.0 << false << 1;
        // 100 px = 26.46 mm: 9 rows on the first page (title takes room), 10 a page after that.
        QTest::newRow("spills over") << 25 << 100.0 << false << 3;
        // Nine rows take 9 × 26.46 = 238.1 mm of the 258.5 mm, and a tenth would need 264.6 mm, so
        // all nine fit on one page.
        QTest::newRow("exactly full") << 9 << 100.0 << false << 1;
        // The tenth row no longer fits on the first page and opens a second.
        QTest::newRow("one more") << 10 << 100.0 << false << 2;
        // With startNewPage each row opens its own page, though four 20 px rows would fit on one.
        QTest::newRow("a page a row") << 4 << 20.0 << true << 4;
        // With no rows there is still one page, with title, footer and stamp, and nothing counted
        // in printed.
        QTest::newRow("no rows") << 0 << 20.0 << false << 1;
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(double, bandPx);
        QFETCH(bool, startNewPage);
        QFETCH(int, pages);
        // An empty data set name with rowCount makes the master print that many rows.
        Template t = listTemplate(QString(), {QStringLiteral("Satır [Line#]")}, bandPx, rows);
        // bands[1] is the master because listTemplate stores footer, master, title.
        t.pages[0].bands[1].startNewPage = startNewPage;
        Report r;
        r.setTemplate(t);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), pages);
        int printed = 0;
        for (int p = 0; p < pages; ++p) {
            const PreparedPage &page = r.pages()[p];
            printed += texts(page, QStringLiteral("M0")).size();
            // Page footer on every page, with the right total; the title only on the first.
            QCOMPARE(texts(page, QStringLiteral("PageNo")),
                     QStringList(QStringLiteral("%1/%2").arg(p + 1).arg(pages)));
            QCOMPARE(texts(page, QStringLiteral("Heading")).size(), p == 0 ? 1 : 0);
            QCOMPARE(texts(page, QStringLiteral("Stamp")), QStringList(QStringLiteral("Kopya")));
            for (const PreparedItem &item : page.items) {
                if (item.objectName == QLatin1String("M0"))
                    QVERIFY(item.rect.bottom() <= 297 - 10 - pxToMm(30) + 1e-6);
                if (item.objectName == QLatin1String("PageNo"))
                    QVERIFY(qAbs(item.rect.top() - (297 - 10 - pxToMm(30))) < 1e-9);
            }
        }
        // Across all pages each row prints exactly once: none lost and none repeated at a break.
        QCOMPARE(printed, rows);
    }

    void callbackErrorStopsPreparation()
    {
        // The second row's 1e15 passes the callback's limit, so the throw happens while printing
        // that row.
        MemoryDataSet amounts({QStringLiteral("TUTAR")}, {{100}, {1e15}});
        Report r;
        r.setTemplate(listTemplate(QStringLiteral("Fr_Tutar"), {QStringLiteral("[Senet_Yazi]")}, 30));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &amounts);
        r.setVariableCallback([&](const QString &) -> std::optional<QVariant> {
            if (amounts.value(QStringLiteral("TUTAR")).toDouble() > 1e12)
                throw AppError(QString::fromUtf8("Tutar yazıya çevrilemedi."));
            return QStringLiteral("YÜZ");
        });
        // A throwing callback makes prepare return false and leave no pages.
        QVERIFY(!r.prepare());
        QVERIFY(r.pages().isEmpty());
        // Exactly one error is kept, so preparation stops at the first failure.
        QCOMPARE(r.errors().size(), 1);
        QVERIFY(r.errors()[0].contains(QString::fromUtf8("Tutar yazıya çevrilemedi.")));
        // errorText starts with the heading line, then the messages.
        QVERIFY(r.errorText().startsWith(Report::errorHeading() + QLatin1Char('\n')));
    }

    // A names B as its child and B names A, so following children would never end; prepare must
    // refuse the template.
    void childBandsNamingEachOtherStop()
    {
        Template t = listTemplate(QString(), {QStringLiteral("x")}, 30, 1);
        Band a;
        a.kind = Band::Kind::Child;
        a.name = QStringLiteral("A");
        a.child = QStringLiteral("B");
        a.height = 10;
        // B copies A's kind and height, then its name and child are changed.
        Band b = a;
        b.name = QStringLiteral("B");
        b.child = QStringLiteral("A");
        // The master band starts the loop by naming A as its child.
        t.pages[0].bands[1].child = QStringLiteral("A");
        t.pages[0].bands << a << b;
        Report r;
        r.setTemplate(t);
        QVERIFY(!r.prepare());
        QVERIFY(r.pages().isEmpty());
    }

    // A stretched band grows with a memo's text; what stands below the memo moves down with it,
    // a memo of the band's full height follows, and the next row starts below.
    void stretchedBandGrowsWithItsText_data()
    {
        QTest::addColumn<bool>("stretched");
        QTest::newRow("stretched") << true;
        QTest::newRow("fixed") << false;
    }
    void stretchedBandGrowsWithItsText()
    {
        QFETCH(bool, stretched);
        Template t =
            listTemplate(QString(), {QStringLiteral("Adres: [Adres]"), QStringLiteral("yan")}, 40, 2);
        // bands[1] is the master; the reference edits the template before it is set.
        Band &band = t.pages[0].bands[1];
        band.stretched = stretched;
        // The memo is 20 px in a 40 px band and grows to fit its text.
        band.objects[0].height = 20;
        band.objects[0].stretchMode = StretchMode::ActualHeight;
        // The side memo takes the band's final height, whatever it grows to.
        band.objects[1].stretchMode = StretchMode::MaxHeight;
        Object below;
        below.name = QStringLiteral("Below");
        // Below stands right under the first memo's 20 px, so it must move down by as much as that
        // memo grows.
        below.top = 20;
        below.width = 100;
        below.height = 20;
        below.text = QStringLiteral("alt");
        band.objects.append(below);
        Report r;
        r.setTemplate(t);
        const QString address =
            QString::fromUtf8("Atatürk Caddesi Gül Sokak No 12 Daire 4 Kadıköy İstanbul Türkiye");
        // Returns the address for any name, so [Adres] expands to it.
        r.setVariableCallback([&](const QString &) -> std::optional<QVariant> { return address; });
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));

        QList<QRectF> memo, side, under;
        for (const PreparedItem &item : r.pages()[0].items) {
            if (item.objectName == QLatin1String("M0"))
                memo.append(item.rect);
            else if (item.objectName == QLatin1String("M1"))
                side.append(item.rect);
            else if (item.objectName == QLatin1String("Below"))
                under.append(item.rect);
        }
        QCOMPARE(memo.size(), 2);
        // A fixed band does not grow: the memo keeps 20 px and the rows stay 40 px apart.
        if (!stretched) {
            QCOMPARE(memo[0].height(), pxToMm(20));
            QVERIFY(qAbs(memo[1].top() - memo[0].top() - pxToMm(40)) < 1e-9);
            return;
        }
        // 190 px at 10 pt holds about 30 letters a line: the address takes three lines or more.
        QVERIFY2(memo[0].height() > pxToMm(40), qPrintable(QString::number(memo[0].height())));
        // Below starts exactly where the grown memo ends.
        QVERIFY(qAbs(under[0].top() - memo[0].bottom()) < 1e-9);
        // The band's grown height runs from the memo's top to Below's bottom, the lowest object.
        const double bandHeight = under[0].bottom() - memo[0].top();
        // The MaxHeight memo is stretched to that same height.
        QVERIFY(qAbs(side[0].height() - bandHeight) < 1e-9);
        // The second row starts one grown band height below the first.
        QVERIFY(qAbs(memo[1].top() - memo[0].top() - bandHeight) < 1e-9);
    }

    // The template names "Fr_Senet" but no data set is registered, so prepare fails and the first
    // error must name it.
    void missingDataSetIsAnError()
    {
        Report r;
        r.setTemplate(listTemplate(QStringLiteral("Fr_Senet"), {QStringLiteral("x")}, 30));
        QVERIFY(!r.prepare());
        QVERIFY2(r.errors()[0].contains(QStringLiteral("Fr_Senet")), qPrintable(r.errors()[0]));
    }

    void templateVariablesAfterCallback()
    {
        Template t = listTemplate(QString(), {QStringLiteral("[Yer] [Kisi]")}, 30, 1);
        // Template variable values are expressions: 'İzmir' is a quoted literal and UpperCase(Yer)
        // refers to another variable. The entry with a leading-space name and empty value must not
        // disturb the others.
        t.variables = {{QStringLiteral(" Grup"), QString()},
                       {QStringLiteral("Yer"), QString::fromUtf8("'İzmir'")},
                       {QStringLiteral("Kisi"), QStringLiteral("UpperCase(Yer)")}};
        Report r;
        r.setTemplate(t);
        // The callback answers only Kisi, and its answer wins over the template's UpperCase(Yer).
        // Yer falls through to the template.
        r.setVariableCallback([](const QString &name) -> std::optional<QVariant> {
            if (name == QLatin1String("Kisi"))
                return QStringLiteral("uygulama");
            return std::nullopt;
        });
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // Yer prints without its quotes, and Kisi shows the callback's value.
        QCOMPARE(texts(r.pages()[0], QStringLiteral("M0")), QStringList(QString::fromUtf8("İzmir uygulama")));
    }

    // Variables that refer to one another, each evaluated while the one before waits for it: the
    // chain gives its length back, and a chain too long to follow is an error, not a crash.
    void variableChains_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::newRow("two") << 2 << true;
        QTest::newRow("fifty") << 50 << true;
        QTest::newRow("one hundred fifty") << 150 << true;
        QTest::newRow("five thousand") << 5000 << false;
    }
    // Each V(i) is <V(i+1)> + 1 and the last is 1, so V1 equals length. For length 2: V2 = 1 and
    // V1 = 2.
    void variableChains()
    {
        QFETCH(int, length);
        QFETCH(bool, ok);
        Template t = listTemplate(QString(), {QStringLiteral("[V1]")}, 30, 1);
        // Last first, with unrelated names between, so the chain is looked up across the whole list.
        for (int i = length; i >= 1; --i) {
            const QString value = i == length ? QStringLiteral("1") : QStringLiteral("<V%1> + 1").arg(i + 1);
            t.variables.append({QStringLiteral("V%1").arg(i), value});
            // Unrelated entries between the links.
            t.variables.append({QStringLiteral("Bos%1").arg(i), QStringLiteral("'x'")});
        }
        Report r;
        r.setTemplate(t);
        // Chains of 150 resolve; a chain of 5000 must fail with a message about nesting, not
        // crash.
        QCOMPARE(r.prepare(), ok);
        if (ok)
            QCOMPARE(texts(r.pages()[0], QStringLiteral("M0")), QStringList(QString::number(length)));
        else
            QVERIFY2(r.errorText().contains(QStringLiteral("iç içe")), qPrintable(r.errorText()));
    }

    // Widths and precisions are capped, so a pattern from a damaged file costs no memory.
    void absurdNumberFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<int>("maxLength");
        const QVariant amount = QVariant::fromValue(Money::fromUnits(15000)); // 1.5
        // A width of 999999999 is capped, so the output stays within 1000 characters.
        QTest::newRow("wide integer")
            << QStringLiteral("%999999999d") << QVariant(42) << QStringLiteral("42") << 1000;
        // A width beyond the int range must still be read and capped, not wrap round.
        QTest::newRow("wider than int")
            << QStringLiteral("%99999999999999999999d") << QVariant(42) << QStringLiteral("42") << 1000;
        // '-' justifies left, so the padding spaces come after "ab".
        QTest::newRow("left justified") << QStringLiteral("%-999999999s") << QVariant(QStringLiteral("ab"))
                                        << QStringLiteral("ab") << 1000;
        // Precision is capped at 18 decimals: "1," then 5 and 17 zeros, 20 characters in all.
        QTest::newRow("many decimals")
            << QStringLiteral("%.999999999n") << amount
            << QStringLiteral("1,") + QStringLiteral("5").leftJustified(18, QLatin1Char('0')) << 20;
        QTest::newRow("many fixed decimals")
            << QStringLiteral("%.999999999f") << amount
            << QStringLiteral("1,") + QStringLiteral("5").leftJustified(18, QLatin1Char('0')) << 20;
        QTest::newRow("many money decimals")
            << QStringLiteral("%999999999.999999999m") << amount
            << QStringLiteral("1,") + QStringLiteral("5").leftJustified(18, QLatin1Char('0')) << 1000;
        // The %d precision pads with zeros up to a cap of 1000 digits.
        QTest::newRow("many leading zeros")
            << QStringLiteral("%.999999999d") << QVariant(7)
            << QStringLiteral("7").rightJustified(1000, QLatin1Char('0')) << 1000;
        // The mantissa is capped at 17 decimals: "2," plus 17 zeros plus "E+00" is 23 characters,
        // within 30.
        QTest::newRow("many exponent digits")
            << QStringLiteral("%.999999999e") << QVariant(2.0)
            << QStringLiteral("2,") + QString(17, QLatin1Char('0')) + QStringLiteral("E+00") << 30;
    }
    void absurdNumberFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariant, value);
        QFETCH(QString, trimmed);
        QFETCH(int, maxLength);
        const QString out = displayText(value, FormatKind::Numeric, pattern);
        // Width padding is trimmed before comparing, and the length is checked on its own.
        QCOMPARE(out.trimmed(), trimmed);
        QVERIFY2(out.size() <= maxLength, qPrintable(QString::number(out.size())));
    }

    // Aggregates in a footer over the rows of the band it closes, or of a band named; amounts add
    // exactly (0.1 + 0.2 is 0.3, no double holds either).
    void aggregates_data()
    {
        QTest::addColumn<QString>("footerText");
        QTest::addColumn<QString>("summaryText");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("summary");
        const QString t = QStringLiteral("<A.\"T\">");
        // Over the three rows: 0.1 + 0.2 + 2150.75 = 2151.05, with no binary rounding.
        QTest::newRow("sum of amounts")
            << QStringLiteral("[SUM(%1)]").arg(t) << QString() << QStringLiteral("2151,05") << QString();
        QTest::newRow("sum naming its band") << QStringLiteral("[SUM(%1, Master)]").arg(t) << QString()
                                             << QStringLiteral("2151,05") << QString();
        // The expression is evaluated per row and then added: 1.2 + 1.4 + 4302.5 = 4305.1.
        QTest::newRow("sum of a computed value") << QStringLiteral("[Sum(%1 * 2 + 1)]").arg(t) << QString()
                                                 << QStringLiteral("4305,1") << QString();
        QTest::newRow("count") << QStringLiteral("[COUNT(Master)] satır") << QString()
                               << QStringLiteral("3 satır") << QString();
        // 2151.05 / 3 = 717.01666…, kept to four decimals as 717,0167.
        QTest::newRow("average rounds to four decimals")
            << QStringLiteral("[AVG(%1)]").arg(t) << QString() << QStringLiteral("717,0167") << QString();
        QTest::newRow("min and max") << QStringLiteral("[MIN(%1)]-[MAX(%1)]").arg(t) << QString()
                                     << QStringLiteral("0,1-2150,75") << QString();
        // 2151.05 / 3 formatted with two decimals gives 717,02.
        QTest::newRow("two aggregates in one expression")
            << QStringLiteral("[FormatFloat('0.00', SUM(%1) / COUNT(Master))]").arg(t) << QString()
            << QStringLiteral("717,02") << QString();
        QTest::newRow("summary names the band") << QString() << QStringLiteral("[SUM(%1, Master)]").arg(t)
                                                << QString() << QStringLiteral("2151,05");
        // With no band named, COUNT in the summary counts the data band's three rows.
        QTest::newRow("summary takes the data band")
            << QString() << QStringLiteral("[COUNT()]") << QString() << QStringLiteral("3");
        // The literal 'a,b)' holds a comma and a parenthesis that must not split the arguments.
        // Its length is 4, and the largest 4 + amount is 4 + 2150.75 = 2154.75.
        QTest::newRow("text in the expression") << QStringLiteral("[MAX(Length('a,b)') + %1)]").arg(t)
                                                << QString() << QStringLiteral("2154,75") << QString();
    }
    void aggregates()
    {
        QFETCH(QString, footerText);
        QFETCH(QString, summaryText);
        QFETCH(QString, footer);
        QFETCH(QString, summary);
        // Three amount rows: 0.1, 0.2 and 2150.75.
        MemoryDataSet rows({QStringLiteral("T")}, {{QVariant::fromValue(Money::fromUnits(1000))},
                                                   {QVariant::fromValue(Money::fromUnits(2000))},
                                                   {QVariant::fromValue(Money::fromUnits(21507500))}});
        Template t = listTemplate(QStringLiteral("A"), {QStringLiteral("[A.\"T\"]")}, 30);
        Page &page = t.pages[0];
        // Adds a 20 px band holding one memo named after the band with "Text" appended.
        const auto addBand = [&](Band::Kind kind, const QString &name, double top, const QString &text) {
            Band b;
            b.kind = kind;
            b.name = name;
            b.top = top;
            b.height = 20;
            Object o;
            o.name = name + QStringLiteral("Text");
            o.text = text;
            o.width = 300;
            o.height = 20;
            b.objects.append(o);
            page.bands.append(b);
        };
        addBand(Band::Kind::Footer, QStringLiteral("Footer"), 200, footerText);
        addBand(Band::Kind::ReportSummary, QStringLiteral("Summary"), 250, summaryText);
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("A"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // QStringList(QString()) holds one empty string, so the unused band must still print its
        // memo once, with empty text.
        QCOMPARE(texts(r.pages()[0], QStringLiteral("FooterText")), QStringList(footer));
        QCOMPARE(texts(r.pages()[0], QStringLiteral("SummaryText")), QStringList(summary));
    }

    // An error in a memo names the memo, what is wrong and the template's file.
    void errorsNameObjectAndFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::newRow("unknown function")
            << QStringLiteral("[Foo(1)]") << QString::fromUtf8("bilinmeyen işlev 'Foo'");
        QTest::newRow("unknown band")
            << QStringLiteral("[COUNT(Yok)]") << QStringLiteral("bilinmeyen bant 'Yok'");
        // An unknown variable is named in double quotes.
        QTest::newRow("unknown variable") << QStringLiteral("[Yok]") << QStringLiteral("\"Yok\"");
    }
    void errorsNameObjectAndFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        Report r;
        r.setTemplate(listTemplate(QString(), {QStringLiteral("a"), text}, 30, 1));
        // Only the file's base name appears in the message.
        r.setFileName(QStringLiteral("/tmp/klasor/sablon.fr3"));
        QVERIFY(!r.prepare());
        QCOMPARE(r.errors().size(), 1);
        const QString message = r.errors()[0];
        // The failing text is in the second memo, so the message starts with "M1: ".
        QVERIFY2(message.startsWith(QStringLiteral("M1: ")), qPrintable(message));
        QVERIFY2(message.contains(what), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(" (sablon.fr3)")), qPrintable(message));
    }

    // A running total goes on down the rows; an unknown band is named in the message.
    void runningTotalAndUnknownBand()
    {
        MemoryDataSet rows({QStringLiteral("T")}, {{1}, {2}, {3}});
        Report r;
        // With 2 as third argument the sum is printed as it grows down the rows: 1, 1 + 2 = 3, 3 +
        // 3 = 6.
        r.setTemplate(listTemplate(QStringLiteral("A"), {QStringLiteral("[SUM(<A.\"T\">, Master, 2)]")}, 30));
        r.setDataSet(QStringLiteral("A"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(texts(r.pages()[0], QStringLiteral("M0")),
                 QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6")}));

        Report bad;
        // A band named "Yok" does not exist, so prepare fails and the message names both the memo
        // and the band.
        bad.setTemplate(listTemplate(QStringLiteral("A"), {QStringLiteral("[SUM(<A.\"T\">, Yok)]")}, 30));
        bad.setDataSet(QStringLiteral("A"), &rows);
        QVERIFY(!bad.prepare());
        QVERIFY2(bad.errorText().contains(QStringLiteral("M0")) &&
                     bad.errorText().contains(QStringLiteral("'Yok'")),
                 qPrintable(bad.errorText()));
    }

    void headerDetailFooterAndChild()
    {
        // Makes a 20 px band with one memo named after the band with "Text" appended.
        const auto band = [](Band::Kind kind, const QString &name, double top, const QString &text) {
            Band b;
            b.kind = kind;
            b.name = name;
            b.top = top;
            b.height = 20;
            Object o;
            o.name = name + QStringLiteral("Text");
            o.text = text;
            o.width = 300;
            o.height = 20;
            b.objects.append(o);
            return b;
        };
        MemoryDataSet notes({QStringLiteral("NO")}, {{1}, {2}});
        MemoryDataSet lines({QStringLiteral("L")}, {{QStringLiteral("a")}, {QStringLiteral("b")}});
        Template t = Template::makeDefault();
        Band master =
            band(Band::Kind::MasterData, QStringLiteral("Master"), 100, QStringLiteral("Senet [N.\"NO\"]"));
        master.dataSet = QStringLiteral("N");
        // The child band prints after each master row.
        master.child = QStringLiteral("Child");
        Band detail =
            band(Band::Kind::DetailData, QStringLiteral("Detail"), 200, QStringLiteral("[L.\"L\"]"));
        detail.dataSet = QStringLiteral("L");
        // Bands are listed out of order; the printed order comes from their kinds and the child
        // link.
        t.pages[0].bands = {
            band(Band::Kind::Footer, QStringLiteral("Footer"), 300, QStringLiteral("son")),
            detail,
            band(Band::Kind::Child, QStringLiteral("Child"), 400, QStringLiteral("ek")),
            master,
            band(Band::Kind::Header, QStringLiteral("Header"), 50, QStringLiteral("baş")),
            band(Band::Kind::ReportSummary, QStringLiteral("Summary"), 500, QStringLiteral("toplam"))};
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("N"), &notes);
        r.setDataSet(QStringLiteral("L"), &lines);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QStringList order;
        for (const PreparedItem &item : r.pages()[0].items)
            order.append(item.text);
        // Header first; per master row the master, its child, then every detail row; then the
        // footer and the summary. The detail set is not tied to the master, so both its rows
        // repeat under each master row.
        QCOMPARE(order, QStringList({QString::fromUtf8("baş"), QStringLiteral("Senet 1"),
                                     QStringLiteral("ek"), QStringLiteral("a"), QStringLiteral("b"),
                                     QStringLiteral("Senet 2"), QStringLiteral("ek"), QStringLiteral("a"),
                                     QStringLiteral("b"), QStringLiteral("son"), QStringLiteral("toplam")}));
    }
};

// The Q_OBJECT class is declared in this .cpp file, so the moc output included below must be
// compiled with it.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
