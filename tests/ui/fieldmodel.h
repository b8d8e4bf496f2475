/*
 * A table model for tests, held entirely in memory: rows are lists of QVariant, indexed by field
 * position, and the horizontal header gives the field names. Reads and edits go through the
 * DisplayRole and EditRole. An edit stores an empty string as a null value, pads a short row as
 * needed and counts itself in writes. Rows can be appended at the end and removed in ranges, with
 * the usual begin and end notifications.
 */
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

// A data set as the data layer shows it: the horizontal header names the fields, cells hold typed
// values (null for SQL NULL), and an empty text written into a field is stored as NULL.
class FieldModel : public QAbstractTableModel
{
public:
    FieldModel(const QStringList &fields, const QList<QVariantList> &rows, QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , m_fields(fields)
        , m_rows(rows)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_fields.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        // value() returns a null QVariant for a column that a short row does not have.
        return m_rows[index.row()].value(index.column());
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        QVariant stored = value;
        // An empty string becomes a null QVariant; any other value, including 0 or false, is
        // stored as given.
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            stored = QVariant();
        QVariantList &row = m_rows[index.row()];
        // Pads a short row with nulls up to the edited column, so setting column 3 of a row of two
        // values adds two entries.
        while (row.size() <= index.column())
            row << QVariant();
        row[index.column()] = stored;
        // Counts only edits that were accepted, so a test can check how many times the model was
        // written.
        ++writes;
        emit dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_fields.value(section);
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    // A name that is not a field gives indexOf -1, and value(-1) returns a null QVariant.
    QVariant field(int row, const QString &name) const { return m_rows[row].value(m_fields.indexOf(name)); }

    void appendRow(const QVariantList &row)
    {
        // The first and last new row are both rowCount(), since exactly one row is added at the
        // end.
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        m_rows << row;
        endInsertRows();
    }

    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        // Rejects an empty or out-of-range request; for example, row 2 with count 2 needs at least
        // 4 rows.
        if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
            return false;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        m_rows.remove(row, count);
        endRemoveRows();
        return true;
    }

    int writes = 0;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
