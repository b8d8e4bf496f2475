/*
 * Checks that prepared report pages print as their templates say, both by drawing them with the
 * renderer onto images and by exporting them to PDF and reading the result back with poppler's
 * tools. Rendered prepares a fixture, exports its pages to a PDF in a temporary directory, and
 * keeps the PDF's words and embedded font names; tests then pick words by an item's box. Drawn
 * checks rasterise the same page twice, through renderPage and through pdftoppm, both at
 * RasterPxPerMm, so one millimetre point lands on the same pixel in both images; ink and inkAlong
 * then read ink and colours there. Other tests load a template, change a few fields, write it and
 * read it back to check that line spacing, tags, highlights, frames, pictures, check boxes and
 * gradients keep their values. pdftoppm and pdffonts are started by bare name, so they must be on
 * the path.
 */
#include "config/formats.h"
#include "report/dataset.h"
#include "report/export.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/richtext.h"
#include "report/templatefile.h"

#include "pdfwords.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace report;

namespace {

// Joins the directory the build defines as FIXTURES with a file name; the name is read as Latin-1.
QString fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

using pdftest::pdfWords;
using pdftest::Word;

// The fonts a PDF embeds, as pdffonts names them.
QStringList pdfFonts(const QString &pdf)
{
    // Runs pdffonts and waits for it; if the tool fails to start or prints nothing, the list comes
    // back empty, so callers' contains checks fail rather than crash.
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished();
    QStringList names;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines of pdffonts output are its column header and a rule of dashes, so font
    // rows start at the third line.
    for (const QString &line : lines.mid(2)) {
        // The name is the first space-separated field; the empty line after the final newline
        // gives an empty name and is skipped.
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        // Embedded subsets carry a tag and a plus sign before the font name; keeping what follows
        // the last plus leaves names such as LiberationSans-Bold, which is what the tests compare
        // with.
        if (!name.isEmpty())
            names.append(name.section(QLatin1Char('+'), -1));
    }
    return names;
}

// Returns the first word whose text matches exactly, or null; the pointer points into the caller's
// list, so that list must outlive it.
const Word *findWord(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

// Word texts in list order, for comparing what was printed with an expected string.
QStringList texts(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words)
        out.append(w.text);
    return out;
}

// The prepared report of a fixture, exported to PDF, and the PDF's words.
struct Rendered
{
    // The prepared report; its pages are what the PDF is made from and what item() searches.
    Report report;
    // Holds out.pdf for as long as the object lives, so tests can rasterise the same file again
    // through dir.filePath.
    QTemporaryDir dir;
    // Words of the exported PDF; their boxes are compared directly with item rects in wordsIn.
    QList<Word> words;
    // Embedded font names as pdfFonts trims them.
    QStringList fonts;

