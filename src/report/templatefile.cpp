/*
 * Reads and writes report templates as XML and converts between a file's attributes and the typed
 * Template model. readTemplate unpacks gzip data, turns a document declared as Windows-1254 or
 * ISO-8859-9 into UTF-8, and lets the Reader walk pages, bands and objects. The Reader keeps each
 * element's full attribute list, keeps elements it does not recognise as raw XML and gathers
 * warnings, while an unreadable number, boolean or colour aborts with AppError. writeTemplate goes
 * the other way: AttrSync starts from each element's stored attributes and overwrites only those
 * whose typed value changed, so untouched spellings and unknown attributes survive a save. Colours
 * travel as integers with red in the low byte.
 */
#include "report/templatefile.h"

#include "config/cp1254.h"
#include "config/errors.h"
#include "report/limits.h"
#include "report/warnings.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <cmath>

namespace report {

namespace {

// Written for an invalid or fully transparent colour; colorFromInt reads it, and 0x20000000, back
// as no colour.
constexpr qint64 ColorNone = 0x1FFFFFFF;

// Messages are UTF-8 literals that are only converted; no translation lookup happens.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// 16 + MAX_WBITS makes zlib expect a gzip header instead of a bare zlib stream. Output is
// collected 64 KiB at a time while inflate keeps returning Z_OK, and ok is set only when the
// stream ended properly. Truncated input therefore fails even though some bytes came out, and so
// does input cut short by the size limit, which also sets tooBig.
QByteArray gunzip(const QByteArray &data, bool *ok, bool *tooBig)
{
    *tooBig = false;
    QByteArray out;
    z_stream zs{};
    *ok = false;
    // If zlib cannot start, ok stays false and nothing is returned.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return {};
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // sizeof buffer - avail_out is how much this call produced.
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        // A few kilobytes can unpack to gigabytes.
        if (out.size() > limits::MaxInflatedBytes) {
            *tooBig = true;
            break;
        }
    }
    inflateEnd(&zs);
    *ok = rc == Z_STREAM_END;
    return out;
}

// QXmlStreamReader knows no Windows code pages; older templates declare one.
QByteArray toUtf8Document(const QByteArray &data)
{
    // Looks only at the first 200 bytes. Reading them as Latin-1 maps each byte to one character,
    // so the captured offsets equal byte offsets into the declaration.
    static const QRegularExpression decl(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const QString head = QString::fromLatin1(data.left(200));
    const auto m = decl.match(head);
    if (!m.hasMatch())
        return data;
    const QString enc = m.captured(1).toLower();
    // Any other declared encoding, and a document without a declaration, goes to QXmlStreamReader
    // unchanged.
    if (enc != QLatin1String("windows-1254") && enc != QLatin1String("iso-8859-9") &&
        enc != QLatin1String("cp1254"))
        return data;
    QString text = cp1254::decode(data);
    // The declared name is replaced by utf-8 so that QXmlStreamReader reads the re-encoded bytes
    // correctly; the offset still points at the name because the characters before it are the
    // ASCII of the declaration.
    text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("utf-8"));
    return text.toUtf8();
}

QByteArray decodePicture(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // A picture property starts with the graphic's class name; the image stream follows.
    static const QByteArray png("\x89PNG", 4);
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    for (const QByteArray &sig : {png, jpeg}) {
        const qsizetype at = bytes.indexOf(sig);
        // The signature must begin within the first 64 bytes, which leaves room for the prefix.
        // Otherwise the bytes come back whole, prefix included.
        if (at >= 0 && at < 64)
            return bytes.mid(at);
    }
    return bytes;
}

// Builds the layout decodePicture expects: a length byte, the class name, for JPEG the image size
// as the four bytes of a quint32, then the image, all as uppercase hex. decodePicture finds the
// image by its signature, so the prefix is never parsed when reading.
QByteArray encodePicture(const QByteArray &image)
{
    // Anything that does not start with the JPEG marker is labelled as PNG.
    const bool isJpeg = image.startsWith("\xFF\xD8");
    const QByteArray cls = isJpeg ? QByteArray("TJPEGImage") : QByteArray("TPngImage");
    QByteArray out;
    out.append(char(cls.size()));
    out.append(cls);
    if (isJpeg) {
        const quint32 n = quint32(image.size());
        out.append(reinterpret_cast<const char *>(&n), 4);
    }
    out.append(image);
    return out.toHex().toUpper();
}

// Whole numbers below 1e15 print without a decimal point, so 12.0 gives '12'. Others keep up to 10
// significant digits: 12.5 gives '12.5' and 1/3 gives '0.3333333333'.
QString formatNumber(double v)
{
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 10);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Pairs an enum value with the identifier the file uses for it; enumFromText and enumText search
// these tables linearly in both directions.
template <typename E> struct EnumName
{
    E value;
    const char *name;
};

constexpr EnumName<HAlign> HAligns[] = {{HAlign::Left, "haLeft"},
                                        {HAlign::Right, "haRight"},
                                        {HAlign::Center, "haCenter"},
                                        {HAlign::Block, "haBlock"}};
constexpr EnumName<VAlign> VAligns[] = {
    {VAlign::Top, "vaTop"}, {VAlign::Center, "vaCenter"}, {VAlign::Bottom, "vaBottom"}};
constexpr EnumName<FormatKind> FormatKinds[] = {{FormatKind::Text, "fkText"},
                                                {FormatKind::Numeric, "fkNumeric"},
                                                {FormatKind::DateTime, "fkDateTime"},
                                                {FormatKind::Boolean, "fkBoolean"}};
constexpr EnumName<StretchMode> StretchModes[] = {{StretchMode::None, "smDontStretch"},
                                                  {StretchMode::ActualHeight, "smActualHeight"},
                                                  {StretchMode::MaxHeight, "smMaxHeight"}};
constexpr EnumName<LineStyle> LineStyles[] = {{LineStyle::Solid, "fsSolid"},
                                              {LineStyle::Dash, "fsDash"},
                                              {LineStyle::Dot, "fsDot"},
                                              {LineStyle::DashDot, "fsDashDot"},
                                              {LineStyle::DashDotDot, "fsDashDotDot"},
                                              {LineStyle::Double, "fsDouble"}};
// The frame's sides as their attributes name them, in the order of FrameSides.
constexpr const char *FrameSideNames[] = {"Frame.LeftLine.", "Frame.TopLine.", "Frame.RightLine.",
                                          "Frame.BottomLine."};
// For these kinds the model keeps a plain int, and each table gives the number that an identifier
// stands for.
constexpr EnumName<int> CheckStyles[] = {{0, "csCross"}, {1, "csCheck"}, {2, "csLineCross"}, {3, "csPlus"}};
constexpr EnumName<int> UncheckStyles[] = {
    {0, "usEmpty"}, {1, "usCross"}, {2, "usLineCross"}, {3, "usMinus"}};
constexpr EnumName<int> GradientStyles[] = {{0, "gsHorizontal"}, {1, "gsVertical"},   {2, "gsElliptic"},
                                            {3, "gsRectangle"},  {4, "gsVertCenter"}, {5, "gsHorizCenter"}};
constexpr EnumName<int> Shapes[] = {{0, "skRectangle"}, {1, "skRoundRectangle"}, {2, "skEllipse"},
                                    {3, "skTriangle"},  {4, "skDiamond"},        {5, "skDiagonal1"},
                                    {6, "skDiagonal2"}};

// Matches without case, so 'HALEFT' reads as HAlign::Left; an unknown name yields nullopt and lets
// the caller choose between a warning and a default.
template <typename E, size_t N>
std::optional<E> enumFromText(const EnumName<E> (&names)[N], const QString &text)
{
    for (const auto &n : names) {
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    }
    return std::nullopt;
}

// A value with no entry yields an empty string.
template <typename E, size_t N> QString enumText(const EnumName<E> (&names)[N], E value)
{
    for (const auto &n : names) {
        if (n.value == value)
            return QLatin1String(n.name);
    }
    return {};
}

// Accepts True and False in any case, plus 1 and 0. Anything else, such as 'yes', yields nullopt
// so that callers can report it.
std::optional<bool> parseBool(const QString &text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Built once from bandKindTag, so reading and writing share the same element names; this is the
// reverse lookup from name to kind.
const QMap<QString, Band::Kind> &bandTags()
{
    static const QMap<QString, Band::Kind> tags = [] {
        QMap<QString, Band::Kind> m;
        for (Band::Kind k :
             {Band::Kind::ReportTitle, Band::Kind::PageHeader, Band::Kind::Header, Band::Kind::MasterData,
              Band::Kind::DetailData, Band::Kind::Footer, Band::Kind::PageFooter, Band::Kind::ReportSummary,
              Band::Kind::Child, Band::Kind::GroupHeader, Band::Kind::GroupFooter, Band::Kind::SubDetailData,
              Band::Kind::ColumnHeader, Band::Kind::ColumnFooter})
            m.insert(bandKindTag(k), k);
        return m;
    }();
    return tags;
}

const QMap<QString, Object::Kind> &objectTags()
{
    static const QMap<QString, Object::Kind> tags = [] {
        QMap<QString, Object::Kind> m;
        for (Object::Kind k : {Object::Kind::Memo, Object::Kind::SysMemo, Object::Kind::Line,
                               Object::Kind::Shape, Object::Kind::Picture, Object::Kind::Barcode})
            m.insert(objectKindTag(k), k);
        // Extra names map onto existing kinds: a 2D barcode reads as Barcode, and check boxes and
        // gradients as Shape. readObject tells the last two apart by their element name and keeps
        // it in o.tag, so writeObject writes them back under the same name.
        m.insert(QStringLiteral("TfrxBarcode2DView"), Object::Kind::Barcode);
        m.insert(QStringLiteral("TfrxCheckBoxView"), Object::Kind::Shape);
        m.insert(QStringLiteral("TfrxGradientView"), Object::Kind::Shape);
        return m;
    }();
    return tags;
}

// ---------------------------------------------------------------------------------------------
// Reading

class Reader
{
public:
    // The reader gets the bytes after toUtf8Document; the file name is used only in messages.
    Reader(const QByteArray &data, QString fileName)
        : m_xml(data)
        , m_file(std::move(fileName))
    {
    }

    LoadedTemplate read();

private:
    // Throws AppError with the file's base name and the reader's current line and column, so any
    // unreadable value aborts the whole read.
    [[noreturn]] void fail(const QString &what) const;
    // Reads the element's attributes into attrs and notes those that are not in known.
    Attributes attributes(const QStringList &known);
    double number(const Attributes &a, const char *name, double def) const;
    int integer(const Attributes &a, const char *name, int def) const;
    int fontHeight(const Attributes &a, const char *name, int def) const;
    bool boolean(const Attributes &a, const char *name, bool def) const;
    QColor color(const Attributes &a, const char *name, const QColor &def) const;
    template <typename E, size_t N>
    E enumValue(const EnumName<E> (&names)[N], const Attributes &a, const char *name, E def);
    QString captureRaw();
    void unknownElement(const QString &where);

    void readDatasets(Template &t);
    void readVariables(Template &t);
    Page readPage();
    Band readBand(Band::Kind kind);
    Object readObject(Object::Kind kind);

    QXmlStreamReader m_xml;
    QString m_file;
    // Unknown attribute names for each element name, gathered across the whole file; read reports
    // them once per element name at the end.
    QMap<QString, QSet<QString>> m_unknownAttributes; // by element name
    // Returned as LoadedTemplate.warnings.
    QStringList m_warnings;
    // Receives every element's attributes and each unknown element; its list becomes
    // LoadedTemplate.printWarnings.
    PrintWarnings m_print;
};

void Reader::fail(const QString &what) const
{
    throw AppError(tr("\"%1\" rapor şablonu okunamadı (satır %2, sütun %3): %4")
                       .arg(QFileInfo(m_file).fileName())
                       .arg(m_xml.lineNumber())
                       .arg(m_xml.columnNumber())
                       .arg(what));
}

// Must run while the reader stands on the element's start tag, because it takes the name and
// attributes from the current token. Every attribute is kept in file order with its qualified
// name, whether known or not. The known check ignores case, but the names are stored as written.
Attributes Reader::attributes(const QStringList &known)
{
    Attributes a;
    const QString tag = m_xml.name().toString();
    for (const QXmlStreamAttribute &x : m_xml.attributes()) {
        const QString name = x.qualifiedName().toString();
        a.list.append({name, x.value().toString()});
        if (!known.contains(name, Qt::CaseInsensitive))
            m_unknownAttributes[tag].insert(name);
    }
    // m_print gets the full list together with the element's line.
    m_print.attributes(tag, a, m_xml.lineNumber());
    return a;
}

// A missing attribute gives def. One that is present but unreadable aborts the read, and that
// includes an empty value.
double Reader::number(const Attributes &a, const char *name, double def) const
{
    const auto text = a.value(QLatin1String(name));
    if (!text)
        return def;
    const auto v = parseNumber(*text);
    if (!v)
        fail(tr("%1 değeri \"%2\" bir sayı değil.").arg(QLatin1String(name), *text));
    return *v;
}

int Reader::integer(const Attributes &a, const char *name, int def) const
{
    const double v = number(a, name, def);
    // Accepts up to 4294967295 so that unsigned 32-bit values pass; going through qint64 to int
    // keeps the low 32 bits, so 4294967295 becomes -1. A fractional value is cut toward zero: 12.7
    // gives 12.
    if (v < -2147483648.0 || v > 4294967295.0)
        fail(tr("%1 değeri \"%2\" aralık dışında.").arg(QLatin1String(name), *a.value(QLatin1String(name))));
    return int(qint64(v));
}

// Taken as the number it is (4294967295 is no -1 here) and brought within what any paper needs;
// the print warnings name it.
int Reader::fontHeight(const Attributes &a, const char *name, int def) const
{
    const double v = number(a, name, def);
    // Clamps to plus or minus MaxFontPx, so a huge value stays a large size and never wraps round
    // to a small or positive one; the fractional part is cut off.
    return int(std::clamp(v, double(-limits::MaxFontPx), double(limits::MaxFontPx)));
}

bool Reader::boolean(const Attributes &a, const char *name, bool def) const
{
    const auto text = a.value(QLatin1String(name));
    if (!text)
        return def;
    const auto v = parseBool(*text);
    if (!v)
        fail(tr("%1 değeri \"%2\" True ya da False değil.").arg(QLatin1String(name), *text));
    return *v;
}

QColor Reader::color(const Attributes &a, const char *name, const QColor &def) const
{
    const auto text = a.value(QLatin1String(name));
    if (!text)
        return def;
    bool ok = false;
    // Colours are decimal integers, trimmed first. Anything else, such as 'red' or a hex form,
    // aborts the read.
    const qint64 v = text->trimmed().toLongLong(&ok);
    if (!ok)
        fail(tr("%1 değeri \"%2\" bir renk değil.").arg(QLatin1String(name), *text));
    return colorFromInt(v);
}

template <typename E, size_t N>
E Reader::enumValue(const EnumName<E> (&names)[N], const Attributes &a, const char *name, E def)
{
    const auto text = a.value(QLatin1String(name));
    if (!text)
        return def;
    const auto v = enumFromText(names, *text);
    // Unlike the other readers, an unknown name does not abort. It is noted in both warning lists
    // with the current line, and def is used.
    if (!v) {
        m_warnings.append(tr("Satır %1: %2 değeri \"%3\" tanınmadı; varsayılan kullanılıyor.")
                              .arg(m_xml.lineNumber())
                              .arg(QLatin1String(name), *text));
        m_print.add(
            m_xml.lineNumber(),
            tr("%1 değeri \"%2\" tanınmadı; varsayılan kullanılıyor.").arg(QLatin1String(name), *text));
        return def;
    }
    return *v;
}

// Copies the current element, from its start tag to the matching end tag, into a standalone XML
// string. depth counts nesting, so an inner end tag does not stop the copy. The reader is left on
// the element's end tag, where readNextStartElement expects to carry on. The string gets no XML
// declaration because writeStartDocument is never called.
QString Reader::captureRaw()
{
    QString out;
    QXmlStreamWriter w(&out);
    int depth = 0;
    do {
        if (m_xml.tokenType() == QXmlStreamReader::StartElement)
            ++depth;
        else if (m_xml.tokenType() == QXmlStreamReader::EndElement)
            --depth;
        w.writeCurrentToken(m_xml);
        if (depth == 0)
            break;
        m_xml.readNext();
    } while (!m_xml.atEnd());
    // A reader error inside the element aborts the read.
    if (m_xml.hasError())
        fail(tr("XML yapısı bozuk (%1).").arg(limits::xmlErrorText(m_xml)));
    return out;
}

// Must run before captureRaw, while the reader still stands on the unknown element's start tag,
// because it reads that element's name, Name attribute and line.
void Reader::unknownElement(const QString &where)
{
    m_print.unknownElement(where, m_xml.name().toString(),
                           m_xml.attributes().value(QLatin1String("Name")).toString(), m_xml.lineNumber());
    m_warnings.append(tr("Satır %1: %2 içindeki \"%3\" öğesi tanınmıyor; dosyada korunuyor.")
                          .arg(m_xml.lineNumber())
                          .arg(where, m_xml.name().toString()));
}

LoadedTemplate Reader::read()
{
    LoadedTemplate result;
    Template &t = result.tmpl;
    // Skips the prolog (declaration, comments, doctype) up to the first element.
    while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
    }
    // Both a parse error and input with no element at all abort.
    if (m_xml.hasError() || m_xml.atEnd())
        fail(tr("dosya bir XML belgesi değil (%1).")
                 .arg(m_xml.hasError() ? limits::xmlErrorText(m_xml) : tr("boş dosya")));
    // The root must carry exactly this name, with this case.
    if (m_xml.name() != QLatin1String("TfrxReport"))
        fail(tr("kök öğe TfrxReport olmalı, \"%1\" bulundu.").arg(m_xml.name().toString()));

    // The root has no list of known attributes, so all of them count as unknown for a moment and
    // are dropped from that list again after the script check.
    t.attributes = attributes({});
    if (const auto script = t.attributes.value(QStringLiteral("ScriptText.Text"));
        script && !script->trimmed().isEmpty()) {
        static const QRegularExpression emptyScript(QStringLiteral(R"(^\s*begin\s*end\.?\s*$)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        if (!emptyScript.match(*script).hasMatch())
            m_warnings.append(tr("Şablonun betiği çalıştırılmıyor; dosyada korunuyor."));
    }
    m_unknownAttributes.remove(QStringLiteral("TfrxReport")); // the report's own options: kept, not listed

    // Reads the root's children in file order. Datasets and Variables go into the model, pages are
    // appended, and anything else is kept raw in t.children. writeTemplate writes those kept
    // children before the pages, whatever their place here.
    while (m_xml.readNextStartElement()) {
        const auto name = m_xml.name();
        if (name == QLatin1String("Datasets"))
            readDatasets(t);
        else if (name == QLatin1String("Variables"))
            readVariables(t);
        else if (name == QLatin1String("TfrxReportPage"))
            t.pages.append(readPage());
        else {
            unknownElement(QStringLiteral("TfrxReport"));
            t.children.append({captureRaw()});
        }
    }
    // readNextStartElement also returns false on an error, which is reported here.
    if (m_xml.hasError())
        fail(tr("XML yapısı bozuk (%1).").arg(limits::xmlErrorText(m_xml)));

    // QMap iterates element names in sorted order and each name list is sorted too, so the
    // warnings come out in the same order every time.
    for (auto it = m_unknownAttributes.cbegin(); it != m_unknownAttributes.cend(); ++it) {
        QStringList names(it.value().cbegin(), it.value().cend());
        names.sort();
        m_warnings.append(tr("%1 için tanınmayan özellikler dosyada korunuyor: %2")
                              .arg(it.key(), names.join(QStringLiteral(", "))));
    }
    result.warnings = m_warnings;
    result.printWarnings = m_print.list();
    return result;
}

void Reader::readDatasets(Template &t)
{
    // Only item children are read. skipCurrentElement moves past each child, whatever its name, to
    // its end tag; missing DataSet or DataSetName become empty strings.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("item")) {
            const Attributes a = attributes({QStringLiteral("DataSet"), QStringLiteral("DataSetName")});
            t.dataSets.append({a.value(QStringLiteral("DataSet")).value_or(QString()),
                               a.value(QStringLiteral("DataSetName")).value_or(QString())});
        }
        m_xml.skipCurrentElement();
    }
}

void Reader::readVariables(Template &t)
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("item")) {
            const Attributes a = attributes({QStringLiteral("Name"), QStringLiteral("Value")});
            t.variables.append({a.value(QStringLiteral("Name")).value_or(QString()),
                                a.value(QStringLiteral("Value")).value_or(QString())});
            // An item is read from its attributes alone and then skipped to its end tag. Other
            // children are kept raw in variableChildren and written back after the items.
            m_xml.skipCurrentElement();
        } else {
            unknownElement(QStringLiteral("Variables"));
            t.variableChildren.append({captureRaw()});
        }
    }
}

