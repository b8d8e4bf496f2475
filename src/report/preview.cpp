/*
 * Shows prepared pages in a dialog for reading, searching, printing and exporting. PreviewWindow
 * owns the pages; page changes, zoom changes and search hits all end in updateView, which hands
 * one page, a pixels-per-millimetre scale and the found item to PageView to paint, and keeps the
 * page box and the thumbnail list in step under signal blockers so they do not call back. Zoom is
 * either a fixed factor or fitted to the viewport, and fitted zooms are worked out again on each
 * viewport resize. With a settings file set, zoom, window place and the last export folder are
 * kept in it; thumbnails are drawn in batches after the window opens.
 */
#include "report/preview.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "report/officeexport.h"
#include "report/printing.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/windowplace.h"
#include "ui/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace report {

namespace {

// The preview's entries of the engine's settings file.
const QString PreviewSection = QStringLiteral("Önizleme");
// A fixed zoom is stored as a whole percent, a fitted one as its caption below, and
// setSettingsFile reads them back by the same strings.
const QString ZoomKey = QStringLiteral("Yakınlık");
const QString ExportFolderKey = QStringLiteral("Son Dışa Aktarma Klasörü");
// These must equal the zoom box's first two items, since applyZoomText recognises the fitted modes
// by comparing the chosen text with them.
const QString WholePageText = QStringLiteral("Tüm sayfa");
const QString PageWidthText = QStringLiteral("Sayfa genişliği");
const QSize PreferredSize(900, 1000);
// Bounds for typed and stored percentages; nextZoom stops at them too.
constexpr int MinZoomPercent = 10;
constexpr int ThumbWidth = 90; // pixels of a small page
constexpr int MaxZoomPercent = 800;
// Ascending; nextZoom walks them forward or backward.
constexpr double ZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400, 600, 800};

} // namespace

// Paints one page at the preview's zoom.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
    }

    // Only the pointer is kept, so the page must outlive the view; the window's own list holds it.
    // The widget is sized to the page at this scale so the scroll area can scroll it; with a null
    // page the old size stays and only white is painted.
    void show(const PreparedPage *page, double pxPerMm, int highlight, bool scan)
    {
        m_page = page;
        m_pxPerMm = pxPerMm;
        m_highlight = highlight;
        m_scan = scan;
        if (page)
            setFixedSize(qRound(page->size.width() * pxPerMm), qRound(page->size.height() * pxPerMm));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_page)
            return;
        // Scaling lets renderPage draw in millimetres.
        p.scale(m_pxPerMm, m_pxPerMm);
        RenderOptions options;
        options.highlightItem = m_highlight;
        // The background is drawn when the user turned the scan on or when the page prints it
        // anyway.
        options.background = m_scan || m_page->printBackground;
        renderPage(p, *m_page, options);
    }

private:
    bool m_scan = true;
    const PreparedPage *m_page = nullptr;
    double m_pxPerMm = 1;
    // -1 means no item is highlighted.
    int m_highlight = -1;
};

