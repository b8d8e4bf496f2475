/*
 * Keeps the report designer's editable document: a Template, the current page index, the
 * selection, and a background scan's original bytes with their placement. Editing methods build a
 * changed copy of the whole State and hand it to change() or push(), which wrap the before and
 * after snapshots in an undo command; the stack applies it at once through restore(). Band
 * positions are derived rather than stored: bandOrderOf puts bands in print order, and bandRectOf
 * stacks their heights from the top margin, which objectRect, bandAt, drops, moves and pastes use
 * to convert between paper millimetres and band-relative pixels. Free helpers recompose, align and
 * search the scanned form image, and measure text for overflow and baseline placement.
 */
#include "report/designer/designdocument.h"

#include "config/errors.h"
#include "report/renderer.h"
#include "report/templatefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <numeric>

namespace report::designer {

namespace {

// Returns the UTF-8 text unchanged; no translation lookup happens here, so captions and undo texts
// show the source strings as written.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Body bands are the ones kept in the order of their tops between the page-level bands: Header,
// the three data kinds, Footer, GroupHeader and GroupFooter, and any kind not excluded here.
bool isBody(Band::Kind k)
{
    return k != Band::Kind::ReportTitle && k != Band::Kind::PageHeader && k != Band::Kind::PageFooter &&
           k != Band::Kind::ReportSummary && k != Band::Kind::Child && k != Band::Kind::ColumnHeader &&
           k != Band::Kind::ColumnFooter;
}

// The three kinds that walk data rows; addBand gives these a row count, a data set and a 20 mm
// default height instead of 10 mm.
bool isData(Band::Kind k)
{
    return k == Band::Kind::MasterData || k == Band::Kind::DetailData || k == Band::Kind::SubDetailData;
}

// A negative band selects the page's free-standing objects; any other value must be a valid band
// index of p, since it is not checked here.
QList<Object> &objectsOf(Page &p, int band)
{
    return band < 0 ? p.objects : p.bands[band].objects;
}

// New objects are named in Turkish after their kind; names stay identifiers, so without Turkish
// letters.
QString kindPrefix(Object::Kind kind)
{
    // Unknown and any kind outside the switch share the fallback prefix; uniqueName appends a
    // number to whichever prefix comes back.
    switch (kind) {
    case Object::Kind::Memo:
        return QStringLiteral("Metin");
    case Object::Kind::SysMemo:
        return QStringLiteral("SistemMetni");
    case Object::Kind::Line:
        return QStringLiteral("Cizgi");
    case Object::Kind::Shape:
        return QStringLiteral("Sekil");
    case Object::Kind::Picture:
        return QStringLiteral("Resim");
    case Object::Kind::Barcode:
        return QStringLiteral("Barkod");
    case Object::Kind::Unknown:
        break;
    }
    return QStringLiteral("Nesne");
}

QString bandPrefix(Band::Kind kind)
{
    // Prefix handed to uniqueName when addBand or bandPerRow creates a band, so a second band of a
    // kind gets the next free number.
    switch (kind) {
    case Band::Kind::ReportTitle:
        return QStringLiteral("RaporBasligi");
    case Band::Kind::PageHeader:
        return QStringLiteral("SayfaBasligi");
    case Band::Kind::Header:
        return QStringLiteral("Baslik");
    case Band::Kind::MasterData:
        return QStringLiteral("AnaVeri");
    case Band::Kind::DetailData:
        return QStringLiteral("AltVeri");
    case Band::Kind::Footer:
        return QStringLiteral("Altlik");
    case Band::Kind::PageFooter:
        return QStringLiteral("SayfaAltligi");
    case Band::Kind::ReportSummary:
        return QStringLiteral("RaporOzeti");
    case Band::Kind::Child:
        return QStringLiteral("EkBant");
    case Band::Kind::GroupHeader:
        return QStringLiteral("GrupBasligi");
    case Band::Kind::GroupFooter:
        return QStringLiteral("GrupAltligi");
    case Band::Kind::SubDetailData:
        return QStringLiteral("AltAltVeri");
    case Band::Kind::ColumnHeader:
        return QStringLiteral("SutunBasligi");
    case Band::Kind::ColumnFooter:
        return QStringLiteral("SutunAltligi");
    }
    return QStringLiteral("Bant");
}

// A text holding just one field or variable is named after it: "[Fr_Senet."BORCLU"]" -> BORCLU.
QString fieldName(const QString &text)
{
    // The whole trimmed text must be one bracketed item: either a qualified field written as
    // set."FIELD" (capture 1) or a bare identifier such as [Total] (capture 2); text around the
    // brackets makes it fail.
    static const QRegularExpression single(
        QStringLiteral(R"re(^\[\s*(?:[^\]".]+\.\s*"([^"]+)"|([A-Za-z_][A-Za-z0-9_]*))\s*\]$)re"));
    const QRegularExpressionMatch m = single.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // Only one capture can be filled, so the empty first capture means the bare-identifier form
    // matched.
    QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    // Spaces, punctuation and non-ASCII letters become underscores so the name stays an
    // identifier: [Ds."AD SOYAD"] gives AD_SOYAD, and a leading Ü becomes _.
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    // A name starting with a digit, such as one from [Ds."1TAKSIT"], comes back empty so the
    // caller falls back to a numbered kind prefix.
    return name.isEmpty() || name.front().isDigit() ? QString() : name;
}

// Draws the original scan onto a white page-sized canvas at the placement in millimetres and
// re-encodes it; undecodable data or a non-positive width returns the original bytes untouched.
QByteArray composeScan(const QByteArray &original, const ScanPlacement &pl, const Page &page)
{
    const QImage scan = QImage::fromData(original);
    if (scan.isNull() || pl.width <= 0)
        return original;
    // Height follows the scan's aspect ratio: 2480 × 3508 pixels placed 210 mm wide gives 210 ×
    // 3508 / 2480 ≈ 297.04 mm.
    const double heightMm = pl.width * scan.height() / scan.width();
    // Already of the page's shape and placed over it as it is: no need to draw it again.
    if (pl.x == 0 && pl.y == 0 && std::abs(pl.width - page.paperWidth) < 0.01 &&
        std::abs(heightMm - page.paperHeight) < page.paperHeight * 0.005)
        return original;
    // Keep the scan's own sharpness, within reason (12 pixels a millimetre is 300 dpi).
    const double pxPerMm = std::min(scan.width() / pl.width, 12.0);
    // Canvas size is the paper at the chosen density; a 2480-pixel scan 210 mm wide gives about
    // 11.81 px/mm, so an A4 canvas of about 2480 × 3508. At least one pixel per side keeps the
    // image valid for tiny papers.
    QImage canvas(std::max(1, qRound(page.paperWidth * pxPerMm)),
                  std::max(1, qRound(page.paperHeight * pxPerMm)), QImage::Format_RGB32);
    // White outside the placed scan, so a scan moved or shrunk leaves blank paper rather than
    // garbage around it.
    canvas.fill(Qt::white);
    {
        // The painter lives in its own block so it is destroyed, and the drawing finished, before
        // the canvas is encoded below.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(pl.x * pxPerMm, pl.y * pxPerMm, pl.width * pxPerMm, heightMm * pxPerMm), scan);
    }
    // Keeps the original's encoding: data starting with the two marker bytes a JPEG file begins
    // with is written back as JPEG at quality 92, anything else as PNG with the default
    // compression.
    const bool jpeg = original.startsWith("\xFF\xD8");
    QByteArray out;
    // The buffer writes straight into out, which is what the function returns.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 92 : -1);
    return out;
}

} // namespace

