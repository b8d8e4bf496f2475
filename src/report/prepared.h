#pragma once

#include "report/template.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

// A prepared report: pages of positioned items in millimetres, ready for any output.
namespace report {

struct BarcodeDrawing;

struct PreparedItem
{
    enum class Kind { Text, Line, Shape, Picture, Barcode };
    Kind kind = Kind::Text;
    QRectF rect; // mm from the page's top-left corner; for a line, from its start to its end
    QString objectName;

    QString text;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double gapX = 0, gapY = 0; // mm
    double lineSpacing = 0;    // mm between lines
    bool allowHtml = false;    // text holds formatting tags

    int frameTyp = 0;
    double frameWidth = 0; // mm
    QColor frameColor;
    LineStyle frameStyle = LineStyle::Solid;
    FrameSides frameSides;
    QColor fill;
    int shape = 0;
    bool checked = false;
    int checkStyle = 0, uncheckStyle = 0;
    QColor checkColor;
    QColor beginColor, endColor;
    int gradientStyle = 0;
    QImage image;
    bool keepAspect = true;
    bool stretched = true;
    bool center = false;
    bool printable = true;
    std::shared_ptr<const BarcodeDrawing> barcode; // its bars and text, laid out
};

struct PreparedPage
{
    QSizeF size; // mm
    QList<PreparedItem> items;
    QImage background;
    bool printBackground = false;
};

// What an object becomes at a place on the page (mm), with its text already filled in. The
// caller decides whether it prints.
PreparedItem itemFor(const Object &o, const QRectF &mm, const QString &text, const QImage &picture);

} // namespace report
