/*
 * Wraps Firebird's interface for the data layer. Database holds the attachment and Transaction the
 * transaction handle. Statement prepares SQL whose :NAME parameters were turned into '?', fills
 * the input message from QVariants and decodes fetched rows back into QVariants. Every engine call
 * goes through call(), which turns FbException into DbError with a Turkish text chosen by
 * dbErrorText from the status codes. Each open or create raises the database's generation, and a
 * Statement prepared on an older generation prepares again. Database::close ends each registered
 * Transaction by its own end action before detaching, and rethrows the first failure only once the
 * attachment is gone.
 */
#include "firebird.h"

#include "config/money.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <firebird/Interface.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

using namespace Firebird;

namespace {

// Debian's engine keeps the lock files of local databases in /tmp/firebird, a folder only the
// firebird group (or whoever used the engine first) may enter: any other desktop user could open
// no database at all. Such a user gets a lock folder of their own; a local database is opened by
// one process at a time anyway.
void useUsableLockFolder()
{
    const QString shared = QStringLiteral("/tmp/firebird");
    // Nothing changes when FIREBIRD_LOCK is already set, when the shared folder does not exist, or
    // when this user may read, write and enter it.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") || !QFileInfo(shared).isDir() ||
        ::access(QFile::encodeName(shared).constData(), R_OK | W_OK | X_OK) == 0)
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Under XDG_RUNTIME_DIR when that names an existing folder; otherwise under the temporary path
    // with the user id appended, so two users never get the same folder.
    const QString own =
        !runtime.isEmpty() && QFileInfo(runtime).isDir()
            ? QString(runtime + QLatin1String("/pagrimo-firebird"))
            : QString(QDir::tempPath() + QLatin1String("/pagrimo-firebird-") + QString::number(getuid()));
    // Set in the environment before fb_get_master_interface runs in master(), which is why
    // master() calls this first.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}

IMaster *master()
{
    // A static local, so it is initialised once; the locale switch and the lock folder happen only
    // on the first call.
    static IMaster *m = [] {
        // The engine turns UTF-8 file names into the locale's code for the file system; under a
        // locale without UTF-8 (LANG=C) a folder with Turkish letters cannot be named at all.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");
        useUsableLockFolder();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

QString statusText(IStatus *status)
{
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, status);
    // Surrounding whitespace is trimmed; dbErrorText later turns the inner line breaks into " / ".
    return QString::fromUtf8(buf).trimmed();
}

// The codes of a status vector: the value after each isc_arg_gds.
std::vector<std::intptr_t> errorCodes(const IStatus *status)
{
    std::vector<std::intptr_t> codes;
    // Walks the vector as tag and value pairs until isc_arg_end; a null vector gives no codes.
    for (const intptr_t *v = status->getErrors(); v && *v != isc_arg_end;) {
        if (v[0] == isc_arg_gds)
            codes.push_back(v[1]);
        v += v[0] == isc_arg_cstring ? 3 : 2; // a counted string takes its length and its pointer
    }
    return codes;
}

// The operating system's error number the engine passed on (errno), 0 when there is none.
int systemError(const IStatus *status)
{
    // The same walk as errorCodes, stopping at the first isc_arg_unix entry.
    for (const intptr_t *v = status->getErrors(); v && *v != isc_arg_end;) {
        if (v[0] == isc_arg_unix)
            return int(v[1]);
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

// Runs f with a throwing status; Firebird's exceptions become DbError with a Turkish text chosen
// by the server's codes, the server's own text beneath it, and the codes.
template <typename F> auto call(F &&f)
{
    // The status is taken from the master and must be disposed whether f returns or throws; the
    // Disposer does that at scope end.
    ThrowStatusWrapper status(master()->getStatus());
    struct Disposer
    {
        ThrowStatusWrapper &s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        // The return type follows f, so call can hand back a handle, a row list or nothing.
        return f(&status);
    } catch (const FbException &e) {
        // The codes and the system error travel with the DbError, so callers can test them later
        // through hasCode, isLockConflict or isFileExists.
        std::vector<std::intptr_t> codes = errorCodes(e.getStatus());
        const int err = systemError(e.getStatus());
        const QString text = dbErrorText(codes, err, statusText(e.getStatus()));
        throw DbError(text, std::move(codes), err);
    }
}

// An object of Firebird's, let go when the scope ends, error paths included; after a close() that
// went through, which lets it go itself, say released().
template <typename T> class Held
{
public:
    explicit Held(T *p)
        : m_p(p)
    {
    }
    ~Held()
    {
        if (!m_p)
            return;
        // Chosen at compile time: reference-counted objects are released, the others (the
        // parameter builders) are disposed.
        if constexpr (std::is_base_of_v<IReferenceCounted, T>)
            m_p->release();
        else
            m_p->dispose();
    }
    // Not copyable, so each object is let go exactly once.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    T *operator->() const { return m_p; }
    void released() { m_p = nullptr; }

private:
    T *m_p;
};

// ":NAME" parameters become "?"; strings, quoted names and comments are left alone.
QString positionalSql(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quote runs to the next quote of the same kind. A doubled quote inside a literal ends
        // one run and starts the next, so it is still copied unchanged. An unclosed quote copies
        // the rest of the text.
        if (c == u'\'' || c == u'"') {
            const int end = sql.indexOf(c, i + 1);
            const int stop = end < 0 ? sql.size() - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const int end = sql.indexOf(u'\n', i);
            const int stop = end < 0 ? sql.size() - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? sql.size() - 1 : end + 1;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            // Names are upper-cased and kept in order, one per '?', repeats included: "A = :id OR
            // B = :Id" gives ID, ID.
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            // j is one past the name; the loop's ++i lands on it.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// 10^n by repeated multiplication; n <= 0 gives 1.
std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The text form of a parameter: Money as a plain number at Money::Scale, dates in ISO form,
// date-times to the millisecond, booleans as True/False, and anything else through
// QVariant::toString.
QString toText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString(Money::Scale);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

DbError doesNotFit(const QString &name, const QVariant &v)
{
    return DbError(QStringLiteral("%1 alanına yazılan değer bu alana sığmıyor: %2").arg(name, toText(v)));
}

// An exact numeric parameter as an integer scaled by 10^scale; never wraps round.
std::int64_t toScaled(const QVariant &v, int scale, const QString &name)
{
    // Multiplies by 10^by and throws instead of wrapping; by = 0 multiplies by 1.
    const auto scaledUp = [&](std::int64_t x, int by) {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(x, pow10(by), &r))
            throw doesNotFit(name, v);
        return r;
    };
    const int type = v.metaType().id();
    std::optional<Money> m;
    if (v.metaType() == QMetaType::fromType<Money>()) {
        m = v.value<Money>();
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        // A double that Money cannot hold: a finite one is reported as too large, while NaN or an
        // infinity leaves m empty and gets the not-a-number error below.
        m = Money::fromDouble(v.toDouble());
        if (!m && std::isfinite(v.toDouble()))
            throw doesNotFit(name, v);
    } else if (type == QMetaType::QString) {
        bool ok = false;
        // A plain integer text is scaled directly: "150" at scale 2 becomes 15000.
        const qlonglong whole = v.toString().toLongLong(&ok);
        if (ok)
            return scaledUp(whole, scale); // exact, also beyond Money's range
        m = Money::parse(v.toString(), u'.', QChar());
        const double d = v.toString().toDouble(&ok);
        // When Money cannot read the text but it is a finite number of magnitude 9.2e14 or more,
        // it is reported as too large rather than as not a number.
        if (!m && ok && std::isfinite(d) && std::fabs(d) >= 9.2e14)
            throw doesNotFit(name, v);
    } else if (type == QMetaType::ULongLong) {
        // A value above qint64's maximum cannot be scaled at all.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw doesNotFit(name, v);
        return scaledUp(qint64(v.toULongLong()), scale);
    } else {
        // Any other type goes through toLongLong; when that fails, m stays empty and the
        // not-a-number error follows.
        bool ok = false;
        const qlonglong i = v.toLongLong(&ok);
        if (ok)
            return scaledUp(i, scale);
    }
    if (!m)
        throw DbError(QStringLiteral("%1 alanına sayı olmayan bir değer yazılamaz: %2").arg(name, toText(v)));
    // A column scale at or above Money's only needs scaling up, which is exact.
    if (scale >= Money::Scale)
        return scaledUp(m->units(), scale - Money::Scale);
    // Rounded two whole steps nearer zero, so that rounding at Money's very edge cannot overflow;
    // an even number of steps leaves every tie going the same way.
    const std::int64_t f = pow10(Money::Scale - scale);
    const std::int64_t steps = m->units() < 0 ? -2 : 2;
    // With f = 10^(Money::Scale - scale), the value rounded to the column's scale is a whole
    // multiple of f, so the division is exact and adding steps back undoes the shift.
    return (*m - Money::fromUnits(steps * f)).roundedHalfEven(scale).units() / f + steps;
}

// A scaled integer for a column of type T, refused when it does not fit.
template <typename T> T fitted(std::int64_t x, const QString &name, const QVariant &v)
{
    // std::in_range compares without sign or width surprises: 40000 is refused for a SMALLINT
    // (short) column.
    if (!std::in_range<T>(x))
        throw doesNotFit(name, v);
    return T(x);
}

} // namespace

QString dbErrorText(const std::vector<std::intptr_t> &codes, int systemError, const QString &engineText)
{
    const auto has = [&](std::intptr_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    QString text;
    // Checked in order and the first match wins, so an I/O error carrying ENOSPC reads as a full
    // disk rather than an unreadable file.
    if (has(isc_io_error) && (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT))
        text = QStringLiteral("Diskte yer kalmadı; veri tabanına yazılamadı.");
    else if (has(isc_io_error) && (has(isc_io_open_err) || has(isc_io_access_err) || systemError == ENOENT ||
                                   systemError == EACCES))
        text = QStringLiteral("Veri tabanı dosyası bulunamadı ya da okunamıyor.");
    else if (has(isc_io_error))
        text = QStringLiteral("Veri tabanı dosyası okunurken ya da yazılırken bir hata oluştu.");
    else if (has(isc_bad_db_format) || has(isc_wrong_ods))
        text = QStringLiteral("Dosya bir veri tabanı değil ya da bu program için uygun değil.");
    else if (has(isc_login))
        text =
            QStringLiteral("Veri tabanı sunucusu kullanıcı adını ya da şifresini kabul etmedi. Db_Ayar.ini "
                           "dosyasındaki kullanıcı ve şifreyi denetleyiniz.");
    else if (has(isc_network_error) || has(isc_net_connect_err) || has(isc_net_read_err) ||
             has(isc_net_write_err) || has(isc_conn_lost))
        text = QStringLiteral("Veri tabanı sunucusuna ulaşılamadı. Sunucunun çalıştığını ve ağ bağlantısını "
                              "denetleyiniz.");
    else if (has(isc_update_conflict) || has(isc_deadlock) || has(isc_lock_conflict))
        text =
            QStringLiteral("Kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor. O kullanıcı işini "
                           "bitirdikten sonra yeniden deneyiniz.");
    else if (has(isc_unique_key_violation) || has(isc_no_dup))
        text = QStringLiteral("Aynı anahtarla bir kayıt zaten var.");
    else if (has(isc_string_truncation))
        text = QStringLiteral("Yazılan metin alanına sığmayacak kadar uzun.");
    else if (has(isc_exception_integer_divide_by_zero) || has(isc_exception_float_divide_by_zero))
        text = QStringLiteral("Sıfıra bölme hatası.");
    else if (has(isc_arith_except) || has(isc_numeric_out_of_range))
        text = QStringLiteral("Sayısal değer alanına sığmıyor.");
    else
        text = QStringLiteral("Veri tabanı işlemi yapılamadı.");
    // The engine's own lines are joined with " / ", so the result is two lines: the Turkish text,
    // then the detail.
    QString detail = engineText;
    detail.replace(u'\n', QLatin1String(" / "));
    return text + QStringLiteral("\nAyrıntı: ") + detail;
}

bool DbError::hasCode(std::intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool DbError::isFileExists() const
{
    // A server that has the file open refuses the creation as "object DATABASE is in use".
    return (hasCode(isc_io_create_err) && m_systemError == EEXIST) ||
           (hasCode(isc_no_meta_update) && hasCode(isc_obj_in_use));
}

bool DbError::isLockConflict() const
{
    // The same three codes that give the "changed by another user" text in dbErrorText.
    return hasCode(isc_update_conflict) || hasCode(isc_deadlock) || hasCode(isc_lock_conflict);
}

// ---------------------------------------------------------------- Database

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // a destructor must not throw; the end action was attempted
    }
}

IAttachment *Database::handle() const
{
    // Every engine call on this database comes through here, so a closed connection surfaces as a
    // DbError.
    if (!m_att)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    return m_att;
}

// Attaches to, or creates, the database of the parameters with UTF8 as the connection's
// character set; a new database gets dialect 3 and UTF8 as its default character set.
static IAttachment *attachOrCreate(const ConnectParams &p, bool creating);

// The file a failed attach was about is named on a line of its own.
static IAttachment *attach(const ConnectParams &p, bool creating)
{
    try {
        return attachOrCreate(p, creating);
    } catch (const DbError &e) {
        QString text = e.message();
        const qsizetype firstLine = text.indexOf(u'\n');
        // "X\nAyrıntı: Y" becomes "X\nVeri tabanı: <path>\nAyrıntı: Y"; the codes and the system
        // error are kept, so isFileExists still works on the rethrown error.
        text.insert(firstLine < 0 ? text.size() : firstLine, QStringLiteral("\nVeri tabanı: ") + p.database);
        throw DbError(text, e.codes(), e.systemError());
    }
}

static IAttachment *attachOrCreate(const ConnectParams &p, bool creating)
{
    return call([&](ThrowStatusWrapper *s) {
        // The builder and the dispatcher are let go at the end of the lambda, also when a step
        // throws.
        Held<IXpbBuilder> dpb(util()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0));
        Held<IProvider> prov(master()->getDispatcher());
        // Marks the path as UTF-8; this pairs with the switch to a UTF-8 character type in
        // master().
        dpb->insertTag(s, isc_dpb_utf8_filename);
        dpb->insertString(s, isc_dpb_user_name, p.user.toUtf8().constData());
        dpb->insertString(s, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertString(s, isc_dpb_lc_ctype, "UTF8");
        const QByteArray path = p.database.toUtf8();
        // An attach returns here. The dialect, page size and default character set are added to
        // the same buffer only when creating.
        if (!creating)
            return prov->attachDatabase(s, path.constData(), dpb->getBufferLength(s), dpb->getBuffer(s));
        dpb->insertInt(s, isc_dpb_sql_dialect, 3);
        dpb->insertInt(s, isc_dpb_page_size, 8192);
        dpb->insertString(s, isc_dpb_set_db_charset, "UTF8");
        return prov->createDatabase(s, path.constData(), dpb->getBufferLength(s), dpb->getBuffer(s));
    });
}

void Database::open()
{
    // Opening an open database does nothing, whereas create refuses with an error.
    if (m_att)
        return;
    if (m_params.database.isEmpty())
        throw DbError(QStringLiteral("Veri tabanı dosyası belirtilmemiş."));
    m_att = attach(m_params, false);
    // A new attachment raises the generation, so every Statement prepared on an earlier attachment
    // prepares again before its next use.
    ++m_generation;
}

void Database::create()
{
    if (m_att)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı zaten açık."));
    m_att = attach(m_params, true);
    ++m_generation;
}

void Database::close()
{
    if (!m_att)
        return;
    // End action: whatever is still running is committed. The first failure is reported after
    // the connection is closed, so the connection never stays half open.
    std::optional<DbError> failure;
    // Iterates over a copy, so the loop is not disturbed if the list changes while transactions
    // end.
    for (Transaction *t : QList<Transaction *>(m_transactions)) {
        try {
            // Each transaction ends by its own end action; one that fails does not stop the
            // others.
            t->endOnClose();
        } catch (const DbError &e) {
            if (!failure)
                failure = e;
        }
    }
    try {
        call([&](ThrowStatusWrapper *s) { m_att->detach(s); });
    } catch (const DbError &e) {
        // A successful detach lets the interface go itself; after a failed one it is still held
        // and is released here, so m_att is cleared either way.
        m_att->release();
        if (!failure)
            failure = e;
    }
    m_att = nullptr;
    if (failure)
        throw *failure;
}

void Database::executeImmediate(const QString &sql)
{
    // A transaction of its own whose end action is rollback; the text is executed without being
    // prepared or cached, with 3 as the SQL dialect.
    TransactionGuard guard(*this);
    call([&](ThrowStatusWrapper *s) {
        handle()->execute(s, guard.transaction().handle(), 0, sql.toUtf8().constData(), 3, nullptr, nullptr,
                          nullptr, nullptr);
    });
    // Reached only when execute did not throw; otherwise the guard's transaction rolls back when
    // it is destroyed.
    guard.commit();
}

void Database::attachTransaction(Transaction *t)
{
    // Duplicates are ignored, so close() ends each transaction once.
    if (!m_transactions.contains(t))
        m_transactions.append(t);
}

void Database::detachTransaction(Transaction *t)
{
    m_transactions.removeAll(t);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db)
    : Transaction(db, EndAction::Commit)
{
}

Transaction::Transaction(Database &db, EndAction endAction)
    : m_db(db)
    , m_endAction(endAction)
{
    // Registered so Database::close can end it; the destructor takes it off the list again.
    m_db.attachTransaction(this);
}

Transaction::~Transaction()
{
    try {
        endOnClose();
    } catch (...) {
        // a destructor must not throw
    }
    // Taken off the list even when ending it failed.
    m_db.detachTransaction(this);
}

void Transaction::start()
{
    // Started only when needed: the statements and the retaining calls call startIfNeeded first.
    if (m_tra)
        return;
    m_tra = call([&](ThrowStatusWrapper *s) {
        Held<IXpbBuilder> tpb(util()->getXpbBuilder(s, IXpbBuilder::TPB, nullptr, 0));
        // Read-write; a lock conflict fails at once instead of waiting (nowait); other
        // transactions' committed changes are seen, reading a row's latest committed version.
        tpb->insertTag(s, isc_tpb_write);
        tpb->insertTag(s, isc_tpb_nowait);
        tpb->insertTag(s, isc_tpb_read_committed);
        tpb->insertTag(s, isc_tpb_rec_version);
        return m_db.handle()->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
    });
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    call([&](ThrowStatusWrapper *s) { m_tra->commit(s); });
    // Cleared only after a successful commit; on failure the handle stays set, so endOnClose can
    // release it.
    m_tra = nullptr;
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    call([&](ThrowStatusWrapper *s) { m_tra->rollback(s); });
    m_tra = nullptr;
}

void Transaction::commitRetaining()
{
    // A transaction that is not running is started first and then committed at once; afterwards
    // the same handle stays live, so m_tra is kept.
    startIfNeeded();
    call([&](ThrowStatusWrapper *s) { m_tra->commitRetaining(s); });
}

void Transaction::rollbackRetaining()
{
    startIfNeeded();
    call([&](ThrowStatusWrapper *s) { m_tra->rollbackRetaining(s); });
}

void Transaction::endOnClose()
{
    if (!m_tra)
        return;
    // A failed commit or rollback leaves the handle set. It is released and forgotten here before
    // the error goes on, so a second end attempt does nothing.
    try {
        if (m_endAction == EndAction::Commit)
            commit();
        else
            rollback();
    } catch (...) {
        m_tra->release();
        m_tra = nullptr;
        throw;
    }
}

// ---------------------------------------------------------------- TransactionGuard

TransactionGuard::TransactionGuard(Database &db)
    : m_tr(db, Transaction::EndAction::Rollback)
{
    // Started at once with rollback as its end action: work done through the guard is undone
    // unless commit is reached.
    m_tr.start();
}

// ---------------------------------------------------------------- Statement

bool Column::isText() const
{
    // CHAR, VARCHAR, or a blob of sub-type 1.
    return type == SQL_TEXT || type == SQL_VARYING || (type == SQL_BLOB && subType == 1);
}

bool Column::isExactNumeric() const
{
    // Only integer types with a positive scale: NUMERIC(15,2) arrives as SQL_INT64 with scale 2,
    // since prepare negates Firebird's scale.
    return (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && scale > 0;
}

// The last few texts a select has read in each column, by the bytes the server sent: a text that
// comes again soon down a column (the same wording on every note, the currency, the collection
// state) is made once and shared by its rows, which saves both the conversion and the memory.
class TextCache
{
public:
    explicit TextCache(size_t columns)
        : m_columns(columns)
    {
    }

    template <typename Make> QString text(size_t column, QByteArrayView bytes, Make make)
    {
        Recent &c = m_columns[column];
        // Four slots per column, filled in turn: for the bytes A, B, A, C, D, E the second A is a
        // hit, and E overwrites A's slot because next has reached 4, which is 0 modulo 4.
        for (Seen &seen : c.seen) {
            if (seen.used && QByteArrayView(seen.bytes) == bytes)
                return seen.text;
        }
        Seen &slot = c.seen[c.next++ % c.seen.size()];
        slot.used = true;
        slot.bytes.assign(bytes.data(), size_t(bytes.size()));
        slot.text = make();
        return slot.text;
    }

private:
    struct Seen
    {
        // Keeps an unused slot, whose bytes are empty, from matching an empty text.
        bool used = false;
        std::string bytes;
        QString text;
    };
    struct Recent
    {
        std::array<Seen, 4> seen;
        unsigned next = 0;
    };
    std::vector<Recent> m_columns;
};

struct Statement::Impl
{
    Database &db;
    QString positional;
    IStatement *stmt = nullptr;
    IMessageMetadata *in = nullptr;
    IMessageMetadata *out = nullptr;
    // The generation of the database this statement was prepared on; release resets it to 0.
    quint64 preparedOn = 0;
    // The statement type reported by the engine, compared in isSelect.
    unsigned type = 0;
    std::vector<unsigned> offset, nullOffset; // of each output field in the message

    explicit Impl(Database &d)
        : db(d)
    {
    }
    ~Impl() { release(); }

    // Metadata is released before the statement, and every pointer is cleared, so release can run
    // twice.
    void release()
    {
        if (in)
            in->release();
        if (out)
            out->release();
        if (stmt)
            stmt->release();
        in = out = nullptr;
        stmt = nullptr;
        preparedOn = 0;
    }

    void prepare(Transaction &tr, std::vector<Column> &columns)
    {
        // handle() comes first, so a closed database throws before the cached statement is reused
        // or dropped.
        IAttachment *att = db.handle();
        // Reused as long as the attachment that prepared it is still the current one.
        if (stmt && preparedOn == db.generation())
            return;
        release();
        call([&](ThrowStatusWrapper *s) {
            // Prepared within tr with SQL dialect 3; the metadata is fetched together with the
            // prepare.
            stmt = att->prepare(s, tr.handle(), 0, positional.toUtf8().constData(), 3,
                                IStatement::PREPARE_PREFETCH_METADATA);
            in = stmt->getInputMetadata(s);
            out = stmt->getOutputMetadata(s);
            type = stmt->getType(s);
            offset.clear();
            nullOffset.clear();
            for (unsigned i = 0, n = out->getCount(s); i < n; ++i) {
                offset.push_back(out->getOffset(s, i));
                nullOffset.push_back(out->getNullOffset(s, i));
            }
            columns.clear();
            const unsigned n = out->getCount(s);
            for (unsigned i = 0; i < n; ++i) {
                Column c;
                c.name = QString::fromUtf8(out->getAlias(s, i));
                // The low bit of a type is its nullable flag and is masked off, so the switches
                // see the plain type.
                c.type = int(out->getType(s, i) & ~1u);
                c.subType = out->getSubType(s, i);
                // Firebird gives decimal scales as negative numbers: NUMERIC(15,2) comes as -2 and
                // is kept as 2.
                c.scale = -out->getScale(s, i);
                c.length = int(out->getLength(s, i));
                c.charSet = int(out->getCharSet(s, i));
                columns.push_back(c);
            }
        });
        // Set only after the whole prepare went through; a throw leaves it at 0, so the next call
        // tries again.
        preparedOn = db.generation();
    }

    void writeBlob(ThrowStatusWrapper *ts, Transaction &tr, ISC_QUAD *id, const QByteArray &bytes)
    {
        Held<IBlob> blob(db.handle()->createBlob(ts, tr.handle(), id, 0, nullptr));
        // Written in segments of at most 32000 bytes: 70000 bytes go as 32000, 32000 and 6000, and
        // an empty array writes none.
        for (qsizetype pos = 0; pos < bytes.size(); pos += 32000) {
            const auto len = unsigned(std::min<qsizetype>(32000, bytes.size() - pos));
            blob->putSegment(ts, len, bytes.constData() + pos);
        }
        blob->close(ts);
        // The close went through and let the blob object go, so Held must not release it again.
        blob.released();
    }

    QByteArray readBlob(ThrowStatusWrapper *s, Transaction &tr, ISC_QUAD *id)
    {
        Held<IBlob> blob(db.handle()->openBlob(s, tr.handle(), id, 0, nullptr));
        QByteArray bytes;
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            // RESULT_SEGMENT means the segment was larger than buf and the rest comes with the
            // next call; any other result ends the loop.
            const int rc = blob->getSegment(s, sizeof buf, buf, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                bytes.append(buf, got);
            else
                break;
        }
        blob->close(s);
        blob.released();
        return bytes;
    }

    std::vector<unsigned char> input(ThrowStatusWrapper *s, Transaction &tr, const QStringList &names,
                                     const ParamValue &param)
    {
        // The buffer starts zero-filled. Input i takes its value from the name at position i of
        // the list positionalSql collected.
        std::vector<unsigned char> buf(in->getMessageLength(s));
        const unsigned n = in->getCount(s);
        for (unsigned i = 0; i < n; ++i) {
            const QString &name = names.value(int(i));
            const QVariant v = param(name);
            unsigned char *field = buf.data() + in->getOffset(s, i);
            auto *nullFlag = reinterpret_cast<short *>(buf.data() + in->getNullOffset(s, i));
            // An invalid QVariant and a null one both send NULL.
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned type = in->getType(s, i) & ~1u;
            const unsigned length = in->getLength(s, i);
            const int scale = -in->getScale(s, i);
            switch (type) {
            case SQL_VARYING:
            case SQL_TEXT: {
                const QString text = toText(v);
                const QByteArray bytes = text.toUtf8();
                // The length is in bytes: as many characters as the column takes, at their widest.
                const unsigned charSet = in->getCharSet(s, i);
                const unsigned widest = charSet == 4 ? 4 : charSet == 3 ? 3 : 1; // UTF8, UNICODE_FSS
                const auto characters = unsigned(text.toUcs4().size());
                // A VARCHAR(10) in UTF8 is 40 bytes long: twelve 'ğ' take only 24 bytes but are
                // refused as 12 characters, while ten four-byte characters pass.
                if (unsigned(bytes.size()) > length || characters > length / widest)
                    throw DbError(QStringLiteral("%1 alanına en çok %2 karakter yazılabilir; yazılan %3 "
                                                 "karakter: %4")
                                      .arg(name)
                                      .arg(length / widest)
                                      .arg(characters)
                                      .arg(text));
                // VARCHAR gets a two-byte length before its bytes; CHAR is filled with spaces to
                // its full byte length.
                if (type == SQL_VARYING) {
                    const auto len = static_cast<unsigned short>(bytes.size());
                    std::memcpy(field, &len, sizeof len);
                    std::memcpy(field + sizeof len, bytes.constData(), bytes.size());
                } else {
                    std::memset(field, ' ', length);
                    std::memcpy(field, bytes.constData(), bytes.size());
                }
                break;
            }
            case SQL_SHORT: {
                // Scaled by the column's scale and then checked against the type's range;
                // SQL_INT64 needs no check, since toScaled already returns an int64.
                const auto x = fitted<short>(toScaled(v, scale, name), name, v);
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_LONG: {
                const auto x = fitted<ISC_LONG>(toScaled(v, scale, name), name, v);
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_INT64: {
                const ISC_INT64 x = toScaled(v, scale, name);
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_FLOAT: {
                const float x = v.metaType() == QMetaType::fromType<Money>()
                                    ? float(v.value<Money>().toDouble())
                                    : v.toFloat();
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                const double x =
                    v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_TYPE_DATE: {
                // A value that does not convert to a date gives an invalid QDate and is refused.
                const QDate d = v.toDate();
                if (!d.isValid())
                    throw DbError(
                        QStringLiteral("%1 alanına geçersiz tarih yazılamaz: %2").arg(name, toText(v)));
                const ISC_DATE x =
                    util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = v.toTime();
                // Firebird counts fractions of a second in ten-thousandths, so milliseconds are
                // multiplied by 10: 250 ms becomes 2500.
                const ISC_TIME x = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                      unsigned(t.second()), unsigned(t.msec()) * 10);
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                // A plain date becomes midnight of that day.
                const QDateTime dt = v.metaType().id() == QMetaType::QDate
                                         ? QDateTime(v.toDate(), QTime(0, 0))
                                         : v.toDateTime();
                if (!dt.isValid())
                    throw DbError(
                        QStringLiteral("%1 alanına geçersiz tarih yazılamaz: %2").arg(name, toText(v)));
                ISC_TIMESTAMP x;
                x.timestamp_date = util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                      unsigned(dt.date().day()));
                x.timestamp_time =
                    util()->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                       unsigned(dt.time().second()), unsigned(dt.time().msec()) * 10);
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_BOOLEAN: {
                const unsigned char x = v.toBool() ? 1 : 0;
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_BLOB: {
                // A QByteArray is written as it is; anything else is written as the UTF-8 of its
                // text form.
                const QByteArray bytes =
                    v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : toText(v).toUtf8();
                ISC_QUAD id;
                // The blob is created and filled in tr before the statement runs; only its id goes
                // into the message.
                writeBlob(s, tr, &id, bytes);
                std::memcpy(field, &id, sizeof id);
                break;
            }
            default:
                throw DbError(
                    QStringLiteral("%1 parametresinin türü desteklenmiyor (%2).").arg(name).arg(type));
            }
        }
        return buf;
    }

    Row decode(ThrowStatusWrapper *s, Transaction &tr, const std::vector<Column> &columns, unsigned char *buf,
               TextCache *texts = nullptr)
    {
        Row row(columns.size());
        for (unsigned i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            // A set null flag leaves the cell as the Row was created with it.
            if (*reinterpret_cast<short *>(buf + nullOffset[i]))
                continue;
            unsigned char *field = buf + offset[i];
            switch (c.type) {
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, field, sizeof len);
                const auto *p = reinterpret_cast<const char *>(field + sizeof len);
                // Character set 1 is kept as raw bytes; any other is decoded as UTF-8, through the
                // cache when the caller passed one.
                if (c.charSet == 1)
                    row[i] = QByteArray(p, len);
                else if (texts)
                    row[i] = texts->text(i, QByteArrayView(p, len),
                                         [p, len] { return QString::fromUtf8(p, len); });
                else
                    row[i] = QString::fromUtf8(p, len);
                break;
            }
            case SQL_TEXT: {
                const auto *p = reinterpret_cast<const char *>(field);
                const auto padded = [p, &c] {
                    // The length is in bytes, so a multi-byte CHAR is decoded over its whole byte
                    // width before the trailing spaces are cut; a value that really ends in spaces
                    // loses them too.
                    QString t = QString::fromUtf8(p, c.length);
                    while (t.endsWith(u' '))
                        t.chop(1); // fixed-length text comes padded
                    return t;
                };
                if (c.charSet == 1)
                    row[i] = QByteArray(p, c.length);
                else if (texts)
                    row[i] = texts->text(i, QByteArrayView(p, c.length), padded);
                else
                    row[i] = padded();
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 x = 0;
                if (c.type == SQL_SHORT) {
                    short v;
                    std::memcpy(&v, field, sizeof v);
                    x = v;
                } else if (c.type == SQL_LONG) {
                    ISC_LONG v;
                    std::memcpy(&v, field, sizeof v);
                    x = v;
                } else {
                    std::memcpy(&x, field, sizeof x);
                }
                // Scaled integers become Money, so 12345 at scale 2 reads as 123.45; unscaled ones
                // stay qint64.
                if (c.scale > 0) {
                    const std::optional<Money> m = Money::fromScaled(x, c.scale);
                    if (!m)
                        throw DbError(
                            QStringLiteral("%1 alanındaki sayı bir tutar olarak okunamayacak kadar büyük.")
                                .arg(c.name));
                    row[i] = QVariant::fromValue(*m);
                } else {
                    row[i] = QVariant::fromValue<qint64>(x);
                }
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, field, sizeof x);
                // FLOAT is widened, so FLOAT and DOUBLE columns both read as double.
                row[i] = double(x);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double x;
                std::memcpy(&x, field, sizeof x);
                row[i] = x;
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE x;
                std::memcpy(&x, field, sizeof x);
                unsigned y, m, d;
                util()->decodeDate(x, &y, &m, &d);
                row[i] = QDate(int(y), int(m), int(d));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME x;
                std::memcpy(&x, field, sizeof x);
                unsigned h, m, sec, frac;
                util()->decodeTime(x, &h, &m, &sec, &frac);
                // Ten-thousandths back to milliseconds, dropping the last digit: 2509 gives 250.
                row[i] = QTime(int(h), int(m), int(sec), int(frac / 10));
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x;
                std::memcpy(&x, field, sizeof x);
                unsigned y, mo, d, h, mi, sec, frac;
                util()->decodeDate(x.timestamp_date, &y, &mo, &d);
                util()->decodeTime(x.timestamp_time, &h, &mi, &sec, &frac);
                row[i] = QDateTime(QDate(int(y), int(mo), int(d)),
                                   QTime(int(h), int(mi), int(sec), int(frac / 10)));
                break;
            }
            case SQL_BOOLEAN:
                // Any non-zero byte reads as true.
                row[i] = *field != 0;
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, field, sizeof id);
                // Each blob is read whole during the fetch, within the same transaction.
                const QByteArray bytes = readBlob(s, tr, &id);
                // Sub-type 1 is decoded as UTF-8 text; any other sub-type stays bytes.
                row[i] = c.subType == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
                break;
            }
            default:
                throw DbError(
                    QStringLiteral("%1 alanının türü desteklenmiyor (%2).").arg(c.name).arg(c.type));
            }
        }
        return row;
    }
};

Statement::Statement(Database &db, const QString &sql)
    : d(std::make_unique<Impl>(db))
    , m_sql(sql)
{
    // Rewritten once; m_paramNames lists the names in the order of the '?' marks, and input()
    // looks values up by them.
    d->positional = positionalSql(sql, &m_paramNames);
}

Statement::~Statement() = default;

bool Statement::isSelect() const
{
    // Meaningful only after select or execute has prepared the statement; type is 0 before that.
    return d->type == isc_info_sql_stmt_select;
}

std::vector<Row> Statement::select(Transaction &tr, const ParamValue &param, int maxRows)
{
    // A transaction is started if needed, and the statement is prepared or reused, before any row
    // is read.
    tr.startIfNeeded();
    d->prepare(tr, m_columns);
    return call([&](ThrowStatusWrapper *s) {
        std::vector<unsigned char> inBuf = d->input(s, tr, m_paramNames, param);
        std::vector<unsigned char> outBuf(d->out->getMessageLength(s));
        Held<IResultSet> rs(d->stmt->openCursor(s, tr.handle(), d->in, inBuf.data(), d->out, 0));
        std::vector<Row> rows;
        // The cache starts empty for each select and lives only as long as it.
        TextCache texts(m_columns.size());
        // A negative maxRows reads every row, 0 reads none, and maxRows 1 stops after the first
        // fetch.
        while ((maxRows < 0 || int(rows.size()) < maxRows) &&
               rs->fetchNext(s, outBuf.data()) == IStatus::RESULT_OK)
            rows.push_back(d->decode(s, tr, m_columns, outBuf.data(), &texts));
        // Closed here, inside call, so an error at close becomes a DbError; Held lets the cursor
        // go only on paths that threw earlier.
        rs->close(s);
        rs.released();
        return rows;
    });
}

void Statement::execute(Transaction &tr, const ParamValue &param)
{
    tr.startIfNeeded();
    d->prepare(tr, m_columns);
    call([&](ThrowStatusWrapper *s) {
        std::vector<unsigned char> inBuf = d->input(s, tr, m_paramNames, param);
        // An output buffer is passed as well, so a statement that returns values can run; what it
        // returns there is dropped.
        std::vector<unsigned char> outBuf(d->out->getMessageLength(s));
        d->stmt->execute(s, tr.handle(), d->in, inBuf.data(), d->out, outBuf.data());
    });
}

qint64 nextGeneratorValue(Database &db, Transaction &tr, const QString &generator)
{
    for (QChar c : generator) {
        // The name goes straight into the SQL text, so only letters, digits, '_' and '$' are let
        // through.
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$'))
            throw DbError(QStringLiteral("Geçersiz üreteç adı: %1").arg(generator));
    }
    // GEN_ID(g, 1) increments the generator and returns the new value outside transaction control,
    // so a rolled-back insert does not give its number back.
    Statement st(db, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator));
    // The statement has no parameters, so the lookup only ever answers NULL.
    const std::vector<Row> rows = st.select(tr, [](const QString &) { return QVariant(); });
    // 0 when no row came back.
    return rows.empty() ? 0 : rows.front().front().toLongLong();
}
