/*
 * Draws one report page at a zoom factor and turns mouse, key, wheel and drop input into edits of
 * the DesignDocument. Viewport pixels and paper millimetres convert through the scroll bar values,
 * the Gap border and pxPerMm(); paintEvent sets up that same transform so paintPage draws
 * everything in mm. A left press picks one drag mode, moves only update preview state
 * (m_dragDelta, m_resizeRect, m_bandBottom, m_rubber) that liveRect and paintPage read, and the
 * release commits the result to the document in one call. Snapping gathers candidate edges from
 * the margins, bands, unselected objects and lines found in the scanned form. The two rulers read
 * the view back through toView, pxPerMm and selectionRect, so every handler that scrolls, zooms or
 * drags also updates them.
 */
#include "report/designer/designview.h"

#include "report/renderer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report::designer {

namespace {

// Thickness of both rulers in screen pixels; the constructor reserves it as viewport margins and
// the ruler ticks are measured up from it.
constexpr int RulerSize = 22;
constexpr int Gap = 24;          // screen pixels of grey around the page
constexpr double SnapPixels = 4; // how near an edge pulls
// Side of a resize handle in screen pixels; handles() divides it by pxPerMm so handles keep this
// size at any zoom.
constexpr double HandlePixels = 6;

// Normalizes first, so rects with negative width or height still hit, then grows by slack mm on
// each side so zero-width lines get a hit area: a line at x 10 with slack 0.5 hits from 9.5 to
// 10.5.
QRectF hitRect(const QRectF &r, double slack)
{
    return r.normalized().adjusted(-slack, -slack, slack, slack);
}

} // namespace

// Strip beside the viewport showing millimetre marks; it keeps no state of its own and reads the
// view on every paint, so the view has to call update() on it after any scroll, zoom or selection
// change.
class Ruler : public QWidget
{
public:
    Ruler(Qt::Orientation orientation, DesignView *view)
        : QWidget(view)
        , m_orientation(orientation)
        , m_view(view)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF3, 0xF3, 0xF3));
        const bool h = m_orientation == Qt::Horizontal;
        // Where the selection stands, to read its place off the ruler.
        const QRectF selected = m_view->selectionRect();
        // A null rect means nothing is selected; the highlight is kept at least one pixel wide so
        // a zero-width line still shows.
        if (!selected.isNull()) {
            const QPoint a = m_view->toView(selected.topLeft());
            const QPoint b = m_view->toView(selected.bottomRight());
            p.fillRect(h ? QRect(a.x(), 0, std::max(1, b.x() - a.x()), RulerSize)
                         : QRect(0, a.y(), RulerSize, std::max(1, b.y() - a.y())),
                       QColor(0, 100, 220, 50));
        }
        p.setPen(QColor(0xB0, 0xB0, 0xB0));
        if (h)
            p.drawLine(0, height() - 1, width(), height() - 1);
        else
            p.drawLine(width() - 1, 0, width() - 1, height());
        const double ppm = m_view->pxPerMm();
        const QPoint zero = m_view->toView(QPointF(0, 0));
        const int start = h ? zero.x() : zero.y();
        const int length = h ? width() : height();
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        // Labels every 10, 20 or 50 mm, the smallest spacing that leaves at least 28 px between
        // labels: at ppm 2, 10 mm is 20 px and 20 mm is 40 px, so labels fall every 20 mm.
        const int labelEvery = ppm * 10 >= 28 ? 10 : (ppm * 20 >= 28 ? 20 : 50);
        // start is the screen position of paper zero, so this is the visible mm range padded by
        // one mm each way: with start -300 and ppm 3, first is 100 - 1 = 99; the loop never starts
        // below -500 mm.
        const int first = int(std::floor(-start / ppm)) - 1;
        const int last = int(std::ceil((length - start) / ppm)) + 1;
        for (int mm = std::max(first, -500); mm <= last; ++mm) {
            const int at = start + qRound(mm * ppm);
            // 10 px ticks each centimetre, 6 px each half centimetre, 3 px for single millimetres
            // only when they stand at least 3 px apart; other millimetres get no tick and no
            // label.
            int tick = 0;
            if (mm % 10 == 0)
                tick = 10;
            else if (mm % 5 == 0)
                tick = 6;
            else if (ppm >= 3)
                tick = 3;
            if (!tick)
                continue;
            p.setPen(QColor(0x70, 0x70, 0x70));
            if (h)
                p.drawLine(at, RulerSize - tick, at, RulerSize - 1);
            else
                p.drawLine(RulerSize - tick, at, RulerSize - 1, at);
            if (mm % labelEvery == 0) {
                const QString label = QString::number(mm);
                p.setPen(QColor(0x40, 0x40, 0x40));
                if (h) {
                    p.drawText(at + 2, 10, label);
                } else {
                    // Vertical labels are drawn rotated a quarter turn about a point 10 px from
                    // the left and 2 px past the tick.
                    p.save();
                    p.translate(10, at + 2);
                    p.rotate(90);
                    p.drawText(0, 0, label);
                    p.restore();
                }
            }
        }
    }

private:
    Qt::Orientation m_orientation;
    DesignView *m_view;
};

