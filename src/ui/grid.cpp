/*
 * Grid shows a source item model through GridModel, which keeps only the source rows that pass the
 * per-column filter conditions, in the order of the sort columns, and maps lines to model rows
 * both ways through lines and lineOf. GridHeader draws the captions with a row of filter line
 * edits under them and keeps icon columns pinned at their places; GridFooter paints each column's
 * summary; GridTable, GridSelection and GridDelegate handle keys, the current cell and cell
 * editing. Shown texts and sort keys are cached per column in the model, dropped on the structural
 * signals it listens to, and refreshed row by row on dataChanged. A rebuild loses the current
 * line, so each filter or sort change is followed by afterRowsChanged, which returns to the data
 * set's current row, kept in step through an optional selection model. Layouts are stored to and
 * restored from a JSON file under a view name, and exports hand the shown lines to the excel
 * writers.
 */
#include "grid.h"

#include "checklist.h"
#include "editors.h"
#include "excel.h"
#include "gridfilter.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>

namespace ui {
namespace {

// 2: several columns may be sorted, each with its place in the sort ("sortIndex"); version 1 files
// read the same way.
constexpr int LayoutVersion = 2;
// Shown for every non-null value of a password column, whatever its length; search and the Excel
// export get this mask, not the value.
const QString PasswordMask = QStringLiteral("\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");

// The key a column is stored and found under in layout files: its name, else its field, else its
// caption, so a caption change alters the key only of a column with neither.
QString columnKey(const GridColumn &c)
{
    if (!c.name.isEmpty())
        return c.name;
    return c.field.isEmpty() ? c.caption : c.field;
}

bool isIconColumn(const Grid &grid, int column)
{
    return grid.column(column).kind == GridColumn::Kind::Icon;
}

// The first column that can take the current cell, looking from the column `from` on in the shown
// order, towards the right for step 1 and towards the left for -1; -1 when there is none.
int focusableColumn(const Grid &grid, int from, int step)
{
    const QHeaderView *header = grid.view()->horizontalHeader();
    // The walk starts at from itself, so from comes back when it is visible and not an icon
    // column; a from of -1 gives visual index -1 and so -1.
    for (int v = header->visualIndex(from); v >= 0 && v < header->count(); v += step) {
        const int l = header->logicalIndex(v);
        if (grid.isColumnVisible(l) && !isIconColumn(grid, l))
            return l;
    }
    return -1;
}

// The text a cell shows and is filtered, searched and sorted by.
QString formatValue(const GridColumn &c, const QVariant &v)
{
    // A null value shows as empty in every kind of column, a password column included.
    if (v.isNull())
        return QString();
    if (c.kind == GridColumn::Kind::Password)
        return PasswordMask;
    if (v.typeId() == qMetaTypeId<Money>())
        return formats::formatFloat(c.format, v.value<Money>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // Integers without a format show as plain digits; with one they are formatted as a double.
        return c.format.isEmpty() ? v.toString() : formats::formatFloat(c.format, v.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return formats::formatFloat(c.format, v.toDouble());
    case QMetaType::QDate:
        // A date under a column format is formatted as that date at midnight, so a format with
        // hours shows 00.
        return c.format.isEmpty() ? formats::formatDate(v.toDate())
                                  : formats::formatDateTime(c.format, QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: {
        const Formats &f = formats::current();
        // Without a column format a date-time uses the current short date pattern, a space and the
        // long time pattern.
        return formats::formatDateTime(
            c.format.isEmpty() ? f.shortDatePattern + u' ' + f.longTimePattern : c.format, v.toDateTime());
    }
    default:
        return v.toString();
    }
}

// Sort keys in the collator's Turkish order without asking it about every text. Its order of a
// set of characters (ASCII's printable ones and the Turkish letters) is read from it once: which of
// them differ only by case, and how the rest follow one another. A text of these characters alone
// is keyed by its characters' places, then by their cases, which orders texts as the collator does
// at its three levels; a column with any other character is keyed by the collator itself.
class TurkishKeys
{
public:
    // The set is the 95 printable ASCII characters and 12 Turkish letters, sorted by the collator;
    // stable_sort keeps string order for any the collator calls equal.
    explicit TurkishKeys(const QCollator &collator)
    {
        QString set;
        for (char16_t u = 0x20; u < 0x7F; ++u)
            set += QChar(u);
        set += QStringLiteral("çÇğĞıİöÖşŞüÜ");
        QList<QChar> chars(set.begin(), set.end());
        const auto text = [](QChar c) { return QString(c); };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](QChar a, QChar b) { return collator.compare(text(a), text(b)) < 0; });
        QCollator caseless(collator);
        caseless.setCaseSensitivity(Qt::CaseInsensitive);
        // Places and cases start at 2: 0 marks a character outside the set and 1 ends the places
        // in a key. Neighbours that the caseless copy calls equal share a place with cases
        // counting up, so a lower and upper pair the collator puts together gets cases 2 and 3 in
        // the collator's order.
        int place = 1;
        int letterCase = 1;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            if (i > 0 && caseless.compare(text(chars[i - 1]), text(chars[i])) == 0) {
                ++letterCase;
            } else {
                ++place;
                letterCase = 2;
            }
            m_place[chars[i].unicode()] = quint8(place);
            m_case[chars[i].unicode()] = quint8(letterCase);
        }
        // Only where the collator orders by these levels (ICU does) are the keys its order.
        static const char16_t *const probes[][2] = {
            {u"Ab", u"ac"},   {u"ab", u"Ab"}, {u"aB", u"Ab"}, {u"ıi", u"Iı"}, {u"a b", u"ab"},
            {u"a-b", u"a b"}, {u"1a", u"a1"}, {u"Çe", u"ce"}, {u"ış", u"İs"}, {u"ab", u"abc"}};
        // Places must fit a byte; then every probe pair must get the same sign from the keys as
        // from the collator, or usable stays false and each ColumnKeys uses the collator's keys.
        m_usable = place < 250;
        for (const auto &p : probes) {
            std::vector<char> a, b;
            const QString x = QString::fromUtf16(p[0]), y = QString::fromUtf16(p[1]);
            if (!append(x, a) || !append(y, b))
                return;
            const int ours = compareBytes(a.data(), a.size(), b.data(), b.size());
            const int theirs = collator.compare(x, y);
            m_usable = m_usable && (ours < 0) == (theirs < 0) && (ours > 0) == (theirs > 0);
        }
    }

    bool usable() const { return m_usable; }

    // Appends the key of text; false, with out as it was, when a character is not in the set.
    bool append(QStringView text, std::vector<char> &out) const
    {
        const size_t start = out.size();
        out.resize(start + 2 * size_t(text.size()) + 1);
        char *places = out.data() + start;
        char *cases = places + text.size() + 1;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            // A code past the table or with place 0 is outside the set.
            if (u >= m_place.size() || m_place[u] == 0) {
                out.resize(start);
                return false;
            }
            *places++ = char(m_place[u]);
            *cases++ = char(m_case[u]);
        }
        *places = 1; // the places end before the cases begin: a shorter text comes first
        return true;
    }

    static int compareBytes(const char *a, size_t la, const char *b, size_t lb)
    {
        // Equal up to the shorter length, the shorter comes first; callers use only the sign.
        if (const int r = std::memcmp(a, b, std::min(la, lb)); r != 0)
            return r;
        return (la > lb) - (la < lb);
    }

private:
    // Indexed by UTF-16 code; 0x160 entries reach every character of the set, the highest being ş.
    std::array<quint8, 0x160> m_place{}; // 0: not in the set
    std::array<quint8, 0x160> m_case{};
    bool m_usable = false;
};

// The sort keys of a column's shown texts, by model row: Turkish keys of our own in one buffer,
// each key's first eight bytes also beside it as a number so that most comparisons stay there, or
// the collator's keys where the column has a character the own keys do not know.
struct ColumnKeys
{
    // True while the own keys are used; make falls back to the collator for the whole column once
    // any text has a character outside the set.
    bool own = false;
    // Each row's first eight key bytes packed big-endian into one number, zero-padded.
    std::vector<quint64> head;
    std::vector<char> bytes;
    std::vector<quint32> start; // one more than there are rows
    std::vector<QCollatorSortKey> collated;

