/*
 * Turns a loaded template and its data sets into prepared pages of positioned items.
 * Report::prepare creates a Layout over its own page list and runs it. For each template page,
 * Layout sorts the bands by top, links data bands with their headers, group headers and footers,
 * footers and detail bands, and prints that tree row by row, moving to the next column or page
 * when a band does not fit above m_limit. Layout is also the Scope that expressions call back into
 * for variables, fields and aggregates. Mark and restore snapshot and rewind the layout, so a
 * group that must stay together can begin again on a new page.
 */
#include "report/report.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "report/barcode.h"
#include "report/expression.h"
#include "report/highlight.h"
#include "report/limits.h"
#include "report/renderer.h"
#include "report/templatefile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace report {

namespace {

// Only wraps UTF-8 literals as QString; it looks nothing up, so messages come out exactly as
// written.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Stands for [TotalPages#] until the last page is known.
const QString TotalPagesMark = QStringLiteral("\u0001TP\u0001");

// The depth at which variable() refuses to follow one template variable into another.
constexpr int MaxVariableNesting = 200;

// One preparation run. It appends to the Report's page list, which it holds by reference.
// Expression evaluation reaches the current row, page and line state through the Scope overrides.
class Layout final : public Scope
{
public:
    // The page limit is read once here, so later changes to the settings file do not affect a run
    // already in progress.
    Layout(const Report &report, QList<PreparedPage> &pages)
        : m_report(report)
        , m_t(report.tmpl())
        , m_pages(pages)
        , m_pageLimit(report.pageLimit())
    {
    }

    // Lays out every template page in order onto the same page list, then fills in the total page
    // count.
    void run();
    QVariant variable(const QString &name) override;
    QVariant field(const QString &dataSet, const QString &field) override;
    QVariant aggregate(const QString &function, const QString &expression, const QString &band,
                       int flags) override;

private:
    // An aggregate standing in a memo of container, gathered from its band's rows.
    struct AggregateSlot
    {
        // The name of the band whose memo holds the call. It is empty for objects placed on the
        // page itself.
        QString container;
        AggregateCall call;
        // Cleared after the container band prints, unless the slot is read ahead or the call is
        // Running, so each footer or group starts a fresh sum.
        Accumulator values;
        bool ahead = false; // in a group header: the group's rows, read before they print
    };
    // A data band with what belongs to it: its header and footer, the groups around its rows and
    // the detail bands under it.
    struct DataNode
    {
        const Band *band = nullptr;
        // 1 for master, 2 for detail and 3 for sub-detail data bands, as buildTree assigns them.
        // It decides which open bands a new data band closes.
        int level = 1;
        const Band *header = nullptr;
        const Band *footer = nullptr;
        QList<const Band *> groupHeaders; // outermost first
        // Always the same length as groupHeaders. Index k holds the footer of the group whose
        // header is at index k.
        QList<const Band *> groupFooters; // beside their headers; null where a group has none
        QList<int> details;               // into m_nodes
    };
    // Where the layout stood, to go back to when a group that should stay together broke.
    struct Mark
    {
        // The number of pages, and the number of items on the last page, at the moment the mark
        // was taken. restore truncates back to both.
        qsizetype pages = 0;
        qsizetype items = 0;
        double y = 0;
        bool body = false;
        int line = 0;
        // One copy per slot, in m_aggregates order, so that restore can reassign the slots by
        // index.
        QList<Accumulator> values;
        qsizetype reprint = 0;
        int pageColumn = 0;
    };
    // A data band's rows: its data set's, or RowCount rows without data.
    struct Rows
    {
        const DataNode *node = nullptr;
        DataSet *ds = nullptr;
        int count = 0;
        // The position in the underlying row sequence, counting rows the filter skipped as well.
        // rowsSeek relies on this to land on exactly the same row again.
        int index = 0;
    };
    Rows rowsOf(const DataNode &node) const;
    bool rowShows(const Rows &rows);
    void collectAggregates();
    void buildTree();
    void printNode(const DataNode &node);
    QVariant groupValue(const Band &groupHeader);
    void rowsFirst(Rows &rows);
    void rowsNext(Rows &rows);
    bool rowsEof(const Rows &rows) const;
    void rowsSeek(Rows &rows, int index);
    Mark mark() const;
    void restore(const Mark &m);
    void accumulate(const Band &dataBand);
    // Fills the aggregates of the group header at level with the rows of the group about to begin.
    void gatherAhead(const DataNode &node, int level, Rows &rows, const QVariantList &values);
    void layoutPage(const Page &page);
    void newPage(bool first);
    void finishPage();
    // Moves on to the page's next column; false when there is none.
    bool nextColumn();
    double columnOffset() const; // mm
    // dx moves the band right (a column of a band printed in columns).
    // Returns the top the band printed at.
    double printBand(const Band &band, bool force = false, double dx = 0);
    const Band *childOf(const Band &band) const;
    void emitObjects(const QList<Object> &objects, double x0, double y0);
    // How an item's height may follow its text.
    struct Sizing
    {
        StretchMode mode = StretchMode::None;
        bool grow = false;
        bool shrink = false;
    };
    QList<PreparedItem> buildItems(const QList<Object> &objects, double x0, double y0,
                                   QList<Sizing> *sizings = nullptr);
    // Fits the memos that follow their text, moves what stands below them by as much, returns the
    // band's height.
    static double stretch(QList<PreparedItem> &items, const QList<Sizing> &sizings, double bandTop,
                          double height);
    const Band *find(Band::Kind kind) const;
    DataSet *dataSetFor(const QString &name) const;
    QImage image(const QByteArray &data);

    const Report &m_report;
    const Template &m_t;
    QList<PreparedPage> &m_pages;
    // newPage throws once this many pages exist, so a run never produces more.
    const int m_pageLimit;