// The rulers are children of the view rather than the viewport, so they sit in the margins left by
// setViewportMargins; resizeEvent gives them their geometry.
DesignView::DesignView(DesignDocument *doc, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_doc(doc)
    , m_hRuler(new Ruler(Qt::Horizontal, this))
    , m_vRuler(new Ruler(Qt::Vertical, this))
{
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Tracking lets mouseMoveEvent run with no button held, for the cursor shapes and cursorMoved.
    viewport()->setMouseTracking(true);
    // A change may alter paper size or content height, so the scroll ranges are recomputed; a
    // selection change only needs a repaint.
    connect(doc, &DesignDocument::changed, this, [this] {
        updateScrollBars();
        viewport()->update();
        m_hRuler->update();
        m_vRuler->update();
    });
    connect(doc, &DesignDocument::selectionChanged, this, [this] {
        viewport()->update();
        m_hRuler->update();
        m_vRuler->update();
    });
    updateScrollBars();
}

// Union of the live rects of all selected objects in mm, so during a drag the ruler highlight
// follows the preview; a null rect when nothing is selected.
QRectF DesignView::selectionRect() const
{
    QRectF r;
    for (const ItemRef &ref : m_doc->selectedObjects())
        r = r.isNull() ? liveRect(ref).normalized() : r.united(liveRect(ref).normalized());
    return r;
}

QString DesignView::mimeType()
{
    return QStringLiteral("application/x-pagrimo-report-field");
}

double DesignView::pxPerMm() const
{
    return m_zoom * PxPerMm;
}

// Inverse of toView: adds the scroll offset, removes the grey Gap and divides by the scale; with
// pxPerMm 4 and no scroll, pixel x 64 is (64 - 24) / 4 = 10 mm.
QPointF DesignView::toMm(const QPointF &v) const
{
    return QPointF((v.x() + horizontalScrollBar()->value() - Gap) / pxPerMm(),
                   (v.y() + verticalScrollBar()->value() - Gap) / pxPerMm());
}

QPoint DesignView::toView(const QPointF &mm) const
{
    return QPoint(qRound(mm.x() * pxPerMm()) + Gap - horizontalScrollBar()->value(),
                  qRound(mm.y() * pxPerMm()) + Gap - verticalScrollBar()->value());
}

// Zoom is clamped to 0.25..8; a change too small to matter returns without repainting or emitting
// zoomChanged.
void DesignView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.25, 8.0);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    // Keep the paper point in the middle of the window where it was.
    const QPointF centre = toMm(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    m_zoom = zoom;
    updateScrollBars();
    horizontalScrollBar()->setValue(qRound(centre.x() * pxPerMm() + Gap - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(qRound(centre.y() * pxPerMm() + Gap - viewport()->height() / 2.0));
    viewport()->update();
    m_hRuler->update();
    m_vRuler->update();
    emit zoomChanged(m_zoom);
}

// Fits the paper between the grey border on both sides and room for a vertical scroll bar: a
// viewport 848 px wide with a 16 px bar gives (848 - 48 - 16) / (paperWidth * PxPerMm).
void DesignView::zoomToPageWidth()
{
    const double width = m_doc->page().paperWidth * PxPerMm;
    setZoom((viewport()->width() - 2 * Gap - verticalScrollBar()->sizeHint().width()) / width);
}

// Keyed by object name; shownText and marksOverflow look objects up here by their name.
void DesignView::setPrinted(const QHash<QString, Printed> &printed)
{
    m_printed = printed;
    viewport()->update();
}

void DesignView::setShowRealData(bool on)
{
    m_realData = on;
    viewport()->update();
}

// The printed text is shown only in real-data mode and only when an entry exists under the
// object's name; otherwise the object's own text, and empty for a ref that names no object.
QString DesignView::shownText(const ItemRef &ref) const
{
    const Object *o = m_doc->object(ref);
    if (!o)
        return {};
    const auto it = m_printed.constFind(o->name);
    return m_realData && it != m_printed.cend() ? it->text : o->text;
}

// False for a ref with no object and for an object with no printed entry.
bool DesignView::marksOverflow(const ItemRef &ref) const
{
    const Object *o = m_doc->object(ref);
    const auto it = o ? m_printed.constFind(o->name) : m_printed.cend();
    return it != m_printed.cend() && it->overflows;
}

// Zero or negative steps are ignored because snap rounding divides by the step.
void DesignView::setGridStep(double mm)
{
    if (mm <= 0)
        return;
    m_gridStep = mm;
    viewport()->update();
}

// Line detection runs again only when the back picture's data pointer or size differs from the
// copy kept in m_linesOf; holding that copy keeps the compared buffer alive.
const ScanLines &DesignView::scanLines() const
{
    const QByteArray &picture = m_doc->page().backPicture;
    if (picture.constData() != m_linesOf.constData() || picture.size() != m_linesOf.size()) {
        m_linesOf = picture;
        m_lines =
            findScanLines(decoded(picture), QSizeF(m_doc->page().paperWidth, m_doc->page().paperHeight));
    }
    return m_lines;
}

void DesignView::setShowGrid(bool on)
{
    m_showGrid = on;
    viewport()->update();
}

// Cache of decoded images keyed by the byte array's data pointer; each entry keeps the bytes, so
// the buffer stays alive, and its size is checked as well. Past 64 entries the whole cache is
// dropped before inserting. Empty input gives a null image, and a failed decode is cached as a
// null image too.
QImage DesignView::decoded(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return {};
    const auto it = m_images.constFind(bytes.constData());
    if (it != m_images.cend() && it->bytes.size() == bytes.size())
        return it->image;
    if (m_images.size() > 64)
        m_images.clear();
    const QImage image = QImage::fromData(bytes);
    m_images.insert(bytes.constData(), {bytes, image});
    return image;
}

// While on, a left press drags the scan instead of objects and the arrow keys move or resize it.
void DesignView::setMovingScan(bool on)
{
    m_movingScan = on;
    viewport()->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

// Cancels any pending placement; the next two left clicks are recorded as marks and the second one
// emits marksPicked.
void DesignView::startPickingMarks()
{
    m_placing.reset();
    m_marks.clear();
    m_marksWanted = 2;
    viewport()->setCursor(Qt::CrossCursor);
    viewport()->update();
}

// Cancels any mark picking; the next left click creates an object of this kind at the click point.
void DesignView::startPlacing(Object::Kind kind, const QByteArray &picture)
{
    m_marksWanted = 0;
    m_marks.clear();
    m_placing = Placing{kind, picture};
    viewport()->setCursor(Qt::CrossCursor);
}

// Content is the paper width and the document's content height at the current scale plus Gap on
// each side; the range is only the part beyond the viewport, zero when everything fits.
void DesignView::updateScrollBars()
{
    const QSize content(qRound(m_doc->page().paperWidth * pxPerMm()) + 2 * Gap,
                        qRound(m_doc->contentHeight() * pxPerMm()) + 2 * Gap);
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void DesignView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect vp = viewport()->geometry();
    // Each ruler lines up with the viewport edge it measures, inside the margin strip.
    m_hRuler->setGeometry(vp.left(), vp.top() - RulerSize, vp.width(), RulerSize);
    m_vRuler->setGeometry(vp.left() - RulerSize, vp.top(), RulerSize, vp.height());
    updateScrollBars();
}

// Nothing is scrolled pixel by pixel: toMm, toView and paintEvent read the scroll bars directly,
// so a full repaint of the viewport and both rulers is enough.
void DesignView::scrollContentsBy(int, int)
{
    viewport()->update();
    m_hRuler->update();
    m_vRuler->update();
}

// The rect in mm as it should appear during a drag: the selection is offset by m_dragDelta while
// moving, the primary shows m_resizeRect while resizing. mouseReleaseEvent resets m_drag first, so
// afterwards the document rect is used again.
QRectF DesignView::liveRect(const ItemRef &ref) const
{
    const QRectF r = m_doc->objectRect(ref);
    if (m_drag == Drag::Move && m_doc->selection().contains(ref))
        return r.translated(m_dragDelta);
    if (m_drag == Drag::Resize && ref == m_primary)
        return m_resizeRect;
    return r;
}

void DesignView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x9A, 0x9E, 0xA4));
    // After this transform paintPage draws in paper mm with the paper's top-left at the origin.
    p.translate(Gap - horizontalScrollBar()->value(), Gap - verticalScrollBar()->value());
    p.scale(pxPerMm(), pxPerMm());
    paintPage(p);
}

