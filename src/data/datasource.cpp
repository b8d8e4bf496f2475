#include "datasource.h"

#include "dataset.h"

#include "config/errors.h"

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataSet, &DataSet::reset, this, [this] { endResetModel(); });
    connect(dataSet, &DataSet::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataSet, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(dataSet, &DataSet::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataSet->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_dataSet->value(index.row(), index.column());
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Called from editors and Qt's views: a refused write is shown here, not thrown through them.
    return attempt([&] { m_dataSet->setValue(index.row(), index.column(), value); });
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_dataSet->column(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_dataSet->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

DataSource::DataSource(DataSet *dataSet, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
    , m_model(new DataSetModel(dataSet, this))
    , m_selection(new CurrentRow(m_model, this))
{
    connect(dataSet, &DataSet::currentRowChanged, this, &DataSource::syncFromDataSet);
    // Read again, the data set stays on its row (fullRefresh keeps the key): views hear of the
    // reset after the selection is back on that row, rather than moving the data set to the top.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { syncFromDataSet(m_dataSet->currentRow()); });
    connect(dataSet, &DataSet::aboutToMove, this, [this] {
        if (!m_selection->announceMove())
            m_dataSet->refuseMove();
    });
    connect(dataSet, &DataSet::editsCancelled, m_selection, &CurrentRow::editsCancelled);
    // Connected before anyone else can hear of the new current index: the data set moves first,
    // so editors still showing the old row write their pending input into it while it is current.
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid() || current.row() == m_dataSet->currentRow())
            return;
        m_syncing = true;
        const bool moved = attempt([&] { m_dataSet->setCurrentRow(current.row()); });
        m_syncing = false;
        if (!moved)
            syncFromDataSet(m_dataSet->currentRow()); // the view follows back
    });
    syncFromDataSet(dataSet->currentRow());
}

void DataSource::syncFromDataSet(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int column = std::max(m_selection->currentIndex().column(), 0);
    if (row < 0)
        m_selection->clearCurrentIndex();
    else
        m_selection->setCurrentIndex(
            m_model->index(row, std::min(column, std::max(m_model->columnCount() - 1, 0))),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}
