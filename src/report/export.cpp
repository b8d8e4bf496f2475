/*
 * Turns prepared report pages into files. PDF and raster images are drawn through the page
 * renderer, HTML is written as absolutely placed boxes, and CSV and plain text are built from the
 * printable texts grouped into rows, while XLSX and RTF come from helpers in other modules.
 * exportPages picks the writer by format, and exportFormatFromName, exportSuffix and exportFilter
 * map formats to names, suffixes and dialog filters. Every file goes through writeFile, which
 * either commits the whole file or throws AppError. A PDF is painted into memory and then patched
 * in place with exact MediaBox sizes and extra info entries, and each change shifts the
 * cross-reference offsets so the file stays consistent.
 */
#include "report/export.h"

#include "config/cp1254.h"
#include "config/errors.h"
#include "report/officeexport.h"
#include "report/renderer.h"
#include "report/richtext.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace report {

namespace {

// Only wraps a UTF-8 literal as a QString; no lookup is done, so messages stay in the language
// they are written in.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Written beside the file and renamed over it only when complete, so a failure keeps the old one.
// Unbuffered: a buffered QSaveFile loses a failed last write and still commits the cut file.
void writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(data) == data.size() &&
        file.commit())
        return;
    // A short write can leave the file with no error set, so a generic reason is given instead of
    // an empty one.
    const QString why = file.error() == QFileDevice::NoError ? tr("yazma yarıda kaldı") : file.errorString();
    throw AppError(tr("\"%1\" dosyası yazılamadı: %2").arg(path, why));
}

