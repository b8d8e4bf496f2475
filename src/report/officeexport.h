#pragma once

#include "report/prepared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Prepared pages for office programs: a workbook of cells and an RTF document of positioned frames.
namespace report {

// The texts of every page as cells of one sheet: a column for each left edge the texts share, a row
// for each top on a page, the pages one under the other. A text that reads as an amount, a whole
// number or a date in the program's formats becomes a number or a date; texts meeting in one cell
// are joined with a space.
struct CellGrid
{
    QList<double> columnWidths; // mm
    QList<QList<QVariant>> rows;
    QList<bool> amountColumns; // columns holding amounts with decimals
};
CellGrid cellGrid(const QList<PreparedPage> &pages);

// Office Open XML workbook (.xlsx) of cellGrid(); throws AppError.
void writeXlsxCells(const QList<PreparedPage> &pages, const QString &path);

// RTF: each page a section of its own size, each text a frame at its place with its font, size,
// style, colour and alignment. Lines, shapes and pictures are left out.
QByteArray rtfDocument(const QList<PreparedPage> &pages);

// Hands the file to the desktop's mail program as an attachment of a new message; throws AppError
// when there is none. Nothing is sent from here, and no mail account is kept.
void mailWithAttachment(const QString &path, const QString &subject);

} // namespace report