// Attribute names readPage interprets; others are still kept and written back, but they appear in
// the unknown-attribute warning.
const QStringList &pageKnown()
{
    static const QStringList k = {QStringLiteral("Name"),
                                  QStringLiteral("PaperWidth"),
                                  QStringLiteral("PaperHeight"),
                                  QStringLiteral("PaperSize"),
                                  QStringLiteral("Orientation"),
                                  QStringLiteral("LeftMargin"),
                                  QStringLiteral("RightMargin"),
                                  QStringLiteral("TopMargin"),
                                  QStringLiteral("BottomMargin"),
                                  QStringLiteral("BackPicture.PropData"),
                                  QStringLiteral("BackPicturePrintable"),
                                  QStringLiteral("Columns"),
                                  QStringLiteral("ColumnWidth"),
                                  QStringLiteral("ColumnPositions.Text")};
    return k;
}

// Attribute names readBand interprets; anything else on a band element appears in the
// unknown-attribute warning.
const QStringList &bandKnown()
{
    static const QStringList k = {QStringLiteral("Name"),
                                  QStringLiteral("Left"),
                                  QStringLiteral("Top"),
                                  QStringLiteral("Width"),
                                  QStringLiteral("Height"),
                                  QStringLiteral("DataSet"),
                                  QStringLiteral("DataSetName"),
                                  QStringLiteral("RowCount"),
                                  QStringLiteral("StartNewPage"),
                                  QStringLiteral("Stretched"),
                                  QStringLiteral("Child"),
                                  QStringLiteral("Visible"),
                                  QStringLiteral("Condition"),
                                  QStringLiteral("KeepTogether"),
                                  QStringLiteral("ReprintOnNewPage"),
                                  QStringLiteral("Filter"),
                                  QStringLiteral("PrintIfDetailEmpty"),
                                  QStringLiteral("KeepFooter"),
                                  QStringLiteral("Columns"),
                                  QStringLiteral("ColumnWidth"),
                                  QStringLiteral("ColumnGap"),
                                  QStringLiteral("KeepChild"),
                                  QStringLiteral("CanShrink")};
    return k;
}