    // texts are indexed by model row, as the cache holds them; bytes from start[r] to start[r + 1]
    // are row r's key.
    void make(const std::vector<QString> &texts, const QCollator &collator, const TurkishKeys &turkish)
    {
        own = turkish.usable();
        bytes.clear();
        start.clear();
        if (own) {
            start.reserve(texts.size() + 1);
            for (const QString &t : texts) {
                start.push_back(quint32(bytes.size()));
                if (!turkish.append(t, bytes)) {
                    own = false;
                    break;
                }
            }
        }
        // The collator's keys serve when the own keys are unusable or a text failed; the partial
        // buffer is dropped.
        if (!own) {
            bytes = {};
            start = {};
            collated.clear();
            collated.reserve(texts.size());
            for (const QString &t : texts)
                collated.push_back(collator.sortKey(t));
            return;
        }
        // The closing offset makes start[r + 1] - start[r] each row's key length.
        start.push_back(quint32(bytes.size()));
        head.resize(texts.size());
        for (size_t r = 0; r < texts.size(); ++r) {
            // Key bytes 05 07 01 02 02 give head 0x0507010202000000; keys hold no zero byte, so
            // comparing heads as numbers orders as comparing their first eight bytes.
            quint64 h = 0;
            const quint32 n = std::min<quint32>(8, start[r + 1] - start[r]);
            for (quint32 i = 0; i < 8; ++i)
                h = (h << 8) | (i < n ? quint8(bytes[start[r] + i]) : 0);
            head[r] = h;
        }
    }

    // Gives the sign the full keys would; heads settle most pairs, and equal heads fall back to
    // the bytes.
    int compare(int a, int b) const
    {
        if (!own)
            return collated[size_t(a)].compare(collated[size_t(b)]);
        if (head[size_t(a)] != head[size_t(b)])
            return head[size_t(a)] < head[size_t(b)] ? -1 : 1;
        const quint32 sa = start[size_t(a)], sb = start[size_t(b)];
        return TurkishKeys::compareBytes(bytes.data() + sa, start[size_t(a) + 1] - sa, bytes.data() + sb,
                                         start[size_t(b) + 1] - sb);
    }
};

} // namespace

// The grid's own model over the window's model: the grid's columns, and only the lines that pass
// the filter, in the shown order. Shown texts and sort keys are kept per column, so a
// keystroke in the filter row does not format every cell again.
class GridModel : public QAbstractTableModel
{
public:
    // Case-sensitive, so texts that differ only in letter case still get an order between them.
    explicit GridModel(QObject *parent)
        : QAbstractTableModel(parent)
    {
        m_collator.setCaseSensitivity(Qt::CaseSensitive);
    }

    std::vector<GridColumn> columns;
    // Per grid column the source column whose header matches its field, or -1, which makes its
    // values null.
    std::vector<int> sourceColumn;
    std::vector<int> lines;  // line -> model row
    // Sized to the source's row count by rebuild; narrow only refills it, the rows being the same.
    std::vector<int> lineOf; // model row -> line or -1
    // One condition per column; addColumn keeps it as long as columns and m_cache.
    std::vector<FilterCondition> filters;
    std::vector<GridSortColumn> sort;
    // The line marked in the vertical header; a rebuild or narrow sets -1 until syncToSelection
    // sets it again.
    int currentLine = -1;

    QAbstractItemModel *source() const { return m_source; }

    // Structural signals of the new source go to sourceReset, which drops every cache and
    // rebuilds; dataChanged goes to sourceDataChanged, which refreshes only the rows named. A null
    // model gives an empty grid.
    void setSource(QAbstractItemModel *model)
    {
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = model;
        if (model) {
            connect(model, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::rowsInserted, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::rowsMoved, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::layoutChanged, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::columnsInserted, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::columnsRemoved, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::headerDataChanged, this, &GridModel::sourceReset);
            connect(model, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        }
        sourceReset();
    }

    // columns, sourceColumn, filters and m_cache grow together, as the model indexes them all by
    // column.
    void addColumn(const GridColumn &c)
    {
        beginInsertColumns(QModelIndex(), int(columns.size()), int(columns.size()));
        columns.push_back(c);
        sourceColumn.push_back(findField(c.field));
        filters.emplace_back();
        m_cache.emplace_back();
        endInsertColumns();
    }

    QVariant sourceValue(int row, int column) const
    {
        // A column whose field matched no source column gives a null value, which shows as empty.
        const int sc = sourceColumn[size_t(column)];
        if (!m_source || sc < 0)
            return QVariant();
        return m_source->data(m_source->index(row, sc), Qt::EditRole);
    }

    // row is a model row, not a line; the whole column is formatted on first use.
    const QString &shown(int row, int column) const { return cache(column).shown[size_t(row)]; }

    // Makes a column's texts ahead of use; out-of-range columns, -1 among them, are ignored.
    void prepare(int column) const
    {
        if (column >= 0 && size_t(column) < columns.size())
            cache(column);
    }

    // A condition that lets through no more than the one before it (a letter typed on): only the
    // lines shown are looked at again, and they keep their order.
    void narrow(int column)
    {
        beginResetModel();
        m_summaries.clear();
        const FilterCondition &f = filters[size_t(column)];
        std::vector<int> kept;
        kept.reserve(lines.size());
        // Only this column's condition is tested, the lines having passed the others already; the
        // value is read only when the condition needs it.
        for (int r : lines) {
            if (f.matches(f.needsValue() ? sourceValue(r, column) : QVariant(), shown(r, column)))
                kept.push_back(r);
        }
        lines = std::move(kept);
        // lineOf keeps its size; lines that dropped out get -1.
        std::fill(lineOf.begin(), lineOf.end(), -1);
        for (size_t i = 0; i < lines.size(); ++i)
            lineOf[size_t(lines[i])] = int(i);
        // The current line goes with the reset; the grid's afterRowsChanged puts it back.
        currentLine = -1;
        endResetModel();
    }

    // Filters and sorts again from the model; the grid restores the current line afterwards.
    void rebuild()
    {
        beginResetModel();
        m_summaries.clear();
        lines.clear();
        // Every source row is tested, not only the lines shown; a row passes when all non-empty
        // conditions match, so with none active every row passes.
        const int rows = m_source ? m_source->rowCount() : 0;
        std::vector<int> active;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!filters[c].isEmpty())
                active.push_back(int(c));
        }
        lines.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const bool pass = std::all_of(active.begin(), active.end(), [&](int c) {
                const FilterCondition &f = filters[size_t(c)];
                return f.matches(f.needsValue() ? sourceValue(r, c) : QVariant(), shown(r, c));
            });
            if (pass)
                lines.push_back(r);
        }
        if (!sort.empty()) {
            std::vector<std::pair<const ColumnKeys *, bool>> keys; // keys, descending
            // Each sort column's keys are made now, formatting its whole column first if needed.
            for (const GridSortColumn &s : sort)
                keys.emplace_back(&sortKeys(s.column), s.order == Qt::DescendingOrder);
            // Stable, so that lines equal in every sort column keep the model's order.
            std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) {
                for (const auto &[k, descending] : keys) {
                    const int order = k->compare(a, b);
                    if (order != 0)
                        return descending ? order > 0 : order < 0;
                }
                return false;
            });
        }
        // Sized to the source's row count, -1 for rows that did not pass.
        lineOf.assign(size_t(rows), -1);
        for (size_t i = 0; i < lines.size(); ++i)
            lineOf[size_t(lines[i])] = int(i);
        currentLine = -1;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const GridColumn &c = columns[size_t(index.column())];
        // The view's row is a line; row is the model row it shows.
        const int row = lines[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            if (c.kind == GridColumn::Kind::CheckBox || c.kind == GridColumn::Kind::Icon)
                return QVariant();
            // Painting asks only for the visible cells; the whole column is formatted only when a
            // filter, sort or search needs it.
            if (const Cache &k = m_cache[size_t(index.column())]; k.valid)
                return k.shown[size_t(row)];
            return formatValue(c, sourceValue(row, index.column()));
        case Qt::EditRole:
            return sourceValue(row, index.column());
        case Qt::CheckStateRole:
            if (c.kind != GridColumn::Kind::CheckBox)
                return QVariant();
            // A check box column is checked when the source value's text is exactly True.
            return sourceValue(row, index.column()).toString() == QLatin1String("True") ? Qt::Checked
                                                                                        : Qt::Unchecked;
        case Qt::DecorationRole:
            return c.kind == GridColumn::Kind::Icon ? QVariant(c.icon) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // The colour function gets the model row; an invalid colour leaves the default.
            if (rowTextColor) {
                if (const QColor color = rowTextColor(row); color.isValid())
                    return color;
            }
            return QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole && section < int(columns.size()))
                return columns[size_t(section)].caption;
            return QVariant();
        }
        // Vertical sections are lines; only currentLine gets the marker.
        if (role == Qt::DisplayRole)
            return section == currentLine ? QStringLiteral("\u25B8") : QString();
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Editable only where the source cell is editable and the column has an editor; a column
        // without a source column has an invalid source index, whose flags are empty.
        return sourceIndex(index).flags().testFlag(Qt::ItemIsEditable) &&
                       columns[size_t(index.column())].editor != GridColumn::Editor::None
                   ? shown | Qt::ItemIsEditable
                   : shown;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !flags(index).testFlag(Qt::ItemIsEditable))
            return false;
        // The source's dataChanged then reaches sourceDataChanged, which updates the shown texts
        // and may filter and sort again.
        return m_source->setData(sourceIndex(index), value, Qt::EditRole);
    }

    QModelIndex sourceIndex(const QModelIndex &index) const
    {
        const int sc = sourceColumn[size_t(index.column())];
        if (!m_source || sc < 0)
            return QModelIndex();
        return m_source->index(lines[size_t(index.row())], sc);
    }

    // Kept until the lines or the values change: the footer repaints while scrolling.
    QVariant summary(int column) const
    {
        // Resized here, as columns can be added after summaries were first asked for.
        m_summaries.resize(columns.size());
        std::optional<QVariant> &kept = m_summaries[size_t(column)];
        if (!kept)
            kept = computeSummary(column);
        return *kept;
    }

    QVariant computeSummary(int column) const
    {
        const GridColumn &c = columns[size_t(column)];
        // Count is the number of lines that pass the filter, not the source's row count.
        if (c.summary == GridColumn::Summary::Count)
            return int(lines.size());
        if (c.summary != GridColumn::Summary::Sum)
            return QVariant();
        // The sum stays Money while every number met is Money and turns to a double at the first
        // other number: 10.50 as Money and an integer 2 give 12.5 as a double. Values that are not
        // numbers are skipped, and a column with none gives a default Money.
        Money money;
        double real = 0;
        bool isMoney = true;
        for (int row : lines) {
            const QVariant v = sourceValue(row, column);
            if (v.typeId() == qMetaTypeId<Money>()) {
                money += v.value<Money>();
            } else if (isNumberValue(v)) {
                isMoney = false;
                real += v.toDouble();
            }
        }
        if (isMoney)
            return QVariant::fromValue(money);
        return real + money.toDouble();
    }

    std::function<QColor(int row)> rowTextColor;
    std::function<void()> onRebuilt;     // the grid restores its current line
    std::function<void()> onValuesShown; // the footer repaints