    const Page *m_page = nullptr;
    QList<const Band *> m_bands; // of the current template page, in file-top order
    double m_y = 0;              // mm from the page's top
    // Paper height minus the bottom margin, minus the heights of the visible page footer and
    // column footer that finishPage will place there.
    double m_limit = 0;          // where the page footer begins
    int m_pageColumn = 0;        // of a page in columns, the one being filled
    double m_columnTop = 0;      // where each column begins
    // Stays false while only headers stand on the page. printBand breaks a page only when this is
    // true, so a band taller than a page still prints instead of starting pages forever.
    bool m_bodyOnPage = false;   // something besides headers stands on the current page
    // The row number within the data band being printed, starting at 1 for its first row.
    // printNode saves and restores it around nested bands.
    int m_line = 0;
    // How deep printBand has recursed into child bands. It throws beyond 32.
    int m_childDepth = 0;
    // Variables being evaluated, innermost last: a name seen twice refers to itself.
    QStringList m_variableStack;
    // Keyed by the address of the bytes, not their content. A picture stored in the template
    // decodes once and is then reused for every page.
    QHash<const char *, QImage> m_images;
    QList<AggregateSlot> m_aggregates;
    // aggregate() reads its name to find the slot. printBand saves and restores it around child
    // bands.
    const Band *m_current = nullptr; // the band whose objects are being built
    QList<DataNode> m_nodes;
    QList<int> m_roots;
    QList<const Band *> m_reprint; // headers of the groups being printed that come back on each page
    // The last row of a data set, read by the footers printed after the cursor moved on.
    QHash<const DataSet *, QVariantHash> m_held;
};

QString objectError(const QString &object, const QString &message)
{
    // Example: object "Memo3" and message "x" give "Memo3: x". An empty object name leaves the
    // message unchanged.
    return object.isEmpty() ? message : object + QStringLiteral(": ") + message;
}

// Page numbers are known as pages are made, but the total only at the end. Text items therefore
// carry the marker, and it is swapped here. With 3 pages, each marker becomes "3".
void Layout::run()
{
    for (const Page &page : m_t.pages)
        layoutPage(page);
    const QString total = QString::number(m_pages.size());
    for (PreparedPage &p : m_pages) {
        for (PreparedItem &item : p.items) {
            if (item.kind == PreparedItem::Kind::Text && item.text.contains(TotalPagesMark))
                item.text.replace(TotalPagesMark, total);
        }
    }
}

// Returns the topmost band of the kind, because m_bands is sorted by top.
const Band *Layout::find(Band::Kind kind) const
{
    for (const Band *b : m_bands) {
        if (b->kind == kind)
            return b;
    }
    return nullptr;
}

// Lays out one template page onto the shared page list. The stable sort keeps file order for bands
// that share a top.
void Layout::layoutPage(const Page &page)
{
    m_page = &page;
    m_bands.clear();
    for (const Band &b : page.bands)
        m_bands.append(&b);
    std::stable_sort(m_bands.begin(), m_bands.end(),
                     [](const Band *a, const Band *b) { return a->top < b->top; });
    collectAggregates();

    buildTree();
    // SUM(expr) in a footer sums the rows of the band the footer closes.
    for (const DataNode &n : std::as_const(m_nodes)) {
        QList<const Band *> closing = n.groupFooters;
        closing.append(n.footer);
        for (AggregateSlot &slot : m_aggregates) {
            for (const Band *f : std::as_const(closing)) {
                if (f && slot.container == f->name && slot.call.band.isEmpty())
                    slot.call.band = n.band->name;
            }
            // A group header's sums cover its group, so they are read ahead.
            for (const Band *gh : n.groupHeaders) {
                if (slot.container == gh->name) {
                    slot.ahead = true;
                    if (slot.call.band.isEmpty() ||
                        slot.call.band.compare(m_nodes.first().band->name, Qt::CaseInsensitive) == 0)
                        slot.call.band = n.band->name;
                }
            }
        }
    }

    // The first page of a template page has no earlier page of its own to finish.
    newPage(true);
    for (int root : std::as_const(m_roots))
        printNode(m_nodes[root]);
    if (const Band *summary = find(Band::Kind::ReportSummary))
        printBand(*summary);
    finishPage();
}

// Starts a page. Order matters: the old page is finished first, and then come the page objects,
// the title (first page only), the page header, the column top, the column header and the
// reprinted group headers.
void Layout::newPage(bool first)
{
    if (!first)
        finishPage();
    // Checked before appending, so with a limit of 500 the attempt to start page 501 throws.
    if (m_pages.size() >= m_pageLimit)
        throw AppError(tr("Rapor %1 sayfayı geçiyor; hazırlama durduruldu. Sınır, rapor ayarlarında "
                          "[%2] %3 ile değiştirilebilir.")
                           .arg(QLocale(QLocale::Turkish).toString(m_pageLimit), Report::PageLimitSection,
                                Report::PageLimitKey));
    PreparedPage p;
    p.size = QSizeF(m_page->paperWidth, m_page->paperHeight);
    p.background = image(m_page->backPicture);
    p.printBackground = m_page->printBackPicture;
    m_pages.append(p);
    m_y = m_page->topMargin;
    m_limit = m_page->paperHeight - m_page->bottomMargin;
    // Only visible footers reserve room at the bottom.
    if (const Band *footer = find(Band::Kind::PageFooter); footer && footer->visible)
        m_limit -= pxToMm(footer->height);
    if (const Band *footer = find(Band::Kind::ColumnFooter); footer && footer->visible)
        m_limit -= pxToMm(footer->height);
    m_bodyOnPage = false;
    m_pageColumn = 0;

    emitObjects(m_page->objects, m_page->leftMargin, m_page->topMargin);
    if (first) {
        if (const Band *title = find(Band::Kind::ReportTitle))
            printBand(*title, true);
    }
    if (const Band *header = find(Band::Kind::PageHeader))
        printBand(*header, true);
    // Set after the page header, so every column begins below it and repeats the column header.
    m_columnTop = m_y;
    if (const Band *header = find(Band::Kind::ColumnHeader))
        printBand(*header, true);
    for (const Band *b : QList<const Band *>(m_reprint))
        printBand(*b, true);
    // Headers just printed are not body, so the first body band on the page can never be pushed
    // off it.
    m_bodyOnPage = false;
}

// Only pages with two or more columns have a next column. After the last column it returns false,
// and printBand starts a page instead. The column restarts at m_columnTop with its own headers.
bool Layout::nextColumn()
{
    if (m_page->columns < 2 || m_pageColumn + 1 >= m_page->columns)
        return false;
    ++m_pageColumn;
    m_y = m_columnTop;
    if (const Band *header = find(Band::Kind::ColumnHeader))
        printBand(*header, true);
    for (const Band *b : QList<const Band *>(m_reprint))
        printBand(*b, true);
    m_bodyOnPage = false;
    return true;
}

// Uses the stored position of the column when there is one, otherwise column times columnWidth.
// With a columnWidth of 90, the third column (index 2) gets 180.
double Layout::columnOffset() const
{
    if (m_page->columns < 2 || m_pageColumn == 0)
        return 0;
    return m_page->columnPositions.value(m_pageColumn, m_pageColumn * m_page->columnWidth);
}

// Prints the column footer once under each column used, all at the old limit. It then lowers the
// limit past that footer, so the page footer stands below it.
void Layout::finishPage()
{
    if (const Band *footer = find(Band::Kind::ColumnFooter); footer && footer->visible) {
        const double saved = m_limit;
        const int used = m_pageColumn;
        m_limit = m_page->paperHeight;
        for (m_pageColumn = 0; m_pageColumn <= used; ++m_pageColumn) {
            m_y = saved;
            printBand(*footer, true);
        }
        m_pageColumn = used;
        m_limit = saved + pxToMm(footer->height);
    }
    if (const Band *footer = find(Band::Kind::PageFooter); footer && footer->visible) {
        m_y = m_limit;
        const double saved = m_limit;
        m_limit = m_page->paperHeight;
        printBand(*footer, true);
        m_limit = saved;
    }
}

// Searches all bands of the template page for a Child band whose name matches case-insensitively,
// and returns the first one found.
const Band *Layout::childOf(const Band &band) const
{
    if (band.child.isEmpty())
        return nullptr;
    for (const Band &b : m_page->bands) {
        if (b.kind == Band::Kind::Child && b.name.compare(band.child, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

// Places a band at m_y, breaking to the next column or page first when it would pass m_limit.
// Forced bands, such as headers and footers, never break.
double Layout::printBand(const Band &band, bool force, double dx)
{
    if (!band.visible)
        return m_y;
    const Band *const outer = m_current;
    m_current = &band;
    // Page header and footer and the title span the page; the rest stands in the column.
    const bool spansPage = band.kind == Band::Kind::PageHeader || band.kind == Band::Kind::PageFooter ||
                           band.kind == Band::Kind::ReportTitle;
    const auto left = [&] {
        return m_page->leftMargin + pxToMm(band.left) + dx + (spansPage ? 0 : columnOffset());
    };
    double x0 = left();
    // A band that may grow or shrink is built before the fit check, because its height is only
    // known from its laid-out text.
    const bool measured =
        band.stretched || band.canShrink ||
        std::any_of(band.objects.cbegin(), band.objects.cend(), [](const Object &o) { return o.canShrink; });
    double h = pxToMm(band.height);
    const auto stretched = [&] {
        QList<Sizing> sizings;
        QList<PreparedItem> items = buildItems(band.objects, x0, m_y, &sizings);
        if (!band.stretched) {
            // A band of fixed height leaves no room to grow into; shrinking needs none.
            for (Sizing &z : sizings)
                z = {StretchMode::None, false, z.shrink};
        }
        h = stretch(items, sizings, m_y, pxToMm(band.height));
        if (band.canShrink) {
            double bottom = m_y;
            for (const PreparedItem &item : std::as_const(items))
                bottom = std::max(bottom, item.rect.bottom());
            h = std::min(h, bottom - m_y);
        }
        return items;
    };
    QList<PreparedItem> items;
    if (measured)
        items = stretched();
    // A child kept with its band counts as part of it.
    const Band *child = childOf(band);
    // With keepChild, the child's designed height must fit as well, so the band and its child move
    // to the next page together.
    const double need = h + (band.keepChild && child && child->visible ? pxToMm(child->height) : 0);
    // The break happens only when something other than headers already stands on the page. A first
    // band taller than the page prints anyway. The 1e-6 mm absorbs rounding.
    if (!force && m_bodyOnPage && m_y + need > m_limit + 1e-6) {
        if (!nextColumn())
            newPage(false);
        // The column offset may have changed, so x is computed again.
        x0 = left();
        if (measured)
            items = stretched(); // again, so that [Page#] names the new page
    }
    // Fixed bands are built only after any break, so [Page#] already names the page they land on.
    if (!measured)
        items = buildItems(band.objects, x0, m_y);
    m_pages.last().items.append(items);
    // Bands of no height print for ever without ever filling a page.
    if (m_pages.last().items.size() > limits::MaxItemsPerPage)
        throw AppError(tr("\"%1\" bandı bir sayfaya %2 nesneden fazlasını koyuyor; hazırlama durduruldu.")
                           .arg(band.name, QLocale(QLocale::Turkish).toString(limits::MaxItemsPerPage)));
    // The top returned is where this band began. printNode uses it to align the later columns of a
    // row line.
    const double top = m_y;
    m_y += h;
    m_bodyOnPage = true;
    if (child) {
        // Children naming each other would print for ever.
        if (++m_childDepth > 32)
            throw AppError(tr("\"%1\" alt bandı kendi kendini izliyor.").arg(child->name));
        printBand(*child, force, dx);
        --m_childDepth;
    }
    m_current = outer;
    // Aggregates shown in this band restart for the next band instance, unless they are running or
    // read ahead.
    for (AggregateSlot &slot : m_aggregates) {
        if (slot.container == band.name && !slot.ahead && !(slot.call.flags & aggregateflag::Running))
            slot.values.reset();
    }
    return top;
}

// Finds every aggregate call in the memos of each band and of the page itself. Footers leave the
// band empty for layoutPage to fill. Other containers default to the first master data band on the
// page.
void Layout::collectAggregates()
{
    m_aggregates.clear();
    QString firstData;
    for (const Band *b : std::as_const(m_bands)) {
        if (b->kind == Band::Kind::MasterData && firstData.isEmpty())
            firstData = b->name;
    }
    const auto add = [&](const QString &container, const QList<Object> &objects, bool footer) {
        for (const Object &o : objects) {
            if (o.kind != Object::Kind::Memo)
                continue;
            for (const AggregateCall &call : findAggregates(o.text)) {
                AggregateSlot slot{container, call, {}};
                // Footers learn their band when their data band is laid out.
                if (slot.call.band.isEmpty() && !footer)
                    slot.call.band = firstData;
                m_aggregates.append(slot);
            }
        }
    };
    for (const Band *b : std::as_const(m_bands))
        add(b->name, b->objects, b->kind == Band::Kind::Footer || b->kind == Band::Kind::GroupFooter);
    add(QString(), m_page->objects, false);
}

// Called once for each row of a data band, before the band prints, so that the row's own memos
// already include it. Slots that are read ahead are skipped, since gatherAhead fills them.
void Layout::accumulate(const Band &dataBand)
{
    for (AggregateSlot &slot : m_aggregates) {
        if (slot.ahead || slot.call.band.compare(dataBand.name, Qt::CaseInsensitive) != 0)
            continue;
        if (!dataBand.visible && !(slot.call.flags & aggregateflag::CountInvisible))
            continue;
        slot.values.add(slot.call.expression.isEmpty() ? QVariant() : evaluate(slot.call.expression, *this));
    }
}

namespace {
// Strings must match exactly. Values of other types count as the same group when displayText
// renders them alike.
bool sameGroup(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return displayText(a) == displayText(b);
}
} // namespace

// Fills the group header's sums before it prints. It resets the slots, walks forward while every
// group value up to this level equals the current one, and adds each row. It then seeks back to
// the start row and restores m_line. The walk advances m_line, so [Line#] inside these expressions
// sees the numbers the rows will print with.
void Layout::gatherAhead(const DataNode &n, int level, Rows &rows, const QVariantList &values)
{
    const Band *gh = n.groupHeaders[level];
    QList<AggregateSlot *> group;
    for (AggregateSlot &slot : m_aggregates) {
        if (slot.ahead && slot.container == gh->name &&
            slot.call.band.compare(n.band->name, Qt::CaseInsensitive) == 0) {
            if (!(slot.call.flags & aggregateflag::Running))
                slot.values.reset();
            group.append(&slot);
        }
    }
    if (group.isEmpty())
        return;
    const int start = rows.index;
    const int line = m_line;
    for (; !rowsEof(rows); rowsNext(rows)) {
        bool same = true;
        for (int j = 0; j <= level && same; ++j)
            same = sameGroup(groupValue(*n.groupHeaders[j]), values[j]);
        if (!same)
            break;
        ++m_line;
        for (AggregateSlot *slot : std::as_const(group)) {
            if (!n.band->visible && !(slot->call.flags & aggregateflag::CountInvisible))
                continue;
            slot->values.add(slot->call.expression.isEmpty() ? QVariant()
                                                             : evaluate(slot->call.expression, *this));
        }
    }
    rowsSeek(rows, start);
    m_line = line;
}

// Finds the slot by the current band's name (empty for page objects), the function, the expression
// and the flags. An explicit band argument must also match. It throws when no slot matches, or
// when the slot's band is not a master or detail data band of this page.
QVariant Layout::aggregate(const QString &function, const QString &expression, const QString &band, int flags)
{
    const QString container = m_current ? m_current->name : QString();
    for (const AggregateSlot &slot : std::as_const(m_aggregates)) {
        if (slot.container != container || slot.call.function != function ||
            slot.call.expression != expression || slot.call.flags != flags)
            continue;
        if (!band.isEmpty() && slot.call.band.compare(band, Qt::CaseInsensitive) != 0)
            continue;
        const bool known = std::any_of(m_bands.cbegin(), m_bands.cend(), [&](const Band *b) {
            return (b->kind == Band::Kind::MasterData || b->kind == Band::Kind::DetailData) &&
                   b->name.compare(slot.call.band, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            throw AppError(slot.call.band.isEmpty()
                               ? tr("%1 için veri bandı yok").arg(function)
                               : tr("%1: bilinmeyen bant '%2'").arg(function, slot.call.band));
        return slot.values.result(function);
    }
    throw AppError(tr("%1 burada kullanılamaz").arg(function));
}

// Bands relate by their order on the page: headers and group headers belong to the data band
// below them, group footers close the innermost open group, a detail band stands under the data
// band above it.
void Layout::buildTree()
{
    m_nodes.clear();
    m_roots.clear();
    const Band *pendingHeader = nullptr;
    QList<const Band *> pendingGroups;
    QList<int> open; // data bands whose footers may still follow, outermost first
    for (const Band *b : std::as_const(m_bands)) {
        switch (b->kind) {
        case Band::Kind::Header:
            pendingHeader = b;
            break;
        case Band::Kind::GroupHeader:
            pendingGroups.append(b);
            break;
        case Band::Kind::MasterData:
        case Band::Kind::DetailData:
        case Band::Kind::SubDetailData: {
            DataNode n;
            n.band = b;
            // Example: Master A, Detail B, Master C. At C, both A and B are dropped from open, so
            // C becomes a new root. A detail under C would then attach to C.
            n.level = b->kind == Band::Kind::MasterData ? 1 : b->kind == Band::Kind::DetailData ? 2 : 3;
            n.header = pendingHeader;
            n.groupHeaders = pendingGroups;
            n.groupFooters = QList<const Band *>(pendingGroups.size(), nullptr);
            pendingHeader = nullptr;
            pendingGroups.clear();
            // Open data bands of the same or a deeper level are closed, so each new band attaches
            // under the nearest band of a shallower level.
            while (!open.isEmpty() && m_nodes[open.last()].level >= n.level)
                open.removeLast();
            const int index = int(m_nodes.size());
            m_nodes.append(n);
            if (open.isEmpty())
                m_roots.append(index);
            else
                m_nodes[open.last()].details.append(index);
            open.append(index);
            break;
        }
        case Band::Kind::GroupFooter:
            // Goes to the innermost open data band that has no footer yet, filling its last free
            // slot first. With groups G1 and G2, the first footer closes G2 and the next one
            // closes G1.
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                DataNode &n = m_nodes[open[i]];
                const qsizetype free = n.groupFooters.lastIndexOf(nullptr);
                if (!n.footer && free >= 0) {
                    n.groupFooters[free] = b;
                    break;
                }
            }
            break;
        case Band::Kind::Footer: {
            // Like brackets: the innermost band with a header; without headers, the outermost.
            int target = -1;
            // Example: Header H, Master A, Detail B, Footer F. F goes to A, the innermost band
            // with a header. Without any headers, F would go to A as the outermost band.
            for (qsizetype i = open.size() - 1; i >= 0 && target < 0; --i) {
                if (!m_nodes[open[i]].footer && m_nodes[open[i]].header)
                    target = open[i];
            }
            for (qsizetype i = 0; i < open.size() && target < 0; ++i) {
                if (!m_nodes[open[i]].footer)
                    target = open[i];
            }
            if (target >= 0)
                m_nodes[target].footer = b;
            break;
        }
        default:
            break;
        }
    }
}

Layout::Rows Layout::rowsOf(const DataNode &node) const
{
    const Band &band = *node.band;
    // Without a data set the cursor is null, and rowCount alone bounds the rows.
    return Rows{&node, band.dataSet.isEmpty() ? nullptr : dataSetFor(band.dataSet), band.rowCount, 0};
}

// The band's Filter holds, and a row whose details are all empty is left out unless the band
// says otherwise.
bool Layout::rowShows(const Rows &rows)
{
    const Band &band = *rows.node->band;
    // The filter may be written in brackets. An error in it is reported with the band name and the
    // template's file name.
    if (!band.filter.trimmed().isEmpty()) {
        QString f = band.filter.trimmed();
        if (f.startsWith(QLatin1Char('[')) && f.endsWith(QLatin1Char(']')))
            f = f.mid(1, f.size() - 2);
        try {
            if (!evaluate(f, *this).toBool())
                return false;
        } catch (const AppError &e) {
            const QString file = QFileInfo(m_report.fileName()).fileName();
            throw AppError(objectError(band.name, e.message()) +
                           (file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file)));
        }
    }
    if (band.printIfDetailEmpty || rows.node->details.isEmpty())
        return true;
    // Moves each detail's data-set cursor to its first shown row. The master row shows as soon as
    // one detail has a row.
    for (int d : rows.node->details) {
        Rows detail = rowsOf(m_nodes[d]);
        rowsFirst(detail);
        if (!rowsEof(detail))
            return true;
    }
    return false;
}

// Leaves the cursor on the first row that rowShows accepts, or at the end.
void Layout::rowsFirst(Rows &rows)
{
    rows.index = 0;
    if (rows.ds)
        rows.ds->first();
    if (!rowsEof(rows) && !rowShows(rows))
        rowsNext(rows);
}

void Layout::rowsNext(Rows &rows)
{
    // Advances at least once, then skips every row that rowShows rejects.
    do {
        ++rows.index;
        if (rows.ds)
            rows.ds->next();
    } while (!rowsEof(rows) && !rowShows(rows));
}

bool Layout::rowsEof(const Rows &rows) const
{
    return rows.ds ? rows.ds->eof() : rows.index >= rows.count;
}

// Replays from the first row, because the cursor only moves forward. It stops early if the data
// ends before the index is reached.
void Layout::rowsSeek(Rows &rows, int index)
{
    rowsFirst(rows);
    while (rows.index < index && !rowsEof(rows))
        rowsNext(rows);
}

// Takes a snapshot that restore can return to. It needs at least one page to exist.
Layout::Mark Layout::mark() const
{
    Mark m;
    m.pages = m_pages.size();
    m.items = m_pages.last().items.size();
    m.y = m_y;
    m.body = m_bodyOnPage;
    m.line = m_line;
    for (const AggregateSlot &slot : m_aggregates)
        m.values.append(slot.values);
    m.reprint = m_reprint.size();
    m.pageColumn = m_pageColumn;
    return m;
}

// Drops the pages and items added since the mark and rewinds the row line, sums, reprint list and
// column. restart follows it with newPage, which sets the remaining page state again.
void Layout::restore(const Mark &m)
{
    m_pages.resize(m.pages);
    m_pages.last().items.resize(m.items);
    m_y = m.y;
    m_bodyOnPage = m.body;
    m_line = m.line;
    for (qsizetype i = 0; i < m_aggregates.size(); ++i)
        m_aggregates[i].values = m.values[i];
    m_reprint.resize(m.reprint);
    m_pageColumn = m.pageColumn;
}

QVariant Layout::groupValue(const Band &groupHeader)
{
    // A condition written in brackets is unwrapped before it is used.
    QString c = groupHeader.condition.trimmed();
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
        c = c.mid(1, c.size() - 2).trimmed();
    // With no condition, every row gets the same invalid value, so the group never changes.
    if (c.isEmpty())
        return {};
    // Usually just a field, written without brackets; data set names may hold blanks.
    static const QRegularExpression fieldOnly(
        QStringLiteral(R"re(^<?\s*([^<>"\[\]]+?)\s*\.\s*"([^"]+)"\s*>?$)re"));
    try {
        const QRegularExpressionMatch m = fieldOnly.match(c);
        // Example: <Orders."CustNo"> is read directly as field("Orders", "CustNo") without going
        // through the expression evaluator.
        if (m.hasMatch())
            return field(m.captured(1), m.captured(2));
        return evaluate(c, *this);
    } catch (const AppError &e) {
        const QString file = QFileInfo(m_report.fileName()).fileName();
        throw AppError(objectError(groupHeader.name, e.message()) +
                       (file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file)));
    }
}

void Layout::printNode(const DataNode &n)
{
    const Band &band = *n.band;
    // The RowCount limit applies only to bands without a data set, where RowCount alone sets the
    // number of rows.
    if (band.dataSet.isEmpty() && band.rowCount > limits::MaxRowCount)
        throw AppError(tr("\"%1\" bandının RowCount değeri %2 çok büyük (en çok %3).")
                           .arg(band.name, QLocale(QLocale::Turkish).toString(band.rowCount),
                                QLocale(QLocale::Turkish).toString(limits::MaxRowCount)));
    Rows rows = rowsOf(n);
    const int savedLine = m_line;
    // [Line#] counts this band's rows from 1. The outer band's count returns when this call ends.
    m_line = 0;
    rowsFirst(rows);
    // With no rows, nothing prints: no header, groups or footer.
    if (rowsEof(rows)) {
        m_line = savedLine;
        return;
    }
    // Every header this call adds to the reprint list is dropped again at the end.
    const qsizetype reprintBefore = m_reprint.size();
    if (n.header) {
        printBand(*n.header);
        if (n.header->reprintOnNewPage)
            m_reprint.append(n.header);
    }
    const int groups = int(n.groupHeaders.size());
    const bool holds = groups > 0 || n.footer;
    QVariantList prev;
    QVariantHash last; // the row printed last, for the footers
    // Prints the footers of groups from the innermost down to level from. m_held holds the last
    // row of the ended group meanwhile, so footer fields read that row and not the row that began
    // the next group.
    const auto endGroups = [&](int from) {
        if (rows.ds)
            m_held.insert(rows.ds, last);
        for (int k = groups - 1; k >= from; --k) {
            if (n.groupFooters[k])
                printBand(*n.groupFooters[k]);
            if (n.groupHeaders[k]->reprintOnNewPage)
                m_reprint.removeOne(n.groupHeaders[k]);
        }
        m_held.remove(rows.ds);
    };
    // Each open group that keeps together: where its row began (before any heading of that row),
    // to begin it again on a new page.
    struct Keep
    {
        int row = 0;
        QVariantList prev;
        Mark mark;
    };
    QList<std::optional<Keep>> keeps(groups);
    // A group is begun again only once, so that one taller than a page splits; beginning an outer
    // group again gives the groups inside it another chance.
    QSet<std::pair<int, int>> retried; // level, row
    // Cleared by std::exchange on the next pass, so the group footers that printed before the mark
    // are not printed a second time.
    bool resumed = false;              // back at a group's first row: what ended before it has printed
    // The last row's start, to take it over to the footer's page.
    const bool keepFooter = band.keepFooter && n.footer && n.footer->visible;
    int footerRow = -1;
    bool footerRetried = false;
    QVariantList footerPrev;
    Mark footerMark;
    // Rows side by side: which column comes next, and where the line of them stands.
    const int columns = std::max(1, band.columns);
    // In pixels before conversion. Example: columnWidth 0, width 600, 3 columns and a gap of 10
    // give a step of 210.
    const double columnStep =
        pxToMm((band.columnWidth > 0 ? band.columnWidth : band.width / columns) + band.columnGap);
    int column = 0;
    double lineTop = 0, lineBottom = 0;
    // Rewinds to the mark, then starts a fresh page, so the partial group is removed from the old
    // page before that page is finished.
    const auto restart = [&](const Mark &at, int row, const QVariantList &before) {
        restore(at);
        newPage(false);
        rowsSeek(rows, row);
        prev = before;
        resumed = true;
        column = 0;
    };
    for (;;) {
        const bool end = rowsEof(rows);
        QVariantList cur;
        // The outermost group level whose value changed. A value equal to groups means no change.
        // On the first row it is 0, so every header prints. At the end it is forced to 0, so every
        // group ends.
        int changed = prev.isEmpty() ? 0 : groups;
        if (end) {
            changed = 0;
        } else {
            for (const Band *gh : n.groupHeaders)
                cur.append(groupValue(*gh));
            for (int k = 0; k < groups && !prev.isEmpty(); ++k) {
                // Example: with groups [Region, City], prev [N, A] and cur [N, B], changed is 1:
                // the City footer prints, then a City header.
                if (!sameGroup(cur[k], prev[k])) {
                    changed = k;
                    break;
                }
            }
        }
        if (!prev.isEmpty() && changed < groups && !std::exchange(resumed, false)) {
            endGroups(changed);
            // A group that broke across pages starts on a fresh page; the outermost first, as it
            // takes the ones inside along.
            std::optional<Keep> again;
            for (int k = changed; k < groups && !again; ++k) {
                const std::optional<Keep> keep = std::exchange(keeps[k], std::nullopt);
                // A group is begun again only if it exists, did not already start at the top of a
                // page (mark.body), has since spread onto a later page, and has not yet been
                // retried at this level and row.
                if (!keep || !keep->mark.body || m_pages.size() <= keep->mark.pages ||
                    retried.contains({k, keep->row}))
                    continue;
                retried.insert({k, keep->row});
                // Retrying an outer group forgets the retries of the groups inside it, so they may
                // move again on the new layout.
                retried.removeIf([k](const std::pair<int, int> &r) { return r.first > k; });
                again = keep;
            }
            if (again) {
                restart(again->mark, again->row, again->prev);
                continue;
            }
        }
        if (end) {
            // If the footer will not fit under the last row, the last row is moved once onto a new
            // page together with the footer.
            if (keepFooter && footerRow >= 0 && !footerRetried && footerMark.body && m_bodyOnPage &&
                m_y + pxToMm(n.footer->height) > m_limit + 1e-6) {
                footerRetried = true;
                restart(footerMark, footerRow, footerPrev);
                continue;
            }
            break;
        }
        if (keepFooter) {
            // Taken before each row, so when the rows end it holds the start of the last row.
            footerMark = mark();
            footerRow = rows.index;
            footerPrev = prev;
        }
        if (changed < groups) {
            column = 0; // a group begins on a line of its own
            // One mark, taken before any header of this row, serves every keep-together group that
            // begins here.
            std::optional<Mark> before;
            for (int k = changed; k < groups; ++k) {
                if (!n.groupHeaders[k]->keepTogether)
                    continue;
                if (!before)
                    before = mark();
                keeps[k] = Keep{rows.index, prev, *before};
            }
        }
        for (int k = changed; k < groups; ++k) {
            const Band *gh = n.groupHeaders[k];
            // A group starting a new page does so only after the first group, and only if
            // something besides headers is already on the page.
            if (gh->startNewPage && !prev.isEmpty() && m_bodyOnPage)
                newPage(false);
            gatherAhead(n, k, rows, cur);
            printBand(*gh);
            if (gh->reprintOnNewPage)
                m_reprint.append(gh);
        }
        prev = cur;
        ++m_line;
        accumulate(band);
        // Every row after the first starts its own page.
        if (band.startNewPage && m_line > 1)
            newPage(false);
        if (columns == 1) {
            printBand(band);
        } else if (column == 0) {
            lineTop = printBand(band);
            lineBottom = m_y;
        } else {
            m_y = lineTop;
            printBand(band, true, column * columnStep);
            lineBottom = std::max(lineBottom, m_y);
            m_y = lineBottom;
        }
        column = (column + 1) % columns;
        for (int d : n.details)
            printNode(m_nodes[d]);
        // The row is copied with case-folded field names for m_held, in the same form field()
        // looks them up.
        if (holds && rows.ds) {
            last.clear();
            for (const QString &f : rows.ds->fieldNames())
                last.insert(f.toCaseFolded(), rows.ds->value(f));
        }
        rowsNext(rows);
    }
    // The cursor is past the end here, so the footer reads its fields from the held last row.
    if (n.footer) {
        if (rows.ds)
            m_held.insert(rows.ds, last);
        printBand(*n.footer);
        m_held.remove(rows.ds);
    }
    m_reprint.resize(reprintBefore);
    m_line = savedLine;
}

DataSet *Layout::dataSetFor(const QString &name) const
{
    // The name is first mapped through the template's data-set names, then tried as written. The
    // error message uses the mapped name.
    DataSet *ds = m_report.dataSet(m_t.dataSetName(name));
    if (!ds)
        ds = m_report.dataSet(name);
    if (!ds)
        throw AppError(tr("\"%1\" veri kümesi tanımlı değil.").arg(m_t.dataSetName(name)));
    return ds;
}

QImage Layout::image(const QByteArray &data)
{
    // Empty data yields a null image. drawImage skips null images.
    if (data.isEmpty())
        return {};
    auto it = m_images.find(data.constData());
    if (it == m_images.end())
        it = m_images.insert(data.constData(), QImage::fromData(data));
    return *it;
}

void Layout::emitObjects(const QList<Object> &objects, double x0, double y0)
{
    // Page-level objects are placed at the margins, with no stretching and no fit check.
    m_pages.last().items.append(buildItems(objects, x0, y0));
}

// Memos that may grow or shrink take their text's height plus both vertical gaps, growing only if
// they need more and shrinking only if they need less. Example: a 10 mm memo that needs 16 grows
// by 6, and every item whose top lies at or below its bottom moves down 6. The result never falls
// below the designed height. Any shrinking of the band is done by printBand's canShrink step.
double Layout::stretch(QList<PreparedItem> &items, const QList<Sizing> &sizings, double bandTop,
                       double height)
{
    const qsizetype n = items.size();
    QList<double> by(n, 0); // how much each memo grew (below zero: shrank)
    for (qsizetype i = 0; i < n; ++i) {
        const PreparedItem &item = items[i];
        if (item.kind != PreparedItem::Kind::Text || (!sizings[i].grow && !sizings[i].shrink))
            continue;
        // An empty memo that may shrink takes no room at all.
        const double need = item.text.isEmpty() ? 0 : textHeightMm(item) + 2 * item.gapY;
        if ((need > item.rect.height() && sizings[i].grow) ||
            (need < item.rect.height() && sizings[i].shrink))
            by[i] = need - item.rect.height();
    }
    // Top to bottom, each item moves by as much as the lowest edge above it moved, so that memos
    // growing one under the other push each other down and a gap left by shrinking closes only
    // where everything above it shrank.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return items[a].rect.top() < items[b].rect.top(); });
    QList<double> shift(n, 0);
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype i = order[k];
        std::optional<double> moved;
        for (qsizetype l = 0; l < k; ++l) {
            const qsizetype j = order[l];
            // Only items wholly above count. The -1e300 start lets a negative shift win when every
            // item above shrank.
            if (items[j].rect.bottom() <= items[i].rect.top() + 1e-6)
                moved = std::max(moved.value_or(-1e300), shift[j] + by[j]);
        }
        shift[i] = moved.value_or(0);
    }
    double bottom = bandTop + height;
    for (qsizetype i = 0; i < n; ++i) {
        items[i].rect.setHeight(items[i].rect.height() + by[i]);
        items[i].rect.translate(0, shift[i]);
        bottom = std::max(bottom, items[i].rect.bottom());
    }
    for (qsizetype i = 0; i < n; ++i) {
        // MaxHeight items reach down to the band's final bottom.
        if (sizings[i].mode == StretchMode::MaxHeight)
            items[i].rect.setBottom(bottom);
    }
    return bottom - bandTop;
}

