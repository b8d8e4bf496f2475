/*
 * Turns prepared pages into office formats. cellGrid builds a single sheet from where the
 * printable, non-blank texts stand: left edges from all pages are clustered into shared columns,
 * tops on each page into rows, and each cell's joined text is typed as an amount, a date or text;
 * writeXlsxCells hands that grid to the workbook writer. rtfDocument writes each page as a section
 * of its own size and each text as an absolutely placed frame, gathering fonts and colours into
 * tables that are written ahead of the body once every page has been seen. mailWithAttachment only
 * starts the desktop mail tool with the file attached.
 */
#include "report/officeexport.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"
#include "report/richtext.h"
#include "ui/excel.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Texts whose left edges or tops lie this close share a column or a row.
constexpr double Tolerance = 1.0; // mm

QString plainText(const PreparedItem &item)
{
    // Texts holding formatting tags are reduced to their plain characters, since cells and RTF
    // frames here carry no tags.
    return item.allowHtml ? richPlainText(item.text) : item.text;
}

bool isCellText(const PreparedItem &item)
{
    // Only printable texts with something beyond whitespace count; lines, shapes, pictures,
    // barcodes and blank memos get no cell or frame.
    return item.kind == PreparedItem::Kind::Text && item.printable && !item.text.trimmed().isEmpty();
}

// Positions that lie within the tolerance of the one before them fall together; returns the starts.
QList<double> clusters(QList<double> values)
{
    // Distance is measured from a cluster's start, not from its previous member: with the 1 mm
    // tolerance, 10, 10.8 and 11.5 give starts 10 and 11.5, since 11.5 - 10 > 1.
    std::sort(values.begin(), values.end());
    QList<double> starts;
    for (double v : values) {
        if (starts.isEmpty() || v - starts.last() > Tolerance)
            starts.append(v);
    }
    return starts;
}

qsizetype clusterOf(const QList<double> &starts, double v)
{
    // Finds the last start at or below v, the small epsilon letting a value equal to a start fall
    // into it; a value below the first start still maps to 0. With starts {10, 11.5}, 11.2 goes to
    // 0 and 11.5 to 1.
    const auto it = std::upper_bound(starts.begin(), starts.end(), v + 1e-9);
    return std::max<qsizetype>(0, (it - starts.begin()) - 1);
}

// "1.500,50" and "12" as amounts, "25.04.2019" as a date; a leading zero keeps a code as text.
QVariant typedCell(const QString &text, bool *hasDecimals)
{
    const QString t = text.trimmed();
    const Formats &f = formats::current();
    // "0123" keeps its zero as text, while "0" alone and "0,50" can still parse as amounts because
    // their second character is not a digit.
    const bool leadingZero = t.size() > 1 && t[0] == u'0' && t[1].isDigit();
    if (!leadingZero) {
        // hasDecimals is written only when an amount parses, and is true only when the text shows
        // the decimal separator: "1.500,50" sets it, "12" leaves it false.
        if (const std::optional<Money> m = Money::parse(t, f.decimalSeparator, f.thousandSeparator)) {
            *hasDecimals = t.contains(f.decimalSeparator);
            return QVariant::fromValue(*m);
        }
    }
    // Dates are tried after amounts, so a text that reads as both becomes an amount.
    const QDate d = formats::parseDate(t);
    if (d.isValid())
        return d;
    // Plain text is kept untrimmed, as it was joined.
    return text;
}

} // namespace

