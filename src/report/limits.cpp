/*
 * Checks a loaded template against the bounds declared beside it and turns reader and file errors
 * into Turkish phrases. enforce walks every page, the page's own objects, and each band with its
 * objects, passing each number to one Checker that throws AppError on the first value out of
 * range; the message names the file by its base name and the object. Font heights alone are
 * clamped in place instead of refused. xmlErrorText and fileErrorText map reader and device errors
 * to short phrases that callers put into their own messages.
 */
#include "report/limits.h"

#include "config/errors.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace report::limits {

namespace {

// The Turkish literals are UTF-8 in the source; fromUtf8 keeps their letters intact.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString number(double v)
{
    // Up to 12 significant digits in Turkish notation, so 1234.5 shows as "1.234,5"; very large or
    // small values switch to exponent form.
    return QLocale(QLocale::Turkish).toString(v, 'g', 12);
}

class Checker
{
public:
    // Only the file name is kept, so messages do not show the folder.
    explicit Checker(const QString &fileName)
        : m_file(QFileInfo(fileName).fileName())
    {
    }

    [[noreturn]] void fail(const QString &who, const QString &what) const
    {
        throw AppError(
            tr("\"%1\" rapor şablonu okunamadı: %2%3")
                .arg(m_file, who.isEmpty() ? QString() : QStringLiteral("\"%1\": ").arg(who), what));
    }
    void range(const QString &who, const char *name, double v, double min, double max) const
    {
        // Written as a negated conjunction so that NaN fails too: every comparison with NaN is
        // false, so a NaN value is refused instead of slipping past both bounds.
        if (!(v >= min && v <= max))
            fail(who, tr("%1 değeri %2 aralık dışında (%3 ile %4 arasında olmalı).")
                          .arg(QLatin1String(name), number(v), number(min), number(max)));
    }
    void place(const QString &who, double left, double top, double width, double height) const
    {
        // Position and size may be negative here; bands also get a lower bound of 0 on their
        // height.
        range(who, "Left", left, -MaxCoordinatePx, MaxCoordinatePx);
        range(who, "Top", top, -MaxCoordinatePx, MaxCoordinatePx);
        range(who, "Width", width, -MaxCoordinatePx, MaxCoordinatePx);
        range(who, "Height", height, -MaxCoordinatePx, MaxCoordinatePx);
    }
    void objects(QList<Object> &objects) const
    {
        for (Object &o : objects) {
            // Objects of unknown kind are skipped whole; none of their numbers are checked.
            if (o.kind == Object::Kind::Unknown)
                continue;
            place(o.name, o.left, o.top, o.width, o.height);
            range(o.name, "Frame.Width", o.frameWidth, -1000, 1000);
            range(o.name, "GapX", o.gapX, -MaxCoordinatePx, MaxCoordinatePx);
            range(o.name, "GapY", o.gapY, -MaxCoordinatePx, MaxCoordinatePx);
            if (o.text.size() > MaxTextChars)
                fail(o.name, tr("metin çok uzun (%1 karakter; en çok %2).")
                                 .arg(QLocale(QLocale::Turkish).toString(o.text.size()),
                                      QLocale(QLocale::Turkish).toString(MaxTextChars)));
            // The reader lists these among what will not print as designed.
            o.font.height = std::clamp(o.font.height, -MaxFontPx, MaxFontPx);
            // A highlight's font is clamped like the object's, negative heights to the same
            // magnitude as positive ones.
            if (o.highlight)
                o.highlight->font.height = std::clamp(o.highlight->font.height, -MaxFontPx, MaxFontPx);
        }
    }

private:
    QString m_file;
};

} // namespace

