/*
 * Runs the pdftotext tool from poppler with -bbox to get a PDF's words together with their
 * bounding boxes. The tool prints XML, where each word element carries xMin, yMin, xMax and yMax
 * in points. These are converted to millimetres, and the five XML entities in the word text are
 * decoded. If the tool cannot run or prints nothing, the list is empty.
 */
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The words of a PDF with their boxes, as poppler's pdftotext reads them back.
namespace pdftest {

struct Word
{
    QString text;
    QRectF box; // mm
};

// page: 1-based; 0 reads every page.
inline QList<Word> pdfWords(const QString &pdf, int page = 1)
{
    QStringList args{QStringLiteral("-bbox")};
    // -f and -l both set to the page limit the output to that single page, and "-" sends it to
    // standard output.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Static, so the pattern is compiled only once.
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    // A point is 1/72 inch, so 72 pt gives 25.4 mm.
    constexpr double mmPerPt = 25.4 / 72;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPt,
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPt);
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, box});
    }
    return words;
}

} // namespace pdftest