private:
    // Per column the shown texts by model row, for every source row, and the sort keys made from
    // them; valid and keysValid say whether each is current.
    struct Cache
    {
        bool valid = false;
        std::vector<QString> shown;
        bool keysValid = false;
        ColumnKeys keys;
    };

    // The first source column whose horizontal header text equals field, ignoring case; -1 without
    // a source or for an empty field.
    int findField(const QString &field) const
    {
        if (!m_source || field.isEmpty())
            return -1;
        for (int i = 0; i < m_source->columnCount(); ++i) {
            if (m_source->headerData(i, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QString textForSearch(int row, int column) const
    {
        const GridColumn &c = columns[size_t(column)];
        // A check box column is searched and filtered by its source text, its display text being
        // empty.
        if (c.kind == GridColumn::Kind::CheckBox)
            return sourceValue(row, column).toString();
        return formatValue(c, sourceValue(row, column));
    }

    Cache &cache(int column) const
    {
        Cache &k = m_cache[size_t(column)];
        if (!k.valid) {
            // Every source row is formatted, not only the lines shown, since a condition that
            // widens needs rows now hidden.
            const int rows = m_source ? m_source->rowCount() : 0;
            k.shown.resize(size_t(rows));
            for (int r = 0; r < rows; ++r)
                k.shown[size_t(r)] = textForSearch(r, column);
            k.valid = true;
        }
        return k;
    }

    const ColumnKeys &sortKeys(int column) const
    {
        Cache &k = cache(column);
        if (!k.keysValid) {
            // Built once for the program from the first model's collator; every model sets up its
            // collator the same way.
            static const TurkishKeys turkish(m_collator);
            k.keys.make(k.shown, m_collator, turkish);
            k.keysValid = true;
        }
        return k.keys;
    }

    void sourceReset()
    {
        // Fields are matched again, as the source's headers may have changed; then every cache
        // goes, as rows may have moved.
        for (size_t c = 0; c < columns.size(); ++c)
            sourceColumn[c] = findField(columns[c].field);
        for (Cache &k : m_cache)
            k = Cache();
        rebuild();
        if (onRebuilt)
            onRebuilt();
    }

    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        for (size_t c = 0; c < columns.size(); ++c) {
            Cache &k = m_cache[c];
            if (!k.valid)
                continue;
            // Rows are model rows; rows past the cache's end are skipped.
            for (int r = topLeft.row(); r <= bottomRight.row() && r < int(k.shown.size()); ++r)
                k.shown[size_t(r)] = textForSearch(r, int(c));
            k.keysValid = false; // made again when next sorted
        }
        // With a sort or a filter, a changed value can move or hide its line, so everything is
        // rebuilt; otherwise only the shown lines among the changed rows are repainted, across all
        // columns.
        const bool reorders =
            !sort.empty() || std::any_of(filters.begin(), filters.end(),
                                         [](const FilterCondition &f) { return !f.isEmpty(); });
        if (reorders) {
            rebuild();
            if (onRebuilt)
                onRebuilt();
            return;
        }
        m_summaries.clear();
        for (int r = topLeft.row(); r <= bottomRight.row() && r < int(lineOf.size()); ++r) {
            if (lineOf[size_t(r)] >= 0)
                emit dataChanged(index(lineOf[size_t(r)], 0), index(lineOf[size_t(r)], columnCount() - 1));
        }
        if (onValuesShown)
            onValuesShown();
    }

    QAbstractItemModel *m_source = nullptr;
    mutable std::vector<Cache> m_cache;
    mutable std::vector<std::optional<QVariant>> m_summaries;
    QCollator m_collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
};

// The horizontal header, with the filter row drawn under the captions.
class GridHeader : public QHeaderView
{
public:
    GridHeader(Grid *grid, GridModel *model)
        : QHeaderView(Qt::Horizontal, grid)
        , m_grid(grid)
        , m_model(model)
    {
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(true); // room for the arrows; which sections show one is the grid's sort
        // No section is the header's own sort column; the arrows come from
        // initStyleOptionForIndex.
        setSortIndicator(-1, Qt::AscendingOrder);
        setContextMenuPolicy(Qt::CustomContextMenu);
        m_prompt = new QLabel(viewport());
        m_prompt->setIndent(4);
        m_prompt->setStyleSheet(QStringLiteral("color: gray; background: palette(base);"));
        // Clicks on the prompt go to eventFilter, which focuses the filter cell under them.
        m_prompt->installEventFilter(this);
        connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeEditors);
        // A drop may move pinned sections, so they are put back before the editors are placed.
        connect(this, &QHeaderView::sectionMoved, this, &GridHeader::keepPinnedInPlace);
        connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeEditors);
        connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::placeEditors);
        connect(model, &QAbstractItemModel::modelReset, this, &GridHeader::prepareFocusedColumn);
    }

    // Height of the caption part alone; the filter row, when shown, sits under it inside the
    // header.
    int captionHeight = 23;
    bool filterRowVisible = false;
    Qt::KeyboardModifiers clickModifiers; // of the last release on a caption

    // The section keeps its present place: a column dropped onto it lands beside it instead.
    void pin(int logical)
    {
        // The list stays ordered by visual place, as keepPinnedInPlace restores from left to
        // right.
        m_pins.push_back({logical, visualIndex(logical)});
        std::sort(m_pins.begin(), m_pins.end(),
                  [](const Pin &a, const Pin &b) { return a.visual < b.visual; });
    }

    bool isPinned(int logical) const
    {
        return std::any_of(m_pins.begin(), m_pins.end(),
                           [logical](const Pin &p) { return p.logical == logical; });
    }

    // The sections in the given order, which keeps the pinned ones at their places.
    void placeInOrder(const QList<int> &order)
    {
        // m_placing keeps keepPinnedInPlace from undoing these moves; going left to right, each
        // move leaves the places before v settled.
        m_placing = true;
        for (int v = 0; v < order.size(); ++v) {
            if (logicalIndex(v) != order[v])
                moveSection(visualIndex(order[v]), v);
        }
        m_placing = false;
    }

    // A line of text plus 8 pixels, or nothing while the filter row is hidden.
    int filterHeight() const { return filterRowVisible ? fontMetrics().height() + 8 : 0; }

    QSize sizeHint() const override
    {
        // The table reads this height when its geometry is updated, hence refreshGeometry after
        // each change.
        return QSize(QHeaderView::sizeHint().width(), captionHeight + filterHeight());
    }

    QLineEdit *editor(int logical) const
    {
        // nullptr for -1 or a column without a filter cell yet.
        return logical >= 0 && logical < m_editors.size() ? m_editors[logical] : nullptr;
    }

    void setPrompt(const QString &text)
    {
        m_prompt->setText(text);
        placeEditors();
    }

    void placeEditors()
    {
        const int h = filterHeight();
        // Filter cells are children of the viewport at the sections' viewport positions, so they
        // follow scrolling and resizing; hidden, non-filterable and icon columns show none.
        for (int l = 0; l < m_editors.size(); ++l) {
            QLineEdit *e = m_editors[l];
            const bool show =
                filterRowVisible && !isSectionHidden(l) && m_model->columns[size_t(l)].filterable &&
                m_model->columns[size_t(l)].kind != GridColumn::Kind::Icon; // an icon has no text to match
            e->setVisible(show);
            if (show)
                e->setGeometry(sectionViewportPosition(l), captionHeight, sectionSize(l), h);
        }
        updatePrompt();
    }

    // The column's shown texts are made when its filter cell is entered (or the list is read again
    // under it), so the first letter typed only searches them: on 100 000 lines making them takes
    // as long again as the search.
    void prepareFocusedColumn()
    {
        for (int l = 0; l < m_editors.size(); ++l) {
            if (m_editors[l]->hasFocus())
                m_model->prepare(l);
        }
    }

    void updatePrompt()
    {
        // The prompt covers the whole filter row and shows only while the row is visible, no
        // filter cell has text or focus, and there is prompt text.
        const bool anyText = std::any_of(m_editors.begin(), m_editors.end(), [](const QLineEdit *e) {
            return !e->text().isEmpty() || e->hasFocus();
        });
        const bool show = filterRowVisible && !anyText && !m_prompt->text().isEmpty();
        m_prompt->setVisible(show);
        if (show) {
            m_prompt->setGeometry(0, captionHeight, viewport()->width(), filterHeight());
            m_prompt->raise();
        }
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        // Captions are painted in their own height only; the filter row below is left to the
        // editors and the prompt.
        QHeaderView::paintSection(painter, QRect(rect.x(), rect.y(), rect.width(), captionHeight), logical);
    }

    void initStyleOptionForIndex(QStyleOptionHeader *option, int logical) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logical);
        // The base class's indicator is cleared, then each sort column gets an arrow, so several
        // columns can show one.
        option->sortIndicator = QStyleOptionHeader::None;
        for (const GridSortColumn &s : m_model->sort) {
            if (s.column == logical) // the arrows the way QHeaderView draws them
                option->sortIndicator =
                    s.order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses in the filter row neither sort nor start a drag.
        if (event->position().y() >= captionHeight)
            return;
        const int l = logicalIndexAt(event->position().toPoint());
        if (l >= 0 && isPinned(l)) {
            // Still a click, but no drag starts.
            setSectionsMovable(false);
            QHeaderView::mousePressEvent(event);
            setSectionsMovable(true);
            return;
        }
        QHeaderView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Read by the grid's sectionClicked handler, which the base release emits, so it must be
        // stored before the call.
        clickModifiers = event->modifiers();
        QHeaderView::mouseReleaseEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A click on the prompt focuses the filter cell under its x position, which hides the
        // prompt.
        if (watched == m_prompt && event->type() == QEvent::MouseButtonPress) {
            const int l = logicalIndexAt(static_cast<QMouseEvent *>(event)->position().toPoint().x());
            m_grid->focusFilterRow(l);
            return true;
        }
        // Focus moving in or out of a filter cell decides whether the prompt shows.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updatePrompt();
        if (event->type() == QEvent::FocusIn)
            prepareFocusedColumn();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Down, Return and Enter leave the filter cell for the table.
            if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_grid->view()->setFocus();
                return true;
            }
        }
        return QHeaderView::eventFilter(watched, event);
    }