// Attribute names accepted on any object element, matched without case; anything else appears in
// the unknown-attribute warning but stays in o.attributes.
const QStringList &objectKnown()
{
    static const QStringList k = {QStringLiteral("Name"),
                                  QStringLiteral("Left"),
                                  QStringLiteral("Top"),
                                  QStringLiteral("Width"),
                                  QStringLiteral("Height"),
                                  QStringLiteral("Text"),
                                  QStringLiteral("Font.Name"),
                                  QStringLiteral("Font.Height"),
                                  QStringLiteral("Font.Style"),
                                  QStringLiteral("Font.Color"),
                                  QStringLiteral("Frame.Typ"),
                                  QStringLiteral("Frame.Width"),
                                  QStringLiteral("Frame.Color"),
                                  QStringLiteral("Fill.BackColor"),
                                  QStringLiteral("Color"),
                                  QStringLiteral("HAlign"),
                                  QStringLiteral("VAlign"),
                                  QStringLiteral("WordWrap"),
                                  QStringLiteral("DisplayFormat.Kind"),
                                  QStringLiteral("DisplayFormat.FormatStr"),
                                  QStringLiteral("Visible"),
                                  QStringLiteral("Printable"),
                                  QStringLiteral("GapX"),
                                  QStringLiteral("GapY"),
                                  QStringLiteral("Shape"),
                                  QStringLiteral("Picture.PropData"),
                                  QStringLiteral("KeepAspectRatio"),
                                  QStringLiteral("Stretched"),
                                  QStringLiteral("StretchMode"),
                                  QStringLiteral("CanGrow"),
                                  QStringLiteral("CanShrink"),
                                  QStringLiteral("LineSpacing"),
                                  QStringLiteral("AllowHTMLTags"),
                                  QStringLiteral("Highlight.Condition"),
                                  QStringLiteral("Highlight.ApplyFont"),
                                  QStringLiteral("Highlight.ApplyFill"),
                                  QStringLiteral("Highlight.ApplyFrame"),
                                  QStringLiteral("Highlight.Visible"),
                                  QStringLiteral("Highlight.Font.Name"),
                                  QStringLiteral("Highlight.Font.Height"),
                                  QStringLiteral("Highlight.Font.Style"),
                                  QStringLiteral("Highlight.Font.Color"),
                                  QStringLiteral("Highlight.Font.Charset"),
                                  QStringLiteral("Highlight.Color"),
                                  QStringLiteral("Highlight.FillType"),
                                  QStringLiteral("Highlight.Fill.BackColor"),
                                  QStringLiteral("Highlight.Frame.Typ"),
                                  QStringLiteral("Highlight.Frame.Width"),
                                  QStringLiteral("Highlight.Frame.Color"),
                                  QStringLiteral("Frame.Style"),
                                  QStringLiteral("Frame.LeftLine.Style"),
                                  QStringLiteral("Frame.LeftLine.Color"),
                                  QStringLiteral("Frame.LeftLine.Width"),
                                  QStringLiteral("Frame.TopLine.Style"),
                                  QStringLiteral("Frame.TopLine.Color"),
                                  QStringLiteral("Frame.TopLine.Width"),
                                  QStringLiteral("Frame.RightLine.Style"),
                                  QStringLiteral("Frame.RightLine.Color"),
                                  QStringLiteral("Frame.RightLine.Width"),
                                  QStringLiteral("Frame.BottomLine.Style"),
                                  QStringLiteral("Frame.BottomLine.Color"),
                                  QStringLiteral("Frame.BottomLine.Width"),
                                  QStringLiteral("Diagonal"),
                                  QStringLiteral("Center"),
                                  QStringLiteral("Checked"),
                                  QStringLiteral("CheckStyle"),
                                  QStringLiteral("UncheckStyle"),
                                  QStringLiteral("CheckColor"),
                                  QStringLiteral("Expression"),
                                  QStringLiteral("DataField"),
                                  QStringLiteral("DataSet"),
                                  QStringLiteral("DataSetName"),
                                  QStringLiteral("BeginColor"),
                                  QStringLiteral("EndColor"),
                                  QStringLiteral("Style")};
    return k;
}

