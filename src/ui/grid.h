#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QItemSelectionModel;
class QTableView;
class QLineEdit;

namespace ui {

class GridModel;
class GridHeader;
class GridFooter;
class GridTable;

// One column of a Grid: which field of the model it shows and how. Built in one expression:
//   GridColumn(u"Senet Tutar"_s, u"TUTAR"_s, 85).align(Qt::AlignRight).withFormat(u",0.00 ;-,0.00 "_s).sum()
struct GridColumn
{
    enum class Kind { Text, CheckBox, Password, Icon };
    enum class Summary { None, Count, Sum };
    // The kit's editor a cell of the column is typed into; None keeps the column read-only. An
    // amount cell emptied reads 0.
    enum class Editor { None, Text, Date, Amount };

    GridColumn() = default;
    GridColumn(const QString &caption, const QString &field, int width = 0)
        : caption(caption)
        , field(field)
        , width(width)
    {
    }

    GridColumn &align(Qt::Alignment a)
    {
        alignment = a;
        return *this;
    }
    GridColumn &withFormat(const QString &f)
    {
        format = f;
        return *this;
    }
    GridColumn &as(Kind k)
    {
        kind = k;
        return *this;
    }
    GridColumn &hidden()
    {
        visible = false;
        return *this;
    }
    GridColumn &count(const QString &f = QString(), Qt::Alignment a = Qt::AlignLeft)
    {
        summary = Summary::Count;
        summaryFormat = f;
        summaryAlignment = a;
        return *this;
    }
    GridColumn &sum(const QString &f = QString(), Qt::Alignment a = Qt::AlignRight)
    {
        summary = Summary::Sum;
        summaryFormat = f;
        summaryAlignment = a;
        return *this;
    }
    GridColumn &notSortable()
    {
        sortable = false;
        return *this;
    }
    GridColumn &notFilterable()
    {
        filterable = false;
        return *this;
    }
    GridColumn &withIcon(const QIcon &i)
    {
        kind = Kind::Icon;
        icon = i;
        return *this;
    }
    GridColumn &named(const QString &n)
    {
        name = n;
        return *this;
    }
    GridColumn &editedWith(Editor e)
    {
        editor = e;
        return *this;
    }

    QString caption;
    QString field; // the model's field name (its horizontal header text); empty for an icon column
    int width = 0; // 0: the view's default
    Qt::Alignment alignment = Qt::AlignLeft;
    // Numbers: a number format (",0.00 ;-,0.00 "); dates: a date pattern ("dd/mm/yyyy"); empty: the
    // process-wide short date pattern for dates, plain text for numbers.
    QString format;
    Kind kind = Kind::Text;
    bool visible = true;
    Summary summary = Summary::None;
    QString
        summaryFormat; // ",0" or "Senet Sayısı : ,0"; empty: ",0" for counts, the column's format for sums
    Qt::Alignment summaryAlignment = Qt::AlignRight;
    bool sortable = true;
    bool filterable = true;
    QIcon icon;   // an icon column shows it on every line
    QString name; // key in layout files; empty: the field, or the caption when there is no field
    Editor editor = Editor::None;
};

// One column of a sort by several columns: the first one orders the lines, each next one orders
// the lines the ones before it leave equal.
struct GridSortColumn
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(const GridSortColumn &, const GridSortColumn &) = default;
};

// The program's grid: a table over any item model whose horizontal header names the fields, with
// formatted columns, footer summaries, a filter row, incremental search, sorting by the shown texts
// in Turkish order, column hiding, layout files and Excel export. Rows hidden by the filter are gone
// for everything the grid offers: footer, current row, search and export. Icon columns keep their
// designed place and width, and the current cell never rests on one. A header click sorts by that
// column alone, Ctrl+click adds the column to the sort. Cells are read-only, except in columns given
// an editor where the model allows it: typing, F2 or a double click opens the kit's editor in the
// cell, Enter or leaving it writes the value into the model, Esc drops it.
class Grid : public QWidget
{
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // The model and, optionally, the selection model that carries the data set's current row; the
    // grid keeps it in step both ways. Without one the grid keeps its own current row.
    void setModel(QAbstractItemModel *model, QItemSelectionModel *currentRow = nullptr);
    QAbstractItemModel *model() const;