// Display name of a band kind for the designer's lists; a kind outside the switch yields an empty
// string.
QString bandCaption(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle:
        return tr("Rapor Başlığı");
    case Band::Kind::PageHeader:
        return tr("Sayfa Başlığı");
    case Band::Kind::Header:
        return tr("Üst Bilgi");
    case Band::Kind::MasterData:
        return tr("Ana Veri");
    case Band::Kind::DetailData:
        return tr("Alt Veri");
    case Band::Kind::Footer:
        return tr("Alt Bilgi");
    case Band::Kind::PageFooter:
        return tr("Sayfa Altlığı");
    case Band::Kind::ReportSummary:
        return tr("Rapor Özeti");
    case Band::Kind::Child:
        return tr("Ek Bant");
    case Band::Kind::GroupHeader:
        return tr("Grup Başlığı");
    case Band::Kind::GroupFooter:
        return tr("Grup Altlığı");
    case Band::Kind::SubDetailData:
        return tr("Alt Alt Veri");
    case Band::Kind::ColumnHeader:
        return tr("Sütun Başlığı");
    case Band::Kind::ColumnFooter:
        return tr("Sütun Altlığı");
    }
    return {};
}

// One-line help text saying when each band kind prints, shown beside the caption; empty for a kind
// outside the switch.
QString bandDescription(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle:
        return tr("Raporun başında bir kez basılır");
    case Band::Kind::PageHeader:
        return tr("Her sayfanın üstünde basılır");
    case Band::Kind::Header:
        return tr("Veri bandının satırlarından önce bir kez basılır");
    case Band::Kind::MasterData:
        return tr("Seçilen veri kümesinin her satırı için basılır");
    case Band::Kind::DetailData:
        return tr("Ana verinin her satırı için, ona bağlı satırlar");
    case Band::Kind::SubDetailData:
        return tr("Alt verinin her satırı için, ona bağlı satırlar");
    case Band::Kind::Footer:
        return tr("Veri bandının satırlarından sonra bir kez basılır");
    case Band::Kind::GroupHeader:
        return tr("Gruplama alanının değeri her değiştiğinde basılır");
    case Band::Kind::GroupFooter:
        return tr("Her grubun sonunda basılır");
    case Band::Kind::Child:
        return tr("Seçili bandın hemen ardından basılır");
    case Band::Kind::ColumnHeader:
        return tr("Her sütunun üstünde basılır");
    case Band::Kind::ColumnFooter:
        return tr("Her sütunun altında basılır");
    case Band::Kind::PageFooter:
        return tr("Her sayfanın altında basılır");
    case Band::Kind::ReportSummary:
        return tr("Raporun sonunda bir kez basılır");
    }
    return {};
}

// Built once on first use; SubDetailData, ColumnHeader and ColumnFooter are not in it, so only the
// kinds listed here are offered by this list.
const QList<Band::Kind> &addableBandKinds()
{
    // The usual ones first: what a form needs most.
    static const QList<Band::Kind> kinds = {
        Band::Kind::MasterData,  Band::Kind::Header,      Band::Kind::Footer,       Band::Kind::GroupHeader,
        Band::Kind::GroupFooter, Band::Kind::Child,       Band::Kind::DetailData,   Band::Kind::PageHeader,
        Band::Kind::PageFooter,  Band::Kind::ReportTitle, Band::Kind::ReportSummary};
    return kinds;
}

// Undo entry holding two full document snapshots; undo and redo just restore one of them, so no
// edit needs its own inverse logic.
class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(DesignDocument *doc, const QString &text, DesignDocument::State before,
                    DesignDocument::State after)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo() override { m_doc->restore(m_before); }
    void redo() override { m_doc->restore(m_after); }

private:
    // Not owned; the command only calls restore on it.
    DesignDocument *m_doc;
    DesignDocument::State m_before;
    DesignDocument::State m_after;
};

// An empty template makes setTemplate build the default new report, so a fresh document always has
// a page.
DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent)
{
    setTemplate(Template{});
}

// A path that does not exist yet opens a new report that remembers the path, so the first save()
// writes there.
void DesignDocument::load(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        setTemplate(Template{}, path);
        return;
    }
    LoadedTemplate loaded = loadTemplateFile(path);
    setTemplate(loaded.tmpl, path);
    // Set after setTemplate because setTemplate clears both warning lists.
    m_warnings = loaded.warnings;
    m_printWarnings = loaded.printWarnings;
}

// Replaces everything the document holds and empties the undo stack; this replacement itself
// cannot be undone.
void DesignDocument::setTemplate(const Template &t, const QString &path)
{
    m_template = t;
    // With no page at all the designer would have nothing to show, so an empty template becomes
    // the default one.
    if (m_template.pages.isEmpty()) {
        // A new report, as the designer starts one.
        m_template = Template::makeDefault();
        m_template.pages[0].name = QStringLiteral("Sayfa1");
        m_template.attributes.set(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    }
    m_fileName = path;
    m_warnings.clear();
    m_printWarnings.clear();
    // Back to the first page and no selection, since old indices may not exist in the new
    // template.
    m_page = 0;
    m_selection.clear();
    m_scanOriginal.clear();
    m_scanPlacement = {};
    // Old snapshots belong to the previous template; undoing into them would bring it back.
    m_undo.clear();
    emit fileNameChanged();
    emit changed();
    emit selectionChanged();
}

// setClean marks the stack's current position as the saved state, so undoing past it shows the
// document as modified again.
void DesignDocument::save()
{
    saveTemplateFile(m_fileName, m_template);
    m_undo.setClean();
}

// The stored file name and its signal change only after the write has returned.
void DesignDocument::saveAs(const QString &path)
{
    saveTemplateFile(path, m_template);
    m_fileName = path;
    m_undo.setClean();
    emit fileNameChanged();
}

// An out-of-range index or the page already shown is ignored; selection and scan state are per
// page, so they are cleared, and the switch is not recorded for undo.
void DesignDocument::setCurrentPage(int index)
{
    if (index < 0 || index >= m_template.pages.size() || index == m_page)
        return;
    m_page = index;
    m_selection.clear();
    m_scanOriginal.clear();
    m_scanPlacement = {};
    emit changed();
    emit selectionChanged();
}

// Keeps only refs that resolve on the current page, drops Unknown objects, and removes duplicates
// while keeping the first occurrence's order; no signal when the filtered result equals the
// current selection.
void DesignDocument::setSelection(const Selection &selection)
{
    Selection valid;
    for (const ItemRef &r : selection) {
        // Objects we do not understand are shown but stay as the file has them.
        const bool editable = r.isObject() && object(r) && object(r)->kind != Object::Kind::Unknown;
        if (editable || (r.isBand() && band(r.band))) {
            if (!valid.contains(r))
                valid.append(r);
        }
    }
    if (valid == m_selection)
        return;
    m_selection = valid;
    emit selectionChanged();
}

// A negative object index means the ref names a band, not an object, so there is nothing to
// return; out-of-range band or object indices give null too.
const Object *DesignDocument::object(const ItemRef &ref) const
{
    if (ref.object < 0)
        return nullptr;
    const QList<Object> *list = nullptr;
    if (ref.band < 0)
        list = &page().objects;
    else if (ref.band < page().bands.size())
        list = &page().bands[ref.band].objects;
    if (!list || ref.object >= list->size())
        return nullptr;
    return &list->at(ref.object);
}

// Null for -1 (the page level) and any index past the current page's bands.
const Band *DesignDocument::band(int index) const
{
    return index >= 0 && index < page().bands.size() ? &page().bands[index] : nullptr;
}

// Object refs in selection order, band refs left out.
QList<ItemRef> DesignDocument::selectedObjects() const
{
    QList<ItemRef> out;
    for (const ItemRef &r : m_selection) {
        if (r.isObject())
            out.append(r);
    }
    return out;
}

QList<int> DesignDocument::bandOrder() const
{
    return bandOrderOf(page());
}

// Print order as indices: title, page header and column header bands first, then body bands by
// top, then summary, unnamed children, column footers and page footer, each band followed by its
// chain of children. Bands with tops 0, 50, 100 of kinds PageFooter, MasterData, ReportTitle come
// out as ReportTitle, MasterData, PageFooter.
QList<int> bandOrderOf(const Page &page)
{
    const QList<Band> &bands = page.bands;
    QList<int> sorted(bands.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Stable sort, so bands with equal tops keep their index order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return bands[a].top < bands[b].top; });
    QList<int> order;
    const auto withChildren = [&](int i) {
        // Follows the child names from band to band; a band already placed or a depth of 32 stops
        // it, so a chain naming itself again cannot loop forever.
        for (int depth = 0; i >= 0 && !order.contains(i) && depth < 32; ++depth) {
            order.append(i);
            const QString child = bands[i].child;
            i = -1;
            // Names match without case; if several Child bands carry the name, the last one in top
            // order wins.
            for (int j : sorted) {
                if (!child.isEmpty() && bands[j].kind == Band::Kind::Child &&
                    bands[j].name.compare(child, Qt::CaseInsensitive) == 0)
                    i = j;
            }
        }
    };
    // Places every not-yet-placed band of one kind, in top order, each with its children.
    const auto allOf = [&](Band::Kind kind) {
        for (int i : sorted) {
            if (bands[i].kind == kind && !order.contains(i))
                withChildren(i);
        }
    };
    allOf(Band::Kind::ReportTitle);
    allOf(Band::Kind::PageHeader);
    allOf(Band::Kind::ColumnHeader);
    // Body bands keep their top order, so moving a band's top is how its print position among body
    // bands changes.
    for (int i : sorted) {
        if (isBody(bands[i].kind))
            withChildren(i);
    }
    allOf(Band::Kind::ReportSummary);
    allOf(Band::Kind::Child); // children nobody names
    allOf(Band::Kind::ColumnFooter);
    allOf(Band::Kind::PageFooter);
    return order;
}

