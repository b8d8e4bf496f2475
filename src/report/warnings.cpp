/*
 * Collects print warnings while a template is read: the reader calls attributes for each element
 * with its tag, attributes and line, and calls unknownElement for each element it does not
 * recognise. categoryOf sorts a tag into report, page, band, object or other. That category picks
 * which rows of UnsupportedSettings apply and which of the extra band, font and barcode checks
 * run. Every message passes through add, which folds a text already seen into its first entry with
 * a count, and list renders the entries as "Satır N: ..." lines.
 */
#include "report/warnings.h"

#include "report/barcode.h"
#include "report/limits.h"
#include "report/templatefile.h"

#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

// Only decodes a UTF-8 literal; no translation is looked up.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

enum class Category { Report, Page, Band, Object, Other };

Category categoryOf(const QString &tag)
{
    if (tag == QLatin1String("TfrxReport"))
        return Category::Report;
    if (tag == QLatin1String("TfrxReportPage"))
        return Category::Page;
    // Walks the band kinds from 0 through ColumnFooter, so this relies on those kinds being
    // numbered contiguously with ColumnFooter last; a kind outside that range is not taken for a
    // band.
    for (int k = 0; k <= int(Band::Kind::ColumnFooter); ++k) {
        if (bandKindTag(Band::Kind(k)) == tag)
            return Category::Band;
    }
    // Every other Tfrx...View tag, known or not, counts as an object, for example TfrxMemoView.
    if (tag.startsWith(QLatin1String("Tfrx")) && tag.endsWith(QLatin1String("View")))
        return Category::Object;
    return Category::Other;
}

// Settings that change what is printed and are not carried out, with the values under which
// they change nothing ('|' between several).
struct Unsupported
{
    Category category;
    const char *name;
    const char *harmless;
};

constexpr Unsupported UnsupportedSettings[] = {
    {Category::Report, "ParentReport", ""},
    {Category::Report, "PrintOptions.Copies", "1"},
    {Category::Report, "EngineOptions.PrintIfEmpty", "True"},
    {Category::Page, "MirrorMargins", "False"},
    {Category::Page, "Duplex", "dmNone"},
    {Category::Page, "PrintOnPreviousPage", "False"},
    {Category::Page, "EndlessHeight", "False"},
    {Category::Page, "EndlessWidth", "False"},
    {Category::Page, "TitleBeforeHeader", "True"},
    {Category::Page, "ResetPageNumbers", "False"},
    {Category::Page, "PrintIfEmpty", "True"},
    {Category::Page, "Frame.Typ", "0"},
    {Category::Band, "AllowSplit", "False"},
    {Category::Band, "PrintOnFirstPage", "True"},
    {Category::Band, "PrintOnLastPage", "True"},
    {Category::Band, "PrintChildIfInvisible", "False"},
    {Category::Band, "ResetPageNumbers", "False"},
    {Category::Band, "OuterJoin", "False"},
    {Category::Band, "FooterAfterEach", "False"},
    {Category::Band, "KeepHeader", "False"},
    {Category::Band, "HideIfSingleDataRecord", "False"},
    {Category::Band, "Vertical", "False"},
    {Category::Band, "DrillDown", "False"},
    {Category::Band, "Frame.Typ", "0"},
    {Category::Band, "Fill.BackColor", "536870911"},
    {Category::Band, "Color", "536870911"},
    {Category::Object, "Rotation", "0"},
    {Category::Object, "CharSpacing", "0"},
    {Category::Object, "ParagraphGap", "0"},
    {Category::Object, "Underlines", "False"},
    {Category::Object, "HideZeros", "False"},
    {Category::Object, "SuppressRepeated", "False"},
    {Category::Object, "AutoWidth", "False"},
    {Category::Object, "RTLReading", "False"},
    {Category::Object, "Clipped", "True"},
    {Category::Object, "WordBreak", "False"},
    {Category::Object, "ExpressionDelimiters", "[,]"},
    {Category::Object, "AllowExpressions", "True"},
    {Category::Object, "Frame.DropShadow", "False"},
    {Category::Object, "FillType", "ftBrush"},
    {Category::Object, "Fill.Style", "bsSolid"},
    {Category::Object, "Duplicates", "dmShow"},
    {Category::Object, "ShiftMode", "smAlways"},
    {Category::Object, "Transparent", "False"},
    {Category::Object, "AutoSize", "False"},
    {Category::Object, "ArrowStart", "False"},
    {Category::Object, "ArrowEnd", "False"},
};

