/*
 * Fills a tree with a bold group per data set, an optional group of variables and a fixed group of
 * system values. Each leaf keeps the bracketed expression it inserts in a private item role.
 * Dragging a leaf hands that expression to the design view under the view's MIME type and as plain
 * text.
 */
#include "report/designer/fieldlist.h"

#include "report/designer/designview.h"

#include <QHeaderView>
#include <QMimeData>

namespace report::designer {

namespace {

// Item role for a leaf's expression; headings never get it.
constexpr int ExpressionRole = Qt::UserRole + 1;

QTreeWidgetItem *leaf(QTreeWidgetItem *parent, const QString &text, const QString &expression)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, ExpressionRole, expression);
    item->setToolTip(0, expression);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

QTreeWidgetItem *group(QTreeWidget *tree, const QString &text)
{
    auto *item = new QTreeWidgetItem(tree, {text});
    item->setFlags(Qt::ItemIsEnabled);
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    return item;
}

} // namespace

FieldList::FieldList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
}

void FieldList::setSources(const DesignerSources &sources, const QStringList &templateVariables)
{
    clear();
    for (const DataSource &ds : sources.dataSets) {
        QTreeWidgetItem *g = group(this, ds.name);
        // Declared fields win; only an empty list with a data object attached asks that object for
        // its names. A set Sales with field TOTAL gives the leaf [Sales."TOTAL"].
        const QStringList fields = ds.fields.isEmpty() && ds.data ? ds.data->fieldNames() : ds.fields;
        for (const QString &f : fields)
            leaf(g, f, QStringLiteral("[%1.\"%2\"]").arg(ds.name, f));
    }
    // Source variables come first; template variables are appended unless they start with a space
    // or are already listed, compared without case.
    QStringList variables = sources.variables;
    for (const QString &v : templateVariables) {
        if (!v.startsWith(QLatin1Char(' ')) && !variables.contains(v, Qt::CaseInsensitive))
            variables.append(v);
    }
    if (!variables.isEmpty()) {
        QTreeWidgetItem *g = group(this, tr("Değişkenler"));
        for (const QString &v : variables)
            leaf(g, v, QLatin1Char('[') + v + QLatin1Char(']'));
    }
    QTreeWidgetItem *g = group(this, tr("Sistem"));
    leaf(g, tr("Sayfa No"), QStringLiteral("[Page#]"));
    leaf(g, tr("Toplam Sayfa"), QStringLiteral("[TotalPages#]"));
    leaf(g, tr("Satır No"), QStringLiteral("[Line#]"));
    leaf(g, tr("Tarih"), QStringLiteral("[Date]"));
    leaf(g, tr("Saat"), QStringLiteral("[Time]"));
    expandAll();
}

QString FieldList::expression(const QTreeWidgetItem *item)
{
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

QStringList FieldList::mimeTypes() const
{
    return {DesignView::mimeType()};
}

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Refuses the drag for a heading, whose expression is empty; only the first item counts.
    if (items.isEmpty() || expression(items.first()).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    const QString text = expression(items.first());
    data->setData(DesignView::mimeType(), text.toUtf8());
    data->setText(text);
    return data;
}

} // namespace report::designer
