#pragma once

#include "config/currentrow.h"

#include <QAbstractTableModel>

class DataSet;

// A data set seen as a Qt model, so the widget kit's grids and editors can show and edit it:
// one column per field, the horizontal header is the field name, values are the typed values of
// the data set (QString, qint64, Money, QDate, ...; a null QVariant for NULL). setData writes into
// the current row, putting the data set into edit mode; a write the data set refuses is shown and
// setData returns false.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    DataSet *m_dataSet;
};

// What windows bind to (Ds_Senet, Ds_SenetTutar, ...): the model and a selection model whose
// current row moves with the data set's cursor, both ways, and which passes on the data set's
// notices to bound editors. A move the data set refuses (a pending edit that cannot be posted)
// is shown, and the selection goes back to the data set's row.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    DataSetModel *model() const { return m_model; }
    CurrentRow *selection() const { return m_selection; }

private:
    void syncFromDataSet(int row);

    DataSet *m_dataSet;
    DataSetModel *m_model;
    CurrentRow *m_selection;
    bool m_syncing = false;
};