    // A failed prepare calls qFatal, which ends the whole test run with the report's error text
    // instead of failing a single test.
    explicit Rendered(const char *name)
    {
        report.loadFromFile(fixture(name));
        if (!report.prepare())
            qFatal("%s", qPrintable(report.errorText()));
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // Every prepared page is exported; the words and fonts below are read from the resulting
        // file.
        exportPdf(report.pages(), pdf);
        words = pdfWords(pdf, 0);
        fonts = pdfFonts(pdf);
    }
    // Looks only on the first prepared page and returns the first item with the name, or null when
    // there are no pages or no such item; where a band repeats, later copies of the same object
    // are not reached.
    const PreparedItem *item(const QString &name) const
    {
        if (report.pages().isEmpty())
            return nullptr;
        for (const PreparedItem &i : report.pages().at(0).items) {
            if (i.objectName == name)
                return &i;
        }
        return nullptr;
    }
    // The words standing in an item's box, in reading order.
    QList<Word> wordsIn(const QString &name) const
    {
        // A word belongs to the item when its box centre lies inside the item's rect, so a word
        // overhanging the edge still counts; with no such item the result is empty. Words keep the
        // PDF's order.
        const PreparedItem *i = item(name);
        QList<Word> out;
        for (const Word &w : words) {
            if (i && i->rect.contains(w.box.center()))
                out.append(w);
        }
        return out;
    }
};

// A page drawn by the renderer, and the same page read back from the exported PDF, both at
// 8 pixels a millimetre.
constexpr double RasterPxPerMm = 8;

// The painter is scaled by RasterPxPerMm so the renderer works in millimetres; a page 210 wide
// becomes 210 × 8 = 1680 pixels.
QImage renderedPage(const PreparedPage &page)
{
    QImage image(qRound(page.size.width() * RasterPxPerMm), qRound(page.size.height() * RasterPxPerMm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Antialiasing is off so edges are hard and ink runs counted along a line are not split or
    // lengthened by grey fringes.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(RasterPxPerMm, RasterPxPerMm);
    renderPage(p, page);
    return image;
}

// Rasterises the PDF with pdftoppm at RasterPxPerMm × 25.4 = 8 × 25.4 = 203.2 dots per inch, which
// gives the same 8 pixels per millimetre as renderedPage.
QImage pdfPage(const QString &pdf)
{
    QProcess p;
    // With -singlefile pdftoppm writes the first page to base plus .png, the file loaded below.
    const QString base = pdf + QStringLiteral(".raster");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(RasterPxPerMm * 25.4),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    p.waitForFinished();
    // If pdftoppm fails the PNG is missing and the image is null; converting to RGB32 makes pixel
    // reads match those of renderedPage.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A millimetre point is truncated to a pixel; a point off the image reads as no ink, and ink is
// any pixel whose grey level is below 170, so light fills do not count.
bool ink(const QImage &image, QPointF mm)
{
    const QPoint at(int(mm.x() * RasterPxPerMm), int(mm.y() * RasterPxPerMm));
    return image.rect().contains(at) && qGray(image.pixel(at)) < 170;
}

// Along a segment, pixel by pixel: where the runs of ink start and how long they are.
struct Ink
{
    // One unbroken stretch of inked samples.
    struct Run
    {
        // Position of the run's first inked sample.
        QPointF start; // mm
        // Count of consecutive inked samples, about the line's width in pixels when the segment
        // crosses it at right angles.
        int length = 0;
    };
    // Runs in order from the segment's start.
    QList<Run> runs;
    // All samples taken, inked or not.
    int samples = 0;
    // Inked share of the samples; the divisor is at least 1, so a default Ink gives 0 instead of
    // dividing by zero.
    double share() const
    {
        int inked = 0;
        for (const Run &r : runs)
            inked += r.length;
        return double(inked) / std::max(samples, 1);
    }
};

// Takes one sample per pixel along the segment, both ends included: a 10 mm segment gives round(10
// × 8) = 80 steps and 81 samples. A run starts at each switch from blank to ink; a zero-length
// segment still takes one step.
Ink inkAlong(const QImage &image, QPointF from, QPointF to)
{
    const int steps = std::max(1, qRound(QLineF(from, to).length() * RasterPxPerMm));
    Ink out;
    bool in = false;
    for (int i = 0; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (double(i) / steps);
        const bool on = ink(image, at);
        if (on && !in)
            out.runs.append({at, 0});
        if (on)
            ++out.runs.last().length;
        in = on;
    }
    // samples holds the steps + 1 points taken, the divisor of share().
    out.samples = steps + 1;
    return out;
}

// The tops of the lines the words stand on, top to bottom.
QList<double> lineTops(const QList<Word> &words)
{
    // Each word's top, sorted, then merged: a top starts a new line only when it lies more than
    // 0.5 below the first top of the current line, so tops 10.0, 10.3 and 10.6 give two lines, at
    // 10.0 and 10.6.
    QList<double> tops;
    for (const Word &w : words)
        tops.append(w.box.top());
    std::sort(tops.begin(), tops.end());
    QList<double> lines;
    for (double t : tops) {
        if (lines.isEmpty() || t - lines.last() > 0.5)
            lines.append(t);
    }
    return lines;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that its namesake runs once
// each through QFETCH.
class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test; every test below prepares or reads a report after it.
    void initTestCase() { formats::setProgramFormats(); }

    // Every line of a memo stands one pitch below the one before: the line's height in whole
    // pixels at 96 dpi (the font's ascent and descent each rounded) and the memo's LineSpacing,
    // 2 px unless the template says otherwise. The pitches come from the fonts' own metrics:
    // Arial at 13 px 1854/2048 and 434/2048 of an em (12 + 3 px), Times New Roman at 16 px
    // 1825/2048 and 443/2048 (14 + 3 px), Courier New at 13 px 1705/2048 and 615/2048 (11 + 4 px).
    void linesKeepTheDesignedPitch_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("pitchPx");
        // Each pitch is line height plus spacing: Arial 12 + 3 = 15 px plus the default 2 gives
        // 17, with LineSpacing 6 gives 21; Times 14 + 3 = 17 plus 2 gives 19; Courier 11 + 4 = 15
        // plus 0 gives 15.
        QTest::newRow("Arial, default spacing") << QStringLiteral("Arial") << 6 << 17.0;
        QTest::newRow("Arial, LineSpacing 6") << QStringLiteral("Genis") << 5 << 21.0;
        QTest::newRow("Times, wrapped") << QStringLiteral("Times") << 4 << 19.0;
        QTest::newRow("Courier, LineSpacing 0") << QStringLiteral("Kurye") << 4 << 15.0;
    }
    void linesKeepTheDesignedPitch()
    {
        QFETCH(QString, memo);
        QFETCH(int, lines);
        QFETCH(double, pitchPx);
        // Every row prepares and exports the same fixture afresh; the memo column picks which
        // item's words are measured.
        const Rendered r("a_satiraraligi.fr3");
        // Only distinct line tops matter, so several words on a line count once.
        const QList<double> tops = lineTops(r.wordsIn(memo));
        // The line count must match first, or the pitch loop would measure a different set of
        // lines.
        QCOMPARE(tops.size(), lines);
        const double pitch = pxToMm(pitchPx);
        // Each line is measured from the first line, not from its neighbour, so rounding cannot
        // build up: Arial's fourth line must stand 3 × 17 px below the first, within 0.1.
        for (int i = 1; i < tops.size(); ++i) {
            QVERIFY2(qAbs(tops[i] - tops[0] - i * pitch) <= 0.1,
                     qPrintable(QStringLiteral("line %1 at %2 mm, designed %3 mm")
                                    .arg(i + 1)
                                    .arg(tops[i] - tops[0])
                                    .arg(i * pitch)));
        }
    }

    // A wrapped text longer than its box prints the lines that fit whole and nothing of the
    // next one; what it prints is the text's beginning.
    void overflowingTextPrintsWholeLines()
    {
        const Rendered r("a_satiraraligi.fr3");
        const PreparedItem *memo = r.item(QStringLiteral("Tasan"));
        QVERIFY(memo);
        const QList<Word> words = r.wordsIn(QStringLiteral("Tasan"));
        // Exactly two lines fit whole in the Tasan box.
        QCOMPARE(lineTops(words).size(), 2);
        QStringList printed;
        for (const Word &w : words) {
            // No printed word may reach below the box, which rules out a clipped half line.
            QVERIFY2(w.box.bottom() <= memo->rect.bottom(), qPrintable(w.text));
            printed.append(w.text);
        }
        // The memo's text split at spaces gives the full word list, so the printed words must be
        // its opening words in order and fewer than all of them.
        const QStringList all = memo->text.split(QLatin1Char(' '));
        QVERIFY(printed.size() < all.size());
        QCOMPARE(printed, all.mid(0, printed.size()));
        // Nothing from any later line on the page, not even outside the box.
        for (const Word &w : r.words) {
            // The search covers every word on the page, not only those inside the box.
            if (all.mid(printed.size()).contains(w.text))
                QFAIL(qPrintable(QStringLiteral("\"%1\" printed").arg(w.text)));
        }
    }

    // The stretch height a band reads agrees with what is drawn: n lines and n - 1 spacings.
    void textHeightCountsTheSpacing()
    {
        const Rendered r("a_satiraraligi.fr3");
        const PreparedItem *arial = r.item(QStringLiteral("Arial"));
        const PreparedItem *kurye = r.item(QStringLiteral("Kurye"));
        QVERIFY(arial && kurye);
        // Arial: six lines of 15 px and five spacings of 2 px, 90 + 10 = 100 px; Kurye: four lines
        // of 15 px with spacing 0, 60 px. The 1e-6 tolerance makes both exact matches.
        QVERIFY(qAbs(textHeightMm(*arial) - pxToMm(6 * 15 + 5 * 2)) < 1e-6);
        QVERIFY(qAbs(textHeightMm(*kurye) - pxToMm(4 * 15)) < 1e-6);
    }

    // The reader keeps LineSpacing, and a save writes it back only where the template had it.
    void lineSpacingSurvivesASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_satiraraligi.fr3"));
        // Any load warning fails the test, since the fixture is meant to load cleanly.
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        QMap<QString, double> spacing;
        // Objects of the first band, keyed by name.
        for (const Object &o : loaded.tmpl.pages[0].bands[0].objects)
            spacing.insert(o.name, o.lineSpacing);
        QCOMPARE(spacing.value(QStringLiteral("Arial")), 2.0);
        QCOMPARE(spacing.value(QStringLiteral("Genis")), 6.0);
        QCOMPARE(spacing.value(QStringLiteral("Kurye")), 0.0);
        // Only the first object changes, to a value no other object has, so its round trip can be
        // told apart.
        Template changed = loaded.tmpl;
        changed.pages[0].bands[0].objects[0].lineSpacing = 3.5;
        const QByteArray xml = writeTemplate(changed);
        QList<double> again;
        const LoadedTemplate read = readTemplate(xml, QStringLiteral("a.fr3"));
        for (const Object &o : read.tmpl.pages[0].bands[0].objects)
            again.append(o.lineSpacing);
        // Read back in template order: the changed first object gives 3.5 and the rest keep what
        // they had.
        QCOMPARE(again, QList<double>({3.5, 6, 2, 0, 2}));
        // Five objects come back but only three LineSpacing attributes are in the XML, so the
        // attribute is not written for every object.
        QCOMPARE(xml.count("LineSpacing="), 3);
    }

    // Tags format the text they enclose and never show; line breaks come from <br> and from the
    // text's own line ends.
    void htmlTagsLeaveTheirText_data()
    {
        // Each row gives the raw text and the expected paragraphs joined by a bar, so one string
        // states both the text and where lines break.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("paragraphs");
        const auto row = [](const char *name, const char *text, const char *paragraphs) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(paragraphs);
        };
        row("styles", "<b>kalın</b> <i>eğik</i> <u>altı</u> <s>üstü</s>", "kalın eğik altı üstü");
        row("upper case tags", "<B>a</B><I>b</I>", "ab");
        row("break", "bir<br>iki<BR/>üç<br />dört", "bir|iki|üç|dört");
        row("line ends", "bir\r\niki\nüç", "bir|iki|üç");
        row("font", "<font color=\"#FF0000\" size=\"14\" face='Times New Roman'>kırmızı</font>", "kırmızı");
        row("font, bare values", "<font color=red size=9>x</font>", "x");
        row("nested, closed out of order", "<b>a<i>b</b>c</i>d", "abcd");
        row("open to the end", "<b>a<u>b", "ab");
        row("entities", "&lt;b&gt; &amp; &quot;x&quot; &#304;", "<b> & \"x\" İ");
        // Entities the parser does not know, and numeric ones at 0 or too large, stay as written.
        row("unknown entity", "&copy; &#0; &#99999999;", "&copy; &#0; &#99999999;");
        // From here on, anything the parser does not take as one of its tags stays in the text
        // character for character, brackets included.
        row("unknown tag", "<p>a</p>", "<p>a</p>");
        row("attribute on b", "<b x=1>a", "<b x=1>a");
        row("closing nothing", "a</b>c", "a</b>c");
        row("unclosed bracket", "a <b c", "a <b c");
        // The first bracket starts no tag because another bracket follows before it closes; the
        // <i> after it is still a tag and vanishes.
        row("bracket in a tag", "a <b<i>c</i>", "a <bc");
        row("comparison", "1 < 2 > 0", "1 < 2 > 0");
        row("bad colour", "<font color=zzz>d</font>", "<font color=zzz>d</font>");
        row("bad size", "<font size=\"0\">d", "<font size=\"0\">d");
        row("unknown attribute", "<font weight=3>d", "<font weight=3>d");
        row("closing with attribute", "<b>a</b x>", "a</b x>");
        row("self-closing b", "<b/>a", "<b/>a");
        // An empty text gives either no paragraphs or one empty one; both join to an empty string.
        row("empty", "", "");
        row("lone bracket", "<", "<");
        row("empty tag", "<>a</>", "<>a</>");
    }
    void htmlTagsLeaveTheirText()
    {
        QFETCH(QString, text);
        QFETCH(QString, paragraphs);
        QStringList got;
        // Font() is the base the tags' formats build on.
        for (const RichParagraph &p : parseRichText(text, Font()))
            got.append(p.text);
        // Each paragraph is one line, so a bar in the joined result marks a break from <br> or a
        // line end.
        QCOMPARE(got.join(QLatin1Char('|')), paragraphs);
        // richPlainText must agree, with newlines where the paragraphs break.
        QCOMPARE(richPlainText(text), QString(paragraphs).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }

    // What each tag does to the characters it encloses, on a memo in Arial 10 pt.
    void htmlTagFormats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("probe"); // the characters looked at
        QTest::addColumn<int>("style");     // fontstyle bits
        QTest::addColumn<int>("vAlign");    // QTextCharFormat::VerticalAlignment
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("pixels"); // font size at 96 dpi
        QTest::addColumn<QString>("family");
        const QColor black(Qt::black);
        const QString sans = QStringLiteral("Liberation Sans");
        // c lies outside the bold, so it carries the base look: no style bits, normal alignment,
        // black, 13 px and Liberation Sans rather than Arial.
        QTest::newRow("plain") << QStringLiteral("a <b>b</b> c") << QStringLiteral("c") << 0 << 0 << black
                               << 13.0 << sans;
        QTest::newRow("bold") << QStringLiteral("a <b>b</b> c") << QStringLiteral("b") << int(fontstyle::Bold)
                              << 0 << black << 13.0 << sans;
        QTest::newRow("italic underline")
            << QStringLiteral("<i><u>x</u></i>") << QStringLiteral("x")
            << int(fontstyle::Italic | fontstyle::Underline) << 0 << black << 13.0 << sans;
        QTest::newRow("strike") << QStringLiteral("<s>x</s>") << QStringLiteral("x")
                                << int(fontstyle::StrikeOut) << 0 << black << 13.0 << sans;
        QTest::newRow("sup") << QStringLiteral("m<sup>2</sup>") << QStringLiteral("2") << 0
                             << int(QTextCharFormat::AlignSuperScript) << black << 13.0 << sans;
        QTest::newRow("sub") << QStringLiteral("H<sub>2</sub>O") << QStringLiteral("2") << 0
                             << int(QTextCharFormat::AlignSubScript) << black << 13.0 << sans;
        // size 12 is expected as 12 × 96 / 72 = 16 px, and the face Courier New as Liberation
        // Mono.
        QTest::newRow("font") << QStringLiteral(
                                     "<font color=\"#FF0000\" size=\"12\" face=\"Courier New\">x</font>")
                              << QStringLiteral("x") << 0 << 0 << QColor(255, 0, 0) << 16.0
                              << QStringLiteral("Liberation Mono");
        QTest::newRow("named colour, inside bold")
            << QStringLiteral("<b><font color=blue>x</font></b>") << QStringLiteral("x")
            << int(fontstyle::Bold) << 0 << QColor(Qt::blue) << 13.0 << sans;
        QTest::newRow("after the font closes") << QStringLiteral("<font size=20>a</font>z")
                                               << QStringLiteral("z") << 0 << 0 << black << 13.0 << sans;
        // Only italic survives past </b>, although the tags close out of order.
        QTest::newRow("inner closed out of order")
            << QStringLiteral("<b>a<i>b</b>c</i>") << QStringLiteral("c") << int(fontstyle::Italic) << 0
            << black << 13.0 << sans;
    }
    void htmlTagFormats()
    {
        QFETCH(QString, text);
        QFETCH(QString, probe);
        QFETCH(int, style);
        QFETCH(int, vAlign);
        QFETCH(QColor, color);
        QFETCH(double, pixels);
        QFETCH(QString, family);
        const QList<RichParagraph> paragraphs = parseRichText(text, Font());
        // Every row is a single paragraph, so the probe is searched in paragraphs[0].
        QCOMPARE(paragraphs.size(), 1);
        const RichParagraph &p = paragraphs[0];
        // The last occurrence is taken: a <b>b</b> c gives the plain text a b c, where the last b,
        // at index 2, is the bold one.
        const qsizetype at = p.text.lastIndexOf(probe);
        QVERIFY(at >= 0);
        const QTextLayout::FormatRange *range = nullptr;
        // Without a break, the last range in the list that covers the probe wins.
        for (const auto &r : p.formats) {
            if (r.start <= at && at < r.start + r.length)
                range = &r;
        }
        QVERIFY(range);
        const QFont f = range->format.font();
        // Rebuilds fontstyle bits from the QFont's flags so they can be compared with the row's
        // expected bits.
        const int got = (f.bold() ? fontstyle::Bold : 0) | (f.italic() ? fontstyle::Italic : 0) |
                        (f.underline() ? fontstyle::Underline : 0) |
                        (f.strikeOut() ? fontstyle::StrikeOut : 0);
        QCOMPARE(got, style);
        QCOMPARE(int(range->format.verticalAlignment()), vAlign);
        QCOMPARE(range->format.foreground().color(), color);
        // The font's pixel size is expected at eight times the row's value, so Arial 10 pt, 13 px,
        // comes back as 104.
        QCOMPARE(f.pixelSize() / 8.0, pixels);
        QCOMPARE(f.family(), family);
    }

    // A memo with tags prints its words formatted, the tags nowhere; <br> starts a line.
    void htmlMemoPrintsFormattedText()
    {
        // Words in the Bicimli box, including the raised and lowered 2s as words of their own.
        const Rendered r("a_html.fr3");
        const QList<Word> words = r.wordsIn(QStringLiteral("Bicimli"));
        // poppler reads a raised word as a line of its own, so the order is not compared.
        QStringList got = texts(words),
                    expected = QString::fromUtf8("Sayın Işıl Çağlar, vadesi gelen senet eski "
                                                 "tutarı 2.150,75 TL m 2 H 2 O & <son>")
                                   .split(QLatin1Char(' '));
        // Both lists are sorted so only the set of words is compared.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        // Sayın opens the memo; 2.150,75 is the amount the checks below measure.
        const Word *first = findWord(words, QString::fromUtf8("Sayın"));
        const Word *amount = findWord(words, QStringLiteral("2.150,75"));
        QVERIFY(first && amount);
        // The amount's top may overlap the first word's bottom by at most 0.5, which still puts it
        // on a later line.
        QVERIFY(amount->box.top() > first->box.bottom() - 0.5);    // on the next line
        QVERIFY(amount->box.height() > first->box.height() * 1.2); // 14 pt against 10 pt
        // Superscript stands above the line, subscript below it.
        QList<const Word *> twos;
        // Both 2s are collected, one following m and one following H.
        for (const Word &w : words) {
            if (w.text == QLatin1String("2"))
                twos.append(&w);
        }
        QCOMPARE(twos.size(), 2);
        const Word *m = findWord(words, QStringLiteral("m"));
        const Word *h = findWord(words, QStringLiteral("H"));
        QVERIFY(m && h);
        // Picks, of the two 2s, the one whose left edge lies nearest the given word's right edge,
        // i.e. the 2 that follows it.
        const auto after = [&](const Word *w) {
            return *std::min_element(twos.cbegin(), twos.cend(), [&](const Word *a, const Word *b) {
                return qAbs(a->box.left() - w->box.right()) < qAbs(b->box.left() - w->box.right());
            });
        };
        // The two picks must differ, otherwise one 2 would be judged as both superscript and
        // subscript.
        QVERIFY(after(m) != after(h));
        // The 2 after m must end more than 0.3 above m's bottom.
        QVERIFY2(after(m)->box.bottom() < m->box.bottom() - 0.3, "sup");
        // A lowered, smaller word: its top well below the line's, its bottom no higher.
        QVERIFY2(after(h)->box.top() > h->box.top() + 0.5 && after(h)->box.bottom() > h->box.bottom(), "sub");
        // The superscript is also smaller than the letter before it.
        QVERIFY(after(m)->box.height() < m->box.height());
        // Bold, italic and the serif face must all be embedded; the message lists the fonts that
        // were found.
        for (const char *font : {"LiberationSans-Bold", "LiberationSans-Italic", "LiberationSerif"})
            QVERIFY2(r.fonts.contains(QLatin1String(font)), qPrintable(r.fonts.join(QLatin1Char(' '))));

        // The amount is red where it prints.
        constexpr double px = 8;
        const PreparedPage &page = r.report.pages()[0];
        // The page is drawn here at 8 px per mm with the painter's default hints, not through
        // renderedPage.
        QImage image(qRound(page.size.width() * px), qRound(page.size.height() * px), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.scale(px, px);
            renderPage(p, page);
        }
        // Counts strongly red pixels, red above 200 with green and blue below 80, in the pixel box
        // whose corners are the truncated millimetre corners, both edges included.
        const auto redIn = [&](const QRectF &mm) {
            const QRect box(QPoint(int(mm.left() * px), int(mm.top() * px)),
                            QPoint(int(mm.right() * px), int(mm.bottom() * px)));
            int red = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            }
            return red;
        };
        // Setting DRAWING_PNG to a path saves the drawn page there for inspection.
        if (qEnvironmentVariableIsSet("DRAWING_PNG"))
            image.save(qEnvironmentVariable("DRAWING_PNG"));
        // More than 20 red pixels inside the amount and none inside the first word show that the
        // colour reaches only the amount.
        QVERIFY(redIn(amount->box) > 20);
        QCOMPARE(redIn(first->box), 0);
    }

