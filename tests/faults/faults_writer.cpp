// The writer that tests/faults/kill-harness.sh kills with SIGKILL, and the checks it runs after
// each kill. Every note it writes describes itself, so a check needs nothing but the database:
//
//   faults_writer setup DIR                  a throw-away installation; prints the company database
//   faults_writer notes DB LOG               saves notes (the real note window) and series (the
//                                            data sets and Tr_Edit, as the series window does) until
//                                            killed; after each commit the note's key goes to LOG
//   faults_writer check DB LOG               every committed note whole, no amount without its note,
//                                            every note in LOG there; prints the first damage
//   faults_writer file KIND TARGET REFS      writes TARGET over and over with the program's own
//                                            writer, alternating two contents kept whole in REFS
//   faults_writer checkfile KIND TARGET REFS TARGET holds one of the two, whole
//
// KIND: ini, layout, template, export, copy (a company database copied from Bos_Data).

#include "admin/companydatabase.h"
#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "config/money.h"
#include "config/settings.h"
#include "data/datamodul.h"
#include "data/editsession.h"
#include "data/installation.h"
#include "notes/senet.h"
#include "report/export.h"
#include "report/prepared.h"
#include "report/templatefile.h"
#include "ui/grid.h"
#include "ui/layoutfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

[[noreturn]] void damaged(const QString &what)
{
    out() << "HASAR: " << what << Qt::endl;
    std::exit(1);
}

// ------------------------------------------------------------------ notes

// What a note of this writer holds: BORCLU "Yazar <run>-<n>", ADRES "<k> taksit", amount i of k
// with TUTAR n * 100 + i, NOTLAR "i/k", due on the first of month i of 2025.
struct NoteShape
{
    QString run;
    int n = 0;
    int k = 0;
    QString borclu() const { return QStringLiteral("Yazar %1-%2").arg(run).arg(n); }
    QString adres() const { return QStringLiteral("%1 taksit").arg(k); }
    Money tutar(int i) const { return Money::fromWhole(qint64(n) * 100 + i); }
    QString notlar(int i) const { return QStringLiteral("%1/%2").arg(i).arg(k); }
    QDate vade(int i) const { return QDate(2025, 1, 1).addMonths(i - 1); }
};

void appendDurably(const QString &log, const QByteArray &line)
{
    const int fd =
        ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fsync(fd) != 0)
        damaged(QStringLiteral("günlük yazılamadı: %1").arg(log));
    ::close(fd);
}

// One note with one amount, through the note window as a user saves it.
qint64 saveSingle(TFrm_DataModule &dm, const NoteShape &s)
{
    TFrm_Senet w;
    if (!w.startNewSenet())
        return 0;
    w.show();
    const qint64 id = dm.Tbl_Senet->asInteger(QStringLiteral("ID"));
    const bool filled = attempt([&] {
        dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), s.borclu());
        dm.Tbl_Senet->setValue(QStringLiteral("ADRES"), s.adres());
        dm.Tbl_SenetTutar->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(s.tutar(1)));
        dm.Tbl_SenetTutar->setValue(QStringLiteral("NOTLAR"), s.notlar(1));
        dm.Tbl_SenetTutar->setValue(QStringLiteral("VADE_TARIHI"), s.vade(1));
    });
    if (!filled)
        return 0;
    w.btnKaydet->click();
    return w.isVisible() ? 0 : id;
}

// A series: one note and an amount row per instalment, in Tr_Edit, saved as one unit of work.
qint64 saveSeries(TFrm_DataModule &dm, const NoteShape &s)
{
    EditSession session(dm.Tr_Edit, {dm.Tbl_Senet, dm.Tbl_SenetTutar});
    qint64 id = 0;
    const bool written = session.open() && session.run([&] {
        dm.Tbl_Senet->append();
        dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), s.borclu());
        dm.Tbl_Senet->setValue(QStringLiteral("ADRES"), s.adres());
        dm.Tbl_Senet->post();
        id = dm.Tbl_Senet->asInteger(QStringLiteral("ID"));
        for (int i = 1; i <= s.k; ++i) {
            dm.Tbl_SenetTutar->append();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"), id);
            dm.Tbl_SenetTutar->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(s.tutar(i)));
            dm.Tbl_SenetTutar->setValue(QStringLiteral("NOTLAR"), s.notlar(i));
            dm.Tbl_SenetTutar->setValue(QStringLiteral("VADE_TARIHI"), s.vade(i));
            dm.Tbl_SenetTutar->post();
        }
    });
    if (!written) {
        session.cancel();
        return 0;
    }
    return session.save() ? id : 0;
}

