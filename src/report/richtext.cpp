/*
 * Turns memo text holding a small set of HTML-like tags into paragraphs of plain text with
 * character format ranges. parseRichText walks the text once and gathers literal characters in a
 * pending run. A tag it accepts makes it flush that run into the Builder under the current format,
 * then start a paragraph, open a tag or close one. readTag decides whether the text between '<'
 * and '>' is a tag it draws, readEntity decodes the few entities, and anything else stays as
 * written. The Builder rebuilds its QTextCharFormat from the base Font and its list of open tags
 * after every open and close, so a closing tag need not match the innermost open one.
 */
#include "report/richtext.h"

#include "report/renderer.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace report {

namespace {

// What one open tag changes.
struct OpenTag
{
    // Lowercased tag name; Builder::close matches closing tags against it exactly.
    QString name;
    int style = 0; // fontstyle bits it turns on
    QTextCharFormat::VerticalAlignment vAlign = QTextCharFormat::AlignNormal;
    // Each optional left empty keeps whatever the base font or an earlier open tag set;
    // Builder::update applies open tags in order, so the latest one that sets a value wins.
    std::optional<QColor> color;
    std::optional<int> height; // Font.Height: negative pixels at 96 dpi
    std::optional<QString> face;
};

// Result of readTag. Only when valid does parseRichText treat it as a tag; otherwise the '<' goes
// into the text. closing and lineBreak choose what parseRichText does with it, and open carries
// the name plus what an opening tag changes.
struct Tag
{
    bool valid = false;
    bool closing = false;
    bool lineBreak = false;
    OpenTag open;
};

// Returns whichever of the attribute pattern's three value groups took part: double-quoted,
// single-quoted or bare. capturedStart is -1 for a group that did not match, so an empty quoted
// value such as face="" still counts as present and reads as an empty string.
std::optional<QString> attributeValue(const QRegularExpressionMatch &m)
{
    for (int i : {2, 3, 4}) {
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    }
    return std::nullopt;
}

// Reads what stands between '<' and '>'; an invalid tag when it is none we draw.
Tag readTag(const QString &inner)
{
    // Group 1 is a closing slash, 2 the name (letters only, so '<h1>' never matches), 3 the
    // attribute text, which must begin with whitespace, and 4 a trailing slash. For example 'font
    // color=red' gives the name font and the attributes ' color=red', and '/b' gives a closing tag
    // with no attributes.
    static const QRegularExpression shape(QStringLiteral(R"(^(/?)([A-Za-z]+)((?:\s+[^>]*?)?)\s*(/?)$)"));
    // One name=value pair with optional whitespace around it; the value is quoted either way or
    // bare, and groups 2 to 4 feed attributeValue.
    static const QRegularExpression attribute(
        QStringLiteral(R"re(\s*([A-Za-z]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=]+)))re"));
    Tag tag;
    const auto m = shape.match(inner);
    if (!m.hasMatch())
        return tag;
    tag.closing = m.capturedLength(1) > 0;
    const QString name = m.captured(2).toLower();
    const QString attrs = m.captured(3);
    const bool selfClosing = m.capturedLength(4) > 0;
    // A closing tag takes neither attributes nor a trailing slash, so '</b x>' and '</b/>' come
    // back invalid and stay in the text.
    if (tag.closing && (selfClosing || !attrs.trimmed().isEmpty()))
        return tag;
    tag.open.name = name;
    // br is valid only as an opening tag without attributes, with or without the slash: '<br>',
    // '<br/>' and '<br />' break the line, while '</br>' and '<br clear=all>' stay as text.
    if (name == QLatin1String("br")) {
        tag.lineBreak = !tag.closing && attrs.trimmed().isEmpty();
        tag.valid = tag.lineBreak;
        return tag;
    }
    // Other tags may not close themselves: '<b/>' stays as text.
    if (selfClosing)
        return tag;
    // Style tags take no attributes. A name missing from the list leaves valid false, so '<p>' or
    // '<b class=x>' is kept as written. sub and sup add no style bits and only change the vertical
    // alignment. Closing forms such as '/i' pass through the same loop.
    if (name != QLatin1String("font")) {
        static const QList<std::pair<const char *, int>> styles = {{"b", fontstyle::Bold},
                                                                   {"i", fontstyle::Italic},
                                                                   {"u", fontstyle::Underline},
                                                                   {"s", fontstyle::StrikeOut},
                                                                   {"sub", 0},
                                                                   {"sup", 0}};
        for (const auto &[n, bits] : styles) {
            if (name == QLatin1String(n) && attrs.trimmed().isEmpty()) {
                tag.open.style = bits;
                if (name == QLatin1String("sub"))
                    tag.open.vAlign = QTextCharFormat::AlignSubScript;
                else if (name == QLatin1String("sup"))
                    tag.open.vAlign = QTextCharFormat::AlignSuperScript;
                tag.valid = true;
            }
        }
        return tag;
    }
    // A closing font tag already had to be free of attributes, so nothing more is checked.
    if (tag.closing) {
        tag.valid = true;
        return tag;
    }
    // <font>: every attribute must be one we know, with a value we can read.
    qsizetype at = 0;
    // globalMatch finds pairs anywhere, so at records where the last pair ended. A pair that does
    // not start there means unreadable text lay between. For example, in ' color=red x size=9' the
    // second match starts at the blank before size, not at ' x', and the tag is refused.
    for (auto it = attribute.globalMatch(attrs); it.hasNext();) {
        const auto a = it.next();
        if (a.capturedStart() != at)
            return tag;
        at = a.capturedEnd();
        const QString key = a.captured(1).toLower();
        // Quoted values are trimmed too, so color=' red ' reads as red. A missing value cannot
        // happen once the pattern matched, so the empty fallback only guards the optional.
        const QString value = attributeValue(a).value_or(QString()).trimmed();
        if (key == QLatin1String("color")) {
            // QColor::fromString takes colour names and #-hex forms such as 'red' or '#ff0000';
            // anything it cannot read refuses the whole tag.
            const QColor c = QColor::fromString(value);
            if (!c.isValid())
                return tag;
            tag.open.color = c;
        } else if (key == QLatin1String("size")) {
            // Points, as the designer shows a font's size.
            bool ok = false;
            const double points = value.toDouble(&ok);
            // An unreadable size or one outside 1 to 500 points makes the whole tag invalid rather
            // than being clamped.
            if (!ok || points < 1 || points > 500)
                return tag;
            // Converted to the Font.Height convention. 12 pt gives -lround(12 * 96 / 72) = -16,
            // and 10 pt gives -lround(13.33) = -13.
            tag.open.height = -int(std::lround(points * 96 / 72));
        } else if (key == QLatin1String("face")) {
            if (value.isEmpty())
                return tag;
            tag.open.face = value;
        } else {
            return tag;
        }
    }
    // Text left after the last pair makes the tag invalid, so both ' color=red junk' and a lone '
    // x' are refused. A bare '<font>' has no attributes, is valid and opens a tag that changes
    // nothing.
    if (!attrs.mid(at).trimmed().isEmpty())
        return tag;
    tag.valid = true;
    return tag;
}

// An entity at text[i] ('&'): its character and length, or nothing.
std::optional<std::pair<QString, qsizetype>> readEntity(const QString &text, qsizetype i)
{
    // Anchored at i, so only an entity that begins at this '&' matches. Names are case-sensitive,
    // so '&AMP;' stays as text, and numeric references take one to six decimal digits.
    static const QRegularExpression entity(QStringLiteral(R"(&(amp|lt|gt|quot|nbsp|#(\d{1,6}));)"));
    const auto m =
        entity.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1);
    QString c;
    if (name == QLatin1String("amp"))
        c = QStringLiteral("&");
    else if (name == QLatin1String("lt"))
        c = QStringLiteral("<");
    else if (name == QLatin1String("gt"))
        c = QStringLiteral(">");
    else if (name == QLatin1String("quot"))
        c = QStringLiteral("\"");
    else if (name == QLatin1String("nbsp"))
        c = QString(QChar(0xA0));
    else {
        const uint code = m.captured(2).toUInt();
        // Zero, values above the last Unicode code point and surrogate halves are refused, which
        // leaves the '&' as text. '&#65;' gives 'A', but '&#55296;' (0xD800) is kept as written.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t ucs4 = code;
        // fromUcs4 yields two UTF-16 units for code points above 0xFFFF, which is why a string is
        // returned and not a QChar.
        c = QString::fromUcs4(&ucs4, 1);
    }
    // The length covers the whole match from '&' to ';', so the caller can step past it; '&lt;'
    // gives '<' and 4.
    return std::make_pair(c, m.capturedLength());
}

