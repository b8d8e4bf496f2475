#pragma once

#include "report/prepared.h"
#include "report/template.h"

#include <QImage>
#include <QLineF>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUndoStack>

#include <functional>

// The template being designed. Every change goes through change() and lands on the undo stack as
// a snapshot of the whole template: templates share their data, so a snapshot costs little, and
// undo can never disagree with the edit that made it.
namespace report::designer {

// An object on the current page: band < 0 means an object standing on the page itself; object < 0
// means the band itself.
struct ItemRef
{
    int band = -1;
    int object = -1;

    bool isBand() const { return band >= 0 && object < 0; }
    bool isObject() const { return object >= 0; }
    bool operator==(const ItemRef &) const = default;
};
using Selection = QList<ItemRef>;

enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };
enum class SameSize { Width, Height, Both };

// A scan of the printed form is kept as the page's background picture, which always covers the
// whole page. To move and size it we draw the original scan onto a page-sized picture; the
// original is kept for the session so that repeated adjustments do not lose sharpness.
struct ScanPlacement
{
    double x = 0, y = 0; // mm, the scan's top-left corner on the paper
    double width = 210;  // mm the scan covers; its height follows from the picture's shape
    bool operator==(const ScanPlacement &) const = default;
};

class DesignDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignDocument(QObject *parent = nullptr);

    // Loads the file, or starts a new report when it does not exist; throws AppError.
    void load(const QString &path);
    void setTemplate(const Template &t, const QString &path = {});
    // Throws AppError; the undo stack is marked clean afterwards.
    void save();
    void saveAs(const QString &path);

    const Template &tmpl() const { return m_template; }
    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return !m_undo.isClean(); }
    QUndoStack *undoStack() { return &m_undo; }
    const QStringList &loadWarnings() const { return m_warnings; }
    // What the loaded file asks for that will not print as it was designed.
    const QStringList &printWarnings() const { return m_printWarnings; }

    int currentPageIndex() const { return m_page; }
    void setCurrentPage(int index);
    const Page &page() const { return m_template.pages.at(m_page); }

    const Selection &selection() const { return m_selection; }
    void setSelection(const Selection &selection);
    const Object *object(const ItemRef &ref) const;
    const Band *band(int index) const;
    QList<ItemRef> selectedObjects() const;

    // Where things stand in the designer, in mm from the paper's corner. Bands are shown where the
    // first of them prints: title, page header, the data bands with their headers and footers as
    // one row each, summary, and the page footer at the bottom, so that a scan under the page
    // lines up with what will print.
    QRectF bandRect(int band) const;
    QRectF objectRect(const ItemRef &ref) const;
    QPointF origin(int band) const; // the band's top-left corner, or the page's margin corner
    int bandAt(double yMm) const;   // -1 outside every band
    double contentHeight() const;   // mm, at least the paper's height
    QList<int> bandOrder() const;

    // The one way to change the template. The edit works on a copy; nothing is recorded when it
    // changes nothing.
    void change(const QString &text, const std::function<void(Template &)> &edit,
                const std::optional<Selection> &after = std::nullopt);

    // Object edits over the selection.
    void moveSelection(double dxPx, double dyPx);
    void resizeSelection(double dwPx, double dhPx);
    void setObjectGeometry(const ItemRef &ref, const QRectF &px);
    // Moves objects by a distance; with a target band (-1 the page) they also change band and keep
    // their place on the paper.
    static constexpr int KeepBand = -2;
    void moveObjects(const QList<ItemRef> &refs, double dxPx, double dyPx, int targetBand = KeepBand);
    void deleteSelection();
    void align(Align how);
    void sameSize(SameSize how);
    // Objects drawn later cover the earlier ones; this puts the selection last or first.
    void raiseSelection(bool toFront);
    bool nameTaken(const QString &name) const;
    void editObjects(const QString &text, const std::function<void(Object &)> &edit);
    // How the object looks (font, alignment, frame, fill, display format) onto the selected
    // objects; what they hold and where they stand stay.
    void copyFormat(const Object &from);

    // Adds an object at a point in mm of the paper; it joins the band under the point, or the page.
    void addObject(Object o, const QPointF &atMm);
    static Object newObject(Object::Kind kind);
    // A text object holding a field or variable, as dropped from the field list.
    static Object newFieldObject(const QString &expression);
    // A field dropped at a point of the paper: its text's baseline lies on the point, or on the
    // blank line of the scan there, whose length it then takes. gridMm > 0 rounds a point that
    // finds no line to the grid.
    void dropField(const QString &expression, const QPointF &atMm, double gridMm = 0);
    // A data band goes over the data set, a group header starts a group where the condition
    // changes; other kinds ignore both.
    void addBand(Band::Kind kind, const QString &dataSet = {}, const QString &condition = {});
    // "Her taksit için bir sayfa": a data band over the data set, starting a new page for each row,
    // takes the selected objects (all objects standing on the page when none is selected); they
    // keep their place on the paper. One undo step.
    void bandPerRow(const QString &dataSet);

    QByteArray copySelection() const; // template XML holding the selected objects
    void paste(const QByteArray &xml);

    // The scanned form (PNG or JPEG). An empty picture removes it.
    void setScan(const QByteArray &encoded);
    // Adds the data set to the template's list, as bands and fields referring to it need.
    static void ensureDataSet(Template &t, const QString &name);
    void placeScan(const ScanPlacement &placement);
    ScanPlacement scanPlacement() const;
    // The scan from the paper's corner, as large as fits on the paper ("Taramayı kağıda sığdır").
    ScanPlacement fittedScanPlacement() const;
    // The picture the placement applies to: the scan as it was added, or the file's picture.
    QByteArray scanSource() const { return m_scanOriginal.isEmpty() ? page().backPicture : m_scanOriginal; }
    bool hasScan() const { return !page().backPicture.isEmpty(); }

    QString uniqueName(const QString &prefix) const;
    static double pageWidthPx(const Page &p);