void enforce(Template &t, const QString &fileName)
{
    const Checker c(fileName);
    for (Page &p : t.pages) {
        // Each margin is bounded by the paper and by the margin opposite: on 210 mm paper with a
        // 20 mm left margin, the right margin may be 0 to 190 mm.
        c.range(p.name, "PaperWidth", p.paperWidth, MinPaperMm, MaxPaperMm);
        c.range(p.name, "PaperHeight", p.paperHeight, MinPaperMm, MaxPaperMm);
        c.range(p.name, "LeftMargin", p.leftMargin, 0, p.paperWidth);
        c.range(p.name, "RightMargin", p.rightMargin, 0, p.paperWidth - p.leftMargin);
        c.range(p.name, "TopMargin", p.topMargin, 0, p.paperHeight);
        c.range(p.name, "BottomMargin", p.bottomMargin, 0, p.paperHeight - p.topMargin);
        // Counts such as Columns go through the same double range check as lengths.
        c.range(p.name, "Columns", p.columns, 0, 100);
        c.range(p.name, "ColumnWidth", p.columnWidth, 0, MaxPaperMm);
        for (double at : p.columnPositions)
            c.range(p.name, "ColumnPositions", at, 0, MaxPaperMm);
        c.objects(p.objects);
        for (Band &b : p.bands) {
            c.place(b.name, b.left, b.top, b.width, b.height);
            // A band's height passes the general coordinate check above and also must not be
            // negative.
            c.range(b.name, "Height", b.height, 0, MaxCoordinatePx);
            c.range(b.name, "RowCount", b.rowCount, 0, MaxRowCount);
            c.range(b.name, "Columns", b.columns, 0, 1000);
            c.range(b.name, "ColumnWidth", b.columnWidth, 0, MaxCoordinatePx);
            c.range(b.name, "ColumnGap", b.columnGap, 0, MaxCoordinatePx);
            c.objects(b.objects);
        }
    }
}

// The reader's English error text is searched for known phrases in table order, ignoring case, and
// the first hit wins; "Unexpected" already contains "Expected" when case is ignored, so the
// "Expected" entry catches both, with the same phrase.
QString xmlErrorText(const QXmlStreamReader &xml)
{
    static const struct
    {
        const char *english;
        const char *turkish;
    } known[] = {
        {"tag mismatch", "açılış ve kapanış etiketleri uyuşmuyor"},
        {"Premature end", "belge yarıda bitiyor"},
        {"Invalid XML character", "geçersiz bir karakter var"},
        {"Extra content", "belgenin sonundan sonra fazladan içerik var"},
        {"Attribute redefined", "bir özellik iki kez yazılmış"},
        {"not declared", "tanımlanmamış bir varlık (entity) kullanılmış"},
        {"incorrectly encoded", "karakter kodlaması bozuk"},
        {"xpansion", "varlıklar (entity) çok fazla genişliyor"},
        {"recursive", "varlıklar (entity) kendilerine başvuruyor"},
        {"Invalid XML name", "geçersiz bir öğe ya da özellik adı var"},
        {"Invalid XML version", "XML sürümü geçersiz"},
        {"Unsupported XML version", "XML sürümü desteklenmiyor"},
        {"Expected", "beklenmeyen bir işaret var"},
        {"Unexpected", "beklenmeyen bir işaret var"},
    };
    const QString english = xml.errorString();
    for (const auto &k : known) {
        if (english.contains(QLatin1String(k.english), Qt::CaseInsensitive))
            return tr(k.turkish);
    }
    // When no phrase matches, the error code picks a generic phrase.
    switch (xml.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return tr("belge yarıda bitiyor");
    case QXmlStreamReader::NotWellFormedError:
        return tr("XML kurallarına uymayan bir yer var");
    default:
        return tr("XML okunamadı");
    }
}

// NoError gives an empty text, so a caller can tell whether there is anything to report.
QString fileErrorText(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::PermissionsError:
        return tr("erişim izni yok");
    case QFileDevice::ResourceError:
        return tr("disk ya da bellek yetmiyor");
    case QFileDevice::ReadError:
        return tr("okuma hatası");
    case QFileDevice::WriteError:
        return tr("yazma hatası");
    case QFileDevice::OpenError:
        // Opening a folder also fails with OpenError; checking the path tells that case apart.
        return QFileInfo(file.fileName()).isDir() ? tr("bir klasör") : tr("açılamıyor");
    default:
        return tr("dosya hatası");
    }
}

} // namespace report::limits