    int addColumn(const GridColumn &column);
    int columnCount() const;
    const GridColumn &column(int index) const;
    int columnIndex(const QString &name) const; // by layout key, field or caption; -1 when none

    // Visibility from outside (the column chooser) and from the header's own check list.
    void setColumnVisible(int index, bool visible);
    bool isColumnVisible(int index) const;
    int columnWidth(int index) const;
    QList<int> visibleColumnsInOrder() const;

    // View options.
    void setRowIndicatorVisible(bool on);
    void setHeaderHeight(int pixels);
    void setAlternatingRowColors(bool on, const QColor &color = QColor());
    void setFitColumnsToWidth(bool on);
    void setRowsFitText(bool on);
    void setGridLinesVisible(bool on);
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const;
    void setFilterPrompt(const QString &text);
    void setSortingEnabled(bool on);
    // Ins and Ctrl+Del ask the window to insert or delete a row; off unless asked for.
    void setRowCommandsEnabled(bool on);

    // Filter row conditions, one per column; they apply at once.
    void setFilterText(int column, const QString &condition);
    QString filterText(int column) const;
    void clearFilter();
    // Gives the grid the focus with the cursor in the filter row under the given column.
    void focusFilterRow(int column);

    void sortByColumn(int column, Qt::SortOrder order);        // by this column alone
    void setSortColumns(const QList<GridSortColumn> &columns); // a column given twice counts once
    QList<GridSortColumn> sortColumns() const;                 // empty when the model's order is shown
    int sortColumn() const;                                    // the first sort column; -1 when there is none
    Qt::SortOrder sortOrder() const;                           // the first sort column's
    void clearSort();

    // Lines that pass the filter, in the shown order.
    int rowCount() const;
    int sourceRow(int line) const;
    QVariant value(int line, int column) const; // the model's typed value
    QString displayText(int line, int column) const;
    // The current line as a row of the model; -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int modelRow);

    QVariant summaryValue(int column) const; // count (int) or sum (Money or double); null when none
    QString footerText(int column) const;

    // Layout files hold any number of named views; store replaces only this view's entry.
    // restore returns false and leaves the layout alone when the file cannot be read.
    void storeLayout(const QString &path, const QString &viewName) const;
    bool restoreLayout(const QString &path, const QString &viewName);

    // Excel workbooks of the lines that pass the filter and the visible columns in their order.
    // progress(done, total) is told how many lines are written now and then; when it returns false
    // the export stops, leaves the file as it was and returns false. Both throw AppError when the
    // file cannot be written.
    using ExportProgress = std::function<bool(int done, int total)>;
    bool exportXls(const QString &path, const ExportProgress &progress = {}) const;
    bool exportXlsx(const QString &path, const ExportProgress &progress = {}) const;

    // The text colour of each line, asked by the model's row; an invalid colour keeps the view's.
    void setRowTextColor(const std::function<QColor(int modelRow)> &color);

    QTableView *view() const;
    QLineEdit *filterEditor(int column) const;

signals:
    void activated(int modelRow); // Enter or double click on a line
    void currentRowChanged(int modelRow);
    void insertRequested();
    void deleteRequested();

private:
    friend class GridTable;
    void syncFromSelection();
    void syncToSelection();
    void afterRowsChanged();
    bool incrementalSearch(const QString &typed);
    void showColumnMenu(const QPoint &globalPos);
    void sortClicked(int column, bool adding);

    GridModel *m_model = nullptr;
    GridTable *m_table = nullptr;
    GridHeader *m_header = nullptr;
    GridFooter *m_footer = nullptr;
    QItemSelectionModel *m_current = nullptr;
    QString m_search;
    int m_lastRow = -1; // the current row when there is no selection model to carry it
    bool m_rowCommands = false;
    bool m_rowsFitText = false;
    bool m_syncing = false;
};

} // namespace ui