signals:
    void changed();
    void selectionChanged();
    void fileNameChanged();

private:
    friend class SnapshotCommand;
    struct State
    {
        Template tmpl;
        int page = 0;
        Selection selection;
        QByteArray scanOriginal;
        ScanPlacement scanPlacement;
    };
    void addObject(Object o, const QPointF &atMm, int band);
    State state() const;
    void restore(const State &s);
    void push(const QString &text, State after);

    Template m_template;
    QString m_fileName;
    QStringList m_warnings;
    QStringList m_printWarnings;
    int m_page = 0;
    Selection m_selection;
    QUndoStack m_undo;
    QByteArray m_scanOriginal;
    ScanPlacement m_scanPlacement;
};

// Where bands stand on a page in the designer (see DesignDocument::bandRect).
QList<int> bandOrderOf(const Page &page);
QRectF bandRectOf(const Page &page, int band);

QString bandCaption(Band::Kind kind);
QString bandDescription(Band::Kind kind); // one line on what the band is for
const QList<Band::Kind> &addableBandKinds();

// The orientation is the page's shape: a page already wider than tall is landscape, so choosing
// "Yatay" for it keeps its size; choosing the other shape turns the paper.
// Two marks of the scan, seen at seen1 and seen2 (mm on the paper with the scan placed as current),
// really are at real1 and real2 on the form: the placement that moves and scales the scan so that
// they land there. The scan keeps its shape; the two marks should lie apart. Nullopt when they
// coincide.
std::optional<ScanPlacement> alignByTwoPoints(const ScanPlacement &current, const QPointF &seen1,
                                              const QPointF &real1, const QPointF &seen2,
                                              const QPointF &real2);

// The dark horizontal run of a scanned form under or just around a point (mm on the paper the
// picture covers): a blank line to write on, solid or dotted. Its top edge, from its left end to
// its right end, in mm; nullopt where there is none.
std::optional<QLineF> blankLineAt(const QImage &paper, const QSizeF &paperMm, const QPointF &atMm);

// The long straight dark runs of a scanned form (mm on the paper the picture covers), to snap to:
// horizontal ones by their top edge, vertical ones by their left edge.
struct ScanLines
{
    QList<QLineF> horizontal, vertical;
};
ScanLines findScanLines(const QImage &paper, const QSizeF &paperMm);

// Whether a prepared text needs more room than its box gives it: taller when it wraps, wider on a
// line when it does not. The print cuts it off there.
bool overflowsItsBox(const PreparedItem &item);

// From a text object's top to its first line's baseline, in mm, as the renderer lays it out.
double baselineOffsetMm(const Object &o);

bool isLandscape(const Page &page);
void setOrientation(Page &page, bool landscape);

} // namespace report::designer