// Collects paragraphs and their format ranges. m_format always holds the base font with every open
// tag applied, so each append is stored under the format in force at that moment.
class Builder
{
public:
    explicit Builder(const Font &base)
        : m_base(base)
    {
        // A first empty paragraph exists from the start, so append can always use last(), and
        // empty input still yields one empty paragraph.
        m_paragraphs.append(RichParagraph());
        update();
    }

    void append(const QString &s)
    {
        RichParagraph &p = m_paragraphs.last();
        // Extends the last range instead of adding one when the format is unchanged and the range
        // reaches the end of the text. For example, 'ab<font>cd' gives one range from 0 to 4,
        // because an empty font tag leaves the format as it was.
        if (!p.formats.isEmpty() && p.formats.last().format == m_format &&
            p.formats.last().start + p.formats.last().length == p.text.size()) {
            p.formats.last().length += s.size();
        } else {
            p.formats.append({int(p.text.size()), int(s.size()), m_format});
        }
        p.text += s;
    }
    // The new paragraph starts with no ranges, but m_open and m_format carry over, so formatting
    // continues across line breaks.
    void newParagraph() { m_paragraphs.append(RichParagraph()); }
    void open(const OpenTag &t)
    {
        m_open.append(t);
        update();
    }
    // Closes the latest open tag of that name; false when none is open.
    bool close(const QString &name)
    {
        // Searches from the most recently opened tag. With two b tags open, the inner one closes
        // first; a tag of that name may close even when tags opened after it stay open.
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open[i].name == name) {
                m_open.remove(i);
                update();
                return true;
            }
        }
        return false;
    }
    QList<RichParagraph> result() const { return m_paragraphs; }