    // Formatted text wraps inside its box and keeps the memo's alignment.
    void htmlMemoKeepsWrappingAndAlignment()
    {
        const Rendered r("a_html.fr3");
        const PreparedItem *memo = r.item(QStringLiteral("Hizali"));
        QVERIFY(memo);
        const QList<Word> words = r.wordsIn(QStringLiteral("Hizali"));
        // All words come back in order, so wrapping neither lost nor repeated any.
        QCOMPARE(
            texts(words).join(QLatin1Char(' ')),
            QString::fromUtf8("Vadesinde ödenmeyen senet için kanuni faiz ve masraflar borçluya aittir ve "
                              "ayrıca tahsil edilir."));
        const QList<double> tops = lineTops(words);
        QVERIFY(tops.size() >= 3);
        // The inner right edge, the box's right less its horizontal gap, is where right-aligned
        // lines should end.
        const double right = memo->rect.right() - memo->gapX;
        QSet<int> lefts;
        for (double top : tops) {
            // A line gathers words whose tops lie within 1.5 of its top, wider than lineTops' 0.5,
            // so larger or raised words still join their line.
            double lineRight = 0, lineLeft = 1e9;
            for (const Word &w : words) {
                if (qAbs(w.box.top() - top) < 1.5) {
                    lineRight = std::max(lineRight, w.box.right());
                    lineLeft = std::min(lineLeft, w.box.left());
                }
            }
            // Every line must end within 0.6 of the inner right edge.
            QVERIFY2(qAbs(lineRight - right) < 0.6, qPrintable(QString::number(lineRight - right)));
            // No line may start left of the inner left edge, with 0.2 of slack.
            QVERIFY(lineLeft >= memo->rect.left() + memo->gapX - 0.2);
            // Line starts rounded to tenths, so 12.34 gives 123; at least two different values
            // must remain.
            lefts.insert(qRound(lineLeft * 10));
        }
        QVERIFY(lefts.size() > 1); // ragged on the left
    }