// Qt page sizes are portrait-shaped, so a page wider than tall is given as its transposed size and
// turned landscape: 297 x 210 mm becomes a 210 x 297 size in landscape. Zero margins make the
// painter's origin the paper's corner.
QPageLayout pageLayout(const PreparedPage &page)
{
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A memo's formatting tags are not text: the plain exports carry what the page reads.
QString shownText(const PreparedItem &item)
{
    return item.allowHtml ? richPlainText(item.text) : item.text;
}

// The texts of a page in reading order, grouped into lines of items whose tops lie within 1 mm.
QList<QList<const PreparedItem *>> textRows(const PreparedPage &page)
{
    // Only printable, non-blank text items count; pictures, lines and shapes have no place in the
    // plain exports.
    QList<const PreparedItem *> texts;
    for (const PreparedItem &item : page.items) {
        if (item.kind == PreparedItem::Kind::Text && item.printable && !item.text.trimmed().isEmpty())
            texts.append(&item);
    }
    // Stable sorts keep items with equal tops in their order on the page.
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<const PreparedItem *>> rows;
    // A row starts at its first item's top and takes each later item whose top is at most 1 mm
    // below that first top, not below the previous item, so tops of 10, 10.8 and 11.5 give the
    // rows [10, 10.8] and [11.5].
    double rowTop = -1e9;
    for (const PreparedItem *item : texts) {
        if (rows.isEmpty() || item->rect.top() - rowTop > 1.0) {
            rows.append(QList<const PreparedItem *>());
            rowTop = item->rect.top();
        }
        rows.last().append(item);
    }
    // Within a row, items run left to right.
    for (auto &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

QString cssColor(const QColor &c)
{
    // Gives #rrggbb; any alpha is dropped.
    return c.name(QColor::HexRgb);
}

QString mm(double v)
{
    // Two decimals with the unit attached, so 12.5 becomes "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

} // namespace

std::optional<ExportFormat> exportFormatFromName(const QString &name)
{
    // Case and surrounding spaces are ignored, and jpg, htm and text are accepted as aliases; an
    // unknown name gives no value.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    if (n == QLatin1String("png"))
        return ExportFormat::Png;
    if (n == QLatin1String("jpeg") || n == QLatin1String("jpg"))
        return ExportFormat::Jpeg;
    if (n == QLatin1String("bmp"))
        return ExportFormat::Bmp;
    if (n == QLatin1String("html") || n == QLatin1String("htm"))
        return ExportFormat::Html;
    if (n == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (n == QLatin1String("txt") || n == QLatin1String("text"))
        return ExportFormat::Text;
    if (n == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (n == QLatin1String("rtf"))
        return ExportFormat::Rtf;
    return std::nullopt;
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Jpeg:
        // JPEG is written as .jpg, although the dialog filter also accepts .jpeg.
        return QStringLiteral("jpg");
    case ExportFormat::Bmp:
        return QStringLiteral("bmp");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    }
    // Reached only for a value outside the enumerators, since the switch returns for each of them.
    return {};
}

QString exportFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return tr("PDF dosyası (*.pdf)");
    case ExportFormat::Png:
        return tr("PNG resmi (*.png)");
    case ExportFormat::Jpeg:
        return tr("JPEG resmi (*.jpg *.jpeg)");
    case ExportFormat::Bmp:
        return tr("BMP resmi (*.bmp)");
    case ExportFormat::Html:
        return tr("HTML sayfası (*.html *.htm)");
    case ExportFormat::Csv:
        return tr("CSV dosyası (*.csv)");
    case ExportFormat::Text:
        return tr("Düz metin (*.txt)");
    case ExportFormat::Xlsx:
        return tr("Excel çalışma kitabı (*.xlsx)");
    case ExportFormat::Rtf:
        return tr("RTF belgesi (*.rtf)");
    }
    return {};
}

void paintPages(QPagedPaintDevice &device, const QList<PreparedPage> &pages, const PaintOptions &options)
{
    // Page numbers are 1-based. A firstPage below 1 becomes 1, a lastPage of 0 or less means the
    // last page, and a larger lastPage is cut to the page count. With 5 pages, 0 and 9 paint pages
    // 1 to 5, while 4 and 2 paint nothing.
    const int first = std::max(1, options.firstPage);
    const int last = options.lastPage > 0 ? std::min<int>(options.lastPage, pages.size()) : int(pages.size());
    if (first > last)
        return;
    // The first page's layout is set before begin so that page opens with its own size; each later
    // page sets its layout before newPage, so every page keeps its own size and orientation.
    device.setPageLayout(pageLayout(pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(tr("Çıktı aygıtı açılamadı."));
    RenderOptions render;
    render.nonPrintable = options.nonPrintable;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device.setPageLayout(pageLayout(pages[i - 1]));
            device.newPage();
        }
        // The background is drawn when asked for, or when printing a page that asks for its own
        // background.
        render.background = options.background || (options.printing && pages[i - 1].printBackground);
        // Save and restore keep each page's transform from piling onto the next one.
        painter.save();
        // The first scale turns millimetres into device dots (dpi over 25.4, so about 47.2 at 1200
        // dpi). The offset is then applied in millimetres, and the caller's scale comes last.
        painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        painter.translate(options.offset);
        painter.scale(options.scale, options.scale);
        renderPage(painter, pages[i - 1], render);
        painter.restore();
    }
    painter.end();
}

namespace {

// A text of the document information dictionary: UTF-16 with its byte order mark, in hex, so that
// no byte needs escaping.
QByteArray pdfText(const QString &text)
{
    // Each UTF-16 unit becomes four uppercase hex digits, so "é" gives <FEFF00E9>; a surrogate
    // pair passes as its two units.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Moves every cross-reference offset behind a place of the file by delta, as an insertion there
// needs. False for a file not laid out as Qt's writer lays it out: "xref", one "0 n" section of n
// entries of 20 bytes (10 digits of offset, generation, n or f), then "startxref".
bool shiftOffsets(QByteArray &pdf, qsizetype after, qsizetype delta)
{
    // The last xref and startxref are the ones used, and the table must begin after the place
    // being changed.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype start = pdf.lastIndexOf("\nstartxref\n");
    if (xref < after || start < xref)
        return false;
    // The 6 skips "\nxref\n" to the subsection header, which must be "0 n", and its n lines of 20
    // bytes must fit before startxref.
    const qsizetype line = xref + 6;
    const qsizetype sectionEnd = pdf.indexOf('\n', line);
    const QList<QByteArray> section = pdf.mid(line, sectionEnd - line).trimmed().split(' ');
    bool ok = section.size() == 2;
    const int count = ok ? section[1].toInt(&ok) : 0;
    if (!ok || section[0] != "0" || sectionEnd + 1 + qsizetype(count) * 20 > start)
        return false;
    QList<std::pair<qsizetype, qlonglong>> moved;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = sectionEnd + 1 + qsizetype(i) * 20;
        // Byte 17 is the type letter (10 offset digits, a space, 5 generation digits, a space);
        // free entries are left as they are.
        if (pdf.at(entry + 17) != 'n')
            continue;
        const qlonglong offset = pdf.mid(entry, 10).toLongLong(&ok);
        if (!ok)
            return false;
        // Only offsets greater than the place move; objects before it keep their positions.
        if (offset > after)
            moved.append({entry, offset + delta});
    }
    const qsizetype numberAt = start + 11;
    const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
    const qlonglong startOffset = pdf.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    // Each entry is rewritten at 10 digits so the table's length stays the same. The startxref
    // number sits behind every indexed byte, so its length is free to change.
    for (const auto &[entry, offset] : moved)
        pdf.replace(entry, 10, QByteArray::number(offset).rightJustified(10, '0'));
    pdf.replace(numberAt, numberEnd - numberAt, QByteArray(QByteArray::number(startOffset + delta) + ' '));
    return true;
}

// Qt's writer names only a title and a creator. The other entries go into its information
// dictionary (the first object it writes). A file not laid out that way is left as it is.
QByteArray withInfoEntries(QByteArray pdf, const QList<std::pair<QByteArray, QString>> &entries)
{
    // Empty values are skipped, so with no author and no subject the file is returned untouched.
    QByteArray insert;
    for (const auto &[key, value] : entries) {
        if (!value.isEmpty())
            insert += '/' + key + ' ' + pdfText(value) + '\n';
    }
    // The /Producer line marks the dictionary; the new entries go right after the newline before
    // it, so every offset from there on moves by the inserted length.
    const qsizetype at = pdf.indexOf("\n/Producer ");
    if (insert.isEmpty() || at < 0)
        return pdf;
    QByteArray out = pdf;
    // Offsets are patched first, while the found positions still hold; the insertion lies before
    // the table, so those positions stay valid.
    if (!shiftOffsets(out, at, insert.size()))
        return pdf;
    out.insert(at + 1, insert);
    return out;
}

// Qt's writer rounds a page's size to whole points (210 x 99 mm became 595 x 281 pt, 209.9 x
// 99.13 mm). Its drawing is exact and hangs from the page's top edge, so each page's box gets its
// exact size back with that top edge where it was: [0 H-h w H] for the rounded height H and the
// exact w and h. Pages are written in order, one box each; any other file is left as it is.
QByteArray withExactPageSizes(QByteArray pdf, const QList<PreparedPage> &pages)
{
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox \[0 0 ([0-9]+(?:\.[0-9]+)?) ([0-9]+(?:\.[0-9]+)?)\])"));
    const QString text = QString::fromLatin1(pdf);
    QList<QRegularExpressionMatch> found;
    for (auto it = box.globalMatch(text); it.hasNext();)
        found.append(it.next());
    // One box per page is the only layout understood, so a count mismatch leaves the file
    // unchanged.
    if (found.size() != pages.size())
        return pdf;
    QByteArray out = pdf;
    // 72 points per inch over 25.4 mm per inch, so 210 mm is about 595.28 pt.
    constexpr double PtPerMm = 72 / 25.4;
    for (qsizetype i = found.size() - 1; i >= 0; --i) { // from the end: earlier places stay valid
        const QRegularExpressionMatch &m = found[i];
        // The rounded height is kept as the top. A 99 mm page (280.63 pt) read as 281 gets [0 0.37
        // 595.28 281] for a 210 mm width.
        const double top = m.captured(2).toDouble();
        const double width = pages[i].size.width() * PtPerMm, height = pages[i].size.height() * PtPerMm;
        // A box more than 1 pt away from the expected size stops all patching and returns the
        // original bytes.
        if (std::abs(m.captured(1).toDouble() - width) > 1 || std::abs(top - height) > 1)
            return pdf; // not the page we think it is
        const QByteArray exact = "/MediaBox [0 " + QByteArray::number(top - height, 'f', 6) + ' ' +
                                 QByteArray::number(width, 'f', 6) + ' ' + QByteArray::number(top, 'f', 6) +
                                 ']';
        const qsizetype at = m.capturedStart();
        const qsizetype length = m.capturedLength();
        // The new box has a different length, so every offset behind it is shifted before the
        // replacement is made.
        if (!shiftOffsets(out, at, exact.size() - length))
            return pdf;
        out.replace(at, length, exact);
    }
    return out;
}

} // namespace

void exportPdf(const QList<PreparedPage> &pages, const QString &path, const QString &title)
{
    PdfInfo info;
    info.title = title;
    exportPdf(pages, path, info);
}

void exportPdf(const QList<PreparedPage> &pages, const QString &path, const PdfInfo &info)
{
    if (pages.isEmpty())
        throw AppError(tr("Dışa aktarılacak sayfa yok."));
    // The PDF writer does not look at what its device answers, so it writes to memory first.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The writer's resolution sets the dots per inch that paintPages uses to scale millimetres
        // to the device.
        writer.setResolution(1200);
        writer.setCreator(info.creator);
        writer.setTitle(info.title);
        paintPages(writer, pages);
    }
    // An empty buffer means nothing was written, and no later patch can mend that.
    if (pdf.isEmpty())
        throw AppError(tr("\"%1\" dosyası yazılamadı.").arg(path));
    // Sizes are fixed before the info entries are added; each step returns its input unchanged
    // when it does not recognise the layout.
    pdf = withExactPageSizes(std::move(pdf), pages);
    writeFile(path, withInfoEntries(std::move(pdf), {{"Author", info.author}, {"Subject", info.subject}}));
}