QRectF DesignDocument::bandRect(int index) const
{
    return bandRectOf(page(), index);
}

// y starts at the top margin and grows by each earlier band's height in print order; the stored
// top only decides order, never position. For a band of another page, use this free function with
// that page.
QRectF bandRectOf(const Page &p, int index)
{
    if (index < 0 || index >= p.bands.size())
        return {};
    const Band *b = &p.bands[index];
    double y = p.topMargin;
    for (int i : bandOrderOf(p)) {
        const Band &o = p.bands[i];
        // Band heights and widths are stored in pixels and converted to millimetres here.
        const double h = pxToMm(o.height);
        // The page footer sits on the bottom margin unless the bands above already reach lower:
        // paper 297 mm, bottom margin 10 mm and a 10 mm footer put it at 277 mm at the earliest.
        if (o.kind == Band::Kind::PageFooter)
            y = std::max(y, p.paperHeight - p.bottomMargin - h);
        if (i == index) {
            // A band without a positive width spans the printable width between the margins.
            const double w = b->width > 0 ? pxToMm(b->width) : p.paperWidth - p.leftMargin - p.rightMargin;
            return QRectF(p.leftMargin + pxToMm(b->left), y, w, h);
        }
        y += h;
    }
    return {};
}

// Paper position, in millimetres, that an object's left and top in this band are measured from; -1
// gives the page's margin corner.
QPointF DesignDocument::origin(int band) const
{
    if (band < 0)
        return QPointF(page().leftMargin, page().topMargin);
    return bandRect(band).topLeft();
}

// Rectangle on the paper in millimetres: the band origin plus the object's pixel offsets
// converted.
QRectF DesignDocument::objectRect(const ItemRef &ref) const
{
    const Object *o = object(ref);
    if (!o)
        return {};
    if (o->kind == Object::Kind::Unknown) {
        // Kept as the file wrote it; its place is only read, to show where it stands.
        QXmlStreamReader xml(o->raw.xml);
        // Moves to the first start element, whose attributes hold the stored position.
        while (!xml.atEnd() && !xml.isStartElement())
            xml.readNext();
        const auto value = [&](const char *name) {
            // A missing or unparsable attribute counts as 0.
            return parseNumber(xml.attributes().value(QLatin1String(name)).toString()).value_or(0);
        };
        return QRectF(origin(ref.band) + QPointF(pxToMm(value("Left")), pxToMm(value("Top"))),
                      QSizeF(pxToMm(value("Width")), pxToMm(value("Height"))));
    }
    return QRectF(origin(ref.band) + QPointF(pxToMm(o->left), pxToMm(o->top)),
                  QSizeF(pxToMm(o->width), pxToMm(o->height)));
}

// First band in index order whose rectangle holds the height, top included and bottom excluded; -1
// means none, so the item belongs to the page level.
int DesignDocument::bandAt(double yMm) const
{
    for (int i = 0; i < page().bands.size(); ++i) {
        const QRectF r = bandRect(i);
        if (yMm >= r.top() && yMm < r.bottom())
            return i;
    }
    return -1;
}

// At least the paper height, more when the stacked bands plus the bottom margin run past it.
double DesignDocument::contentHeight() const
{
    double h = page().paperHeight;
    for (int i = 0; i < page().bands.size(); ++i)
        h = std::max(h, bandRect(i).bottom() + page().bottomMargin);
    return h;
}

DesignDocument::State DesignDocument::state() const
{
    // Copies every part an undo entry must bring back, the scan included.
    return {m_template, m_page, m_selection, m_scanOriginal, m_scanPlacement};
}

void DesignDocument::restore(const State &s)
{
    m_template = s.tmpl;
    // The page index is kept inside the restored template's pages.
    m_page = std::clamp(s.page, 0, int(m_template.pages.size()) - 1);
    m_scanOriginal = s.scanOriginal;
    m_scanPlacement = s.scanPlacement;
    // The selection must fit the restored template before anyone looks at it.
    m_selection.clear();
    setSelection(s.selection);
    // Both signals fire every time, since equal refs may now point at different items.
    emit changed();
    emit selectionChanged();
}

void DesignDocument::push(const QString &text, State after)
{
    // The before snapshot is taken now; pushing onto the undo stack runs redo at once, so
    // restore(after) is what applies the edit.
    m_undo.push(new SnapshotCommand(this, text, state(), std::move(after)));
}

void DesignDocument::change(const QString &text, const std::function<void(Template &)> &edit,
                            const std::optional<Selection> &after)
{
    // The edit works on a copy of the whole state; the document changes only through push below.
    State s = state();
    edit(s.tmpl);
    if (after)
        s.selection = *after;
    // A new paper size keeps the scan where it was on the paper, not stretched over the new size.
    const Page &was = page();
    Page &now = s.tmpl.pages[m_page];
    // Only when the same background picture stays but the paper size changed is the scan
    // recomposed at its old placement on the new paper.
    if (!now.backPicture.isEmpty() && now.backPicture == was.backPicture &&
        (now.paperWidth != was.paperWidth || now.paperHeight != was.paperHeight)) {
        s.scanPlacement = scanPlacement();
        // A picture that came with the file has no original yet; its bytes become the original so
        // later recompositions start from them.
        if (s.scanOriginal.isEmpty())
            s.scanOriginal = was.backPicture;
        now.backPicture = composeScan(s.scanOriginal, s.scanPlacement, now);
    }
    // An edit that left the template equal records no undo entry; only the requested selection is
    // applied.
    if (s.tmpl == m_template) {
        setSelection(s.selection);
        return;
    }
    push(text, std::move(s));
}

