#pragma once

#include "report/designer/designer.h"

#include <QTreeWidget>

namespace report::designer {

// The data sets' fields and the variables, to drag onto a band: each becomes a text object
// holding [DataSet."FIELD"] or [Variable].
class FieldList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);

    void setSources(const DesignerSources &sources, const QStringList &templateVariables);
    // The expression an item stands for; empty for group headings.
    static QString expression(const QTreeWidgetItem *item);
    QMimeData *mimeFor(const QList<QTreeWidgetItem *> &items) const { return mimeData(items); }

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    // Only copies: a move would take the field out of the list once dropped.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

} // namespace report::designer
