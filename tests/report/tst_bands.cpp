// Bands that relate to each other: groups, details, columns; checked through the prepared pages.
#include "config/cp1254.h"
#include "config/formats.h"
#include "report/barcode.h"
#include "report/dataset.h"
#include "report/export.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

// One printed memo: on which page (from 1), its text and its top in mm.
struct Printed
{
    int page = 0;
    QString object;
    QString text;
    double top = 0;
};

QList<Printed> printed(const Report &r, const QStringList &objects = {})
{
    QList<Printed> out;
    for (int p = 0; p < r.pages().size(); ++p) {
        for (const PreparedItem &item : r.pages()[p].items) {
            if (item.kind == PreparedItem::Kind::Text &&
                (objects.isEmpty() || objects.contains(item.objectName)))
                out.append({p + 1, item.objectName, item.text, item.rect.top()});
        }
    }
    return out;
}

QStringList textsOf(const QList<Printed> &items)
{
    QStringList out;
    for (const Printed &p : items)
        out.append(p.text);
    return out;
}

Band band(Band::Kind kind, const QString &name, double top, double heightMm, const QString &text = {})
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.top = top;
    b.height = mmToPx(heightMm);
    b.width = 700;
    if (!text.isNull()) {
        Object o;
        o.name = name + QStringLiteral("Text");
        o.text = text;
        o.width = 600;
        o.height = b.height;
        b.objects.append(o);
    }
    return b;
}

// Rows of (group, value): "A" x n, "B" x m, ...
MemoryDataSet groupedRows(const QList<std::pair<QString, int>> &groups)
{
    QList<QVariantList> rows;
    int v = 0;
    for (const auto &[g, n] : groups) {
        for (int i = 0; i < n; ++i)
            rows.append({g, ++v});
    }
    return MemoryDataSet({QStringLiteral("G"), QStringLiteral("V")}, rows);
}

// A page of 100 mm with 10 mm margins: 80 mm for bands. A page header of 10 mm, a group over G,
// rows of 10 mm, a group footer with the group's sum.
Template groupTemplate(bool keepTogether, bool reprint)
{
    Template t = Template::makeDefault();
    Page &page = t.pages[0];
    page.paperHeight = 100;
    Band header =
        band(Band::Kind::GroupHeader, QStringLiteral("GH"), 100, 10, QStringLiteral("Grup [D.\"G\"]"));
    header.condition = QStringLiteral("D.\"G\"");
    header.keepTogether = keepTogether;
    header.reprintOnNewPage = reprint;
    Band data = band(Band::Kind::MasterData, QStringLiteral("Data"), 200, 10, QStringLiteral("[D.\"V\"]"));
    data.dataSet = QStringLiteral("D");
    page.bands = {band(Band::Kind::PageHeader, QStringLiteral("PH"), 0, 10, QStringLiteral("Sayfa [Page#]")),
                  band(Band::Kind::GroupFooter, QStringLiteral("GF"), 300, 10,
                       QStringLiteral("Toplam [SUM(<D.\"V\">)]")),
                  data, header};
    return t;
}

// The page drawn as a person would scan it: a PNG at dpi.
QString renderPng(const PreparedPage &page, const QString &path, int dpi = 400)
{
    const double pxPerMm = dpi / 25.4;
    QImage image(qRound(page.size.width() * pxPerMm), qRound(page.size.height() * pxPerMm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(pxPerMm, pxPerMm);
    renderPage(p, page);
    p.end();
    image.save(path);
    return path;
}

// What zbarimg reads in a picture, "TYPE:data" a code, sorted.
QStringList decode(const QString &png)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    zbar.waitForFinished(60000);
    QStringList codes =
        QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

// What dmtxread reads in a picture: zbar reads no Data Matrix.
QString decodeDataMatrix(const QString &png)
{
    QProcess dmtx;
    dmtx.start(QStringLiteral("dmtxread"),
               {QStringLiteral("-N1"), QStringLiteral("-m"), QStringLiteral("30000"), png});
    dmtx.waitForFinished(60000);
    return QString::fromUtf8(dmtx.readAllStandardOutput()).trimmed();
}

// The check digit of the first twelve digits of an EAN-13.
QString withCheckDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve[i].digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// An EAN-13's modules, 1 dark: guards, the six left digits in the parity the first digit picks,
// the centre, the six right digits.
QString ean13Modules(const QString &code)
{
    static const char *L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const auto invert = [](QString s) {
        for (QChar &c : s)
            c = c == u'0' ? u'1' : u'0';
        return s;
    };
    QString out = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const QString l = QLatin1String(L[code[i].digitValue()]);
        QString g = invert(l);
        std::reverse(g.begin(), g.end());
        out += parity[code[0].digitValue()][i - 1] == 'L' ? l : g;
    }
    out += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        out += invert(QLatin1String(L[code[i].digitValue()]));
    return out + QStringLiteral("101");
}

Template barcodeTemplate(const QString &barType, const QString &text, int rotation, double widthMm,
                         double heightMm, bool showText = true)
{
    Template t = Template::makeDefault();
    Band b = band(Band::Kind::MasterData, QStringLiteral("Data"), 0, heightMm + 10);
    b.rowCount = 1;
    Object o;
    o.kind = Object::Kind::Barcode;
    o.tag = QStringLiteral("TfrxBarCodeView");
    o.name = QStringLiteral("Kod");
    o.barType = barType;
    o.text = text;
    o.rotation = rotation;
    o.showText = showText;
    o.left = mmToPx(10);
    o.top = mmToPx(5);
    o.width = mmToPx(widthMm);
    o.height = mmToPx(heightMm);
    b.objects.append(o);
    t.pages[0].bands = {b};
    return t;
}

} // namespace

class TestBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { formats::setProgramFormats(); }

    // The grouped fixture: each heading above its rows, each sum under its group, every band
    // where the heights before it put it.
    void groupedFixture_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("top");
        const auto row = [](const char *name, const char *object, const char *text, double top) {
            QTest::newRow(name) << QString::fromLatin1(object) << QString::fromUtf8(text) << top;
        };
        row("page header", "Baslik", "Şehir ve müşteriye göre satışlar", 10);
        row("column heads", "K1", "Şehir / müşteri", 20);
        row("first city", "SehirAdi", "Ankara", 26 + 4 / PxPerMm);
        row("first customer", "MusteriAdi", "Ali", 34 + 2 / PxPerMm);
        row("row 1", "Tutar", "100,50", 40);
        row("row 2", "Tutar", "200,00", 45);
        row("Ali's sum", "MusteriToplam", "300,50", 50 + 2 / PxPerMm);
        row("second customer", "MusteriAdi", "Veli", 56 + 2 / PxPerMm);
        row("row 3", "Tutar", "50,00", 62);
        row("Veli's sum", "MusteriToplam", "50,00", 67 + 2 / PxPerMm);
        row("Ankara's sum", "SehirToplam", "Ankara toplamı: 350,50 (3 satır)", 73 + 4 / PxPerMm);
        row("second city", "SehirAdi", "İzmir", 81 + 4 / PxPerMm);
        row("third customer", "MusteriAdi", "Ayşe", 89 + 2 / PxPerMm);
        row("row 4", "Tutar", "10,25", 95);
        row("row 5", "Tutar", "5,00", 100);
        row("Ayşe's sum", "MusteriToplam", "15,25", 105 + 2 / PxPerMm);
        row("İzmir's sum", "SehirToplam", "İzmir toplamı: 15,25 (2 satır)", 111 + 4 / PxPerMm);
        row("grand total", "GenelToplam", "365,75", 119 + 2 / PxPerMm);
    }
    void groupedFixture()
    {
        QFETCH(QString, object);
        QFETCH(QString, text);
        QFETCH(double, top);
        Report r;
        r.loadFromFile(fixture("b_gruplu.fr3"));
        MemoryDataSet data = MemoryDataSet::fromCsvFile(fixture("b_satis.csv"));
        r.setDataSet(QStringLiteral("Satis"), &data);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), 1);
        const QList<Printed> items = printed(r);
        // Each memo's print in order; the one asked for is the first with this text.
        const auto it = std::find_if(items.cbegin(), items.cend(),
                                     [&](const Printed &p) { return p.object == object && p.text == text; });
        QVERIFY2(it != items.cend(),
                 qPrintable(QStringLiteral("%1 \"%2\" yok: %3")
                                .arg(object, text, textsOf(items).join(QLatin1Char('|')))));
        QVERIFY2(std::abs(it->top - top) < 0.1, qPrintable(QString::number(it->top)));
    }

    // The order of the whole page: no heading lost, none twice, sums after their rows.
    void groupedFixtureOrder()
    {
        Report r;
        r.loadFromFile(fixture("b_gruplu.fr3"));
        MemoryDataSet data = MemoryDataSet::fromCsvFile(fixture("b_satis.csv"));
        r.setDataSet(QStringLiteral("Satis"), &data);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(
            textsOf(
                printed(r, {QStringLiteral("SehirAdi"), QStringLiteral("MusteriAdi"), QStringLiteral("Tutar"),
                            QStringLiteral("MusteriToplam"), QStringLiteral("SehirToplam")})),
            QString::fromUtf8("Ankara|Ali|100,50|200,00|300,50|Veli|50,00|50,00|Ankara toplamı: 350,50 (3 "
                              "satır)|İzmir|Ayşe|10,25|5,00|15,25|İzmir toplamı: 15,25 (2 satır)")
                .split(QLatin1Char('|')));
        // Tops only grow down the page.
        const QList<Printed> all = printed(r);
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY2(all[i].top >= all[i - 1].top - 1e-9, qPrintable(all[i].text));
    }

    // The forms a condition takes in files: a bare field, bracketed, angled, an expression.
    void groupConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("headings");
        const QStringList byCity = {QStringLiteral("Ankara"), QString::fromUtf8("İzmir")};
        QTest::newRow("bare field") << QStringLiteral("Satis.\"SEHIR\"") << byCity;
        QTest::newRow("in brackets") << QStringLiteral("[Satis.\"SEHIR\"]") << byCity;
        QTest::newRow("in angles") << QStringLiteral("<Satis.\"SEHIR\">") << byCity;
        QTest::newRow("data set with a blank") << QStringLiteral("Satış Verisi.\"SEHIR\"") << byCity;
        QTest::newRow("expression: first letter of the customer")
            << QStringLiteral("Copy(<Satis.\"MUSTERI\">, 1, 1)")
            << QStringList({QStringLiteral("Ankara"), QStringLiteral("Ankara"), QString::fromUtf8("İzmir")});
        QTest::newRow("no condition: one group") << QString() << QStringList(QStringLiteral("Ankara"));
    }
    void groupConditions()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, headings);
        LoadedTemplate loaded = loadTemplateFile(fixture("b_gruplu.fr3"));
        Page &page = loaded.tmpl.pages[0];
        page.bands.removeIf([](const Band &b) {
            return b.name == QLatin1String("GrupMusteri") || b.name == QLatin1String("MusteriAlt");
        });
        for (Band &b : page.bands) {
            if (b.name == QLatin1String("GrupSehir"))
                b.condition = condition;
        }
        loaded.tmpl.dataSets.append({QString::fromUtf8("Satış Verisi"), QStringLiteral("Satis")});
        Report r;
        r.setTemplate(loaded.tmpl);
        MemoryDataSet data = MemoryDataSet::fromCsvFile(fixture("b_satis.csv"));
        r.setDataSet(QStringLiteral("Satis"), &data);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(textsOf(printed(r, {QStringLiteral("SehirAdi")})), headings);
        QCOMPARE(textsOf(printed(r, {QStringLiteral("SehirToplam")})).size(), headings.size());
    }

    // A group that would break keeps together on the next page; one taller than a page breaks
    // anyway. Without the flag the group starts where the last one ended.
    void keepTogether_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("rowsA");
        QTest::addColumn<int>("rowsB");
        QTest::addColumn<int>("pageOfB");
        QTest::addColumn<int>("pages");
        // 80 mm a page: page header 10, then A's header, rows and footer.
        QTest::newRow("kept: B moves") << true << 2 << 3 << 2 << 2; // 10+40 on page 1, B needs 50 > 30
        QTest::newRow("not kept: B splits") << false << 2 << 3 << 1 << 2;
        QTest::newRow("kept but fits") << true << 1 << 2 << 1 << 1; // 10+30, B 40 fits in 40
        QTest::newRow("kept, too tall for any page") << true << 1 << 9 << 2 << 3;
    }
    void keepTogether()
    {
        QFETCH(bool, keep);
        QFETCH(int, rowsA);
        QFETCH(int, rowsB);
        QFETCH(int, pageOfB);
        QFETCH(int, pages);
        MemoryDataSet rows = groupedRows({{QStringLiteral("A"), rowsA}, {QStringLiteral("B"), rowsB}});
        Report r;
        r.setTemplate(groupTemplate(keep, false));
        r.setDataSet(QStringLiteral("D"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), pages);
        const QList<Printed> heads = printed(r, {QStringLiteral("GHText")});
        QCOMPARE(textsOf(heads), QStringList({QStringLiteral("Grup A"), QStringLiteral("Grup B")}));
        QCOMPARE(heads[1].page, pageOfB);
        // Every row once, in order, whatever moved; the sums are the groups'.
        QStringList values;
        for (int v = 1; v <= rowsA + rowsB; ++v)
            values.append(QString::number(v));
        QCOMPARE(textsOf(printed(r, {QStringLiteral("DataText")})), values);
        const int sumA = rowsA * (rowsA + 1) / 2;
        const int sumB = (rowsA + rowsB) * (rowsA + rowsB + 1) / 2 - sumA;
        QCOMPARE(textsOf(printed(r, {QStringLiteral("GFText")})),
                 QStringList({QStringLiteral("Toplam %1").arg(sumA), QStringLiteral("Toplam %1").arg(sumB)}));
        QCOMPARE(textsOf(printed(r, {QStringLiteral("PHText")})).last(),
                 QStringLiteral("Sayfa %1").arg(pages));
    }

    // Groups inside groups: an inner group that keeps together and would break moves to the next
    // page, its heading with it (and the outer heading too when both begin on that row, so that
    // no heading is left alone); an outer group that keeps together takes its inner groups along;
    // a group taller than a page splits. 80 mm a page: the page header 10, headings and rows 10.
    void nestedKeepTogether_data()
    {
        QTest::addColumn<bool>("outerKeep");
        QTest::addColumn<bool>("innerKeep");
        QTest::addColumn<QStringList>("groups"); // outer/inner:rows
        QTest::addColumn<QList<int>>("outerPages");
        QTest::addColumn<QList<int>>("innerPages");
        QTest::addColumn<int>("pages");
        const QStringList twoInner = {QStringLiteral("X/a:3"), QStringLiteral("X/b:3")};
        // X 20, a 30, rows to 70, b 70, one row to 90: b breaks.
        QTest::newRow("inner kept: moves")
            << false << true << twoInner << QList<int>{1} << QList<int>{1, 2} << 2;
        QTest::newRow("inner not kept: splits")
            << false << false << twoInner << QList<int>{1} << QList<int>{1, 1} << 2;
        // b of 8 rows is taller than the 70 mm under a page header: tried on page 2, then split.
        QTest::newRow("inner too tall: splits once moved")
            << false << true << QStringList{QStringLiteral("X/a:3"), QStringLiteral("X/b:8")} << QList<int>{1}
            << QList<int>{1, 2} << 3;
        // Y and b begin on the same row: keeping b takes Y's heading along.
        const QStringList twoOuter = {QStringLiteral("X/a:2"), QStringLiteral("Y/b:4")};
        QTest::newRow("inner kept: outer heading along")
            << false << true << twoOuter << QList<int>{1, 2} << QList<int>{1, 2} << 2;
        QTest::newRow("both kept") << true << true << twoOuter << QList<int>{1, 2} << QList<int>{1, 2} << 2;
        QTest::newRow("outer kept only")
            << true << false << twoOuter << QList<int>{1, 2} << QList<int>{1, 2} << 2;
        QTest::newRow("none kept") << false << false << twoOuter << QList<int>{1, 1} << QList<int>{1, 1} << 2;
        // X (10 + 50 + 50) is taller than a page: it splits, but each inner group keeps together.
        const QStringList tallOuter = {QStringLiteral("W/c:1"), QStringLiteral("X/a:4"),
                                       QStringLiteral("X/b:4")};
        QTest::newRow("outer too tall, inner kept")
            << true << true << tallOuter << QList<int>{1, 2} << QList<int>{1, 2, 3} << 3;
        QTest::newRow("outer too tall, inner not kept")
            << true << false << tallOuter << QList<int>{1, 2} << QList<int>{1, 2, 2} << 3;
    }
    void nestedKeepTogether()
    {
        QFETCH(bool, outerKeep);
        QFETCH(bool, innerKeep);
        QFETCH(QStringList, groups);
        QFETCH(QList<int>, outerPages);
        QFETCH(QList<int>, innerPages);
        QFETCH(int, pages);
        QList<QVariantList> data;
        QStringList outerNames, innerNames, values;
        for (const QString &g : groups) {
            const QString outer = g.section(QLatin1Char('/'), 0, 0);
            const QString inner = g.section(QLatin1Char('/'), 1).section(QLatin1Char(':'), 0, 0);
            if (outerNames.isEmpty() || outerNames.last() != outer)
                outerNames.append(outer);
            innerNames.append(inner);
            for (int i = 0; i < g.section(QLatin1Char(':'), 1).toInt(); ++i) {
                data.append({outer, inner, int(data.size()) + 1});
                values.append(QString::number(data.size()));
            }
        }
        MemoryDataSet rows({QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("V")}, data);
        Template t = Template::makeDefault();
        Page &page = t.pages[0];
        page.paperHeight = 100;
        Band outer =
            band(Band::Kind::GroupHeader, QStringLiteral("GO"), 100, 10, QStringLiteral("[D.\"G\"]"));
        outer.condition = QStringLiteral("D.\"G\"");
        outer.keepTogether = outerKeep;
        Band inner =
            band(Band::Kind::GroupHeader, QStringLiteral("GI"), 150, 10, QStringLiteral("[D.\"H\"]"));
        inner.condition = QStringLiteral("D.\"H\"");
        inner.keepTogether = innerKeep;
        Band rowBand =
            band(Band::Kind::MasterData, QStringLiteral("Data"), 200, 10, QStringLiteral("[D.\"V\"]"));
        rowBand.dataSet = QStringLiteral("D");
        page.bands = {
            band(Band::Kind::PageHeader, QStringLiteral("PH"), 0, 10, QStringLiteral("Sayfa [Page#]")),
            rowBand, inner, outer};
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("D"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), pages);
        // Each heading once, each row once and in order, whatever moved.
        const QList<Printed> outers = printed(r, {QStringLiteral("GOText")});
        const QList<Printed> inners = printed(r, {QStringLiteral("GIText")});
        QCOMPARE(textsOf(outers), outerNames);
        QCOMPARE(textsOf(inners), innerNames);
        QCOMPARE(textsOf(printed(r, {QStringLiteral("DataText")})), values);
        QList<int> onPage;
        for (const Printed &p : outers)
            onPage.append(p.page);
        QCOMPARE(onPage, outerPages);
        onPage.clear();
        for (const Printed &p : inners)
            onPage.append(p.page);
        QCOMPARE(onPage, innerPages);
        // Nothing below the page's foot.
        for (const Printed &p : printed(r))
            QVERIFY2(p.top < 90 - 1e-6, qPrintable(p.text + QString::number(p.top)));
    }

    // A group running over pages has its heading again under each page header when asked.
    void reprintOnNewPage_data()
    {
        QTest::addColumn<bool>("reprint");
        QTest::newRow("reprinted") << true;
        QTest::newRow("not reprinted") << false;
    }
    void reprintOnNewPage()
    {
        QFETCH(bool, reprint);
        MemoryDataSet rows = groupedRows({{QStringLiteral("A"), 11}});
        Report r;
        r.setTemplate(groupTemplate(false, reprint));
        r.setDataSet(QStringLiteral("D"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QVERIFY(r.pages().size() >= 2);
        for (int p = 0; p < r.pages().size(); ++p) {
            QStringList onPage;
            for (const PreparedItem &item : r.pages()[p].items)
                onPage.append(item.text);
            QCOMPARE(onPage.first(), QStringLiteral("Sayfa %1").arg(p + 1));
            const bool heading = onPage.value(1) == QLatin1String("Grup A");
            QCOMPARE(heading, p == 0 || reprint);
            // Under the heading (or the page header) the rows go on where the last page stopped.
            const QString firstRow = onPage.value(heading ? 2 : 1);
            QVERIFY2(firstRow.toInt() > 0, qPrintable(onPage.join(QLatin1Char('|'))));
        }
        QCOMPARE(textsOf(printed(r, {QStringLiteral("DataText")})).size(), 11);
        QCOMPARE(textsOf(printed(r, {QStringLiteral("GFText")})), QStringList(QStringLiteral("Toplam 66")));
    }

    // What the group bands hold survives a save and a load.
    void groupAttributesRoundTrip()
    {
        LoadedTemplate loaded = loadTemplateFile(fixture("b_gruplu.fr3"));
        Template t = loaded.tmpl;
        Band *city = nullptr;
        for (Band &b : t.pages[0].bands) {
            if (b.name == QLatin1String("GrupSehir"))
                city = &b;
        }
        QVERIFY(city);
        QCOMPARE(city->kind, Band::Kind::GroupHeader);
        QCOMPARE(city->condition, QStringLiteral("frxSatis.\"SEHIR\""));
        city->keepTogether = true;
        city->reprintOnNewPage = true;
        const QByteArray saved = writeTemplate(t);
        const Template back = readTemplate(saved, QStringLiteral("x.fr3")).tmpl;
        QCOMPARE(back, readTemplate(writeTemplate(back), QStringLiteral("x.fr3")).tmpl);
        for (const Band &b : back.pages[0].bands) {
            if (b.name == QLatin1String("GrupSehir")) {
                QVERIFY(b.keepTogether);
                QVERIFY(b.reprintOnNewPage);
                QCOMPARE(b.condition, city->condition);
            }
            if (b.name == QLatin1String("SehirAlt"))
                QCOMPARE(b.kind, Band::Kind::GroupFooter);
        }
        QVERIFY(saved.contains("<TfrxGroupFooter Name=\"MusteriAlt\""));
    }

    // Orders under their customer, items under their order, each following the row above it;
    // the filter leaves out the empty order and a customer without orders is left out unless
    // the band asks for it.
    void masterDetailSubdetail_data()
    {
        QTest::addColumn<bool>("printIfDetailEmpty");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("lines");
        const QStringList ahmet =
            QString::fromUtf8("Müşteri Ahmet|Siparişler|Sipariş 101: 50|- Defter|- Silgi|"
                              "Sipariş 102: 70|- Kalem|Toplam 120")
                .split(QLatin1Char('|'));
        const QStringList burcu =
            QString::fromUtf8("Müşteri Burcu|Siparişler|Sipariş 202: 30|- Cetvel|Toplam 30")
                .split(QLatin1Char('|'));
        QTest::newRow("as designed") << false << QStringLiteral("<Siparis.\"TUTAR\"> > 0") << ahmet + burcu;
        QTest::newRow("customers without orders too")
            << true << QStringLiteral("<Siparis.\"TUTAR\"> > 0")
            << ahmet + burcu + QStringList(QString::fromUtf8("Müşteri Cem"));
        // Order 201 has no items: left out like a customer without orders.
        QTest::newRow("no filter") << false << QString() << ahmet + burcu;
        QTest::newRow("filter in brackets, on the amount")
            << false << QStringLiteral("[<Siparis.\"TUTAR\"> >= 60]")
            << QString::fromUtf8("Müşteri Ahmet|Siparişler|Sipariş 102: 70|- Kalem|Toplam 70")
                   .split(QLatin1Char('|'));
    }
    void masterDetailSubdetail()
    {
        QFETCH(bool, printIfDetailEmpty);
        QFETCH(QString, filter);
        QFETCH(QStringList, lines);
        LoadedTemplate loaded = loadTemplateFile(fixture("b_siparis.fr3"));
        for (Band &b : loaded.tmpl.pages[0].bands) {
            if (b.name == QLatin1String("Musteriler"))
                b.printIfDetailEmpty = printIfDetailEmpty;
            if (b.name == QLatin1String("Siparisler"))
                b.filter = filter;
        }
        MemoryDataSet customers = MemoryDataSet::fromCsvFile(fixture("b_musteri.csv"));
        MemoryDataSet orders = MemoryDataSet::fromCsvFile(fixture("b_siparis.csv"));
        MemoryDataSet items = MemoryDataSet::fromCsvFile(fixture("b_kalem.csv"));
        orders.setMasterLink(&customers, QStringLiteral("MUSTERI_NO"), QStringLiteral("NO"));
        items.setMasterLink(&orders, QStringLiteral("SIPNO"), QStringLiteral("SIPNO"));
        Report r;
        r.setTemplate(loaded.tmpl);
        r.setDataSet(QStringLiteral("Musteri"), &customers);
        r.setDataSet(QStringLiteral("Siparis"), &orders);
        r.setDataSet(QStringLiteral("Kalem"), &items);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(textsOf(printed(r)), lines);
    }

    // The tool follows --link the same way; a link it cannot follow is refused before anything
    // is written.
    void toolFollowsLinks_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        const QStringList good = {QStringLiteral("Siparis.MUSTERI_NO=Musteri.NO"),
                                  QStringLiteral("Kalem.SIPNO=Siparis.SIPNO")};
        QTest::newRow("linked") << good << 0 << QString();
        QTest::newRow("no field") << QStringList({QStringLiteral("Siparis=Musteri.NO")}) << 2
                                  << QString::fromUtf8("ALT.ALAN=ANA.ALAN");
        QTest::newRow("no master") << QStringList({QStringLiteral("Siparis.MUSTERI_NO=")}) << 2
                                   << QString::fromUtf8("ALT.ALAN=ANA.ALAN");
        QTest::newRow("unknown data set") << QStringList({QStringLiteral("Siparis.MUSTERI_NO=Yok.NO")}) << 2
                                          << QString::fromUtf8("verilmemiş: Yok");
    }
    void toolFollowsLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("siparis.csv"));
        QStringList args = {fixture("b_siparis.fr3"),
                            QStringLiteral("--out"),
                            out,
                            QStringLiteral("--data"),
                            QStringLiteral("Musteri=") + fixture("b_musteri.csv"),
                            QStringLiteral("--data"),
                            QStringLiteral("Siparis=") + fixture("b_siparis.csv"),
                            QStringLiteral("--data"),
                            QStringLiteral("Kalem=") + fixture("b_kalem.csv")};
        for (const QString &l : links)
            args << QStringLiteral("--link") << l;
        QProcess tool;
        tool.start(QStringLiteral(TOOL), args);
        QVERIFY(tool.waitForFinished(60000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        QVERIFY2(err.contains(said), qPrintable(err));
        if (exitCode != 0) {
            QVERIFY(!QFile::exists(out));
            return;
        }
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines =
            cp1254::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines,
                 QString::fromUtf8("Müşteri Ahmet|Siparişler|Sipariş 101: 50|- Defter|- Silgi|Sipariş 102: "
                                   "70|- Kalem|Toplam 120|Müşteri Burcu|Siparişler|Sipariş 202: 30|- "
                                   "Cetvel|Toplam 30")
                     .split(QLatin1Char('|')));
    }

    // Rows side by side: each in its column, a new line when the columns are full, a group
    // beginning on a line of its own.
    void columns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("gapMm");
        QTest::newRow("three across") << 3 << 60.0 << 5.0;
        QTest::newRow("two, no gap") << 2 << 90.0 << 0.0;
        QTest::newRow("one") << 1 << 0.0 << 0.0;
    }
    void columns()
    {
        QFETCH(int, columns);
        QFETCH(double, widthMm);
        QFETCH(double, gapMm);
        Template t = groupTemplate(false, false);
        t.pages[0].paperHeight = 297;
        for (Band &b : t.pages[0].bands) {
            if (b.kind == Band::Kind::MasterData) {
                b.columns = columns;
                b.columnWidth = mmToPx(widthMm);
                b.columnGap = mmToPx(gapMm);
            }
        }
        MemoryDataSet rows = groupedRows({{QStringLiteral("A"), 4}, {QStringLiteral("B"), 2}});
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("D"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const QList<Printed> all = printed(r, {QStringLiteral("DataText")});
        QCOMPARE(all.size(), 6);
        QList<double> lefts;
        for (const PreparedItem &item : r.pages()[0].items) {
            if (item.objectName == QLatin1String("DataText"))
                lefts.append(item.rect.left());
        }
        // Page header 10, group A's header 10 from 10 mm: A's rows from 30 mm, 10 mm a line.
        const double step = widthMm + gapMm;
        for (int i = 0; i < 6; ++i) {
            const int inGroup = i < 4 ? i : i - 4;
            const int col = inGroup % columns;
            const int lineInGroup = inGroup / columns;
            const int linesOfA = (4 + columns - 1) / columns;
            const double top =
                i < 4 ? 30 + 10 * lineInGroup
                      : 30 + 10 * linesOfA + 10 /* A's footer */ + 10 /* B's header */ + 10 * lineInGroup;
            QVERIFY2(std::abs(all[i].top - top) < 0.1,
                     qPrintable(QStringLiteral("%1: %2 / %3").arg(i).arg(all[i].top).arg(top)));
            QVERIFY2(std::abs(lefts[i] - (10 + col * step)) < 0.1, qPrintable(QString::number(lefts[i])));
        }
    }

    // A footer does not go alone to a new page when it keeps with the rows: the last row goes
    // with it. A child kept with its band moves with it.
    void keepFooterAndChild_data()
    {
        QTest::addColumn<bool>("keepFooter");
        QTest::addColumn<bool>("keepChild");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowPages");
        QTest::addColumn<int>("footerPage");
        // 80 mm a page: page header 10, then rows of 10 (each with its 5 mm child when asked).
        QTest::newRow("footer fits") << true << false << 6 << QList<int>({1, 1, 1, 1, 1, 1}) << 1;
        QTest::newRow("footer alone") << false << false << 7 << QList<int>({1, 1, 1, 1, 1, 1, 1}) << 2;
        QTest::newRow("footer kept") << true << false << 7 << QList<int>({1, 1, 1, 1, 1, 1, 2}) << 2;
        QTest::newRow("child split") << false << true << 0 << QList<int>() << 0;
    }
    void keepFooterAndChild()
    {
        QFETCH(bool, keepFooter);
        QFETCH(bool, keepChild);
        QFETCH(int, rows);
        QFETCH(QList<int>, rowPages);
        QFETCH(int, footerPage);
        Template t = groupTemplate(false, false);
        Page &page = t.pages[0];
        page.bands.removeIf([](const Band &b) {
            return b.kind == Band::Kind::GroupHeader || b.kind == Band::Kind::GroupFooter;
        });
        if (!keepChild) {
            page.bands.append(band(Band::Kind::Footer, QStringLiteral("F"), 400, 10, QStringLiteral("son")));
            for (Band &b : page.bands) {
                if (b.kind == Band::Kind::MasterData)
                    b.keepFooter = keepFooter;
            }
            MemoryDataSet data = groupedRows({{QStringLiteral("A"), rows}});
            Report r;
            r.setTemplate(t);
            r.setDataSet(QStringLiteral("D"), &data);
            QVERIFY2(r.prepare(), qPrintable(r.errorText()));
            QList<int> pages;
            for (const Printed &p : printed(r, {QStringLiteral("DataText")}))
                pages.append(p.page);
            QCOMPARE(pages, rowPages);
            const QList<Printed> footer = printed(r, {QStringLiteral("FText")});
            QCOMPARE(footer.size(), 1);
            QCOMPARE(footer[0].page, footerPage);
            return;
        }
        // Rows of 10 mm with a child of 5: the seventh row fits (80 to 90), its child does not.
        page.bands.append(
            band(Band::Kind::Child, QStringLiteral("C"), 400, 5, QStringLiteral("ek [D.\"V\"]")));
        for (bool keep : {false, true}) {
            for (Band &b : page.bands) {
                if (b.kind == Band::Kind::MasterData) {
                    b.child = QStringLiteral("C");
                    b.keepChild = keep;
                }
            }
            MemoryDataSet data = groupedRows({{QStringLiteral("A"), 5}});
            Report r;
            r.setTemplate(t);
            r.setDataSet(QStringLiteral("D"), &data);
            QVERIFY2(r.prepare(), qPrintable(r.errorText()));
            // 15 mm a row from 20 mm: rows 1 to 4 end at 80; row 5 (80..90) fits, its child not.
            const QList<Printed> fifth = printed(r, {QStringLiteral("DataText")}).mid(4);
            const QList<Printed> child = printed(r, {QStringLiteral("CText")}).mid(4);
            QCOMPARE(fifth.size(), 1);
            QCOMPARE(child.size(), 1);
            QCOMPARE(child[0].text, QStringLiteral("ek 5"));
            QCOMPARE(child[0].page, 2);
            QCOMPARE(fifth[0].page, keep ? 2 : 1);
        }
    }

    // Column header and footer on every page, the footer right above the page footer; a band
    // that can shrink is no higher than what it holds.
    void columnBandsAndShrinking()
    {
        Template t = groupTemplate(false, false);
        Page &page = t.pages[0];
        page.bands.append(
            band(Band::Kind::ColumnHeader, QStringLiteral("CH"), 50, 5, QStringLiteral("sütunlar")));
        page.bands.append(
            band(Band::Kind::ColumnFooter, QStringLiteral("CF"), 500, 5, QStringLiteral("devam")));
        page.bands.append(band(Band::Kind::PageFooter, QStringLiteral("PF"), 600, 10, QStringLiteral("alt")));
        for (Band &b : page.bands) {
            if (b.kind == Band::Kind::GroupHeader) {
                b.canShrink = true;
                b.height = mmToPx(30); // holds a memo of 10 mm
                b.objects[0].height = mmToPx(6);
            }
        }
        MemoryDataSet data = groupedRows({{QStringLiteral("A"), 8}});
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("D"), &data);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), 2);
        for (const Printed &p :
             printed(r, {QStringLiteral("CHText"), QStringLiteral("CFText"), QStringLiteral("PFText")})) {
            // Header under the 10 mm page header; footer 5 mm above the page footer at 80 mm.
            const double top = p.object == QLatin1String("CHText")   ? 20
                               : p.object == QLatin1String("CFText") ? 75
                                                                     : 80;
            QVERIFY2(std::abs(p.top - top) < 0.1, qPrintable(p.object + QString::number(p.top)));
        }
        QCOMPARE(printed(r, {QStringLiteral("CHText")}).size(), 2);
        QCOMPARE(printed(r, {QStringLiteral("CFText")}).size(), 2);
        // The shrunk group header takes 6 mm: the first row at 25 + 6.
        const QList<Printed> rows = printed(r, {QStringLiteral("DataText")});
        QVERIFY2(std::abs(rows[0].top - 31) < 0.1, qPrintable(QString::number(rows[0].top)));
        // 31..75 holds four rows of 10; the rest on page 2.
        QCOMPARE(rows[3].page, 1);
        QCOMPARE(rows[4].page, 2);
    }

    // A memo that may shrink is no taller than its text and what stands below it moves up; one
    // that may grow takes its whole text where the band stretches; the band follows when it may
    // shrink or stretch. Written to a file and read back, so that the flags survive a save.
    void memoGrowsAndShrinks_data()
    {
        QTest::addColumn<bool>("memoGrow");
        QTest::addColumn<bool>("memoShrink");
        QTest::addColumn<bool>("bandStretched");
        QTest::addColumn<bool>("bandShrink");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("memoFitsText"); // else it keeps its 30 mm box
        QTest::addColumn<bool>("bandFollows");  // else it keeps its 35 mm
        const QString shortText = QString::fromUtf8("Kadıköy");
        const QString longText = QString::fromUtf8("Atatürk Caddesi Gül Sokak No 12 Daire 4 ").repeated(12);
        QTest::newRow("shrinks, band shrinks") << false << true << false << true << shortText << true << true;
        QTest::newRow("shrinks, band fixed") << false << true << false << false << shortText << true << false;
        QTest::newRow("band shrinks, memo fixed")
            << false << false << false << true << shortText << false << false;
        QTest::newRow("empty memo takes no room")
            << false << true << false << true << QString() << true << true;
        QTest::newRow("long text keeps the box")
            << false << true << false << true << longText << false << false;
        QTest::newRow("grows, band stretched") << true << false << true << false << longText << true << true;
        QTest::newRow("grows, band fixed") << true << false << false << false << longText << false << false;
        QTest::newRow("both ways, short") << true << true << true << true << shortText << true << true;
        QTest::newRow("both ways, long") << true << true << true << true << longText << true << true;
    }
    void memoGrowsAndShrinks()
    {
        QFETCH(bool, memoGrow);
        QFETCH(bool, memoShrink);
        QFETCH(bool, bandStretched);
        QFETCH(bool, bandShrink);
        QFETCH(QString, text);
        QFETCH(bool, memoFitsText);
        QFETCH(bool, bandFollows);
        // Two rows of a 35 mm band: a 30 mm memo, 50 mm wide, and a 5 mm line of text under it.
        const auto makeTemplate = [&](double memoMm) {
            Template t = Template::makeDefault();
            Band data = band(Band::Kind::MasterData, QStringLiteral("Data"), 100, 35);
            data.rowCount = 2;
            data.stretched = bandStretched;
            data.canShrink = bandShrink;
            Object memo;
            memo.name = QStringLiteral("M");
            memo.text = text;
            memo.width = mmToPx(50);
            memo.height = mmToPx(memoMm);
            memo.canGrow = memoGrow;
            memo.canShrink = memoShrink;
            Object below;
            below.name = QStringLiteral("Below");
            below.text = QStringLiteral("alt");
            below.top = mmToPx(30);
            below.width = mmToPx(50);
            below.height = mmToPx(5);
            data.objects = {memo, below};
            t.pages[0].bands = {data};
            return t;
        };
        // The text's own height, from a memo of almost nothing that grows to hold it.
        double textMm = 0;
        if (!text.isEmpty()) {
            Template probe = makeTemplate(0.5);
            probe.pages[0].bands[0].stretched = true;
            probe.pages[0].bands[0].canShrink = false;
            probe.pages[0].bands[0].objects[0].canGrow = true;
            probe.pages[0].bands[0].objects[0].canShrink = false;
            Report r;
            r.setTemplate(probe);
            QVERIFY2(r.prepare(), qPrintable(r.errorText()));
            textMm = r.pages()[0].items[0].rect.height();
        }
        QVERIFY2(text.size() > 100 ? textMm > 35 : textMm < 10, qPrintable(QString::number(textMm)));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uzayan.fr3"));
        saveTemplateFile(path, makeTemplate(30));
        Report r;
        r.loadFromFile(path);
        QCOMPARE(r.tmpl().pages[0].bands[0].objects[0].canGrow, memoGrow);
        QCOMPARE(r.tmpl().pages[0].bands[0].objects[0].canShrink, memoShrink);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QList<QRectF> memos, belows;
        for (const PreparedItem &item : r.pages()[0].items) {
            if (item.objectName == QLatin1String("M"))
                memos.append(item.rect);
            else if (item.objectName == QLatin1String("Below"))
                belows.append(item.rect);
        }
        QCOMPARE(memos.size(), 2);
        QCOMPARE(belows.size(), 2);
        const double top = r.tmpl().pages[0].topMargin;
        const double memoMm = memoFitsText ? textMm : 30;
        const double bandMm = bandFollows ? memoMm + 5 : 35;
        for (int row = 0; row < 2; ++row) {
            const double rowTop = top + row * bandMm;
            const QString where = QStringLiteral("row %1: memo %2 + %3, below at %4")
                                      .arg(row)
                                      .arg(memos[row].top())
                                      .arg(memos[row].height())
                                      .arg(belows[row].top());
            QVERIFY2(std::abs(memos[row].top() - rowTop) < 0.1, qPrintable(where));
            QVERIFY2(std::abs(memos[row].height() - memoMm) < 0.1, qPrintable(where));
            // The line under the memo keeps right under it, whichever way the memo went.
            QVERIFY2(std::abs(belows[row].top() - (rowTop + memoMm)) < 0.1, qPrintable(where));
            QVERIFY2(std::abs(belows[row].height() - 5) < 0.1, qPrintable(where));
        }
    }

    // Memos that grow one under the other push each other down, and what stands under both moves
    // by both growths; the next row begins under all of it.
    void memosGrowingOneUnderAnother()
    {
        Template t = Template::makeDefault();
        Band data = band(Band::Kind::MasterData, QStringLiteral("Data"), 100, 15);
        data.rowCount = 2;
        data.stretched = true;
        const QString longText = QString::fromUtf8("Atatürk Caddesi Gül Sokak No 12 Daire 4 ").repeated(4);
        for (int i = 0; i < 3; ++i) {
            Object o;
            o.name = QStringLiteral("M%1").arg(i);
            o.text = i < 2 ? longText : QStringLiteral("alt");
            o.top = mmToPx(5 * i);
            o.width = mmToPx(50);
            o.height = mmToPx(5);
            o.canGrow = i < 2;
            data.objects.append(o);
        }
        t.pages[0].bands = {data};
        Report r;
        r.setTemplate(t);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QList<QRectF> rects;
        for (const PreparedItem &item : r.pages()[0].items)
            rects.append(item.rect);
        QCOMPARE(rects.size(), 6);
        for (int row = 0; row < 2; ++row) {
            const QRectF a = rects[3 * row], b = rects[3 * row + 1], c = rects[3 * row + 2];
            QVERIFY2(a.height() > 10 && b.height() > 10, qPrintable(QString::number(a.height())));
            QVERIFY2(std::abs(b.top() - a.bottom()) < 0.1, qPrintable(QString::number(b.top())));
            QVERIFY2(std::abs(c.top() - b.bottom()) < 0.1, qPrintable(QString::number(c.top())));
            QVERIFY2(std::abs(c.height() - 5) < 0.1, qPrintable(QString::number(c.height())));
            if (row == 1)
                QVERIFY2(std::abs(a.top() - rects[2].bottom()) < 0.1, qPrintable(QString::number(a.top())));
        }
    }

    // A sheet of labels: each label's EAN-13 and QR code scan back to the row it was printed for.
    void labelSheetScans()
    {
        Report r;
        r.loadFromFile(fixture("b_etiket.fr3"));
        QVERIFY2(r.printWarnings().isEmpty(), qPrintable(r.printWarnings().join(QLatin1Char('\n'))));
        MemoryDataSet products = MemoryDataSet::fromCsvFile(fixture("b_urun.csv"));
        r.setDataSet(QStringLiteral("Urun"), &products);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), 1);
        QStringList expected;
        for (products.first(); !products.eof(); products.next()) {
            const QString ean = products.value(QStringLiteral("EAN")).toString();
            expected
                << QStringLiteral("EAN-13:") + withCheckDigit(ean)
                << QStringLiteral("QR-Code:%1 %2").arg(products.value(QStringLiteral("AD")).toString(), ean);
        }
        expected.sort();
        QTemporaryDir dir;
        QCOMPARE(decode(renderPng(r.pages()[0], dir.filePath(QStringLiteral("etiket.png")))), expected);

        // The PDF holds the bars as rectangles, not as a picture, and they scan the same.
        const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
        exportPages(r.pages(), ExportFormat::Pdf, pdf);
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(60000));
        const QStringList listed =
            QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(listed.size(), 2); // the heading lines only
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("400"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("pdf"))});
        QVERIFY(raster.waitForFinished(120000));
        QCOMPARE(decode(dir.filePath(QStringLiteral("pdf.png"))), expected);
    }

    // Each kind of code, turned each way, scans back to its text.
    void symbologiesScan_data()
    {
        QTest::addColumn<QString>("barType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("scanned");
        QTest::newRow("EAN-8") << QStringLiteral("bcCodeEAN8") << QStringLiteral("9638507") << 0
                               << QStringLiteral("EAN-8:96385074");
        QTest::newRow("EAN-13 turned 90")
            << QStringLiteral("bcCodeEAN13") << QStringLiteral("590123412345") << 90
            << QStringLiteral("EAN-13:") + withCheckDigit(QStringLiteral("590123412345"));
        // zbarimg names a UPC-A as the EAN-13 it is, with a leading 0.
        QTest::newRow("UPC-A") << QStringLiteral("bcCodeUPC_A") << QStringLiteral("03600029145") << 0
                               << QStringLiteral("EAN-13:0036000291452");
        QTest::newRow("Code 39 upside down") << QStringLiteral("bcCode39") << QStringLiteral("PAGRIMO-2026")
                                             << 180 << QStringLiteral("CODE-39:PAGRIMO-2026");
        QTest::newRow("Code 128") << QStringLiteral("bcCode128") << QStringLiteral("Pagrimo 128") << 0
                                  << QStringLiteral("CODE-128:Pagrimo 128");
        QTest::newRow("interleaved 2 of 5 turned 270")
            << QStringLiteral("bcCode_2_5_interleaved") << QStringLiteral("1234567890") << 270
            << QStringLiteral("I2/5:1234567890");
        // A UPC-E stands for the UPC-A it shortens, 012345000065, which zbarimg names as an EAN-13.
        QTest::newRow("UPC-E") << QStringLiteral("bcCodeUPC_E0") << QStringLiteral("0123456") << 0
                               << QStringLiteral("EAN-13:0012345000065");
        QTest::newRow("Data Matrix turned 90")
            << QStringLiteral("bcCodeDataMatrix") << QString::fromUtf8("Senet 42 — Ayşe") << 90
            << QString::fromUtf8("Senet 42 — Ayşe");
        QTest::newRow("QR with Turkish letters")
            << QStringLiteral("bcCodeQR") << QString::fromUtf8("Senet 42 — Ayşe Işık") << 90
            << QString::fromUtf8("QR-Code:Senet 42 — Ayşe Işık");
    }
    void symbologiesScan()
    {
        QFETCH(QString, barType);
        QFETCH(QString, text);
        QFETCH(int, rotation);
        QFETCH(QString, scanned);
        const bool across = rotation == 90 || rotation == 270;
        Report r;
        r.setTemplate(barcodeTemplate(barType, text, rotation, across ? 25 : 60, across ? 60 : 25));
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QTemporaryDir dir;
        const QString png = renderPng(r.pages()[0], dir.filePath(QStringLiteral("kod.png")), 200);
        if (barType == QLatin1String("bcCodeDataMatrix"))
            QCOMPARE(decodeDataMatrix(png), scanned);
        else
            QCOMPARE(decode(png), QStringList(scanned));
    }

    // The bars of an EAN-13 are its modules: widths as the code's pattern says, text under them
    // only when asked, all inside the object's box.
    void ean13BarsFollowThePattern_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("showText");
        QTest::newRow("with text") << QStringLiteral("400638133393") << true;
        QTest::newRow("without text") << QStringLiteral("869000000001") << false;
    }
    void ean13BarsFollowThePattern()
    {
        QFETCH(QString, code);
        QFETCH(bool, showText);
        Report r;
        r.setTemplate(barcodeTemplate(QStringLiteral("bcCodeEAN13"), code, 0, 60, 25, showText));
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const PreparedItem &item = r.pages()[0].items[0];
        QCOMPARE(item.kind, PreparedItem::Kind::Barcode);
        QVERIFY(item.barcode);
        QList<QRectF> bars = item.barcode->bars;
        std::sort(bars.begin(), bars.end(),
                  [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        const double module = pxToMm(1); // zoom 1
        QString modules;
        double x = bars.first().left();
        for (const QRectF &bar : bars) {
            QVERIFY(item.rect.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(bar));
            modules += QString(qRound((bar.left() - x) / module), u'0');
            modules += QString(qRound(bar.width() / module), u'1');
            x = bar.right();
        }
        QCOMPARE(modules, ean13Modules(withCheckDigit(code)));
        QString digits;
        for (const BarcodeDrawing::Text &t : item.barcode->texts)
            digits += t.text;
        QCOMPARE(digits, showText ? withCheckDigit(code) : QString());
    }

    // Text that cannot be such a code stops the report with the object's name; a kind we do not
    // draw is listed on loading.
    void badBarcodes()
    {
        Report r;
        r.setTemplate(barcodeTemplate(QStringLiteral("bcCodeEAN13"), QStringLiteral("senet"), 0, 60, 25));
        r.setFileName(QStringLiteral("/tmp/etiket.fr3"));
        QVERIFY(!r.prepare());
        QCOMPARE(r.errors(),
                 QStringList(QString::fromUtf8("Kod: \"senet\" bir EAN-13 barkodu olamaz. (etiket.fr3)")));
        const QByteArray xml =
            "<TfrxReport>\n<TfrxReportPage Name=\"P\">\n<TfrxMasterData Name=\"M\" Height=\"20\">\n"
            "<TfrxBarCodeView Name=\"B\" BarType=\"bcCodeMSI\" Text=\"1\"/>\n"
            "</TfrxMasterData>\n</TfrxReportPage>\n</TfrxReport>\n";
        QCOMPARE(readTemplate(xml, QStringLiteral("x.fr3")).printWarnings,
                 QStringList(QString::fromUtf8(
                     "Satır 4: \"B\" (TfrxBarCodeView) — BarType=\"bcCodeMSI\" desteklenmiyor.")));
    }

    // A page in columns: the rows fill one column, then the next, then the next page; the page
    // header spans the page, the column header and footer stand over and under each column.
    void pageColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<double>>("lefts"); // mm from the left margin, beside ColumnWidth 95
        QTest::addColumn<int>("rows");
        QTest::newRow("two, 95 mm apart") << 2 << QList<double>() << 15;
        QTest::newRow("three where the file puts them") << 3 << QList<double>({0, 60, 130}) << 20;
        QTest::newRow("one") << 1 << QList<double>() << 8;
    }
    void pageColumns()
    {
        QFETCH(int, columns);
        QFETCH(QList<double>, lefts);
        QFETCH(int, rows);
        Template t = groupTemplate(false, false);
        Page &page = t.pages[0];
        page.columns = columns;
        page.columnWidth = 95;
        page.columnPositions = lefts;
        page.bands.removeIf([](const Band &b) {
            return b.kind == Band::Kind::GroupHeader || b.kind == Band::Kind::GroupFooter;
        });
        page.bands.append(
            band(Band::Kind::ColumnHeader, QStringLiteral("CH"), 50, 5, QStringLiteral("sütun")));
        page.bands.append(
            band(Band::Kind::ColumnFooter, QStringLiteral("CF"), 500, 5, QStringLiteral("devam")));
        MemoryDataSet data = groupedRows({{QStringLiteral("A"), rows}});
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("D"), &data);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // 100 mm pages, 10 mm margins, page header 10, column header 5: rows from 25 mm down to the
        // column footer at 85: six rows of 10 mm a column.
        const auto columnLeft = [&](int c) { return 10 + (lefts.isEmpty() ? c * 95.0 : lefts[c]); };
        const QList<Printed> all = printed(r, {QStringLiteral("DataText")});
        QCOMPARE(all.size(), rows);
        QList<double> rowLefts;
        for (const PreparedPage &p : r.pages())
            for (const PreparedItem &item : p.items)
                if (item.objectName == QLatin1String("DataText"))
                    rowLefts.append(item.rect.left());
        for (int i = 0; i < rows; ++i) {
            const int column = (i / 6) % columns;
            const int pageNo = i / (6 * columns) + 1;
            QCOMPARE(all[i].page, pageNo);
            QVERIFY2(std::abs(all[i].top - (25 + 10 * (i % 6))) < 0.1,
                     qPrintable(QString::number(all[i].top)));
            QVERIFY2(std::abs(rowLefts[i] - columnLeft(column)) < 0.1,
                     qPrintable(QString::number(rowLefts[i])));
        }
        const int pages = (rows + 6 * columns - 1) / (6 * columns);
        QCOMPARE(r.pages().size(), pages);
        // Headers and footers: one a column used on each page; the page header once a page.
        const int columnsUsed = (rows + 5) / 6;
        QCOMPARE(printed(r, {QStringLiteral("CHText")}).size(), columnsUsed);
        QCOMPARE(printed(r, {QStringLiteral("CFText")}).size(), columnsUsed);
        for (const Printed &p : printed(r, {QStringLiteral("CFText")}))
            QVERIFY2(std::abs(p.top - 85) < 0.1, qPrintable(QString::number(p.top)));
        QCOMPARE(printed(r, {QStringLiteral("PHText")}).size(), pages);
        for (const PreparedPage &p : r.pages())
            for (const PreparedItem &item : p.items)
                if (item.objectName == QLatin1String("PHText"))
                    QCOMPARE(item.rect.left(), 10.0);
    }

    // The page's columns survive a save and a load, positions included.
    void pageColumnsRoundTrip()
    {
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"P\" Columns=\"3\" ColumnWidth=\"63,33\" "
                               "ColumnPositions.Text=\"0&#13;&#10;63,33&#13;&#10;126,66\"/></TfrxReport>";
        const LoadedTemplate loaded = readTemplate(xml, QStringLiteral("x.fr3"));
        QVERIFY(loaded.printWarnings.isEmpty());
        const Page &p = loaded.tmpl.pages[0];
        QCOMPARE(p.columns, 3);
        QCOMPARE(p.columnWidth, 63.33);
        QCOMPARE(p.columnPositions, QList<double>({0, 63.33, 126.66}));
        const QByteArray saved = writeTemplate(loaded.tmpl);
        QVERIFY2(saved.contains("ColumnPositions.Text=\"0&#xd;&#xa;63,33&#xd;&#xa;126,66\"") ||
                     saved.contains("ColumnPositions.Text=\"0&#13;&#10;63,33&#13;&#10;126,66\""),
                 saved.constData());
        Template changed = loaded.tmpl;
        changed.pages[0].columnPositions = {0, 70, 140};
        const Template back = readTemplate(writeTemplate(changed), QStringLiteral("x.fr3")).tmpl;
        QCOMPARE(back.pages[0].columnPositions, QList<double>({0, 70, 140}));
        QCOMPARE(back.pages[0].columns, 3);
    }

    // Sums in a group header already cover the group below it, also where the heading comes
    // back on a new page; running totals go on from group to group.
    void groupHeaderSums_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("count and sum")
            << QStringLiteral("[D.\"G\"]: [COUNT(Data)] satır, [SUM(<D.\"V\">)]")
            << QStringList({QStringLiteral("A: 2 satır, 3"), QStringLiteral("B: 7 satır, 42"),
                            QStringLiteral("B: 7 satır, 42")});
        QTest::newRow("without naming the band")
            << QStringLiteral("[D.\"G\"]: [MAX(<D.\"V\">)]")
            << QStringList({QStringLiteral("A: 2"), QStringLiteral("B: 9"), QStringLiteral("B: 9")});
        QTest::newRow("running") << QStringLiteral("[D.\"G\"]: [SUM(<D.\"V\">, Data, 2)]")
                                 << QStringList({QStringLiteral("A: 3"), QStringLiteral("B: 45"),
                                                 QStringLiteral("B: 45")});
    }
    void groupHeaderSums()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, headings);
        Template t = groupTemplate(false, true);
        for (Band &b : t.pages[0].bands) {
            if (b.kind == Band::Kind::GroupHeader)
                b.objects[0].text = text;
        }
        // A: 2 rows; B: 7 rows, which run onto page 2 with the heading again.
        MemoryDataSet rows = groupedRows({{QStringLiteral("A"), 2}, {QStringLiteral("B"), 7}});
        Report r;
        r.setTemplate(t);
        r.setDataSet(QStringLiteral("D"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(textsOf(printed(r, {QStringLiteral("GHText")})), headings);
        // The rows and the footers are as without the headings' sums.
        QCOMPARE(textsOf(printed(r, {QStringLiteral("DataText")})).size(), 9);
        QCOMPARE(textsOf(printed(r, {QStringLiteral("GFText")})),
                 QStringList({QStringLiteral("Toplam 3"), QStringLiteral("Toplam 42")}));
    }
};

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