QStringList exportImages(const QList<PreparedPage> &pages, const QString &path, ExportFormat format, int dpi)
{
    // Any format other than JPEG or BMP is encoded as PNG.
    const char *type = format == ExportFormat::Jpeg ? "JPEG" : (format == ExportFormat::Bmp ? "BMP" : "PNG");
    const QFileInfo info(path);
    QStringList files;
    QList<QByteArray> images;
    for (int i = 0; i < pages.size(); ++i) {
        const PreparedPage &page = pages[i];
        const double pxPerMm = dpi / 25.4;
        QImage image(qRound(page.size.width() * pxPerMm), qRound(page.size.height() * pxPerMm),
                     QImage::Format_RGB32);
        // Dots per metre is dpi over 0.0254 m, so 150 dpi is stored as 5906.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A white fill with background and non-printable items off: the image shows the printed
        // paper, not the page's background.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(pxPerMm, pxPerMm);
            RenderOptions render;
            render.background = false;
            render.nonPrintable = false;
            renderPage(painter, page, render);
        }
        // The first page goes to path and each later page to name_N beside it, so report.png with
        // three pages gives report.png, report_2.png and report_3.png.
        files.append(i == 0 ? path
                            : info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') +
                                  QString::number(i + 1) +
                                  (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix()));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // JPEG is saved at quality 95, and -1 leaves the other formats at their default quality.
        if (!image.save(&buffer, type, format == ExportFormat::Jpeg ? 95 : -1))
            throw AppError(tr("\"%1\" resmi oluşturulamadı.").arg(files.last()));
        images.append(data);
    }
    // Every page is drawn before the first file is touched.
    for (int i = 0; i < files.size(); ++i)
        writeFile(files[i], std::exchange(images[i], QByteArray()));
    return files;
}