bool harmless(const char *values, const QString &value)
{
    // The value is trimmed and compared without regard to case, so " true " is harmless against
    // "True".
    const QString v = value.trimmed();
    for (const QString &h : QString::fromLatin1(values).split(QLatin1Char('|'))) {
        if (v.compare(h, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString who(const QString &tag, const Attributes &a)
{
    const QString name = a.value(QStringLiteral("Name")).value_or(QString());
    // A named element reads as "Toplam" (TfrxMemoView), and an unnamed one as its bare tag.
    return name.isEmpty() ? tag : QStringLiteral("\"%1\" (%2)").arg(name, tag);
}

// The script's own main block; procedures only run when an event names them.
bool scriptRuns(const QString &script)
{
    static const QRegularExpression end(QStringLiteral(R"(\bend\s*\.\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression begin(QStringLiteral(R"(\bbegin\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString s = script.trimmed();
    if (s.isEmpty())
        return false;
    // Finds the final "end." and the last "begin" before it. Only whitespace between them means an
    // empty main block, so "procedure P; begin X; end; begin end." gives false. With no closing
    // "end." or no "begin" at all, the script is taken to run.
    const QRegularExpressionMatch e = end.match(s);
    if (!e.hasMatch())
        return true;
    const qsizetype b = s.left(e.capturedStart()).lastIndexOf(begin);
    if (b < 0)
        return true;
    // b + 5 skips the word "begin" itself.
    return !s.mid(b + 5, e.capturedStart() - b - 5).trimmed().isEmpty();
}

} // namespace

// Entries are matched by text only, so the same message from another line just raises the first
// entry's count, and that first line is the one kept.
void PrintWarnings::add(qint64 line, const QString &what)
{
    for (Entry &e : m_entries) {
        if (e.what == what) {
            ++e.more;
            return;
        }
    }
    m_entries.append({line, what});
}

QStringList PrintWarnings::list() const
{
    QStringList out;
    for (const Entry &e : m_entries) {
        QString line = tr("Satır %1: %2").arg(e.line).arg(e.what);
        // With more = 3 the line ends in " (3 yerde daha)".
        if (e.more > 0)
            line += tr(" (%1 yerde daha)").arg(e.more);
        out.append(line);
    }
    return out;
}

void PrintWarnings::attributes(const QString &tag, const Attributes &a, qint64 line)
{
    const Category category = categoryOf(tag);
    // An attribute counts as an event when its name is "On" followed by a capital letter, as in
    // OnBeforePrint; an empty handler is not reported.
    static const QRegularExpression event(QStringLiteral("^On[A-Z]"));
    for (const auto &[name, value] : a.list) {
        if (event.match(name).hasMatch() && !value.trimmed().isEmpty()) {
            add(line, tr("%1 — %2 olayı (%3) çalıştırılmıyor.").arg(who(tag, a), name, value));
            continue;
        }
        // Only the report's script text is checked, and only when its main block has statements.
        if (category == Category::Report && name == QLatin1String("ScriptText.Text") && scriptRuns(value)) {
            add(line, tr("şablonun betiği çalıştırılmıyor."));
            continue;
        }
        bool unsupported = false;
        // Several checks below can mark the same attribute, yet it yields at most one
        // "desteklenmiyor" message.
        for (const Unsupported &u : UnsupportedSettings) {
            if (u.category == category && name.compare(QLatin1String(u.name), Qt::CaseInsensitive) == 0 &&
                !harmless(u.harmless, value)) {
                unsupported = true;
                break;
            }
        }
        // Groups keep together and come back on each page; other bands do not.
        if (category == Category::Band && !harmless("False", value) &&
            ((name == QLatin1String("KeepTogether") && tag != bandKindTag(Band::Kind::GroupHeader)) ||
             (name == QLatin1String("ReprintOnNewPage") && tag != bandKindTag(Band::Kind::GroupHeader) &&
              tag != bandKindTag(Band::Kind::Header))))
            unsupported = true;
        // The absolute value is compared, so a negative height is judged by its size; a value
        // parseNumber cannot read gives no warning here.
        if (category == Category::Object &&
            (name.compare(QLatin1String("Font.Height"), Qt::CaseInsensitive) == 0 ||
             name.compare(QLatin1String("Highlight.Font.Height"), Qt::CaseInsensitive) == 0)) {
            // Read as the reader reads it, so that what is said here is what prints.
            if (const auto v = parseNumber(value); v && std::abs(*v) > limits::MaxFontPx)
                add(line, tr("%1 — %2=\"%3\" çok büyük; %4 piksel olarak basılacak.")
                              .arg(who(tag, a), name, value)
                              .arg(limits::MaxFontPx));
        }
        const bool barcode =
            tag == QLatin1String("TfrxBarCodeView") || tag == QLatin1String("TfrxBarcode2DView");
        // For barcodes this replaces the table's verdict on Rotation instead of adding to it: 90,
        // 180 or -90 pass, 45 does not, and a non-numeric value reads as 0 and passes.
        if (barcode && name == QLatin1String("Rotation"))
            unsupported = value.trimmed().toInt() % 90 != 0;
        // A BarType that barcodeSymbology does not recognise is marked unsupported.
        if (barcode && name == QLatin1String("BarType") && !barcodeSymbology(value))
            unsupported = true;
        if (unsupported)
            add(line, tr("%1 — %2=\"%3\" desteklenmiyor.").arg(who(tag, a), name, value));
    }
}

void PrintWarnings::unknownElement(const QString &parent, const QString &tag, const QString &name,
                                   qint64 line)
{
    const QString what = name.isEmpty() ? tag : QStringLiteral("\"%1\" (%2)").arg(name, tag);
    // The message depends on the parent's category, and a parent of category Other adds nothing.
    const Category category = categoryOf(parent);
    if (category == Category::Report) {
        // Data and dialog pages get this special treatment only when they stand directly under the
        // report.
        if (tag == QLatin1String("TfrxDataPage"))
            return; // the designer's page of data components: nothing on paper
        if (tag == QLatin1String("TfrxDialogPage")) {
            add(line, tr("%1 — sorulacak bir form; gösterilmeyecek.").arg(what));
            return;
        }
    }
    if (category == Category::Band)
        add(line, tr("%1 tanınmayan bir nesne; basılmayacak.").arg(what));
    else if (category == Category::Page)
        add(line, tr("%1 tanınmayan bir bant ya da nesne; basılmayacak.").arg(what));
    else if (category == Category::Object)
        add(line, tr("%1 içindeki %2 uygulanmıyor.").arg(parent, what));
    else if (category == Category::Report)
        add(line, tr("%1 tanınmıyor; basılmayacak.").arg(what));
}

} // namespace report
