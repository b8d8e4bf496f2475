/*
 * Checks the office exports against what independent readers recover from them. XLSX cells from
 * writeXlsxCells are read back through a Python script. RTF from rtfDocument is matched with
 * regular expressions and decoded with rtfDecoded. exportPages runs once per format name over a
 * memo holding HTML tags. mailWithAttachment runs against a shell script named xdg-email put first
 * on PATH. The helpers text and page build items in millimetres, so each test states only
 * positions, strings and the fields it changes.
 */
#include "config/errors.h"
#include "config/formats.h"
#include "report/export.h"
#include "report/officeexport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// The rectangle is in millimetres and defaults to 40 x 5. Every other PreparedItem field keeps its
// default, so tests set font, alignment or allowHtml on the result afterwards.
PreparedItem text(double x, double y, const QString &s, double w = 40, double h = 5)
{
    PreparedItem item;
    item.rect = QRectF(x, y, w, h);
    item.text = s;
    return item;
}

// Every page from this helper is 210 x 99 mm. A test that needs another size overwrites size
// afterwards, as the RTF test does with 297 x 210.
PreparedPage page(std::initializer_list<PreparedItem> items)
{
    PreparedPage p;
    p.size = QSizeF(210, 99);
    p.items = items;
    return p;
}

// Reads the first sheet back with an independent library: one line a row, "kind:value" cells with
// tabs between.
QStringList readXlsx(const QString &path)
{
    // PYTHON3 and READBACK_SCRIPT come from the build. On a 60 s timeout or a nonzero exit, the
    // returned list holds only the script's standard error, so the comparison fails showing that
    // message instead of cells.
    QProcess p;
    p.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK_SCRIPT), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QString::fromUtf8(p.readAllStandardError())};
    QStringList lines;
    const QJsonArray rows =
        QJsonDocument::fromJson(p.readAllStandardOutput()).array()[0].toArray()[1].toArray();
    for (const QJsonValue &row : rows) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonArray pair = cell.toArray();
            // An empty cell becomes an empty string, so a row keeps its separators. A row of three
            // texts and one empty cell joins to "text:a\ttext:b\ttext:c\t", as in the expected
            // first two rows.
            cells.append(pair[0].toString() == QLatin1String("empty")
                             ? QString()
                             : pair[0].toString() + u':' + pair[1].toVariant().toString());
        }
        lines.append(cells.join(u'\t'));
    }
    return lines;
}

// An RTF \uN? escape read back.
QString rtfDecoded(const QString &rtf)
{
    QString out = rtf;
    // Line breaks are restored first, together with the space that ends the control word, so
    // "bir\line Yalnız" reads back as "bir\nYalnız".
    out.replace(QStringLiteral("\\line "), QStringLiteral("\n"));
    static const QRegularExpression u(QStringLiteral(R"(\\u(-?\d+)\?)"));
    QRegularExpressionMatch m;
    while ((m = u.match(out)).hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toShort())));
    // Escaped braces and backslashes go back to single characters, which is how the frame text
    // carried its braces and backslash.
    out.replace(QStringLiteral("\\{"), QStringLiteral("{"));
    out.replace(QStringLiteral("\\}"), QStringLiteral("}"));
    out.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return out;
}

} // namespace

class TestOfficeExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every slot, so all tests share the program's formats.
    void initTestCase() { formats::setProgramFormats(); }

    // Texts land in cells by their rows and columns, pages one under the other; amounts, whole
    // numbers and dates are typed, a code with a leading zero and two texts in one cell stay text.
    void xlsxCellsByRowsAndColumns()
    {
        // Page one's second item sits at y 10.4 and its amount at x 60.5, yet they share a row and
        // a column with their neighbours. Page two's rows go below page one's. The last two items,
        // at x 160 and 160.3, fall into one cell.
        QList<PreparedPage> pages{
            page({text(10, 10, QStringLiteral("Borçlu")), text(60, 10.4, QStringLiteral("Tutar")),
                  text(110, 10, QStringLiteral("Vade")), text(10, 20, QStringLiteral("Ayşe Yılmaz")),
                  text(60.5, 20, QStringLiteral("1.500,50")), text(110, 20, QStringLiteral("25.04.2019"))}),
            page({text(10, 10, QStringLiteral("İsmail Çelik")), text(60, 10, QStringLiteral("12")),
                  text(110, 10, QStringLiteral("00123")), text(160, 10, QStringLiteral("<b>kalın</b>")),
                  text(160.3, 10, QStringLiteral("yan"))}),
        };
        pages[1].items[3].allowHtml = true; // its tags are formatting, not text
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
        writeXlsxCells(pages, path);
        // "1.500,50" must arrive as the number 1500.5 and the date as a date. "00123" stays text,
        // since a number would lose the leading zero. The two texts of one cell are joined by a
        // space, with the bold tags gone.
        const QStringList expected{
            QStringLiteral("text:Borçlu\ttext:Tutar\ttext:Vade\t"),
            QStringLiteral("text:Ayşe Yılmaz\tnumber:1500.5\tdate:25.04.2019\t"),
            QStringLiteral("text:İsmail Çelik\tnumber:12\ttext:00123\ttext:kalın yan"),
        };
        const QStringList read = readXlsx(path);
        QCOMPARE(read.join(u'\n'), expected.join(u'\n'));
    }

    // Each page a section of its size, each text a frame where it was designed (twips within
    // 0.1 mm), its letters and the RTF's own characters read back as they were.
    void rtfFramesAtTheirPlaces()
    {
        PreparedItem bold = text(25.4, 50.8, QStringLiteral("Ödeme {günü} \\ ğüşıöç İ"), 76.2, 12.7);
        // Style 1 is expected to produce \b below. Height -16 is expected as \fs24, since RTF
        // counts font size in half-points.
        bold.font.style = 1;
        bold.font.height = -16; // 12 pt
        bold.hAlign = HAlign::Right;
        PreparedItem twoLines = text(100, 70, QStringLiteral("bir\nYalnız"));
        PreparedPage second = page({twoLines});
        second.size = QSizeF(297, 210);
        // Read as Latin-1, so any byte above 0x7F would show up in the ASCII check below.
        const QString rtf = QString::fromLatin1(rtfDocument({page({bold}), second}));

        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1")));
        // Section sizes are in twips, 1440 to the inch. A width of 11906 twips gives 11906 * 25.4
        // / 1440 = 209.999 mm, within the 0.1 mm allowed.
        const QRegularExpression section(QStringLiteral(R"(\\sectd\\sbkpage\\pgwsxn(\d+)\\pghsxn(\d+))"));
        QList<QSizeF> sizes;
        for (const QRegularExpressionMatch &m : section.globalMatch(rtf))
            sizes.append(
                QSizeF(m.captured(1).toDouble() * 25.4 / 1440, m.captured(2).toDouble() * 25.4 / 1440));
        QCOMPARE(sizes.size(), 2);
        QVERIFY(std::abs(sizes[0].width() - 210) < 0.1 && std::abs(sizes[0].height() - 99) < 0.1);
        QVERIFY(std::abs(sizes[1].width() - 297) < 0.1 && std::abs(sizes[1].height() - 210) < 0.1);

        // Captures 1 to 4 are posx, posy, absw and absh (written with a minus sign). Capture 5 is
        // the alignment, 6 the font size in half-points, 7 any character control words such as \b,
        // and 8 the text up to the closing \par}.
        const QRegularExpression frame(QStringLiteral(
            R"(\\posx(\d+)\\posy(\d+)\\absw(\d+)\\absh-(\d+)(\\q[lrcj])\\f\d+\\fs(\d+)\\cf\d+((?:\\[a-z]+)*) (.*)\\par\})"));
        QList<QRegularExpressionMatch> frames;
        for (const QRegularExpressionMatch &m : frame.globalMatch(rtf))
            frames.append(m);
        QCOMPARE(frames.size(), 2);
        const auto mm = [](const QString &twips) { return twips.toDouble() * 25.4 / 1440; };
        QVERIFY(std::abs(mm(frames[0].captured(1)) - 25.4) < 0.1);
        QVERIFY(std::abs(mm(frames[0].captured(2)) - 50.8) < 0.1);
        QVERIFY(std::abs(mm(frames[0].captured(3)) - 76.2) < 0.1);
        QVERIFY(std::abs(mm(frames[0].captured(4)) - 12.7) < 0.1);
        QCOMPARE(frames[0].captured(5), QStringLiteral("\\qr"));
        QCOMPARE(frames[0].captured(6), QStringLiteral("24"));
        QCOMPARE(frames[0].captured(7), QStringLiteral("\\b"));
        QCOMPARE(rtfDecoded(frames[0].captured(8)), bold.text);
        QVERIFY(std::abs(mm(frames[1].captured(1)) - 100) < 0.1);
        QCOMPARE(rtfDecoded(frames[1].captured(8)), twoLines.text);
        // Only ASCII in the file: the letters travel as \u escapes, whatever code page reads them.
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](QChar c) { return c.unicode() < 0x80; }));
        // Unescaped opening and closing braces must balance. The escaped ones that came from the
        // text are subtracted from both counts.
        QCOMPARE(rtf.count(u'{') - rtf.count(QStringLiteral("\\{")),
                 rtf.count(u'}') - rtf.count(QStringLiteral("\\}")));
    }

    // Every export that writes text carries what the page reads, never a memo's formatting tags;
    // the office formats are chosen by name like the others.
    void exportsCarryTextNotTags_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << QStringLiteral("csv");
        QTest::newRow("txt") << QStringLiteral("txt");
        QTest::newRow("html") << QStringLiteral("html");
        QTest::newRow("rtf") << QStringLiteral("rtf");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }
    void exportsCarryTextNotTags()
    {
        QFETCH(QString, format);
        PreparedItem memo = text(10, 10, QStringLiteral("<b>Yalnız</b> <font color=\"red\">beş</font> lira"));
        memo.allowHtml = true;
        // Each name must map to a format, and that format's suffix must be the same name.
        const std::optional<ExportFormat> f = exportFormatFromName(format);
        QVERIFY(f);
        QCOMPARE(exportSuffix(*f), format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senet.") + format);
        // One page exports to exactly one file, and exportPages returns it.
        QCOMPARE(exportPages({page({memo})}, *f, path), QStringList{path});
        QString written;
        if (format == QLatin1String("xlsx")) {
            written = readXlsx(path).join(u'\n');
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // RTF is decoded from its escapes and HTML read as UTF-8. CSV and TXT are read byte
            // for byte, which suffices for the ASCII part checked.
            written = format == QLatin1String("rtf")    ? rtfDecoded(QString::fromLatin1(bytes))
                      : format == QLatin1String("html") ? QString::fromUtf8(bytes)
                                                        : QString::fromLatin1(bytes); // cp1254: ASCII here
        }
        // CSV and TXT are only checked for "Yaln", because their dotless i is not ASCII and
        // reading as Latin-1 garbles it. The other formats must keep the whole sentence with the
        // spaces between the tagged words.
        QVERIFY2(written.contains(format == QLatin1String("rtf") || format == QLatin1String("xlsx") ||
                                          format == QLatin1String("html")
                                      ? QStringLiteral("Yalnız beş lira")
                                      : QStringLiteral("Yaln")),
                 qPrintable(written));
        // Neither raw nor escaped tags may appear, nor the font attribute.
        QVERIFY2(!written.contains(QStringLiteral("&lt;b")) && !written.contains(QStringLiteral("<b>")) &&
                     !written.contains(QStringLiteral("color=")),
                 qPrintable(written));
    }

    // The file goes to the desktop's mail program as it is named, spaces and quotes included, as
    // arguments and never through a shell; without one the user is told.
    void mailHandsTheFileToTheMailProgram()
    {
        QTemporaryDir dir;
        const QString seen = dir.filePath(QStringLiteral("arguments"));
        QFile script(dir.filePath(QStringLiteral("xdg-email")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes one argument a line to a .tmp file and then renames it. The file
        // therefore appears only when complete, and the wait below never reads a partial list.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + seen.toUtf8() + ".tmp\"\nmv \"" +
                     seen.toUtf8() + ".tmp\" \"" + seen.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The temporary directory goes first on PATH, so this script is found before any installed
        // xdg-email.
        qputenv("PATH", dir.path().toUtf8() + ':' + path);
        // The name holds spaces, quotes and a $(...) command substitution. A shell would split it
        // or run the substitution. The expected list requires it as one unchanged argument.
        const QString file = dir.filePath(QStringLiteral("Senet 'Ayşe' $(rm -rf x).pdf"));
        mailWithAttachment(file, QStringLiteral("Senet - Ayşe"));
        // Polls for up to 10 s rather than assuming the call waits for the program to finish.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 10000);
        QFile args(seen);
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                              QStringLiteral("Senet - Ayşe"), QStringLiteral("--attach"), file}));

        // PATH names a directory that does not exist, so no xdg-email can be found. The call must
        // throw an AppError naming the program.
        qputenv("PATH", dir.filePath(QStringLiteral("bos")).toUtf8());
        try {
            mailWithAttachment(file, QString());
            QFAIL("a missing mail program passed");
        } catch (const AppError &e) {
            QVERIFY(e.message().contains(QStringLiteral("xdg-email")));
        }
        // Restores PATH for the tests that follow.
        qputenv("PATH", path);
    }
};

QTEST_MAIN(TestOfficeExport)
#include "tst_officeexport.moc"