public:
    // Adds filter cells for sections without one; each passes its text to the grid under the
    // logical index it was made for.
    void makeEditors()
    {
        while (m_editors.size() < count()) {
            const int l = int(m_editors.size());
            auto *e = new QLineEdit(viewport());
            e->setFrame(false);
            e->setObjectName(QStringLiteral("filter_%1").arg(l));
            e->installEventFilter(this);
            connect(e, &QLineEdit::textChanged, this,
                    [this, l](const QString &text) { m_grid->setFilterText(l, text); });
            m_editors.push_back(e);
        }
        placeEditors();
    }

private:
    struct Pin
    {
        int logical;
        int visual;
    };

    // A drop moves the sections between the two places by one, pinned ones too: put those back.
    void keepPinnedInPlace()
    {
        // Its own moveSection calls emit sectionMoved again, which m_placing turns away.
        if (m_placing)
            return;
        m_placing = true;
        for (const Pin &p : m_pins) { // left to right, so a pin put back does not shift an earlier one
            if (visualIndex(p.logical) != p.visual)
                moveSection(visualIndex(p.logical), p.visual);
        }
        m_placing = false;
    }

    Grid *m_grid;
    GridModel *m_model;
    QList<QLineEdit *> m_editors;
    QLabel *m_prompt;
    std::vector<Pin> m_pins;
    bool m_placing = false;
};

// Summaries under their columns, placed by the header's sections.
class GridFooter : public QWidget
{
public:
    GridFooter(Grid *grid, QTableView *table)
        : QWidget(grid)
        , m_grid(grid)
        , m_table(table)
    {
        // One line of text plus 8 pixels.
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().text().color());
        QHeaderView *header = m_table->horizontalHeader();
        // x of the table's viewport in footer coordinates, so summaries line up with the sections,
        // whose positions are in viewport coordinates and move with scrolling.
        const int x0 = m_table->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            // Only visible columns with a summary are drawn.
            if (header->isSectionHidden(c) || m_grid->column(c).summary == GridColumn::Summary::None)
                continue;
            int w = header->sectionSize(c);
            if (m_grid->column(c).summaryAlignment & Qt::AlignLeft) {
                // "Senet Sayısı : 12" is wider than a date column: it runs on over columns without a summary
                for (int v = header->visualIndex(c) + 1; v < header->count(); ++v) {
                    const int next = header->logicalIndex(v);
                    if (header->isSectionHidden(next))
                        continue;
                    if (m_grid->column(next).summary != GridColumn::Summary::None)
                        break;
                    w += header->sectionSize(next);
                }
            }
            const QRect cell(x0 + header->sectionViewportPosition(c), 1, w, height() - 1);
            p.drawText(cell.adjusted(3, 0, -3, 0), int(m_grid->column(c).summaryAlignment | Qt::AlignVCenter),
                       m_grid->footerText(c));
        }
    }

private:
    Grid *m_grid;
    QTableView *m_table;
};

// The kit's editors the cells of editable columns are typed into.
template <typename Work> void withCellEditor(QWidget *editor, Work work)
{
    // Other widgets are left alone; the three casts cover the editors createEditor makes.
    if (auto *date = qobject_cast<DateEdit *>(editor))
        work(date);
    else if (auto *amount = qobject_cast<CurrencyEdit *>(editor))
        work(amount);
    else if (auto *text = qobject_cast<TextEdit *>(editor))
        work(text);
}

