/*
 * Holds a query's whole result in memory with one current row, and turns edits of that row into
 * insert, update and delete statements on a shared connection and transaction. Statements are
 * prepared on first use and dropped when their SQL text is set again. An edit keeps a backup of
 * the row as read; it supplies OLD_ parameters and lets a post spot changes committed elsewhere,
 * and after each write the row is re-read with the refresh text. A detail set listens to its
 * master's currentRowChanged and reads again, while the master makes its details post before it
 * moves or deletes. Views follow through the reset, row and state signals.
 */
#include "dataset.h"

#include "config/formats.h"

#include <QRegularExpression>
#include <QSet>

#include <ibase.h>

DataSet::DataSet(Database &db, Transaction &tr, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_tr(tr)
{
}

// Leaves the master's detail list, so the master no longer reaches this set when it moves or
// deletes.
DataSet::~DataSet()
{
    if (m_master)
        m_master->m_details.removeAll(this);
}

void DataSet::setSelectSql(const QString &sql)
{
    m_selectSql = sql;
    // A prepared statement belongs to the old text; clearing it makes the next read prepare the
    // new one.
    m_select.reset();
}
void DataSet::setRefreshSql(const QString &sql)
{
    m_refreshSql = sql;
    m_refresh.reset();
    // The locking statement is the refresh text plus WITH LOCK, so it is dropped too, along with
    // the remembered failure to prepare it.
    m_lockRow.reset();
    m_lockUnsupported = false;
}
void DataSet::setInsertSql(const QString &sql)
{
    m_insertSql = sql;
    m_insert.reset();
    // Defaults are looked up for the table named in the insert text, so new text means a new
    // lookup.
    m_defaults.reset();
}
void DataSet::setUpdateSql(const QString &sql)
{
    m_updateSql = sql;
    m_update.reset();
}
void DataSet::setDeleteSql(const QString &sql)
{
    m_deleteSql = sql;
    m_delete.reset();
}

void DataSet::setMaster(DataSet *master)
{
    // Unhooking the old master first keeps this set in only one master's list. Setting the same
    // master twice removes and re-adds it, which leaves a single entry.
    if (m_master) {
        disconnect(m_master, nullptr, this, nullptr);
        m_master->m_details.removeAll(this);
    }
    m_master = master;
    if (m_master) {
        m_master->m_details.append(this);
        connect(m_master, &DataSet::currentRowChanged, this, &DataSet::masterMoved);
    }
}

// Called from the master's signal, so a failure is shown here and not thrown through it. A detail
// that could not be read again shows no rows rather than the previous master's.
void DataSet::masterMoved()
{
    // A closed detail ignores moves; when it is opened, its select reads the master's current
    // values anyway.
    if (!isActive())
        return;
    if (!attempt([this] { fullRefresh(); }))
        clearRows(State::Browse);
}

void DataSet::clearRows(State state)
{
    // Views get aboutToReset before the rows go and reset after, then the new state and a current
    // row of -1.
    emit aboutToReset();
    m_rows.clear();
    m_backup.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit reset();
    setState(state);
    emit currentRowChanged(m_current);
}

// Before the current row changes: editors write their pending input, the pending edit is posted,
// and the details, whose rows are about to be read again, post theirs.
void DataSet::prepareMove()
{
    // announceMove may throw before anything is written, so a refused move leaves the row and the
    // details untouched. The call recurses, so details of details also post.
    announceMove();
    writeRow();
    for (const QPointer<DataSet> &detail : std::as_const(m_details)) {
        if (detail && detail->isActive())
            detail->prepareMove();
    }
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("Veri kümesi açık değil."));
}

void DataSet::requireModifiable(const QString &sql, const char *what) const
{
    requireActive();
    if (sql.isEmpty())
        throw DbError(QStringLiteral("Bu veri kümesinde %1 yapılamaz.").arg(QString::fromUtf8(what)));
}

