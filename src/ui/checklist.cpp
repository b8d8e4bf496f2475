/*
 * Wraps a list widget whose items carry a user-checkable tick, and reports only user changes
 * through toggled(row, checked). m_quiet is raised while setItems and setChecked change ticks in
 * code, so the itemChanged signals from those changes are swallowed.
 */
#include "checklist.h"

namespace ui {

CheckList::CheckList(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_quiet)
            emit toggled(row(item), item->checkState() == Qt::Checked);
    });
}

void CheckList::setItems(const QStringList &texts, const QList<bool> &ticked)
{
    m_quiet = true;
    clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *item = new QListWidgetItem(texts[i], this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Missing entries of ticked leave an item unticked.
        item->setCheckState(ticked.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_quiet = false;
}

bool CheckList::isChecked(int index) const
{
    const QListWidgetItem *i = item(index);
    return i && i->checkState() == Qt::Checked;
}

void CheckList::setChecked(int index, bool on)
{
    if (QListWidgetItem *i = item(index)) {
        m_quiet = true;
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_quiet = false;
    }
}

} // namespace ui