// Check boxes centred, no focus rectangle, the full text as a hint where it is cut, and the kit's
// editors in editable cells.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each editor is one of the kit's line edits; None gives no editor, though flags already keeps
    // such columns from being edited.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const GridColumn &c = static_cast<const GridModel *>(index.model())->columns[size_t(index.column())];
        QLineEdit *editor = nullptr;
        switch (c.editor) {
        case GridColumn::Editor::None:
            return nullptr;
        case GridColumn::Editor::Text:
            editor = new TextEdit(parent);
            break;
        case GridColumn::Editor::Date:
            editor = new DateEdit(parent);
            break;
        case GridColumn::Editor::Amount: {
            auto *amount = new CurrencyEdit(parent);
            // An amount editor takes the column's display format and does not accept an empty
            // entry.
            if (!c.format.isEmpty())
                amount->setDisplayFormat(c.format);
            amount->setEmptyAllowed(false);
            editor = amount;
            break;
        }
        }
        editor->setFrame(false);
        editor->setAlignment(c.alignment | Qt::AlignVCenter);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the source's own value, not the shown text.
        withCellEditor(editor, [&index](auto *e) { e->setValue(index.data(Qt::EditRole)); });
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        withCellEditor(editor, [model, &index](auto *e) {
            // Read as the editor reads what was typed; an entry it refused (and said why) writes nothing.
            if (e->isModified() && !e->commit())
                return;
            const QVariant old = index.data(Qt::EditRole);
            const QVariant value = e->value();
            // Only a change is written; nullness is compared besides the values, so a change to or
            // from null is written even where the two values compare equal.
            if (old != value || old.isNull() != value.isNull())
                model->setData(index, value, Qt::EditRole);
        });
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // No focus rectangle in any cell.
        opt.state &= ~QStyle::State_HasFocus;
        const QVariant check = index.data(Qt::CheckStateRole);
        // Cells without a check state paint as usual.
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : nullptr;
        if (!style)
            return;
        // The item background is painted without text or check indicator, then one indicator,
        // PM_IndicatorWidth square, is drawn at the cell's centre.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box = opt;
        const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
        box.rect = QRect(opt.rect.center().x() - side / 2, opt.rect.center().y() - side / 2, side, side);
        box.state = (opt.state & ~QStyle::State_HasFocus) |
                    (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The room is the cell width less the focus-frame margin and a pixel on each side; a text
        // that fits gets no tooltip and a shown one is hidden.
        const int room =
            option.rect.width() - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        if (text.isEmpty() || option.fontMetrics.horizontalAdvance(text) <= room) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), text, view);
        return true;
    }
};

// Whatever sets the current cell onto an icon column, the line is taken and the column stays where
// it was, or goes to the nearest column that can hold the cell.
class GridSelection : public QItemSelectionModel
{
public:
    GridSelection(Grid *grid, QAbstractItemModel *model, QObject *parent)
        : QItemSelectionModel(model, parent)
        , m_grid(grid)
    {
    }

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::setCurrentIndex(focusable(index), command);
    }

private:
    QModelIndex focusable(const QModelIndex &index) const
    {
        // Only a move onto an icon column is changed: the present column is kept when it can hold
        // the cell, else the nearest usable column to the right, then to the left, else the index
        // as given.
        if (!index.isValid() || !isIconColumn(*m_grid, index.column()))
            return index;
        int column = currentIndex().column();
        if (column < 0 || isIconColumn(*m_grid, column) || !m_grid->isColumnVisible(column)) {
            column = focusableColumn(*m_grid, index.column(), 1);
            if (column < 0)
                column = focusableColumn(*m_grid, index.column(), -1);
        }
        return column < 0 ? index : index.siblingAtColumn(column);
    }

    Grid *m_grid;
};

class GridTable : public QTableView
{
public:
    GridTable(Grid *grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

    // Exposes the protected updateGeometries so the grid can make the table take a new header
    // height.
    void refreshGeometry() { updateGeometries(); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // Return and Enter report the current model row as activated and never open an editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_grid->currentRow() >= 0)
                emit m_grid->activated(m_grid->currentRow());
            return;
        }
        // Insert and Ctrl+Delete are taken only while row commands are on; otherwise they reach
        // the table.
        if (m_grid->m_rowCommands && key == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            emit m_grid->insertRequested();
            return;
        }
        if (m_grid->m_rowCommands && key == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            emit m_grid->deleteRequested();
            return;
        }
        // Escape and Backspace work on the search text first; without one they go to the table.
        if (key == Qt::Key_Escape && !m_grid->m_search.isEmpty()) {
            m_grid->m_search.clear();
            return;
        }
        if (key == Qt::Key_Backspace && !m_grid->m_search.isEmpty()) {
            m_grid->m_search.chop(1);
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A printable key on an editable cell opens its editor; on any other cell it extends
            // the search, which beeps when no line matches.
            if (model()->flags(currentIndex()).testFlag(Qt::ItemIsEditable)) {
                QTableView::keyPressEvent(event); // opens the cell's editor with the key in it
                return;
            }
            if (!m_grid->incrementalSearch(m_grid->m_search + text))
                QApplication::beep();
            return;
        }
        // Any other key ends the search.
        m_grid->m_search.clear();
        QTableView::keyPressEvent(event);
    }

    // Keys step over icon columns. Where only icon columns lie beyond, the cell stays; Tab goes on
    // to the next line as it does past the last column.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex from = currentIndex();
        const QModelIndex to = QTableView::moveCursor(action, modifiers);
        if (!to.isValid() || !isIconColumn(*m_grid, to.column()))
            return to;
        const QHeaderView *header = horizontalHeader();
        const bool tab = action == MoveNext || action == MovePrevious;
        // The step follows the move's direction, leftward when the new column lies left of the
        // old; Tab and Backtab set it by their own direction.
        int step =
            from.isValid() && header->visualIndex(to.column()) < header->visualIndex(from.column()) ? -1 : 1;
        if (tab)
            step = action == MoveNext ? 1 : -1;
        // With columns A, an icon and B, Right from A lands on the icon and goes on to B.
        if (const int c = focusableColumn(*m_grid, to.column(), step); c >= 0)
            return to.siblingAtColumn(c);
        if (tab) {
            // row is one past to's line in the step's direction; at either end of the list the
            // cell stays where it was.
            const int row = to.row() + step;
            const int c =
                focusableColumn(*m_grid, header->logicalIndex(step > 0 ? 0 : header->count() - 1), step);
            return row >= 0 && row < model()->rowCount() && c >= 0 ? model()->index(row, c) : from;
        }
        const int c = focusableColumn(*m_grid, to.column(), -step); // Home onto a leading icon column
        return c >= 0 ? to.siblingAtColumn(c) : from;
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A double click on a non-editable cell makes it current and reports activated; on an
        // editable one the base class opens the editor.
        if (index.isValid() && event->button() == Qt::LeftButton &&
            !model()->flags(index).testFlag(Qt::ItemIsEditable)) {
            setCurrentIndex(index);
            emit m_grid->activated(m_grid->currentRow());
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    }

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QTableView::currentChanged(current, previous);
        // Any move ends the search; incrementalSearch sets the text again after its own move.
        if (current.column() != previous.column() || current.row() != previous.row())
            m_grid->m_search.clear();
        // Only a change of line reaches the data set and the row marker.
        if (current.row() != previous.row())
            m_grid->syncToSelection();
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (m_grid->m_footer)
            m_grid->m_footer->update();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // Only horizontal scrolling moves the sections, so only then do the footer and filter
        // cells need placing again.
        if (dx && m_grid->m_footer) {
            m_grid->m_footer->update();
            m_grid->m_header->placeEditors();
        }
    }

private:
    Grid *m_grid;
};

Grid::Grid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
{
    m_table = new GridTable(this);
    // Made with the grid as parent; setHorizontalHeader hands it to the table.
    m_header = new GridHeader(this, m_model);
    m_table->setHorizontalHeader(m_header);
    m_header->setMinimumSectionSize(16); // icon columns are 23 pixels wide
    m_table->setModel(m_model);
    QItemSelectionModel *plain = m_table->selectionModel();
    m_table->setSelectionModel(new GridSelection(this, m_model, m_table));
    // setSelectionModel does not delete the model it replaces, so the table's default one goes
    // here.
    delete plain;
    m_table->setItemDelegate(new GridDelegate(m_table));
    // Only cells of columns with an editor can be edited (GridModel::flags).
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setWordWrap(false);
    QHeaderView *rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Line height is fixed at the font height plus 6 until setRowsFitText sizes rows to their
    // contents.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    // Just room for the current-line marker; the indicator stays hidden until
    // setRowIndicatorVisible.
    rows->setFixedWidth(14);
    rows->setSectionsClickable(false);
    rows->hide();
    m_footer = new GridFooter(this, m_table);
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table);
    layout->addWidget(m_footer);
    setFocusProxy(m_table);

    // After every rebuild from the source the grid goes back to the data set's current row.
    m_model->onRebuilt = [this] { afterRowsChanged(); };
    m_model->onValuesShown = [this] { m_footer->update(); };
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        // Ctrl at the release that clicked the caption adds the column to the sort instead of
        // replacing it.
        sortClicked(logical, m_header->clickModifiers.testFlag(Qt::ControlModifier));
    });
    connect(m_header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &pos) { showColumnMenu(m_header->mapToGlobal(pos)); });
    connect(m_header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    // The corner above the row indicator drops the column list down too.
    if (auto *corner = m_table->findChild<QAbstractButton *>()) {
        connect(corner, &QAbstractButton::clicked, this,
                [this, corner] { showColumnMenu(corner->mapToGlobal(QPoint(0, corner->height()))); });
    }
}