// One edit function applied to every selected object in a single undo step; nothing happens
// without selected objects.
void DesignDocument::editObjects(const QString &text, const std::function<void(Object &)> &edit)
{
    const QList<ItemRef> refs = selectedObjects();
    if (refs.isEmpty())
        return;
    change(text, [&](Template &t) {
        Page &p = t.pages[m_page];
        for (const ItemRef &r : refs)
            edit(objectsOf(p, r.band)[r.object]);
    });
}

// Frame and fill are always copied; font, alignment, wrap, format and gaps only when both the
// source and the target are Memo or SysMemo, so a Shape passes just its frame and fill to a memo.
void DesignDocument::copyFormat(const Object &from)
{
    const bool text = from.kind == Object::Kind::Memo || from.kind == Object::Kind::SysMemo;
    editObjects(tr("Biçimi kopyala"), [&](Object &o) {
        o.frameTyp = from.frameTyp;
        o.frameWidth = from.frameWidth;
        o.frameColor = from.frameColor;
        o.fill = from.fill;
        if (!text || (o.kind != Object::Kind::Memo && o.kind != Object::Kind::SysMemo))
            return;
        o.font = from.font;
        o.hAlign = from.hAlign;
        o.vAlign = from.vAlign;
        o.wordWrap = from.wordWrap;
        o.formatKind = from.formatKind;
        o.formatStr = from.formatStr;
        o.gapX = from.gapX;
        o.gapY = from.gapY;
    });
}

// Moves the selected objects by the pixel offsets through moveObjects.
void DesignDocument::moveSelection(double dxPx, double dyPx)
{
    moveObjects(selectedObjects(), dxPx, dyPx);
}

// Width and height change by the deltas but never go below zero; all selected objects change in
// one undo step.
void DesignDocument::resizeSelection(double dwPx, double dhPx)
{
    editObjects(tr("Boyutlandır"), [&](Object &o) {
        o.width = std::max(0.0, o.width + dwPx);
        o.height = std::max(0.0, o.height + dhPx);
    });
}

// Replaces the object's band-relative position and size in pixels; a ref that does not resolve is
// ignored.
void DesignDocument::setObjectGeometry(const ItemRef &ref, const QRectF &px)
{
    if (!object(ref))
        return;
    change(tr("Boyutlandır"), [&](Template &t) {
        Object &o = objectsOf(t.pages[m_page], ref.band)[ref.object];
        o.left = px.left();
        o.top = px.top();
        o.width = px.width();
        o.height = px.height();
    });
}

void DesignDocument::moveObjects(const QList<ItemRef> &refs, double dxPx, double dyPx, int targetBand)
{
    if (refs.isEmpty())
        return;
    // When no band change is asked for, or every object is already in the target band, it is a
    // plain offset of left and top.
    if (targetBand == KeepBand ||
        std::all_of(refs.begin(), refs.end(), [&](const ItemRef &r) { return r.band == targetBand; })) {
        change(tr("Taşı"), [&](Template &t) {
            Page &p = t.pages[m_page];
            for (const ItemRef &r : refs) {
                Object &o = objectsOf(p, r.band)[r.object];
                o.left += dxPx;
                o.top += dyPx;
            }
        });
        return;
    }
    // Into another band: the objects keep their place on the paper.
    const QPointF to = origin(targetBand);
    QList<Object> moved;
    for (const ItemRef &r : refs) {
        // Every ref must resolve; the copies are taken before any removal shifts indices.
        Object o = *object(r);
        const QPointF from = origin(r.band);
        o.left += dxPx + mmToPx(from.x() - to.x());
        o.top += dyPx + mmToPx(from.y() - to.y());
        moved.append(o);
    }
    // Removal runs from the highest object index down so earlier removals do not shift the ones
    // still to come.
    QList<ItemRef> sorted = refs;
    std::sort(sorted.begin(), sorted.end(),
              [](const ItemRef &a, const ItemRef &b) { return a.object > b.object; });
    // Objects left in the target band after the removals; the moved ones are appended after them.
    // A target with 5 objects, 2 of them moving, gives new indices 3, 4, ...
    const int staying =
        int((targetBand < 0 ? page().objects : page().bands[targetBand].objects).size()) -
        int(std::count_if(refs.begin(), refs.end(), [&](const ItemRef &r) { return r.band == targetBand; }));
    Selection after;
    for (int i = 0; i < moved.size(); ++i)
        after.append({targetBand, staying + i});
    change(
        tr("Taşı"),
        [&](Template &t) {
            Page &p = t.pages[m_page];
            for (const ItemRef &r : sorted)
                objectsOf(p, r.band).removeAt(r.object);
            objectsOf(p, targetBand).append(moved);
        },
        after);
}

// Sorted with the highest band first and, within a band, the highest object first, so each removal
// leaves the remaining refs valid.
void DesignDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    Selection refs = m_selection;
    // Objects in a removed band go with it; the empty selection afterwards avoids refs to removed
    // items.
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    change(
        tr("Sil"),
        [&](Template &t) {
            Page &p = t.pages[m_page];
            for (const ItemRef &r : refs) {
                if (r.isObject())
                    objectsOf(p, r.band).removeAt(r.object);
            }
            for (const ItemRef &r : refs) { // bands last, highest first, so the indices above hold
                if (r.isBand())
                    p.bands.removeAt(r.band);
            }
        },
        Selection{});
}

// Every selected object lines up with the first selected one; shifts are worked out in paper
// millimetres from objectRect, so objects in different bands line up on the paper. Fewer than two
// objects does nothing.
void DesignDocument::align(Align how)
{
    const QList<ItemRef> refs = selectedObjects();
    if (refs.size() < 2)
        return;
    // The first object in selection order is the reference; its own shift comes out zero.
    const QRectF ref = objectRect(refs.first());
    QList<QPointF> shifts; // mm
    for (const ItemRef &r : refs) {
        const QRectF o = objectRect(r);
        switch (how) {
        case Align::Left:
            shifts.append({ref.left() - o.left(), 0});
            break;
        case Align::Right:
            shifts.append({ref.right() - o.right(), 0});
            break;
        case Align::Top:
            shifts.append({0, ref.top() - o.top()});
            break;
        case Align::Bottom:
            shifts.append({0, ref.bottom() - o.bottom()});
            break;
        case Align::HCenter:
            shifts.append({ref.center().x() - o.center().x(), 0});
            break;
        case Align::VCenter:
            shifts.append({0, ref.center().y() - o.center().y()});
            break;
        }
    }
    change(tr("Hizala"), [&](Template &t) {
        Page &p = t.pages[m_page];
        for (int i = 0; i < refs.size(); ++i) {
            Object &o = objectsOf(p, refs[i].band)[refs[i].object];
            // Shifts are applied as pixel changes to the band-relative position, each object
            // keeping its band.
            o.left += mmToPx(shifts[i].x());
            o.top += mmToPx(shifts[i].y());
        }
    });
}

// Copies the first selected object's size: width only for Width, height only for Height, both for
// any other value.
void DesignDocument::sameSize(SameSize how)
{
    const QList<ItemRef> refs = selectedObjects();
    if (refs.size() < 2)
        return;
    // A copy, since editObjects changes the objects the reference would point at.
    const Object first = *object(refs.first());
    editObjects(tr("Aynı boyut"), [&](Object &o) {
        if (how != SameSize::Height)
            o.width = first.width;
        if (how != SameSize::Width)
            o.height = first.height;
    });
}

