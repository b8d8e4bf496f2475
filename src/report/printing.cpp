/*
 * Keeps each printer's calibration (X and Y offset, scale in percent) in an INI file with one
 * section per printer name, and applies it when printing. printWithDialog sets up a QPrinter on
 * the requested printer and runs the print dialog. It then loads the calibration for the printer
 * finally chosen, or none for PDF output, and hands everything to printPages, which turns the
 * calibration into paint options. calibrationPage builds an A4 millimetre grid with a red cross at
 * 30/30, so that the error still left can be measured on the printed sheet.
 */
#include "report/printing.h"

#include "config/errors.h"
#include "config/inifile.h"
#include "config/paths.h"
#include "report/export.h"
#include "report/templatefile.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// Only turns a UTF-8 literal into a QString; no translation lookup happens here.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// These are the key names as stored in the INI file; renaming them leaves calibrations already
// saved unread.
const QString KeyX = QStringLiteral("X Kaydırma");
const QString KeyY = QStringLiteral("Y Kaydırma");
const QString KeyScale = QStringLiteral("Ölçek");

// An empty name and the default label share one section, so a calibration saved under either is
// found under both.
QString printerKey(const QString &name)
{
    return name.isEmpty() ? defaultPrinterName() : name;
}

} // namespace

CalibrationStore::CalibrationStore(QString iniPath)
    : m_path(std::move(iniPath))
{
}

QString CalibrationStore::defaultPath()
{
    return paths::settingsFile(QStringLiteral("Yazici_Ayar.ini"));
}

Calibration CalibrationStore::load(const QString &printerName) const
{
    const IniFile ini(m_path);
    const QString section = printerKey(printerName);
    Calibration c;
    // A missing or unreadable value falls back to the same default as a missing key: 0 mm for
    // offsets.
    c.offsetX = parseNumber(ini.read(section, KeyX, QStringLiteral("0"))).value_or(0);
    c.offsetY = parseNumber(ini.read(section, KeyY, QStringLiteral("0"))).value_or(0);
    c.scalePercent = parseNumber(ini.read(section, KeyScale, QStringLiteral("100"))).value_or(100);
    // A zero or negative scale is replaced by 100, so the scale printPages derives from it stays
    // positive.
    if (c.scalePercent <= 0)
        c.scalePercent = 100;
    return c;
}

void CalibrationStore::save(const QString &printerName, const Calibration &calibration)
{
    IniFile ini(m_path);
    const QString section = printerKey(printerName);
    // All three keys are written on every save, so the section always holds a complete set.
    ini.write(section, KeyX, QString::number(calibration.offsetX));
    ini.write(section, KeyY, QString::number(calibration.offsetY));
    ini.write(section, KeyScale, QString::number(calibration.scalePercent));
}

QString defaultPrinterName()
{
    return tr("Varsayılan");
}

