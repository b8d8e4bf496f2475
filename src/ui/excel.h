#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace ui::excel {

// What goes into a workbook: a header row of captions, then the cells. A cell is a QString (text),
// Money, an integer or a double (number), a QDate or QDateTime (date), or null (left empty).
struct Sheet
{
    QStringList captions; // one a column, even when no header row is written
    bool headerRow = true;
    QStringList numberFormats; // per column, Excel notation ("#,##0.00"); empty: general
    QList<int> widths;         // per column, in pixels; 0: the program's default
    int rowCount = 0;
    std::function<QVariant(int row, int column)> cell;
    // Told now and then how many rows are written; false stops the writer, which then leaves no file.
    std::function<bool(int done, int total)> progress;
};

// Excel 97-2003 workbook (BIFF8 in a compound file). A sheet holds at most 65 535 lines under its
// header; more lines go on to further sheets, each with the header again. False when the progress
// function stopped it; throws AppError.
bool writeXls(const QString &path, const Sheet &sheet);

// Office Open XML workbook (.xlsx). False when the progress function stopped it; throws AppError.
bool writeXlsx(const QString &path, const Sheet &sheet);

// ",0.00 ;-,0.00 " -> "#,##0.00", ",0" -> "#,##0", "" -> "".
QString excelNumberFormat(const QString &programFormat);

} // namespace ui::excel
