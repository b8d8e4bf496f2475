#pragma once

#include "config/money.h"
#include "firebird.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The one data-set class: a select read whole into memory, a cursor over its rows, and the
// statements that write a row back (insert, update, delete, refresh), a key field filled from a
// generator on insert, and an optional master whose current row feeds the select's parameters.
// Posting runs the statement at once inside the data set's transaction; nothing is durable
// until that transaction commits.
//
// Before the current row changes or is posted the data set says so (aboutToMove), and its
// details do the same and post their own edits, so bound editors write what is still being typed
// into the row they show, the only row a value can be written into.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    DataSet(Database &db, Transaction &tr, QObject *parent = nullptr);
    ~DataSet() override;

    void setSelectSql(const QString &sql);
    void setRefreshSql(const QString &sql);
    void setInsertSql(const QString &sql);
    void setUpdateSql(const QString &sql);
    void setDeleteSql(const QString &sql);
    void setKeyField(const QString &field) { m_keyField = field.toUpper(); }
    void setGenerator(const QString &generator) { m_generator = generator; }
    // The select and refresh parameters named like a field of the master's current row take
    // that value; the data set is read again whenever the master's current row changes.
    void setMaster(DataSet *master);

    const QString &selectSql() const { return m_selectSql; }
    Transaction &transaction() const { return m_tr; }
    Database &database() const { return m_db; }
    bool canModify() const
    {
        return !m_insertSql.isEmpty() || !m_updateSql.isEmpty() || !m_deleteSql.isEmpty();
    }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Cursor
    int recordCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    void first();
    void next();
    void prior();
    void last();
    // Moves to a row; a pending edit is posted first.
    void setCurrentRow(int row);
    // The first row whose field equals the value exactly (case-sensitive, whole value); false
    // and no move when there is none.
    bool locate(const QString &field, const QVariant &value);

    // Fields
    QStringList fieldNames() const;
    int fieldCount() const { return int(m_columns.size()); }
    int fieldIndex(const QString &name) const; // -1 when absent
    const Column &column(int index) const { return m_columns.at(size_t(index)); }
    QVariant value(const QString &field) const;
    QVariant value(int row, int column) const;
    QString asString(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    Money asMoney(const QString &field) const;
    QDate asDate(const QString &field) const;
    bool isNull(const QString &field) const;
    // Writes into the current row, entering edit mode from browsing. An empty text is NULL.
    void setValue(const QString &field, const QVariant &value);
    // Refused (DbError) for any row but the current one: a write never moves the cursor.
    void setValue(int row, int column, const QVariant &value);

    // Editing
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current row at once
    void apply()   // posts the pending edit, if any
    {
        if (isActive())
            post();
    }
    void cancelUpdates() // drops the pending edit, if any
    {
        if (isActive())
            cancel();
    }
    // Said by a bound view while aboutToMove is being emitted: what was typed was refused, so the
    // move or post stops (AlreadyShown).
    void refuseMove() { m_moveRefused = true; }

    void refresh();     // re-reads the current row
    void fullRefresh(); // re-reads every row, staying on the same key where it can

signals:
    // Before the current row changes, is posted or is read again: write pending input now.
    void aboutToMove();
    // The pending edit was dropped (or there was none): input not yet written is dropped too.
    void editsCancelled();
    void stateChanged(DataSet::State state);
    void currentRowChanged(int row);
    void rowChanged(int row);
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);

private:
    QVariant paramValue(const QString &name, bool masterFirst) const;
    void requireActive() const;
    void requireModifiable(const QString &sql, const char *what) const;
    void loadDefaults();
    void setState(State s);
    void moveTo(int row);
    void newRow(int position);
    void readAll();
    Row &currentRowRef();
    const Row &currentRowRef() const;
    void masterMoved();
    void prepareMove();
    void writeRow();
    void takeCommittedChanges();
    void announceMove();
    void clearRows(State state);

    Database &m_db;
    Transaction &m_tr;
    QString m_selectSql, m_refreshSql, m_insertSql, m_updateSql, m_deleteSql;
    std::unique_ptr<Statement> m_select, m_refresh, m_insert, m_update, m_delete;
    std::unique_ptr<Statement> m_lockRow; // the refresh statement WITH LOCK
    bool m_lockUnsupported = false;       // a refresh statement Firebird cannot lock (a join)
    QString m_keyField = QStringLiteral("ID");
    QString m_generator;
    QPointer<DataSet> m_master;
    QList<QPointer<DataSet>> m_details;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::optional<std::vector<std::pair<int, QVariant>>> m_defaults;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    Row m_backup; // the row as it was read before edit: for cancel, and to see what others changed
    bool m_moveRefused = false;
};