// Within each band, the selected objects move to the end of its list (drawn last, on top) or to
// its start, keeping their relative order.
void DesignDocument::raiseSelection(bool toFront)
{
    QList<ItemRef> refs = selectedObjects();
    if (refs.isEmpty())
        return;
    // Ascending by band then object, so each band's copies below keep their present order.
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band < b.band : a.object < b.object;
    });
    Selection after;
    // QMap keeps bands in ascending order, -1 first, which fixes the order of the new selection.
    QMap<int, QList<Object>> moved; // by band, in their present order
    for (const ItemRef &r : refs)
        moved[r.band].append(*object(r));
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        const int band = it.key();
        const int count = int((band < 0 ? page().objects : page().bands[band].objects).size());
        // To the front, n moved objects end up as the last n of the band's list; to the back, as
        // the first n.
        const int first = toFront ? count - int(it->size()) : 0;
        for (int i = 0; i < it->size(); ++i)
            after.append({band, first + i});
    }
    change(
        toFront ? tr("Öne getir") : tr("Arkaya gönder"),
        [&](Template &t) {
            Page &p = t.pages[m_page];
            // Removing in reverse of the sort goes from the highest index down in each band, so
            // the indices still to remove stay valid.
            for (auto it = refs.crbegin(); it != refs.crend(); ++it)
                objectsOf(p, it->band).removeAt(it->object);
            for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
                QList<Object> &list = objectsOf(p, it.key());
                if (toFront)
                    list.append(*it);
                else
                    list = *it + list;
            }
        },
        after);
}

// Case-insensitive check across all pages, their objects and bands; page names are not checked
// here.
bool DesignDocument::nameTaken(const QString &name) const
{
    for (const Page &p : m_template.pages) {
        for (const Object &o : p.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        for (const Band &b : p.bands) {
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            for (const Object &o : b.objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}

// A blank object of the kind at default sizes, converted from millimetres to pixels; a Line gets
// zero height. Position and name are left for addObject.
Object DesignDocument::newObject(Object::Kind kind)
{
    Object o;
    o.kind = kind;
    o.tag = objectKindTag(kind);
    switch (kind) {
    case Object::Kind::Line:
        o.width = mmToPx(50);
        o.height = 0;
        break;
    case Object::Kind::Shape:
        o.width = mmToPx(40);
        o.height = mmToPx(20);
        break;
    case Object::Kind::Picture:
        o.width = mmToPx(30);
        o.height = mmToPx(30);
        break;
    default:
        o.width = mmToPx(50);
        o.height = mmToPx(5);
        break;
    }
    return o;
}

// A memo whose text is the dropped expression, so addObject can name it after the field.
Object DesignDocument::newFieldObject(const QString &expression)
{
    Object o = newObject(Object::Kind::Memo);
    o.text = expression;
    return o;
}

// On a scanned form the field snaps to a blank line found near the drop: its baseline goes on the
// line's left end and its width takes the line's length. Without a line, the drop point snaps to
// the grid: 5 mm turns (12.4, 33) into (10, 35).
void DesignDocument::dropField(const QString &expression, const QPointF &atMm, double gridMm)
{
    Object o = newFieldObject(expression);
    QPointF baseline = atMm;
    std::optional<QLineF> line;
    if (hasScan())
        line = blankLineAt(QImage::fromData(page().backPicture),
                           QSizeF(page().paperWidth, page().paperHeight), atMm);
    if (line) {
        baseline = line->p1();
        o.width = mmToPx(line->length());
    } else if (gridMm > 0) {
        baseline = QPointF(std::round(atMm.x() / gridMm) * gridMm, std::round(atMm.y() / gridMm) * gridMm);
    }
    // The band is the one under the drop, even where the text's top reaches above it.
    addObject(o, baseline - QPointF(0, baselineOffsetMm(o)), bandAt(atMm.y()));
}

// Highest number found after the prefix (case ignored) plus one: Metin1, Metin4 and MetinX give
// Metin5, so gaps are never reused and names without a number after the prefix do not count.
QString DesignDocument::uniqueName(const QString &prefix) const
{
    int highest = 0;
    const auto see = [&](const QString &name) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            bool ok = false;
            const int n = name.mid(prefix.size()).toInt(&ok);
            if (ok)
                highest = std::max(highest, n);
        }
    };
    for (const Page &p : m_template.pages) {
        see(p.name);
        for (const Object &o : p.objects)
            see(o.name);
        for (const Band &b : p.bands) {
            see(b.name);
            for (const Object &o : b.objects)
                see(o.name);
        }
    }
    return prefix + QString::number(highest + 1);
}

// Printable width of the page, converted to pixels for a band's width.
double DesignDocument::pageWidthPx(const Page &p)
{
    return mmToPx(p.paperWidth - p.leftMargin - p.rightMargin);
}

// Appends a reference built from the name unless one exists with that name, or with no name and
// that component, case ignored; an empty name adds nothing.
void DesignDocument::ensureDataSet(Template &t, const QString &name)
{
    if (name.isEmpty())
        return;
    for (const DataSetRef &d : t.dataSets) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0 ||
            (d.name.isEmpty() && d.component.compare(name, Qt::CaseInsensitive) == 0))
            return;
    }
    t.dataSets.append({name, name});
}

// The band is the one under the given height, or the page level when there is none.
void DesignDocument::addObject(Object o, const QPointF &atMm)
{
    addObject(std::move(o), atMm, bandAt(atMm.y()));
}

// atMm is a paper position; the stored position is the offset from the band's origin, in pixels.
void DesignDocument::addObject(Object o, const QPointF &atMm, int b)
{
    const QPointF at = atMm - origin(b);
    o.left = mmToPx(at.x());
    o.top = mmToPx(at.y());
    // A field memo is named after its field, then BORCLU2, BORCLU3... while that name is taken;
    // other objects get the kind prefix with the next free number.
    if (o.name.isEmpty()) {
        const QString named = fieldName(o.text);
        o.name = named.isEmpty() ? uniqueName(kindPrefix(o.kind)) : named;
        for (int n = 2; !named.isEmpty() && nameTaken(o.name); ++n)
            o.name = named + QString::number(n);
    }
    // The object is appended, so its index in the new selection is the list's present size.
    const int index = int((b < 0 ? page().objects : page().bands[b].objects).size());
    // A field dropped from the list brings its data set into the template's list.
    static const QRegularExpression field(QStringLiteral(R"(\[\s*([^\]".]+)\s*\.\s*")"));
    // The first bracketed qualified field in the text names the data set, e.g. Ds from [Ds."X"];
    // text without one gives an empty name, which ensureDataSet ignores.
    const QString dataSet = field.match(o.text).captured(1).trimmed();
    change(
        tr("Nesne ekle"),
        [&](Template &t) {
            objectsOf(t.pages[m_page], b).append(o);
            ensureDataSet(t, dataSet);
        },
        Selection{{b, index}});
}