Page Reader::readPage()
{
    Page p;
    // Attributes are taken first, while the reader still stands on the page's start tag; the typed
    // fields below are read from that stored list.
    p.attributes = attributes(pageKnown());
    const Attributes &a = p.attributes;
    p.name = a.value(QStringLiteral("Name")).value_or(QString());
    p.paperWidth = number(a, "PaperWidth", 210);
    p.paperHeight = number(a, "PaperHeight", 297);
    p.paperSize = integer(a, "PaperSize", 9);
    const QString orientation = a.value(QStringLiteral("Orientation")).value_or(QStringLiteral("poPortrait"));
    // Only poLandscape, in any case, means landscape; any other value or none at all means
    // portrait.
    p.landscape = orientation.compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
    p.leftMargin = number(a, "LeftMargin", 10);
    p.rightMargin = number(a, "RightMargin", 10);
    p.topMargin = number(a, "TopMargin", 10);
    p.bottomMargin = number(a, "BottomMargin", 10);
    if (const auto pic = a.value(QStringLiteral("BackPicture.PropData")))
        p.backPicture = decodePicture(pic->toLatin1());
    p.printBackPicture = boolean(a, "BackPicturePrintable", false);
    p.columns = integer(a, "Columns", 0);
    p.columnWidth = number(a, "ColumnWidth", 0);
    // ColumnPositions.Text holds one number per line. CR, LF or both separate them and blank lines
    // are skipped, so '10\r\n55,5' gives 10 and 55.5; an unreadable line aborts the read.
    for (const QString &line :
         a.value(QStringLiteral("ColumnPositions.Text"))
             .value_or(QString())
             .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const auto v = parseNumber(line);
        if (!v)
            fail(tr("ColumnPositions değeri \"%1\" bir sayı değil.").arg(line));
        p.columnPositions.append(*v);
    }

    // Bands and page objects are told apart by element name. The order of bands is kept, page
    // objects go to their own list and other elements are kept raw, and writePage writes bands,
    // objects and raw children in that grouping.
    while (m_xml.readNextStartElement()) {
        const QString tag = m_xml.name().toString();
        if (bandTags().contains(tag))
            p.bands.append(readBand(bandTags().value(tag)));
        else if (objectTags().contains(tag))
            p.objects.append(readObject(objectTags().value(tag)));
        else {
            unknownElement(QStringLiteral("TfrxReportPage"));
            p.children.append({captureRaw()});
        }
    }
    return p;
}