// Resolves a :name parameter. Reads (select, refresh, lock) pass masterFirst, so a detail's :ID
// means the master's current ID. Writes do not pass it, so the row's own fields win and the master
// is only a fallback. Returns a null variant when nothing matches.
QVariant DataSet::paramValue(const QString &name, bool masterFirst) const
{
    if (masterFirst && m_master && m_master->isActive() && m_master->fieldIndex(name) >= 0)
        return m_master->value(name);
    // In Edit, OLD_X gives X as it was read, so WHERE ID = :OLD_ID still hits the stored row after
    // the ID was edited. In Insert or Browse it gives the current value.
    if (name.startsWith(QLatin1String("OLD_"))) {
        const QString field = name.mid(4);
        const int i = fieldIndex(field);
        if (i >= 0 && isEditing() && m_state == State::Edit && !m_backup.empty())
            return m_backup[size_t(i)];
        if (i >= 0)
            return value(field);
    }
    const int i = fieldIndex(name);
    if (i >= 0 && m_current >= 0)
        return currentRowRef()[size_t(i)];
    if (m_master && m_master->isActive() && m_master->fieldIndex(name) >= 0)
        return m_master->value(name);
    return QVariant();
}

// A select over two tables returns some names twice (both tables' ID). Each repeat is numbered,
// ID then ID1, so that every field can be reached by name; names the select returns are kept.
static void numberRepeatedNames(std::vector<Column> &columns)
{
    QSet<QString> taken;
    for (const Column &c : columns)
        taken.insert(c.name.toUpper());
    // Example: for ID, NAME, ID, ID1, taken holds ID, NAME and ID1. The third column is a repeat
    // and ID1 is taken, so it becomes ID2. Names are compared upper-cased, so Id after ID counts
    // as a repeat too.
    QSet<QString> seen;
    for (Column &c : columns) {
        if (seen.contains(c.name.toUpper())) {
            int n = 1;
            while (taken.contains((c.name + QString::number(n)).toUpper()))
                ++n;
            c.name += QString::number(n);
            taken.insert(c.name.toUpper());
        }
        seen.insert(c.name.toUpper());
    }
}

void DataSet::readAll()
{
    if (!m_select)
        m_select = std::make_unique<Statement>(m_db, m_selectSql);
    // Select parameters resolve master first, which is how a detail's select sees its master's
    // row. Column names are read only after the statement has run.
    m_rows = m_select->select(m_tr, [this](const QString &n) { return paramValue(n, true); });
    m_columns = m_select->columns();
    numberRepeatedNames(m_columns);
}

