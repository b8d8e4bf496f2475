#include "report/renderer.h"

#include "report/barcode.h"

#include "report/richtext.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace report {

QString mappedFamily(const QString &windowsName)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("calibri"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("georgia"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("consolas"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("lucida console"), QStringLiteral("Liberation Mono")},
        // Tahoma and Verdana are wide sans faces; DejaVu Sans comes closest.
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
    };
    const QString key = windowsName.trimmed().toCaseFolded();
    if (const auto it = map.constFind(key); it != map.cend())
        return *it;
    if (QFontDatabase::families().contains(windowsName.trimmed(), Qt::CaseInsensitive))
        return windowsName.trimmed();
    return QStringLiteral("Liberation Sans");
}

QFont layoutFont(const Font &font)
{
    static QHash<QString, QString> families;
    auto it = families.find(font.name);
    if (it == families.end())
        it = families.insert(font.name, mappedFamily(font.name));
    QFont f(*it);
    f.setPixelSize(std::max(1, std::abs(font.height) * 8));
    f.setBold(font.style & fontstyle::Bold);
    f.setItalic(font.style & fontstyle::Italic);
    f.setUnderline(font.style & fontstyle::Underline);
    f.setStrikeOut(font.style & fontstyle::StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

QPen linePen(const QColor &color, double width, LineStyle style)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(std::max(width, 0.05));
    pen.setCapStyle(Qt::SquareCap);
    // Dash lengths are in pen widths; flat ends keep a dot a dot.
    const auto dashes = [&](Qt::PenStyle s) {
        pen.setStyle(s);
        pen.setCapStyle(Qt::FlatCap);
    };
    switch (style) {
    case LineStyle::Dash:
        dashes(Qt::DashLine);
        break;
    case LineStyle::Dot:
        dashes(Qt::DotLine);
        break;
    case LineStyle::DashDot:
        dashes(Qt::DashDotLine);
        break;
    case LineStyle::DashDotDot:
        dashes(Qt::DashDotDotLine);
        break;
    case LineStyle::Solid:
    case LineStyle::Double:
        break;
    }
    return pen;
}

QPen framePen(const PreparedItem &item)
{
    return linePen(item.frameColor, item.frameWidth, item.frameStyle);
}

// A double line is two lines of the width, a width apart on either side of where it stands.
void drawStyledLine(QPainter &p, QPointF a, QPointF b, const QColor &color, double width, LineStyle style)
{
    p.setPen(linePen(color, width, style));
    if (style != LineStyle::Double) {
        p.drawLine(a, b);
        return;
    }
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0)
        return;
    const QPointF normal = QPointF(-d.y(), d.x()) / length * std::max(width, 0.05);
    p.drawLine(a + normal, b + normal);
    p.drawLine(a - normal, b - normal);
}

void drawFrame(QPainter &p, const PreparedItem &item)
{
    if (item.fill.isValid())
        p.fillRect(item.rect, item.fill);
    if (!item.frameTyp)
        return;
    const QRectF r = item.rect;
    struct Side
    {
        int bit;
        QPointF a, b;
    };
    // In the order of FrameSides: left, top, right, bottom.
    const Side sides[] = {{frame::Left, r.topLeft(), r.bottomLeft()},
                          {frame::Top, r.topLeft(), r.topRight()},
                          {frame::Right, r.topRight(), r.bottomRight()},
                          {frame::Bottom, r.bottomLeft(), r.bottomRight()}};
    for (size_t i = 0; i < std::size(sides); ++i) {
        if (!(item.frameTyp & sides[i].bit))
            continue;
        const FrameSide &own = item.frameSides[i];
        drawStyledLine(p, sides[i].a, sides[i].b, own.color.value_or(item.frameColor),
                       own.width.value_or(item.frameWidth), own.style.value_or(item.frameStyle));
    }
}

// A memo's text laid out in layout units: one QTextLayout a paragraph, lines stacked at the
// designed pitch.
struct TextBlock
{
    struct Line
    {
        QTextLine line;
        double top = 0, height = 0; // without the spacing below
    };
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<Line> lines;
    double height = 0; // the first line's top to the last one's bottom
};

constexpr double UnitsPerPx = 8; // layout units per pixel at 96 dpi

double wholePx(double units)
{
    return std::round(units / UnitsPerPx) * UnitsPerPx;
}

