/*
 * Tests the reading and writing of report templates in the XML format whose root element is
 * TfrxReport. Fixtures, inline XML, gzip-packed data and data in a Windows code page go through
 * readTemplate or loadTemplateFile into a Template of pages, bands and objects. Some of these are
 * then written back with writeTemplate and read again, to check that nothing is lost, including
 * content the reader does not model. Damaged input must throw AppError with a message naming the
 * file. The Report class must keep its previous template when a load fails.
 */
#include "config/cp1254.h"
#include "config/errors.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace report;

namespace {

// Returns the whole content of the file, or an empty array if it cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString fixture(const char *name)
{
    // FIXTURES is a directory path given to the compiler as a string literal, so the literals join
    // into one path.
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

QByteArray gzip(const QByteArray &data)
{
    z_stream zs{};
    // A window-bits value of 16 + MAX_WBITS makes zlib write a gzip header and trailer rather than
    // a raw zlib stream.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest output this input can need, so a single deflate call with
    // Z_FINISH can finish the stream.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Shrinks the buffer from the bound to the bytes actually produced.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Returns the first object with this name, searching pages, then bands, then objects, or nullptr
// if there is none; the pointer points into t and is valid only while t lives.
const Object *findObject(const Template &t, const QString &name)
{
    for (const Page &p : t.pages) {
        for (const Band &b : p.bands) {
            for (const Object &o : b.objects) {
                if (o.name == name)
                    return &o;
            }
        }
    }
    return nullptr;
}

} // namespace

class TestTemplateFile : public QObject
{
    Q_OBJECT

private slots:
    void readsTheFixture()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("senet.fr3"));
        const Template &t = loaded.tmpl;
        QCOMPARE(t.pages.size(), 1);
        const Page &page = t.pages[0];
        QCOMPARE(page.bands.size(), 3);
        QCOMPARE(page.bands[1].kind, Band::Kind::MasterData);
        QCOMPARE(page.bands[1].dataSet, QStringLiteral("Fr_Tutar"));
        QVERIFY(page.bands[1].startNewPage);

        const Object *borclu = findObject(t, QStringLiteral("Borclu"));
        QVERIFY(borclu);
        QCOMPARE(borclu->text, QString::fromUtf8("Borçlu: [Fr_Senet.\"BORCLU\"]"));
        // Both a decimal comma and a decimal point must read as the same number.
        QCOMPARE(borclu->left, 37.7953); // written "37,7953"
        QCOMPARE(borclu->font.style, fontstyle::Bold);
        QCOMPARE(borclu->font.color, QColor(Qt::black)); // a system colour: window text
        const Object *tutar = findObject(t, QStringLiteral("Tutar"));
        QCOMPARE(tutar->hAlign, HAlign::Right);
        QCOMPARE(tutar->formatKind, FormatKind::Numeric);
        QCOMPARE(tutar->formatStr, QStringLiteral("%2.2n"));

        const QString warnings = loaded.warnings.join(QLatin1Char('\n'));
        // An unknown element such as the barcode view, and an attribute the engine ignores such as
        // ParentFont, give warnings and do not stop the load.
        QVERIFY2(warnings.contains(QStringLiteral("TfrxBarCodeView")), qPrintable(warnings));
        QVERIFY2(warnings.contains(QStringLiteral("ParentFont")), qPrintable(warnings));
    }