Grid::~Grid()
{
    // The table, its header and the footer call back into the grid while they are hidden and
    // destroyed, so they go while it is still whole, not with the QWidget part after it.
    const QList<QPointer<QWidget>> parts{m_footer, m_header, m_table};
    // QPointer turns a part already deleted into null, which delete ignores.
    for (const QPointer<QWidget> &part : parts)
        delete part.data();
}

void Grid::setModel(QAbstractItemModel *model, QItemSelectionModel *currentRow)
{
    // The old selection model's signals are cut so it no longer moves the grid; destroyed clears
    // m_current so it is not used after it is gone.
    if (m_current)
        disconnect(m_current, nullptr, this, nullptr);
    m_current = currentRow;
    if (m_current) {
        connect(m_current, &QItemSelectionModel::currentChanged, this, &Grid::syncFromSelection);
        connect(m_current, &QObject::destroyed, this, [this] { m_current = nullptr; });
    }
    // The source is set last, so the rebuild's afterRowsChanged already follows the new selection
    // model.
    m_model->setSource(model);
}

QAbstractItemModel *Grid::model() const
{
    return m_model->source();
}

int Grid::addColumn(const GridColumn &column)
{
    m_model->addColumn(column);
    const int index = columnCount() - 1;
    // A width of 0 or less keeps the header's default.
    if (column.width > 0)
        m_header->resizeSection(index, column.width);
    if (!column.visible)
        m_header->hideSection(index);
    // Icon columns cannot be resized and are pinned at the place they are added at.
    if (column.kind == GridColumn::Kind::Icon) {
        m_header->setSectionResizeMode(index, QHeaderView::Fixed);
        m_header->pin(index);
    }
    // Each new section needs its filter cell, placed with the others.
    m_header->makeEditors();
    return index;
}

int Grid::columnCount() const
{
    return int(m_model->columns.size());
}
const GridColumn &Grid::column(int index) const
{
    return m_model->columns[size_t(index)];
}

int Grid::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn &c = column(i);
        // A name matches a key, a field or a caption; the first matching column wins.
        if (columnKey(c) == name || c.field == name || c.caption == name)
            return i;
    }
    return -1;
}

void Grid::setColumnVisible(int index, bool visible)
{
    m_header->setSectionHidden(index, !visible);
    // The column's visible flag is kept with the header, so readers of the column see the same.
    m_model->columns[size_t(index)].visible = visible;
    m_header->placeEditors();
    m_footer->update();
}

bool Grid::isColumnVisible(int index) const
{
    return !m_header->isSectionHidden(index);
}
int Grid::columnWidth(int index) const
{
    return m_header->sectionSize(index);
}

QList<int> Grid::visibleColumnsInOrder() const
{
    QList<int> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int l = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(l))
            out << l;
    }
    return out;
}

void Grid::setRowIndicatorVisible(bool on)
{
    m_table->verticalHeader()->setVisible(on);
}

void Grid::setHeaderHeight(int pixels)
{
    m_header->captionHeight = pixels;
    m_header->placeEditors();
    // The header's size hint changed, so the table lays out header and viewport again.
    m_table->refreshGeometry();
}

void Grid::setAlternatingRowColors(bool on, const QColor &color)
{
    m_table->setAlternatingRowColors(on);
    if (color.isValid()) {
        QPalette p = m_table->palette();
        p.setColor(QPalette::AlternateBase, color);
        m_table->setPalette(p);
    }
}

void Grid::setFitColumnsToWidth(bool on)
{
    // Stretch shares the width among all sections; icon columns are then set back to fixed.
    m_header->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
    for (int i = 0; i < columnCount(); ++i) {
        if (column(i).kind == GridColumn::Kind::Icon)
            m_header->setSectionResizeMode(i, QHeaderView::Fixed);
    }
}

void Grid::setRowsFitText(bool on)
{
    m_rowsFitText = on;
    // Wrapped text needs rows sized to their contents; afterRowsChanged sizes them again after
    // each rebuild.
    m_table->setWordWrap(on);
    m_table->verticalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
}

void Grid::setGridLinesVisible(bool on)
{
    m_table->setShowGrid(on);
}
void Grid::setFooterVisible(bool on)
{
    m_footer->setVisible(on);
}
bool Grid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

void Grid::setFilterRowVisible(bool on)
{
    m_header->filterRowVisible = on;
    m_header->placeEditors();
    m_table->refreshGeometry();
}

bool Grid::isFilterRowVisible() const
{
    return m_header->filterRowVisible;
}
void Grid::setFilterPrompt(const QString &text)
{
    m_header->setPrompt(text);
}

void Grid::setSortingEnabled(bool on)
{
    // Only columns already added change; a column added later keeps its own sortable.
    for (GridColumn &c : m_model->columns)
        c.sortable = on;
}

void Grid::setRowCommandsEnabled(bool on)
{
    m_rowCommands = on;
}

void Grid::setFilterText(int column, const QString &condition)
{
    // A condition from outside goes through the editor so its text shows it; textChanged brings it
    // back here with equal text, and it is applied then.
    if (QLineEdit *e = m_header->editor(column); e && e->text() != condition) {
        e->setText(condition); // comes back here through textChanged
        return;
    }
    FilterCondition narrower(condition);
    // When the new condition lets through no more than the old, as "ab" after "a", only the lines
    // shown are tested again; otherwise every row is.
    const bool narrows = narrower.narrows(m_model->filters[size_t(column)]);
    m_model->filters[size_t(column)] = std::move(narrower);
    if (narrows)
        m_model->narrow(column);
    else
        m_model->rebuild();
    afterRowsChanged();
    m_header->updatePrompt(); // a condition set from outside hides the prompt too
}

QString Grid::filterText(int column) const
{
    const QLineEdit *e = m_header->editor(column);
    return e ? e->text() : QString();
}

void Grid::clearFilter()
{
    for (int c = 0; c < columnCount(); ++c) {
        if (QLineEdit *e = m_header->editor(c)) {
            // Blocked so that clearing each cell does not rebuild; one rebuild follows for all.
            const QSignalBlocker block(e);
            e->clear();
        }
        m_model->filters[size_t(c)] = FilterCondition();
    }
    m_model->rebuild();
    afterRowsChanged();
    m_header->updatePrompt();
}

void Grid::focusFilterRow(int column)
{
    if (!m_header->filterRowVisible)
        setFilterRowVisible(true);
    QLineEdit *e = m_header->editor(column);
    // A column without a shown filter cell falls back to the first usable column in shown order.
    if (!e || e->isHidden())
        e = m_header->editor(focusableColumn(*this, m_header->logicalIndex(0), 1));
    if (!e)
        return;
    e->show();
    e->setFocus(Qt::OtherFocusReason);
    m_header->updatePrompt();
}

void Grid::sortByColumn(int column, Qt::SortOrder order)
{
    // A negative column clears the sort.
    if (column < 0)
        clearSort();
    else
        setSortColumns({{column, order}});
}

void Grid::setSortColumns(const QList<GridSortColumn> &columns)
{
    std::vector<GridSortColumn> sort;
    for (const GridSortColumn &s : columns) {
        const bool twice = std::any_of(sort.begin(), sort.end(),
                                       [&s](const GridSortColumn &t) { return t.column == s.column; });
        // Columns out of range and repeats of a column already listed are dropped, the first kept.
        if (s.column >= 0 && s.column < columnCount() && !twice)
            sort.push_back(s);
    }
    m_model->sort = std::move(sort);
    // Repaints the arrows, which the header draws from this sort.
    m_header->viewport()->update();
    m_model->rebuild();
    afterRowsChanged();
}

QList<GridSortColumn> Grid::sortColumns() const
{
    return QList<GridSortColumn>(m_model->sort.begin(), m_model->sort.end());
}

int Grid::sortColumn() const
{
    return m_model->sort.empty() ? -1 : m_model->sort.front().column;
}
Qt::SortOrder Grid::sortOrder() const
{
    return m_model->sort.empty() ? Qt::AscendingOrder : m_model->sort.front().order;
}

void Grid::clearSort()
{
    setSortColumns({});
}

