/*
 * Shows every object of the current page as one row with its name, kind and band, and keeps the
 * row's band and index in a private role. Selection is mirrored between the list and the document
 * both ways. The m_updating flag stops the list's own selection signal from writing back while
 * rows are rebuilt or reselected.
 */
#include "report/designer/objectlist.h"

#include <QHeaderView>

namespace report::designer {

namespace {

// Holds QPoint(band, index); band -1 marks an object of the page itself.
constexpr int RefRole = Qt::UserRole;

} // namespace

ObjectList::ObjectList(DesignDocument *doc, QWidget *parent)
    : QTreeWidget(parent)
    , m_doc(doc)
{
    setColumnCount(3);
    setHeaderLabels({tr("Ad"), tr("Tür"), tr("Bant")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    connect(doc, &DesignDocument::changed, this, &ObjectList::rebuild);
    connect(doc, &DesignDocument::selectionChanged, this, &ObjectList::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A selection set by rebuild or showSelection must not go back to the document as a user
        // choice.
        if (m_updating)
            return;
        Selection sel;
        for (const QTreeWidgetItem *item : selectedItems()) {
            const QPoint ref = item->data(0, RefRole).toPoint();
            sel.append({ref.x(), ref.y()});
        }
        m_doc->setSelection(sel);
    });
    rebuild();
}

QString ObjectList::kindCaption(Object::Kind kind)
{
    switch (kind) {
    case Object::Kind::Memo:
        return tr("Metin");
    case Object::Kind::SysMemo:
        return tr("Sistem metni");
    case Object::Kind::Line:
        return tr("Çizgi");
    case Object::Kind::Shape:
        return tr("Şekil");
    case Object::Kind::Picture:
        return tr("Resim");
    case Object::Kind::Barcode:
        return tr("Barkod");
    case Object::Kind::Unknown:
        break;
    }
    return tr("Tanınmayan");
}

void ObjectList::rebuild()
{
    m_updating = true;
    clear();
    const Page &page = m_doc->page();
    // In the order they stand on the paper: bands as they print, the page's own objects last.
    QList<int> bands = m_doc->bandOrder();
    // -1 lists the page's own objects after every band.
    bands.append(-1);
    for (int b : bands) {
        const QList<Object> &objects = b < 0 ? page.objects : page.bands[b].objects;
        const QString band = b < 0 ? tr("(sayfa)") : page.bands[b].name;
        for (int i = 0; i < objects.size(); ++i) {
            const Object &o = objects[i];
            auto *item = new QTreeWidgetItem(
                {o.name, o.kind == Object::Kind::Unknown ? o.tag : kindCaption(o.kind), band});
            item->setData(0, RefRole, QPoint(b, i));
            if (!o.text.isEmpty())
                item->setToolTip(0, o.text);
            // What the designer keeps without understanding cannot be selected.
            if (o.kind == Object::Kind::Unknown)
                item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
            addTopLevelItem(item);
        }
    }
    resizeColumnToContents(0);
    resizeColumnToContents(1);
    m_updating = false;
    // clear() dropped the selection, so the document's selection is laid onto the new rows.
    showSelection();
}

void ObjectList::showSelection()
{
    m_updating = true;
    const Selection &sel = m_doc->selection();
    QTreeWidgetItem *first = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        const QPoint ref = item->data(0, RefRole).toPoint();
        const bool on = sel.contains(ItemRef{ref.x(), ref.y()});
        item->setSelected(on);
        if (on && !first)
            first = item;
    }
    // Scrolls to the first selected row in list order; with none selected, the view stays where it
    // was.
    if (first)
        scrollToItem(first);
    m_updating = false;
}

} // namespace report::designer
