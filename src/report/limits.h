#pragma once

#include "report/template.h"

#include <QString>

class QFileDevice;
class QXmlStreamReader;

// Sizes no paper needs. A template beyond them is refused with a Turkish message (fonts are
// brought back within them instead), so that a damaged or hostile file can neither hang the
// program nor take all its memory.
namespace report::limits {

constexpr qint64 MaxFileBytes = 64LL << 20;      // a scanned form in hex fits many times over
constexpr qint64 MaxInflatedBytes = 256LL << 20; // of a compressed template
constexpr double MinPaperMm = 1, MaxPaperMm = 5000;
constexpr double MaxCoordinatePx = 100000; // 26 metres
constexpr int MaxFontPx = 1000;
constexpr qsizetype MaxTextChars = 1 << 20;
constexpr int MaxRowCount = 1000000;
constexpr int DefaultPageLimit = 10000;
constexpr qsizetype MaxItemsPerPage = 200000;

// Throws AppError naming the file and the object for what is out of bounds; clamps fonts.
void enforce(Template &t, const QString &fileName);

// The reader's and the file's errors, in Turkish.
QString xmlErrorText(const QXmlStreamReader &xml);
QString fileErrorText(const QFileDevice &file);

} // namespace report::limits