TextBlock layoutText(const PreparedItem &item, double widthMm)
{
    const double width = std::max(0.0, widthMm * LayoutUnitsPerMm);
    const QFont font = layoutFont(item.font);
    QTextOption option;
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    switch (item.hAlign) {
    case HAlign::Left:
        option.setAlignment(Qt::AlignLeft);
        break;
    case HAlign::Right:
        option.setAlignment(Qt::AlignRight);
        break;
    case HAlign::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case HAlign::Block:
        option.setAlignment(Qt::AlignJustify);
        break;
    }
    option.setUseDesignMetrics(true);

    // The templates were designed on a 96 dpi canvas whose font metrics are whole pixels: a line
    // is its ascent and descent, each rounded to a pixel, then the memo's line spacing. Free fonts
    // keep the metrics of the fonts they stand for, so the lines keep the designed pitch.
    const double spacing = std::max(0.0, item.lineSpacing * LayoutUnitsPerMm);
    QList<RichParagraph> paragraphs;
    if (item.allowHtml) {
        paragraphs = parseRichText(item.text, item.font);
    } else {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString &para : item.text.split(lineBreak))
            paragraphs.append({para, {}});
    }
    TextBlock block;
    double y = 0;
    for (const RichParagraph &para : std::as_const(paragraphs)) {
        auto layout = std::make_unique<QTextLayout>(para.text, font);
        layout->setTextOption(option);
        layout->setFormats(para.formats);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            const double ascent = wholePx(line.ascent());
            const double height = ascent + wholePx(line.descent());
            // The baseline stands a whole pixel ascent below the line's top.
            line.setPosition(QPointF(0, y + ascent - line.ascent()));
            block.lines.push_back({line, y, height});
            y += height + spacing;
        }
        layout->endLayout();
        block.layouts.push_back(std::move(layout));
    }
    if (!block.lines.empty())
        block.height = block.lines.back().top + block.lines.back().height;
    return block;
}

void drawText(QPainter &p, const PreparedItem &item)
{
    drawFrame(p, item);
    if (item.text.isEmpty())
        return;
    const QRectF r = item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
    const double height = r.height() * LayoutUnitsPerMm;
    const TextBlock block = layoutText(item, r.width());
    constexpr double tolerance = 1; // an eighth of a pixel
    const bool overflows = block.height > height + tolerance;
    double top = 0;
    if (!overflows && item.vAlign == VAlign::Center)
        top = (height - block.height) / 2;
    else if (!overflows && item.vAlign == VAlign::Bottom)
        top = height - block.height;

    p.save();
    p.translate(r.topLeft());
    p.scale(1 / LayoutUnitsPerMm, 1 / LayoutUnitsPerMm);
    // A first line taller than its box shows as far as the box goes; after it, only lines that
    // fit whole are drawn, never the top of one cut off.
    if (overflows || !item.wordWrap)
        p.setClipRect(QRectF(-item.gapX * LayoutUnitsPerMm, -item.gapY * LayoutUnitsPerMm,
                             item.rect.width() * LayoutUnitsPerMm, item.rect.height() * LayoutUnitsPerMm));
    p.setPen(item.font.color.isValid() ? item.font.color : QColor(Qt::black));
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const TextBlock::Line &line = block.lines[i];
        if (i > 0 && line.top + line.height > height + tolerance)
            break;
        line.line.draw(&p, QPointF(0, top));
    }
    p.restore();
}