int writeNotes(const QString &db, const QString &log)
{
    TFrm_DataModule dm;
    dm.IBDatabase.setParams({db, QStringLiteral("SYSDBA"), {}});
    dm.IBDatabase.open();
    const QString run = QString::number(::getpid());
    for (int n = 1;; ++n) {
        NoteShape s{run, n, n % 3 == 0 ? 1 : 2 + n % 11};
        const qint64 id = s.k == 1 ? saveSingle(dm, s) : saveSeries(dm, s);
        if (id == 0)
            damaged(QStringLiteral("yazıcı senedi kaydedemedi"));
        appendDurably(log, QByteArray::number(id) + ' ' + QByteArray::number(s.k) + '\n');
    }
}

std::vector<Row> select(Database &db, Transaction &tr, const QString &sql)
{
    Statement st(db, sql);
    return st.select(tr, [](const QString &) { return QVariant(); });
}

int checkNotes(const QString &path, const QString &log)
{
    Database db;
    db.setParams({path, QStringLiteral("SYSDBA"), {}});
    db.open();
    TransactionGuard guard(db);
    Transaction &tr = guard.transaction();

    QHash<qint64, NoteShape> notes;
    static const QRegularExpression borcluRe(QStringLiteral("^Yazar (\\d+)-(\\d+)$"));
    static const QRegularExpression adresRe(QStringLiteral("^(\\d+) taksit$"));
    for (const Row &r : select(db, tr, QStringLiteral("SELECT ID, BORCLU, ADRES FROM SENET"))) {
        const qint64 id = r[0].toLongLong();
        const auto b = borcluRe.match(r[1].toString());
        const auto a = adresRe.match(r[2].toString());
        if (!b.hasMatch() || !a.hasMatch())
            damaged(QStringLiteral("senet %1 yarım: BORCLU «%2», ADRES «%3»")
                        .arg(id)
                        .arg(r[1].toString(), r[2].toString()));
        notes.insert(id, {b.captured(1), b.captured(2).toInt(), a.captured(1).toInt()});
    }
    QHash<qint64, QSet<int>> seen;
    for (const Row &r :
         select(db, tr,
                QStringLiteral("SELECT ID, SENET_ID, TUTAR, NOTLAR, VADE_TARIHI, ODENDI FROM SENET_TUTAR"))) {
        const qint64 id = r[0].toLongLong(), senet = r[1].toLongLong();
        if (!notes.contains(senet))
            damaged(QStringLiteral("tutar %1 senetsiz (SENET_ID %2)").arg(id).arg(senet));
        const NoteShape &s = notes[senet];
        const int i = r[3].toString().section(u'/', 0, 0).toInt();
        if (i < 1 || i > s.k || r[3].toString() != s.notlar(i) || r[2].value<Money>() != s.tutar(i) ||
            r[4].toDate() != s.vade(i) || r[5].toString() != QLatin1String("False") ||
            seen[senet].contains(i))
            damaged(QStringLiteral("senet %1 tutarı %2 kaydedildiği gibi değil").arg(senet).arg(id));
        seen[senet].insert(i);
    }
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (seen.value(it.key()).size() != it->k)
            damaged(QStringLiteral("senet %1: %2 tutardan %3 tanesi var")
                        .arg(it.key())
                        .arg(it->k)
                        .arg(seen.value(it.key()).size()));
    }
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue; // the line the kill cut is not a promise yet
            const qint64 id = parts[0].toLongLong();
            if (!notes.contains(id) || notes[id].k != parts[1].toInt())
                damaged(QStringLiteral("kaydedildiği bildirilen senet %1 yok").arg(id));
        }
    }
    out() << notes.size() << Qt::endl;
    return 0;
}

// ------------------------------------------------------------------ files