// Turns objects into items in mm at the given origin. Text expansion, check boxes and barcodes are
// evaluated here, against the current row, page and line. Their errors name the object and the
// file.
QList<PreparedItem> Layout::buildItems(const QList<Object> &objects, double x0, double y0,
                                       QList<Sizing> *sizings)
{
    QList<PreparedItem> out;
    for (const Object &o : objects) {
        if (!o.visible || o.kind == Object::Kind::Unknown)
            continue;
        const QRectF rect(x0 + pxToMm(o.left), y0 + pxToMm(o.top), pxToMm(o.width), pxToMm(o.height));
        QString text;
        bool highlighted = false;
        if (o.kind == Object::Kind::Memo || o.kind == Object::Kind::SysMemo) {
            try {
                text = expandText(o.text, *this, o.formatKind, o.formatStr);
                highlighted = highlightApplies(o, text, *this);
            } catch (const AppError &e) {
                // The file too: a user with several templates has to know which one to mend.
                const QString file = QFileInfo(m_report.fileName()).fileName();
                throw AppError(objectError(o.name, e.message()) +
                               (file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file)));
            }
        }
        std::optional<bool> checked;
        if (o.kind == Object::Kind::Shape && o.shape == shapekind::CheckBox) {
            try {
                checked = checkBoxState(o, *this);
            } catch (const AppError &e) {
                const QString file = QFileInfo(m_report.fileName()).fileName();
                throw AppError(objectError(o.name, e.message()) +
                               (file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file)));
            }
        }
        std::shared_ptr<const BarcodeDrawing> barcode;
        if (o.kind == Object::Kind::Barcode) {
            try {
                text = o.expression.trimmed().isEmpty() ? expandText(o.text, *this)
                                                        : displayText(evaluate(o.expression, *this));
                barcode = layoutBarcode(o, text, rect);
            } catch (const AppError &e) {
                const QString file = QFileInfo(m_report.fileName()).fileName();
                throw AppError(objectError(o.name, e.message()) +
                               (file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file)));
            }
        }
        PreparedItem item =
            itemFor(o, rect, text, o.kind == Object::Kind::Picture ? image(o.picture) : QImage());
        item.barcode = barcode;
        if (checked)
            item.checked = *checked;
        if (highlighted) {
            // A highlight that hides the object drops the item. No Sizing is appended either,
            // which keeps the sizings parallel to the items that stretch() receives.
            if (!o.highlight->visible)
                continue;
            applyHighlight(item, *o.highlight);
        }
        out.append(item);
        if (sizings)
            sizings->append(
                {o.stretchMode, o.canGrow || o.stretchMode == StretchMode::ActualHeight, o.canShrink});
    }
    return out;
}