void DataSet::open()
{
    if (isActive())
        return;
    if (m_selectSql.isEmpty())
        throw DbError(QStringLiteral("Veri kümesinin sorgusu yok."));
    emit aboutToReset();
    // On failure the rows are emptied and reset still pairs the aboutToReset already sent. The
    // state is left as it was, and the error goes on to the caller.
    try {
        readAll();
    } catch (...) {
        m_rows.clear();
        emit reset();
        throw;
    }
    m_state = State::Browse;
    // An empty result opens with no current row (-1) and eof set.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit reset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::close()
{
    if (isActive())
        clearRows(State::Inactive);
}

void DataSet::setState(State s)
{
    // Listeners hear stateChanged only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void DataSet::moveTo(int row)
{
    requireActive();
    // With no rows there is nothing to move to, and no signal is sent.
    if (m_rows.empty()) {
        m_current = -1;
        return;
    }
    // With five rows, moveTo(9) lands on row 4 and moveTo(-2) on row 0.
    row = std::clamp(row, 0, recordCount() - 1);
    // Staying on the current row returns before prepareMove, so a pending edit stays unposted and
    // no signal is sent.
    if (row == m_current)
        return;
    prepareMove();
    m_current = row;
    emit currentRowChanged(m_current);
}

void DataSet::first()
{
    moveTo(0);
    // The flags are set after moveTo, so they hold even when the set was already on the first row.
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::last()
{
    moveTo(recordCount() - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
}

void DataSet::next()
{
    requireActive();
    // At the last row next does not move: it posts a pending edit and sets eof, which ends a loop
    // that runs until eof.
    if (m_current + 1 >= recordCount()) {
        if (isEditing())
            post();
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
    m_bof = false;
    m_eof = false;
}

void DataSet::prior()
{
    requireActive();
    // At the first row prior only sets bof; unlike next, it does not post.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
    m_eof = false;
    m_bof = false;
}

void DataSet::setCurrentRow(int row)
{
    moveTo(row);
    m_bof = m_eof = m_rows.empty();
}

bool DataSet::locate(const QString &field, const QVariant &v)
{
    requireActive();
    const int c = fieldIndex(field);
    if (c < 0)
        throw DbError(QStringLiteral("%1 alanı bulunamadı.").arg(field));
    for (int r = 0; r < recordCount(); ++r) {
        const QVariant &cell = m_rows[size_t(r)][size_t(c)];
        // If either side is text, both compare as text, so a cell holding 5 matches "5", and a
        // null cell never matches. Otherwise the variants compare as they are. The first match
        // from the top wins.
        const bool equal =
            cell.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QString
                ? (!cell.isNull() && cell.toString() == v.toString())
                : cell == v;
        if (equal) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const Column &c : m_columns)
        names << c.name;
    return names;
}

int DataSet::fieldIndex(const QString &name) const
{
    // A linear, case-insensitive search that returns the first match, or -1 when the name is
    // absent.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Row &DataSet::currentRowRef()
{
    // at() throws std::out_of_range when m_current is -1, so callers check for a current row
    // first.
    return m_rows.at(size_t(m_current));
}
const Row &DataSet::currentRowRef() const
{
    return m_rows.at(size_t(m_current));
}

QVariant DataSet::value(const QString &field) const
{
    const int c = fieldIndex(field);
    // An unknown name throws even on an empty set; a known name with no current row gives a null
    // variant.
    if (c < 0)
        throw DbError(QStringLiteral("%1 alanı bulunamadı.").arg(field));
    if (m_current < 0)
        return QVariant();
    return currentRowRef()[size_t(c)];
}

QVariant DataSet::value(int row, int column) const
{
    // Out-of-range positions give a null variant instead of throwing.
    if (row < 0 || row >= recordCount() || column < 0 || column >= int(m_columns.size()))
        return QVariant();
    return m_rows[size_t(row)][size_t(column)];
}

QString DataSet::asString(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return QString();
    // Money uses formatFloat with an empty format and dates use formatDate; anything else uses
    // QVariant's own text.
    if (v.metaType() == QMetaType::fromType<Money>())
        return formats::formatFloat(QString(), v.value<Money>());
    if (v.metaType().id() == QMetaType::QDate)
        return formats::formatDate(v.toDate());
    return v.toString();
}

qint64 DataSet::asInteger(const QString &field) const
{
    const QVariant v = value(field);
    // Money is rounded half to even to whole units before Money::One is divided out.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().roundedHalfEven(0).units() / Money::One;
    return v.toLongLong();
}

Money DataSet::asMoney(const QString &field) const
{
    const QVariant v = value(field);
    // Text is parsed with the current separators. Text that does not parse, and values
    // moneyFromNumber cannot convert, give a default Money.
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString(), formats::current().decimalSeparator,
                            formats::current().thousandSeparator)
            .value_or(Money());
    return moneyFromNumber(v).value_or(Money());
}

QDate DataSet::asDate(const QString &field) const
{
    const QVariant v = value(field);
    // A timestamp gives its date part.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

bool DataSet::isNull(const QString &field) const
{
    return value(field).isNull();
}

namespace {

// Brings an editor's value to the column's kind; text that is not a date or number is kept as
// typed, so the database's own error names the field.
QVariant coerce(const Column &c, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.isEmpty())
            return QVariant(); // an empty text is stored as NULL
        // Text for a date column is parsed with formats::parseDate, and a TIMESTAMP column gets
        // midnight of that day.
        if (c.type == SQL_TYPE_DATE || c.type == SQL_TIMESTAMP) {
            const QDate d = formats::parseDate(s);
            if (d.isValid())
                return c.type == SQL_TYPE_DATE ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
        }
        // For exact numeric columns, text such as 1.234,50 with comma decimals and dot thousands
        // becomes a Money.
        if (c.isExactNumeric()) {
            if (auto m = Money::parse(s, formats::current().decimalSeparator,
                                      formats::current().thousandSeparator))
                return QVariant::fromValue(*m);
        }
    }
    // A double becomes Money only when Money::fromDouble accepts it; otherwise the double is kept.
    if (c.isExactNumeric() && (v.metaType().id() == QMetaType::Double))
        if (auto m = Money::fromDouble(v.toDouble()))
            return QVariant::fromValue(*m);
    if (c.type == SQL_TYPE_DATE && v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v;
}

} // namespace

void DataSet::setValue(const QString &field, const QVariant &v)
{
    const int c = fieldIndex(field);
    if (c < 0)
        throw DbError(QStringLiteral("%1 alanı bulunamadı.").arg(field));
    setValue(m_current, c, v);
}

// Only the current row may change. The first change starts an edit, which throws when the set has
// no update text, unless an insert is already under way.
void DataSet::setValue(int row, int column, const QVariant &v)
{
    requireActive();
    if (row < 0 || row >= recordCount() || column < 0 || column >= int(m_columns.size()))
        throw DbError(QStringLiteral("Düzenlenecek kayıt yok."));
    if (row != m_current)
        throw DbError(QStringLiteral("Yalnızca üzerinde bulunulan kayıt değiştirilebilir."));
    if (!isEditing())
        edit();
    currentRowRef()[size_t(column)] = coerce(m_columns[size_t(column)], v);
    emit rowChanged(m_current);
}

// Reads column defaults once per insert text. m_defaults is filled before any lookup, so a set
// whose insert text names no table keeps an empty list.
void DataSet::loadDefaults()
{
    if (m_defaults)
        return;
    m_defaults.emplace();
    static const QRegularExpression tableRe(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?([A-Za-z0-9_$]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tableRe.match(m_insertSql);
    if (!m.hasMatch())
        return;
    // A column's own default wins over its domain's through COALESCE.
    Statement st(m_db, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), "
                                      "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
                                      "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                      "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                      "WHERE RF.RDB$RELATION_NAME = :T"));
    // The only parameter, :T, gets the table name upper-cased, the form in which Firebird stores
    // unquoted names in its system tables.
    const auto rows = st.select(m_tr, [&](const QString &) { return m.captured(1).toUpper(); });
    for (const Row &r : rows) {
        const int c = fieldIndex(r[0].toString());
        QString src = r[1].toString().trimmed();
        if (c < 0 || src.isEmpty())
            continue;
        // A source reads like DEFAULT 'X'; the keyword is cut off, leaving the literal.
        if (src.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
            src = src.mid(7).trimmed();
        QVariant v;
        // A quoted literal loses its quotes, and doubled quotes become one. CURRENT_DATE becomes
        // today and NULL adds nothing. Anything else is coerced after '.' is replaced with the
        // current decimal separator, so DEFAULT 0.5 with a comma separator reaches coerce as 0,5
        // and becomes Money in an exact numeric column.
        if (src.startsWith(u'\'') && src.endsWith(u'\'') && src.size() >= 2)
            v = src.mid(1, src.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        else if (src.compare(QLatin1String("CURRENT_DATE"), Qt::CaseInsensitive) == 0)
            v = QDate::currentDate();
        else if (src.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
            v = coerce(m_columns[size_t(c)], src.replace(u'.', formats::current().decimalSeparator));
        if (v.isValid())
            m_defaults->emplace_back(c, v);
    }
}

void DataSet::newRow(int position)
{
    requireModifiable(m_insertSql, "ekleme");
    // The pending edit and the details' edits are posted before the new row is built.
    prepareMove();
    loadDefaults();
    Row row(m_columns.size());
    for (const auto &[c, v] : *m_defaults)
        row[size_t(c)] = v;
    // The key is filled only when the key field names a column and a generator is set. Firebird
    // generators are not rolled back, so a cancelled insert still uses up a number.
    const int key = fieldIndex(m_keyField);
    if (key >= 0 && !m_generator.isEmpty())
        row[size_t(key)] = QVariant::fromValue<qint64>(nextGeneratorValue(m_db, m_tr, m_generator));
    // insert passes the current position (0 when there is none) and append the end; any other
    // position is clamped.
    position = std::clamp(position, 0, recordCount());
    emit aboutToInsertRow(position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    m_current = position;
    // A new row has no values as read, so OLD_ parameters fall back to the current ones.
    m_backup.clear();
    emit rowInserted(position);
    setState(State::Insert);
    m_eof = m_bof = false;
    emit currentRowChanged(m_current);
}

void DataSet::insert()
{
    newRow(std::max(m_current, 0));
}
void DataSet::append()
{
    newRow(recordCount());
}

void DataSet::edit()
{
    // The update text is checked before the early return, so on a set without it even a running
    // edit fails.
    requireModifiable(m_updateSql, "değişiklik");
    if (isEditing())
        return;
    if (m_current < 0)
        throw DbError(QStringLiteral("Düzenlenecek kayıt yok."));
    // The backup is the row as read. cancel restores it, and takeCommittedChanges compares against
    // it.
    m_backup = currentRowRef();
    setState(State::Edit);
}

void DataSet::post()
{
    requireActive();
    announceMove();
    writeRow();
}

void DataSet::announceMove()
{
    m_moveRefused = false;
    emit aboutToMove();
    // If m_moveRefused was set while aboutToMove was being handled, AlreadyShown stops the move or
    // post. The exchange clears the flag, so the next call starts clear.
    if (std::exchange(m_moveRefused, false))
        throw AlreadyShown();
}

void DataSet::writeRow()
{
    if (!isEditing())
        return;
    Statement *st = nullptr;
    if (m_state == State::Insert) {
        if (!m_insert)
            m_insert = std::make_unique<Statement>(m_db, m_insertSql);
        st = m_insert.get();
    } else {
        if (currentRowRef() == m_backup) {
            // Nothing changed: no update, so the row is not locked against other desktops.
            m_backup.clear();
            setState(State::Browse);
            refresh();
            return;
        }
        // This may throw when the row was deleted or a clash was found. The set then stays in Edit
        // with its backup, so the user can post again.
        takeCommittedChanges();
        if (!m_update)
            m_update = std::make_unique<Statement>(m_db, m_updateSql);
        st = m_update.get();
    }
    // Write parameters resolve from the row itself first. If the statement throws, the state and
    // the backup are left as they were.
    st->execute(m_tr, [this](const QString &n) { return paramValue(n, false); });
    m_backup.clear();
    setState(State::Browse);
    // The refresh re-reads the row, so it shows what the database now holds.
    refresh();
}

namespace {

QString shownValue(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("(boş)");
    if (v.metaType() == QMetaType::fromType<Money>())
        return formats::formatFloat(QStringLiteral(",0.00"), v.value<Money>());
    if (v.metaType().id() == QMetaType::QDate)
        return formats::formatDate(v.toDate());
    return v.toString();
}

} // namespace

// Another desktop may have changed and committed the row since it was read here. Its row is
// locked first (nowait: a change still uncommitted there is a lock conflict at once), then what
// the other side changed and this edit left alone is taken over, so the update does not write the
// old values back. Where both changed the same field the post is refused and the other value
// named; the next post writes this edit's value knowingly. Nothing committed is overwritten unseen.
void DataSet::takeCommittedChanges()
{
    // Skipped when there is no refresh text, once WITH LOCK has failed to prepare (until the
    // refresh text is set again), or when the backup does not match the columns.
    if (m_refreshSql.isEmpty() || m_lockUnsupported || m_backup.size() != m_columns.size())
        return;
    if (!m_lockRow) {
        try {
            m_lockRow = std::make_unique<Statement>(m_db, m_refreshSql + QStringLiteral(" WITH LOCK"));
        } catch (const DbError &) {
            m_lockUnsupported = true;
            return;
        }
    }
    const auto rows = m_lockRow->select(
        m_tr, [this](const QString &n) { return paramValue(n, true); }, 1);
    if (rows.empty())
        throw DbError(QStringLiteral("Bu kayıt siz değiştirirken başka bir kullanıcı tarafından silindi; "
                                     "değişikliğiniz kaydedilemedi."));
    const Row &theirs = rows.front();
    if (theirs.size() != m_columns.size())
        return;
    Row &mine = currentRowRef();
    const Row before = mine;
    QStringList clashes;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // Per column, with a backup of A: theirs A is skipped. Theirs B with mine A takes B. Mine
        // C against their B is a clash. Mine B equals theirs and is no clash.
        if (theirs[c] == m_backup[c])
            continue; // nobody else changed it
        if (mine[c] == m_backup[c])
            mine[c] = theirs[c]; // changed there only: keep their value
        else if (mine[c] != theirs[c])
            clashes << QStringLiteral("%1: %2").arg(m_columns[c].name, shownValue(theirs[c]));
        // The backup moves to their value, so on the next post theirs equals the backup and this
        // edit's value is written.
        m_backup[c] = theirs[c];
    }
    // Views see the values taken over even when the post is then refused.
    if (mine != before)
        emit rowChanged(m_current);
    if (!clashes.isEmpty()) {
        throw DbError(QStringLiteral("Bu kaydı siz değiştirirken başka bir kullanıcı da değiştirip kaydetti. "
                                     "Onun kaydettiği değerler:\n%1\nDeğişikliğiniz yazılmadı. Kendi "
                                     "değerlerinizi yine de yazmak için yeniden kaydediniz.")
                          .arg(clashes.join(u'\n')));
    }
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        // The new row goes, and with it what its details were given.
        for (const QPointer<DataSet> &detail : std::as_const(m_details)) {
            if (detail)
                detail->cancelUpdates();
        }
        // The current row stays at the same index, or moves to the last row when the removed one
        // was last; it is -1 when no rows remain.
        const int row = m_current;
        emit aboutToRemoveRow(row);
        m_rows.erase(m_rows.begin() + row);
        emit rowRemoved(row);
        m_current = m_rows.empty() ? -1 : std::min(row, recordCount() - 1);
        setState(State::Browse);
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        currentRowRef() = m_backup;
        m_backup.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
    }
    // Sent in every state, including when there was nothing to cancel.
    emit editsCancelled();
}

void DataSet::remove()
{
    requireModifiable(m_deleteSql, "silme");
    // An unposted new row exists only in memory, so deleting it is a cancel.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw DbError(QStringLiteral("Silinecek kayıt yok."));
    // A pending edit is dropped first, so OLD_ID resolves to the values as stored.
    if (m_state == State::Edit)
        cancel();
    // Details post their edits before the row goes.
    for (const QPointer<DataSet> &detail : std::as_const(m_details)) {
        if (detail && detail->isActive())
            detail->prepareMove();
    }
    if (!m_delete)
        m_delete = std::make_unique<Statement>(m_db, m_deleteSql);
    m_delete->execute(m_tr, [this](const QString &n) { return paramValue(n, false); });
    const int row = m_current;
    emit aboutToRemoveRow(row);
    m_rows.erase(m_rows.begin() + row);
    emit rowRemoved(row);
    m_current = m_rows.empty() ? -1 : std::min(row, recordCount() - 1);
    m_eof = m_bof = m_rows.empty();
    emit currentRowChanged(m_current);
}

void DataSet::refresh()
{
    requireActive();
    // Skipped while editing, so unposted input is not overwritten, and also when there is no
    // current row or no refresh text.
    if (m_current < 0 || m_refreshSql.isEmpty() || isEditing())
        return;
    if (!m_refresh)
        m_refresh = std::make_unique<Statement>(m_db, m_refreshSql);
    const auto rows = m_refresh->select(
        m_tr, [this](const QString &n) { return paramValue(n, true); }, 1);
    if (rows.empty() || rows.front().size() != m_columns.size())
        return; // the row no longer matches; it stays as posted
    currentRowRef() = rows.front();
    emit rowChanged(m_current);
}

void DataSet::fullRefresh()
{
    requireActive();
    prepareMove();
    // The position is kept by key when the key field names a column, and by index otherwise: a set
    // on row 7 of 10 that reads back 5 rows lands on row 4.
    const int key = fieldIndex(m_keyField);
    const QVariant keyValue = key >= 0 && m_current >= 0 ? currentRowRef()[size_t(key)] : QVariant();
    const int oldRow = m_current;
    emit aboutToReset();
    try {
        readAll();
    } catch (...) {
        m_rows.clear();
        m_current = -1;
        emit reset();
        emit currentRowChanged(m_current);
        throw;
    }
    m_current = m_rows.empty() ? -1 : std::clamp(oldRow, 0, recordCount() - 1);
    if (key >= 0 && keyValue.isValid()) {
        for (int r = 0; r < recordCount(); ++r) {
            if (m_rows[size_t(r)][size_t(key)] == keyValue) {
                m_current = r;
                break;
            }
        }
    }
    m_eof = m_bof = m_rows.empty();
    emit reset();
    emit currentRowChanged(m_current);
}