void exportHtml(const QList<PreparedPage> &pages, const QString &path)
{
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
            htmlEscape(QFileInfo(path).completeBaseName()) + QStringLiteral("</title>\n<style>\n") +
            QStringLiteral(".page{position:relative;background:#fff;margin:0 0 8mm 0;overflow:hidden;"
                           "box-shadow:0 0 2mm #999}\n"
                           ".page div{position:absolute;box-sizing:border-box;overflow:hidden}\n"
                           ".t{white-space:pre-wrap;line-height:1.15}\n"
                           "body{background:#ddd;padding:8mm}\n</style>\n</head>\n<body>\n");
    // Each page is a relatively placed box sized in millimetres, and every printable item becomes
    // an absolutely placed div inside it.
    for (const PreparedPage &page : pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(page.size.width()), mm(page.size.height()));
        for (const PreparedItem &item : page.items) {
            if (!item.printable)
                continue;
            const QRectF r = item.rect.normalized();
            QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
            // A frame is never thinner than 0.1 mm and is black when no colour is set.
            const QString border = mm(std::max(item.frameWidth, 0.1)) + QStringLiteral(" solid ") +
                                   cssColor(item.frameColor.isValid() ? item.frameColor : QColor(Qt::black));
            if (item.kind == PreparedItem::Kind::Line) {
                // A line wider than it is tall is drawn as a top border; any other line is drawn
                // as a left border.
                if (r.height() < r.width())
                    style += QStringLiteral("height:0;border-top:") + border + QLatin1Char(';');
                else
                    style += QStringLiteral("width:0;border-left:") + border + QLatin1Char(';');
                html += QStringLiteral("<div style=\"") + style + QStringLiteral("\"></div>\n");
                continue;
            }
            if (item.fill.isValid())
                style += QStringLiteral("background:") + cssColor(item.fill) + QLatin1Char(';');
            if (item.kind == PreparedItem::Kind::Shape) {
                style += QStringLiteral("border:") + border + QLatin1Char(';');
                // A shape value of 2 gets a 50% radius, which turns its box into an ellipse.
                if (item.shape == 2)
                    style += QStringLiteral("border-radius:50%;");
                html += QStringLiteral("<div style=\"") + style + QStringLiteral("\"></div>\n");
                continue;
            }
            const struct
            {
                int bit;
                const char *side;
            } sides[] = {{frame::Left, "left"},
                         {frame::Right, "right"},
                         {frame::Top, "top"},
                         {frame::Bottom, "bottom"}};
            for (const auto &s : sides) {
                // frameTyp is a bit set, and each side whose bit is present gets its own border.
                if (item.frameTyp & s.bit)
                    style += QStringLiteral("border-") + QLatin1String(s.side) + QLatin1Char(':') + border +
                             QLatin1Char(';');
            }
            if (item.kind == PreparedItem::Kind::Picture) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // The picture is embedded as base64 PNG data, so the page needs no files beside
                // it.
                item.image.save(&buffer, "PNG");
                html += QStringLiteral("<div style=\"") + style +
                        QStringLiteral("\"><img style=\"width:100%;height:100%;object-fit:contain\" "
                                       "src=\"data:image/png;base64,") +
                        QString::fromLatin1(png.toBase64()) + QStringLiteral("\"></div>\n");
                continue;
            }
            // gapY pads above and below, and gapX pads left and right. The font list names the
            // item's font, then mappedFamily of that name, then sans-serif.
            style += QStringLiteral("padding:%1 %2;font-family:'%3','%4',sans-serif;font-size:%5pt;color:%6;")
                         .arg(mm(item.gapY), mm(item.gapX), item.font.name, mappedFamily(item.font.name))
                         .arg(item.font.pointSize())
                         .arg(cssColor(item.font.color.isValid() ? item.font.color : QColor(Qt::black)));
            if (item.font.style & fontstyle::Bold)
                style += QStringLiteral("font-weight:bold;");
            if (item.font.style & fontstyle::Italic)
                style += QStringLiteral("font-style:italic;");
            // Only one decoration is written: when both are set, underline wins.
            if (item.font.style & (fontstyle::Underline | fontstyle::StrikeOut))
                style += QStringLiteral("text-decoration:%1;")
                             .arg(item.font.style & fontstyle::Underline ? QStringLiteral("underline")
                                                                         : QStringLiteral("line-through"));
            // Indexed by the HAlign value, so this order must match that enum's order.
            static const char *aligns[] = {"left", "right", "center", "justify"};
            style +=
                QStringLiteral("text-align:") + QLatin1String(aligns[int(item.hAlign)]) + QLatin1Char(';');
            // pre keeps each text line on one line; otherwise the class's pre-wrap lets it wrap.
            if (!item.wordWrap)
                style += QStringLiteral("white-space:pre;");
            // Escaping comes before the CRLF fix, and pre-wrap turns the remaining newlines into
            // line breaks.
            QString text = htmlEscape(shownText(item));
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            html += QStringLiteral("<div class=\"t\" style=\"") + style + QStringLiteral("\">") + text +
                    QStringLiteral("</div>\n");
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    writeFile(path, html.toUtf8());
}

