#pragma once

#include "report/template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing templates in the banded XML format (plain or gzip-compressed). What is not
// understood is kept and written back unchanged; its names come back as warnings.
namespace report {

struct LoadedTemplate
{
    Template tmpl;
    QStringList warnings;
    // What will not print as designed, each beginning with its line in the file ("Satır 12: ...").
    QStringList printWarnings;
};

// Throws AppError, with a Turkish message naming the file and the place, for anything that is not
// such a template (not XML, another root, a damaged number).
LoadedTemplate readTemplate(const QByteArray &data, const QString &fileName);
LoadedTemplate loadTemplateFile(const QString &path);

QByteArray writeTemplate(const Template &t);
// Writes through a temporary file, so a failed save leaves the old file; throws AppError.
void saveTemplateFile(const QString &path, const Template &t);

// Numbers in the template file's attributes (and the printer calibration file), as those files
// write them: "12,5", "12.5", "-2,685E-5". A file's notation, not the user's: "1.500" is 1,5 here.
// Amounts a user types or data holds are read by Money::parse with the program's formats.
std::optional<double> parseNumber(const QString &text);
// Colours are BGR integers; negative ones are system colours; 0x1FFFFFFF is none.
QColor colorFromInt(qint64 value);
qint64 colorToInt(const QColor &color);

} // namespace report