Band Reader::readBand(Band::Kind kind)
{
    Band b;
    b.kind = kind;
    b.attributes = attributes(bandKnown());
    const Attributes &a = b.attributes;
    b.name = a.value(QStringLiteral("Name")).value_or(QString());
    b.left = number(a, "Left", 0);
    b.top = number(a, "Top", 0);
    b.width = number(a, "Width", 0);
    b.height = number(a, "Height", 0);
    // DataSetName takes precedence over DataSet. With only DataSet, the component name is stored
    // as it stands, and writeBand compares it through Template::dataSetName.
    b.dataSet = a.value(QStringLiteral("DataSetName"))
                    .value_or(a.value(QStringLiteral("DataSet")).value_or(QString()));
    b.rowCount = integer(a, "RowCount", 0);
    b.startNewPage = boolean(a, "StartNewPage", false);
    b.stretched = boolean(a, "Stretched", false);
    b.child = a.value(QStringLiteral("Child")).value_or(QString());
    b.visible = boolean(a, "Visible", true);
    b.condition = a.value(QStringLiteral("Condition")).value_or(QString());
    b.keepTogether = boolean(a, "KeepTogether", false);
    b.reprintOnNewPage = boolean(a, "ReprintOnNewPage", false);
    b.filter = a.value(QStringLiteral("Filter")).value_or(QString());
    b.printIfDetailEmpty = boolean(a, "PrintIfDetailEmpty", false);
    b.keepFooter = boolean(a, "KeepFooter", false);
    b.columns = integer(a, "Columns", 0);
    b.columnWidth = number(a, "ColumnWidth", 0);
    b.columnGap = number(a, "ColumnGap", 0);
    b.keepChild = boolean(a, "KeepChild", false);
    b.canShrink = boolean(a, "CanShrink", false);

    while (m_xml.readNextStartElement()) {
        const QString tag = m_xml.name().toString();
        if (objectTags().contains(tag))
            b.objects.append(readObject(objectTags().value(tag)));
        else {
            // An object we cannot draw keeps its place among the others.
            unknownElement(bandKindTag(kind));
            // An unknown object carries only its element name, Name and raw XML; writeObject
            // writes the raw XML back at the same place among b.objects.
            Object o;
            o.kind = Object::Kind::Unknown;
            o.tag = tag;
            // The Name is read straight from the reader, before captureRaw moves it off the start
            // tag.
            const auto name = m_xml.attributes().value(QLatin1String("Name"));
            o.name = name.toString();
            o.raw = {captureRaw()};
            b.objects.append(o);
        }
    }
    return b;
}

Object Reader::readObject(Object::Kind kind)
{
    Object o;
    o.kind = kind;
    // The element name is kept as read, so check boxes, gradients and 2D barcodes, which share
    // kinds with others, keep it when saved.
    o.tag = m_xml.name().toString();
    o.attributes = attributes(objectKnown());
    const Attributes &a = o.attributes;
    o.name = a.value(QStringLiteral("Name")).value_or(QString());
    o.left = number(a, "Left", 0);
    o.top = number(a, "Top", 0);
    o.width = number(a, "Width", 0);
    o.height = number(a, "Height", 0);
    o.text = a.value(QStringLiteral("Text")).value_or(QString());
    // Every field is read for every kind, so a line or picture also gets font and alignment
    // values; writeObject syncs only the fields that belong to the object's kind.
    o.font.name = a.value(QStringLiteral("Font.Name")).value_or(o.font.name);
    o.font.height = fontHeight(a, "Font.Height", o.font.height);
    o.font.style = integer(a, "Font.Style", 0);
    o.font.color = color(a, "Font.Color", Qt::black);
    o.frameTyp = integer(a, "Frame.Typ", 0);
    o.frameWidth = number(a, "Frame.Width", 1);
    o.frameColor = color(a, "Frame.Color", Qt::black);
    o.frameStyle = enumValue(LineStyles, a, "Frame.Style", LineStyle::Solid);
    // A side gets its own value only where the file names that attribute. An unrecognised side
    // style falls back to the frame's style, while an unreadable side colour or width aborts like
    // any other value.
    for (size_t i = 0; i < o.frameSides.size(); ++i) {
        const QByteArray style = QByteArray(FrameSideNames[i]) + "Style";
        const QByteArray colour = QByteArray(FrameSideNames[i]) + "Color";
        const QByteArray width = QByteArray(FrameSideNames[i]) + "Width";
        FrameSide &side = o.frameSides[i];
        if (a.value(QString::fromLatin1(style)))
            side.style = enumValue(LineStyles, a, style.constData(), o.frameStyle);
        if (a.value(QString::fromLatin1(colour)))
            side.color = color(a, colour.constData(), o.frameColor);
        if (a.value(QString::fromLatin1(width)))
            side.width = number(a, width.constData(), o.frameWidth);
    }
    // Fill.BackColor takes precedence, Color is the fallback, and neither means transparent. The
    // inner call runs first, so Color is parsed whenever it is present.
    o.fill = color(a, "Fill.BackColor", color(a, "Color", QColor()));
    o.hAlign = enumValue(HAligns, a, "HAlign", HAlign::Left);
    o.vAlign = enumValue(VAligns, a, "VAlign", VAlign::Top);
    o.wordWrap = boolean(a, "WordWrap", true);
    o.formatKind = enumValue(FormatKinds, a, "DisplayFormat.Kind", FormatKind::Text);
    o.formatStr = a.value(QStringLiteral("DisplayFormat.FormatStr")).value_or(QString());
    o.visible = boolean(a, "Visible", true);
    o.printable = boolean(a, "Printable", true);
    o.gapX = number(a, "GapX", 2);
    o.gapY = number(a, "GapY", 1);
    o.stretchMode = enumValue(StretchModes, a, "StretchMode", StretchMode::None);
    o.canGrow = boolean(a, "CanGrow", false);
    o.canShrink = boolean(a, "CanShrink", false);
    o.lineSpacing = number(a, "LineSpacing", 2);
    o.allowHtml = boolean(a, "AllowHTMLTags", false);
    // A highlight exists only when its condition is not blank; otherwise its other attributes stay
    // only in o.attributes.
    if (const auto c = a.value(QStringLiteral("Highlight.Condition")); c && !c->trimmed().isEmpty()) {
        Highlight h;
        h.condition = *c;
        h.applyFont = boolean(a, "Highlight.ApplyFont", true);
        h.applyFill = boolean(a, "Highlight.ApplyFill", true);
        h.applyFrame = boolean(a, "Highlight.ApplyFrame", false);
        h.visible = boolean(a, "Highlight.Visible", true);
        h.font.name = a.value(QStringLiteral("Highlight.Font.Name")).value_or(h.font.name);
        h.font.height = fontHeight(a, "Highlight.Font.Height", h.font.height);
        h.font.style = integer(a, "Highlight.Font.Style", 0);
        h.font.color = color(a, "Highlight.Font.Color", h.font.color);
        // Older templates give the fill as Highlight.Color.
        h.fill = color(a, "Highlight.Fill.BackColor", color(a, "Highlight.Color", QColor()));
        h.frameTyp = integer(a, "Highlight.Frame.Typ", 0);
        h.frameWidth = number(a, "Highlight.Frame.Width", 1);
        h.frameColor = color(a, "Highlight.Frame.Color", Qt::black);
        o.highlight = h;
    }
    // Shape is read for every object. The check-box and gradient elements then replace it with
    // their marker values, which lie outside the Shapes table.
    o.shape = enumValue(Shapes, a, "Shape", 0);
    if (o.tag == QLatin1String("TfrxCheckBoxView")) {
        o.shape = shapekind::CheckBox;
        o.checked = boolean(a, "Checked", false);
        // Expression becomes checkExpression for a check box, and for a barcode it is read again
        // as o.expression.
        o.checkExpression = a.value(QStringLiteral("Expression")).value_or(QString());
        o.checkStyle = enumValue(CheckStyles, a, "CheckStyle", 0);
        o.uncheckStyle = enumValue(UncheckStyles, a, "UncheckStyle", 0);
        o.checkColor = color(a, "CheckColor", Qt::black);
    } else if (o.tag == QLatin1String("TfrxGradientView")) {
        o.shape = shapekind::Gradient;
        o.beginColor = color(a, "BeginColor", o.beginColor);
        o.endColor = color(a, "EndColor", o.endColor);
        o.gradientStyle = enumValue(GradientStyles, a, "Style", 0);
    }
    if (const auto pic = a.value(QStringLiteral("Picture.PropData")))
        o.picture = decodePicture(pic->toLatin1());
    o.keepAspect = boolean(a, "KeepAspectRatio", true);
    o.stretched = boolean(a, "Stretched", true);
    o.center = boolean(a, "Center", false);
    if (kind == Object::Kind::Barcode) {
        o.barType = a.value(QStringLiteral("BarType")).value_or(QString());
        o.expression = a.value(QStringLiteral("Expression")).value_or(QString());
        o.rotation = integer(a, "Rotation", 0);
        o.zoom = number(a, "Zoom", 1);
        o.showText = boolean(a, "ShowText", true);
    }

    // Objects have no known child elements; each child is kept raw and written back inside the
    // object after its attributes.
    while (m_xml.readNextStartElement()) {
        unknownElement(o.tag);
        o.children.append({captureRaw()});
    }
    return o;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Each known field is written over the element's original attributes. A value that still equals
// what the file said keeps the file's spelling ("12,5" stays "12,5"); a field the file did not
// have is written only when it differs from its default.
class AttrSync
{
public:
    explicit AttrSync(Attributes a)
        : m_a(std::move(a))
    {
    }

    // Written when the file had the attribute or the value differs from def. For example, an empty
    // Filter the file never had is not added, while one it had is kept even when it is now empty.
    void text(const QString &name, const QString &value, const QString &def = {})
    {
        if (m_a.value(name) || value != def)
            m_a.set(name, value);
    }
    // Sets the value whether or not it changed; set keeps the attribute's position.
    void always(const QString &name, const QString &value) { m_a.set(name, value); }
    // A file value that parses to the same number, within a relative 1e-9, keeps its text; for a
    // value of 1000 that tolerance is 1e-6. An unreadable original is replaced. With no default, a
    // missing attribute is always written.
    void number(const QString &name, double value, std::optional<double> def = std::nullopt)
    {
        const auto orig = m_a.value(name);
        if (orig) {
            const auto was = parseNumber(*orig);
            if (!was || std::abs(*was - value) > 1e-9 * std::max(1.0, std::abs(value)))
                m_a.set(name, formatNumber(value));
        } else if (!def || *def != value) {
            m_a.set(name, formatNumber(value));
        }
    }
    void boolean(const QString &name, bool value, bool def)
    {
        const auto orig = m_a.value(name);
        // Compares against the parsed original, so 'true' or '1' stays as written when the value
        // is unchanged. An unreadable original yields nullopt, differs from both values and is
        // rewritten.
        if (orig ? parseBool(*orig) != value : value != def)
            m_a.set(name, boolText(value));
    }
    void color(const QString &name, const QColor &value, const QColor &def)
    {
        const auto orig = m_a.value(name);
        // Compares colours, not integers, so another number that reads as the same colour, such as
        // a system colour that maps to black, stays as written. New values go out through
        // colorToInt, which turns an invalid colour into ColorNone.
        if (orig ? colorFromInt(orig->trimmed().toLongLong()) != value : value != def)
            m_a.set(name, QString::number(colorToInt(value)));
    }
    template <typename E, size_t N>
    void enumeration(const QString &name, const EnumName<E> (&names)[N], E value, E def)
    {
        const auto orig = m_a.value(name);
        // An original name that is not recognised yields nullopt, differs from every value and is
        // replaced with the current one.
        if (orig ? enumFromText(names, *orig) != value : value != def)
            m_a.set(name, enumText(names, value));
    }
    const Attributes &result() const { return m_a; }

private:
    Attributes m_a;
};

void writeAttributes(QXmlStreamWriter &w, const Attributes &a)
{
    // Writes in the list's order: the file's order, with attributes new to the element at the end.
    for (const auto &[name, value] : a.list)
        w.writeAttribute(name, value);
}

// Replays the stored XML token by token into w. The document tokens QXmlStreamReader reports
// around the fragment, and Invalid, are skipped so that it nests in the element being written.
void writeRaw(QXmlStreamWriter &w, const RawXml &raw)
{
    QXmlStreamReader r(raw.xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::StartDocument ||
            r.tokenType() == QXmlStreamReader::EndDocument || r.tokenType() == QXmlStreamReader::Invalid)
            continue;
        w.writeCurrentToken(r);
    }
}

