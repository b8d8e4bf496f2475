/*
 * Turns a template object into a prepared item at a rectangle in millimetres. Frame and fill
 * settings are copied for every kind, with pixel widths converted to millimetres; the switch then
 * copies only what the item's kind uses. Any kind not listed, memos among them, becomes a text
 * item with its font, alignment and gaps.
 */
#include "report/prepared.h"

namespace report {

PreparedItem itemFor(const Object &o, const QRectF &mm, const QString &text, const QImage &picture)
{
    PreparedItem item;
    item.objectName = o.name;
    item.rect = mm;
    item.frameTyp = o.frameTyp;
    item.frameWidth = pxToMm(o.frameWidth);
    item.frameColor = o.frameColor;
    item.frameStyle = o.frameStyle;
    item.frameSides = o.frameSides;
    // A side without its own width stays unset; a side with one is converted like frameWidth.
    for (FrameSide &side : item.frameSides) {
        if (side.width)
            side.width = pxToMm(*side.width);
    }
    item.fill = o.fill;
    item.printable = o.printable;
    switch (o.kind) {
    case Object::Kind::Line:
        item.kind = PreparedItem::Kind::Line;
        break;
    case Object::Kind::Shape:
        item.kind = PreparedItem::Kind::Shape;
        item.shape = o.shape;
        item.checked = o.checked;
        item.checkStyle = o.checkStyle;
        item.uncheckStyle = o.uncheckStyle;
        item.checkColor = o.checkColor;
        item.beginColor = o.beginColor;
        item.endColor = o.endColor;
        item.gradientStyle = o.gradientStyle;
        break;
    case Object::Kind::Barcode:
        item.kind = PreparedItem::Kind::Barcode;
        // A barcode keeps only the filled-in text here, with no font or alignment.
        item.text = text;
        break;
    case Object::Kind::Picture:
        item.kind = PreparedItem::Kind::Picture;
        item.image = picture;
        item.keepAspect = o.keepAspect;
        item.stretched = o.stretched;
        item.center = o.center;
        break;
    // Gaps and line spacing are template pixels too, so every length on the item ends up in
    // millimetres.
    default:
        item.kind = PreparedItem::Kind::Text;
        item.text = text;
        item.font = o.font;
        item.hAlign = o.hAlign;
        item.vAlign = o.vAlign;
        item.wordWrap = o.wordWrap;
        item.gapX = pxToMm(o.gapX);
        item.gapY = pxToMm(o.gapY);
        item.lineSpacing = pxToMm(o.lineSpacing);
        item.allowHtml = o.allowHtml;
        break;
    }
    return item;
}

} // namespace report
