#include "report/barcode.h"

#include "config/errors.h"
#include "report/prepared.h"
#include "report/renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <zint.h>

#include <memory>

namespace report {

namespace {

QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct Symbology
{
    const char *barType;
    int zint;
    const char *caption;
};

// Names as the old designer wrote them, and the 2D object's.
constexpr Symbology Symbologies[] = {
    {"bcCodeEAN8", BARCODE_EANX, "EAN-8"},
    {"bcCodeEAN13", BARCODE_EANX, "EAN-13"},
    {"bcCodeUPC_A", BARCODE_UPCA, "UPC-A"},
    {"bcCodeUPC_E0", BARCODE_UPCE, "UPC-E"},
    {"bcCodeUPC_E1", BARCODE_UPCE, "UPC-E"},
    {"bcCode39", BARCODE_CODE39, "Code 39"},
    {"bcCode39Extended", BARCODE_EXCODE39, "Code 39"},
    {"bcCode128", BARCODE_CODE128, "Code 128"},
    {"bcCode128A", BARCODE_CODE128, "Code 128"},
    {"bcCode128B", BARCODE_CODE128, "Code 128"},
    {"bcCode128C", BARCODE_CODE128, "Code 128"},
    {"bcCode_2_5_interleaved", BARCODE_C25INTER, "Interleaved 2 of 5"},
    {"bcCodeQR", BARCODE_QRCODE, "QR"},
    {"bcCodeQRCode", BARCODE_QRCODE, "QR"},
    {"bt2DQRCode", BARCODE_QRCODE, "QR"},
    {"bcCodeDataMatrix", BARCODE_DATAMATRIX, "Data Matrix"},
    {"bt2DDataMatrix", BARCODE_DATAMATRIX, "Data Matrix"},
};

const Symbology *find(const QString &barType)
{
    for (const Symbology &s : Symbologies) {
        if (barType.trimmed().compare(QLatin1String(s.barType), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool twoDimensional(int zint)
{
    return zint == BARCODE_QRCODE || zint == BARCODE_DATAMATRIX;
}

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// Encodes and lays the symbol out as vectors; bar height in modules for 1D codes.
Symbol encode(const Symbology &s, const QByteArray &data, bool showText, float height)
{
    Symbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        throw AppError(tr("barkod için bellek yok."));
    symbol->symbology = s.zint;
    // 2D codes carry the text as UTF-8 bytes without an ECI: what phones and most scanners
    // read as it is; libzint would otherwise pick a Windows code page for Turkish letters.
    symbol->input_mode = twoDimensional(s.zint) ? DATA_MODE : UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    if (height > 0)
        symbol->height = height;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()));
    if (rc >= ZINT_ERROR)
        throw AppError(tr("\"%1\" bir %2 barkodu olamaz.").arg(QString::fromUtf8(data), tr(s.caption)));
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw AppError(tr("%1 barkodu çizilemedi.").arg(tr(s.caption)));
    return symbol;
}

} // namespace

std::optional<int> barcodeSymbology(const QString &barType)
{
    if (const Symbology *s = find(barType))
        return s->zint;
    return std::nullopt;
}

std::shared_ptr<const BarcodeDrawing> layoutBarcode(const Object &o, const QString &text, const QRectF &box)
{
    auto drawing = std::make_shared<BarcodeDrawing>();
    const Symbology *s = find(o.barType);
    if (!s || text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return drawing; // an unknown kind is listed on loading; nothing to draw
    const int angle = ((o.rotation % 360) + 360) % 360 / 90 * 90;
    const bool across = angle == 90 || angle == 270;
    // The symbol's own frame: its width along the box's height when turned.
    const double w = across ? box.height() : box.width();
    const double h = across ? box.width() : box.height();
    const QByteArray data = text.toUtf8();

    // libzint's vectors count two units a module.
    double unit = 0;
    Symbol symbol = encode(*s, data, o.showText, 0);
    if (twoDimensional(s->zint)) {
        unit = std::min(w / symbol->vector->width, h / symbol->vector->height);
    } else {
        // A module is a pixel at 96 dpi times the zoom, as narrow as needed to fit the width.
        const double zoom = o.zoom > 0 ? o.zoom : 1;
        unit = std::min(pxToMm(zoom) / 2, w / symbol->vector->width);
        // The bars take the height the text and the guard bars leave.
        const double extra = symbol->vector->height - 2 * symbol->height;
        const double bars = std::max(1.0, (h / unit - extra) / 2);
        symbol = encode(*s, data, o.showText, float(bars));
    }

    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.rotate(angle);
    t.translate(-w / 2, -h / 2);
    t.scale(unit, unit);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour == -1 || r->colour == 7) // foreground, or black
            drawing->bars.append(t.mapRect(QRectF(r->x, r->y, r->width, r->height)));
    }
    for (const zint_vector_string *str = symbol->vector->strings; str; str = str->next) {
        BarcodeDrawing::Text text;
        text.at = t.map(QPointF(str->x, str->y));
        text.size = str->fsize * unit;
        text.halign = str->halign;
        text.angle = angle;
        text.text = QString::fromUtf8(reinterpret_cast<const char *>(str->text), str->length);
        drawing->texts.append(text);
    }
    return drawing;
}

void drawBarcode(QPainter &p, const PreparedItem &item)
{
    if (!item.barcode)
        return;
    p.save();
    if (item.fill.isValid())
        p.fillRect(item.rect, item.fill);
    for (const QRectF &bar : item.barcode->bars)
        p.fillRect(bar, Qt::black);
    // Text as outlines: the same on every device, and a vector in a PDF.
    QFont font(mappedFamily(QStringLiteral("Arial")));
    font.setPixelSize(100);
    for (const BarcodeDrawing::Text &text : item.barcode->texts) {
        QPainterPath path;
        path.addText(0, 0, font, text.text);
        const double k = text.size / 100.0;
        const double width = path.boundingRect().width();
        const double dx = text.halign == 0 ? -width / 2 : text.halign == 2 ? -width : 0;
        p.save();
        p.translate(text.at);
        p.rotate(text.angle);
        p.scale(k, k);
        p.translate(dx, 0);
        p.fillPath(path, Qt::black);
        p.restore();
    }
    p.restore();
}

} // namespace report