void writeObject(QXmlStreamWriter &w, const Object &o)
{
    // Unknown objects go out exactly as captured; their typed fields and attributes play no part.
    if (o.kind == Object::Kind::Unknown) {
        writeRaw(w, o.raw);
        return;
    }
    AttrSync s(o.attributes);
    s.always(QStringLiteral("Name"), o.name);
    s.number(QStringLiteral("Left"), o.left, 0.0);
    s.number(QStringLiteral("Top"), o.top, 0.0);
    s.number(QStringLiteral("Width"), o.width, 0.0);
    s.number(QStringLiteral("Height"), o.height, 0.0);
    s.boolean(QStringLiteral("Visible"), o.visible, true);
    s.boolean(QStringLiteral("Printable"), o.printable, true);
    s.number(QStringLiteral("Frame.Typ"), o.frameTyp, 0);
    s.number(QStringLiteral("Frame.Width"), o.frameWidth, 1);
    s.color(QStringLiteral("Frame.Color"), o.frameColor, Qt::black);
    s.enumeration(QStringLiteral("Frame.Style"), LineStyles, o.frameStyle, LineStyle::Solid);
    for (size_t i = 0; i < o.frameSides.size(); ++i) {
        const QString prefix = QLatin1String(FrameSideNames[i]);
        const FrameSide &side = o.frameSides[i];
        // A side style has no fixed default, so it is compared by hand. It is written when the
        // file lacked it or named another style, and a side left unset keeps whatever the stored
        // attributes hold.
        if (side.style) {
            const auto orig = o.attributes.value(prefix + QLatin1String("Style"));
            if (!orig || enumFromText(LineStyles, *orig) != side.style)
                s.always(prefix + QLatin1String("Style"), enumText(LineStyles, *side.style));
        }
        if (side.color)
            s.color(prefix + QLatin1String("Color"), *side.color, QColor());
        if (side.width)
            s.number(prefix + QLatin1String("Width"), *side.width);
    }
    // Fill goes back to Color only when the file used Color alone, otherwise to Fill.BackColor, so
    // a new fill on a memo is stored there. Fill is synced only for memos and shapes.
    if (o.kind == Object::Kind::Memo || o.kind == Object::Kind::SysMemo || o.kind == Object::Kind::Shape) {
        if (o.attributes.value(QStringLiteral("Color")) &&
            !o.attributes.value(QStringLiteral("Fill.BackColor")))
            s.color(QStringLiteral("Color"), o.fill, QColor());
        else
            s.color(QStringLiteral("Fill.BackColor"), o.fill, QColor());
    }
    if (o.kind == Object::Kind::Memo || o.kind == Object::Kind::SysMemo) {
        s.text(QStringLiteral("Font.Name"), o.font.name, QStringLiteral("Arial"));
        s.number(QStringLiteral("Font.Height"), o.font.height, -13);
        s.number(QStringLiteral("Font.Style"), o.font.style, 0);
        s.color(QStringLiteral("Font.Color"), o.font.color, Qt::black);
        s.enumeration(QStringLiteral("HAlign"), HAligns, o.hAlign, HAlign::Left);
        s.enumeration(QStringLiteral("VAlign"), VAligns, o.vAlign, VAlign::Top);
        s.boolean(QStringLiteral("WordWrap"), o.wordWrap, true);
        s.enumeration(QStringLiteral("DisplayFormat.Kind"), FormatKinds, o.formatKind, FormatKind::Text);
        s.text(QStringLiteral("DisplayFormat.FormatStr"), o.formatStr);
        s.number(QStringLiteral("GapX"), o.gapX, 2);
        s.number(QStringLiteral("GapY"), o.gapY, 1);
        s.enumeration(QStringLiteral("StretchMode"), StretchModes, o.stretchMode, StretchMode::None);
        s.boolean(QStringLiteral("CanGrow"), o.canGrow, false);
        s.boolean(QStringLiteral("CanShrink"), o.canShrink, false);
        s.number(QStringLiteral("LineSpacing"), o.lineSpacing, 2);
        s.boolean(QStringLiteral("AllowHTMLTags"), o.allowHtml, false);
        // Highlight attributes are synced only while the object has a highlight.
        if (const auto &h = o.highlight) {
            s.text(QStringLiteral("Highlight.Condition"), h->condition);
            s.boolean(QStringLiteral("Highlight.ApplyFont"), h->applyFont, true);
            s.boolean(QStringLiteral("Highlight.ApplyFill"), h->applyFill, true);
            s.boolean(QStringLiteral("Highlight.ApplyFrame"), h->applyFrame, false);
            s.boolean(QStringLiteral("Highlight.Visible"), h->visible, true);
            s.text(QStringLiteral("Highlight.Font.Name"), h->font.name, QStringLiteral("Arial"));
            s.number(QStringLiteral("Highlight.Font.Height"), h->font.height, -13);
            s.number(QStringLiteral("Highlight.Font.Style"), h->font.style, 0);
            // Red matches the default font colour of a Highlight.
            s.color(QStringLiteral("Highlight.Font.Color"), h->font.color, Qt::red);
            // The same choice as for the object's fill: the older Highlight.Color is kept only
            // when the file used it alone.
            if (o.attributes.value(QStringLiteral("Highlight.Color")) &&
                !o.attributes.value(QStringLiteral("Highlight.Fill.BackColor")))
                s.color(QStringLiteral("Highlight.Color"), h->fill, QColor());
            else
                s.color(QStringLiteral("Highlight.Fill.BackColor"), h->fill, QColor());
            s.number(QStringLiteral("Highlight.Frame.Typ"), h->frameTyp, 0);
            s.number(QStringLiteral("Highlight.Frame.Width"), h->frameWidth, 1);
            s.color(QStringLiteral("Highlight.Frame.Color"), h->frameColor, Qt::black);
        }
        // Text is synced after the other memo fields, so when the file lacked it, it lands after
        // them in the attribute list.
        s.text(QStringLiteral("Text"), o.text);
    }
    // Check boxes and gradients carry marker values instead of Shapes entries, so they get their
    // own attributes rather than Shape.
    if (o.kind == Object::Kind::Shape && o.shape < shapekind::CheckBox)
        s.enumeration(QStringLiteral("Shape"), Shapes, o.shape, 0);
    if (o.kind == Object::Kind::Shape && o.shape == shapekind::CheckBox) {
        s.boolean(QStringLiteral("Checked"), o.checked, false);
        s.text(QStringLiteral("Expression"), o.checkExpression);
        s.enumeration(QStringLiteral("CheckStyle"), CheckStyles, o.checkStyle, 0);
        s.enumeration(QStringLiteral("UncheckStyle"), UncheckStyles, o.uncheckStyle, 0);
        s.color(QStringLiteral("CheckColor"), o.checkColor, Qt::black);
    }
    if (o.kind == Object::Kind::Shape && o.shape == shapekind::Gradient) {
        s.color(QStringLiteral("BeginColor"), o.beginColor, Qt::white);
        s.color(QStringLiteral("EndColor"), o.endColor, QColor(128, 128, 128));
        s.enumeration(QStringLiteral("Style"), GradientStyles, o.gradientStyle, 0);
    }
    if (o.kind == Object::Kind::Barcode) {
        s.text(QStringLiteral("BarType"), o.barType);
        s.text(QStringLiteral("Expression"), o.expression);
        s.number(QStringLiteral("Rotation"), o.rotation, 0);
        s.number(QStringLiteral("Zoom"), o.zoom, 1);
        s.boolean(QStringLiteral("ShowText"), o.showText, true);
        s.text(QStringLiteral("Text"), o.text);
    }
    if (o.kind == Object::Kind::Picture) {
        s.boolean(QStringLiteral("KeepAspectRatio"), o.keepAspect, true);
        s.boolean(QStringLiteral("Stretched"), o.stretched, true);
        s.boolean(QStringLiteral("Center"), o.center, false);
        const auto orig = o.attributes.value(QStringLiteral("Picture.PropData"));
        // The picture is rewritten only when decoding the stored PropData no longer gives
        // o.picture, so an unchanged image keeps the file's exact hex and prefix. An emptied
        // picture becomes an empty attribute if the file had one and adds nothing otherwise.
        if (!orig || decodePicture(orig->toLatin1()) != o.picture) {
            if (o.picture.isEmpty())
                s.text(QStringLiteral("Picture.PropData"), QString());
            else
                s.always(QStringLiteral("Picture.PropData"), QString::fromLatin1(encodePicture(o.picture)));
        }
    }
    // The element name read from the file wins, so a check box stays a check box; an object
    // without one falls back to its kind's name.
    w.writeStartElement(o.tag.isEmpty() ? objectKindTag(o.kind) : o.tag);
    writeAttributes(w, s.result());
    for (const RawXml &c : o.children)
        writeRaw(w, c);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const Template &t, const Band &b)
{
    AttrSync s(b.attributes);
    s.always(QStringLiteral("Name"), b.name);
    s.number(QStringLiteral("Left"), b.left, 0.0);
    s.number(QStringLiteral("Top"), b.top, 0.0);
    s.number(QStringLiteral("Width"), b.width, 0.0);
    s.number(QStringLiteral("Height"), b.height, 0.0);
    const auto origSet = b.attributes.value(QStringLiteral("DataSet"));
    const auto origName = b.attributes.value(QStringLiteral("DataSetName"));
    // was is the data set the stored attributes stood for: DataSetName if present, otherwise
    // DataSet mapped through the template's Datasets. Both attributes are rewritten only when that
    // differs, ignoring case, from b.dataSet.
    const QString was = origName.value_or(origSet ? t.dataSetName(*origSet) : QString());
    if (was.compare(b.dataSet, Qt::CaseInsensitive) != 0) {
        QString component = b.dataSet;
        // Looks for a component registered under b.dataSet; the last match wins, and with none the
        // name itself is written as the component. If component 'ds1' is registered as 'Orders',
        // setting dataSet to 'Orders' writes DataSet='ds1' and DataSetName='Orders'.
        for (const DataSetRef &ref : t.dataSets) {
            if (ref.name.compare(b.dataSet, Qt::CaseInsensitive) == 0)
                component = ref.component;
        }
        s.always(QStringLiteral("DataSet"), component);
        s.always(QStringLiteral("DataSetName"), b.dataSet);
    }
    s.number(QStringLiteral("RowCount"), b.rowCount, 0);
    s.boolean(QStringLiteral("StartNewPage"), b.startNewPage, false);
    s.boolean(QStringLiteral("Stretched"), b.stretched, false);
    s.text(QStringLiteral("Child"), b.child);
    s.boolean(QStringLiteral("Visible"), b.visible, true);
    s.text(QStringLiteral("Condition"), b.condition);
    s.boolean(QStringLiteral("KeepTogether"), b.keepTogether, false);
    s.boolean(QStringLiteral("ReprintOnNewPage"), b.reprintOnNewPage, false);
    s.text(QStringLiteral("Filter"), b.filter);
    s.boolean(QStringLiteral("PrintIfDetailEmpty"), b.printIfDetailEmpty, false);
    s.boolean(QStringLiteral("KeepFooter"), b.keepFooter, false);
    s.number(QStringLiteral("Columns"), b.columns, 0);
    s.number(QStringLiteral("ColumnWidth"), b.columnWidth, 0);
    s.number(QStringLiteral("ColumnGap"), b.columnGap, 0);
    s.boolean(QStringLiteral("KeepChild"), b.keepChild, false);
    s.boolean(QStringLiteral("CanShrink"), b.canShrink, false);
    // The element name always comes from the band's kind; unlike objects, bands store no element
    // name.
    w.writeStartElement(bandKindTag(b.kind));
    writeAttributes(w, s.result());
    for (const Object &o : b.objects)
        writeObject(w, o);
    for (const RawXml &c : b.children)
        writeRaw(w, c);
    w.writeEndElement();
}