void exportCsv(const QList<PreparedPage> &pages, const QString &path)
{
    QString out;
    // Rows of every page follow each other with nothing between pages; each row is one line of
    // semicolon-joined cells ending in CRLF, encoded through cp1254::encode.
    for (const PreparedPage &page : pages) {
        for (const auto &row : textRows(page)) {
            QStringList cells;
            for (const PreparedItem *item : row) {
                QString cell = shownText(*item);
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                // A cell containing a semicolon, quote or newline is quoted, and its quotes are
                // doubled, so a"b;c becomes "a""b;c".
                if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) ||
                    cell.contains(QLatin1Char('\n')))
                    cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                           QLatin1Char('"');
                cells.append(cell);
            }
            out += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
    }
    writeFile(path, cp1254::encode(out));
}

void exportText(const QList<PreparedPage> &pages, const QString &path)
{
    // A character grid of 2 mm columns and 4.2 mm lines, near a 10-point monospaced page.
    constexpr double ColumnMm = 2.0;
    constexpr double LineMm = 4.2;
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        QMap<int, QString> lines;
        for (const auto &row : textRows(pages[p])) {
            for (const PreparedItem *item : row) {
                // The row is the item's top counted in 4.2 mm lines, and each further text line
                // takes the next row; a top of 21 mm gives row 5.
                const int firstLine = qRound(item->rect.top() / LineMm);
                const QStringList parts = shownText(*item)
                                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                              .split(QLatin1Char('\n'));
                for (int k = 0; k < parts.size(); ++k) {
                    QString &line = lines[firstLine + k];
                    const QString part = parts[k].trimmed();
                    if (part.isEmpty())
                        continue;
                    // Left-aligned text starts at its left edge plus gapX; right-aligned and
                    // centred text are placed from the part's width at 2 mm per character. A
                    // 10-character right-aligned part in a box ending at 100 mm with gapX 1 starts
                    // at 79 mm, which is column 40.
                    double at = item->rect.left() + item->gapX;
                    if (item->hAlign == HAlign::Right)
                        at = item->rect.right() - item->gapX - part.size() * ColumnMm;
                    else if (item->hAlign == HAlign::Center)
                        at = item->rect.center().x() - part.size() * ColumnMm / 2;
                    const int column = std::max(0, qRound(at / ColumnMm));
                    // A line shorter than the column is padded with spaces, and one that already
                    // reaches it gets one space, so texts never overwrite each other but may drift
                    // right.
                    if (line.size() < column)
                        line = line.leftJustified(column);
                    else if (!line.isEmpty())
                        line += QLatin1Char(' ');
                    line += part;
                }
            }
        }
        // A form feed separates one page from the next.
        if (p > 0)
            out += QLatin1Char('\f');
        // QMap keeps lines in row order. Rows touched only by empty parts stay blank and are
        // dropped, so vertical gaps close up.
        for (const QString &line : std::as_const(lines)) {
            if (!line.trimmed().isEmpty())
                out += line + QStringLiteral("\r\n");
        }
    }
    writeFile(path, cp1254::encode(out));
}

// Returns the files written: a single path for every format except the images, which give one file
// per page.
QStringList exportPages(const QList<PreparedPage> &pages, ExportFormat format, const QString &path,
                        const PdfInfo &pdf)
{
    switch (format) {
    case ExportFormat::Pdf: {
        PdfInfo info = pdf;
        // A PDF with no title takes the file's base name as its title.
        if (info.title.isEmpty())
            info.title = QFileInfo(path).completeBaseName();
        exportPdf(pages, path, info);
        return {path};
    }
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
    case ExportFormat::Bmp:
        return exportImages(pages, path, format);
    case ExportFormat::Html:
        exportHtml(pages, path);
        return {path};
    case ExportFormat::Csv:
        exportCsv(pages, path);
        return {path};
    case ExportFormat::Text:
        exportText(pages, path);
        return {path};
    case ExportFormat::Xlsx:
        writeXlsxCells(pages, path);
        return {path};
    case ExportFormat::Rtf:
        writeFile(path, rtfDocument(pages));
        return {path};
    }
    return {};
}

} // namespace report