    void numbersAndColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Each row is placed into the Left attribute of a memo, so both decimal separators must be
        // accepted, with or without an exponent.
        QTest::newRow("comma") << QStringLiteral("18,89765") << 18.89765;
        QTest::newRow("point") << QStringLiteral("18.89765") << 18.89765;
        QTest::newRow("exponent with comma") << QStringLiteral("-2,685E-5") << -2.685e-5;
        QTest::newRow("exponent with point") << QStringLiteral("1.5e2") << 150.0;
        QTest::newRow("integer") << QStringLiteral("-13") << -13.0;
    }
    void numbersAndColours()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const QByteArray xml =
            QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\" "
                           "Height=\"20\"><TfrxMemoView Name=\"A\" Left=\"%1\" Font.Color=\"255\" "
                           "Fill.BackColor=\"16711680\"/></TfrxMasterData></TfrxReportPage></TfrxReport>")
                .arg(text)
                .toUtf8();
        const Template t = readTemplate(xml, QStringLiteral("x.fr3")).tmpl;
        const Object *a = findObject(t, QStringLiteral("A"));
        QVERIFY(a);
        QCOMPARE(a->left, value);
        // Colours are stored in BGR order: 16711680 is 0xFF0000, whose top byte is blue, so the
        // fill is QColor(0, 0, 255).
        QCOMPARE(a->font.color, QColor(255, 0, 0)); // BGR: 255 is red
        QCOMPARE(a->fill, QColor(0, 0, 255));
    }

    // A template saved again keeps everything it had, also what the engine does not understand.
    void roundTripKeepsUnknownContent()
    {
        const QByteArray original = readAll(fixture("senet.fr3"));
        const Template first = readTemplate(original, QStringLiteral("senet.fr3")).tmpl;
        const QByteArray saved = writeTemplate(first);
        // The second read is compared with the first read and not with the original bytes, because
        // the writer may lay out the XML differently.
        const Template second = readTemplate(saved, QStringLiteral("senet.fr3")).tmpl;
        QCOMPARE(second, first);
        // The raw attribute texts must come out exactly as they went in, such as the decimal comma
        // in "37,7953" and "43580,5", and attributes of elements the reader does not know.
        for (const char *kept :
             {"EndlessWidth=\"False\"", "ParentFont=\"False\"", "Font.Charset=\"162\"", "<TfrxBarCodeView",
              "BarType=\"bcCode39\"", "ReportOptions.CreateDate=\"43580,5\"", "Left=\"37,7953\"",
              "Name=\" Senet\"", "DataSet=\"frxDBTutar\""})
            QVERIFY2(saved.contains(kept), kept);
        // The unknown object keeps its place among the band's objects.
        QVERIFY(saved.indexOf("Name=\"Line1\"") < saved.indexOf("<TfrxBarCodeView"));
    }

    // Unknown elements keep their children, at any depth, and saving twice gives the same file.
    void nestedUnknownContentIsStable()
    {
        const QByteArray xml =
            "<TfrxReport>\n"
            "  <TfrxDialogPage Name=\"D\">\n"
            "    <TfrxButtonControl Name=\"B\" Caption=\"Tamam\"><Inner a=\"1\">metin</Inner>"
            "</TfrxButtonControl>\n"
            "  </TfrxDialogPage>\n"
            "  <TfrxReportPage Name=\"P\">\n"
            "    <TfrxMasterData Name=\"M\" Height=\"20\">\n"
            "      <TfrxMemoView Name=\"A\" Text=\"x\"><TfrxHighlight Color=\"255\"/></TfrxMemoView>\n"
            "    </TfrxMasterData>\n"
            "  </TfrxReportPage>\n"
            "</TfrxReport>\n";
        const LoadedTemplate loaded = readTemplate(xml, QStringLiteral("x.fr3"));
        // An unknown child inside a known object, here the highlight inside a memo, is reported in
        // the warnings and is still kept for writing.
        QVERIFY(loaded.warnings.join(QLatin1Char(' ')).contains(QStringLiteral("TfrxHighlight")));
        const QByteArray once = writeTemplate(loaded.tmpl);
        const QByteArray twice = writeTemplate(readTemplate(once, QStringLiteral("x.fr3")).tmpl);
        // Saving a second time must give the same bytes, so writing is stable once the content has
        // been read back.
        QCOMPARE(twice, once);
        QVERIFY(once.contains("<Inner a=\"1\">metin</Inner>"));
        const qsizetype memo = once.indexOf("<TfrxMemoView");
        QVERIFY(memo > 0 && once.indexOf("<TfrxHighlight Color=\"255\"/>") > memo);
        QVERIFY(!once.contains("Left=")); // nothing added that the file did not say
    }

    void changedValuesAreWritten()
    {
        Template t = loadTemplateFile(fixture("senet.fr3")).tmpl;
        // Object 0 of band 1 in the fixture; the test edits several fields and checks that each
        // survives a write and a read.
        Object &o = t.pages[0].bands[1].objects[0];
        o.left = 50.5;
        // The text holds &, <, > and a CR LF pair, so the writer must escape these characters and
        // keep the line break.
        o.text = QString::fromUtf8("Borçlu & <ad>\r\nikinci satır");
        o.font.style = fontstyle::Italic;
        o.stretchMode = StretchMode::ActualHeight;
        t.pages[0].bands[1].stretched = true;
        t.pages[0].bands[1].dataSet = QStringLiteral("Fr_Senet");
        const Template back = readTemplate(writeTemplate(t), QStringLiteral("x.fr3")).tmpl;
        const Object &b = back.pages[0].bands[1].objects[0];
        QCOMPARE(b.left, 50.5);
        QCOMPARE(b.text, o.text);
        QCOMPARE(b.font.style, int(fontstyle::Italic));
        QCOMPARE(b.stretchMode, StretchMode::ActualHeight);
        QVERIFY(back.pages[0].bands[1].stretched);
        QCOMPARE(back.pages[0].bands[1].dataSet, QStringLiteral("Fr_Senet"));
        // The band's dataSet and its DataSet attribute are different names for the same data:
        // Fr_Tutar goes with frxDBTutar in the fixture, so setting Fr_Senet must write frxDBSenet.
        QCOMPARE(back.pages[0].bands[1].attributes.value(QStringLiteral("DataSet")),
                 QStringLiteral("frxDBSenet"));
    }

    void newTemplateRoundTrips()
    {
        // makeDefault gives one page; the test expects a paper width of 210 and a left margin of
        // 10 after the round trip.
        Template t = Template::makeDefault();
        Band band;
        band.kind = Band::Kind::ReportTitle;
        band.name = QStringLiteral("Title");
        band.height = 40;
        Object memo;
        memo.name = QStringLiteral("M1");
        memo.text = QStringLiteral("[Date]");
        memo.fill = QColor(10, 20, 30);
        band.objects.append(memo);
        Object pic;
        pic.kind = Object::Kind::Picture;
        pic.name = QStringLiteral("P1");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The PNG is written into pic.picture before pic is appended, because append stores its
        // own copy of the object.
        QBuffer buf(&pic.picture);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        band.objects.append(pic);
        t.pages[0].bands.append(band);
        const Template back = readTemplate(writeTemplate(t), QStringLiteral("x.fr3")).tmpl;
        QCOMPARE(back.pages[0].paperWidth, 210.0);
        QCOMPARE(back.pages[0].leftMargin, 10.0);
        const Object &m = back.pages[0].bands[0].objects[0];
        QCOMPARE(m.text, QStringLiteral("[Date]"));
        QCOMPARE(m.fill, QColor(10, 20, 30));
        // The picture bytes must come back exactly as they were saved.
        QCOMPARE(back.pages[0].bands[0].objects[1].picture, pic.picture);
    }

    // Older templates declare the Turkish Windows code page.
    void windowsCodePageTemplateLoads()
    {
        // The declared encoding must be honoured: the memo text is encoded in code page 1254,
        // where letters such as Ş, İ, ı and Ğ have their own single bytes.
        QByteArray xml("<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n<TfrxReport><TfrxReportPage>"
                       "<TfrxMasterData Name=\"M\"><TfrxMemoView Name=\"A\" Text=\"");
        xml += cp1254::encode(QString::fromUtf8("Şişli İĞDIR ığdır"));
        xml += "\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
        const Template t = readTemplate(xml, QStringLiteral("eski.fr3")).tmpl;
        QCOMPARE(findObject(t, QStringLiteral("A"))->text, QString::fromUtf8("Şişli İĞDIR ığdır"));
    }

    void gzipTemplateLoads()
    {
        // The reader must recognise gzip data by its content, because the file name is the same as
        // for the plain fixture.
        const QByteArray packed = gzip(readAll(fixture("senet.fr3")));
        const Template t = readTemplate(packed, QStringLiteral("senet.fr3")).tmpl;
        QVERIFY(findObject(t, QStringLiteral("Borclu")));
    }

    void damagedTemplates_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // Each row pairs damaged input with a piece of text that the error message must contain.
        QTest::newRow("not XML") << QByteArray("Bu bir şablon değil") << QStringLiteral("XML");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("XML");
        QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<Rapor/>")
                                    << QStringLiteral("TfrxReport");
        QTest::newRow("damaged number")
            << QByteArray("<TfrxReport>\n<TfrxReportPage>\n<TfrxMasterData Name=\"M\" Height=\"1x5\"/>"
                          "</TfrxReportPage></TfrxReport>")
            << QStringLiteral("satır 3");
        QTest::newRow("damaged boolean") << QByteArray("<TfrxReport><TfrxReportPage><TfrxMemoView "
                                                       "WordWrap=\"evet\"/></TfrxReportPage></TfrxReport>")
                                         << QStringLiteral("WordWrap");
        QTest::newRow("cut short") << QByteArray("<TfrxReport><TfrxReportPage><TfrxMasterData Name=\"M\">")
                                   << QStringLiteral("XML");
        QTest::newRow("damaged gzip")
            << QByteArray("\x1F\x8B\x08\x00garbage", 12) << QString::fromUtf8("sıkıştırılmış");
    }
    void damagedTemplates()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        try {
            // Only the file name, not the folder, is checked for in the message.
            readTemplate(data, QStringLiteral("/yol/bozuk.fr3"));
            // Reached only if readTemplate returned instead of throwing.
            QFAIL("a damaged template was accepted");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("bozuk.fr3")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // A damaged file changes nothing; a missing one leaves an empty report without an error.
    void reportLoading()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // LeftMargin="on" is not a number, so loading this file must fail.
        f.write("<TfrxReport><TfrxReportPage LeftMargin=\"on\"/></TfrxReport>");
        f.close();

        Report r;
        r.loadFromFile(fixture("senet.fr3"));
        QCOMPARE(r.tmpl().pages.size(), 1);
        // The failed load must leave the template loaded just before it in place.
        QVERIFY_THROWS_EXCEPTION(AppError, r.loadFromFile(bad));
        QCOMPARE(r.tmpl().pages.size(), 1);

        // A file that does not exist gives an empty template with no exception, and preparing an
        // empty report succeeds with no pages.
        r.loadFromFile(dir.filePath(QStringLiteral("yok.fr3")));
        QVERIFY(r.tmpl().isEmpty());
        QVERIFY(r.prepare());
        QVERIFY(r.pages().isEmpty());
    }

    void saveWritesAFileThatLoads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yeni.fr3"));
        const Template t = loadTemplateFile(fixture("senet.fr3")).tmpl;
        saveTemplateFile(path, t);
        QCOMPARE(loadTemplateFile(path).tmpl, t);
        // The folder does not exist and saving does not create it, so the save must throw.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 saveTemplateFile(dir.filePath(QStringLiteral("yok/klasör/x.fr3")), t));
    }
};

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_templatefile.moc"
