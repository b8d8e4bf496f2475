/*
 * Ties a window's data sets to one transaction. open opens the data sets that are not active yet
 * and remembers them, so the destructor closes only those, in reverse order. save applies each
 * pending edit in list order and then commits retaining; cancel drops edits details-first, rolls
 * back retaining and reads every active data set again. Each step runs through attempt, so a
 * database error is shown there and the call returns false.
 */
#include "editsession.h"

#include "dataset.h"

#include "config/errors.h"

EditSession::EditSession(Transaction &tr, std::initializer_list<DataSet *> dataSets, QObject *parent)
    : QObject(parent)
    , m_tr(tr)
{
    for (DataSet *ds : dataSets) {
        Q_ASSERT_X(&ds->transaction() == &tr, "EditSession", "a data set runs in another transaction");
        m_dataSets.append(ds);
    }
}

EditSession::~EditSession()
{
    // Details first, so a master closing does not make them read again.
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it) {
        if (*it)
            (*it)->close();
    }
}

bool EditSession::open()
{
    return run([this] {
        for (const QPointer<DataSet> &ds : std::as_const(m_dataSets)) {
            if (ds && !ds->isActive()) {
                ds->open();
                m_opened.append(ds);
            }
        }
    });
}

bool EditSession::save()
{
    return run([this] {
        for (const QPointer<DataSet> &ds : std::as_const(m_dataSets)) {
            if (ds)
                ds->apply();
        }
        // Reached only when every apply went through: a post that throws leaves the lambda before
        // this line, so nothing is committed.
        m_tr.commitRetaining();
    });
}

bool EditSession::cancel()
{
    return run([this] {
        // Details first: a master dropping a new row would otherwise make them read again.
        for (auto it = m_dataSets.crbegin(); it != m_dataSets.crend(); ++it) {
            if (*it)
                (*it)->cancelUpdates();
        }
        m_tr.rollbackRetaining();
        for (const QPointer<DataSet> &ds : std::as_const(m_dataSets)) {
            if (ds && ds->isActive())
                ds->fullRefresh();
        }
    });
}

bool EditSession::run(const std::function<void()> &step)
{
    return attempt(step);
}

bool EditSession::hasPendingEdits() const
{
    for (const QPointer<DataSet> &ds : m_dataSets) {
        if (ds && ds->isEditing())
            return true;
    }
    return false;
}
