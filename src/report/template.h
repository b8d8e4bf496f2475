#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// The report template: pages of bands of objects, as the banded "fr3" XML describes them.
// Plain values, so that a designer can copy, compare and edit them under undo.
namespace report {

// Pixels at 96 dpi, the unit of every position in a template file.
constexpr double PxPerMm = 96.0 / 25.4;
inline double pxToMm(double px)
{
    return px / PxPerMm;
}
inline double mmToPx(double mm)
{
    return mm * PxPerMm;
}

// Everything of an element as the file wrote it, so that what we do not understand (and the exact
// spelling of what we do) survives a save. The typed fields are the truth; these are only consulted
// when writing.
struct Attributes
{
    QList<std::pair<QString, QString>> list;

    std::optional<QString> value(const QString &name) const;
    void set(const QString &name, const QString &value);
    void remove(const QString &name);
    bool operator==(const Attributes &) const = default;
};

// An element we do not interpret, kept as its XML text.
struct RawXml
{
    QString xml;
    bool operator==(const RawXml &) const = default;
};

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Center, Bottom };
enum class FormatKind { Text, Numeric, DateTime, Boolean };
// How a memo grows with its text on a stretched band.
enum class StretchMode { None, ActualHeight, MaxHeight };

namespace frame {
enum : int { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
}
// How a frame's side or a line is drawn.
enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };

// One side of a frame where the template gives it its own look; what it leaves unset follows
// the frame's.
struct FrameSide
{
    std::optional<LineStyle> style;
    std::optional<QColor> color;
    std::optional<double> width; // px in a template, mm in a prepared item
    bool operator==(const FrameSide &) const = default;
};
using FrameSides = std::array<FrameSide, 4>; // left, top, right, bottom

// Check boxes and gradients are read as shapes that draw themselves.
namespace shapekind {
enum : int { CheckBox = 100, Gradient = 101 };
}

namespace fontstyle {
enum : int { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
}

struct Font
{
    QString name = QStringLiteral("Arial");
    int height = -13; // negative pixels at 96 dpi; -13 is 10 pt
    int style = 0;    // fontstyle bits
    QColor color = Qt::black;

    double pointSize() const { return -height * 72.0 / 96.0; }
    bool operator==(const Font &) const = default;
};

// A memo's other look, taken where its condition holds on the row being printed.
struct Highlight
{
    QString condition; // an expression; Value stands for the memo's value
    bool applyFont = true, applyFill = true, applyFrame = false;
    bool visible = true; // false: the memo is left out where the condition holds
    Font font = {QStringLiteral("Arial"), -13, 0, Qt::red};
    QColor fill; // invalid: transparent
    int frameTyp = 0;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    bool operator==(const Highlight &) const = default;
};

struct Object
{
    enum class Kind { Memo, SysMemo, Line, Shape, Picture, Unknown, Barcode };
    Kind kind = Kind::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0; // px at 96 dpi, relative to the band

    // Memo
    QString text;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    FormatKind formatKind = FormatKind::Text;
    QString formatStr;
    double gapX = 2, gapY = 1;
    StretchMode stretchMode = StretchMode::None;
    double lineSpacing = 2; // px between lines, below each line's own height
    bool allowHtml = false; // <b>, <font color=...> and the like format the text
    std::optional<Highlight> highlight;
    bool canGrow = false;   // taller to hold its text, where the band stretches
    bool canShrink = false; // no taller than its text; what stands below it moves up

    // All drawn objects
    int frameTyp = 0; // frame bits
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    LineStyle frameStyle = LineStyle::Solid;
    FrameSides frameSides;
    QColor fill; // invalid: transparent
    bool visible = true;
    bool printable = true;

    // Shape: 0 rectangle, 1 round rectangle, 2 ellipse, 3 triangle, 4 diamond, 5 diagonal1, 6 diagonal2
    int shape = 0;
    // Check box: its state, or the expression that decides it on each row (else its DataField).
    bool checked = false;
    QString checkExpression;
    int checkStyle = 0;   // 0 cross, 1 check mark, 2 cross to the corners, 3 plus
    int uncheckStyle = 0; // 0 empty, 1 cross, 2 cross to the corners, 3 minus
    QColor checkColor = Qt::black;
    // Gradient: 0 left to right, 1 top to bottom, 2 elliptic, 3 rectangle, 4 and 5 from the edges to
    // the middle, across and along.
    QColor beginColor = Qt::white, endColor = QColor(128, 128, 128);
    int gradientStyle = 0;
    // Picture: the encoded image (PNG or JPEG) as the file held it.
    QByteArray picture;
    bool keepAspect = true;
    bool stretched = true;
    bool center = false; // the picture in the middle of its box, else at its top left