// The printer starts as the default one; Report::showPreview then sets the template's own when it
// names one.
PreviewWindow::PreviewWindow(QList<PreparedPage> pages, QWidget *parent)
    : QDialog(parent)
    , m_pages(std::move(pages))
    , m_printerName(defaultPrinterName())
{
    setWindowTitle(tr("Önizleme"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The place is restored here without a settings file; setSettingsFile restores it again from
    // that file.
    restoreWindowPlace(this, PreferredSize, {}, PreviewSection);

    auto *bar = new QToolBar(this);
    bar->addAction(tr("Yazdır"), this, &PreviewWindow::onPrint);
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(tr("Dışa Aktar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    const std::pair<ExportFormat, const char *> formats[] = {
        {ExportFormat::Pdf, "PDF dosyası"},   {ExportFormat::Png, "PNG resmi"},
        {ExportFormat::Jpeg, "JPEG resmi"},   {ExportFormat::Bmp, "BMP resmi"},
        {ExportFormat::Html, "HTML sayfası"}, {ExportFormat::Csv, "CSV dosyası"},
        {ExportFormat::Text, "Düz metin"},    {ExportFormat::Xlsx, "Excel çalışma kitabı"},
        {ExportFormat::Rtf, "RTF belgesi"}};
    for (const auto &[format, caption] : formats) {
        const ExportFormat f = format;
        exportMenu->addAction(tr(caption), this, [this, f] { onExport(f); });
    }
    exportMenu->addSeparator();
    // Errors from mailing are shown as a message instead of leaving the slot.
    exportMenu->addAction(tr("E-posta ile gönder"), this, [this] {
        try {
            mailAsPdf();
        } catch (const AppError &e) {
            msg::error(this, e.message());
        }
    });
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addAction(tr("Yazıcı Ayarı"), this, &PreviewWindow::onCalibration);
    bar->addSeparator();

    bar->addAction(tr("İlk"), this, [this] { setCurrentPage(0); });
    bar->addAction(tr("Önceki"), this, [this] { setCurrentPage(m_current - 1); });
    bar->addWidget(new QLabel(tr(" Sayfa "), bar));
    m_pageBox = new QSpinBox(bar);
    // With no pages the range is still 1 to 1.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    bar->addWidget(m_pageBox);
    m_pageLabel = new QLabel(tr(" / %1 ").arg(pageCount()), bar);
    bar->addWidget(m_pageLabel);
    // The box counts from 1, pages from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    bar->addAction(tr("Sonraki"), this, [this] { setCurrentPage(m_current + 1); });
    bar->addAction(tr("Son"), this, [this] { setCurrentPage(pageCount() - 1); });
    bar->addSeparator();

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->addItems({tr("Tüm sayfa"), tr("Sayfa genişliği"), QStringLiteral("%50"), QStringLiteral("%75"),
                         QStringLiteral("%100"), QStringLiteral("%150"), QStringLiteral("%200")});
    // The preview opens at page width.
    m_zoomBox->setCurrentIndex(1);
    m_zoomBox->setToolTip(tr("Yakınlaştırma: bir yüzde de yazılabilir"));
    // textActivated carries the chosen text, the fitted modes' captions included.
    connect(m_zoomBox, &QComboBox::textActivated, this, &PreviewWindow::applyZoomText);
    // A typed percent matches no item, so the box itself never reports it.
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomText(m_zoomBox->currentText()); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setPlaceholderText(tr("Aranacak metin"));
    m_findEdit->setMaximumWidth(180);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &PreviewWindow::onFind);
    bar->addWidget(m_findEdit);
    bar->addAction(tr("Bul"), this, &PreviewWindow::onFind);
    bar->addSeparator();
    bar->addAction(tr("Kapat"), this, &QDialog::accept);

    // The scan's switch stands in its note, under the tool bar, which has no room left.
    QAction *scan = new QAction(tr("Taramayı Göster"), this);
    scan->setObjectName(QStringLiteral("taramaGoster"));
    scan->setCheckable(true);
    scan->setChecked(m_showScan);
    scan->setToolTip(tr("Taranmış formu sayfanın altında göster; yazdırılmaz, dışa aktarılmaz"));
    connect(scan, &QAction::toggled, this, &PreviewWindow::setShowScan);
    // The scan switch and its note appear only when some page has a background that does not
    // print; a printing background is painted anyway.
    const bool anyScan = std::any_of(m_pages.begin(), m_pages.end(), [](const PreparedPage &p) {
        return !p.background.isNull() && !p.printBackground;
    });
    scan->setVisible(anyScan);
    m_scanBar = new QWidget(this);
    m_scanBar->setObjectName(QStringLiteral("taramaCubugu"));
    m_scanBar->setStyleSheet(QStringLiteral("#taramaCubugu{background:#fff6d5;} QLabel{color:#5a4a00;}"));
    m_scanBar->setAttribute(Qt::WA_StyledBackground);
    auto *scanRow = new QHBoxLayout(m_scanBar);
    scanRow->setContentsMargins(8, 2, 8, 2);
    m_scanNote = new QLabel(tr("Sayfanın altındaki taranmış form yalnızca ekranda görünür: yazdırılmaz ve "
                               "dışa aktarılan dosyalarda yer almaz."),
                            m_scanBar);
    m_scanNote->setObjectName(QStringLiteral("taramaNotu"));
    m_scanNote->setWordWrap(true);
    auto *scanButton = new QToolButton(m_scanBar);
    scanButton->setDefaultAction(scan);
    scanRow->addWidget(m_scanNote, 1);
    scanRow->addWidget(scanButton);
    m_scanBar->setVisible(anyScan);
    // Hidden until setWarnings gets a non-empty list.
    m_warningNote = new QLabel(this);
    m_warningNote->setObjectName(QStringLiteral("uyariNotu"));
    m_warningNote->setWordWrap(true);
    m_warningNote->setContentsMargins(8, 4, 8, 4);
    m_warningNote->setStyleSheet(QStringLiteral("background:#fde2e1;color:#6b1410;"));
    m_warningNote->setVisible(false);

    // Small pages beside the page, to see the whole report and go to a page at a click.
    m_thumbs = new QListWidget(this);
    m_thumbs->setObjectName(QStringLiteral("sayfalar"));
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setWrapping(false);
    m_thumbs->setMovement(QListView::Static);
    // Icons up to 90 by 135 pixels, room for a portrait page.
    m_thumbs->setIconSize(QSize(ThumbWidth, ThumbWidth * 3 / 2));
    m_thumbs->setSpacing(4);
    m_thumbs->setFixedWidth(ThumbWidth + 36);
    // A single page needs no thumbnails, so the list is hidden.
    m_thumbs->setVisible(pageCount() > 1);
    for (int i = 0; i < pageCount(); ++i)
        m_thumbs->addItem(new QListWidgetItem(QString::number(i + 1)));
    // A row of -1, as when nothing is selected, is ignored.
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentPage(row);
    });
    // Only the first batch is painted now; the rest follow through the event loop.
    renderThumbnails(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The fitted zooms follow the viewport itself: the window's own resize comes before the
    // scroll area has its size, which left the first page a thumbnail.
    m_scroll->viewport()->installEventFilter(this);

    // Each shortcut is owned by the window and runs the given slot.
    const auto key = [this](QKeySequence seq, auto slot) {
        connect(new QShortcut(seq, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(m_current + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(m_current - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount() - 1); });
    key(QKeySequence::Find, [this] { m_findEdit->setFocus(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { onPrint(); });
    // Ctrl+= also zooms in, so the key works whether or not Shift is pressed for the plus sign.
    key(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomStep(+1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomStep(+1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomStep(-1); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_warningNote);
    layout->addWidget(m_scanBar);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(m_thumbs);
    middle->addWidget(m_scroll, 1);
    layout->addLayout(middle, 1);
    // This first view comes before the viewport has its final size; the resize filter fits the
    // fitted zooms again later.
    updateView();
}

// Each call paints up to 20 thumbnails and schedules the next batch with a zero timer: 45 pages go
// as 0 to 19, 20 to 39, then 40 to 44. A page with an empty size keeps no icon.
void PreviewWindow::renderThumbnails(int from)
{
    // A few at a time, so that a long report opens at once and its small pages follow.
    const int to = std::min(pageCount(), from + 20);
    for (int i = from; i < to; ++i) {
        const PreparedPage &page = m_pages[i];
        if (page.size.isEmpty())
            continue;
        // The scale makes the thumbnail exactly ThumbWidth wide and its height follow the page, at
        // least 1 pixel: 210 by 297 mm gives 90 by 127.
        const double pxPerMm = ThumbWidth / page.size.width();
        QImage image(ThumbWidth, std::max(1, qRound(page.size.height() * pxPerMm)), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.scale(pxPerMm, pxPerMm);
            RenderOptions options;
            // Thumbnails show a background only when it prints, never the screen-only scan.
            options.background = page.printBackground;
            renderPage(p, page, options);
            // The border is drawn in pixels after the scale is undone, one pixel inside the
            // image's edge.
            p.resetTransform();
            p.setPen(QColor(0x90, 0x90, 0x90));
            p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        }
        m_thumbs->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (to < pageCount())
        QTimer::singleShot(0, this, [this, to] { renderThumbnails(to); });
}

// At most three warnings are listed, then a count of the rest: five warnings give three lines and
// "2" more.
QString warningNoteText(const QStringList &warnings)
{
    if (warnings.isEmpty())
        return {};
    constexpr int Shown = 3;
    QString text =
        QObject::tr("Şablonda yazdırılınca tasarlandığı gibi çıkmayacak %1 şey var:").arg(warnings.size());
    for (int i = 0; i < std::min<int>(Shown, int(warnings.size())); ++i)
        text += QStringLiteral("\n• ") + warnings[i];
    if (warnings.size() > Shown)
        text += QObject::tr("\n… ve %1 tane daha (hepsi için üzerine gelin)").arg(warnings.size() - Shown);
    return text;
}

void PreviewWindow::setWarnings(const QStringList &warnings)
{
    // The note shows the short form; the tooltip holds the whole list.
    m_warningNote->setText(warningNoteText(warnings));
    m_warningNote->setToolTip(warnings.join(QLatin1Char('\n')));
    m_warningNote->setVisible(!warnings.isEmpty());
}

void PreviewWindow::setShowScan(bool on)
{
    m_showScan = on;
    updateView();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setCurrentPage(int page)
{
    if (m_pages.isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // Returns early only when the page and the spin box already agree, so a box out of step is
    // still set right.
    if (page == m_current && m_pageBox->value() == page + 1)
        return;
    m_current = page;
    // Blocked so that setValue does not come back into this method through valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    updateView();
}

void PreviewWindow::setZoom(Zoom mode, double factor)
{
    m_zoomMode = mode;
    // In a fitted mode the factor is ignored and m_zoom keeps the last fixed value, which
    // applyZoomText falls back to.
    if (mode == Zoom::Fixed)
        m_zoom = factor;
    // Signals are blocked while the box is set to show the zoom in force; a fixed zoom shows as
    // "%" and the number with a comma, such as "%12,5".
    const QSignalBlocker block(m_zoomBox);
    if (mode == Zoom::WholePage)
        m_zoomBox->setCurrentIndex(0);
    else if (mode == Zoom::PageWidth)
        m_zoomBox->setCurrentIndex(1);
    else
        m_zoomBox->setEditText(QLatin1Char('%') + zoomText(factor));
    updateView();
}

double PreviewWindow::zoomFactor() const
{
    if (m_pages.isEmpty())
        return m_zoom;
    // Fitted zooms use the current page's size, so pages of different sizes can show at different
    // factors.
    const QSizeF page = m_pages[m_current].size;
    const double screenPxPerMm = logicalDpiX() / 25.4;
    // 16 pixels are left around the page inside the viewport.
    const QSize area = m_scroll->viewport()->size() - QSize(16, 16);
    switch (m_zoomMode) {
    case Zoom::WholePage:
        // The smaller ratio makes the page fit both ways, never below 0.1: an 800 by 900 area and
        // an A4 page at 96 dpi give min(800/793.7, 900/1122.5) = 0.80.
        return std::max(0.1, std::min(area.width() / (page.width() * screenPxPerMm),
                                      area.height() / (page.height() * screenPxPerMm)));
    case Zoom::PageWidth:
        // Room is left for a vertical scroll bar.
        return std::max(0.1, (area.width() - m_scroll->verticalScrollBar()->sizeHint().width()) /
                                 (page.width() * screenPxPerMm));
    case Zoom::Fixed:
        break;
    }
    return m_zoom;
}

void PreviewWindow::updateView()
{
    if (m_pages.isEmpty()) {
        m_view->show(nullptr, 1, -1, false);
        return;
    }
    // The found item is highlighted only while its page is shown.
    const int highlight = m_findPage == m_current ? m_findItem : -1;
    // A factor of 1 paints a millimetre as one screen millimetre by the logical DPI.
    m_view->show(&m_pages[m_current], zoomFactor() * logicalDpiX() / 25.4, highlight, m_showScan);
    if (m_thumbs->currentRow() != m_current) {
        const QSignalBlocker block(m_thumbs);
        m_thumbs->setCurrentRow(m_current);
    }
}

QString zoomText(double factor)
{
    // One decimal with a comma: 0.125 gives "12,5", 1.5 gives "150".
    return QString::number(qRound(factor * 1000) / 10.0).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> parseZoom(const QString &text)
{
    bool ok = false;
    // Accepts "%150", "150" and "12,5"; a value that is not a number or lies outside 10 to 800
    // gives nullopt.
    const double percent = QString(text)
                               .remove(QLatin1Char('%'))
                               .trimmed()
                               .replace(QLatin1Char(','), QLatin1Char('.'))
                               .toDouble(&ok);
    if (!ok || percent < MinZoomPercent || percent > MaxZoomPercent)
        return std::nullopt;
    return percent / 100;
}

double nextZoom(double factor, int direction)
{
    // The half-percent margin keeps a zoom standing on a step from returning that same step: from
    // 100% zooming in gives 125 and out gives 75, from 110% in gives 125 and out 100; past the
    // list the bounds are returned.
    const double percent = factor * 100;
    if (direction > 0) {
        for (double step : ZoomSteps)
            if (step > percent + 0.5)
                return step / 100;
        return MaxZoomPercent / 100.0;
    }
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < percent - 0.5)
            return *it / 100;
    return MinZoomPercent / 100.0;
}

void PreviewWindow::applyZoomText(const QString &text)
{
    if (text == WholePageText)
        return setZoom(Zoom::WholePage);
    if (text == PageWidthText)
        return setZoom(Zoom::PageWidth);
    if (const std::optional<double> factor = parseZoom(text))
        return setZoom(Zoom::Fixed, *factor);
    // An unreadable entry puts the box back to the zoom in force.
    setZoom(m_zoomMode, m_zoom); // shows the zoom in force again
}

void PreviewWindow::zoomStep(int direction)
{
    setZoom(Zoom::Fixed, nextZoom(zoomFactor(), direction));
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl with the wheel zooms and is consumed so the area does not also scroll; a purely
    // sideways wheel with Ctrl is consumed without zooming.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() != 0)
                zoomStep(wheel->angleDelta().y() > 0 ? +1 : -1);
            return true;
        }
    }
    // Only fitted zooms depend on the viewport's size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != Zoom::Fixed)
        updateView();
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::setSettingsFile(const QString &path)
{
    m_settingsFile = path;
    // An empty path keeps zoom and window place as they are, and done then stores nothing.
    if (path.isEmpty())
        return;
    restoreWindowPlace(this, PreferredSize, path, PreviewSection);
    const QString zoom = IniFile(path).read(PreviewSection, ZoomKey);
    bool ok = false;
    // A fixed zoom is read as a whole percent; an unreadable value or one outside 10 to 800 keeps
    // the current zoom.
    const int percent = zoom.toInt(&ok);
    if (zoom == WholePageText)
        setZoom(Zoom::WholePage);
    else if (zoom == PageWidthText)
        setZoom(Zoom::PageWidth);
    else if (ok && percent >= MinZoomPercent && percent <= MaxZoomPercent)
        setZoom(Zoom::Fixed, percent / 100.0);
}

void PreviewWindow::done(int result)
{
    if (!m_settingsFile.isEmpty()) {
        // A fixed zoom is saved as a whole percent, so 0.125 is stored as 13.
        const QString zoom = m_zoomMode == Zoom::WholePage   ? WholePageText
                             : m_zoomMode == Zoom::PageWidth ? PageWidthText
                                                             : QString::number(qRound(m_zoom * 100));
        // Losing a preference is no reason to keep the preview open.
        attempt([&] {
            IniFile(m_settingsFile).write(PreviewSection, ZoomKey, zoom);
            storeWindowPlace(this, m_settingsFile, PreviewSection);
        });
    }
    QDialog::done(result);
}

void PreviewWindow::setDocumentName(const QString &name)
{
    m_documentName = name;
    setWindowTitle(name.isEmpty() ? tr("Önizleme") : tr("Önizleme - %1").arg(name));
}

int PreviewWindow::highlightedItem() const
{
    // The same rule as in updateView.
    return m_findPage == m_current ? m_findItem : -1;
}

bool PreviewWindow::findNext(const QString &text)
{
    // The needle loses its outer spaces; it and each item's text are lowered by the same function,
    // so case does not matter.
    const QString needle = formats::toLowerTr(text.trimmed());
    if (needle.isEmpty() || m_pages.isEmpty())
        return false;
    // A fresh search starts at the current page's first item; a continued one resumes after the
    // last hit, so repeated Enter walks through the hits.
    int page = m_findItem < 0 ? m_current : m_findPage;
    int item = m_findItem + 1;
    // pageCount() + 1 visits let the search wrap round and scan the starting page once more from
    // its first item: with 3 pages starting on page 1, the order is 1, 2, 0, 1.
    for (int visited = 0; visited <= pageCount(); ++visited) {
        const QList<PreparedItem> &items = m_pages[page].items;
        for (; item < items.size(); ++item) {
            if (items[item].kind == PreparedItem::Kind::Text &&
                formats::toLowerTr(items[item].text).contains(needle)) {
                m_findPage = page;
                m_findItem = item;
                m_current = page;
                const QSignalBlocker block(m_pageBox);
                m_pageBox->setValue(page + 1);
                updateView();
                const double pxPerMm = zoomFactor() * logicalDpiX() / 25.4;
                const QPointF at = items[item].rect.center() * pxPerMm;
                m_scroll->ensureVisible(qRound(at.x()), qRound(at.y()), 100, 100);
                return true;
            }
        }
        page = (page + 1) % pageCount();
        item = 0;
    }
    // Nothing found clears the highlight and leaves the page as it is.
    m_findItem = -1;
    updateView();
    return false;
}

void PreviewWindow::onFind()
{
    // An empty search shows nothing; only a real text without a hit gets the message.
    if (!findNext(m_findEdit->text()) && !m_findEdit->text().trimmed().isEmpty())
        msg::info(this, tr("\"%1\" bulunamadı.").arg(m_findEdit->text().trimmed()));
}

QString noPrinterText()
{
    return QObject::tr("Bu bilgisayarda kurulu yazıcı yok.\n"
                       "Yazıcıyı sistem ayarlarının \"Yazıcılar\" bölümünden ya da tarayıcıda "
                       "http://localhost:631 adresinden (CUPS) ekleyip yeniden deneyin.");
}

QString exportPath(const QString &path, ExportFormat format)
{
    // A name already ending in the format's suffix is kept; any other gets the suffix appended
    // after a dot, even one ending in another format's suffix.
    if (exportFormatFromName(QFileInfo(path).suffix()) == format)
        return path;
    return path + QLatin1Char('.') + exportSuffix(format);
}

QString proposedExportPath(const QString &folder, const QString &documentName, ExportFormat format)
{
    const QString name = documentName.isEmpty() ? QString() : exportPath(documentName, format);
    // An empty folder gives the bare name; an empty document name gives the folder followed by a
    // slash.
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString PreviewWindow::exportTo(ExportFormat format, const QString &path)
{
    const QString file = exportPath(path, format);
    // When exportPages throws, the folder is not remembered.
    exportPages(m_pages, format, file, m_pdfInfo);
    if (!m_settingsFile.isEmpty())
        IniFile(m_settingsFile).write(PreviewSection, ExportFolderKey, QFileInfo(file).absolutePath());
    return file;
}

QString PreviewWindow::mailAsPdf()
{
    // A new folder in the temporary directory; QTemporaryDir replaces the X's so each mail gets
    // its own.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("pagrimo-eposta-XXXXXX")));
    if (!folder.isValid())
        throw AppError(tr("E-posta için geçici klasör açılamadı: %1").arg(folder.errorString()));
    folder.setAutoRemove(false); // the mail program reads the file after we have returned
    QString name = m_documentName.isEmpty() ? tr("Rapor") : m_documentName;
    // Characters that file names on common systems refuse become underscores; the cleaned name
    // also serves as the subject.
    name.replace(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|])")), QStringLiteral("_"));
    const QString path = folder.filePath(name + QStringLiteral(".pdf"));
    exportPages(m_pages, ExportFormat::Pdf, path, m_pdfInfo);
    mailWithAttachment(path, name);
    return path;
}

void PreviewWindow::onExport(ExportFormat format)
{
    // The last export folder is proposed only when a settings file is set.
    const QString folder =
        m_settingsFile.isEmpty() ? QString() : IniFile(m_settingsFile).read(PreviewSection, ExportFolderKey);
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Dışa Aktar"), proposedExportPath(folder, m_documentName, format), exportFilter(format));
    // A cancelled dialog gives an empty path.
    if (path.isEmpty())
        return;
    try {
        exportTo(format, path);
    } catch (const AppError &e) {
        msg::error(this, e.message());
    }
}

void PreviewWindow::onPrint()
{
    if (m_pages.isEmpty()) {
        msg::warning(this, tr("Yazdırılacak sayfa yok."));
        return;
    }
    // Checked before the print dialog opens, so a machine without printers gets guidance instead.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        msg::warning(this, noPrinterText());
        return;
    }
    try {
        printWithDialog(this, m_pages, m_printerName, m_documentName,
                        CalibrationStore(CalibrationStore::defaultPath()));
    } catch (const AppError &e) {
        msg::error(this, e.message());
    }
}

void PreviewWindow::onCalibration()
{
    // The dialog lives on the stack and the lambdas below capture by reference, which holds only
    // while exec runs.
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Yazıcı Ayarı"));
    auto *printer = new QComboBox(&dialog);
    // The default printer's name comes first, followed by every installed name, so it can appear
    // twice.
    printer->addItem(defaultPrinterName());
    printer->addItems(QPrinterInfo::availablePrinterNames());
    const auto spin = [&](double min, double max, const QString &suffix) {
        auto *box = new QDoubleSpinBox(&dialog);
        box->setRange(min, max);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        box->setSuffix(suffix);
        return box;
    };
    QDoubleSpinBox *x = spin(-50, 50, QStringLiteral(" mm"));
    QDoubleSpinBox *y = spin(-50, 50, QStringLiteral(" mm"));
    QDoubleSpinBox *scale = spin(50, 150, QStringLiteral(" %"));
    CalibrationStore store(CalibrationStore::defaultPath());
    // Runs whenever another printer is picked, so each printer's stored calibration is shown;
    // unsaved edits are dropped on switching.
    const auto load = [&] {
        const Calibration c = store.load(printer->currentText());
        x->setValue(c.offsetX);
        y->setValue(c.offsetY);
        scale->setValue(c.scalePercent);
    };
    // Reads the boxes as they stand, saved or not.
    const auto current = [&] { return Calibration{x->value(), y->value(), scale->value()}; };
    connect(printer, &QComboBox::currentTextChanged, &dialog, load);
    load();

    auto *form = new QFormLayout;
    form->addRow(tr("Yazıcı:"), printer);
    form->addRow(tr("Yatay kaydırma:"), x);
    form->addRow(tr("Dikey kaydırma:"), y);
    form->addRow(tr("Ölçek:"), scale);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save = buttons->addButton(tr("Kaydet"), QDialogButtonBox::AcceptRole);
    QPushButton *testPage = buttons->addButton(tr("Ayar Sayfası Yazdır"), QDialogButtonBox::ActionRole);
    buttons->addButton(tr("Kapat"), QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, &dialog, [&] {
        try {
            store.save(printer->currentText(), current());
            dialog.accept();
        } catch (const AppError &e) {
            msg::error(&dialog, e.message());
        }
    });
    connect(testPage, &QPushButton::clicked, &dialog, [&] {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            msg::warning(&dialog, noPrinterText());
            return;
        }
        try {
            QPrinter p(QPrinter::HighResolution);
            selectPrinter(p, printer->currentText());
            p.setDocName(tr("Yazıcı ayar sayfası"));
            // The test page uses the values in the boxes, so they can be checked on paper before
            // saving.
            printPages(p, {calibrationPage(current(), printer->currentText())}, current());
        } catch (const AppError &e) {
            msg::error(&dialog, e.message());
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog.exec();
}

// The Report's window side lives here, beside the preview it opens.
bool Report::showPreview(QWidget *parent)
{
    // If preparing fails, the collected errors are shown and no preview opens.
    if (!prepare()) {
        showErrors(parent);
        return false;
    }
    PreviewWindow preview(m_pages, parent);
    preview.setPrinterName(
        m_template.attributes.value(QStringLiteral("PrintOptions.Printer")).value_or(defaultPrinterName()));
    preview.setDocumentName(QFileInfo(m_fileName).completeBaseName());
    preview.setPdfInfo(m_pdfInfo);
    // Setting the settings file restores the stored window place and zoom before the dialog opens.
    preview.setSettingsFile(m_settingsFile);
    preview.setWarnings(m_printWarnings);
    preview.exec();
    return true;
}

void Report::showErrors(QWidget *parent) const
{
    msg::error(parent, errorText());
}

} // namespace report
