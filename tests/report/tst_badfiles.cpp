// Templates that will not print as designed, and files that are no templates at all: each gets a
// short Turkish answer, none hangs or eats the memory.
#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace report;

namespace {

// A template whose page holds the given lines, one element a line: the page is line 3, so the
// first given line is line 4.
QByteArray templateWith(const QStringList &pageLines, const QString &reportAttributes = {},
                        const QStringList &reportLines = {})
{
    QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                         QStringLiteral("<TfrxReport %1>").arg(reportAttributes)};
    // Report-level elements such as a data or dialog page go between the report opening and the
    // page, which is why they shift every later line number.
    lines += reportLines;
    lines.append(QStringLiteral("<TfrxReportPage Name=\"Page1\">"));
    lines += pageLines;
    lines += {QStringLiteral("</TfrxReportPage>"), QStringLiteral("</TfrxReport>")};
    // Joined without a trailing newline, so the number of a line is its index in the list plus
    // one.
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// A one-band template with the page's and the memo's extra attributes as given.
QByteArray oneBand(const QString &pageAttributes, const QString &memoAttributes,
                   const QString &height = QStringLiteral("20"),
                   const QString &rowCount = QStringLiteral("1"),
                   const QString &text = QString::fromUtf8("yazı"))
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n<TfrxReportPage Name=\"Page1\" "
               "%1>\n<TfrxMasterData Name=\"Veri\" Height=\"%3\" RowCount=\"%4\">\n<TfrxMemoView "
               "Name=\"M\" Width=\"100\" Height=\"20\" Text=\"%5\" %2/>\n</TfrxMasterData>\n"
               "</TfrxReportPage>\n</TfrxReport>\n")
        .arg(pageAttributes, memoAttributes, height, rowCount, text)
        .toUtf8();
}

// bytes of zeros, gzip-compressed: small on disk, huge unpacked.
QByteArray gzipOfZeros(qint64 bytes)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its own allocator.
    z_stream zs{};
    // Level 1 keeps a 300 MB run quick; adding 16 to MAX_WBITS makes zlib write a gzip header and
    // trailer instead of the zlib wrapper, so the result is a .gz stream.
    deflateInit2(&zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // One megabyte of zeros is fed again on every pass, so the output is built without ever
    // holding the full unpacked size in memory.
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    // Feeds whole megabytes, so the unpacked size is bytes rounded up to a multiple of 1 MB; for
    // 300 << 20 that is exactly 300 passes.
    for (qint64 done = 0; done < bytes; done += zeros.size()) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        zs.avail_in = uInt(zeros.size());
        // Only the last pass finishes the stream: with bytes = 300 MB, at done = 299 MB, 299 + 1
        // >= 300 selects Z_FINISH, and the trailer is written once.
        const int flush = done + zeros.size() >= bytes ? Z_FINISH : Z_NO_FLUSH;
        // Drains the output: a buffer filled to the last byte may mean more output is pending,
        // while a partly filled one means this pass's input is used up, or the stream has ended on
        // the last pass.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            // Appends only the bytes deflate wrote into the 64 KB buffer this round.
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

} // namespace