void selectPrinter(QPrinter &printer, const QString &name)
{
    // Every spelling of the default (empty, the Turkish label, "Default" in any case) leaves
    // QPrinter on the system default.
    if (name.isEmpty() || name == defaultPrinterName() ||
        name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return; // QPrinter starts on the default printer
    // A name no installed printer has is skipped without error, so printing goes to the default
    // printer instead.
    if (QPrinterInfo::availablePrinterNames().contains(name))
        printer.setPrinterName(name);
}

void printPages(QPrinter &printer, const QList<PreparedPage> &pages, const Calibration &calibration,
                int firstPage, int lastPage)
{
    // With no pages the printer is left untouched, not even switched to full-page mode.
    if (pages.isEmpty())
        return;
    printer.setFullPage(true); // positions are from the paper's corner, as on the form
    PaintOptions options;
    options.printing = true;
    options.firstPage = firstPage;
    options.lastPage = lastPage;
    options.offset = QPointF(calibration.offsetX, calibration.offsetY);
    // Example: a stored scalePercent of 98 gives a scale of 0.98.
    options.scale = calibration.scalePercent / 100.0;
    paintPages(printer, pages, options);
}

bool printWithDialog(QWidget *parent, const QList<PreparedPage> &pages, const QString &printerName,
                     const QString &documentName, const CalibrationStore &store)
{
    QPrinter printer(QPrinter::HighResolution);
    selectPrinter(printer, printerName);
    printer.setDocName(documentName);
    // Both the printer and the dialog are bounded to 1..page count; with 3 pages the range offered
    // is 1 to 3.
    printer.setFromTo(1, int(pages.size()));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(tr("Yazdır"));
    dialog.setMinMax(1, int(pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both stay 0 when all pages are chosen; only an explicit range sets them, 1-based as the
    // dialog shows them.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    Calibration calibration; // a PDF file has no paper to miss
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        // Uses the name the dialog ended on, so switching printers in the dialog picks up that
        // printer's values.
        calibration = store.load(printer.printerName());
        // Calibrated as "Varsayılan" and printed on the default printer under its own name.
        if (calibration == Calibration{} && printer.printerName() == QPrinterInfo::defaultPrinterName())
            calibration = store.load(defaultPrinterName());
    }
    printPages(printer, pages, calibration, first, last);
    return true;
}

PreparedPage calibrationPage(const Calibration &calibration, const QString &printerName)
{
    PreparedPage page;
    // A4 in millimetres; every position and width below is in millimetres from the paper's corner.
    page.size = QSizeF(210, 297);
    const auto line = [&](QPointF a, QPointF b, double width, QColor color) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Line;
        item.rect = QRectF(a, b);
        item.frameWidth = width;
        item.frameColor = color;
        page.items.append(item);
    };
    const auto text = [&](QRectF r, const QString &s, int heightPx, int style = 0) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.rect = r;
        item.text = s;
        item.font.height = -heightPx;
        item.font.style = style;
        item.wordWrap = false;
        page.items.append(item);
    };
    // A grid every millimetre, stronger every 5 and 10, numbered every 10 from the paper's corner.
    for (int x = 0; x <= 210; ++x) {
        // Example: x = 20 gives a black 0.25 line, x = 15 a grey 0.12 line, x = 3 a grey 0.05
        // line.
        const double w = x % 10 == 0 ? 0.25 : (x % 5 == 0 ? 0.12 : 0.05);
        line(QPointF(x, 0), QPointF(x, 297), w, x % 10 == 0 ? QColor(Qt::black) : QColor(140, 140, 140));
    }
    for (int y = 0; y <= 297; ++y) {
        const double w = y % 10 == 0 ? 0.25 : (y % 5 == 0 ? 0.12 : 0.05);
        line(QPointF(0, y), QPointF(210, y), w, y % 10 == 0 ? QColor(Qt::black) : QColor(140, 140, 140));
    }
    // Labels run 10 to 200 across and 10 to 290 down; the 0 edge stays unnumbered.
    for (int v = 10; v < 210; v += 10)
        text(QRectF(v + 0.5, 0.5, 8, 4), QString::number(v), 9);
    for (int v = 10; v < 297; v += 10)
        text(QRectF(0.5, v + 0.5, 8, 4), QString::number(v), 9);
    // The cross marks where a template's (30 mm, 30 mm) lands after the calibration: measured on
    // paper, its distance from 30 mm is the error still left.
    const QPointF c(30, 30);
    line(c - QPointF(8, 0), c + QPointF(8, 0), 0.3, Qt::red);
    line(c - QPointF(0, 8), c + QPointF(0, 8), 0.3, Qt::red);
    PreparedItem box;
    box.kind = PreparedItem::Kind::Text;
    // The box starts at 40/40, just clear of the cross arms, which end at 38 mm.
    box.rect = QRectF(40, 40, 130, 32);
    box.fill = Qt::white;
    box.frameTyp = frame::All;
    box.frameWidth = 0.3;
    box.frameColor = Qt::black;
    box.gapX = 2;
    box.gapY = 1.5;
    box.font.height = -15;
    // printerKey shows the default label when no printer name was given.
    box.text =
        tr("Yazıcı ayar sayfası\r\nYazıcı: %1\r\nX kaydırma: %2 mm   Y kaydırma: %3 mm   Ölçek: %4 %\r\n"
           "Kırmızı artı kâğıtta 30 mm / 30 mm noktasına düşmelidir.")
            .arg(printerKey(printerName))
            .arg(calibration.offsetX)
            .arg(calibration.offsetY)
            .arg(calibration.scalePercent);
    page.items.append(box);
    return page;
}

} // namespace report
