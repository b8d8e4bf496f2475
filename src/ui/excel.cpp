// glib's headers use "signals" as a name, so they come before any Qt header.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <xlsxwriter.h>

#include "excel.h"

#include "config/errors.h"
#include "config/money.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace ui::excel {
namespace {

// Rows a sheet takes below its header row: with 70 000 rows, (70 000 + 65 534) / 65 535 gives 2
// sheets, the second holding list rows 65 535 to 69 999.
constexpr int RowsPerXlsSheet = 65535; // 65 536 rows, one of them the header
// The largest record body written here; the shared string table goes on in CONTINUE records once a
// string would pass it.
constexpr int MaxRecordData = 8224;
// Serial day 0 of the stored dates: serialOf counts days from here, so the day two days later is
// serial 2.
const QDate ExcelEpoch(1899, 12, 30);

// Names are counted from 1 in the text: index 0 gives Sayfa1.
QString sheetName(int index)
{
    return QStringLiteral("Sayfa%1").arg(index + 1);
}

enum class CellKind { Empty, Text, Number, Date, DateTime };

// Decides which record or call a value is written with. Null is tested first and numbers before
// the type switch; an invalid date or date-time and a value whose text is empty become empty
// cells, which are not written at all.
CellKind kindOf(const QVariant &v)
{
    if (v.isNull())
        return CellKind::Empty;
    if (isNumberValue(v))
        return CellKind::Number;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? CellKind::Date : CellKind::Empty;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? CellKind::DateTime : CellKind::Empty;
    default:
        return v.toString().isEmpty() ? CellKind::Empty : CellKind::Text;
    }
}

double numberOf(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble();
}

