#pragma once

#include "report/prepared.h"

#include <QList>
#include <QString>

class QPrinter;
class QWidget;

// Printing on the system's printers, with a per-printer calibration for pre-printed forms.
namespace report {

// Moves and scales the printout so that it lands on a form's blanks. Applied only when printing.
struct Calibration
{
    double offsetX = 0; // mm, positive to the right
    double offsetY = 0; // mm, positive downwards
    double scalePercent = 100;
    bool operator==(const Calibration &) const = default;
};

// Kept per printer in an INI file of the settings folder.
class CalibrationStore
{
public:
    explicit CalibrationStore(QString iniPath);
    static QString defaultPath(); // Ayarlar/Yazici_Ayar.ini
    Calibration load(const QString &printerName) const;
    void save(const QString &printerName, const Calibration &calibration); // throws AppError

private:
    QString m_path;
};

// The engine's name for the system's default printer.
QString defaultPrinterName(); // "Varsayılan"
// Selects the printer named by a template ("Varsayılan" or empty: the default one).
void selectPrinter(QPrinter &printer, const QString &name);

// Prints pages firstPage..lastPage (1-based, 0 = all) with the calibration.
void printPages(QPrinter &printer, const QList<PreparedPage> &pages, const Calibration &calibration,
                int firstPage = 0, int lastPage = 0);

// Asks for printer, copies and page range, then prints with that printer's stored calibration.
// False when the user cancelled.
bool printWithDialog(QWidget *parent, const QList<PreparedPage> &pages, const QString &printerName,
                     const QString &documentName, const CalibrationStore &store);

// An A4 page with a millimetre grid and the calibration's offsets marked, to print and measure.
PreparedPage calibrationPage(const Calibration &calibration, const QString &printerName);

} // namespace report
