/*
 * Makes a new company's database file, either by copying the empty template locally or by asking
 * the server to create it. Every failure is thrown as an AppError whose text starts with NotSaved
 * and names the file and the reason. NameTaken is the one failure that means "name already used".
 * createFree catches it, adds the name to its taken list and asks freeName for the next candidate.
 * A local copy is written to a uniquely named partial file, flushed to disk, renamed without
 * replacing anything, and the folder is then synced.
 */
#include "companydatabase.h"

#include "config/errors.h"
#include "config/paths.h"
#include "config/settings.h"
#include "data/firebird.h"
#include "data/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace companydb {
namespace {

// The first line of every failure message this file produces.
const QString NotSaved = QStringLiteral("Firma veri tabanı oluşturulamadı; firma kaydedilmedi.");

// Chooses the wording of a reason: Template for reading the empty source file, Target for writing
// into the database folder.
enum class Side { Template, Target };

// For example, ENOENT on Template says the empty database file was not found. An errno not listed
// falls back to its number and the strerror text.
QString reasonOf(int err, Side side)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return side == Side::Template ? QStringLiteral("boş veri tabanı dosyası bulunamadı")
                                      : QStringLiteral("veri tabanı klasörü bulunamadı");
    case EACCES:
    case EPERM:
        return side == Side::Template ? QStringLiteral("dosyayı okuma izni yok")
                                      : QStringLiteral("klasöre yazma izni yok");
    case EROFS:
        return QStringLiteral("disk yalnızca okunabilir");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("diskte yeterli yer yok");
    case EIO:
        return QStringLiteral("disk okunurken ya da yazılırken hata oluştu");
    case EEXIST:
        return QStringLiteral("bu adda bir dosya zaten var; var olan bir veri tabanının üzerine yazılmaz");
    default:
        return QStringLiteral("sistem hatası %1 (%2)")
            .arg(err)
            .arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

QString failureText(const QString &path, const QString &reason)
{
    // Reasons taken from database errors may already end with a full stop; this avoids doubling
    // it.
    const QString ending = reason.endsWith(u'.') ? QString() : QStringLiteral(".");
    return NotSaved + u'\n' + QDir::toNativeSeparators(path) + QLatin1String(": ") + reason + ending;
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(failureText(path, reason));
}

// The name was free when chosen, but a file of that name is there now.
class NameTaken : public AppError
{
public:
    // Derives from AppError, so callers that catch AppError see an ordinary failure message, while
    // createFree catches NameTaken alone to retry.
    explicit NameTaken(const QString &path)
        : AppError(failureText(path, reasonOf(EEXIST, Side::Target)))
    {
    }
};

[[noreturn]] void fail(const QString &path, int err, Side side)
{
    fail(path, reasonOf(err, side));
}

// Closes its descriptor when it goes out of scope. release hands the descriptor over, so that
// close can be called directly and its result checked.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

void syncFolder(const QString &folder)
{
    // Opening the folder itself and fsyncing it persists the new directory entry.
    const Fd dir{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd); // the new name survives a power cut; nothing is lost if it fails
}

// The new name appears only once the copy is complete, and it never takes an existing file's place.
void placeUnder(const QByteArray &from, const QString &target)
{
    const QByteArray to = QFile::encodeName(target);
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting an existing file.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        throw NameTaken(target);
    // EINVAL or ENOSYS means the flag or the call is unsupported, so the code falls back to an
    // existence check followed by a plain rename.
    if (errno != EINVAL && errno != ENOSYS)
        fail(target, errno, Side::Target);
    // A file system that cannot rename without replacing
    if (QFileInfo::exists(target))
        throw NameTaken(target);
    if (::rename(from.constData(), to.constData()) != 0)
        fail(target, errno, Side::Target);
}

void copyLocal(const QString &source, const QString &target)
{
    const Fd in{::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        fail(source, errno, Side::Template);
    struct stat st
    {
    };
    // Only the template's mode is needed, to give the copy the same permissions.
    if (::fstat(in.fd, &st) != 0)
        fail(source, errno, Side::Template);

    // A name of its own, so that two desktops copying at once never write into one file.
    const QByteArray partial =
        QFile::encodeName(QStringLiteral("%1.kopya.%2.%3")
                              .arg(target)
                              .arg(::getpid())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // O_EXCL refuses to open a file that already exists. The mask keeps only the read and write
    // bits of the template's mode, and the umask still applies.
    Fd out{::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666)};
    if (out.fd < 0)
        fail(target, errno, Side::Target);
    // From here on, any throw removes the partial file.
    auto discard = qScopeGuard([&] { ::unlink(partial.constData()); });

    // A 65536-byte buffer, read and written in chunks.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(source, errno, Side::Template);
        if (n == 0)
            break;
        // write may accept fewer bytes than asked for, so the loop continues until all n bytes are
        // written.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.fd, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                fail(target, errno, Side::Target);
            done += w;
        }
    }
    // fsync runs before the rename so that the contents are on disk before the name appears.
    // release keeps the destructor from closing the descriptor a second time.
    if (::fsync(out.fd) != 0 || ::close(out.release()) != 0)
        fail(target, errno, Side::Target);
    placeUnder(partial, target);
    // After the rename the partial name no longer exists, so there is nothing left to unlink.
    discard.dismiss();
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace

QString freeName(const QString &dbFolder, const QDateTime &when, const QStringList &namesInUse)
{
    // Files on a server location cannot be checked from here, so only namesInUse counts there.
    const bool server = paths::isServerLocation(dbFolder);
    const auto taken = [&](const QString &name) {
        if (namesInUse.contains(name, Qt::CaseInsensitive))
            return true;
        return !server && QFileInfo::exists(paths::dbFile(dbFolder, name + QLatin1String(".FDB")));
    };
    const QString base = installation::companyDatabaseName(when);
    QString name = base;
    // Numbering starts at 2: if base is taken the next try is base_2, then base_3, and so on.
    for (int n = 2; taken(name); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

QString create(const settings::DbSettings &db, const QString &name)
{
    const QString target = paths::dbFile(db.folder, name + QLatin1String(".FDB"));
    if (paths::isServerLocation(db.folder)) {
        // The server's files cannot be copied from here: the server makes the database itself,
        // with the company schema, and refuses a name that is taken.
        try {
            // A "file exists" error from the server becomes NameTaken, so createFree retries in
            // this case too.
            installation::createCompanyDatabase(target, db.user, db.password);
        } catch (const DbError &e) {
            if (e.isFileExists())
                throw NameTaken(target);
            fail(target, e.message());
        } catch (const AppError &e) {
            fail(target, e.message());
        }
        return target;
    }
    // The template is Bos_Data/DATA.FDB inside the same database folder.
    copyLocal(paths::dbFile(db.folder, QStringLiteral("Bos_Data/DATA.FDB")), target);
    return target;
}

QString createFree(const settings::DbSettings &db, const QDateTime &when, const QStringList &namesInUse,
                   QString *path)
{
    // A local copy that grows with every name that failed, so freeName skips it next time; this
    // matters most on a server, where no file check is made.
    QStringList taken = namesInUse;
    for (int attempt = 0;; ++attempt) {
        const QString name = freeName(db.folder, when, taken);
        try {
            const QString made = create(db, name);
            if (path)
                *path = made;
            return name;
        } catch (const NameTaken &) {
            // Attempts run from 0 to 100, so at most 101 creates are tried before NameTaken
            // reaches the caller.
            if (attempt >= 100)
                throw;
            taken << name;
        }
    }
}

void remove(const QString &path)
{
    // A database on a server location is left in place; only a local file is deleted.
    if (!paths::isServerLocation(path))
        QFile::remove(path);
}

} // namespace companydb