// A check box: its frame and fill, then its mark in a square in the middle of the box.
void drawCheckBox(QPainter &p, const PreparedItem &item)
{
    drawFrame(p, item);
    const QRectF r = item.rect.normalized();
    const double side = std::min(r.width(), r.height());
    QRectF mark(0, 0, side * 0.6, side * 0.6);
    mark.moveCenter(r.center());
    QPen pen(item.checkColor.isValid() ? item.checkColor : QColor(Qt::black));
    pen.setWidthF(std::max(side / 10, 0.1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto cross = [&](const QRectF &c) {
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.bottomLeft(), c.topRight());
    };
    // Checked: cross, check mark, cross to the corners, plus. Unchecked: nothing, cross, cross to
    // the corners, minus.
    static constexpr int unchecked[] = {-1, 0, 2, 4};
    const int drawn = item.checked ? item.checkStyle : unchecked[std::clamp(item.uncheckStyle, 0, 3)];
    switch (drawn) {
    case 0:
        cross(mark);
        break;
    case 1:
        p.drawPolyline(
            QPolygonF({QPointF(mark.left(), mark.center().y()),
                       QPointF(mark.left() + mark.width() * 0.4, mark.bottom()), mark.topRight()}));
        break;
    case 2:
        cross(r);
        break;
    case 3:
        p.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
        p.drawLine(QPointF(mark.center().x(), mark.top()), QPointF(mark.center().x(), mark.bottom()));
        break;
    case 4:
        p.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
        break;
    default:
        break;
    }
}

// A gradient from the begin colour to the end colour: across, down, from the edges of an ellipse
// or of the box to its middle, or from both edges to the middle across or down.
void drawGradient(QPainter &p, const PreparedItem &item)
{
    const QRectF r = item.rect.normalized();
    const QColor from = item.beginColor.isValid() ? item.beginColor : QColor(Qt::white);
    const QColor to = item.endColor.isValid() ? item.endColor : QColor(Qt::black);
    switch (item.gradientStyle) {
    case 1: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setStops({{0, from}, {1, to}});
        p.fillRect(r, g);
        break;
    }
    case 2: {
        // The ellipse's rim in the begin colour, its centre in the end colour.
        p.save();
        p.translate(r.center());
        p.scale(r.width() / 2, r.height() / 2);
        QRadialGradient g(QPointF(0, 0), 1);
        g.setStops({{0, to}, {1, from}});
        p.fillRect(QRectF(-1, -1, 2, 2), g);
        p.restore();
        break;
    }
    case 3: {
        // The box's edges in the begin colour, its middle in the end colour: four triangles.
        p.save();
        p.setPen(Qt::NoPen);
        const QPointF c = r.center();
        const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        for (int i = 0; i < 4; ++i) {
            const QPointF a = corners[i], b = corners[(i + 1) % 4];
            const QPointF edge = (a + b) / 2;
            QLinearGradient g(edge, c);
            g.setStops({{0, from}, {1, to}});
            p.setBrush(g);
            p.drawPolygon(QPolygonF({a, b, c}));
        }
        p.restore();
        break;
    }
    case 4:
    case 5: {
        const bool down = item.gradientStyle == 4;
        QLinearGradient g(r.topLeft(), down ? r.bottomLeft() : r.topRight());
        g.setStops({{0, from}, {0.5, to}, {1, from}});
        p.fillRect(r, g);
        break;
    }
    default: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setStops({{0, from}, {1, to}});
        p.fillRect(r, g);
        break;
    }
    }
    PreparedItem frameOnly = item;
    frameOnly.fill = QColor();
    drawFrame(p, frameOnly);
}

void drawShape(QPainter &p, const PreparedItem &item)
{
    if (item.shape == shapekind::CheckBox) {
        drawCheckBox(p, item);
        return;
    }
    if (item.shape == shapekind::Gradient) {
        drawGradient(p, item);
        return;
    }
    const QRectF r = item.rect;
    p.setPen(framePen(item));
    p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
    switch (item.shape) {
    case 1: {
        const double radius = std::min(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case 2:
        p.drawEllipse(r);
        break;
    case 3:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case 4:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case 5:
        p.drawLine(r.bottomLeft(), r.topRight());
        break;
    case 6:
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    default:
        p.drawRect(r);
        break;
    }
    p.setBrush(Qt::NoBrush);
}

// Not stretched, a picture keeps its own size at 96 dpi; stretched with its aspect kept, it grows
// until one side fits. Either way it stands at the box's top left, or in its middle when centred.
void drawImage(QPainter &p, const QImage &image, const QRectF &r, bool stretched, bool keepAspect,
               bool center)
{
    if (image.isNull())
        return;
    QRectF target = r;
    if (!stretched || keepAspect) {
        QSizeF s(pxToMm(image.width()), pxToMm(image.height()));
        if (stretched)
            s.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.topLeft(), s);
        if (center)
            target.moveCenter(r.center());
    }
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}

} // namespace

double textHeightMm(const PreparedItem &item)
{
    if (item.text.isEmpty())
        return 0;
    return layoutText(item, item.rect.width() - 2 * item.gapX).height / LayoutUnitsPerMm;
}

void renderPage(QPainter &p, const PreparedPage &page, const RenderOptions &options)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (options.background && !page.background.isNull())
        drawImage(p, page.background, QRectF(QPointF(0, 0), page.size), true, false, false);
    for (int i = 0; i < page.items.size(); ++i) {
        const PreparedItem &item = page.items[i];
        if (!item.printable && !options.nonPrintable)
            continue;
        if (i == options.highlightItem)
            p.fillRect(item.rect, QColor(255, 230, 0, 120));
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            drawText(p, item);
            break;
        case PreparedItem::Kind::Line:
            drawStyledLine(p, item.rect.topLeft(), item.rect.bottomRight(), item.frameColor, item.frameWidth,
                           item.frameStyle);
            break;
        case PreparedItem::Kind::Shape:
            drawShape(p, item);
            break;
        case PreparedItem::Kind::Picture:
            drawFrame(p, item);
            drawImage(p, item.image, item.rect, item.stretched, item.keepAspect, item.center);
            break;
        case PreparedItem::Kind::Barcode:
            drawBarcode(p, item);
            break;
        }
    }
    p.restore();
}

} // namespace report