QVariant Layout::variable(const QString &name)
{
    const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The page counters come first, so a callback cannot override them. [Page#] is the number of
    // pages so far, which is the current page.
    if (is("Page#") || is("Page"))
        return qlonglong(m_pages.size());
    if (is("TotalPages#") || is("TotalPages"))
        return TotalPagesMark;
    if (is("Line#") || is("Line"))
        return qlonglong(m_line);
    // The callback is consulted before Date, Time and the template's own variables, so it can
    // override those.
    if (m_report.variableCallback()) {
        if (auto v = m_report.variableCallback()(name))
            return *v;
    }
    if (is("Date"))
        return QDate::currentDate();
    if (is("Time"))
        return formats::formatDateTime(formats::current().longTimePattern, QDateTime::currentDateTime());
    for (const Variable &v : m_t.variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Example: A = [B] and B = [A]. Evaluating A pushes A and then B, B then asks for A again,
        // and the call throws.
        if (m_variableStack.contains(v.name, Qt::CaseInsensitive))
            throw AppError(tr("\"%1\" değişkeni kendine başvuruyor.").arg(name));
        // Each level costs stack; a chain this long is no template anyone designed.
        if (m_variableStack.size() >= MaxVariableNesting)
            throw AppError(tr("\"%1\" değişkeni %2 değişkenden fazla iç içe başvuruyor.")
                               .arg(name)
                               .arg(MaxVariableNesting));
        m_variableStack.append(v.name);
        try {
            QVariant value = v.value.trimmed().isEmpty() ? QVariant(QString()) : evaluate(v.value, *this);
            m_variableStack.removeLast();
            return value;
        } catch (...) {
            m_variableStack.removeLast();
            throw;
        }
    }
    throw AppError(tr("\"%1\" tanımlı bir değişken değil.").arg(name));
}

QVariant Layout::field(const QString &dataSet, const QString &field)
{
    DataSet *ds = dataSetFor(dataSet);
    // While a footer prints, its data set's fields come from the held last row.
    if (!m_held.isEmpty()) {
        const auto held = m_held.constFind(ds);
        if (held != m_held.cend()) {
            const auto it = held->constFind(field.toCaseFolded());
            if (it != held->cend())
                return *it;
        }
    }
    QVariant v = ds->value(field);
    // A null value of an existing field is returned as is. Only a name the data set lacks is an
    // error.
    if (!v.isValid() && !ds->fieldNames().contains(field, Qt::CaseInsensitive))
        throw AppError(tr("\"%1\" veri kümesinde \"%2\" alanı yok.").arg(m_t.dataSetName(dataSet), field));
    return v;
}

} // namespace