void DesignView::paintPage(QPainter &p)
{
    const Page &page = m_doc->page();
    // Dividing by this keeps pens, shadows and labels at a fixed screen size at any zoom.
    const double px = 1 / pxPerMm(); // one screen pixel in mm
    const QRectF paper(0, 0, page.paperWidth, page.paperHeight);
    p.fillRect(paper.translated(2 * px, 2 * px), QColor(0x60, 0x60, 0x60));
    p.fillRect(paper, Qt::white);

    // During a scan drag the preview image is drawn directly at the dragged offset, its height
    // following the image's aspect ratio: 210 mm wide over a 1000x1414 image gives 296.94 mm;
    // std::max keeps a null image from dividing by zero.
    if (m_drag == Drag::Scan) {
        const ScanPlacement at = m_doc->scanPlacement();
        const double height = at.width * m_scanImage.height() / std::max(1, m_scanImage.width());
        p.save();
        p.setClipRect(paper);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(at.x, at.y) + m_dragDelta, QSizeF(at.width, height)), m_scanImage);
        p.restore();
    } else if (!page.backPicture.isEmpty()) {
        PreparedPage back;
        back.size = paper.size();
        back.background = decoded(page.backPicture);
        renderPage(p, back);
    }

    if (m_showGrid) {
        // Millimetre lines only where they stand apart on screen; every centimetre a bit darker.
        const double step = pxPerMm() * m_gridStep >= 5 ? m_gridStep : 5;
        QPen minor(QColor(0, 90, 200, 28), 0);
        QPen major(QColor(0, 90, 200, 60), 0);
        for (double x = 0; x <= page.paperWidth + 1e-9; x += step) {
            // Major only when x is a whole number of mm divisible by 10; the 1e-6 tolerance
            // absorbs the error that builds up from adding step repeatedly.
            p.setPen(std::fmod(std::round(x), 10) == 0 && std::abs(x - std::round(x)) < 1e-6 ? major : minor);
            p.drawLine(QPointF(x, 0), QPointF(x, page.paperHeight));
        }
        for (double y = 0; y <= page.paperHeight + 1e-9; y += step) {
            p.setPen(std::fmod(std::round(y), 10) == 0 && std::abs(y - std::round(y)) < 1e-6 ? major : minor);
            p.drawLine(QPointF(0, y), QPointF(page.paperWidth, y));
        }
    }

    QPen marginPen(QColor(0x70, 0x70, 0x70), 0, Qt::DashLine);
    p.setPen(marginPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(page.leftMargin, page.topMargin, page.paperWidth - page.leftMargin - page.rightMargin,
                      page.paperHeight - page.topMargin - page.bottomMargin));

    // Bands: a light tint, a line under each and the kind with its data set in the corner.
    for (int i = 0; i < page.bands.size(); ++i) {
        const Band &b = page.bands[i];
        const QRectF r = m_doc->bandRect(i);
        // ItemRef{i, -1} stands for the band itself; hidden bands get a fainter tint than visible
        // ones.
        const bool selected = m_doc->selection().contains(ItemRef{i, -1});
        p.fillRect(r, selected ? QColor(255, 200, 60, 60) : QColor(60, 120, 200, b.visible ? 18 : 8));
        p.setPen(QPen(QColor(60, 120, 200, 150), 0));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        QString caption = bandCaption(b.kind) + QStringLiteral(": ") + b.name;
        if (!b.dataSet.isEmpty())
            caption += QStringLiteral(" (") + m_doc->tmpl().dataSetName(b.dataSet) + QLatin1Char(')');
        p.save();
        p.translate(r.topLeft());
        // Undoes the mm scale so the caption's 10 px font stays the same size at every zoom.
        p.scale(px, px); // caption at a fixed screen size
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(QColor(30, 80, 160, 200));
        p.drawText(QPointF(3, 11), caption);
        p.restore();
    }

    // Objects as they will print, with a faint outline where they would otherwise be invisible.
    PreparedPage shown;
    shown.size = paper.size();
    // placed keeps every object's live rect, Unknown kinds included, for the overlays drawn after
    // renderPage; page-level objects use band -1 and go last, matching objectAt, which tests them
    // first.
    QList<std::pair<ItemRef, QRectF>> placed;
    const auto add = [&](int band, const QList<Object> &objects) {
        for (int i = 0; i < objects.size(); ++i) {
            const Object &o = objects[i];
            const ItemRef ref{band, i};
            const QRectF r = liveRect(ref);
            placed.append({ref, r});
            if (o.kind == Object::Kind::Unknown)
                continue;
            // The expression as written shows what will be filled in; the real data what will print.
            PreparedItem item = itemFor(o, r, shownText(ref), decoded(o.picture));
            // Forced printable so objects that will not print still show; the hatched overlay
            // below marks them.
            item.printable = true;
            shown.items.append(item);
        }
    };
    for (int b = 0; b < page.bands.size(); ++b)
        add(b, page.bands[b].objects);
    add(-1, page.objects);
    renderPage(p, shown, RenderOptions{false, true, -1});

    for (const auto &[ref, r] : placed) {
        const Object &o = *m_doc->object(ref);
        // Unknown kinds are not rendered; they get a grey dotted box labelled with their tag, a
        // leading "Tfrx" removed.
        if (o.kind == Object::Kind::Unknown) {
            p.fillRect(r, QColor(150, 150, 150, 50));
            p.setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
            p.drawRect(r);
            p.save();
            p.translate(r.topLeft());
            p.scale(px, px);
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(10);
            p.setFont(f);
            p.setPen(QColor(90, 90, 90));
            p.drawText(QPointF(3, 12), o.tag.startsWith(QLatin1String("Tfrx")) ? o.tag.mid(4) : o.tag);
            p.restore();
        } else if (o.kind != Object::Kind::Line && (o.frameTyp != frame::All || !o.visible)) {
            p.setPen(QPen(o.visible ? QColor(150, 150, 150) : QColor(220, 60, 60), 0, Qt::DotLine));
            p.drawRect(r);
        }
        if (!o.printable)
            p.fillRect(r, QBrush(QColor(220, 60, 60, 60), Qt::FDiagPattern));
        if (marksOverflow(ref)) {
            // Red edge and a corner: the print cuts this text off.
            const QRectF box = r.normalized();
            p.setPen(QPen(QColor(220, 30, 30), 2 * px, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            // Corner triangle of 8 screen px, capped by the box size so it stays inside tiny
            // boxes.
            const double s = std::min({8 * px, box.width(), box.height()});
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 30, 30));
            p.drawPolygon(QPolygonF(
                {box.bottomRight(), box.bottomRight() - QPointF(s, 0), box.bottomRight() - QPointF(0, s)}));
            p.setBrush(Qt::NoBrush);
        }
    }

    // Selection.
    const QList<ItemRef> selected = m_doc->selectedObjects();
    for (const ItemRef &ref : selected) {
        const QRectF r = liveRect(ref).normalized();
        p.setPen(QPen(QColor(0, 100, 220), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // Handles only for a single selection, matching handleAt, which finds none otherwise.
        if (selected.size() == 1) {
            p.setBrush(QColor(0, 100, 220));
            for (const QRectF &h : handles(r))
                p.drawRect(h);
            p.setBrush(Qt::NoBrush);
        }
    }
    if (m_drag == Drag::BandHeight) {
        const QRectF r = m_doc->bandRect(m_band);
        p.setPen(QPen(QColor(0, 100, 220), 0, Qt::DashLine));
        p.drawLine(QPointF(r.left(), m_bandBottom), QPointF(r.right(), m_bandBottom));
    }
    // A picked mark, so the user sees which one the next click is not.
    for (const QPointF &m : m_marks) {
        const double arm = 8 * px;
        p.setPen(QPen(QColor(220, 30, 30), 0));
        p.drawLine(m - QPointF(arm, 0), m + QPointF(arm, 0));
        p.drawLine(m - QPointF(0, arm), m + QPointF(0, arm));
    }
    if (m_drag == Drag::Rubber) {
        p.setPen(QPen(QColor(0, 100, 220), 0, Qt::DashLine));
        p.setBrush(QColor(0, 100, 220, 30));
        p.drawRect(m_rubber.normalized());
    }
}

// Eight handles clockwise from top-left: corner, top middle, corner, right middle, and so on;
// index 0..7 is shared with handleAt, the cursor shapes, dx/dy in mouseMoveEvent and the moves
// tables in snapResize.
QList<QRectF> DesignView::handles(const QRectF &r) const
{
    const double s = HandlePixels / pxPerMm();
    const double cx = r.center().x(), cy = r.center().y();
    const QList<QPointF> at = {
        r.topLeft(),     QPointF(cx, r.top()),    r.topRight(),   QPointF(r.right(), cy),
        r.bottomRight(), QPointF(cx, r.bottom()), r.bottomLeft(), QPointF(r.left(), cy)};
    QList<QRectF> out;
    for (const QPointF &c : at)
        out.append(QRectF(c.x() - s / 2, c.y() - s / 2, s, s));
    return out;
}

// Uses the document rect, not the live one, since it runs only while no drag is going on; one
// screen pixel of slack.
int DesignView::handleAt(const QPointF &mm) const
{
    const QList<ItemRef> selected = m_doc->selectedObjects();
    if (selected.size() != 1)
        return -1;
    const QList<QRectF> hs = handles(m_doc->objectRect(selected.first()).normalized());
    for (int i = 0; i < hs.size(); ++i) {
        if (hitRect(hs[i], 1 / pxPerMm()).contains(mm))
            return i;
    }
    return -1;
}

// Topmost first: page objects from the last one back, then bands from the last one back; Unknown
// kinds are never hit. Three pixels of slack make thin lines catchable. An empty ItemRef means
// nothing was hit.
ItemRef DesignView::objectAt(const QPointF &mm) const
{
    const Page &page = m_doc->page();
    const double slack = 3 / pxPerMm(); // lines are thin; give them a few pixels
    const auto hit = [&](const ItemRef &ref) {
        return m_doc->object(ref)->kind != Object::Kind::Unknown &&
               hitRect(m_doc->objectRect(ref), slack).contains(mm);
    };
    for (int i = int(page.objects.size()) - 1; i >= 0; --i) {
        if (hit({-1, i}))
            return {-1, i};
    }
    for (int b = int(page.bands.size()) - 1; b >= 0; --b) {
        for (int i = int(page.bands[b].objects.size()) - 1; i >= 0; --i) {
            if (hit({b, i}))
                return {b, i};
        }
    }
    return {};
}

// Candidate snap positions along one axis: Horizontal gives x values. Scan lines count even with
// grid snapping off: for x, each vertical line's x and both ends of each horizontal line. With
// m_snap on, the margin box, band rects and every unselected object are added; selected objects
// are left out so a moving object never snaps to itself.
QList<double> DesignView::otherEdges(Qt::Orientation o) const
{
    const Page &page = m_doc->page();
    QList<double> edges;
    const auto add = [&](const QRectF &r) {
        if (o == Qt::Horizontal)
            edges << r.left() << r.right();
        else
            edges << r.top() << r.bottom();
    };
    if (m_snapScan && m_doc->hasScan()) {
        const ScanLines &lines = scanLines();
        for (const QLineF &l : o == Qt::Horizontal ? lines.vertical : lines.horizontal)
            edges << (o == Qt::Horizontal ? l.x1() : l.y1());
        for (const QLineF &l : o == Qt::Horizontal ? lines.horizontal : lines.vertical) // ends
            edges << (o == Qt::Horizontal ? l.x1() : l.y1()) << (o == Qt::Horizontal ? l.x2() : l.y2());
    }
    if (!m_snap)
        return edges;
    add(QRectF(page.leftMargin, page.topMargin, page.paperWidth - page.leftMargin - page.rightMargin,
               page.paperHeight - page.topMargin - page.bottomMargin));
    const Selection &sel = m_doc->selection();
    for (int b = -1; b < page.bands.size(); ++b) {
        if (b >= 0)
            add(m_doc->bandRect(b));
        const QList<Object> &list = b < 0 ? page.objects : page.bands[b].objects;
        for (int i = 0; i < list.size(); ++i) {
            if (!sel.contains(ItemRef{b, i}))
                add(m_doc->objectRect({b, i}).normalized());
        }
    }
    return edges;
}

// The nearest edge within reach, or the grid.
double DesignView::snapValue(double v, const QList<double> &edges) const
{
    const double reach = SnapPixels / pxPerMm();
    double best = reach;
    std::optional<double> snapped;
    for (double e : edges) {
        if (std::abs(e - v) < best) {
            best = std::abs(e - v);
            snapped = e;
        }
    }
    if (snapped)
        return *snapped;
    return m_snap ? std::round(v / m_gridStep) * m_gridStep : v;
}

// Only the primary object's rect decides the correction; the rest of the selection moves by the
// same delta.
QPointF DesignView::snapMove(const QPointF &delta) const
{
    const Object *grabbed = m_doc->object(m_primary);
    if ((!m_snap && !m_snapScan) || !grabbed)
        return delta;
    const QRectF r = m_doc->objectRect(m_primary).normalized().translated(delta);
    // A text stands on a line of the form by its baseline.
    if (m_snapScan && m_doc->hasScan() && grabbed->kind == Object::Kind::Memo) {
        const double baseline = r.top() + baselineOffsetMm(*grabbed);
        const double reach = SnapPixels / pxPerMm();
        for (const QLineF &l : scanLines().horizontal) {
            if (std::abs(l.y1() - baseline) < reach && r.right() > l.x1() && r.left() < l.x2()) {
                const QList<double> xs = otherEdges(Qt::Horizontal);
                const double dx = snapValue(r.left(), xs) - r.left();
                return delta + QPointF(dx, l.y1() - baseline);
            }
        }
    }
    // Snap whichever edge of the grabbed object comes nearer to something.
    const auto axis = [&](double lo, double hi, Qt::Orientation o) {
        const QList<double> edges = otherEdges(o);
        const double a = snapValue(lo, edges) - lo;
        const double b = snapValue(hi, edges) - hi;
        const double reach = SnapPixels / pxPerMm();
        const bool aEdge =
            std::any_of(edges.begin(), edges.end(), [&](double e) { return std::abs(e - lo) < reach; });
        const bool bEdge =
            std::any_of(edges.begin(), edges.end(), [&](double e) { return std::abs(e - hi) < reach; });
        if (bEdge && (!aEdge || std::abs(b) < std::abs(a)))
            return b;
        return a;
    };
    return delta +
           QPointF(axis(r.left(), r.right(), Qt::Horizontal), axis(r.top(), r.bottom(), Qt::Vertical));
}

QRectF DesignView::snapResize(QRectF r) const
{
    if (!m_snap && !m_snapScan)
        return r;
    const QList<double> xs = otherEdges(Qt::Horizontal);
    const QList<double> ys = otherEdges(Qt::Vertical);
    // Only the edges the handle moves.
    static const int movesLeft[] = {1, 0, 0, 0, 0, 0, 1, 1};
    static const int movesRight[] = {0, 0, 1, 1, 1, 0, 0, 0};
    static const int movesTop[] = {1, 1, 1, 0, 0, 0, 0, 0};
    static const int movesBottom[] = {0, 0, 0, 0, 1, 1, 1, 0};
    if (movesLeft[m_handle])
        r.setLeft(snapValue(r.left(), xs));
    if (movesRight[m_handle])
        r.setRight(snapValue(r.right(), xs));
    if (movesTop[m_handle])
        r.setTop(snapValue(r.top(), ys));
    if (movesBottom[m_handle])
        r.setBottom(snapValue(r.bottom(), ys));
    return r;
}

void DesignView::mousePressEvent(QMouseEvent *event)
{
    // A right click on an unselected object selects it alone, while a click inside a
    // multi-selection keeps it; contextMenuEvent raises the menu.
    if (event->button() == Qt::RightButton) {
        // The menu acts on what was clicked.
        const ItemRef hit = objectAt(toMm(event->position()));
        if (hit.isObject() && !m_doc->selection().contains(hit))
            m_doc->setSelection({hit});
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPointF mm = toMm(event->position());
    m_pressMm = mm;
    m_dragDelta = {};
    // Pending modes are checked before anything else: marks, scan moving, placing, then handles,
    // objects, band edges and finally a rubber band, so a handle lying over a neighbouring object
    // still resizes.
    if (m_marksWanted > 0) {
        m_marks.append(mm);
        --m_marksWanted;
        viewport()->update();
        emit markPicked(int(m_marks.size()), mm);
        if (m_marksWanted == 0) {
            viewport()->unsetCursor();
            // m_marks is emptied before marksPicked is emitted, so the crosses are no longer
            // painted.
            const QList<QPointF> marks = std::exchange(m_marks, {});
            emit marksPicked(marks.at(0), marks.at(1));
        }
        return;
    }
    if (m_movingScan && m_doc->hasScan()) {
        // The scan is decoded once per press for the drag preview and dropped on release.
        m_scanImage = QImage::fromData(m_doc->scanSource());
        m_drag = Drag::Scan;
        return;
    }
    if (m_placing) {
        Object o = DesignDocument::newObject(m_placing->kind);
        o.picture = m_placing->picture;
        const QPointF at = m_snap ? QPointF(std::round(mm.x() / m_gridStep) * m_gridStep,
                                            std::round(mm.y() / m_gridStep) * m_gridStep)
                                  : mm;
        m_placing.reset();
        viewport()->unsetCursor();
        m_doc->addObject(o, at);
        return;
    }
    m_handle = handleAt(mm);
    if (m_handle >= 0) {
        // handleAt only finds a handle with exactly one object selected, so first() is that
        // object.
        m_primary = m_doc->selectedObjects().first();
        m_resizeRect = m_doc->objectRect(m_primary);
        m_drag = Drag::Resize;
        return;
    }
    // Ctrl or Shift toggles the clicked object; bands are dropped so the selection holds only
    // objects.
    m_toggle = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const ItemRef hit = objectAt(mm);
    if (hit.isObject()) {
        Selection sel = m_doc->selection();
        if (m_toggle) {
            if (sel.contains(hit))
                sel.removeAll(hit);
            else
                sel.append(hit);
            sel.removeIf([](const ItemRef &r) { return r.isBand(); });
            m_doc->setSelection(sel);
            return;
        }
        // Pressing an object that is already selected keeps the whole selection, so the group
        // moves together.
        if (!sel.contains(hit))
            m_doc->setSelection({hit});
        m_primary = hit;
        m_drag = Drag::Move;
        return;
    }
    // A band's lower edge where no object lies over it.
    m_band = bandEdgeAt(mm);
    if (m_band >= 0) {
        m_bandBottom = m_doc->bandRect(m_band).bottom();
        m_drag = Drag::BandHeight;
        return;
    }
    m_drag = Drag::Rubber;
    m_rubber = QRectF(mm, mm);
}

void DesignView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF mm = toMm(event->position());
    emit cursorMoved(mm);
    switch (m_drag) {
    // Idle: the cursor shows what a press here would do, tested in the same order as
    // mousePressEvent, and is left alone while a placing, scan or mark mode is pending.
    case Drag::None: {
        static const Qt::CursorShape shapes[] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (m_placing || m_movingScan || m_marksWanted > 0)
            return;
        const int h = handleAt(mm);
        if (h >= 0)
            viewport()->setCursor(shapes[h]);
        else if (objectAt(mm).isObject())
            viewport()->setCursor(Qt::SizeAllCursor);
        else if (bandEdgeAt(mm) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    case Drag::Move:
        m_dragDelta = snapMove(mm - m_pressMm);
        break;
    case Drag::Scan:
        m_dragDelta = mm - m_pressMm;
        break;
    // Resize starts from the document rect each move, so d is the full offset since the press, not
    // an increment.
    case Drag::Resize: {
        QRectF r = m_doc->objectRect(m_primary);
        const QPointF d = mm - m_pressMm;
        // -1 pulls the left or top edge, +1 the right or bottom; the min/max stop an edge at the
        // opposite one, so dragging the left edge past the right leaves zero width.
        static const int dx[] = {-1, 0, 1, 1, 1, 0, -1, -1}; // which edge a handle pulls
        static const int dy[] = {-1, -1, -1, 0, 1, 1, 1, 0};
        if (dx[m_handle] < 0)
            r.setLeft(std::min(r.left() + d.x(), r.right()));
        if (dx[m_handle] > 0)
            r.setRight(std::max(r.right() + d.x(), r.left()));
        if (dy[m_handle] < 0)
            r.setTop(std::min(r.top() + d.y(), r.bottom()));
        if (dy[m_handle] > 0)
            r.setBottom(std::max(r.bottom() + d.y(), r.top()));
        m_resizeRect = snapResize(r);
        break;
    }
    case Drag::Rubber:
        m_rubber.setBottomRight(mm);
        break;
    case Drag::BandHeight: {
        const double top = m_doc->bandRect(m_band).top();
        // Band height snaps to the grid measured from the band's own top and never goes above the
        // top, so the least height is zero.
        const double y = m_snap ? top + std::round((mm.y() - top) / m_gridStep) * m_gridStep : mm.y();
        m_bandBottom = std::max(top, y);
        break;
    }
    }
    viewport()->update();
    m_hRuler->update();
    m_vRuler->update();
}

void DesignView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // m_drag is reset before committing so liveRect returns document rects again; each case
    // changes the document in at most one call.
    const Drag drag = std::exchange(m_drag, Drag::None);
    switch (drag) {
    case Drag::None:
        break;
    case Drag::Move: {
        const QPointF d = m_dragDelta;
        m_dragDelta = {};
        // A click without movement changes nothing.
        if (d.manhattanLength() < 1e-9)
            break;
        // An object dragged into another band joins it.
        const QList<ItemRef> refs = m_doc->selectedObjects();
        const QRectF r = m_doc->objectRect(m_primary).translated(d);
        // The target band is the one under the moved primary's top; the band changes only when
        // every selected object shares the primary's band and the target is another band.
        const int target = m_doc->bandAt(r.top());
        const bool oneBand =
            std::all_of(refs.begin(), refs.end(), [&](const ItemRef &x) { return x.band == m_primary.band; });
        m_doc->moveObjects(refs, mmToPx(d.x()), mmToPx(d.y()),
                           oneBand && target >= 0 && target != m_primary.band ? target
                                                                              : DesignDocument::KeepBand);
        break;
    }
    case Drag::Resize: {
        // m_resizeRect is in page mm; subtracting the band origin gives the object's band-relative
        // place before conversion with mmToPx.
        const QPointF o = m_doc->origin(m_primary.band);
        const QRectF r = m_resizeRect.translated(-o);
        m_doc->setObjectGeometry(
            m_primary, QRectF(mmToPx(r.left()), mmToPx(r.top()), mmToPx(r.width()), mmToPx(r.height())));
        break;
    }
    case Drag::Scan: {
        const QPointF d = std::exchange(m_dragDelta, {});
        m_scanImage = {};
        ScanPlacement at = m_doc->scanPlacement();
        at.x += d.x();
        at.y += d.y();
        // Placement is written only when the scan actually moved.
        if (d.manhattanLength() > 1e-9)
            m_doc->placeScan(at);
        break;
    }
    case Drag::BandHeight: {
        const double height = mmToPx(m_bandBottom - m_doc->bandRect(m_band).top());
        const int band = m_band;
        m_doc->change(tr("Bant yüksekliği"),
                      [&](Template &t) { t.pages[m_doc->currentPageIndex()].bands[band].height = height; });
        break;
    }
    case Drag::Rubber: {
        const QRectF area = m_rubber.normalized();
        // Under 3 px both ways counts as a click: the band under the press point is selected, or
        // nothing.
        if (area.width() * pxPerMm() < 3 && area.height() * pxPerMm() < 3) {
            // A click on empty paper selects the band there, or the page.
            const int b = m_doc->bandAt(m_pressMm.y());
            m_doc->setSelection(b >= 0 ? Selection{{b, -1}} : Selection{});
            break;
        }
        // With Ctrl or Shift the rubber band adds to the previous objects; Unknown kinds can be
        // caught here, unlike objectAt, and the tiny slack lets zero-width lines intersect.
        Selection sel = m_toggle ? m_doc->selection() : Selection{};
        sel.removeIf([](const ItemRef &r) { return r.isBand(); });
        const Page &page = m_doc->page();
        for (int b = -1; b < page.bands.size(); ++b) {
            const QList<Object> &list = b < 0 ? page.objects : page.bands[b].objects;
            for (int i = 0; i < list.size(); ++i) {
                if (area.intersects(hitRect(m_doc->objectRect({b, i}), 0.01)) && !sel.contains(ItemRef{b, i}))
                    sel.append({b, i});
            }
        }
        m_doc->setSelection(sel);
        break;
    }
    }
    viewport()->update();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && objectAt(toMm(event->position())).isObject())
        emit objectDoubleClicked();
}

void DesignView::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuWanted(event->globalPos());
}

