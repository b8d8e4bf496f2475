#pragma once

#include "report/template.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

// Bar codes through libzint: the bars as rectangles, so that a PDF holds them as vectors.
namespace report {

struct PreparedItem;

struct BarcodeDrawing
{
    struct Text
    {
        QPointF at;       // mm on the page: the baseline's anchor
        double size = 0;  // mm, the font's height
        int halign = 0;   // 0 centred on at, 1 starting at it, 2 ending at it
        double angle = 0; // degrees, clockwise
        QString text;
    };
    QList<QRectF> bars; // mm on the page
    QList<Text> texts;
};

// The libzint symbology a template's BarType names ("bcCodeEAN13", "bcCodeQR", ...); nullopt for
// one we do not draw.
std::optional<int> barcodeSymbology(const QString &barType);

// The bars of o for text, laid into box (mm on the page) by the object's rotation, zoom and
// "show text". Throws AppError with a Turkish message when text cannot be such a code.
std::shared_ptr<const BarcodeDrawing> layoutBarcode(const Object &o, const QString &text, const QRectF &box);

void drawBarcode(QPainter &painter, const PreparedItem &item);

} // namespace report