// The day count from ExcelEpoch that both writers store under a date format: a QDate gives whole
// days, and a QDateTime adds its time of day as a share of 86 400 000 ms, so 06:00 adds 0.25.
double serialOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return double(ExcelEpoch.daysTo(v.toDate()));
    const QDateTime dt = v.toDateTime();
    return double(ExcelEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Whether to go on before writing row `done`: the progress function is asked every so many rows,
// and once more when every row is written.
bool goOn(const Sheet &sheet, int done)
{
    // With Step 256 and 1000 rows, progress is asked at rows 0, 256, 512 and 768, then at 1000 by
    // the call after the loop; with no progress function every row goes on.
    constexpr int Step = 256;
    if (!sheet.progress || (done % Step != 0 && done != sheet.rowCount))
        return true;
    return sheet.progress(done, sheet.rowCount);
}

// Excel's width unit is 1/256 of a digit's width, about 7 pixels.
int charsOf(int pixels)
{
    // A width of 0 or less means the default of 12 characters; otherwise 7 pixels make a
    // character, at least 1, so 100 pixels give 14.
    return pixels > 0 ? std::max(1, pixels / 7) : 12;
}

// ---- BIFF8 --------------------------------------------------------------------------------------

class Records
{
public:
    // Records go into bytes as a 2-byte type and a 2-byte body length, both little-endian. begin
    // writes a zero length that end patches; m_start holds a single start, so only one record can
    // be open at a time and a body must not begin another.
    QByteArray bytes;

    void begin(quint16 type)
    {
        m_start = bytes.size();
        put16(type);
        put16(0);
    }
    // The length leaves out the 4 header bytes: a record whose body is 6 bytes ends 10 bytes after
    // m_start and gets 6.
    void end() { qToLittleEndian<quint16>(quint16(bytes.size() - m_start - 4), bytes.data() + m_start + 2); }
    // Bytes of body written so far in the open record; sharedStrings keeps this under
    // MaxRecordData.
    int recordSize() const { return int(bytes.size()) - m_start - 4; }

    void put8(quint8 v) { bytes.append(char(v)); }
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void put32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void putDouble(double v)
    {
        quint64 bits;
        // The double's 8 bytes are taken as an integer so they can be put in little-endian order.
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        bytes.append(b, 8);
    }
    // Each QChar goes as its 16-bit unit, so a character outside the BMP takes the two units
    // QString already holds for it.
    void putUtf16(QStringView s)
    {
        for (QChar c : s)
            put16(c.unicode());
    }
    // A string with a 16-bit (long) or 8-bit (short) length, always stored as UTF-16.
    void putString(const QString &s, bool shortLength)
    {
        // The length counts UTF-16 units, not bytes, and is followed by the flag byte 1 that marks
        // the characters as 16-bit.
        if (shortLength)
            put8(quint8(s.size()));
        else
            put16(quint16(s.size()));
        put8(1);
        putUtf16(s);
    }
    // Writes the header, lets body fill the record and patches the length, so body must only put
    // values.
    void record(quint16 type, const std::function<void()> &body)
    {
        begin(type);
        body();
        end();
    }

private:
    int m_start = 0;
};

// Opens a substream; kind is 0x0005 for the globals and 0x0010 for each sheet in the calls below.
void bof(Records &r, quint16 kind)
{
    r.record(0x0809, [&] {
        r.put16(0x0600);
        r.put16(kind);
        r.put16(0x0DBB);
        r.put16(0x07CC);
        r.put32(0);
        r.put32(0x06);
    });
}

// A font record for 10 pt Arial, bold or regular by weight 700 or 400; the globals get four
// regular fonts and one bold one.
void font(Records &r, bool bold)
{
    r.record(0x0031, [&] {
        r.put16(200);          // 10 pt
        r.put16(bold ? 1 : 0); // older readers take bold from here rather than from the weight
        r.put16(0x7FFF);
        r.put16(bold ? 700 : 400);
        r.put16(0);
        r.put8(0);
        r.put8(0);
        r.put8(0xA2); // Turkish character set
        r.put8(0);
        r.putString(QStringLiteral("Arial"), true);
    });
}

// A cell format record that points at a font and a number format; style true writes one of the
// fifteen style entries the globals start with, false a cell entry that cells use by its index.
void xf(Records &r, quint16 fontIndex, quint16 formatIndex, bool style)
{
    r.record(0x00E0, [&] {
        r.put16(fontIndex);
        r.put16(formatIndex);
        r.put16(style ? 0xFFF5 : 0x0001);
        r.put8(0x20); // bottom aligned
        r.put8(0);
        r.put8(0);
        r.put8(style ? 0 : 0x0C); // number format and font differ from the style
        r.put32(0);
        r.put32(0);
        r.put16(0x20C0);
    });
}

// The shared string table, split into CONTINUE records as BIFF8 requires, with its EXTSST index.
void sharedStrings(Records &r, const QStringList &strings, int totalUses)
{
    // One index entry per perBucket strings, at least 8: 1000 strings give max(8, 7 + 1) = 8, 5000
    // give 40.
    const int perBucket = std::max(8, int(strings.size() / 128) + 1);
    struct Bucket
    {
        // Offset of the string's start in the workbook stream; the globals, held in this buffer,
        // come first in the stream, so the offset holds there too.
        quint32 streamPos;
        // The string's offset within its record, the 4-byte header counted.
        quint16 recordOffset;
    };
    QList<Bucket> buckets;
    r.begin(0x00FC);
    // First the number of text references from cells, then the number of distinct strings.
    r.put32(quint32(totalUses));
    r.put32(quint32(strings.size()));
    for (int i = 0; i < strings.size(); ++i) {
        const QString &s = strings[i];
        // A string's 2-byte length, its flag byte and its first character (none for an empty
        // string) stay in one record: at a body of 8220, 3 + 2 more bytes would reach 8225, so a
        // CONTINUE record starts before the string.
        if (r.recordSize() + 3 + std::min<qsizetype>(s.size() * 2, 2) > MaxRecordData) {
            r.end();
            r.begin(0x003C);
        }
        // Taken after any new record has begun, so the bucket points at the record that holds the
        // string's start.
        if (i % perBucket == 0)
            buckets.push_back({quint32(r.bytes.size()), quint16(r.recordSize() + 4)});
        r.put16(quint16(s.size()));
        r.put8(1);
        qsizetype done = 0;
        while (done < s.size()) {
            // Characters that still fit in the body: at a body of 8219 the header brings it to
            // 8222, one character fits, and the rest of the string goes on in a CONTINUE record.
            qsizetype room = (MaxRecordData - r.recordSize()) / 2;
            if (room <= 0) {
                r.end();
                r.begin(0x003C);
                r.put8(1); // the rest of the string goes on uncompressed
                room = (MaxRecordData - r.recordSize()) / 2;
            }
            const qsizetype n = std::min(room, s.size() - done);
            r.putUtf16(QStringView(s).mid(done, n));
            done += n;
        }
    }
    r.end();
    // The index over the table: the bucket size, then for each bucket its stream offset, its
    // record offset and a zero.
    r.record(0x00FF, [&] {
        r.put16(quint16(perBucket));
        for (const Bucket &b : buckets) {
            r.put32(b.streamPos);
            r.put16(b.recordOffset);
            r.put16(0);
        }
    });
}

// The workbook stream in pieces (globals, then one per sheet), written one after the other so that
// a large list is not held twice. Nothing when the progress function stopped it.
std::optional<QList<QByteArray>> workbookStream(const Sheet &sheet)
{
    const int columns = int(sheet.captions.size());
    // Formats: 164 dates, 165 date and time, then one per distinct number format.
    QStringList formatTexts{QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd.mm.yyyy hh:mm:ss")};
    // Per column the cell format index its numbers use: 15 for general, otherwise 19 plus the
    // format's place after the two date formats, so the first custom format (formatTexts index 2)
    // gets 19, matching the cell entries written after the header entry.
    QList<int> numberXf; // per column
    for (int c = 0; c < columns; ++c) {
        const QString f = sheet.numberFormats.value(c);
        if (f.isEmpty()) {
            numberXf << 15;
            continue;
        }
        // Columns with the same format text share one entry.
        qsizetype at = formatTexts.indexOf(f);
        if (at < 0) {
            formatTexts << f;
            at = formatTexts.size() - 1;
        }
        numberXf << 19 + int(at) - 2;
    }
    constexpr quint16 DateXf = 16, DateTimeXf = 17, HeaderXf = 18;

    // Cells first: they decide the shared strings.
    QStringList strings;
    // Index of each distinct text in strings, so a repeated text is stored once while each use is
    // still counted.
    QHash<QString, int> stringIndex;
    int uses = 0;
    const auto sst = [&](const QString &s) {
        ++uses;
        auto it = stringIndex.constFind(s);
        if (it != stringIndex.constEnd())
            return *it;
        strings << s;
        stringIndex.insert(s, int(strings.size() - 1));
        return int(strings.size() - 1);
    };
    // At least one sheet, so an empty list still gives a workbook, with only the header row when
    // there is one.
    const int sheetCount = std::max(1, (sheet.rowCount + RowsPerXlsSheet - 1) / RowsPerXlsSheet);
    QList<QByteArray> sheetStreams;
    for (int s = 0; s < sheetCount; ++s) {
        const int first = s * RowsPerXlsSheet;
        const int last = std::min(sheet.rowCount, first + RowsPerXlsSheet);
        Records r;
        bof(r, 0x0010);
        for (int c = 0; c < columns; ++c) {
            // Each column's width in 1/256 of a character, capped at 255 characters: 14 characters
            // give 3584.
            r.record(0x007D, [&] {
                r.put16(quint16(c));
                r.put16(quint16(c));
                r.put16(quint16(std::min(255, charsOf(sheet.widths.value(c))) * 256));
                r.put16(15);
                r.put16(0);
                r.put16(0);
            });
        }
        // The sheet's extent: rows from 0 to one past the last row written, header included, and
        // columns from 0 to one past the last.
        r.record(0x0200, [&] {
            r.put32(0);
            r.put32(quint32(last - first + (sheet.headerRow ? 1 : 0)));
            r.put16(0);
            r.put16(quint16(columns));
            r.put16(0);
        });
        // A text cell holds only an index into the shared string table; sst counts the use and
        // adds the text the first time it is seen.
        const auto text = [&](int row, int col, quint16 xfIndex, const QString &value) {
            r.record(0x00FD, [&] {
                r.put16(quint16(row));
                r.put16(quint16(col));
                r.put16(xfIndex);
                r.put32(quint32(sst(value)));
            });
        };
        const auto number = [&](int row, int col, quint16 xfIndex, double value) {
            r.record(0x0203, [&] {
                r.put16(quint16(row));
                r.put16(quint16(col));
                r.put16(xfIndex);
                r.putDouble(value);
            });
        };
        // Every sheet gets the header row again, so data rows move down by one: list row 65 535
        // lands on row 1 of the second sheet.
        for (int c = 0; c < columns && sheet.headerRow; ++c)
            text(0, c, HeaderXf, sheet.captions[c]);
        for (int row = first; row < last; ++row) {
            // The row index across all sheets goes to goOn, so progress counts the whole list, and
            // a stop drops every sheet built so far.
            if (!goOn(sheet, row))
                return std::nullopt;
            const int out = row - first + (sheet.headerRow ? 1 : 0);
            for (int c = 0; c < columns; ++c) {
                const QVariant v = sheet.cell(row, c);
                switch (kindOf(v)) {
                case CellKind::Empty:
                    break;
                case CellKind::Text:
                    // Text is cut to 32 767 characters, the most a cell holds.
                    text(out, c, 15, v.toString().left(32767));
                    break;
                case CellKind::Number:
                    number(out, c, quint16(numberXf[c]), numberOf(v));
                    break;
                case CellKind::Date:
                    number(out, c, DateXf, serialOf(v));
                    break;
                case CellKind::DateTime:
                    number(out, c, DateTimeXf, serialOf(v));
                    break;
                }
            }
        }
        // The sheet's window settings follow its cells.
        r.record(0x023E, [&] {
            r.put16(0x06B6);
            r.put16(0);
            r.put16(0);
            r.put16(0x40);
            r.put16(0);
            r.put16(0);
            r.put16(0);
            r.put16(0);
            r.put16(0);
        });
        // An empty record closes each sheet's stream; the globals end the same way.
        r.record(0x000A, [] {});
        sheetStreams << r.bytes;
    }
    // The last progress call, with done equal to the row count, can still stop the export before
    // the globals are built.
    if (!goOn(sheet, sheet.rowCount))
        return std::nullopt;

    // The globals are built only now, as the shared string table needs the texts of every sheet,
    // though in the stream they come first.
    Records g;
    bof(g, 0x0005);
    g.record(0x0042, [&] { g.put16(1200); }); // UTF-16
    g.record(0x003D, [&] {
        g.put16(0);
        g.put16(0);
        g.put16(0x3000);
        g.put16(0x2000);
        g.put16(0x0038);
        g.put16(0);
        g.put16(0);
        g.put16(1);
        g.put16(0x0258);
    });
    g.record(0x0022, [&] { g.put16(0); }); // dates count from 1900
    // Indexes 0 to 3 are regular; cells other than the header use font 0.
    for (int i = 0; i < 4; ++i)
        font(g, false);
    font(g, true); // index 5: index 4 does not exist in BIFF
    // The format texts take numbers from 164 in order, so the date format is 164 and date-time
    // 165, as the cell entries below expect.
    for (int i = 0; i < formatTexts.size(); ++i) {
        g.record(0x041E, [&] {
            g.put16(quint16(164 + i));
            g.putString(formatTexts[i], false);
        });
    }
    // Fifteen style entries come first so that the cell entries start at index 15, the indexes the
    // cell records and numberXf use.
    for (int i = 0; i < 15; ++i)
        xf(g, 0, 0, true);
    xf(g, 0, 0, false);   // 15: general
    xf(g, 0, 164, false); // 16: date
    xf(g, 0, 165, false); // 17: date and time
    xf(g, 5, 0, false);   // 18: header
    // One cell entry per custom number format, at indexes from 19 in formatTexts order, as
    // numberXf counted them.
    for (int i = 2; i < formatTexts.size(); ++i)
        xf(g, 0, quint16(164 + i), false);
    g.record(0x0293, [&] {
        g.put16(0x8000);
        g.put8(0);
        g.put8(0xFF);
    });
    QList<int> sheetOffsetAt;
    for (int s = 0; s < sheetCount; ++s) {
        g.record(0x0085, [&] {
            // Where the sheet's offset goes: the first byte of this record's body, patched once
            // the size of the globals is known.
            sheetOffsetAt << int(g.bytes.size());
            g.put32(0); // patched below
            g.put8(0);
            g.put8(0);
            g.putString(sheetName(s), true);
        });
    }
    sharedStrings(g, strings, uses);
    g.record(0x000A, [] {});

    // Sheets follow the globals directly, each starting where the previous one ends: globals of
    // 5000 bytes and a first sheet of 200 000 bytes put the second sheet at 205 000.
    qsizetype offset = g.bytes.size();
    for (int s = 0; s < sheetCount; ++s) {
        qToLittleEndian<quint32>(quint32(offset), g.bytes.data() + sheetOffsetAt[s]);
        offset += sheetStreams[s].size();
    }
    // The globals go in front and the sheets after them in order, the order their offsets were
    // computed for.
    sheetStreams.prepend(g.bytes);
    return sheetStreams;
}

// Every write failure of the exports leaves through this exception, with the path and a reason
// that may be empty.
[[noreturn]] void cannotWrite(const QString &path, const QString &why)
{
    throw AppError(QStringLiteral("Excel dosyası yazılamadı: %1\n%2").arg(path, why));
}

// The workbook writers take a file name, not a QIODevice, so this does QSaveFile's job: they write
// under a new name beside the destination, which replaces the destination only once complete and
// is removed otherwise. A failed export leaves the previous file as it was.
class FileBeside
{
public:
    // Tries path plus a dot and six hex digits from a random number below 0x1000000, created only
    // if no such file exists; a name already taken is tried again, up to 101 tries in all, while a
    // failure that leaves no file behind throws at once.
    explicit FileBeside(const QString &path)
        : m_path(path)
    {
        for (int attempt = 0;; ++attempt) {
            m_temp = path + QStringLiteral(".%1").arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16,
                                                      QLatin1Char('0'));
            QFile file(m_temp); // created as any new file is, so it gets the usual permissions
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (attempt == 100 || !file.exists())
                cannotWrite(path, file.errorString());
        }
        // The new file takes the permissions of an existing destination, so the replacement keeps
        // them.
        if (QFileInfo::exists(path))
            QFile::setPermissions(m_temp, QFile::permissions(path));
    }
    // Removes the temporary file on every way out except after commit: a stop, an exception or a
    // failed write leaves the destination as it was.
    ~FileBeside()
    {
        if (!m_committed)
            QFile::remove(m_temp);
    }
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    // The temporary name in the file system's encoding, as the C libraries take it.
    QByteArray name() const { return QFile::encodeName(m_temp); }

    void commit()
    {
        // On disk before it takes the name, so a power cut cannot leave the name on an empty file.
        const int fd = ::open(name().constData(), O_WRONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            cannotWrite(m_path, qt_error_string(errno));
        // rename() puts the new file in place in one step, over an existing one too.
        if (std::rename(name().constData(), QFile::encodeName(m_path).constData()) != 0)
            cannotWrite(m_path, qt_error_string(errno));
        // From here the destructor leaves the file, which now has the destination's name.
        m_committed = true;
    }

private:
    QString m_path;
    QString m_temp;
    bool m_committed = false;
};

} // namespace

// Only the first section before ';' counts: a ',' before the point turns on grouping, and each '0'
// or '#' right after the point becomes a fixed decimal, so "0.###" gives "0.000".
QString excelNumberFormat(const QString &programFormat)
{
    if (programFormat.isEmpty())
        return QString();
    const QString first = programFormat.section(u';', 0, 0);
    const qsizetype point = first.indexOf(u'.');
    const bool grouping = first.left(point < 0 ? first.size() : point).contains(u',');
    int decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i)
            ++decimals;
    }
    QString out = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        out += u'.' + QString(decimals, u'0');
    return out;
}