void Report::loadFromFile(const QString &path)
{
    m_fileName = path;
    // A missing or empty path clears the template and its results but keeps the name, because
    // clear() erases it.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        clear();
        m_fileName = path;
        return;
    }
    LoadedTemplate loaded = loadTemplateFile(path);
    m_template = std::move(loaded.tmpl);
    m_warnings = std::move(loaded.warnings);
    m_printWarnings = std::move(loaded.printWarnings);
    // Registered data sets are kept across template loads. Only earlier results are dropped.
    m_pages.clear();
    m_errors.clear();
}

void Report::setTemplate(Template t)
{
    m_template = std::move(t);
    m_warnings.clear();
    m_printWarnings.clear();
    m_pages.clear();
    m_errors.clear();
}

void Report::clear()
{
    setTemplate(Template());
    m_fileName.clear();
}

void Report::setDataSet(const QString &name, DataSet *dataSet)
{
    // Lookup is case-insensitive through the folded key, while m_dataSetNames keeps the spelling
    // that was given. A null pointer removes the entry.
    const QString key = name.toCaseFolded();
    if (dataSet) {
        m_dataSets.insert(key, dataSet);
        m_dataSetNames.insert(key, name);
    } else {
        removeDataSet(name);
    }
}

void Report::removeDataSet(const QString &name)
{
    m_dataSets.remove(name.toCaseFolded());
    m_dataSetNames.remove(name.toCaseFolded());
}