// A plain click sorts by the column alone; on the only sort column it turns the order round, and
// the next time ends the sort. Ctrl+click does the same to the column within the sort, adding it last.
void Grid::sortClicked(int column, bool adding)
{
    if (column < 0 || !this->column(column).sortable)
        return;
    QList<GridSortColumn> sort = sortColumns();
    const auto at = std::find_if(sort.begin(), sort.end(),
                                 [column](const GridSortColumn &s) { return s.column == column; });
    // From A ascending, a plain click on A turns it descending and the next ends the sort; with A
    // and B sorted, a plain click on B leaves B alone in its order; Ctrl+click on C adds C
    // ascending last.
    if (at == sort.end()) {
        if (!adding)
            sort.clear();
        sort.append({column, Qt::AscendingOrder});
    } else if (!adding && sort.size() > 1) {
        sort = {*at};
    } else if (at->order == Qt::AscendingOrder) {
        at->order = Qt::DescendingOrder;
    } else {
        sort.erase(at);
    }
    setSortColumns(sort);
}

int Grid::rowCount() const
{
    return int(m_model->lines.size());
}
int Grid::sourceRow(int line) const
{
    // A line is a place in the filtered, sorted list; the result is the source's row.
    return m_model->lines[size_t(line)];
}
QVariant Grid::value(int line, int column) const
{
    return m_model->sourceValue(sourceRow(line), column);
}

QString Grid::displayText(int line, int column) const
{
    const GridColumn &c = this->column(column);
    if (c.kind == GridColumn::Kind::Icon)
        return QString();
    // The cached shown text, so the first call for a column formats all of it; a password column
    // gives the mask.
    return m_model->shown(sourceRow(line), column);
}

int Grid::currentRow() const
{
    const QModelIndex i = m_table->currentIndex();
    // The model row of the current line, or -1 without a current cell.
    return i.isValid() ? sourceRow(i.row()) : -1;
}

void Grid::setCurrentRow(int modelRow)
{
    // A row outside the source or filtered out is ignored, and the current cell stays.
    if (modelRow < 0 || modelRow >= int(m_model->lineOf.size()) || m_model->lineOf[size_t(modelRow)] < 0)
        return;
    const int line = m_model->lineOf[size_t(modelRow)];
    // The current column is kept, column 0 when there is no current cell.
    const int col = std::max(0, m_table->currentIndex().column());
    m_table->setCurrentIndex(m_model->index(line, col));
}

QVariant Grid::summaryValue(int column) const
{
    return m_model->summary(column);
}

QString Grid::footerText(int column) const
{
    const GridColumn &c = this->column(column);
    const QVariant v = summaryValue(column);
    if (!v.isValid())
        return QString();
    // A count uses the format ,0 unless a summary format is set; sums use the summary format, else
    // the column's.
    if (c.summary == GridColumn::Summary::Count)
        return formats::formatFloat(c.summaryFormat.isEmpty() ? QStringLiteral(",0") : c.summaryFormat,
                                    v.toDouble());
    const QString format = c.summaryFormat.isEmpty() ? c.format : c.summaryFormat;
    if (v.typeId() == qMetaTypeId<Money>())
        return formats::formatFloat(format, v.value<Money>());
    return formats::formatFloat(format, v.toDouble());
}

void Grid::syncFromSelection()
{
    // m_syncing stops the echo when syncToSelection moved the data set itself.
    if (m_syncing || !m_current)
        return;
    const int row = m_current->currentIndex().row();
    if (row == currentRow())
        return;
    m_syncing = true;
    // A data set row filtered out of the grid leaves the grid where it is.
    if (row >= 0 && row < int(m_model->lineOf.size()) && m_model->lineOf[size_t(row)] >= 0)
        setCurrentRow(row);
    m_syncing = false;
}

void Grid::syncToSelection()
{
    const int line = m_table->currentIndex().row();
    const int old = m_model->currentLine;
    m_model->currentLine = line;
    if (m_table->verticalHeader()->isVisible()) {
        // The old and new marker lines are repainted; old may be -1, hence the floor of 0.
        emit m_model->headerDataChanged(Qt::Vertical, std::max(0, std::min(old, line)), std::max(old, line));
    }
    const int row = currentRow();
    // Kept for grids without a selection model, where afterRowsChanged returns to it.
    if (row >= 0)
        m_lastRow = row;
    // The data set follows the grid's row unless this move came from it.
    if (!m_syncing && m_current && m_current->model() && row >= 0 && m_current->currentIndex().row() != row) {
        m_syncing = true;
        m_current->setCurrentIndex(m_current->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
        if (m_current->currentIndex().row() != row) {
            syncFromSelection(); // the data set refused to move: back to its row
            return;
        }
    }
    // Emitted with the model row, -1 when there is no current cell.
    emit currentRowChanged(row);
}

// After the lines were filtered or sorted again: stay on the data set's current row when it still
// passes, else move to the first line, as a filtered data set does.
void Grid::afterRowsChanged()
{
    // Without a selection model the last row the grid itself was on is used; a row no longer in
    // the source counts as none.
    int row = m_current ? m_current->currentIndex().row() : m_lastRow;
    if (row >= 0 && m_model->source() && row >= m_model->source()->rowCount())
        row = -1;
    if (row < 0 || row >= int(m_model->lineOf.size()) || m_model->lineOf[size_t(row)] < 0)
        row = m_model->lines.empty() ? -1 : m_model->lines.front();
    if (row >= 0) {
        // Column 0 is asked for; an icon column there is moved off by GridSelection.
        m_table->setCurrentIndex(m_model->index(m_model->lineOf[size_t(row)], 0));
        m_table->scrollTo(m_table->currentIndex());
    }
    if (m_rowsFitText)
        m_table->resizeRowsToContents();
    m_footer->update();
}

bool Grid::incrementalSearch(const QString &typed)
{
    const int col = m_table->currentIndex().isValid() ? m_table->currentIndex().column()
                                                      : focusableColumn(*this, m_header->logicalIndex(0), 1);
    const int n = rowCount();
    if (col < 0 || n == 0)
        return false;
    // Texts are compared by prefix after the folding FilterCondition applies.
    const QString folded = FilterCondition::fold(typed);
    // The search starts at the current line, so it stays while it still matches: with Ankara
    // current and Antalya after it, An stays on Ankara and Ant moves to Antalya; past the last
    // line it wraps to the first.
    const int start = std::max(0, m_table->currentIndex().row());
    for (int i = 0; i < n; ++i) {
        const int line = (start + i) % n;
        if (FilterCondition::startsWithFolded(m_model->shown(sourceRow(line), col), folded)) {
            m_table->setCurrentIndex(m_model->index(line, col));
            m_search = typed; // after the move, which clears it
            return true;
        }
    }
    return false;
}

// The columns as a check list that drops down and stays open while columns are ticked on and off.
void Grid::showColumnMenu(const QPoint &globalPos)
{
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto *list = new CheckList(popup);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list);
    QStringList captions;
    QList<bool> ticked;
    // columns maps a list entry to its logical column, icon columns being left out.
    QList<int> columns;
    for (int v = 0; v < m_header->count(); ++v) {
        const int l = m_header->logicalIndex(v);
        if (column(l).kind == GridColumn::Kind::Icon)
            continue;
        captions << column(l).caption;
        ticked << isColumnVisible(l);
        columns << l;
    }
    list->setItems(captions, ticked);
    connect(list, &CheckList::toggled, this,
            [this, columns](int index, bool on) { setColumnVisible(columns[index], on); });
    // At most 20 entries tall and at least 180 pixels wide.
    const int rows = std::min(int(captions.size()), 20);
    popup->resize(std::max(180, list->sizeHintForColumn(0) + 40), rows * list->sizeHintForRow(0) + 8);
    popup->move(globalPos);
    popup->show();
    list->setFocus();
}