bool writeXls(const QString &path, const Sheet &sheet)
{
    // The whole stream is built before the file is created, so a stop by the progress function
    // returns false without touching the disk.
    std::optional<QList<QByteArray>> built = workbookStream(sheet);
    if (!built)
        return false;
    QList<QByteArray> &stream = *built;
    FileBeside out(path);
    gsf_init();
    GError *error = nullptr;
    // The stdio sink writes to the temporary name; on failure the GLib error's message, when there
    // is one, becomes the reason and the error is freed.
    GsfOutput *file = gsf_output_stdio_new(out.name().constData(), &error);
    if (!file) {
        const QString why = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        cannotWrite(path, why);
    }
    // The compound file holds one stream, Workbook, with all the pieces in order.
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    GsfOutput *book = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = true;
    // Each piece is released once handed over, so memory goes down as the file grows; after a
    // failed write the remaining pieces are only released.
    for (QByteArray &piece : stream) {
        ok = ok &&
             gsf_output_write(book, gsize(piece.size()), reinterpret_cast<const guint8 *>(piece.constData()));
        piece = QByteArray();
    }
    // Stream, compound file, then sink are closed in that order, each close made even after an
    // earlier step failed, each failure clearing ok.
    ok = gsf_output_close(book) && ok;
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    if (!gsf_output_is_closed(file)) // the compound file usually closes its sink itself
        ok = gsf_output_close(file) && ok;
    // The three objects are unreferenced whatever happened; a failure then throws and FileBeside
    // removes the temporary file.
    g_object_unref(book);
    g_object_unref(ole);
    g_object_unref(file);
    if (!ok)
        cannotWrite(path, QString());
    // Only a complete file replaces the destination.
    out.commit();
    return true;
}

