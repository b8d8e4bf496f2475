/*
 * Tests the rendering and export of prepared report pages. PDFs are checked through poppler's
 * pdfinfo and pdffonts, pdfWords and a hand check of the cross-reference table. Printing is tested
 * with calibration, and the command-line TOOL in every format. Also covered: replacing an export
 * only when complete, and layout rules such as wrapping, fixed-resolution line breaks and objects
 * that are not printable. NoteReport loads the senet.fr3 fixture with two in-memory data sets and
 * a variable callback. prepare() must succeed before pages() is read. Positions are compared in
 * millimetres against template pixel values converted with pxToMm, plus the 10 mm margin and the
 * text gaps.
 */
#include "config/cp1254.h"
#include "config/errors.h"
#include "config/formats.h"
#include "diskfull.h"
#include "report/export.h"
#include "report/printing.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/templatefile.h"

#include "pdfwords.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

QString fixture(const char *name)
{
    // FIXTURES is a directory defined by the build.
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

using pdftest::pdfWords;
using pdftest::Word;

// Returns the first word whose text matches exactly, or nullptr. The pointer points into words, so
// the list must outlive it. Calls on a temporary list only test the result against null.
const Word *findWord(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

// Joins all word texts with spaces, for failure messages.
QString wordList(const QList<Word> &words)
{
    QStringList l;
    for (const Word &w : words)
        l.append(w.text);
    return l.join(QLatin1Char(' '));
}

// The note fixture over three amount rows, one page each.
struct NoteReport
{
    // The CSV text has a header line and ';' between fields. senet has one row. tutar has three,
    // which become the three pages of the prepared report.
    MemoryDataSet senet =
        MemoryDataSet::fromCsv(QString::fromUtf8("BORCLU;ADRES\nIşıl Çağlar Öztürk;İzmir\n"));
    MemoryDataSet tutar = MemoryDataSet::fromCsv(
        QStringLiteral("TUTAR;VADE_TARIHI\n100;25.04.2019\n2150,75;25.05.2019\n1234567,5;25.06.2019\n"));
    // report is declared after the data sets it is given the addresses of, so they are built
    // before it and destroyed after it.
    Report report;
    QStringList seen;

    NoteReport()
    {
        report.loadFromFile(fixture("senet.fr3"));
        report.setDataSet(QStringLiteral("Fr_Senet"), &senet);
        report.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        // Answers only Senet_Yazi, in any letter case. Other names get nullopt, leaving them to
        // the report. Each call records the current TUTAR, so seen shows the row that was current
        // at each evaluation.
        report.setVariableCallback([this](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            seen.append(tutar.value(QStringLiteral("TUTAR")).toString());
            return QString::fromUtf8("İKİBİN.TL / YETMİŞBEŞ.Kr %1")
                .arg(tutar.value(QStringLiteral("TUTAR")).toString());
        });
    }
};

// The cross-reference table of a PDF points at its objects: startxref at "xref", each entry in use
// at "<number> 0 obj". Readers repair a broken table silently, so this is checked by hand.
QString xrefProblem(const QByteArray &pdf)
{
    // The last startxref is the one a reader follows.
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return QStringLiteral("startxref yok");
    // Skips the nine letters of "startxref". The offset is the first number after them.
    const qsizetype xref = pdf.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (!pdf.mid(xref).startsWith("xref"))
        return QStringLiteral("startxref %1 xref'i göstermiyor").arg(xref);
    QList<QByteArray> lines = pdf.mid(xref).split('\n');
    // The line after "xref" is the subsection header, first object number and count. Only this
    // first subsection is checked. A count of 1 or less holds nothing beyond the free entry.
    const QList<QByteArray> section = lines.value(1).trimmed().split(' ');
    const int count = section.value(1).toInt();
    if (count <= 1)
        return QStringLiteral("xref boş");
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = lines.value(2 + i);
        // Only entries marked "n" are in use. Free entries point at no object and are skipped.
        if (!entry.contains(" n"))
            continue;
        // The first ten characters hold the byte offset. The object there must be numbered first
        // plus i: with first 0 and i 3, the bytes must start "3 0 obj".
        const qlonglong offset = entry.left(10).toLongLong();
        if (!pdf.mid(offset).startsWith(
                QByteArray(QByteArray::number(i + section.value(0).toInt()) + " 0 obj")))
            return QStringLiteral("%1. nesnenin yeri yanlış: %2").arg(i).arg(offset);
    }
    return {};
}

constexpr double Tolerance = 0.1; // mm

// Returns an empty array when the file cannot be opened, which fails any content check that
// follows.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { formats::setProgramFormats(); }

    // Title, author, subject and creator reach the PDF's document properties, Turkish letters
    // included, and the file stays whole: poppler reads it without a complaint, text and all.
    void pdfDocumentProperties_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("subject");
        QTest::newRow("hepsi") << QString::fromUtf8("Senet - düz A4 kağıda")
                               << QStringLiteral("Orvek Pagrimo 1.0.1")
                               << QString::fromUtf8("Orvek Pagrimo PDF dışa aktarımı (çıktı)");
        // With no author or subject, pdfinfo prints no such line. props.value then gives an empty
        // string, which equals the empty expected value.
        QTest::newRow("yazar yok") << QStringLiteral("senet") << QString()
                                   << QString::fromUtf8("Konu: ĞÜŞİÖÇ");
        QTest::newRow("yalnız başlık") << QStringLiteral("senet") << QString() << QString();
    }
    void pdfDocumentProperties()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, subject);
        NoteReport note;
        QVERIFY2(note.report.prepare(), qPrintable(note.report.errorText()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("senet.pdf"));
        PdfInfo info;
        info.title = title;
        info.author = author;
        info.subject = subject;
        info.creator = QStringLiteral("Orvek Pagrimo");
        exportPdf(note.report.pages(), pdf, info);

        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(p.waitForFinished());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Any message on standard error means poppler found something wrong in the file.
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QMap<QString, QString> props;
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            // Splits at the first colon only, so a subject like "Konu: ĞÜŞİÖÇ" keeps its own
            // colon.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                props.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        QCOMPARE(props.value(QStringLiteral("Title")), title);
        QCOMPARE(props.value(QStringLiteral("Author")), author);
        QCOMPARE(props.value(QStringLiteral("Subject")), subject);
        QCOMPARE(props.value(QStringLiteral("Creator")), info.creator);
        // One page for each of tutar's three rows.
        QCOMPARE(props.value(QStringLiteral("Pages")), QStringLiteral("3"));
        QVERIFY2(findWord(pdfWords(pdf, 3), QString::fromUtf8("Öztürk")),
                 qPrintable(wordList(pdfWords(pdf, 3))));
        const QString problem = xrefProblem(readAll(pdf));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Every page of a PDF keeps its paper's exact size, not rounded to whole points (the note form
    // of 210 x 99 mm came out 209.9 x 99.13 mm), and what is on it stays where it was.
    void pdfPageSizesAreExact_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes"); // mm, one a page
        QTest::newRow("senet formu") << QList<QSizeF>{QSizeF(210, 99)};
        QTest::newRow("karışık") << QList<QSizeF>{QSizeF(210, 99), QSizeF(210, 297), QSizeF(99, 210),
                                                  QSizeF(148, 210)};
        // A fractional size, to show sizes are not rounded to whole points.
        QTest::newRow("küsuratlı") << QList<QSizeF>{QSizeF(203.7, 101.35)};
    }
    void pdfPageSizesAreExact()
    {
        QFETCH(QList<QSizeF>, sizes);
        QList<PreparedPage> pages;
        for (const QSizeF &size : sizes) {
            PreparedPage page;
            page.size = size;
            PreparedItem word;
            word.text = QStringLiteral("Köşe");
            word.rect = QRectF(12, 8, 40, 8);
            page.items = {word};
            pages.append(page);
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sayfa.pdf"));
        exportPdf(pages, pdf, QStringLiteral("sayfa"));
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QString::number(sizes.size()), pdf});
        QVERIFY(p.waitForFinished());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.readAllStandardError().isEmpty(), qPrintable(out));
        static const QRegularExpression line(
            QStringLiteral(R"(Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)"));
        int seen = 0;
        for (auto it = line.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The page number pdfinfo prints indexes the expected sizes.
            const QSizeF mm = sizes.at(m.captured(1).toInt() - 1);
            const QSizeF pts(m.captured(2).toDouble(), m.captured(3).toDouble());
            // pdfinfo writes two decimals: within 0.01 pt, 0.004 mm.
            QVERIFY2(std::abs(pts.width() - mm.width() * 72 / 25.4) <= 0.0051 &&
                         std::abs(pts.height() - mm.height() * 72 / 25.4) <= 0.0051,
                     qPrintable(QStringLiteral("%1 x %2 pt for %3 x %4 mm")
                                    .arg(pts.width())
                                    .arg(pts.height())
                                    .arg(mm.width())
                                    .arg(mm.height())));
            ++seen;
        }
        // Every page must have had its size line.
        QCOMPARE(seen, sizes.size());
        const QString problem = xrefProblem(readAll(pdf));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The word stays 12 mm from the left and 8 mm from the top edge of each page: the same place
        // on every page, whatever its size.
        std::optional<QPointF> first;
        for (int i = 0; i < sizes.size(); ++i) {
            const QList<Word> words = pdfWords(pdf, i + 1);
            // The single item on each page must come out as a single word.
            QCOMPARE(words.size(), 1);
            const QPointF at = words[0].box.topLeft();
            // The word must start within 0.2 mm of x 12 and within 1 mm of y 8. The vertical
            // allowance is wider.
            QVERIFY2(std::abs(at.x() - 12) < 0.2 && std::abs(at.y() - 8) < 1.0,
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
            if (!first)
                first = at;
            // Each page's word must stand within 0.03 mm of page one's, whatever the page size.
            QVERIFY2(QLineF(at, *first).length() < 0.03,
                     qPrintable(QStringLiteral("page %1: %2,%3 against %4,%5")
                                    .arg(i + 1)
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(first->x())
                                    .arg(first->y())));
        }
    }

    // Each text stands where the template puts it: margin + band + object + gap, to 0.1 mm.
    void pdfTextStandsWhereTheTemplatePutsIt()
    {
        NoteReport note;
        QVERIFY2(note.report.prepare(), qPrintable(note.report.errorText()));
        QCOMPARE(note.report.pages().size(), 3);
        QCOMPARE(note.seen, QStringList({QStringLiteral("100"), QStringLiteral("2150,75"),
                                         QStringLiteral("1234567,5")}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("senet.pdf"));
        exportPdf(note.report.pages(), pdf);

        // Text is inset from its object's box by 2 px horizontally and 1 px vertically. The title
        // band is 45.35436 px tall.
        const double margin = 10, gapX = pxToMm(2), gapY = pxToMm(1);
        const double titleBand = pxToMm(45.35436);
        const QList<Word> first = pdfWords(pdf, 1);
        // "Borçlu:" left aligned at Left 37.7953 px, Top 18.89765 px in the master band below the title.
        const Word *borclu = findWord(first, QString::fromUtf8("Borçlu:"));
        QVERIFY2(borclu, qPrintable(wordList(first)));
        // Left 37.7953 px is 10 mm, so the left edge expected is margin + 10 + gapX.
        QVERIFY2(qAbs(borclu->box.left() - (margin + 10 + gapX)) < Tolerance,
                 qPrintable(QString::number(borclu->box.left())));
        // Top 18.89765 px is 5 mm below the title band.
        QVERIFY2(qAbs(borclu->box.top() - (margin + titleBand + 5 + gapY)) < Tolerance,
                 qPrintable(QString::number(borclu->box.top())));
        // "100,00" right aligned in a box from 400 px, 151.1812 px wide.
        const Word *amount = findWord(first, QStringLiteral("100,00"));
        QVERIFY2(amount, qPrintable(wordList(first)));
        // Right-aligned text ends one horizontal gap inside the box's right edge.
        QVERIFY2(qAbs(amount->box.right() - (margin + pxToMm(400 + 151.1812) - gapX)) < Tolerance,
                 qPrintable(QString::number(amount->box.right())));
        // The title, centred across the page's printable width.
        const Word *title = findWord(first, QStringLiteral("SENET"));
        const Word *titleEnd = findWord(first, QString::fromUtf8("ĞÜŞİÖÇ"));
        QVERIFY(title && titleEnd);
        // The midpoint between the first and last title words must be at 105 mm, half the 210 mm
        // page width.
        QVERIFY(qAbs((title->box.left() + titleEnd->box.right()) / 2 - 105) < Tolerance);
        QVERIFY(qAbs(title->box.top() - (margin + pxToMm(7.55906) + gapY)) < Tolerance);
        // The page footer at the bottom of the page, with the page count.
        const Word *total = findWord(first, QStringLiteral("1"));
        QVERIFY2(total, qPrintable(wordList(first)));
        // The footer band, 22.67718 px high, ends at the bottom margin of the 297 mm page. The
        // text sits 3.77953 px into it, plus the vertical gap.
        QVERIFY(qAbs(total->box.top() - (297 - margin - pxToMm(22.67718) + pxToMm(3.77953) + gapY)) <
                Tolerance);
        // The page count, 3, appears on page one too.
        QVERIFY(findWord(first, QStringLiteral("3")));

        // Fonts embedded, the template's Windows fonts mapped to their free twins.
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished());
        const QStringList fontLines =
            QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n')).mid(2);
        QStringList names;
        for (const QString &line : fontLines) {
            const QStringList cols = line.simplified().split(QLatin1Char(' '));
            // Blank and short lines are skipped.
            if (cols.size() < 7)
                continue;
            names.append(cols[0]);
            // Counted from the right, because the type column can hold spaces. After the emb
            // column come sub, uni and the object's two numbers.
            QCOMPARE(cols[cols.size() - 5], QStringLiteral("yes")); // emb
        }
        names.sort();
        // Exactly these three fonts, each embedded.
        QCOMPARE(names, QStringList({QStringLiteral("LiberationSans"), QStringLiteral("LiberationSans-Bold"),
                                     QStringLiteral("LiberationSerif-Bold")}));

        // Turkish letters come out intact, in both fonts.
        for (const char *w :
             {"Işıl", "Çağlar", "Öztürk", "ÖRNEĞİ", "ğüşıöç", "#İKİBİN.TL", "YETMİŞBEŞ.Kr", "İSTANBUL"})
            QVERIFY2(findWord(first, QString::fromUtf8(w)), w);

        const QList<Word> second = pdfWords(pdf, 2);
        QVERIFY(findWord(second, QStringLiteral("2.150,75")));
        QVERIFY(findWord(second, QStringLiteral("25.05.2019")));
        // The report title shows only once, so it is absent from page two.
        QVERIFY(!findWord(second, QStringLiteral("SENET"))); // the title once
        // The band starts at the top margin on later pages.
        const Word *borclu2 = findWord(second, QString::fromUtf8("Borçlu:"));
        // Page two has no title band, so the master band starts right at the top margin.
        QVERIFY(qAbs(borclu2->box.top() - (margin + 5 + gapY)) < Tolerance);
    }

    // Printing goes through the same renderer, moved by the printer's calibration.
    void printingToAPdfPrinterAppliesCalibration()
    {
        NoteReport note;
        QVERIFY(note.report.prepare());
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString moved = dir.filePath(QStringLiteral("moved.pdf"));
        for (const auto &[file, calibration] :
             {std::pair{plain, Calibration{}}, std::pair{moved, Calibration{3, -2, 100}}}) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            // Pages 2 to 3 only, so the first printed page shows the second amount.
            printPages(printer, note.report.pages(), calibration, 2, 3);
        }
        const QList<Word> a = pdfWords(plain, 1);
        const QList<Word> b = pdfWords(moved, 1);
        const Word *wa = findWord(a, QStringLiteral("2.150,75"));
        const Word *wb = findWord(b, QStringLiteral("2.150,75"));
        QVERIFY2(wa && wb, "the page range starts at page 2");
        QVERIFY(qAbs(wb->box.left() - wa->box.left() - 3) < Tolerance);
        QVERIFY(qAbs(wb->box.top() - wa->box.top() + 2) < Tolerance);
        // The printed page two is the report's third page.
        QVERIFY(findWord(pdfWords(plain, 2), QStringLiteral("1.234.567,50")));
    }

    void calibrationIsKeptPerPrinter()
    {
        QTemporaryDir dir;
        CalibrationStore store(dir.filePath(QStringLiteral("Yazici_Ayar.ini")));
        // A printer with no saved entry loads the default Calibration.
        QCOMPARE(store.load(QStringLiteral("Ofis")), Calibration{});
        store.save(QStringLiteral("Ofis"), {1.5, -0.5, 98});
        store.save(defaultPrinterName(), {2, 2, 100});
        // A second store on the same file must see both saved entries.
        CalibrationStore again(dir.filePath(QStringLiteral("Yazici_Ayar.ini")));
        QCOMPARE(again.load(QStringLiteral("Ofis")), (Calibration{1.5, -0.5, 98}));
        // An empty printer name loads the entry saved under defaultPrinterName().
        QCOMPARE(again.load(QString()), (Calibration{2, 2, 100}));

        // The calibration page marks the offsets it was printed with.
        const PreparedPage page = calibrationPage({1.5, -0.5, 98}, QStringLiteral("Ofis"));
        QString all;
        for (const PreparedItem &item : page.items)
            all += item.text;
        // The calibration page's texts must include the offset 1.5 and the printer name.
        QVERIFY2(all.contains(QStringLiteral("1.5")) && all.contains(QStringLiteral("Ofis")),
                 qPrintable(all));
    }

    void toolExportsEveryFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        for (const char *f : {"pdf", "png", "jpeg", "bmp", "html", "csv", "txt"})
            QTest::newRow(f) << QString::fromLatin1(f)
                             << QString(QStringLiteral("senet.") + QLatin1String(f));
    }
    void toolExportsEveryFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString out = dir.filePath(file);
        const QString senetCsv = dir.filePath(QStringLiteral("senet.csv"));
        const QString tutarCsv = dir.filePath(QStringLiteral("tutar.csv"));
        // The CSV files are copied into the temporary directory, so the tool reads its data from
        // there.
        QFile::copy(fixture("senet.csv"), senetCsv);
        QFile::copy(fixture("tutar.csv"), tutarCsv);
        QProcess tool;
        tool.start(QStringLiteral(TOOL),
                   {fixture("senet.fr3"), QStringLiteral("--out"), out, QStringLiteral("--format"), format,
                    QStringLiteral("--data"), QStringLiteral("Fr_Senet=") + senetCsv,
                    QStringLiteral("--data"), QStringLiteral("Fr_Tutar=") + tutarCsv, QStringLiteral("--var"),
                    QString::fromUtf8("Senet_Yazi=YÜZ.TL / .Kr")});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        if (format == QLatin1String("pdf")) {
            QVERIFY(findWord(pdfWords(out, 3), QStringLiteral("1.234.567,50")));
        } else if (format == QLatin1String("png") || format == QLatin1String("jpeg") ||
                   format == QLatin1String("bmp")) {
            const QImage image = QImage::fromData(data);
            // 210 and 297 mm at 150 / 25.4 px per mm are 1240.2 and 1754.1 px, rounded to 1240 x
            // 1754.
            QCOMPARE(image.size(), QSize(1240, 1754)); // A4 at 150 dpi
            // Page one goes to the given name. The third page's image needs the _3 suffix to be
            // found.
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("senet_3.") + QFileInfo(file).suffix())));
            // A point in the top margin must be blank.
            QVERIFY(image.pixelColor(600, 20) == QColor(Qt::white));
            // The frame of "Vade" is drawn: its left edge at 10 + 10 mm from the paper's corner.
            const int x = qRound(20 * 150 / 25.4),
                      y = qRound((10 + pxToMm(45.35436 + 83.14966 + 9)) * 150 / 25.4);
            QVERIFY(image.pixelColor(x, y).lightness() < 128);
        } else if (format == QLatin1String("html")) {
            const QString html = QString::fromUtf8(data);
            QVERIFY(html.contains(QString::fromUtf8("Borçlu: Işıl Çağlar Öztürk")));
            QCOMPARE(html.count(QStringLiteral("class=\"page\"")), 3);
        } else if (format == QLatin1String("csv")) {
            const QString csv = cp1254::decode(data);
            // The CSV is cp1254, separated by ';', with each row ending in CRLF.
            QVERIFY2(csv.contains(QString::fromUtf8("Borçlu: Işıl Çağlar Öztürk;100,00\r\n")),
                     qPrintable(csv));
            QVERIFY(csv.contains(QStringLiteral("Sayfa 3 / 3")));
        } else {
            const QString text = cp1254::decode(data);
            QVERIFY2(text.contains(QString::fromUtf8("Yalnız #YÜZ.TL / .Kr#")), qPrintable(text));
            // Three pages are separated by two form feeds.
            QCOMPARE(text.count(QLatin1Char('\f')), 2);
            // No empty lines are written.
            QVERIFY(!text.contains(QStringLiteral("\r\n\r\n")));
        }
    }

    // An export is written beside the file and put in its place only when complete: a failure
    // leaves the previous export as it was.
    void exportReplacesTheFileOnlyWhenComplete_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("diskFull");
        for (const char *f : {"pdf", "png", "jpeg", "bmp", "html", "csv", "txt"}) {
            // Each format is tried once normally and once with the disk full.
            QTest::addRow("%s", f) << QString::fromLatin1(f) << false;
            QTest::addRow("%s, disk dolu", f) << QString::fromLatin1(f) << true;
        }
    }
    void exportReplacesTheFileOnlyWhenComplete()
    {
        QFETCH(QString, format);
        QFETCH(bool, diskFull);
        NoteReport note;
        QVERIFY(note.report.prepare());
        const ExportFormat type = *exportFormatFromName(format);
        QTemporaryDir dir;
        const QString name = QStringLiteral("senet.") + exportSuffix(type);
        const QString path = dir.filePath(name);
        const QByteArray old = QByteArrayLiteral("dünkü senetler\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QStringList written;
        if (diskFull) {
            // While full is in scope, the export must throw AppError.
            const DiskFull full;
            QVERIFY_THROWS_EXCEPTION(AppError, exportPages(note.report.pages(), type, path));
        } else {
            written = exportPages(note.report.pages(), type, path);
        }

        // The directory must hold only the target and the files returned. Hidden files are listed
        // too, so any leftover file written beside the target would show.
        QStringList expected{name};
        for (const QString &file : std::as_const(written))
            expected << QFileInfo(file).fileName();
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
        const QByteArray data = readAll(path);
        if (diskFull) {
            // After a failure, the old file is unchanged byte for byte.
            QCOMPARE(data, old);
            return;
        }
        const bool images =
            type == ExportFormat::Png || type == ExportFormat::Jpeg || type == ExportFormat::Bmp;
        // Images are one file a page, three here. The other formats write one file.
        QCOMPARE(written.size(), images ? 3 : 1);
        if (type == ExportFormat::Pdf) {
            // The PDF must be complete, from header to %%EOF.
            QVERIFY(data.startsWith("%PDF-") && data.trimmed().endsWith("%%EOF"));
            QVERIFY(findWord(pdfWords(path, 3), QStringLiteral("1.234.567,50")));
        } else if (images) {
            QCOMPARE(QImage::fromData(data).size(), QSize(1240, 1754));
        } else {
            // The footer text is ASCII, so it is found in the raw bytes whatever the encoding.
            QVERIFY(data.contains("Sayfa 3 / 3"));
        }
    }

    // The landscape list: the last row, two pages.
    void toolExportsTheListInEveryFormat_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *f : {"pdf", "png", "jpeg", "bmp", "html", "csv", "txt"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void toolExportsTheListInEveryFormat()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        // No --format is passed, unlike the previous tool test. The suffix of --out is all that
        // names the format.
        const QString out = dir.filePath(QStringLiteral("liste.") + format);
        QProcess tool;
        tool.start(QStringLiteral(TOOL),
                   {fixture("liste.fr3"), QStringLiteral("--out"), out, QStringLiteral("--data"),
                    QStringLiteral("Musteri=") + fixture("musteri.csv")});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        const QString lastRow = QString::fromUtf8("40. MÜŞTERİ 40 IŞIK");
        if (format == QLatin1String("pdf")) {
            QString words;
            for (const Word &w : pdfWords(out, 2))
                words += w.text + QLatin1Char(' ');
            // The last row on page two must carry its city and amount in order.
            QVERIFY2(words.contains(lastRow + QString::fromUtf8(" Muğla 49.380,00")), qPrintable(words));
        } else if (format == QLatin1String("html")) {
            QVERIFY(QString::fromUtf8(data).contains(lastRow));
        } else if (format == QLatin1String("csv")) {
            QVERIFY(cp1254::decode(data).contains(lastRow + QString::fromUtf8(";Muğla;49.380,00\r\n")));
        } else if (format == QLatin1String("txt")) {
            QVERIFY(cp1254::decode(data).contains(lastRow));
        } else {
            // Landscape swaps the A4 dimensions of the portrait export.
            QCOMPARE(QImage::fromData(data).size(), QSize(1754, 1240)); // A4 landscape at 150 dpi
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("liste_2.") + format)));
        }
    }

    void toolRefusesDamagedTemplate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Bytes that are not XML must be reported as such.
        QTest::newRow("not XML") << QByteArray("PK\x03\x04 not a template") << QStringLiteral("XML");
        // "21O" has a letter in place of a digit. The error must name the attribute.
        QTest::newRow("damaged number")
            << QByteArray("<TfrxReport><TfrxReportPage PaperWidth=\"21O\"/></TfrxReport>")
            << QStringLiteral("PaperWidth");
    }
    void toolRefusesDamagedTemplate()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bozuk.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QProcess tool;
        tool.start(QStringLiteral(TOOL),
                   {path, QStringLiteral("--out"), dir.filePath(QStringLiteral("x.pdf"))});
        QVERIFY(tool.waitForFinished(60000));
        // The tool must exit with an error code, not crash.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY(tool.exitCode() != 0);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("bozuk.fr3")) && err.contains(message), qPrintable(err));
        // A refused template leaves no output file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    }

    // A landscape list with a picture, a shape and a scanned form under the page: the form shows
    // in the preview and stays out of exports.
    void listWithPictureAndScannedForm()
    {
        MemoryDataSet customers = MemoryDataSet::fromCsvFile(fixture("musteri.csv"));
        Report r;
        r.loadFromFile(fixture("liste.fr3"));
        r.setDataSet(QStringLiteral("Musteri"), &customers);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QCOMPARE(r.pages().size(), 2);
        QCOMPARE(r.pages()[0].size, QSizeF(297, 210));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("liste.png"));
        // At 100 dpi, 297 x 210 mm is 1169.3 x 826.8 px, rounded to 1169 x 827.
        exportImages(r.pages(), png, ExportFormat::Png, 100);
        const QImage exported(png);
        QCOMPARE(exported.size(), QSize(1169, 827));
        const double px = 100 / 25.4;
        // 22.5 mm, 19 mm is inside the logo.
        const QPoint logo(qRound((15.5 + 7) * px), qRound((12 + 7) * px)); // inside the 15 mm logo
        QCOMPARE(exported.pixelColor(logo), QColor(Qt::red));
        // 200 mm across and 40 px above 190 mm down, on page two, below its last row.
        const QPoint blank(qRound(200 * px), qRound(190 * px - 40)); // below the rows on the last page
        const QImage last(dir.filePath(QStringLiteral("liste_2.png")));
        QCOMPARE(last.pixelColor(blank), QColor(Qt::white));

        QImage screen(exported.size(), QImage::Format_RGB32);
        screen.fill(Qt::white);
        {
            QPainter p(&screen);
            p.scale(px, px);
            // Default RenderOptions draw the page as the preview does, with the scanned form.
            renderPage(p, r.pages()[1], RenderOptions{});
        }
        // On screen the same point shows the form, while the exported image above is white there.
        QCOMPARE(screen.pixelColor(blank), QColor(Qt::blue));

        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        exportPdf(r.pages(), pdf);
        const QList<Word> second = pdfWords(pdf, 2);
        QVERIFY2(findWord(second, QStringLiteral("bitti")),
                 qPrintable(wordList(second)));                  // the summary at the end
        QVERIFY(findWord(second, QString::fromUtf8("Müşteri"))); // the page header on every page
        QVERIFY(!findWord(second, QString::fromUtf8("Şehir")));  // the data header once, before the rows
        QVERIFY(findWord(second, QStringLiteral("40.")));
        // City names keep their case, so the upper-cased form must not appear.
        QVERIFY(findWord(pdfWords(pdf, 1), QString::fromUtf8("IĞDIR")) ==
                nullptr); // only the name is upper-cased
        QVERIFY(findWord(pdfWords(pdf, 1), QString::fromUtf8("Iğdır")));
    }

    // The text is laid out once, at a fixed resolution: on a coarse screen and a fine printer
    // the same words stand on the same lines, so the ink covers the same millimetres.
    void textWrapsTheSameOnEveryDevice()
    {
        PreparedPage page;
        page.size = QSizeF(100, 60);
        PreparedItem memo;
        memo.rect = QRectF(10, 10, 61.3, 40);
        memo.text =
            QString::fromUtf8("İşbu senet mukabilinde vadesinde emrinize yukarıda yazılı meblağı kayıtsız "
                              "şartsız ödeyeceğim; bedeli nakden ahzolunmuştur.");
        page.items.append(memo);
        // Renders the page at the given dpi and returns the bounding box of all dark pixels in
        // millimetres.
        const auto inkMm = [&](int dpi) {
            const double px = dpi / 25.4;
            QImage image(qRound(page.size.width() * px), qRound(page.size.height() * px),
                         QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter p(&image);
                p.scale(px, px);
                renderPage(p, page);
            }
            QRect ink;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            // right() and bottom() are the last inked pixels, so 1 is added to take in their full
            // width.
            return QRectF(QPointF(ink.left(), ink.top()) / px,
                          QPointF(ink.right() + 1, ink.bottom() + 1) / px);
        };
        // A different line break moves the right edge by a word and the bottom by a line.
        const QRectF fine = inkMm(600);
        // More than 12 mm of ink in height shows the memo wrapped into several lines.
        QVERIFY(fine.height() > 12); // several lines
        for (int dpi : {72, 96, 150, 300}) {
            const QRectF box = inkMm(dpi);
            const double pixelMm = 25.4 / dpi;
            // Within two pixels of that resolution: at 72 dpi that is 0.71 mm, at 300 dpi 0.17 mm.
            QVERIFY2(qAbs(box.right() - fine.right()) < 2 * pixelMm &&
                         qAbs(box.bottom() - fine.bottom()) < 2 * pixelMm,
                     qPrintable(QStringLiteral("%1 dpi: %2 %3 against %4 %5")
                                    .arg(dpi)
                                    .arg(box.right())
                                    .arg(box.bottom())
                                    .arg(fine.right())
                                    .arg(fine.bottom())));
        }
    }

    // An object marked not printable shows in the preview and reaches no output.
    void notPrintableStaysOnScreen()
    {
        PreparedPage page;
        page.size = QSizeF(100, 50);
        PreparedItem note;
        note.text = QStringLiteral("Ekranda");
        note.rect = QRectF(10, 10, 50, 10);
        note.printable = false;
        // kept copies note and is moved 20 mm down and made printable.
        PreparedItem kept = note;
        kept.text = QStringLiteral("Kağıtta");
        kept.rect.translate(0, 20);
        kept.printable = true;
        page.items = {note, kept};
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        exportPdf({page}, pdf);
        // Only the printable text reaches the PDF.
        const QList<Word> words = pdfWords(pdf);
        QCOMPARE(wordList(words), QString::fromUtf8("Kağıtta"));
        exportHtml({page}, dir.filePath(QStringLiteral("p.html")));
        QFile html(dir.filePath(QStringLiteral("p.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        // The HTML export leaves it out too.
        QVERIFY(!html.readAll().contains("Ekranda"));

        QImage screen(400, 200, QImage::Format_RGB32);
        screen.fill(Qt::white);
        {
            QPainter p(&screen);
            p.scale(4, 4);
            renderPage(p, page);
        }
        bool ink = false;
        // At scale 4, pixels 40 to 240 by 40 to 80 cover the note's rect, 10 to 60 by 10 to 20 mm.
        for (int x = 40; x < 240 && !ink; ++x) {
            for (int y = 40; y < 80 && !ink; ++y)
                ink = qGray(screen.pixel(x, y)) < 128;
        }
        QVERIFY(ink);
    }

    // A long text wraps inside its box, and the lines stay inside it.
    void wrappedTextStaysInItsBox()
    {
        // The band is 200 px high, and the memo sits 100 px from its left edge and 200 px wide.
        Template t = Template::makeDefault();
        Band band;
        band.kind = Band::Kind::ReportTitle;
        band.name = QStringLiteral("B");
        band.height = 200;
        Object memo;
        memo.name = QStringLiteral("Uzun");
        memo.left = 100;
        memo.top = 10;
        memo.width = 200;
        memo.height = 180;
        memo.text = QString::fromUtf8("Bu senet ile ödeme günü olan tarihte emrinize yukarıda yazılı meblağı "
                                      "kayıtsız şartsız ödeyeceğimi beyan ederim.");
        band.objects.append(memo);
        t.pages[0].bands.append(band);
        Report r;
        r.setTemplate(t);
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
        exportPdf(r.pages(), pdf);
        const QList<Word> words = pdfWords(pdf);
        // The sentence has 16 words, and all of them must be found.
        QCOMPARE(words.size(), 16);
        QSet<int> lines;
        // The memo spans 100 to 300 px, offset by the 10 mm margin.
        const double left = 10 + pxToMm(100), right = 10 + pxToMm(300);
        for (const Word &w : words) {
            QVERIFY2(w.box.left() >= left - 1e-3 && w.box.right() <= right + 1e-3, qPrintable(w.text));
            // Tops rounded to 0.1 mm identify lines, so words on one line share a value.
            lines.insert(qRound(w.box.top() * 10));
        }
        // At least four distinct lines show that the text wrapped inside the 200 px width.
        QVERIFY(lines.size() >= 4);
    }
};

QTEST_MAIN(TestOutput)
#include "tst_output.moc"