void Grid::storeLayout(const QString &path, const QString &viewName) const
{
    QJsonObject root;
    QFile in(path);
    // Other views in an existing file are kept; a file that cannot be read or is not a JSON object
    // is started afresh.
    if (in.open(QIODevice::ReadOnly)) {
        const QJsonDocument old = QJsonDocument::fromJson(in.readAll());
        if (old.isObject())
            root = old.object();
    }
    QJsonArray columns;
    for (int c = 0; c < columnCount(); ++c) {
        QJsonObject o;
        o[u"name"] = columnKey(column(c));
        // The visual index, icon columns counted; restoreLayout takes them out again.
        o[u"position"] = m_header->visualIndex(c);
        o[u"visible"] = isColumnVisible(c);
        o[u"width"] = columnWidth(c);
        o[u"alignment"] = int(column(c).alignment & Qt::AlignHorizontal_Mask);
        const auto &sort = m_model->sort;
        const auto sorted =
            std::find_if(sort.begin(), sort.end(), [c](const GridSortColumn &s) { return s.column == c; });
        if (sorted == sort.end())
            o[u"sort"] = QStringLiteral("none");
        else
            o[u"sort"] = sorted->order == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc");
        // The column's place in the sort, -1 when it is not sorted.
        o[u"sortIndex"] = sorted == sort.end() ? -1 : int(sorted - sort.begin());
        // band and row are written as 0 for every column.
        o[u"band"] = 0;
        o[u"row"] = 0;
        columns.append(o);
    }
    QJsonObject view;
    view[u"version"] = LayoutVersion;
    QJsonObject options;
    options[u"footer"] = isFooterVisible();
    options[u"filterRow"] = isFilterRowVisible();
    options[u"groupByBox"] = false;
    options[u"groupFooters"] = false;
    options[u"rowIndicator"] = m_table->verticalHeader()->isVisible();
    options[u"headerHeight"] = m_header->captionHeight;
    view[u"options"] = options;
    view[u"columns"] = columns;
    QJsonObject views = root.value(u"views").toObject();
    views[viewName] = view;
    root[u"format"] = QStringLiteral("pagrimo-grid-layout");
    root[u"version"] = LayoutVersion;
    root[u"views"] = views;

    // QSaveFile leaves the old file in place unless the whole text is written and committed; a
    // failure throws AppError.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0 || !out.commit())
        throw AppError(QStringLiteral("Izgara düzeni kaydedilemedi: %1 (%2)").arg(path, out.errorString()));
}

bool Grid::restoreLayout(const QString &path, const QString &viewName)
{
    QFile in(path);
    // False, with nothing changed, when the file cannot be read, is not a JSON object, has another
    // format tag or a newer version, or lacks this view.
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(u"format").toString() != QLatin1String("pagrimo-grid-layout") ||
        root.value(u"version").toInt() > LayoutVersion)
        return false;
    const QJsonObject view = root.value(u"views").toObject().value(viewName).toObject();
    if (view.isEmpty())
        return false;

    const QJsonObject options = view.value(u"options").toObject();
    // Options missing from the file leave the grid's settings as they are.
    if (options.contains(u"footer"))
        setFooterVisible(options.value(u"footer").toBool());
    if (options.contains(u"filterRow"))
        setFilterRowVisible(options.value(u"filterRow").toBool());
    if (options.contains(u"rowIndicator"))
        setRowIndicatorVisible(options.value(u"rowIndicator").toBool());
    if (options.contains(u"headerHeight"))
        setHeaderHeight(options.value(u"headerHeight").toInt());

    struct Placed
    {
        int column;
        int position;
    };
    struct Sorted
    {
        int place; // in the sort
        GridSortColumn sort;
    };
    std::vector<Placed> placed;
    std::vector<int> iconPositions; // where the file has this grid's icon columns
    std::vector<Sorted> sorted;
    std::vector<int> realigned;
    for (const QJsonValue &v : view.value(u"columns").toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(u"name").toString();
        int c = -1;
        // Columns are matched by key; a name matching none is skipped.
        for (int i = 0; i < columnCount() && c < 0; ++i) {
            if (columnKey(column(i)) == name)
                c = i;
        }
        if (c < 0)
            continue; // a column this view no longer has
        const bool icon = isIconColumn(*this, c);
        // Icon columns keep their fixed width; a width of 0 or less is ignored.
        if (!icon && o.value(u"width").toInt() > 0)
            m_header->resizeSection(c, o.value(u"width").toInt());
        if (o.contains(u"visible"))
            setColumnVisible(c, o.value(u"visible").toBool());
        if (o.contains(u"alignment")) {
            GridColumn &gc = m_model->columns[size_t(c)];
            const Qt::Alignment a = Qt::Alignment(o.value(u"alignment").toInt()) & Qt::AlignHorizontal_Mask;
            if (a != gc.alignment) {
                gc.alignment = a;
                // Noted so the view repaints these columns below.
                realigned.push_back(c);
            }
        }
        if (o.contains(u"position")) {
            if (icon)
                iconPositions.push_back(o.value(u"position").toInt());
            else
                placed.push_back({c, o.value(u"position").toInt()});
        }
        const QString sort = o.value(u"sort").toString();
        if ((sort == QLatin1String("asc") || sort == QLatin1String("desc")) && column(c).sortable) {
            const int place = o.value(u"sortIndex").toInt(-1);
            // A sort column without sortIndex goes after those with one, in file order, as the
            // sort below is stable; columns that are not sortable are not sorted.
            sorted.push_back({place < 0 ? std::numeric_limits<int>::max() : place,
                              {c, sort == QLatin1String("asc") ? Qt::AscendingOrder : Qt::DescendingOrder}});
        }
    }

    // Icon columns stay where they are. The file's positions count them, so the other columns are
    // placed by their positions among the other columns alone, into the places left between.
    for (Placed &p : placed) {
        // With an icon at file position 0 and A and B at 1 and 2, A and B get 0 and 1 among the
        // other columns.
        p.position -= int(std::count_if(iconPositions.begin(), iconPositions.end(),
                                        [&p](int icon) { return icon < p.position; }));
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.position < b.position; });
    QList<int> others;
    // The non-icon columns in their present shown order.
    for (int v = 0; v < m_header->count(); ++v) {
        if (!isIconColumn(*this, m_header->logicalIndex(v)))
            others << m_header->logicalIndex(v);
    }
    for (const Placed &p : placed)
        others.move(others.indexOf(p.column), std::clamp(p.position, 0, int(others.size()) - 1));
    QList<int> order;
    // Icon columns keep their shown places and the others fill the remaining places in turn.
    for (int v = 0, k = 0; v < m_header->count(); ++v) {
        const int l = m_header->logicalIndex(v);
        order << (isIconColumn(*this, l) ? l : others[k++]);
    }
    m_header->placeInOrder(order);

    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Sorted &a, const Sorted &b) { return a.place < b.place; });
    QList<GridSortColumn> sort;
    for (const Sorted &s : sorted)
        sort << s.sort;
    // An empty sort is still set when the grid has one, so the file's unsorted state clears it;
    // with neither nothing is rebuilt.
    if (!sort.isEmpty() || !m_model->sort.empty())
        setSortColumns(sort);
    // The view learns of a new alignment only from a change of its cells.
    if (rowCount() > 0) {
        // This dataChanged is emitted by the grid's model, not the source, so it reaches the view
        // alone and leaves the caches as they are.
        for (int c : realigned)
            emit m_model->dataChanged(m_model->index(0, c), m_model->index(rowCount() - 1, c),
                                      {Qt::TextAlignmentRole});
    }
    m_header->placeEditors();
    m_footer->update();
    return true;
}

namespace {

// The visible columns in shown order without icon columns, and the lines as filtered and sorted;
// export column col maps through columns to the grid column.
excel::Sheet sheetOf(const Grid &grid, const Grid::ExportProgress &progress)
{
    excel::Sheet sheet;
    QList<int> columns;
    for (int c : grid.visibleColumnsInOrder()) {
        if (grid.column(c).kind == GridColumn::Kind::Icon)
            continue;
        columns << c;
        sheet.captions << grid.column(c).caption;
        sheet.numberFormats << excel::excelNumberFormat(grid.column(c).format);
        sheet.widths << grid.columnWidth(c);
    }
    sheet.rowCount = grid.rowCount();
    sheet.progress = progress;
    // grid is captured by reference, so the sheet is written within the export call; password
    // columns export the mask.
    sheet.cell = [&grid, columns](int row, int col) -> QVariant {
        const int c = columns[col];
        if (grid.column(c).kind == GridColumn::Kind::Password)
            return grid.displayText(row, c);
        return grid.value(row, c);
    };
    return sheet;
}

} // namespace

bool Grid::exportXls(const QString &path, const ExportProgress &progress) const
{
    // False when the progress function stopped the export; write failures throw AppError.
    return excel::writeXls(path, sheetOf(*this, progress));
}
bool Grid::exportXlsx(const QString &path, const ExportProgress &progress) const
{
    return excel::writeXlsx(path, sheetOf(*this, progress));
}

void Grid::setRowTextColor(const std::function<QColor(int modelRow)> &color)
{
    m_model->rowTextColor = color;
    // A colour change sends no dataChanged, so the viewport is repainted.
    m_table->viewport()->update();
}

QTableView *Grid::view() const
{
    return m_table;
}
QLineEdit *Grid::filterEditor(int column) const
{
    return m_header->editor(column);
}

} // namespace ui
