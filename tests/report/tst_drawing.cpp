#include "config/formats.h"
#include "report/export.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace report;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(FIXTURES "/") + QLatin1String(name);
}

struct Word
{
    QString text;
    QRectF box; // mm
};

// The words of a PDF page with their boxes, as poppler sees them.
QList<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    constexpr double mmPerPt = 25.4 / 72;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPt,
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPt);
        words.append({m.captured(5), box});
    }
    return words;
}

// The prepared report of a fixture, exported to PDF, and the PDF's words.
struct Rendered
{
    Report report;
    QTemporaryDir dir;
    QList<Word> words;

    explicit Rendered(const char *name)
    {
        report.loadFromFile(fixture(name));
        if (!report.prepare())
            qFatal("%s", qPrintable(report.errorText()));
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        exportPdf(report.pages(), pdf);
        words = pdfWords(pdf);
    }
    const PreparedItem *item(const QString &name) const
    {
        for (const PreparedItem &i : report.pages().value(0).items) {
            if (i.objectName == name)
                return &i;
        }
        return nullptr;
    }
    // The words standing in an item's box, in reading order.
    QList<Word> wordsIn(const QString &name) const
    {
        const PreparedItem *i = item(name);
        QList<Word> out;
        for (const Word &w : words) {
            if (i && i->rect.contains(w.box.center()))
                out.append(w);
        }
        return out;
    }
};

// The tops of the lines the words stand on, top to bottom.
QList<double> lineTops(const QList<Word> &words)
{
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

class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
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
        const Rendered r("a_satiraraligi.fr3");
        const QList<double> tops = lineTops(r.wordsIn(memo));
        QCOMPARE(tops.size(), lines);
        const double pitch = pxToMm(pitchPx);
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
        QCOMPARE(lineTops(words).size(), 2);
        QStringList printed;
        for (const Word &w : words) {
            QVERIFY2(w.box.bottom() <= memo->rect.bottom(), qPrintable(w.text));
            printed.append(w.text);
        }
        const QStringList all = memo->text.split(QLatin1Char(' '));
        QVERIFY(printed.size() < all.size());
        QCOMPARE(printed, all.mid(0, printed.size()));
        // Nothing from any later line on the page, not even outside the box.
        for (const Word &w : r.words) {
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
        QVERIFY(qAbs(textHeightMm(*arial) - pxToMm(6 * 15 + 5 * 2)) < 1e-6);
        QVERIFY(qAbs(textHeightMm(*kurye) - pxToMm(4 * 15)) < 1e-6);
    }

    // The reader keeps LineSpacing, and a save writes it back only where the template had it.
    void lineSpacingSurvivesASave()
    {
        const LoadedTemplate loaded = loadTemplateFile(fixture("a_satiraraligi.fr3"));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(QLatin1Char('\n'))));
        QMap<QString, double> spacing;
        for (const Object &o : loaded.tmpl.pages[0].bands[0].objects)
            spacing.insert(o.name, o.lineSpacing);
        QCOMPARE(spacing.value(QStringLiteral("Arial")), 2.0);
        QCOMPARE(spacing.value(QStringLiteral("Genis")), 6.0);
        QCOMPARE(spacing.value(QStringLiteral("Kurye")), 0.0);
        Template changed = loaded.tmpl;
        changed.pages[0].bands[0].objects[0].lineSpacing = 3.5;
        const QByteArray xml = writeTemplate(changed);
        QList<double> again;
        for (const Object &o : readTemplate(xml, QStringLiteral("a.fr3")).tmpl.pages[0].bands[0].objects)
            again.append(o.lineSpacing);
        QCOMPARE(again, QList<double>({3.5, 6, 2, 0, 2}));
        QCOMPARE(xml.count("LineSpacing="), 3);
    }
};

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
