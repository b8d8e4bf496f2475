#pragma once

#include "report/prepared.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;

// Writing prepared pages to files. Every function throws AppError when the file cannot be written.
namespace report {

enum class ExportFormat { Pdf, Png, Jpeg, Bmp, Html, Csv, Text, Xlsx, Rtf };

// "pdf", "png", "jpeg"/"jpg", "bmp", "html"/"htm", "csv", "txt"/"text", "xlsx", "rtf"; nullopt otherwise.
std::optional<ExportFormat> exportFormatFromName(const QString &name);
QString exportSuffix(ExportFormat format);
// Filter for a file dialog: "PDF dosyası (*.pdf)".
QString exportFilter(ExportFormat format);

// What a PDF says of itself in its document properties. Empty entries are left out.
struct PdfInfo
{
    QString title;
    QString author;
    QString subject;
    QString creator = QStringLiteral("Pagrimo");
};

// Text is embedded with its fonts, so it can be selected and searched; the scanned form is left out.
void exportPdf(const QList<PreparedPage> &pages, const QString &path, const QString &title = {});
void exportPdf(const QList<PreparedPage> &pages, const QString &path, const PdfInfo &info);
// One image a page: the first page takes the name given, the others "name_2.png", "name_3.png", ...
// Returns the files written.
QStringList exportImages(const QList<PreparedPage> &pages, const QString &path, ExportFormat format,
                         int dpi = 150);
void exportHtml(const QList<PreparedPage> &pages, const QString &path);
// Texts line by line as they stand on the page, ";" between them, in the Turkish Windows code page.
void exportCsv(const QList<PreparedPage> &pages, const QString &path);
// Plain text in the Turkish Windows code page; empty lines dropped, no frames.
void exportText(const QList<PreparedPage> &pages, const QString &path);
// A PDF without a title in pdf takes the file's name.
QStringList exportPages(const QList<PreparedPage> &pages, ExportFormat format, const QString &path,
                        const PdfInfo &pdf = {});

struct PaintOptions
{
    bool background = false; // draw every page's scanned form
    bool printing = false;   // draw it where the page asks for it to be printed
    bool nonPrintable = false;
    int firstPage = 0; // 1-based, inclusive; 0 means from the first
    int lastPage = 0;  // 0 means to the last
    QPointF offset;    // mm, added to every position (printer calibration)
    double scale = 1;  // applied around the page's corner (printer calibration)
};

// Draws pages on a paged device (PDF writer or printer), each page sized as prepared, with the
// device's origin at the paper's corner.
void paintPages(QPagedPaintDevice &device, const QList<PreparedPage> &pages,
                const PaintOptions &options = {});

} // namespace report
