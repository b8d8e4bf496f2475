#pragma once

#include "report/export.h"
#include "report/prepared.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

// A zoom as typed: "250", "%250", "250 %", "62,5"; nothing outside 10 to 800 percent.
std::optional<double> parseZoom(const QString &text);
// Said instead of a failed print when the system has no printer at all: what to do about it.
QString noPrinterText();
// The file an export goes to: the format's extension is added unless the name already ends in it
// ("senet_out" becomes "senet_out.pdf", "senet.PDF" stays).
QString exportPath(const QString &path, ExportFormat format);
// What the export dialog proposes: the document's name with the format's extension, in the folder
// of the last export when there is one.
QString proposedExportPath(const QString &folder, const QString &documentName, ExportFormat format);

// The note over a window for what will not print as designed; empty without warnings.
QString warningNoteText(const QStringList &warnings);

// The percent a zoom factor shows as: "250", "62,5".
QString zoomText(double factor);
// The next of the usual zoom steps above (direction > 0) or below the factor.
double nextZoom(double factor, int direction);

// The preview of prepared pages: navigation, zoom, find, print, export and printer calibration.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, Fixed };

    explicit PreviewWindow(QList<PreparedPage> pages, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // The printer the template asks for; "Varsayılan" is the system's default.
    void setPrinterName(const QString &name) { m_printerName = name; }
    void setDocumentName(const QString &name);
    // What an exported PDF says of itself; without a title it takes the file's name.
    void setPdfInfo(const PdfInfo &info) { m_pdfInfo = info; }
    // The INI file that keeps the zoom and the folder of the last export from one preview to the
    // next; the zoom it holds applies at once. Empty: nothing is kept.
    void setSettingsFile(const QString &path);

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; } // 0-based
    void setCurrentPage(int page);
    void setZoom(Zoom mode, double factor = 1.0);
    double zoomFactor() const; // 1.0 = 100 %
    // Searches forward from the last hit, over all pages, letter case ignored the Turkish way.
    bool findNext(const QString &text);
    int highlightedItem() const;
    // The scanned form under the page, on screen only: neither printing nor exports show it
    // unless the template asks to print it.
    void setShowScan(bool on);
    // What will not print as the template was designed: a note over the page, the list as its tip.
    void setWarnings(const QStringList &warnings);
    bool showsScan() const { return m_showScan; }
    // Returns the file written, extension added. Throws AppError.
    QString exportTo(ExportFormat format, const QString &path);
    // The pages as a PDF in a folder of their own under the temporary folder, handed to the
    // desktop's mail program as an attachment. Returns the PDF's path. Throws AppError.
    QString mailAsPdf();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateView();
    void renderThumbnails(int from);
    void onFind();
    void onPrint();
    void onExport(ExportFormat format);
    void onCalibration();
    void applyZoomText(const QString &text);
    void zoomStep(int direction);

    QList<PreparedPage> m_pages;
    int m_current = 0;
    Zoom m_zoomMode = Zoom::PageWidth;
    double m_zoom = 1.0;
    int m_findPage = 0;
    int m_findItem = -1;
    QString m_printerName;
    QString m_documentName;
    PdfInfo m_pdfInfo;
    QString m_settingsFile;

    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QListWidget *m_thumbs = nullptr;
    QWidget *m_scanBar = nullptr;
    QLabel *m_scanNote = nullptr;
    QLabel *m_warningNote = nullptr;
    bool m_showScan = true;
};

} // namespace report