CellGrid cellGrid(const QList<PreparedPage> &pages)
{
    QList<double> lefts;
    for (const PreparedPage &page : pages) {
        for (const PreparedItem &item : page.items) {
            if (isCellText(item))
                lefts.append(item.rect.left());
        }
    }
    CellGrid grid;
    // Columns are shared by all pages, so the same left edge lands in the same column on every
    // page.
    const QList<double> columns = clusters(lefts);
    double right = 0;
    // The last column reaches to the widest page's right edge.
    for (const PreparedPage &page : pages)
        right = std::max(right, page.size.width());
    // Every other column is as wide as the gap to the next start: starts 10 and 60 on a 210 mm
    // page give widths 50 and 150.
    for (qsizetype c = 0; c < columns.size(); ++c)
        grid.columnWidths.append((c + 1 < columns.size() ? columns[c + 1] : right) - columns[c]);
    grid.amountColumns = QList<bool>(columns.size(), false);

    for (const PreparedPage &page : pages) {
        QList<double> tops;
        for (const PreparedItem &item : page.items) {
            if (isCellText(item))
                tops.append(item.rect.top());
        }
        // Rows are clustered per page and appended after the previous page's rows; a page with no
        // cell texts adds no rows.
        const QList<double> rows = clusters(tops);
        // Texts meeting in one cell are joined first, then the cell takes its type.
        QList<QStringList> texts(rows.size(), QStringList(columns.size()));
        for (const PreparedItem &item : page.items) {
            if (!isCellText(item))
                continue;
            QString &cell = texts[clusterOf(rows, item.rect.top())][clusterOf(columns, item.rect.left())];
            // Texts meeting in one cell are joined in the page's item order, one space apart.
            cell += (cell.isEmpty() ? QString() : QStringLiteral(" ")) + plainText(item);
        }
        for (const QStringList &row : texts) {
            QList<QVariant> cells(columns.size());
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (row[c].isEmpty())
                    continue;
                bool decimals = false;
                cells[c] = typedCell(row[c], &decimals);
                // A column becomes an amount column once any of its cells, on any page, holds an
                // amount with decimals, and stays so.
                grid.amountColumns[c] = grid.amountColumns[c] || decimals;
            }
            grid.rows.append(cells);
        }
    }
    return grid;
}

void writeXlsxCells(const QList<PreparedPage> &pages, const QString &path)
{
    const CellGrid grid = cellGrid(pages);
    ui::excel::Sheet sheet;
    sheet.headerRow = false;
    for (qsizetype c = 0; c < grid.columnWidths.size(); ++c) {
        sheet.captions.append(QString());
        // Millimetres are converted at 96 per inch with a floor of 8: 50 mm gives lround(50 * 96 /
        // 25.4) = 189.
        sheet.widths.append(std::max(8, int(std::lround(grid.columnWidths[c] * 96 / 25.4))));
        sheet.numberFormats.append(grid.amountColumns[c] ? QStringLiteral("#,##0.00") : QString());
    }
    sheet.rowCount = int(grid.rows.size());
    // The lambda holds grid by reference; it is used only inside writeXlsx below, while grid
    // lives.
    sheet.cell = [&grid](int row, int column) { return grid.rows[row][column]; };
    ui::excel::writeXlsx(path, sheet);
}

namespace {

int twips(double mm)
{
    // 1440 twips per inch: 25.4 mm gives 1440, 10 mm gives 567.
    return int(std::lround(mm * 1440 / 25.4));
}

// Letters outside ASCII as \uN? (N signed 16 bit), so the file reads the same in any code page.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Carriage returns are dropped so that a CR LF pair yields a single \line.
        if (u == u'\r')
            continue;
        if (u == u'\n')
            out += "\\line ";
        else if (u == u'\t')
            out += "\\tab ";
        else if (u == u'\\' || u == u'{' || u == u'}')
            out += '\\' + QByteArray(1, char(u));
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

} // namespace

