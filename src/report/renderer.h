#pragma once

#include "report/prepared.h"

#include <QFont>
#include <QString>

class QPainter;

// One renderer for screen, printer, PDF and images. Text is laid out at a fixed logical
// resolution with hinting off, so a memo wraps the same way on every device.
namespace report {

struct RenderOptions
{
    bool background = true;   // the page's scanned form
    bool nonPrintable = true; // objects marked not printable (shown on screen only)
    int highlightItem = -1;   // an item found by the preview's search
};

// The painter's coordinates must be millimetres from the page's top-left corner.
void renderPage(QPainter &painter, const PreparedPage &page, const RenderOptions &options = {});

// The height a memo's text needs at its width, in mm, without the gaps: for stretching bands.
double textHeightMm(const PreparedItem &item);

// The free font that stands in for a font named in a Windows template, at layout resolution.
QFont layoutFont(const Font &font);
QString mappedFamily(const QString &windowsName);

// Layout units per millimetre (fonts are sized in whole units: Font.Height times 8).
constexpr double LayoutUnitsPerMm = 96.0 * 8 / 25.4;

} // namespace report