    // Barcode: its kind as the file names it, and Expression, when given, stands for the text.
    QString barType;
    QString expression;
    int rotation = 0; // degrees: 0, 90, 180 or 270
    double zoom = 1;  // a module is this many pixels
    bool showText = true;

    Attributes attributes;
    QList<RawXml> children; // unknown child elements (a memo's highlight, for example)
    RawXml raw;             // the whole element when kind is Unknown
    QString tag;            // element name as read; used for Unknown

    bool operator==(const Object &) const = default;
};

struct Band
{
    enum class Kind {
        ReportTitle,
        PageHeader,
        Header,
        MasterData,
        DetailData,
        Footer,
        PageFooter,
        ReportSummary,
        Child,
        GroupHeader,
        GroupFooter,
        SubDetailData,
        ColumnHeader,
        ColumnFooter
    };
    Kind kind = Kind::MasterData;
    QString name;
    double left = 0, top = 0, width = 0, height = 0; // px; top only orders bands of one kind
    QString dataSet;                                 // the data set's name as templates use it
    int rowCount = 0;                                // rows printed when there is no data set
    bool startNewPage = false;
    bool stretched = false; // grows with memos that stretch
    QString child;          // name of the child band printed after this one
    bool visible = true;
    // Group header: a new group starts where this expression (or DataSet."FIELD") changes.
    QString condition;
    bool keepTogether = false;     // group header: the whole group on one page when it fits one
    bool reprintOnNewPage = false; // group header, header: printed again at the top of each page
    // Data bands
    QString filter;                        // an expression; rows for which it is false are left out
    bool printIfDetailEmpty = false;       // a row whose detail bands have no rows prints all the same
    bool keepFooter = false;               // the footer never stands alone on a new page
    int columns = 0;                       // more than 1: rows side by side, ColumnWidth apart plus the gap
    double columnWidth = 0, columnGap = 0; // px
    bool keepChild = false;                // the child band goes on the same page
    bool canShrink = false;                // as high as what it holds, when that is less than its height

    QList<Object> objects;
    Attributes attributes;
    QList<RawXml> children;

    bool operator==(const Band &) const = default;
};

struct Page
{
    QString name;
    double paperWidth = 210, paperHeight = 297; // mm, as oriented
    int paperSize = 9;                          // 9 = A4
    bool landscape = false;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10; // mm
    QByteArray backPicture; // encoded image laid under the page; shown, printed only on request
    bool printBackPicture = false;
    // More than 1: the body fills each column in turn, ColumnWidth apart unless ColumnPositions
    // says where each begins (mm from the left margin).
    int columns = 0;
    double columnWidth = 0;
    QList<double> columnPositions;

    QList<Band> bands;
    QList<Object> objects; // objects standing on the page itself, relative to its margins
    Attributes attributes;
    QList<RawXml> children;

    bool operator==(const Page &) const = default;
};

struct Variable
{
    QString name;
    QString value; // an expression; a name that begins with a blank is a category
    bool operator==(const Variable &) const = default;
};

struct DataSetRef
{
    QString component; // the name bands refer to in DataSet
    QString name;      // the user name the application registers
    bool operator==(const DataSetRef &) const = default;
};

struct Template
{
    QList<Page> pages;
    QList<Variable> variables;
    QList<DataSetRef> dataSets;
    Attributes attributes; // of the root: the script, the report's options
    QList<RawXml> children;
    QList<RawXml> variableChildren;

    bool isEmpty() const { return pages.isEmpty(); }
    // A new report as the designer starts it: one A4 portrait page with 10 mm margins.
    static Template makeDefault();
    // The data set name a band's DataSet attribute stands for.
    QString dataSetName(const QString &bandDataSet) const;

    bool operator==(const Template &) const = default;
};

QString bandKindTag(Band::Kind kind);
QString objectKindTag(Object::Kind kind);

} // namespace report