void writePage(QXmlStreamWriter &w, const Template &t, const Page &p)
{
    AttrSync s(p.attributes);
    s.always(QStringLiteral("Name"), p.name);
    // Paper size and margins get no default, so they are written even when the file left them out.
    s.number(QStringLiteral("PaperWidth"), p.paperWidth);
    s.number(QStringLiteral("PaperHeight"), p.paperHeight);
    s.number(QStringLiteral("PaperSize"), p.paperSize);
    s.text(QStringLiteral("Orientation"),
           p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"),
           QStringLiteral("poPortrait"));
    s.number(QStringLiteral("LeftMargin"), p.leftMargin);
    s.number(QStringLiteral("RightMargin"), p.rightMargin);
    s.number(QStringLiteral("TopMargin"), p.topMargin);
    s.number(QStringLiteral("BottomMargin"), p.bottomMargin);
    const auto orig = p.attributes.value(QStringLiteral("BackPicture.PropData"));
    if (!orig || decodePicture(orig->toLatin1()) != p.backPicture) {
        if (p.backPicture.isEmpty())
            s.text(QStringLiteral("BackPicture.PropData"), QString());
        else
            s.always(QStringLiteral("BackPicture.PropData"),
                     QString::fromLatin1(encodePicture(p.backPicture)));
    }
    s.boolean(QStringLiteral("BackPicturePrintable"), p.printBackPicture, false);
    s.number(QStringLiteral("Columns"), p.columns, 0);
    s.number(QStringLiteral("ColumnWidth"), p.columnWidth, 0);
    QStringList positions;
    for (double v : p.columnPositions)
        positions.append(formatNumber(v));
    // CR LF between positions, one per line, as readPage splits them.
    const QString joined = positions.join(QStringLiteral("\r\n"));
    const auto origPositions = p.attributes.value(QStringLiteral("ColumnPositions.Text"));
    QList<double> was;
    for (const QString &line : origPositions.value_or(QString()).split(
             QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        was.append(parseNumber(line).value_or(-1));
    if (was != p.columnPositions)
        s.text(QStringLiteral("ColumnPositions.Text"), joined);
    w.writeStartElement(QStringLiteral("TfrxReportPage"));
    writeAttributes(w, s.result());
    for (const Band &b : p.bands)
        writeBand(w, t, b);
    for (const Object &o : p.objects)
        writeObject(w, o);
    for (const RawXml &c : p.children)
        writeRaw(w, c);
    w.writeEndElement();
}

} // namespace

// Accepts a decimal comma as well as a point, so ' 12,5 ' gives 12.5. A text using both, such as
// '1,234.5', becomes '1.234.5' and is refused. Results that are not finite are refused too.
std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Positive values hold red in the low byte, then green, then blue: 255 gives pure red and 0x804000
// gives (0, 64, 128); bits above the third byte are ignored. Negative values are system colours
// chosen by their low byte.
QColor colorFromInt(qint64 value)
{
    // Both markers mean no colour and give an invalid QColor.
    if (value == ColorNone || value == 0x20000000)
        return {};
    if (value < 0) {
        switch (value & 0xFF) {
        case 5:  // window
        case 14: // highlight text
            return Qt::white;
        case 15: // button face
            return QColor(0xF0, 0xF0, 0xF0);
        case 16: // button shadow
            return QColor(0xA0, 0xA0, 0xA0);
        default: // window text and the other text colours
            return Qt::black;
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 colorToInt(const QColor &color)
{
    // The inverse of colorFromInt's positive branch. Any alpha other than zero is dropped, and
    // system colours read from a file come back as plain RGB.
    if (!color.isValid() || color.alpha() == 0)
        return ColorNone;
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

LoadedTemplate readTemplate(const QByteArray &data, const QString &fileName)
{
    QByteArray bytes = data;
    // gzip data is recognised by its two leading magic bytes; anything else is read as XML
    // directly.
    if (bytes.startsWith("\x1F\x8B")) {
        bool ok = false, tooBig = false;
        bytes = gunzip(data, &ok, &tooBig);
        if (tooBig)
            throw AppError(tr("\"%1\" rapor şablonu okunamadı: açıldığında %2 MB'ı geçiyor.")
                               .arg(QFileInfo(fileName).fileName())
                               .arg(limits::MaxInflatedBytes >> 20));
        if (!ok)
            throw AppError(tr("\"%1\" rapor şablonu okunamadı: sıkıştırılmış dosya bozuk.")
                               .arg(QFileInfo(fileName).fileName()));
    }
    Reader reader(toUtf8Document(bytes), fileName);
    LoadedTemplate loaded = reader.read();
    // limits::enforce runs on the finished template before it is returned.
    limits::enforce(loaded.tmpl, fileName);
    return loaded;
}

LoadedTemplate loadTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(tr("\"%1\" rapor şablonu açılamadı: %2").arg(path, limits::fileErrorText(file)));
    // This limit applies to the file as stored; gzip contents are bounded separately in gunzip.
    if (file.size() > limits::MaxFileBytes)
        throw AppError(tr("\"%1\" rapor şablonu açılamadı: dosya %2 MB'tan büyük.")
                           .arg(path)
                           .arg(limits::MaxFileBytes >> 20));
    return readTemplate(file.readAll(), path);
}

QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indented by two spaces. The declaration says standalone="no", and the bytes are UTF-8,
    // QXmlStreamWriter's encoding for a QByteArray.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"), false);
    w.writeStartElement(QStringLiteral("TfrxReport"));
    // Root attributes are written exactly as stored; no typed field maps onto them.
    writeAttributes(w, t.attributes);
    // Datasets appears only when there are entries, and its items are rebuilt from the two fields
    // of each DataSetRef.
    if (!t.dataSets.isEmpty()) {
        w.writeStartElement(QStringLiteral("Datasets"));
        for (const DataSetRef &d : t.dataSets) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("DataSet"), d.component);
            w.writeAttribute(QStringLiteral("DataSetName"), d.name);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!t.variables.isEmpty() || !t.variableChildren.isEmpty()) {
        w.writeStartElement(QStringLiteral("Variables"));
        for (const Variable &v : t.variables) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("Name"), v.name);
            // A name that begins with a blank is a category; it gets a Value attribute only when
            // its value is not empty.
            if (!v.name.startsWith(QLatin1Char(' ')) || !v.value.isEmpty())
                w.writeAttribute(QStringLiteral("Value"), v.value);
            w.writeEndElement();
        }
        for (const RawXml &c : t.variableChildren)
            writeRaw(w, c);
        w.writeEndElement();
    }
    // Unknown root children go before the pages, whatever their place in the source file.
    for (const RawXml &c : t.children)
        writeRaw(w, c);
    for (const Page &p : t.pages)
        writePage(w, t, p);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void saveTemplateFile(const QString &path, const Template &t)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeTemplate(t)) < 0 || !file.commit())
        throw AppError(tr("\"%1\" rapor şablonu kaydedilemedi: %2").arg(path, limits::fileErrorText(file)));
}

} // namespace report
