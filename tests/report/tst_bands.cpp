// Bands that relate to each other: groups, details, columns; checked through the prepared pages.
#include "config/formats.h"
#include "report/dataset.h"
#include "report/report.h"
#include "report/templatefile.h"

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
};

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