// The four single kinds are never added twice: if the page has one already, it is selected
// instead.
void DesignDocument::addBand(Band::Kind kind, const QString &dataSet, const QString &condition)
{
    const Page &p = page();
    const auto existing =
        std::find_if(p.bands.begin(), p.bands.end(), [&](const Band &b) { return b.kind == kind; });
    const bool single = kind == Band::Kind::ReportTitle || kind == Band::Kind::PageHeader ||
                        kind == Band::Kind::PageFooter || kind == Band::Kind::ReportSummary;
    if (single && existing != p.bands.end()) {
        setSelection({{int(existing - p.bands.begin()), -1}});
        return;
    }
    Band b;
    b.kind = kind;
    b.name = uniqueName(bandPrefix(kind));
    b.width = pageWidthPx(p);
    // 20 mm high for data bands, 10 mm for the others.
    b.height = mmToPx(isData(kind) ? 20 : 10);
    if (isData(kind)) {
        b.rowCount = 1;
        b.dataSet = dataSet;
    }
    if (kind == Band::Kind::GroupHeader)
        b.condition = condition;

    // Bands print in the order of their tops; put the new one where its kind belongs.
    QList<int> order = bandOrder();
    // Kind of the band at a given place in the print order.
    const auto kindAt = [&](int pos) { return p.bands[order[pos]].kind; };
    // Place after the last body band: the end of the order, moved before a trailing page footer or
    // summary.
    const auto endOfBody = [&] {
        int pos = int(order.size());
        while (pos > 0 &&
               (kindAt(pos - 1) == Band::Kind::PageFooter || kindAt(pos - 1) == Band::Kind::ReportSummary))
            --pos;
        return pos;
    };
    int pos = endOfBody();
    int parent = -1;
    // Header and GroupHeader go before the first MasterData, GroupFooter after the last data band,
    // DetailData and SubDetailData after the last MasterData or DetailData; kinds not matched, or
    // no such band, keep the end of the body.
    switch (kind) {
    case Band::Kind::ReportTitle:
        pos = 0;
        break;
    case Band::Kind::PageHeader:
        pos = !order.isEmpty() && kindAt(0) == Band::Kind::ReportTitle ? 1 : 0;
        break;
    case Band::Kind::Header:
    case Band::Kind::GroupHeader:
        for (int i = 0; i < order.size(); ++i) {
            if (kindAt(i) == Band::Kind::MasterData) {
                pos = i;
                break;
            }
        }
        break;
    case Band::Kind::GroupFooter:
        for (int i = 0; i < order.size(); ++i) {
            if (isData(kindAt(i)))
                pos = i + 1;
        }
        break;
    case Band::Kind::DetailData:
    case Band::Kind::SubDetailData:
        for (int i = 0; i < order.size(); ++i) {
            if (kindAt(i) == Band::Kind::MasterData || kindAt(i) == Band::Kind::DetailData)
                pos = i + 1;
        }
        break;
    case Band::Kind::ReportSummary:
        pos = int(order.size());
        // The summary goes last, but before a page footer that closes the order.
        if (pos > 0 && kindAt(pos - 1) == Band::Kind::PageFooter)
            --pos;
        break;
    case Band::Kind::PageFooter:
        pos = int(order.size());
        break;
    case Band::Kind::Child:
        // A Child attaches to the last selected band that has no child yet and prints right after
        // it; without one it goes to the end of the body, named by no band.
        for (const ItemRef &r : m_selection) {
            if (r.isBand() && p.bands[r.band].child.isEmpty())
                parent = r.band;
        }
        if (parent >= 0)
            pos = int(order.indexOf(parent)) + 1;
        break;
    default:
        break;
    }
    const int index = int(p.bands.size());
    // The new band's index is the end of the list it is appended to, placed at its slot in the
    // order.
    order.insert(pos, index);
    change(
        tr("Bant ekle"),
        [&](Template &t) {
            ensureDataSet(t, b.dataSet);
            Page &tp = t.pages[m_page];
            tp.bands.append(b);
            if (parent >= 0)
                tp.bands[parent].child = b.name;
            // Tops are rewritten as a running sum of heights in the new order, so sorting by top,
            // as bandOrderOf does, gives exactly this order.
            double top = 0;
            for (int i : order) {
                tp.bands[i].top = top;
                top += tp.bands[i].height;
            }
        },
        Selection{{index, -1}});
}

// Moves the selected objects, or all page-level objects when nothing is selected, into a new
// MasterData band that starts a new page for every row; Unknown objects stay where they are. The
// band's data set is added to the template if missing, and each object keeps its place on the
// paper.
void DesignDocument::bandPerRow(const QString &dataSet)
{
    QList<ItemRef> refs = selectedObjects();
    if (refs.isEmpty()) {
        for (int i = 0; i < page().objects.size(); ++i)
            refs.append({-1, i});
    }
    // Runs before any change, so every ref still resolves.
    refs.removeIf([&](const ItemRef &r) { return object(r)->kind == Object::Kind::Unknown; });
    if (refs.isEmpty() || dataSet.isEmpty())
        return;
    // Where each object stands on the paper before it changes band.
    QList<std::pair<Object, QPointF>> moved;
    // Lowest object bottom on the paper, in millimetres, which sets the new band's height below.
    double bottom = 0;
    for (const ItemRef &r : refs) {
        moved.append({*object(r), objectRect(r).topLeft()});
        bottom = std::max(bottom, objectRect(r).normalized().bottom());
    }
    // Highest band, then highest object first, for safe removal.
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    Band b;
    b.kind = Band::Kind::MasterData;
    b.name = uniqueName(bandPrefix(b.kind));
    b.width = pageWidthPx(page());
    b.dataSet = dataSet;
    b.startNewPage = true;
    const int index = int(page().bands.size());
    change(
        tr("Her taksit için bir sayfa"),
        [&](Template &t) {
            ensureDataSet(t, dataSet);
            Page &p = t.pages[m_page];
            for (const ItemRef &r : refs)
                objectsOf(p, r.band).removeAt(r.object);
            // The first band of the body, so that it starts where the page's objects start.
            QList<int> order = bandOrderOf(p);
            // Placed before the first body band, after the title and header bands.
            int pos = 0;
            while (pos < order.size() && !isBody(p.bands[order[pos]].kind))
                ++pos;
            order.insert(pos, index);
            p.bands.append(b);
            const auto stack = [&] {
                double top = 0;
                for (int i : order) {
                    p.bands[i].top = top;
                    top += p.bands[i].height;
                }
            };
            // Stacked once to find the new band's origin, then again after its height changes so
            // the stored tops stay a running sum in the same order.
            stack();
            const QPointF origin = bandRectOf(p, index).topLeft();
            // Reaches the lowest object, at least 10 mm: origin at 30 mm and lowest bottom at 95
            // mm give 65 mm.
            p.bands[index].height = mmToPx(std::max(10.0, bottom - origin.y()));
            stack();
            // Bound by value, so each appended object is a fresh copy positioned relative to the
            // new band.
            for (auto [o, at] : moved) {
                o.left = mmToPx(at.x() - origin.x());
                o.top = mmToPx(at.y() - origin.y());
                p.bands[index].objects.append(o);
            }
        },
        Selection{{index, -1}});
}

// Each object's position is made relative to the page's margin corner so paste can place it in
// whichever band lies under it; selected bands are not copied, and no objects give empty data.
QByteArray DesignDocument::copySelection() const
{
    // Objects travel as a page of their own, placed from the page's margin corner.
    Template t;
    Page p;
    const QPointF pageOrigin = origin(-1);
    for (const ItemRef &r : selectedObjects()) {
        Object o = *object(r);
        const QPointF shift = origin(r.band) - pageOrigin;
        o.left += mmToPx(shift.x());
        o.top += mmToPx(shift.y());
        p.objects.append(o);
    }
    if (p.objects.isEmpty())
        return {};
    t.pages.append(p);
    return writeTemplate(t);
}