DataSet *Report::dataSet(const QString &name) const
{
    return m_dataSets.value(name.toCaseFolded());
}

bool Report::prepare()
{
    m_pages.clear();
    m_errors.clear();
    // The first error ends the run, so at most one message is collected. On failure no partial
    // pages are kept.
    Layout layout(*this, m_pages);
    try {
        layout.run();
    } catch (const AppError &e) {
        m_errors.append(e.message());
    } catch (const std::exception &e) {
        m_errors.append(QString::fromLocal8Bit(e.what()));
    }
    if (!m_errors.isEmpty()) {
        m_pages.clear();
        return false;
    }
    return true;
}

int Report::pageLimit() const
{
    if (m_settingsFile.isEmpty())
        return limits::DefaultPageLimit;
    bool ok = false;
    // Read from the INI file on every call. A non-number, zero or a negative value falls back to
    // the default.
    const int v = IniFile(m_settingsFile).read(PageLimitSection, PageLimitKey).trimmed().toInt(&ok);
    return ok && v > 0 ? v : limits::DefaultPageLimit;
}

QString Report::errorHeading()
{
    return tr("Rapor hazırlanırken şu hatalar oluştu:");
}

QString Report::errorText() const
{
    // The heading, followed by each error on its own line.
    return (QStringList{errorHeading()} + m_errors).join(QLatin1Char('\n'));
}

} // namespace report
