#pragma once

#include "config/errors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
} // namespace Firebird

// A thin layer over Firebird's own interfaces: connection, transaction and statement, each owning
// its handle. Values travel as QVariant: QString (text, text blobs), qint64 (integers), Money
// (NUMERIC/DECIMAL, as scaled integers), double, QDate, QTime, QDateTime, bool, QByteArray (binary
// blobs); a null QVariant is SQL NULL. Every failure raises DbError with the server's text and codes.
// A value that does not fit its column, or a number too large for Money, is refused, never cut.

// A failure of the database. Errors of the server carry its codes (the isc_* values of ibase.h),
// so callers ask for a code rather than read the text; errors this layer finds itself carry none.
class DbError : public AppError
{
public:
    explicit DbError(const QString &message, std::vector<std::intptr_t> codes = {}, int systemError = 0)
        : AppError(message)
        , m_codes(std::move(codes))
        , m_systemError(systemError)
    {
    }
    const std::vector<std::intptr_t> &codes() const { return m_codes; }
    bool hasCode(std::intptr_t code) const;
    // Another transaction holds the record (or a lock this one needs): the statement may go
    // through once that one ends. Firebird 3 refuses a nowait update or delete of a record that
    // someone else changed with isc_deadlock, isc_update_conflict and isc_concurrent_transaction.
    bool isLockConflict() const;
    // The system's error number the engine passed on (errno), 0 when none.
    int systemError() const { return m_systemError; }
    // Creating a database failed because a file of that name is already there (or open).
    bool isFileExists() const;

private:
    std::vector<std::intptr_t> m_codes;
    int m_systemError = 0;
};

// What the user reads of an error of the engine: a Turkish sentence chosen by its codes (and the
// system's error number for file errors), and the engine's own text on a second line
// "Ayrıntı: …" for support.
QString dbErrorText(const std::vector<std::intptr_t> &codes, int systemError, const QString &engineText);

class Transaction;

struct ConnectParams
{
    QString database; // a local path (embedded engine) or "host[/port]:path" (server)
    QString user;
    QString password;
};

// A connection. Closing it, or destroying it, commits every Transaction still running on it:
// work that was posted but neither committed nor rolled back becomes permanent then. A
// TransactionGuard's work is rolled back instead.
class Database final
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setParams(const ConnectParams &p) { m_params = p; }
    const ConnectParams &params() const { return m_params; }

    void open();
    void close();
    bool isConnected() const { return m_att != nullptr; }

    // Creates a new database file (UTF8, dialect 3) and leaves this connection attached to it.
    void create();

    // Runs a statement without parameters in its own transaction and commits it (DDL).
    void executeImmediate(const QString &sql);

    Firebird::IAttachment *handle() const;
    // Grows with every attach, so statements prepared on an earlier attachment are prepared again.
    quint64 generation() const { return m_generation; }

private:
    friend class Transaction;
    void attachTransaction(Transaction *t);
    void detachTransaction(Transaction *t);

    ConnectParams m_params;
    Firebird::IAttachment *m_att = nullptr;
    quint64 m_generation = 0;
    QList<Transaction *> m_transactions;
};

// A transaction with the parameters every data module uses: write, nowait, read_committed,
// rec_version. The Database must outlive it. Still running when it is destroyed or its connection
// closes, it is committed: the data modules' long-lived transactions end that way. Scoped work
// uses TransactionGuard instead.
class Transaction final
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &database() const { return m_db; }
    void start();
    void startIfNeeded()
    {
        if (!isActive())
            start();
    }
    bool isActive() const { return m_tra != nullptr; }
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    Firebird::ITransaction *handle() const { return m_tra; }

private:
    friend class Database;
    friend class TransactionGuard;
    enum class EndAction { Commit, Rollback };
    Transaction(Database &db, EndAction endAction);
    void endOnClose(); // the end action; on failure the handle is let go all the same

    Database &m_db;
    Firebird::ITransaction *m_tra = nullptr;
    EndAction m_endAction = EndAction::Commit;
};

// Scoped work: the guard starts a transaction of its own and rolls it back when it goes out of
// scope, or when the connection closes, unless commit() ran. An exception half way through
// leaves nothing behind.
//
//     TransactionGuard guard(db);
//     insert.execute(guard.transaction(), values);
//     guard.commit();
class TransactionGuard final
{
public:
    explicit TransactionGuard(Database &db);
    ~TransactionGuard() = default; // the transaction's end action rolls back, swallowing errors
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    Transaction &transaction() { return m_tr; }
    void commit() { m_tr.commit(); }

private:
    Transaction m_tr;
};

struct Column
{
    QString name;    // alias as the select returns it
    int type = 0;    // SQL_* code without the null bit
    int subType = 0; // for blobs: 1 = text
    int scale = 0;   // for exact numerics: digits after the point, positive
    int length = 0;  // bytes of the message field
    int charSet = 0;
    bool isText() const;
    bool isExactNumeric() const;
};

using Row = std::vector<QVariant>;

// A prepared statement with named parameters (":NAME", ":OLD_ID"), bound by name.
class Statement final
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }
    // Parameter names in order of appearance, upper case; a name may appear more than once.
    const QStringList &paramNames() const { return m_paramNames; }
    const std::vector<Column> &columns() const { return m_columns; }
    bool isSelect() const;

    // Parameters are looked up by name through the function; the transaction is started if needed.
    using ParamValue = std::function<QVariant(const QString &name)>;
    std::vector<Row> select(Transaction &tr, const ParamValue &param, int maxRows = -1);
    void execute(Transaction &tr, const ParamValue &param);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_sql;
    QStringList m_paramNames;
    std::vector<Column> m_columns;
};

// The next value of a generator (increment 1).
qint64 nextGeneratorValue(Database &db, Transaction &tr, const QString &generator);