// Data readTemplate rejects is ignored; only the page-level objects of the first pasted page are
// used.
void DesignDocument::paste(const QByteArray &xml)
{
    Template pasted;
    try {
        pasted = readTemplate(xml, QString()).tmpl;
    } catch (const AppError &) {
        return; // not ours
    }
    if (pasted.pages.isEmpty() || pasted.pages.first().objects.isEmpty())
        return;
    QList<Object> objects = pasted.pages.first().objects;
    const QPointF pageOrigin = origin(-1);
    // Pasted over the originals they would hide them; shift by two millimetres then.
    bool covers = false;
    // Any pasted object whose top-left lies within 0.05 mm (Manhattan) of any existing object's
    // top-left triggers the shift, which then moves every pasted object by 2 mm on both axes.
    for (const Object &o : objects) {
        const QRectF at(pageOrigin + QPointF(pxToMm(o.left), pxToMm(o.top)),
                        QSizeF(pxToMm(o.width), pxToMm(o.height)));
        for (int b = -1; b < page().bands.size() && !covers; ++b) {
            const QList<Object> &list = b < 0 ? page().objects : page().bands[b].objects;
            for (int i = 0; i < list.size() && !covers; ++i)
                covers = (objectRect({b, i}).topLeft() - at.topLeft()).manhattanLength() < 0.05;
        }
    }
    const double shift = covers ? mmToPx(2) : 0;
    Selection after;
    QStringList names;
    // Gives each pasted object a name free in the template and among names given earlier in this
    // paste.
    const auto fresh = [&](const Object &o) {
        QString name = o.name;
        const auto taken = [&](const QString &n) {
            return names.contains(n, Qt::CaseInsensitive) || nameTaken(n);
        };
        if (name.isEmpty() || taken(name)) {
            // Trailing digits come off the taken name, so Metin3 is renumbered from the Metin
            // prefix; uniqueName looks only at the template, so the loop goes on to prefix2,
            // prefix3... until a name is free in this paste too.
            QString prefix = name.isEmpty() ? kindPrefix(o.kind) : name;
            while (!prefix.isEmpty() && prefix.back().isDigit())
                prefix.chop(1);
            name = uniqueName(prefix);
            for (int n = 2; taken(name); ++n)
                name = prefix + QString::number(n);
        }
        names.append(name);
        return name;
    };
    QList<std::pair<int, Object>> placed;
    QMap<int, int> counts; // objects per band, to know where the pasted ones land
    for (Object o : objects) {
        o.left += shift;
        o.top += shift;
        o.name = fresh(o);
        // The band is the one under the object's top-left on the paper, and the position is made
        // relative to its origin.
        const QPointF abs = pageOrigin + QPointF(pxToMm(o.left), pxToMm(o.top));
        const int b = bandAt(abs.y());
        const QPointF rel = abs - origin(b);
        o.left = mmToPx(rel.x());
        o.top = mmToPx(rel.y());
        placed.append({b, o});
        // Counts start at the band's present size and grow with each placement, so the selection
        // indices match the order of the appends.
        if (!counts.contains(b))
            counts[b] = int((b < 0 ? page().objects : page().bands[b].objects).size());
        after.append({b, counts[b]++});
    }
    change(
        tr("Yapıştır"),
        [&](Template &tt) {
            Page &p = tt.pages[m_page];
            for (const auto &[b, o] : placed)
                objectsOf(p, b).append(o);
        },
        after);
}

// Empty bytes remove the scan and stop it from printing; other bytes become the original, placed
// at the paper's corner, paper-wide unless the picture records a usable resolution.
void DesignDocument::setScan(const QByteArray &encoded)
{
    State s = state();
    Page &p = s.tmpl.pages[m_page];
    s.scanOriginal = encoded;
    s.scanPlacement = {0, 0, p.paperWidth};
    // A scanner writes its resolution into the picture, so the scan can lie at the form's true
    // size. 72 and 96 dpi are what programs write when they know nothing; then fit the paper.
    const QImage scan = QImage::fromData(encoded);
    // Converts dots per metre to dots per inch: 11811 gives 300.
    const double dpi = scan.dotsPerMeterX() * 0.0254;
    // A 2480-pixel scan at 300 dpi lies 2480 / 300 × 25.4 ≈ 209.97 mm wide.
    if (!scan.isNull() && dpi >= 100 && dpi <= 1200)
        s.scanPlacement.width = scan.width() / dpi * 25.4;
    p.backPicture = encoded.isEmpty() ? QByteArray() : composeScan(encoded, s.scanPlacement, p);
    if (encoded.isEmpty())
        p.printBackPicture = false;
    // Pushed directly, so an undo entry is made even when the template comes out equal.
    push(encoded.isEmpty() ? tr("Taramayı kaldır") : tr("Tarama ekle"), std::move(s));
}

ScanPlacement DesignDocument::scanPlacement() const
{
    // A picture that came with the file covers the page.
    return m_scanOriginal.isEmpty() ? ScanPlacement{0, 0, page().paperWidth} : m_scanPlacement;
}

// Always recomposes from the original bytes, never from an earlier composition, so repeated
// placing does not degrade or crop the scan. Without a scan it does nothing.
void DesignDocument::placeScan(const ScanPlacement &placement)
{
    if (!hasScan())
        return;
    State s = state();
    // The first placement of a picture from the file takes that picture as the original.
    if (s.scanOriginal.isEmpty())
        s.scanOriginal = page().backPicture;
    s.scanPlacement = placement;
    Page &p = s.tmpl.pages[m_page];
    p.backPicture = composeScan(s.scanOriginal, placement, p);
    push(tr("Taramayı yerleştir"), std::move(s));
}

// Widest placement at the corner that fits both the paper's width and height at the scan's aspect:
// aspect 0.5 on 210 × 297 gives min(210, 148.5) = 148.5 mm.
ScanPlacement DesignDocument::fittedScanPlacement() const
{
    const QImage scan = QImage::fromData(scanSource());
    const Page &p = page();
    if (scan.isNull() || scan.height() <= 0)
        return {0, 0, p.paperWidth};
    const double aspect = double(scan.width()) / scan.height();
    return {0, 0, std::min(p.paperWidth, p.paperHeight * aspect)};
}

// seen are where two marks appear on the paper under the current placement, real where they
// belong; the result only scales and shifts the scan, with no rotation. Placement at 0,0 width
// 200, seen (20,30) and (180,30), real (21,31) and (191,31) give width 212.5 at (-0.25, -0.875).
std::optional<ScanPlacement> alignByTwoPoints(const ScanPlacement &current, const QPointF &seen1,
                                              const QPointF &real1, const QPointF &seen2,
                                              const QPointF &real2)
{
    if (current.width <= 0)
        return std::nullopt;
    // Where the marks are on the scan, in scan widths from its corner: what no placement changes.
    const QPointF corner(current.x, current.y);
    const QPointF u1 = (seen1 - corner) / current.width;
    const QPointF u2 = (seen2 - corner) / current.width;
    const QPointF du = u2 - u1;
    const double seenApart = std::hypot(du.x(), du.y());
    // Marks at the same spot give no scale, so no placement is returned.
    if (seenApart < 1e-6)
        return std::nullopt;
    const QPointF dr = real2 - real1;
    // New width is the real distance over the distance in scan widths: 170 / 0.8 = 212.5 mm.
    const double width = std::hypot(dr.x(), dr.y()) / seenApart;
    if (width <= 0)
        return std::nullopt;
    // Both marks weigh the same: a small error in one typed point is shared, not left on one.
    const QPointF at = ((real1 - u1 * width) + (real2 - u2 * width)) / 2;
    return ScanPlacement{at.x(), at.y(), width};
}