// libxlsxwriter's constant-memory mode keeps only the current row, so cells are written strictly
// row by row, the header row first, and the list is never held whole.
bool writeXlsx(const QString &path, const Sheet &sheet)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    FileBeside out(path);
    lxw_workbook *book = workbook_new_opt(out.name().constData(), &options);
    if (!book)
        cannotWrite(path, QString());
    // A single sheet named Sayfa1: unlike the .xls writer, the list is not split over sheets.
    lxw_worksheet *ws = workbook_add_worksheet(book, sheetName(0).toUtf8().constData());
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");
    const int columns = int(sheet.captions.size());
    QList<lxw_format *> numberFormat;
    for (int c = 0; c < columns; ++c) {
        lxw_format *f = nullptr;
        // A column without a format gets no format object, and its numbers are written with
        // nullptr, the general format.
        if (!sheet.numberFormats.value(c).isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, sheet.numberFormats[c].toUtf8().constData());
        }
        numberFormat << f;
        // Widths in characters, derived by charsOf as for .xls.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), charsOf(sheet.widths.value(c)), nullptr);
    }
    for (int c = 0; c < columns && sheet.headerRow; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.captions[c].toUtf8().constData(), header);
    // Frees the workbook without closing it, so no finished file is written, and returns false for
    // the stop; FileBeside removes the temporary file on the way out.
    const auto stop = [book] {
        lxw_workbook_free(book); // its rows go with it, and the file beside is removed
        return false;
    };
    for (int row = 0; row < sheet.rowCount; ++row) {
        if (!goOn(sheet, row))
            return stop();
        // The row in the sheet: one below the list row when there is a header row.
        const auto out = lxw_row_t(row + (sheet.headerRow ? 1 : 0));
        for (int c = 0; c < columns; ++c) {
            const QVariant v = sheet.cell(row, c);
            switch (kindOf(v)) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
                // Text goes as UTF-8 without the 32 767-character cut the .xls writer makes.
                worksheet_write_string(ws, out, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
                break;
            case CellKind::Number:
                worksheet_write_number(ws, out, lxw_col_t(c), numberOf(v), numberFormat[c]);
                break;
            case CellKind::Date:
                worksheet_write_number(ws, out, lxw_col_t(c), serialOf(v), date);
                break;
            case CellKind::DateTime:
                worksheet_write_number(ws, out, lxw_col_t(c), serialOf(v), dateTime);
                break;
            }
        }
    }
    if (!goOn(sheet, sheet.rowCount))
        return stop();
    // Closing writes the file; an error code becomes the reason of the exception.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        cannotWrite(path, QString::fromUtf8(lxw_strerror(error)));
    out.commit();
    return true;
}

} // namespace ui::excel
