#pragma once

#include "report/designer/designdocument.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace report::designer {

class Ruler;

// The page as it will print, at a zoom, with rulers in millimetres, a millimetre grid, the bands
// and their objects. Mouse and keys edit the document; while dragging only the view changes, and
// one command is recorded on release.
class DesignView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit DesignView(DesignDocument *doc, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; } // 1.0 = 100 %
    void setZoom(double zoom);
    void zoomToPageWidth();
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool on);
    bool snap() const { return m_snap; }
    void setSnap(bool on) { m_snap = on; }
    double gridStep() const { return m_gridStep; } // mm
    void setGridStep(double mm);
    // Moving and sizing also snap to the long lines of the scanned form (a text by its baseline).
    bool snapToScan() const { return m_snapScan; }
    void setSnapToScan(bool on) { m_snapScan = on; }

    // The next click on the page places a new object of this kind (a picture with this image).
    void startPlacing(Object::Kind kind, const QByteArray &picture = {});
    // While on, the mouse and the arrow keys move the scanned form instead of the objects.
    void setMovingScan(bool on);
    bool isMovingScan() const { return m_movingScan; }
    bool isPlacing() const { return m_placing.has_value(); }
    // The next two clicks on the page pick two marks of the scan; Escape gives up.
    void startPickingMarks();
    bool isPickingMarks() const { return m_marksWanted > 0; }

    // Screen pixels per millimetre, and the mapping between viewport pixels and paper millimetres.
    double pxPerMm() const;
    QPointF toMm(const QPointF &viewport) const;
    QPoint toView(const QPointF &mm) const;

    // What the print fills in, by object name, shown in place of the expressions while the real
    // data are on; texts the print would cut off are marked either way.
    struct Printed
    {
        QString text;
        bool overflows = false;
    };
    void setPrinted(const QHash<QString, Printed> &printed);
    void setShowRealData(bool on);
    bool showsRealData() const { return m_realData; }
    QString shownText(const ItemRef &ref) const; // the text the page shows for an object
    bool marksOverflow(const ItemRef &ref) const;

    static QString mimeType();    // of fields dragged from the field list
    QRectF selectionRect() const; // mm, as it stands during a drag too; null without selection

signals:
    void zoomChanged(double zoom);
    void cursorMoved(const QPointF &mm); // where the mouse is on the paper
    void objectDoubleClicked();
    void menuWanted(const QPoint &globalPos);
    void markPicked(int number, const QPointF &mm); // 1 or 2
    void marksPicked(const QPointF &first, const QPointF &second);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Drag { None, Move, Resize, Rubber, BandHeight, Scan };

    void updateScrollBars();
    ItemRef objectAt(const QPointF &mm) const;
    int handleAt(const QPointF &mm) const;   // 0..7 around the single selected object, or -1
    int bandEdgeAt(const QPointF &mm) const; // the band whose bottom edge is under the mouse, or -1
    QList<QRectF> handles(const QRectF &r) const;
    QRectF liveRect(const ItemRef &ref) const; // where an object stands during a drag
    double snapValue(double xMm, const QList<double> &edges) const;
    QPointF snapMove(const QPointF &delta) const;
    QRectF snapResize(QRectF r) const;
    QList<double> otherEdges(Qt::Orientation o) const;
    const ScanLines &scanLines() const;
    void paintPage(QPainter &p);

    DesignDocument *m_doc;
    Ruler *m_hRuler;
    Ruler *m_vRuler;
    double m_zoom = 1.0;
    bool m_showGrid = true;
    bool m_snap = true;
    bool m_snapScan = true;
    bool m_realData = false;
    QHash<QString, Printed> m_printed;
    double m_gridStep = 1.0;

    struct Placing
    {
        Object::Kind kind;
        QByteArray picture;
    };
    std::optional<Placing> m_placing;

    Drag m_drag = Drag::None;
    QPointF m_pressMm;
    QPointF m_dragDelta; // mm, for moves
    ItemRef m_primary;   // the object grabbed
    int m_handle = -1;
    QRectF m_resizeRect;     // mm, for resizes
    QRectF m_rubber;         // mm
    int m_band = -1;         // whose height is dragged
    double m_bandBottom = 0; // mm, while dragging
    bool m_toggle = false;   // pressed with Ctrl or Shift
    bool m_movingScan = false;
    QImage m_scanImage; // the scan being dragged, decoded once
    int m_marksWanted = 0;
    QList<QPointF> m_marks; // mm, picked so far

    // Pictures decoded once: the bytes are kept with the image, so their address stays theirs.
    struct Decoded
    {
        QByteArray bytes;
        QImage image;
    };
    mutable QHash<const char *, Decoded> m_images;
    mutable QByteArray m_linesOf; // the picture the lines were found in
    mutable ScanLines m_lines;
    QImage decoded(const QByteArray &bytes) const;
};

} // namespace report::designer