private:
    // Rebuilds the format from the base font. Style bits add up by OR, while colour, height, face
    // and vertical alignment take the last open tag that sets them. With <font size=12><font
    // size=8> open the text is 8 pt, and closing the inner tag returns it to 12.
    void update()
    {
        Font f = m_base;
        auto vAlign = QTextCharFormat::AlignNormal;
        for (const OpenTag &t : std::as_const(m_open)) {
            f.style |= t.style;
            if (t.vAlign != QTextCharFormat::AlignNormal)
                vAlign = t.vAlign;
            if (t.color)
                f.color = *t.color;
            if (t.height)
                f.height = *t.height;
            if (t.face)
                f.name = *t.face;
        }
        m_format = QTextCharFormat();
        // FontPropertiesAll makes every font property come from f, so nothing is inherited from a
        // default format.
        m_format.setFont(layoutFont(f), QTextCharFormat::FontPropertiesAll);
        // A Font holding an invalid colour is drawn in black.
        m_format.setForeground(f.color.isValid() ? f.color : QColor(Qt::black));
        m_format.setVerticalAlignment(vAlign);
    }

    Font m_base;
    QList<OpenTag> m_open;
    QTextCharFormat m_format;
    QList<RichParagraph> m_paragraphs;
};

} // namespace

QList<RichParagraph> parseRichText(const QString &text, const Font &font)
{
    Builder b(font);
    // run holds literal text since the last flush. It reaches the Builder only before a tag takes
    // effect, a paragraph break or the end, so neighbouring characters share one range.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            b.append(run);
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break, and a lone CR or LF is a break of its own, so 'a\r\n\nb'
            // gives the paragraphs 'a', '' and 'b'.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            flush();
            b.newParagraph();
        } else if (c == QLatin1Char('<')) {
            // Up to the next '>' or '<', whichever comes first: a text full of '<' stays linear.
            qsizetype close = i + 1;
            while (close < text.size() && text.at(close) != QLatin1Char('>') &&
                   text.at(close) != QLatin1Char('<'))
                ++close;
            // With no '>' before the next '<' or the end there is no tag. For example, in 'a < b
            // <b>x</b>' the first '<' stays literal, scanning goes on with the next character and
            // x is bold.
            const Tag tag = close < text.size() && text.at(close) == QLatin1Char('>')
                                ? readTag(text.mid(i + 1, close - i - 1))
                                : Tag();
            if (!tag.valid) {
                // i is not moved past the candidate, so what followed the '<' is read again as
                // ordinary text.
                run += c;
                continue;
            }
            // The pending text goes out before the tag takes effect, so text written before the
            // tag keeps the old format.
            flush();
            if (tag.lineBreak) {
                b.newParagraph();
            } else if (tag.closing) {
                if (!b.close(tag.open.name)) {
                    run += text.mid(i, close - i + 1); // closes nothing: shown as written
                }
            } else {
                b.open(tag.open);
            }
            // Continues after the '>'; the loop's ++i then moves past it.
            i = close;
        } else if (c == QLatin1Char('&')) {
            if (const auto e = readEntity(text, i)) {
                run += e->first;
                // Minus one because the loop's ++i adds the last step.
                i += e->second - 1;
            } else {
                run += c;
            }
        } else {
            run += c;
        }
    }
    flush();
    return b.result();
}

// Parses with a default Font, because only the text is kept: entities are decoded, tags readTag
// accepts are dropped, and everything else stays as written.
QString richPlainText(const QString &text)
{
    QStringList lines;
    for (const RichParagraph &p : parseRichText(text, Font()))
        lines.append(p.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace report