QByteArray rtfDocument(const QList<PreparedPage> &pages)
{
    QStringList fonts;
    QList<QColor> colors{Qt::black};
    // Font indexes follow first use; a name seen again reuses its index.
    const auto fontIndex = [&](const QString &name) {
        qsizetype i = fonts.indexOf(name);
        if (i < 0) {
            fonts.append(name);
            i = fonts.size() - 1;
        }
        return i;
    };
    // Colours are compared after toRgb, so one colour given in another colour spec still maps to
    // one table entry.
    const auto colorIndex = [&](const QColor &c) {
        qsizetype i = colors.indexOf(c.toRgb());
        if (i < 0) {
            colors.append(c.toRgb());
            i = colors.size() - 1;
        }
        return i + 1; // 0 is the reader's own colour
    };

    QByteArray body;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const PreparedPage &page = pages[p];
        // \sect closes the previous page's section; each new one resets with \sectd, starts on a
        // new page, and has its own paper size and zero margins, so frame positions count from the
        // paper's edge.
        if (p > 0)
            body += "\\sect";
        body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.size.width())) + "\\pghsxn" +
                QByteArray::number(twips(page.size.height())) +
                "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
        bool any = false;
        for (const PreparedItem &item : page.items) {
            if (!isCellText(item))
                continue;
            any = true;
            // The frame is the item's rectangle shrunk by its gaps on every side, so text starts
            // where the memo's padding ends.
            const QRectF r = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
            const char *align = item.hAlign == HAlign::Right    ? "\\qr"
                                : item.hAlign == HAlign::Center ? "\\qc"
                                : item.hAlign == HAlign::Block  ? "\\qj"
                                                                : "\\ql";
            // RTF sizes are in half points: 10.5 pt gives 21; the clamp keeps the value within 2
            // to 3276, so a zero or negative size becomes 2.
            const int halfPoints = std::clamp(int(std::lround(item.font.pointSize() * 2)), 2, 3276);
            QByteArray style;
            // Style bits combine: 1 bold, 2 italic, 4 underline, 8 strike-through.
            if (item.font.style & 1)
                style += "\\b";
            if (item.font.style & 2)
                style += "\\i";
            if (item.font.style & 4)
                style += "\\ul";
            if (item.font.style & 8)
                style += "\\strike";
            // A negative \absh is an exact height: the frame keeps its place whatever the text.
            body += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" +
                    QByteArray::number(twips(r.top())) + "\\absw" +
                    QByteArray::number(std::max(1, twips(r.width()))) + "\\absh-" +
                    QByteArray::number(std::max(1, twips(r.height()))) + align + "\\f" +
                    QByteArray::number(fontIndex(item.font.name)) + "\\fs" + QByteArray::number(halfPoints) +
                    "\\cf" + QByteArray::number(colorIndex(item.font.color)) + style + ' ' +
                    rtfText(plainText(item)) + "\\par}\n";
        }
        if (!any)
            body += "{\\pard\\plain\\par}\n"; // an empty page still takes its place
    }

    QByteArray head = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1\n{\\fonttbl";
    // The font table needs at least font 0, which \deff0 names, so a document without text still
    // gets one.
    if (fonts.isEmpty())
        fonts.append(QStringLiteral("Arial"));
    for (qsizetype i = 0; i < fonts.size(); ++i)
        head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset162 " + rtfText(fonts[i]) + ";}";
    // The semicolon right after \colortbl is the empty entry 0, which is why colorIndex adds one.
    head += "}\n{\\colortbl;";
    for (const QColor &c : colors)
        head += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                QByteArray::number(c.blue()) + ';';
    head += "}\n";
    return head + body + "}\n";
}

void mailWithAttachment(const QString &path, const QString &subject)
{
    // The tool is looked up on the search path, and its absence is reported before anything
    // starts.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        throw AppError(QString::fromUtf8("E-posta programı açılamadı: bu bilgisayarda xdg-email yok "
                                         "(Debian'da xdg-utils paketiyle gelir)."));
    // Arguments go to the program as they are, never through a shell.
    if (!QProcess::startDetached(program, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                           QStringLiteral("--attach"), path}))
        throw AppError(QString::fromUtf8("E-posta programı açılamadı (%1).").arg(program));
}

} // namespace report