// First band whose bottom lies within 3 screen px vertically and whose width covers x; -1 if none.
int DesignView::bandEdgeAt(const QPointF &mm) const
{
    const double reach = 3 / pxPerMm();
    for (int i = 0; i < m_doc->page().bands.size(); ++i) {
        const QRectF r = m_doc->bandRect(i);
        if (std::abs(mm.y() - r.bottom()) <= reach && mm.x() >= r.left() && mm.x() <= r.right())
            return i;
    }
    return -1;
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // Arrows step 1 mm, or 0.1 mm with Ctrl, converted with mmToPx before reaching the document;
    // Shift resizes instead of moving.
    const double step = mmToPx(fine ? 0.1 : 1.0);
    QPointF d;
    switch (event->key()) {
    case Qt::Key_Left:
        d = {-step, 0};
        break;
    case Qt::Key_Right:
        d = {step, 0};
        break;
    case Qt::Key_Up:
        d = {0, -step};
        break;
    case Qt::Key_Down:
        d = {0, step};
        break;
    case Qt::Key_Delete:
        m_doc->deleteSelection();
        return;
    case Qt::Key_Escape:
        // Escape first cancels a pending placement or mark picking; only when neither is pending
        // does it clear the selection.
        if (m_placing || m_marksWanted > 0) {
            m_placing.reset();
            m_marksWanted = 0;
            m_marks.clear();
            viewport()->unsetCursor();
            viewport()->update();
        } else {
            m_doc->setSelection({});
        }
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (m_movingScan && m_doc->hasScan()) {
        ScanPlacement at = m_doc->scanPlacement();
        // Shift+Up gives d.x - d.y = +step, so the width grows by one step back in mm; the width
        // never goes below 1 mm.
        if (resize) { // right and up make it wider, left and down narrower
            at.width = std::max(1.0, at.width + pxToMm(d.x() - d.y()));
        } else {
            at.x += pxToMm(d.x());
            at.y += pxToMm(d.y());
        }
        m_doc->placeScan(at);
        return;
    }
    // With nothing selected the arrows fall through to the scroll area and scroll.
    if (m_doc->selectedObjects().isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (resize)
        m_doc->resizeSelection(d.x(), d.y());
    else
        m_doc->moveSelection(d.x(), d.y());
}

void DesignView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each Ctrl+wheel event zooms by a fixed factor whatever its size; a zero or negative
        // vertical delta zooms out.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying the field MIME type are accepted, always as a copy.
    if (event->mimeData()->hasFormat(mimeType())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(mimeType())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void DesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(mimeType()))
        return;
    const QString text = QString::fromUtf8(event->mimeData()->data(mimeType()));
    // The dropped text goes to the document with the drop point and the grid step, or 0 when
    // snapping is off.
    m_doc->dropField(text, toMm(event->position()), m_snap ? m_gridStep : 0);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus();
}

} // namespace report::designer