    // Broken tags print as written, and a memo without AllowHTMLTags prints its tags as text.
    void brokenOrUnallowedTagsPrintAsText_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("expected");
        // Bozuk holds tags the parser rejects; all of them print as written, spaces and brackets
        // included.
        QTest::newRow("broken")
            << QStringLiteral("Bozuk")
            << QStringLiteral("a <b x=1> b </i> c <font color=zzz>d 1 < 2 > 3 <font size=\"x\">e <b");
        // Kapali's tags are well formed but AllowHTMLTags is off, so they print as text.
        QTest::newRow("not allowed") << QStringLiteral("Kapali") << QString::fromUtf8("<b>Kalın</b> değil");
    }
    void brokenOrUnallowedTagsPrintAsText()
    {
        QFETCH(QString, memo);
        QFETCH(QString, expected);
        const Rendered r("a_html.fr3");
        // Words are joined by single spaces, so the gaps' widths do not matter.
        QCOMPARE(texts(r.wordsIn(memo)).join(QLatin1Char(' ')), expected);
    }

    // The reader keeps AllowHTMLTags and the writer gives it back.
    void allowHtmlSurvivesASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_html.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        QList<bool> allowed;
        for (const Object &o : loaded.tmpl.pages[0].bands[0].objects)
            allowed.append(o.allowHtml);
        // The first three objects allow tags and the fourth does not.
        QCOMPARE(allowed, QList<bool>({true, true, true, false}));
        Template changed = loaded.tmpl;
        // Flipping the first and last objects tests both directions of the flag in one round trip.
        changed.pages[0].bands[0].objects[0].allowHtml = false;
        changed.pages[0].bands[0].objects[3].allowHtml = true;
        allowed.clear();
        // Held in a variable: a range over a member of a temporary outlives the temporary.
        const LoadedTemplate again = readTemplate(writeTemplate(changed), QStringLiteral("a.fr3"));
        for (const Object &o : again.tmpl.pages[0].bands[0].objects)
            allowed.append(o.allowHtml);
        QCOMPARE(allowed, QList<bool>({false, true, true, true}));
    }

    // A memo's highlight gives its font, fill or frame on the rows where the condition holds,
    // or leaves the memo out; the old single form (Highlight.Color) and the later one alike.
    void highlightFollowsTheRows_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QList<bool>>("shown");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("fontStyle");
        QTest::addColumn<QColor>("fontColor");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("frameTyp");
        QTest::addColumn<QColor>("frameColor");
        QTest::addColumn<QList<bool>>("lit"); // rows where the highlight look is expected
        const QColor black(Qt::black), none;
        const QList<bool> all = {true, true, true};
        // Tutar is lit on the second and third rows only.
        QTest::newRow("Value > 1000: font and fill")
            << QStringLiteral("Tutar") << all << QStringLiteral("Arial") << -16 << 1 << QColor(255, 0, 0)
            << QColor(255, 255, 0) << 0 << black << QList<bool>({false, true, true});
        // Satir uses the old Highlight.Color form and is lit on the second row only.
        QTest::newRow("Line# mod 2, Highlight.Color")
            << QStringLiteral("Satir") << all << QStringLiteral("Courier New") << -13 << 2
            << QColor(0, 128, 0) << QColor(240, 240, 240) << 0 << black << QList<bool>({false, true, false});
        QTest::newRow("frame only, on a date")
            << QStringLiteral("Cerceve") << all << QStringLiteral("Arial") << -13 << 0 << black
            << QColor(240, 240, 240) << 15 << QColor(0, 0, 255) << QList<bool>({false, true, true});
        // Gizli prints on the first row only, so no look is compared on the others.
        QTest::newRow("not visible") << QStringLiteral("Gizli") << QList<bool>({true, false, false})
                                     << QStringLiteral("Arial") << -13 << 0 << black << none << 0 << black
                                     << QList<bool>({false, false, false});
    }
    void highlightFollowsTheRows()
    {
        QFETCH(QString, memo);
        QFETCH(QList<bool>, shown);
        QFETCH(QString, fontName);
        QFETCH(int, fontHeight);
        QFETCH(int, fontStyle);
        QFETCH(QColor, fontColor);
        QFETCH(QColor, fill);
        QFETCH(int, frameTyp);
        QFETCH(QColor, frameColor);
        QFETCH(QList<bool>, lit);
        // The data comes from tutar.csv and is bound under Fr_Tutar, the name the template uses,
        // before prepare.
        MemoryDataSet tutar = MemoryDataSet::fromCsvFile(fixture("tutar.csv"));
        Report r;
        r.loadFromFile(fixture("a_vurgu.fr3"));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        // Each row's band stands 30 px below the one before, the first at the top margin.
        QList<const PreparedItem *> rows(3, nullptr);
        for (const PreparedItem &item : r.pages().at(0).items) {
            // A row index from the item's top: with the first band at 10 and bands 30 px apart, an
            // item at 10 + 2 × pxToMm(30) gives row 2. Every item on the page must fall in rows 0
            // to 2.
            const int row = qRound((item.rect.top() - 10) / pxToMm(30));
            QVERIFY(row >= 0 && row < 3);
            if (item.objectName == memo)
                rows[row] = &item;
        }
        const Object *design = nullptr;
        // The design object gives the look expected on rows where the highlight does not apply.
        for (const Object &o : r.tmpl().pages[0].bands[0].objects) {
            if (o.name == memo)
                design = &o;
        }
        QVERIFY(design);
        for (int row = 0; row < 3; ++row) {
            // An item must exist exactly on the rows marked shown.
            QCOMPARE(rows[row] != nullptr, shown[row]);
            if (!rows[row])
                continue;
            const PreparedItem &item = *rows[row];
            // Lit rows carry the highlight's font, fill and frame type; other rows carry the
            // design's.
            const Font expectedFont =
                lit[row] ? Font{fontName, fontHeight, fontStyle, fontColor} : design->font;
            QCOMPARE(item.font, expectedFont);
            QCOMPARE(item.fill, lit[row] ? fill : design->fill);
            QCOMPARE(item.frameTyp, lit[row] ? frameTyp : design->frameTyp);
            // Frame colour and width are checked only where a lit frame is drawn; its width must
            // be 2 px in millimetres.
            if (lit[row] && frameTyp) {
                QCOMPARE(item.frameColor, frameColor);
                QVERIFY(qAbs(item.frameWidth - pxToMm(2)) < 1e-9);
            }
        }
    }

    // The highlight reaches the paper: the large amount prints red on yellow, the small one
    // black on white, and the hidden memo prints once.
    void highlightPrints()
    {
        MemoryDataSet tutar = MemoryDataSet::fromCsvFile(fixture("tutar.csv"));
        Report r;
        r.loadFromFile(fixture("a_vurgu.fr3"));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
        exportPdf(r.pages(), pdf);
        const QList<Word> words = pdfWords(pdf, 0);
        // Counted over every word of the page.
        QCOMPARE(texts(words).count(QString::fromUtf8("Küçük")), 1);

        constexpr double px = 8;
        const PreparedPage &page = r.pages().at(0);
        QImage image(qRound(page.size.width() * px), qRound(page.size.height() * px), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.scale(px, px);
            renderPage(p, page);
        }
        // Counts pixels passing the test inside a box, one pixel in from each side, so the box's
        // edges do not add to the count.
        const auto count = [&](const QRectF &mm, auto test) {
            int n = 0;
            for (int y = int(mm.top() * px) + 1; y < int(mm.bottom() * px) - 1; ++y) {
                for (int x = int(mm.left() * px) + 1; x < int(mm.right() * px) - 1; ++x)
                    n += test(image.pixelColor(x, y));
            }
            return n;
        };
        const auto red = [](const QColor &c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
        // Yellow means red and green above 240 with blue below 20.
        const auto yellow = [](const QColor &c) { return c.red() > 240 && c.green() > 240 && c.blue() < 20; };
        // The large amount must be read back as the single word 2150,75.
        const Word *small = findWord(words, QStringLiteral("100"));
        const Word *large = findWord(words, QStringLiteral("2150,75"));
        QVERIFY(small && large);
        // The small amount has no red text and no yellow fill; the large one has more than 20
        // pixels of each.
        QCOMPARE(count(small->box, red), 0);
        QVERIFY(count(large->box, red) > 20);
        QCOMPARE(count(small->box, yellow), 0);
        QVERIFY(count(large->box, yellow) > 20);
    }

    // A condition that cannot be evaluated stops the preparation, naming the memo and the file.
    void badHighlightConditionNamesTheMemo()
    {
        LoadedTemplate loaded = loadTemplateFile(fixture("a_vurgu.fr3"));
        // The first object's condition is cut short so it cannot be evaluated.
        loaded.tmpl.pages[0].bands[0].objects[0].highlight->condition = QStringLiteral("Value >");
        MemoryDataSet tutar = MemoryDataSet::fromCsvFile(fixture("tutar.csv"));
        Report r;
        // The template is set directly, so the file name is given separately for the error message
        // to name it.
        r.setTemplate(loaded.tmpl);
        r.setFileName(fixture("a_vurgu.fr3"));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        // prepare must fail, and its first error must start with the memo's name and end with the
        // file name in parentheses.
        QVERIFY(!r.prepare());
        const QString message = r.errors().value(0);
        QVERIFY2(message.startsWith(QStringLiteral("Tutar: ")) &&
                     message.contains(QString::fromUtf8("vurgu koşulu")) &&
                     message.endsWith(QStringLiteral("(a_vurgu.fr3)")),
                 qPrintable(message));
    }

    // The reader keeps both forms of the highlight; the writer gives each back in its spelling.
    void highlightSurvivesASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_vurgu.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        Template changed = loaded.tmpl;
        // The second object, in the old single form, gets a new fill and condition.
        Highlight &satir = *changed.pages[0].bands[0].objects[1].highlight;
        satir.fill = QColor(0, 0, 255);
        satir.condition = QStringLiteral("<Line#> = 3");
        const QByteArray xml = writeTemplate(changed);
        // The new fill must come out under the old Highlight.Color attribute and not under
        // Highlight.Fill.BackColor, so the object keeps its spelling.
        QVERIFY(xml.contains("Highlight.Color=\"16711680\""));
        QVERIFY(!xml.contains("Highlight.Fill.BackColor=\"16711680\""));
        const Template again = readTemplate(xml, QStringLiteral("a.fr3")).tmpl;
        // The first four objects' highlights must compare equal after the round trip.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(again.pages[0].bands[0].objects[i].highlight,
                     changed.pages[0].bands[0].objects[i].highlight);
    }

    // Frame and line styles as they reach the page, both from the renderer and from the PDF:
    // counted along a side (runs of ink) and across it (how many lines, how thick).
    void framesAndLinesKeepTheirStyle_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPointF>("from"); // fractions of the object's box
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<int>("minRuns");
        QTest::addColumn<int>("maxRuns");
        QTest::addColumn<double>("minInk"); // the share of the segment inked
        QTest::addColumn<double>("maxInk");
        const auto row = [](const char *name, const char *object, QPointF from, QPointF to, int minRuns,
                            int maxRuns, double minInk, double maxInk) {
            QTest::newRow(name) << QString::fromLatin1(object) << from << to << minRuns << maxRuns << minInk
                                << maxInk;
        };
        // Top-side segments run from 10% to 90% of the width, clear of the corners where other
        // sides meet.
        const QPointF topFrom(0.1, 0), topTo(0.9, 0);
        row("solid side", "Duz", topFrom, topTo, 1, 1, 0.99, 1.0);
        // Dashes of four widths and gaps of two; dots of one width and gaps of two.
        row("dashed side", "Kesikli", topFrom, topTo, 8, 16, 0.55, 0.8);
        row("dotted side", "Noktali", topFrom, topTo, 18, 32, 0.2, 0.5);
        row("right side dashed alone", "Kenarlar", QPointF(1, 0.1), QPointF(1, 0.9), 5, 12, 0.5, 0.85);
        row("left side solid", "Kenarlar", QPointF(0, 0.1), QPointF(0, 0.9), 1, 1, 0.99, 1.0);
        row("diagonal", "Capraz", QPointF(0.05, 0.05), QPointF(0.95, 0.95), 1, 1, 0.99, 1.0);
        // The other diagonal of Capraz meets the drawn one only near the centre, so at most a
        // tenth is inked.
        row("diagonal, not the other way", "Capraz", QPointF(0.05, 0.95), QPointF(0.95, 0.05), 1, 1, 0.0,
            0.1);
        row("diagonal upwards", "CaprazTers", QPointF(0.05, 0.95), QPointF(0.95, 0.05), 1, 1, 0.99, 1.0);
        // A segment from the very corner a short way in meets no ink because the rounded frame
        // curves inside it.
        row("rounded corner left open", "Yuvarlak", QPointF(0, 0), QPointF(0.02, 0.03), 0, 0, 0.0, 0.0);
        row("rounded, straight top", "Yuvarlak", QPointF(0.3, 0), QPointF(0.7, 0), 1, 1, 0.99, 1.0);
        row("dashed line", "KesikCizgi", QPointF(0.05, 0), QPointF(0.95, 0), 16, 32, 0.55, 0.8);
    }
    void framesAndLinesKeepTheirStyle()
    {
        QFETCH(QString, object);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(int, minRuns);
        QFETCH(int, maxRuns);
        QFETCH(double, minInk);
        QFETCH(double, maxInk);
        const Rendered r("a_cerceve.fr3");
        const PreparedItem *item = r.item(object);
        QVERIFY(item);
        // normalized() gives a box with positive width and height even for an item whose rect runs
        // backwards.
        const QRectF box = item->rect.normalized();
        const auto at = [&](QPointF f) {
            return box.topLeft() + QPointF(f.x() * box.width(), f.y() * box.height());
        };
        // The same file Rendered wrote, read again through pdftoppm.
        const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
        // The renderer's image and pdftoppm's image must meet the same bounds.
        for (const QImage &image : {renderedPage(r.report.pages().at(0)), pdfPage(pdf)}) {
            QVERIFY(!image.isNull());
            const Ink found = inkAlong(image, at(from), at(to));
            const double share = found.share();
            // The 1e-9 slack lets shares of exactly 1.0 or 0.0 pass despite floating rounding.
            QVERIFY2(found.runs.size() >= minRuns && found.runs.size() <= maxRuns && share >= minInk - 1e-9 &&
                         share <= maxInk + 1e-9,
                     qPrintable(QStringLiteral("%1 runs, %2 inked").arg(found.runs.size()).arg(share)));
        }
    }

    // Across a side: a double frame or line is two lines; each side takes its own width and colour.
    void frameSidesAcross_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPointF>("at");     // a point on the side, as fractions of the box
        QTest::addColumn<QPointF>("across"); // unit direction across the side
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("widthPx"); // each line's width in template pixels
        QTest::addColumn<QColor>("color");
        const QColor black(Qt::black);
        // A 2 px single side gives one run.
        QTest::newRow("single") << QStringLiteral("Duz") << QPointF(0.5, 0) << QPointF(0, 1) << 1 << 2.0
                                << black;
        // A double frame gives two runs of 1.5 px each.
        QTest::newRow("double") << QStringLiteral("Cift") << QPointF(0.5, 0) << QPointF(0, 1) << 2 << 1.5
                                << black;
        QTest::newRow("double line") << QStringLiteral("CiftCizgi") << QPointF(0.5, 0) << QPointF(0, 1) << 2
                                     << 1.5 << black;
        QTest::newRow("left: own width and colour") << QStringLiteral("Kenarlar") << QPointF(0, 0.5)
                                                    << QPointF(1, 0) << 1 << 4.0 << QColor(255, 0, 0);
        QTest::newRow("top: own colour") << QStringLiteral("Kenarlar") << QPointF(0.5, 0) << QPointF(0, 1)
                                         << 1 << 1.0 << QColor(0, 0, 255);
        QTest::newRow("bottom: own width")
            << QStringLiteral("Kenarlar") << QPointF(0.5, 1) << QPointF(0, 1) << 1 << 3.0 << black;
    }
    void frameSidesAcross()
    {
        QFETCH(QString, object);
        QFETCH(QPointF, at);
        QFETCH(QPointF, across);
        QFETCH(int, lines);
        QFETCH(double, widthPx);
        QFETCH(QColor, color);
        const Rendered r("a_cerceve.fr3");
        const PreparedItem *item = r.item(object);
        QVERIFY(item);
        const QRectF box = item->rect.normalized();
        const QPointF point = box.topLeft() + QPointF(at.x() * box.width(), at.y() * box.height());
        const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
        for (const QImage &image : {renderedPage(r.report.pages().at(0)), pdfPage(pdf)}) {
            // The sample runs 2 mm each side of the point across the side, spanning the whole
            // frame line and the gap of a double one.
            const Ink found = inkAlong(image, point - across * 2, point + across * 2);
            QCOMPARE(found.runs.size(), lines);
            // A width in template pixels becomes raster pixels: 2 px becomes pxToMm(2) × 8; each
            // run may differ from it by 1.5.
            const double expected = pxToMm(widthPx) * RasterPxPerMm;
            for (const Ink::Run &run : found.runs)
                QVERIFY2(qAbs(run.length - expected) <= 1.5,
                         qPrintable(QStringLiteral("%1 px, %2 expected").arg(run.length).arg(expected)));
            const Ink::Run &first = found.runs.first();
            // The colour is sampled half way along the first run, in the middle of its line rather
            // than at an edge.
            const QPointF middle = first.start + across * (first.length / 2.0 / RasterPxPerMm);
            const QColor c = image.pixelColor((middle * RasterPxPerMm).toPoint());
            // Each channel within 60 of the expected colour, which tolerates rasterising but keeps
            // red, blue and black apart.
            QVERIFY2(qAbs(c.red() - color.red()) < 60 && qAbs(c.green() - color.green()) < 60 &&
                         qAbs(c.blue() - color.blue()) < 60,
                     qPrintable(c.name()));
        }
    }

    // The reader keeps the frame's style and each side's own look; a save gives them back.
    void frameStylesSurviveASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_cerceve.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        const QList<Object> &objects = loaded.tmpl.pages[0].bands[0].objects;
        QCOMPARE(objects[1].frameStyle, LineStyle::Dash);
        QCOMPARE(objects[3].frameStyle, LineStyle::Double);
        const FrameSides &sides = objects[4].frameSides;
        // Object 4's sides carry only the values set for them, the rest nullopt. Index 0 holds the
        // red 4 px side that frameSidesAcross finds on the left and index 3 the 3 px one it finds
        // at the bottom.
        QCOMPARE(sides[0], (FrameSide{std::nullopt, QColor(255, 0, 0), 4.0}));
        QCOMPARE(sides[1], (FrameSide{std::nullopt, QColor(0, 0, 255), std::nullopt}));
        QCOMPARE(sides[2], (FrameSide{LineStyle::Dash, std::nullopt, std::nullopt}));
        QCOMPARE(sides[3], (FrameSide{std::nullopt, std::nullopt, 3.0}));
        Template changed = loaded.tmpl;
        // A whole-frame style and one side's style change together, so both are written and read
        // back.
        changed.pages[0].bands[0].objects[0].frameStyle = LineStyle::DashDot;
        changed.pages[0].bands[0].objects[0].frameSides[3].style = LineStyle::Dot;
        const Template again = readTemplate(writeTemplate(changed), QStringLiteral("a.fr3")).tmpl;
        // Every object of the band must keep both after the round trip.
        for (int i = 0; i < changed.pages[0].bands[0].objects.size(); ++i) {
            const Object &a = again.pages[0].bands[0].objects[i], &b = changed.pages[0].bands[0].objects[i];
            QCOMPARE(a.frameStyle, b.frameStyle);
            QCOMPARE(a.frameSides, b.frameSides);
        }
    }

    // A picture (40 x 20 px, red left half, blue right half) in a 100 px square: stretched to the
    // box, grown with its aspect kept, or at its own size; at the top left or in the middle.
    void picturesStretchAndCentre_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPointF>("at"); // fractions of the box
        QTest::addColumn<QColor>("color");
        const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
        const auto row = [](const char *name, const char *object, QPointF at, QColor color) {
            QTest::newRow(name) << QString::fromLatin1(object) << at << color;
        };
        row("stretched: left half", "Sigdir", QPointF(0.1, 0.9), red);
        row("stretched: right half", "Sigdir", QPointF(0.9, 0.1), blue);
        // With aspect kept, 40 × 20 fills the 100 px width as 100 × 50, so the top half is picture
        // and 0.6 down is blank.
        row("aspect kept: top", "Oranli", QPointF(0.1, 0.1), red);
        row("aspect kept: right", "Oranli", QPointF(0.9, 0.4), blue);
        row("aspect kept: bottom empty", "Oranli", QPointF(0.5, 0.6), white);
        // Centred, the 50 px picture spans 0.25 to 0.75 of the height, so 0.2 and 0.8 are blank.
        row("aspect kept, centred: top empty", "OranliOrta", QPointF(0.5, 0.2), white);
        row("aspect kept, centred: middle", "OranliOrta", QPointF(0.1, 0.3), red);
        row("aspect kept, centred: lower", "OranliOrta", QPointF(0.9, 0.7), blue);
        row("aspect kept, centred: bottom empty", "OranliOrta", QPointF(0.5, 0.8), white);
        // At its own size the picture covers 0 to 0.4 across and 0 to 0.2 down, red up to 0.2
        // across and blue from 0.2 to 0.4.
        row("own size: top left", "Dogal", QPointF(0.05, 0.05), red);
        row("own size: to 40 px", "Dogal", QPointF(0.35, 0.15), blue);
        row("own size: no further", "Dogal", QPointF(0.45, 0.1), white);
        row("own size: not below", "Dogal", QPointF(0.1, 0.25), white);
        // Centred at its own size it covers 0.3 to 0.7 across and 0.4 to 0.6 down.
        row("own size, centred: corner empty", "DogalOrta", QPointF(0.1, 0.1), white);
        row("own size, centred: left", "DogalOrta", QPointF(0.35, 0.45), red);
        row("own size, centred: right", "DogalOrta", QPointF(0.65, 0.55), blue);
        row("own size, centred: beyond", "DogalOrta", QPointF(0.75, 0.5), white);
    }
    void picturesStretchAndCentre()
    {
        QFETCH(QString, object);
        QFETCH(QPointF, at);
        QFETCH(QColor, color);
        const Rendered r("a_resim.fr3");
        const PreparedItem *item = r.item(object);
        QVERIFY(item);
        // Box fractions give a millimetre point, which maps to the same pixel in both images.
        const QPointF point =
            item->rect.topLeft() + QPointF(at.x() * item->rect.width(), at.y() * item->rect.height());
        const QString pdf = r.dir.filePath(QStringLiteral("out.pdf"));
        for (const QImage &image : {renderedPage(r.report.pages().at(0)), pdfPage(pdf)}) {
            const QColor c = image.pixelColor((point * RasterPxPerMm).toPoint());
            // Each channel within 40 of the expected colour.
            QVERIFY2(qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40 &&
                         qAbs(c.blue() - color.blue()) < 40,
                     qPrintable(c.name()));
        }
        // The same fixture is also round-tripped with every center flag inverted, so each flag is
        // checked at the value it did not have.
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_resim.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        Template changed = loaded.tmpl;
        for (Object &o : changed.pages[0].bands[0].objects)
            o.center = !o.center;
        const Template again = readTemplate(writeTemplate(changed), QStringLiteral("a.fr3")).tmpl;
        for (int i = 0; i < changed.pages[0].bands[0].objects.size(); ++i)
            QCOMPARE(again.pages[0].bands[0].objects[i].center, changed.pages[0].bands[0].objects[i].center);
    }

    // Check boxes show their state, or on each row what their expression or data field says; the
    // mark and the unchecked look are the template's.
    void checkBoxesShowTheirState()
    {
        // Rows are given inline, separated by semicolons; ODENDI is 1, 0 and True, so Alandan's
        // expected true, false, true means True reads as checked like 1.
        MemoryDataSet rows = MemoryDataSet::fromCsv(QStringLiteral(
            "TUTAR;VADE_TARIHI;PARA_BIRIMI;ODENDI\n100;25.04.2019;TL;1\n2150,75;25.05.2019;TL;0\n"
            "1234567,5;25.06.2019;TL;True\n"));
        Report r;
        r.loadFromFile(fixture("a_isaret.fr3"));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const PreparedPage &page = r.pages().at(0);
        QMap<QString, QList<const PreparedItem *>> byName;
        // Items grouped by object name in page order, so an object on the data band gets one entry
        // per row.
        for (const PreparedItem &item : page.items)
            byName[item.objectName].append(&item);
        const auto states = [&](const QString &name) {
            QList<bool> out;
            for (const PreparedItem *item : byName.value(name))
                out.append(item->checked);
            return out;
        };
        // Buyuk and Alandan change per row; Isaretli and Bos appear once with fixed states.
        QCOMPARE(states(QStringLiteral("Buyuk")), QList<bool>({false, true, true}));
        QCOMPARE(states(QStringLiteral("Alandan")), QList<bool>({true, false, true}));
        QCOMPARE(states(QStringLiteral("Isaretli")), QList<bool>({true}));
        QCOMPARE(states(QStringLiteral("Bos")), QList<bool>({false}));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
        exportPdf(r.pages(), pdf);
        // The checks below must hold in both the renderer's image and the PDF's.
        for (const QImage &image : {renderedPage(page), pdfPage(pdf)}) {
            const auto centreInked = [&](const PreparedItem *item) {
                return ink(image, item->rect.center());
            };
            QVERIFY(centreInked(byName.value(QStringLiteral("Isaretli")).at(0))); // the cross meets there
            QVERIFY(!centreInked(byName.value(QStringLiteral("Bos")).at(0)));     // empty inside
            // A point 1 mm right of Bos's top-left corner lies on its top frame, which must be
            // inked although the box is empty.
            QVERIFY(ink(image,
                        byName.value(QStringLiteral("Bos")).at(0)->rect.topLeft() + QPointF(1, 0))); // framed
            // BosEksi is unchecked yet its centre is inked, by its minus.
            QVERIFY(centreInked(byName.value(QStringLiteral("BosEksi")).at(0))); // the minus
            const QList<const PreparedItem *> big = byName.value(QStringLiteral("Buyuk"));
            // Buyuk's centres follow its states row by row.
            QCOMPARE(QList<bool>({centreInked(big[0]), centreInked(big[1]), centreInked(big[2])}),
                     QList<bool>({false, true, true}));
            // The check mark in its own colour.
            const QRectF tick = byName.value(QStringLiteral("Tik")).at(0)->rect;
            int green = 0;
            // Green means green above 90 with red and blue below 60; more than 10 such pixels must
            // fall in Tik's box.
            for (int y = int(tick.top() * RasterPxPerMm); y < int(tick.bottom() * RasterPxPerMm); ++y) {
                for (int x = int(tick.left() * RasterPxPerMm); x < int(tick.right() * RasterPxPerMm); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    green += c.green() > 90 && c.red() < 60 && c.blue() < 60;
                }
            }
            QVERIFY(green > 10);
        }
    }

    // Gradients run from their begin colour to their end colour the way their style says.
    void gradientsRunTheirWay_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("color");
        // Samples near the ends, 2% or 3% in from an edge, lie a few units off the pure end
        // colours; the tolerance of 30 covers that.
        QTest::newRow("across: begins red")
            << QStringLiteral("Yatay") << QPointF(0.02, 0.5) << QColor(250, 0, 5);
        // Half way from red to blue gives 128, 0, 128.
        QTest::newRow("across: half way")
            << QStringLiteral("Yatay") << QPointF(0.5, 0.5) << QColor(128, 0, 128);
        QTest::newRow("across: ends blue")
            << QStringLiteral("Yatay") << QPointF(0.98, 0.5) << QColor(5, 0, 250);
        QTest::newRow("down: white at the top")
            << QStringLiteral("Dikey") << QPointF(0.5, 0.03) << QColor(248, 248, 248);
        QTest::newRow("down: grey half way")
            << QStringLiteral("Dikey") << QPointF(0.5, 0.5) << QColor(128, 128, 128);
        QTest::newRow("down: black at the bottom")
            << QStringLiteral("Dikey") << QPointF(0.5, 0.97) << QColor(8, 8, 8);
        // Orta is light at both edges and black in the middle.
        QTest::newRow("to the middle: light edge")
            << QStringLiteral("Orta") << QPointF(0.03, 0.5) << QColor(240, 240, 240);
        QTest::newRow("to the middle: dark middle")
            << QStringLiteral("Orta") << QPointF(0.5, 0.5) << QColor(0, 0, 0);
        QTest::newRow("to the middle: light other edge")
            << QStringLiteral("Orta") << QPointF(0.97, 0.5) << QColor(240, 240, 240);
    }
    void gradientsRunTheirWay()
    {
        QFETCH(QString, object);
        QFETCH(QPointF, at);
        QFETCH(QColor, color);
        // One row is enough, since only the gradient objects are looked at.
        MemoryDataSet rows = MemoryDataSet::fromCsv(
            QStringLiteral("TUTAR;VADE_TARIHI;PARA_BIRIMI;ODENDI\n100;25.04.2019;TL;1\n"));
        Report r;
        r.loadFromFile(fixture("a_isaret.fr3"));
        r.setDataSet(QStringLiteral("Fr_Tutar"), &rows);
        QVERIFY2(r.prepare(), qPrintable(r.errorText()));
        const PreparedItem *item = nullptr;
        // Without a break, the last item with the name is taken.
        for (const PreparedItem &i : r.pages().at(0).items) {
            if (i.objectName == object)
                item = &i;
        }
        QVERIFY(item);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
        exportPdf(r.pages(), pdf);
        const QPointF point =
            item->rect.topLeft() + QPointF(at.x() * item->rect.width(), at.y() * item->rect.height());
        for (const QImage &image : {renderedPage(r.pages().at(0)), pdfPage(pdf)}) {
            const QColor c = image.pixelColor((point * RasterPxPerMm).toPoint());
            // Each channel within 30, in the renderer's and the PDF's image.
            QVERIFY2(qAbs(c.red() - color.red()) < 30 && qAbs(c.green() - color.green()) < 30 &&
                         qAbs(c.blue() - color.blue()) < 30,
                     qPrintable(c.name()));
        }
    }

    // Check boxes and gradients are read without warnings and written back as what they were.
    void checkBoxesAndGradientsSurviveASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_isaret.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        Template changed = loaded.tmpl;
        QList<Object> &title = changed.pages[0].bands[0].objects;
        // One gradient and two check boxes of the first band change, so changed values are written
        // as well as loaded ones.
        title[0].gradientStyle = 3;
        title[0].endColor = QColor(0, 255, 0);
        title[4].checked = true;
        title[4].checkStyle = 3;
        title[5].uncheckStyle = 2;
        const QByteArray xml = writeTemplate(changed);
        // Six check boxes and three gradients must be written under their own element names, with
        // no Shape attribute at all.
        QCOMPARE(xml.count("<TfrxCheckBoxView"), 6);
        QCOMPARE(xml.count("<TfrxGradientView"), 3);
        QVERIFY(!xml.contains("Shape="));
        const LoadedTemplate again = readTemplate(xml, QStringLiteral("a.fr3"));
        // Reading the written XML back must raise no warnings.
        QVERIFY(again.warnings.isEmpty());
        // Both bands' objects are compared field by field for every check box and gradient
        // property.
        for (int b = 0; b < 2; ++b) {
            for (int i = 0; i < changed.pages[0].bands[b].objects.size(); ++i) {
                const Object &x = again.tmpl.pages[0].bands[b].objects[i],
                             &y = changed.pages[0].bands[b].objects[i];
                QCOMPARE(x.shape, y.shape);
                QCOMPARE(x.checked, y.checked);
                QCOMPARE(x.checkStyle, y.checkStyle);
                QCOMPARE(x.uncheckStyle, y.uncheckStyle);
                QCOMPARE(x.checkColor, y.checkColor);
                QCOMPARE(x.checkExpression, y.checkExpression);
                QCOMPARE(x.beginColor, y.beginColor);
                QCOMPARE(x.endColor, y.endColor);
                QCOMPARE(x.gradientStyle, y.gradientStyle);
            }
        }
    }
};

// QTEST_MAIN provides main, which runs every private slot in order; the moc include compiles the
// meta-object code the slots need.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