// Searches the grayscale form near the cursor for a long dark horizontal run, an underline or
// dotted fill line, and returns it in paper millimetres at the line's top edge; the image is taken
// to span the whole paper.
std::optional<QLineF> blankLineAt(const QImage &paper, const QSizeF &paperMm, const QPointF &atMm)
{
    if (paper.isNull() || paperMm.width() <= 0 || paperMm.height() <= 0)
        return std::nullopt;
    const QImage img = paper.convertToFormat(QImage::Format_Grayscale8);
    // Pixels per millimetre on each axis.
    const double sx = img.width() / paperMm.width(), sy = img.height() / paperMm.height();
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.constScanLine(y)[x] < 128;
    };
    const int cx = int(atMm.x() * sx), cy = int(atMm.y() * sy);
    const int reachY = std::max(1, qRound(1.5 * sy));    // the cursor may be a little off the line
    const int reachX = std::max(1, qRound(0.5 * sx));    // or between two dots of a dotted one
    const int maxGap = std::max(1, qRound(1.0 * sx));    // dots further apart are not one line
    const int minLength = qRound(8 * sx);                // shorter runs are letters, not blanks
    const int clearance = std::max(2, qRound(1.2 * sy)); // a line, not text or a filled box
    // Rows nearest the cursor first: cy, cy + 1, cy - 1, cy + 2...
    for (int i = 0; i <= 2 * reachY; ++i) {
        {
            // Covers the rows from cy - reachY to cy + reachY, alternating below and above.
            const int y = cy + (i % 2 ? 1 : -1) * ((i + 1) / 2);
            int x0 = -1;
            // The nearest dark pixel within reachX, trying the right side first at each distance.
            for (int e = 0; e <= reachX && x0 < 0; ++e) {
                if (dark(cx + e, y))
                    x0 = cx + e;
                else if (dark(cx - e, y))
                    x0 = cx - e;
            }
            if (x0 < 0)
                continue;
            int left = x0, right = x0, inked = 1;
            // Extends left while gaps stay within maxGap, counting dark pixels so dotted lines can
            // be told from sparse marks.
            for (int x = x0 - 1, gap = 0; x >= 0 && gap <= maxGap; --x) {
                if (dark(x, y)) {
                    left = x;
                    gap = 0;
                    ++inked;
                } else {
                    ++gap;
                }
            }
            for (int x = x0 + 1, gap = 0; x < img.width() && gap <= maxGap; ++x) {
                if (dark(x, y)) {
                    right = x;
                    gap = 0;
                    ++inked;
                } else {
                    ++gap;
                }
            }
            const int length = right - left + 1;
            // Runs under 8 mm or less than 40% inked are skipped; at 300 dpi, about 11.8 px/mm, a
            // line needs about 94 pixels.
            if (length < minLength || inked < length * 0.4)
                continue;
            // Thickness is measured at the found pixel only, up to the clearance, so a tall dark
            // area is not followed far.
            int top = y;
            while (dark(x0, top - 1) && y - top < clearance)
                --top;
            int bottom = y;
            while (dark(x0, bottom + 1) && bottom - y < clearance)
                ++bottom;
            const auto coverage = [&](int row) {
                int n = 0;
                for (int x = left; x <= right; ++x)
                    n += dark(x, row);
                return double(n) / length;
            };
            // Rows one clearance beyond the line's top and bottom must be mostly blank across its
            // span, or it is text or a filled box.
            if (coverage(top - clearance) > 0.3 || coverage(bottom + clearance) > 0.3)
                continue;
            // Right is inclusive, so the line ends at right + 1.
            return QLineF(left / sx, top / sy, (right + 1) / sx, top / sy);
        }
    }
    return std::nullopt;
}

// Lists every dark horizontal and vertical run at least 8 mm long, in paper millimetres; a thick
// line is listed once, at its first row or column.
ScanLines findScanLines(const QImage &paper, const QSizeF &paperMm)
{
    ScanLines out;
    if (paper.isNull() || paperMm.width() <= 0 || paperMm.height() <= 0)
        return out;
    const QImage img = paper.convertToFormat(QImage::Format_Grayscale8);
    const int w = img.width(), h = img.height();
    const double sx = w / paperMm.width(), sy = h / paperMm.height();
    // No bounds check here; the loops below stay inside the image.
    const auto dark = [&](int x, int y) { return img.constScanLine(y)[x] < 128; };
    // Runs along one direction; a run that continues the one of the row before is the same line.
    const auto runs = [&](bool horizontal) {
        const int across = horizontal ? h : w, along = horizontal ? w : h;
        const double scale = horizontal ? sx : sy;
        // Gaps up to 0.3 mm still join one run, so slightly broken lines stay whole.
        const int minLength = qRound(8 * scale), maxGap = std::max(1, qRound(0.3 * scale));
        QList<QLineF> lines;
        QList<std::pair<int, int>> previous; // runs of the row before, to merge thick lines
        for (int a = 0; a < across; ++a) {
            QList<std::pair<int, int>> current;
            int start = -1, last = -1;
            // The loop runs one past the end so a run touching the image edge is closed and
            // measured too.
            for (int b = 0; b <= along; ++b) {
                const bool on = b < along && (horizontal ? dark(b, a) : dark(a, b));
                if (on) {
                    if (start < 0)
                        start = b;
                    last = b;
                } else if (start >= 0 && (b - last > maxGap || b == along)) {
                    if (last - start + 1 >= minLength)
                        current.append({start, last});
                    start = -1;
                }
            }
            for (const auto &[from, to] : current) {
                // A run matching one of the row before at both ends within maxGap continues that
                // line and is not listed again.
                const bool continues =
                    std::any_of(previous.begin(), previous.end(), [&, from = from, to = to](const auto &r) {
                        return std::abs(r.first - from) <= maxGap && std::abs(r.second - to) <= maxGap;
                    });
                if (continues)
                    continue;
                if (horizontal)
                    lines.append(QLineF(from / sx, a / sy, (to + 1) / sx, a / sy));
                else
                    lines.append(QLineF(a / sx, from / sy, a / sx, (to + 1) / sy));
            }
            // previous holds all runs of this row, listed or not, so a thick line keeps matching
            // row after row.
            previous = current;
        }
        return lines;
    };
    out.horizontal = runs(true);
    out.vertical = runs(false);
    return out;
}

// Only non-empty text items are checked; wrapped text overflows when its height exceeds the box
// less the top and bottom gaps, unwrapped text also when its widest line exceeds the width less
// the side gaps.
bool overflowsItsBox(const PreparedItem &item)
{
    if (item.kind != PreparedItem::Kind::Text || item.text.isEmpty())
        return false;
    const double room = 0.05; // mm the renderer's rounding may take
    if (item.wordWrap)
        return textHeightMm(item) > item.rect.height() - 2 * item.gapY + room;
    const QFontMetricsF metrics(layoutFont(item.font));
    // CRLF comes first in the alternation, so a Windows line break counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    double widest = 0;
    for (const QString &line : item.text.split(lineBreak))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Font advances are in layout units and are converted to millimetres before comparing.
    return widest / LayoutUnitsPerMm > item.rect.width() - 2 * item.gapX + room ||
           textHeightMm(item) > item.rect.height() - 2 * item.gapY + room;
}

// Distance in millimetres from the object's top to its first text baseline: the top gap plus the
// font's ascent rounded to whole pixels; dropField subtracts it to put the baseline on a form
// line.
double baselineOffsetMm(const Object &o)
{
    // Laid out as the renderer lays out a memo's first line.
    QTextLayout layout(QStringLiteral("E"), layoutFont(o.font));
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double ascent = 0;
    if (line.isValid()) {
        // A huge line width so the single letter is laid out on one line.
        line.setLineWidth(1e6);
        // The renderer stands the baseline a whole 96 dpi pixel ascent below the line's top.
        constexpr double UnitsPerPx = LayoutUnitsPerMm / PxPerMm;
        ascent = std::round(line.ascent() / UnitsPerPx) * UnitsPerPx;
    }
    layout.endLayout();
    return pxToMm(o.gapY) + ascent / LayoutUnitsPerMm;
}

// A square page counts as portrait.
bool isLandscape(const Page &page)
{
    return page.paperWidth > page.paperHeight;
}

// Width and height swap only when the orientation actually changes and the paper is not square, so
// 210 × 297 to landscape gives 297 × 210; the flag is set in every case.
void setOrientation(Page &page, bool landscape)
{
    if (isLandscape(page) != landscape && page.paperWidth != page.paperHeight)
        std::swap(page.paperWidth, page.paperHeight);
    page.landscape = landscape;
}

} // namespace report::designer