// Content a or b of a kind, written to path by the program's own writer.
void writeFile(const QString &kind, const QString &path, int version)
{
    const QString fill = QString(40000, version == 0 ? u'A' : u'Ş');
    if (kind == QLatin1String("ini")) {
        IniFile ini(path);
        for (int k = 0; k < 20; ++k)
            ini.write(QStringLiteral("DB_YOL"), QStringLiteral("Anahtar %1").arg(k), fill.left(2000));
    } else if (kind == QLatin1String("layout")) {
        QStandardItemModel model(3, 60);
        ui::Grid grid;
        grid.setModel(&model);
        for (int c = 0; c < 60; ++c)
            grid.addColumn(ui::GridColumn(QStringLiteral("Kolon %1").arg(c), QStringLiteral("K%1").arg(c),
                                          version == 0 ? 50 + c : 120 - c));
        ui::saveGridLayout(grid, path, QStringLiteral("cxGridDBBandedTableView1"));
    } else if (kind == QLatin1String("template")) {
        report::Template t = report::Template::makeDefault();
        for (int v = 0; v < 200; ++v)
            t.variables.append({QStringLiteral("Degisken%1").arg(v), u'\'' + fill.left(200) + u'\''});
        report::saveTemplateFile(path, t);
    } else if (kind == QLatin1String("export")) {
        report::PreparedPage page;
        page.size = QSizeF(210, 297);
        for (int i = 0; i < 250; ++i) {
            report::PreparedItem item;
            item.rect = QRectF(10, 10 + i, 190, 1);
            item.text = fill.left(150);
            page.items.append(item);
        }
        report::exportText({page, page, page}, path);
    }
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int writeFiles(const QString &kind, const QString &target)
{
    if (kind == QLatin1String("copy")) {
        // New company databases one after another; the older ones go, so the disk does not fill.
        settings::DbSettings db{target, QStringLiteral("SYSDBA"), {}};
        QStringList made;
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("Firma_%1_%2").arg(::getpid()).arg(n);
            made << companydb::create(db, name);
            if (made.size() > 2)
                QFile::remove(made.takeFirst());
        }
    }
    for (int version = 0;; version = 1 - version)
        writeFile(kind, target, version);
}

int checkFile(const QString &kind, const QString &target, const QString &refs)
{
    if (kind == QLatin1String("copy")) {
        const QByteArray whole = contentOf(target + QLatin1String("/Bos_Data/DATA.FDB"));
        int checked = 0;
        for (const QFileInfo &fi : QDir(target).entryInfoList({QStringLiteral("*.FDB")}, QDir::Files)) {
            if (contentOf(fi.filePath()) != whole)
                damaged(QStringLiteral("%1 yarım kopya").arg(fi.fileName()));
            ++checked;
        }
        out() << checked << Qt::endl;
        return 0;
    }
    const QString a = refs + QLatin1String("/a"), b = refs + QLatin1String("/b");
    if (!QFile::exists(a)) {
        // The two contents as the writer makes them from nothing, each written whole.
        QDir().mkpath(refs);
        writeFile(kind, a, 0);
        writeFile(kind, b, 0);
        writeFile(kind, b, 1); // an INI file or a layout file is updated, not made anew
        if (!QFile::exists(target))
            writeFile(kind, target, 0); // the writers start from a whole file
        return 0;
    }
    const QByteArray now = contentOf(target);
    if (now.isEmpty() && !QFile::exists(target))
        return 0; // killed before the first file was complete: nothing, never a half file
    if (now != contentOf(a) && now != contentOf(b)) {
        // An INI file or layout caught between two writes holds some keys of each: every key whole.
        if (kind == QLatin1String("ini")) {
            const IniFile ini(target);
            for (int k = 0; k < 20; ++k) {
                const QString v = ini.read(QStringLiteral("DB_YOL"), QStringLiteral("Anahtar %1").arg(k));
                if (v != QString(2000, u'A') && v != QString(2000, u'Ş'))
                    damaged(QStringLiteral("%1: Anahtar %2 yarım").arg(target).arg(k));
            }
            return 0;
        }
        damaged(QStringLiteral("%1 ne eski ne yeni içerik (%2 bayt)").arg(target).arg(now.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    formats::setProgramFormats();
    setErrorDisplay([](const QString &m) { out() << "HATA: " << m << Qt::endl; });
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    try {
        if (mode == QLatin1String("setup") && args.size() == 2) {
            installation::Request r;
            r.installDir = args[1] + QLatin1String("/kurulum");
            r.dbFolder = args[1] + QLatin1String("/Veri");
            r.companyCode = QStringLiteral("ORVEK");
            r.companyTitle = QStringLiteral("Orvek");
            r.userName = QStringLiteral("ADMIN");
            r.password = QStringLiteral("gizli");
            QDir().mkpath(r.installDir + QLatin1String("/Ayarlar"));
            out() << r.dbFolder << u'/' << installation::create(r) << ".FDB" << Qt::endl;
            return 0;
        }
        if (mode == QLatin1String("notes") && args.size() == 3)
            return writeNotes(args[1], args[2]);
        if (mode == QLatin1String("check") && args.size() == 3)
            return checkNotes(args[1], args[2]);
        if (mode == QLatin1String("file") && args.size() == 4)
            return writeFiles(args[1], args[2]);
        if (mode == QLatin1String("checkfile") && args.size() == 4)
            return checkFile(args[1], args[2], args[3]);
    } catch (const AppError &e) {
        damaged(e.message());
    }
    out() << "Kullanım: faults_writer setup|notes|check|file|checkfile …" << Qt::endl;
    return 2;
}