// Each test slot with a _data partner runs once per row of that partner; initTestCase runs before
// all of them.
class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the number formatting that the expected messages below
    // are written in, such as 52.428.800 or 1E+308, is in place for every row.
    void initTestCase() { formats::setProgramFormats(); }

    // What changes the paper is listed with its line; what does not is left out.
    void printWarnings_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Compared as a whole list, so the order and the count of the warnings both matter.
        QTest::addColumn<QStringList>("expected");
        const QString band = QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" RowCount=\"1\">");
        const QString end = QStringLiteral("</TfrxMasterData>");
        QTest::newRow("harmless unknown attributes")
            << templateWith(
                   {band,
                    QStringLiteral("<TfrxMemoView Name=\"M\" Font.Charset=\"162\" ParentFont=\"False\" "
                                   "AllowVectorExport=\"True\" Rotation=\"0\" Clipped=\"True\" Text=\"a\"/>"),
                    end,
                    QStringLiteral("<TfrxPageFooter Name=\"Alt\" Height=\"20\" PrintOnLastPage=\"True\"/>")},
                   QStringLiteral(
                       "ReportOptions.Author=\"x\" ScriptText.Text=\"procedure MOnBeforePrint(Sender: "
                       "TfrxComponent);&#13;&#10;begin&#13;&#10;  M.Text := '1';&#13;&#10;end;&#13;&#10;"
                       "begin&#13;&#10;&#13;&#10;end.\""),
                   {QStringLiteral("<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>")})
            << QStringList();
        // The barcode carries Rotation="90" and yields no warning, unlike the memo's Rotation="90"
        // in the paper row below, so the same attribute is judged per object type.
        QTest::newRow("settings that are carried out")
            << templateWith({band,
                             QStringLiteral("<TfrxMemoView Name=\"M\" Highlight.Condition=\"Value &lt; 0\" "
                                            "Highlight.Font.Color=\"255\" Text=\"a\"/>"),
                             QStringLiteral("<TfrxPictureView Name=\"R\" Center=\"True\"/>"),
                             QStringLiteral("<TfrxBarCodeView Name=\"B\" BarType=\"bcCodeEAN13\" "
                                            "Rotation=\"90\" Text=\"400638133393\"/>"),
                             end})
            << QStringList();
        QTest::newRow("unknown object and band")
            << templateWith({band, QStringLiteral("<TfrxCrossView Name=\"Capraz\" Height=\"20\"/>"), end,
                             QStringLiteral("<TfrxOverlay Name=\"Ust\" Height=\"20\"/>")})
            << QStringList(
                   {QString::fromUtf8(
                        "Satır 5: \"Capraz\" (TfrxCrossView) tanınmayan bir nesne; basılmayacak."),
                    QString::fromUtf8("Satır 7: \"Ust\" (TfrxOverlay) tanınmayan bir bant ya da nesne; "
                                      "basılmayacak.")});
        QTest::newRow("events and a script that runs")
            << templateWith(
                   {QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" OnAfterPrint=\"VeriSonra\">"),
                    QStringLiteral("<TfrxMemoView Name=\"M\" OnBeforePrint=\"MOnce\" OnClick=\"\"/>"), end},
                   QStringLiteral("ScriptText.Text=\"begin&#13;&#10;  Set('A', 1);&#13;&#10;end.\""))
            << QStringList(
                   {QString::fromUtf8("Satır 2: şablonun betiği çalıştırılmıyor."),
                    QString::fromUtf8("Satır 4: \"Veri\" (TfrxMasterData) — OnAfterPrint olayı (VeriSonra) "
                                      "çalıştırılmıyor."),
                    QString::fromUtf8("Satır 5: \"M\" (TfrxMemoView) — OnBeforePrint olayı (MOnce) "
                                      "çalıştırılmıyor.")});
        QTest::newRow("settings that change the paper")
            << templateWith({QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" AllowSplit=\"True\" "
                                            "KeepTogether=\"True\">"),
                             QStringLiteral("<TfrxMemoView Name=\"M\" Rotation=\"90\" Text=\"a\"/>"), end,
                             QStringLiteral("<TfrxGroupHeader Name=\"G\" Height=\"20\" KeepTogether=\"True\" "
                                            "ReprintOnNewPage=\"True\"/>")})
            << QStringList(
                   {QString::fromUtf8(
                        "Satır 4: \"Veri\" (TfrxMasterData) — AllowSplit=\"True\" desteklenmiyor."),
                    QString::fromUtf8("Satır 4: \"Veri\" (TfrxMasterData) — KeepTogether=\"True\" "
                                      "desteklenmiyor."),
                    QString::fromUtf8("Satır 5: \"M\" (TfrxMemoView) — Rotation=\"90\" desteklenmiyor.")});
        QTest::newRow("the same thing twice is counted")
            << templateWith({band, QStringLiteral("<TfrxMemoView Name=\"A\" HAlign=\"haYana\"/>"),
                             QStringLiteral("<TfrxMemoView Name=\"B\" HAlign=\"haYana\"/>"), end})
            << QStringList(QString::fromUtf8(
                   "Satır 5: HAlign değeri \"haYana\" tanınmadı; varsayılan kullanılıyor. (1 yerde daha)"));
        QTest::newRow("a form asked first, a highlight")
            << templateWith({band, QStringLiteral("<TfrxMemoView Name=\"M\" Text=\"a\">"),
                             QStringLiteral("<TfrxHighlight Color=\"255\" Condition=\"Value &lt; 0\"/>"),
                             QStringLiteral("</TfrxMemoView>"), end},
                            QString(), {QStringLiteral("<TfrxDialogPage Name=\"Soru\"/>")})
            << QStringList({QString::fromUtf8("Satır 3: \"Soru\" (TfrxDialogPage) — sorulacak bir form; "
                                              "gösterilmeyecek."),
                            QString::fromUtf8("Satır 7: TfrxMemoView içindeki TfrxHighlight uygulanmıyor.")});
    }
    // The warnings come from loading a file, so each row is written to disk and loaded rather than
    // handed over as a template.
    void printWarnings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        // The directory and the file in it are removed when dir leaves scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uyari.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        Report r;
        r.loadFromFile(path);
        QCOMPARE(r.printWarnings(), expected);
        // A template set from the designer has no file and no such list.
        r.setTemplate(r.tmpl());
        QVERIFY(r.printWarnings().isEmpty());
    }

    // The tool says the same on its error output, and with --strict writes nothing.
    void toolWarnsAndStrictFails_data()
    {
        QTest::addColumn<bool>("unknownObject");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("written");
        // Strict mode alone does not fail: with no warning the tool exits 0 and writes its output.
        QTest::newRow("clean, strict") << false << true << 0 << true;
        QTest::newRow("warned") << true << false << 0 << true;
        // Only a warning under --strict gives exit code 3 and leaves no output file.
        QTest::newRow("warned, strict") << true << true << 3 << false;
    }
    void toolWarnsAndStrictFails()
    {
        QFETCH(bool, unknownObject);
        QFETCH(bool, strict);
        QFETCH(int, exitCode);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sablon.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(templateWith(
            {QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" RowCount=\"1\">"),
             QStringLiteral("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"20\" Text=\"yazı\"/>"),
             unknownObject ? QStringLiteral("<TfrxChartView Name=\"Grafik\"/>") : QString(),
             QStringLiteral("</TfrxMasterData>")}));
        f.close();
        const QString out = dir.filePath(QStringLiteral("cikti.csv"));
        QStringList args = {path, QStringLiteral("--out"), out};
        if (strict)
            args.append(QStringLiteral("--strict"));
        QProcess tool;
        // TOOL must be defined at compile time as a string literal holding the tool's path, since
        // QStringLiteral needs a literal.
        tool.start(QStringLiteral(TOOL), args);
        // Gives up after 60 seconds; waitForFinished also returns false when the process never
        // started.
        QVERIFY(tool.waitForFinished(60000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        QCOMPARE(QFile::exists(out), written);
        QCOMPARE(err.contains(
                     QString::fromUtf8("Uyarı: Satır 6: \"Grafik\" (TfrxChartView) tanınmayan bir nesne")),
                 unknownObject);
        // The error output names --strict exactly when the run failed for strictness, i.e. exit
        // code 3.
        QCOMPARE(err.contains(QStringLiteral("--strict")), exitCode == 3);
    }

    // Files no template should be: each refused (or brought within bounds) with a Turkish
    // message, in a few seconds, whatever it asks for.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Stage 0 expects loadFromFile to throw; stages 1 and 2 expect a clean load, then prepare
        // to fail or succeed.
        QTest::addColumn<int>("stage"); // 0: the load refuses it, 1: the preparation stops, 2: it prints
        QTest::addColumn<QString>("message");
        // Each message is a fragment that must appear in the refusal, decoded from UTF-8 because
        // the literals hold Turkish letters.
        const auto row = [](const char *name, const QByteArray &file, int stage, const char *message) {
            QTest::newRow(name) << file << stage << QString::fromUtf8(message);
        };
        row("two billion rows", oneBand({}, {}, QStringLiteral("20"), QStringLiteral("2000000000")), 0,
            "\"Veri\": RowCount değeri 2.000.000.000 aralık dışında (0 ile 1.000.000 arasında olmalı).");
        // 50 << 20 is 52,428,800 characters, past the limit of 1,048,576, i.e. 1 << 20.
        row("a memo of 50 MB",
            oneBand({}, {}, QStringLiteral("20"), QStringLiteral("1"), QString(50 << 20, u'a')), 0,
            "\"M\": metin çok uzun (52.428.800 karakter; en çok 1.048.576).");
        row("paper of a kilometre", oneBand(QStringLiteral("PaperWidth=\"1000000\""), {}), 0,
            "\"Page1\": PaperWidth değeri 1.000.000 aralık dışında (1 ile 5.000 arasında olmalı).");
        // Each margin alone is a plain number; the refusal names RightMargin, whose allowed range
        // is shown as 0 to 60 once the left margin of 150 is taken.
        row("margins wider than the paper",
            oneBand(QStringLiteral("LeftMargin=\"150\" RightMargin=\"100\""), {}), 0,
            "\"Page1\": RightMargin değeri 100 aralık dışında (0 ile 60 arasında olmalı).");
        row("margin below zero", oneBand(QStringLiteral("TopMargin=\"-5\""), {}), 0,
            "\"Page1\": TopMargin değeri -5 aralık dışında (0 ile 297 arasında olmalı).");
        // 1e308 is still a finite double, so it is read and then refused as out of range, with the
        // memo's name.
        row("a coordinate of 1e308", oneBand({}, QStringLiteral("Left=\"1e308\"")), 0,
            "\"M\": Left değeri 1E+308 aralık dışında (-100.000 ile 100.000 arasında olmalı).");
        // 1e999 overflows a double, and the refusal calls it not a number rather than treating it
        // as infinity; the expected fragment has no element name.
        row("a number past any double", oneBand({}, QStringLiteral("Top=\"1e999\"")), 0,
            "Top değeri \"1e999\" bir sayı değil.");
        row("a band of negative height", oneBand({}, {}, QStringLiteral("-20")), 0,
            "\"Veri\": Height değeri -20 aralık dışında (0 ile 100.000 arasında olmalı).");
        // Font heights load and print: the only effect is a warning, and the printed height is
        // clamped to 1000 px in absolute value, which the test checks on the first prepared item.
        row("font of 2147483647 pixels", oneBand({}, QStringLiteral("Font.Height=\"2147483647\"")), 2,
            "Satır 5: \"M\" (TfrxMemoView) — Font.Height=\"2147483647\" çok büyük; 1000 piksel olarak "
            "basılacak.");
        row("font of -2147483648 pixels", oneBand({}, QStringLiteral("Font.Height=\"-2147483648\"")), 2,
            "Satır 5: \"M\" (TfrxMemoView) — Font.Height=\"-2147483648\" çok büyük; 1000 piksel olarak "
            "basılacak.");
        // Past the signed 32 bits: read as the number written, not wrapped round to a tiny font.
        row("font of 4294967295 pixels", oneBand({}, QStringLiteral("Font.Height=\"4294967295\"")), 2,
            "Satır 5: \"M\" (TfrxMemoView) — Font.Height=\"4294967295\" çok büyük; 1000 piksel olarak "
            "basılacak.");
        // Also past 32 bits, on the negative side; read as written, it is clamped like the others.
        row("font of -5000000000 pixels", oneBand({}, QStringLiteral("Font.Height=\"-5000000000\"")), 2,
            "Satır 5: \"M\" (TfrxMemoView) — Font.Height=\"-5000000000\" çok büyük; 1000 piksel olarak "
            "basılacak.");
        row("highlight font of 4294967295 pixels",
            oneBand({}, QStringLiteral("Highlight.Condition=\"True\" Highlight.Font.Height=\"4294967295\"")),
            2,
            "Satır 5: \"M\" (TfrxMemoView) — Highlight.Font.Height=\"4294967295\" çok büyük; 1000 piksel "
            "olarak basılacak.");
        // The first 120 bytes of the band template end in the middle of the document.
        row("cut short", oneBand({}, {}).left(120), 0, "XML yapısı bozuk (belge yarıda bitiyor).");
        row("tags crossed", "<TfrxReport><TfrxReportPage></TfrxReport>", 0,
            "XML yapısı bozuk (açılış ve kapanış etiketleri uyuşmuyor).");
        // The explicit length keeps the embedded zero bytes, which the const char* constructor
        // would stop at; the expected text ends at "(" so the detail that follows is not pinned.
        row("not XML at all", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0,
            "dosya bir XML belgesi değil (");
        // Each entity repeats the one before ten times, so the attribute value expands far beyond
        // the few hundred bytes written.
        row("entities unpacking to gigabytes",
            "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a "
            "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
            "<TfrxReport ScriptText.Text=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"/>",
            0, "(varlıklar (entity) çok fazla genişliyor).");
        // Small on disk, so it passes the size check that filesTooBigOrNoFile hits, and is refused
        // only when unpacking goes past 256 MB.
        row("gzip of 300 MB", gzipOfZeros(300LL << 20), 0, "açıldığında 256 MB'ı geçiyor.");
        // A million 20 px rows at 52 a page need over 19,000 pages, past the limit of 10,000 named
        // in the message, so preparation stops.
        row("ten thousand pages and more", oneBand({}, {}, QStringLiteral("20"), QStringLiteral("1000000")),
            1,
            "Rapor 10.000 sayfayı geçiyor; hazırlama durduruldu. Sınır, rapor ayarlarında [Hazırlama] "
            "SayfaSınırı ile değiştirilebilir.");
        // Rows of height 0 never move to a new page, so all the rows pile onto one page until the
        // 200,000-object limit stops preparation.
        row("rows of no height", oneBand({}, {}, QStringLiteral("0"), QStringLiteral("1000000")), 1,
            "\"Veri\" bandı bir sayfaya 200.000 nesneden fazlasını koyuyor; hazırlama durduruldu.");
    }
    void badFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, stage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bozuk.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        QElapsedTimer timer;
        timer.start();
        Report r;
        QString said;
        // Only AppError is caught; any other exception fails the test.
        try {
            r.loadFromFile(path);
        } catch (const AppError &e) {
            said = e.message();
        }
        if (stage == 0) {
            // Every refusal is prefixed with the file name and the template wording before the
            // row's fragment.
            QVERIFY2(said.startsWith(QString::fromUtf8("\"bozuk.fr3\" rapor şablonu")), qPrintable(said));
            QVERIFY2(said.contains(message), qPrintable(said));
            // A refused load must leave no template behind.
            QVERIFY(r.tmpl().isEmpty());
        } else {
            QVERIFY2(said.isEmpty(), qPrintable(said));
            // prepare returns false when preparation is stopped, and then the message goes to
            // errors() and no pages are kept.
            const bool prepared = r.prepare();
            QCOMPARE(prepared, stage == 2);
            if (stage == 1) {
                QCOMPARE(r.errors(), QStringList(message));
                QVERIFY(r.pages().isEmpty());
            } else {
                QCOMPARE(r.printWarnings(), QStringList(message));
                const PreparedItem &item = r.pages()[0].items[0];
                // The first item on the first page is the memo; abs covers the rows whose clamped
                // height keeps the negative sign.
                QCOMPARE(std::abs(item.font.height), 1000);
            }
        }
        // No English from the XML reader or the file layer slips through.
        static const QRegularExpression english(
            QStringLiteral(
                R"(\b(the|of|end|document|tag|expected|unexpected|invalid|error|found|entity|limit)\b)"),
            QRegularExpression::CaseInsensitiveOption);
        QString shown = said + r.errors().join(QLatin1Char(' '));
        // Removes the "(entity)" gloss the entity refusal carries on purpose; replace changes
        // shown in place, so the failure text is printed without it.
        QVERIFY2(!english.match(shown.replace(QStringLiteral("(entity)"), QString())).hasMatch(),
                 qPrintable(shown));
        // 30 seconds per row, whatever the file asks for, covering both load and preparation.
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    }

    // A file larger than any template is not even read; a folder is no template.
    void filesTooBigOrNoFile()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("buyuk.fr3"));
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 65 MB is just past the 64 MB limit the refusal names; resizing makes the size without
        // writing the bytes.
        QVERIFY(f.resize(65LL << 20));
        f.close();
        // Returns the refusal's text, or an empty string when the file loads.
        const auto refusal = [](const QString &path) {
            try {
                loadTemplateFile(path);
            } catch (const AppError &e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(refusal(big),
                 QString::fromUtf8("\"%1\" rapor şablonu açılamadı: dosya 64 MB'tan büyük.").arg(big));
        // A directory gets its own exact refusal text, with nothing after "bir klasör".
        QCOMPARE(refusal(dir.path()),
                 QString::fromUtf8("\"%1\" rapor şablonu açılamadı: bir klasör").arg(dir.path()));
    }

    // The page limit comes from the engine's settings file; a template set without a file is held
    // to the same row limit as a loaded one.
    void pageLimitFromSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("rows");
        // A stopped preparation keeps no pages, hence 0.
        QTest::addColumn<int>("pages"); // 0: stopped
        QTest::addColumn<QString>("message");
        // 297 mm less 20 of margins, rows of 20 px: 52 rows a page.
        QTest::newRow("within the setting") << QStringLiteral("5") << 52 * 5 << 5 << QString();
        // One more row needs a sixth page, past the setting of 5, so preparation stops with the
        // limit in the message.
        QTest::newRow("past the setting")
            << QStringLiteral("5") << 52 * 5 + 1 << 0
            << QString::fromUtf8("Rapor 5 sayfayı geçiyor; hazırlama durduruldu. "
                                 "Sınır, rapor ayarlarında [Hazırlama] SayfaSınırı "
                                 "ile değiştirilebilir.");
        // A value that is not a number is not taken as the limit: the same 261 rows then print as
        // 6 pages with no error.
        QTest::newRow("a setting that is no number") << QStringLiteral("çok") << 52 * 5 + 1 << 6 << QString();
        // Set directly on the template, 2,000,000,000 rows never meet the load-time RowCount
        // check, so prepare must refuse them with its own message.
        QTest::newRow("rows past any page count")
            << QStringLiteral("5") << 2000000000 << 0
            << QString::fromUtf8(
                   "\"Veri\" bandının RowCount değeri 2.000.000.000 çok büyük (en çok 1.000.000).");
    }
    void pageLimitFromSettings()
    {
        QFETCH(QString, setting);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        // The limit is written to the settings file before the report reads it in prepare.
        IniFile(ini).write(Report::PageLimitSection, Report::PageLimitKey, setting);
        Template t = readTemplate(oneBand({}, {}), QStringLiteral("x.fr3")).tmpl;
        // Changing rowCount after reading bypasses the range check that readTemplate applies to
        // the file.
        t.pages[0].bands[0].rowCount = rows;
        Report r;
        // The settings file must be set before prepare, which reads the page limit from it.
        r.setSettingsFile(ini);
        r.setTemplate(t);
        QCOMPARE(r.prepare(), pages > 0);
        QCOMPARE(r.pages().size(), pages);
        QCOMPARE(r.errors(), message.isEmpty() ? QStringList() : QStringList(message));
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
