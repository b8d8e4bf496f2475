// The note list over a company's register of 100 000 amount rows on 25 000 notes, each figure beside
// a baseline measured in the same run:
//   - "Tümünü Listele" until the first screen and the footer sum are shown, against isql-fb fetching
//     the same select to /dev/null;
//   - a keystroke in the filter row of "Borçlu", against a plain loop over that column's texts
//     looking into each for the letter typed;
//   - a click on the "Borçlu" header, against sorting the same texts by ready-made QCollatorSortKeys;
//   - "Excel'e Aktar" to .xlsx against libxlsxwriter writing the same cells in a bare loop, and to
//     .xls against our own writer fed the same cells from memory;
//   - the process's peak memory with the list open.
// The database is made once, under the build folder, and made again only when it is missing.

#include "config/formats.h"
#include "config/money.h"
#include "data/datamodul.h"
#include "data/dataset.h"
#include "data/firebird.h"
#include "data/installation.h"
#include "notes/senetler.h"
#include "ui/excel.h"
#include "ui/grid.h"

// libxlsxwriter's headers come before Qt's keywords can get in their way.
#include <xlsxwriter.h>

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

namespace excel = ui::excel;

// Amount row IDs run from 1 to Notes*AmountsPerNote, which is 100 000 here.
constexpr int Notes = 25'000;
constexpr int AmountsPerNote = 4;
// BENCH_DATA_DIR comes from the build, so the register outlives the run and is reused by the next
// one.
const QString Folder = QStringLiteral(BENCH_DATA_DIR "/senetler");

// ru_maxrss is kept in kilobytes, so dividing by 1024 gives megabytes. It is the peak since the
// process started and never falls, so each reading also covers everything measured before it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// ---- the company's register ------------------------------------------------------------------

struct Register
{
    QString companyDb;
    // The same credentials isqlFetch passes to isql-fb.
    ConnectParams params() const { return {companyDb, QStringLiteral("SYSDBA"), QStringLiteral("x")}; }
};

// The bound follows the array's deduced size, so every entry can be drawn and none beyond the end.
template <size_t N> const char16_t *pick(QRandomGenerator &r, const char16_t *const (&list)[N])
{
    return list[r.bounded(int(N))];
}

// The first digit is 1-9 and the rest are 0-9, so a number never starts with zero: digits(r, 3)
// can give "407" but never "047".
QString digits(QRandomGenerator &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + (i == 0 ? 1 + r.bounded(9) : r.bounded(10)));
    return s;
}

// Writes Notes notes, each followed by its AmountsPerNote amount rows, through two prepared
// statements and in transactions of up to 1000 notes.
void fill(const Register &reg)
{
    static const char16_t *const first[] = {
        u"Ahmet", u"Mehmet", u"Mustafa", u"Ali",    u"Hüseyin",  u"Hasan",  u"İbrahim", u"İsmail", u"Osman",
        u"Yusuf", u"Murat",  u"Ömer",    u"Halil",  u"Süleyman", u"Recep",  u"Fatih",   u"Kadir",  u"Emre",
        u"Hakan", u"Kemal",  u"Yaşar",   u"Uğur",   u"Burak",    u"Şükrü",  u"Gökhan",  u"Çağlar", u"Oğuz",
        u"Fatma", u"Ayşe",   u"Emine",   u"Hatice", u"Zeynep",   u"Elif",   u"Meryem",  u"Şerife", u"Zehra",
        u"Merve", u"Esra",   u"Özlem",   u"Hülya",  u"Çiğdem",   u"Gülşen", u"Şule",    u"Derya",  u"Ebru",
        u"Tuğba", u"Büşra",  u"Işıl",    u"İrem",   u"Ilgın"};
    static const char16_t *const last[] = {
        u"Yılmaz", u"Kaya",    u"Demir",  u"Şahin",  u"Çelik", u"Yıldız",  u"Yıldırım", u"Öztürk",
        u"Aydın",  u"Özdemir", u"Arslan", u"Doğan",  u"Kılıç", u"Aslan",   u"Çetin",    u"Kara",
        u"Koç",    u"Kurt",    u"Özkan",  u"Şimşek", u"Polat", u"Korkmaz", u"Çakır",    u"Erdoğan",
        u"Yavuz",  u"Acar",    u"Şen",    u"Aktaş",  u"Güler", u"Yalçın",  u"Güneş",    u"Bozkurt",
        u"Bulut",  u"Keskin",  u"Ünal",   u"Turan",  u"Işık",  u"Kaplan",  u"Avcı",     u"Sarı",
        u"Tekin",  u"Köse",    u"Yüksel", u"Ateş",   u"Ilgaz"};
    static const char16_t *const quarters[] = {u"Yenişehir Mah.",  u"Kültür Mah.",    u"Bahçelievler Mah.",
                                               u"Çamlıca Mah.",    u"Fatih Mah.",     u"Hürriyet Mah.",
                                               u"Yıldıztepe Mah.", u"Güzelyalı Mah.", u"İnönü Mah."};
    static const char16_t *const streets[] = {u"Atatürk Cad.",      u"Cumhuriyet Cad.", u"İstiklal Cad.",
                                              u"Fevzi Çakmak Cad.", u"Menekşe Sok.",    u"Lale Sok.",
                                              u"Çınar Sok.",        u"Papatya Sok.",    u"Söğüt Sok."};
    static const char16_t *const towns[] = {
        u"Çankaya / ANKARA",     u"Kadıköy / İSTANBUL",  u"Karşıyaka / İZMİR", u"Osmangazi / BURSA",
        u"Seyhan / ADANA",       u"Muratpaşa / ANTALYA", u"Selçuklu / KONYA",  u"Şahinbey / GAZİANTEP",
        u"Tepebaşı / ESKİŞEHİR", u"İlkadım / SAMSUN"};
    static const char16_t *const offices[] = {u"Çankaya",  u"Kadıköy",   u"Karşıyaka", u"Osmangazi",
                                              u"Seyhan",   u"Muratpaşa", u"Selçuklu",  u"Şahinbey",
                                              u"Tepebaşı", u"İlkadım"};
    static const char16_t *const sentTo[] = {u"Merkez Şube", u"Avukat Selim Öz", u"İcra Dairesi", u"Banka"};
    static const char16_t *const notes[] = {u"Peşinat alındı.", u"Telefonla hatırlatıldı.",
                                            u"Kefil bilgilendirildi.", u"Kısmi ödeme yapıldı."};

    // A fixed seed makes every fill write the same names, numbers and amounts. Only the dates move
    // with the current date.
    QRandomGenerator r(20190425);
    const auto person = [&r]() -> QString {
        return QString::fromUtf16(pick(r, first)) + u' ' + QString::fromUtf16(pick(r, last));
    };
    const auto address = [&r]() -> QString {
        return QString::fromUtf16(pick(r, quarters)) + u' ' + QString::fromUtf16(pick(r, streets)) +
               QStringLiteral(" No:%1/%2").arg(1 + r.bounded(120)).arg(1 + r.bounded(12));
    };
    const auto phone = [&r]() -> QString {
        return QStringLiteral("(5%1)%2-%3").arg(digits(r, 2), digits(r, 3), digits(r, 4));
    };

    Database db;
    db.setParams(reg.params());
    db.open();
    Statement note(
        db, QStringLiteral(
                "INSERT INTO SENET (ID, BORCLU, ADRES, ADRES_DEVAMI, VERGI_DAIRESI, VERGI_NO, TC_NO, "
                "TELEFON_1, KEFIL, KEFIL_ADRES, KEFIL_ADRES_DEVAMI, KEFIL_TELEFON_1, KEFIL_TC_NO, "
                "KEFIL_VD, KEFIL_VN, SENEDIM, ALACAKLI, EMRUHAVALE, ODEYECEGIM, BEDEL, MAHKEME, KABUL, "
                "DUZENLEME_YERI) VALUES (:ID, :BORCLU, :ADRES, :ADRES_DEVAMI, :VERGI_DAIRESI, :VERGI_NO, "
                ":TC_NO, :TELEFON_1, :KEFIL, :KEFIL_ADRES, :KEFIL_ADRES_DEVAMI, :KEFIL_TELEFON_1, "
                ":KEFIL_TC_NO, :KEFIL_VD, :KEFIL_VN, :SENEDIM, :ALACAKLI, :EMRUHAVALE, :ODEYECEGIM, "
                ":BEDEL, :MAHKEME, :KABUL, :DUZENLEME_YERI)"));
    Statement amount(
        db, QStringLiteral("INSERT INTO SENET_TUTAR (ID, SENET_ID, VADE_TARIHI, KAYIT_TARIHI, TUTAR, "
                           "PARA_BIRIMI, ODENDI, ODEME_TARIHI, CIKIS_YERI, CIKIS_TARIHI, NOTLAR) VALUES "
                           "(:ID, :SENET_ID, :VADE_TARIHI, :KAYIT_TARIHI, :TUTAR, :PARA_BIRIMI, :ODENDI, "
                           ":ODEME_TARIHI, :CIKIS_YERI, :CIKIS_TARIHI, :NOTLAR)"));
    const QDate today = QDate::currentDate();
    const QDate firstIssue = today.addYears(-5).addMonths(3);
    QVariantMap v;
    // Each execute reads its parameters through this lookup. It holds v by reference, so it always
    // sees the map assigned just before.
    const auto param = [&v](const QString &name) { return v.value(name); };
    std::printf("Senet listesi ölçümü için %d senet yazılıyor (bir kez)...\n", Notes);
    std::fflush(stdout);
    // n advances in the inner loop. Each outer pass is one transaction of at most 1000 notes, so
    // 25 000 notes make 25 commits.
    for (int n = 1; n <= Notes;) {
        TransactionGuard guard(db);
        for (int k = 0; k < 1000 && n <= Notes; ++k, ++n) {
            // One town index feeds both ADRES_DEVAMI and VERGI_DAIRESI, so a debtor's tax office
            // matches his town; the guarantor's town and office are picked independently.
            const int town = r.bounded(int(std::size(towns)));
            v = {{QStringLiteral("ID"), QVariant(n)},
                 {QStringLiteral("BORCLU"), QVariant(person())},
                 {QStringLiteral("ADRES"), QVariant(address())},
                 {QStringLiteral("ADRES_DEVAMI"), QVariant(QString::fromUtf16(towns[town]))},
                 {QStringLiteral("VERGI_DAIRESI"), QVariant(QString::fromUtf16(offices[town]) + u" V.D.")},
                 {QStringLiteral("VERGI_NO"), QVariant(digits(r, 10))},
                 {QStringLiteral("TC_NO"), QVariant(digits(r, 11))},
                 {QStringLiteral("TELEFON_1"), QVariant(phone())},
                 {QStringLiteral("KEFIL"), QVariant(person())},
                 {QStringLiteral("KEFIL_ADRES"), QVariant(address())},
                 {QStringLiteral("KEFIL_ADRES_DEVAMI"), QVariant(QString::fromUtf16(pick(r, towns)))},
                 {QStringLiteral("KEFIL_TELEFON_1"), QVariant(phone())},
                 {QStringLiteral("KEFIL_TC_NO"), QVariant(digits(r, 11))},
                 {QStringLiteral("KEFIL_VD"), QVariant(QString::fromUtf16(pick(r, offices)) + u" V.D.")},
                 {QStringLiteral("KEFIL_VN"), QVariant(digits(r, 10))},
                 {QStringLiteral("SENEDIM"), QVariant(QStringLiteral("senedimiz"))},
                 {QStringLiteral("ALACAKLI"), QVariant(QStringLiteral("Orvek Mobilya Tic. Ltd. Şti."))},
                 {QStringLiteral("EMRUHAVALE"), QVariant(QStringLiteral("emruhavalesine"))},
                 {QStringLiteral("ODEYECEGIM"), QVariant(QStringLiteral("ödeyeceğiz"))},
                 {QStringLiteral("BEDEL"), QVariant(QStringLiteral("malen"))},
                 {QStringLiteral("MAHKEME"), QVariant(QStringLiteral("ANKARA"))},
                 {QStringLiteral("KABUL"), QVariant(QStringLiteral("Kabul ederiz"))},
                 {QStringLiteral("DUZENLEME_YERI"), QVariant(QStringLiteral("ANKARA"))}};
            // The note goes in first, and the amounts that follow carry its ID in SENET_ID within
            // the same transaction.
            note.execute(guard.transaction(), param);
            // firstIssue is five years back plus three months, and at most 1645 days are added to
            // it. The latest issue therefore falls roughly three months before today, so the
            // newest notes still have dues to come.
            const QDate issue = firstIssue.addDays(r.bounded(5 * 365 - 180));
            const qint64 totalKurus = 100'000 + r.bounded(3'900'000);    // 1.000 to 40.000 TL
            // The remainder is dropped. For example, 1 000 003 kuruş / 4 gives 250 000 kuruş,
            // which ×100 becomes 25 000 000 units per instalment.
            const qint64 instalment = totalKurus / AmountsPerNote * 100; // whole kuruş, in Money's units
            for (int i = 0; i < AmountsPerNote; ++i) {
                const QDate due = issue.addMonths(i + 1);
                // Only dues already past can be paid (about 85%) or sent out (about a third of the
                // unpaid ones); dues still to come stay open.
                const bool paid = due < today && r.bounded(100) < 85;
                const bool sent = due < today && !paid && r.bounded(3) == 0;
                // Note n's amounts take IDs (n-1)*4+1 to n*4, so note 3 gets IDs 9 to 12.
                v = {{QStringLiteral("ID"), (n - 1) * AmountsPerNote + i + 1},
                     {QStringLiteral("SENET_ID"), n},
                     {QStringLiteral("VADE_TARIHI"), due},
                     {QStringLiteral("KAYIT_TARIHI"), issue},
                     {QStringLiteral("TUTAR"), QVariant::fromValue(Money::fromUnits(instalment))},
                     {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")},
                     {QStringLiteral("ODENDI"), paid ? QStringLiteral("True") : QStringLiteral("False")},
                     {QStringLiteral("ODEME_TARIHI"),
                      paid ? QVariant(due.addDays(r.bounded(10))) : QVariant()},
                     {QStringLiteral("CIKIS_YERI"),
                      sent ? QVariant(QString::fromUtf16(pick(r, sentTo))) : QVariant()},
                     {QStringLiteral("CIKIS_TARIHI"), sent ? QVariant(due.addDays(30)) : QVariant()},
                     {QStringLiteral("NOTLAR"),
                      r.bounded(5) == 0 ? QVariant(QString::fromUtf16(pick(r, notes))) : QVariant()}};
                amount.execute(guard.transaction(), param);
            }
        }
        guard.commit();
    }
}

// The installation and its company database, made and filled when missing; a fill that did not
// finish is made again from nothing.
Register ensureRegister()
{
    Register reg;
    // The marker holds the company database's path. It is written only after fill() returns, so
    // its presence means a fill finished.
    const QString ready = Folder + QStringLiteral("/hazir-2"); // made again when what fill() writes changes
    QFile marker(ready);
    if (marker.open(QIODevice::ReadOnly)) {
        reg.companyDb = QString::fromUtf8(marker.readAll()).trimmed();
        // A marker whose database file has gone falls through to a full rebuild.
        if (QFile::exists(reg.companyDb))
            return reg;
        marker.close();
    }
    // Everything under Folder goes, including a half-filled database from a run that stopped
    // during fill().
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder + QStringLiteral("/kurulum/Ayarlar"));
    installation::Request request;
    request.installDir = Folder + QStringLiteral("/kurulum");
    request.dbFolder = Folder + QStringLiteral("/Veri");
    request.companyCode = QStringLiteral("ORVEK");
    request.companyTitle = QStringLiteral("Orvek Mobilya Tic. Ltd. Şti.");
    request.userName = QStringLiteral("ADMIN");
    request.password = QStringLiteral("gizli");
    // create returns the database's name; the file is that name plus ".FDB" inside dbFolder.
    const QString name = installation::create(request);
    reg.companyDb = request.dbFolder + u'/' + name + QStringLiteral(".FDB");
    fill(reg);
    QFile out(ready);
    // If the marker cannot be written, this run still uses the register, but the next run builds
    // it again.
    if (!out.open(QIODevice::WriteOnly) || out.write(reg.companyDb.toUtf8()) < 0)
        std::fprintf(stderr, "işaret dosyası yazılamadı\n");
    return reg;
}

// Set in main before any benchmark runs; OpenList and isqlFetch both read it.
Register g_register;

// ---- the list window, opened anew for a measurement ------------------------------------------

struct OpenList
{
    std::unique_ptr<TFrm_DataModule> dm;
    std::unique_ptr<TFrm_Senetler> window;

    // The global Frm_DataModule must point at the opened module before the window is made, so the
    // window finds its connection through it.
    OpenList()
    {
        dm = std::make_unique<TFrm_DataModule>();
        Frm_DataModule = dm.get();
        dm->IBDatabase.setParams(g_register.params());
        dm->IBDatabase.open();
        window = std::make_unique<TFrm_Senetler>(nullptr, Folder + QStringLiteral("/kurulum"));
        window->resize(1600, 1000);
        window->show();
        // Lets the show and resize events be handled before any timing starts, so they are not
        // counted in the first measurement.
        QApplication::processEvents();
    }
    ~OpenList()
    {
        // The window goes before the data module it reaches through Frm_DataModule, and the global
        // is cleared so nothing points at a freed module.
        window.reset();
        Frm_DataModule = nullptr;
        dm.reset(); // the connection goes, so isql-fb can open the file
    }
    ui::Grid *grid() const { return window->cxGridDBBandedTableView1; }
    // Looks a column up by its field name; the field names used here are plain ASCII.
    int column(const char *field) const { return grid()->columnIndex(QString::fromLatin1(field)); }

    // "Tümünü Listele", and the first screen of lines painted with the footer under it.
    void listAll()
    {
        window->btnTumunuListele->click();
        // repaint paints at once rather than queueing, so the timed span includes painting.
        window->repaint();
    }
};

// Each benchmark fills its own part in seconds and main prints the summary from it. Fields of a
// benchmark that did not run stay zero.
struct Figures
{
    double list = 0, isql = 0;
    double firstKey = 0, nextKey = 0, keyBaseline = 0;
    double firstClick = 0, nextClick = 0, sortBaseline = 0;
    double xlsx = 0, xlsxBaseline = 0, xls = 0, xlsBaseline = 0;
    double paint = 0;         // the grid painted after a keystroke or a click, at the slowest
    double peakAfterList = 0; // the list read
    double peakAfterUse = 0;  // and filtered and sorted
    double peakOwnExport = 0; // and exported
    int rows = 0;
};
Figures g;

// Writes the list's select to a temporary script and has isql-fb run it with its output thrown
// away. Returns the seconds from spawn to exit, or 0 when the script cannot be written or isql-fb
// fails.
double isqlFetch()
{
    const QString script = QDir::temp().filePath(QStringLiteral("pagrimo_bench_senetler.sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write((tumSenetlerSql() + QStringLiteral(";\n")).toUtf8());
    f.close();
    // Started directly rather than through QProcess, which closes every possible file descriptor in
    // the child first and would add that to isql-fb's time.
    const QList<QByteArray> args = {"isql-fb",
                                    "-q",
                                    "-ch",
                                    "UTF8",
                                    "-user",
                                    "SYSDBA",
                                    "-password",
                                    "x",
                                    "-i",
                                    QFile::encodeName(script),
                                    "-o",
                                    "/dev/null",
                                    QFile::encodeName(g_register.companyDb)};
    // The pointers point into args' buffers, so args must live until the spawn. The list ends in
    // nullptr, as exec-style argument lists require.
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    int status = 0;
    // posix_spawnp finds isql-fb on PATH. A failed spawn, an abnormal end or a non-zero exit
    // status all count as failure.
    if (posix_spawnp(&pid, "isql-fb", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "isql-fb çalışmadı\n");
        return 0;
    }
    return seconds(t);
}

void BM_TumunuListele(benchmark::State &state)
{
    double ours = 0, theirs = 0;
    int n = 0;
    for (auto _ : state) {
        const double isql = isqlFetch(); // while the list holds no connection
        // A fresh window each iteration, so every listing starts from an empty list and a new
        // connection.
        OpenList list;
        QElapsedTimer t;
        t.start();
        list.listAll();
        const double s = seconds(t);
        // Read after the clock stops; it has no part in the reported time.
        benchmark::DoNotOptimize(list.grid()->footerText(list.column("TUTAR")));
        state.SetIterationTime(s);
        g.rows = list.grid()->rowCount();
        // Kept as the maximum over iterations.
        g.peakAfterList = std::max(g.peakAfterList, peakMegabytes());
        ours += s;
        theirs += isql;
        ++n;
    }
    g.list = ours / n;
    g.isql = theirs / n;
    state.counters["ms"] = g.list * 1e3;
    state.counters["isql_ms"] = g.isql * 1e3;
    // The ratio of the means; 1.3 is the goal main checks it against.
    state.counters["x_isql"] = g.list / g.isql;
    state.counters["satir"] = g.rows;
}

// A plain loop over the texts of the "Borçlu" column of the data set, looking into each for the
// typed letter as Qt's own case-insensitive search does.
double columnLoop(const OpenList &list)
{
    // Reads every row's display text through the data set's model, so the loop also pays for
    // turning each value into a QString.
    const QAbstractItemModel *m = list.window->Ds_Liste->model();
    const int c = list.window->Tbl_Liste->fieldIndex(QStringLiteral("BORCLU"));
    const QString typed = QStringLiteral("ş");
    QElapsedTimer t;
    t.start();
    int found = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        found += m->data(m->index(r, c), Qt::DisplayRole).toString().contains(typed, Qt::CaseInsensitive);
    benchmark::DoNotOptimize(found);
    return seconds(t);
}

// The grid's lines, header and footer painted afresh, as the screen shows them after a change.
double paintGrid(OpenList &list)
{
    QElapsedTimer t;
    t.start();
    list.grid()->repaint();
    return seconds(t);
}

// Types one character into the filter row under "Borçlu", as the keyboard sends it, until the grid
// holds the lines that pass and the footer's count and sum of them.
void typeKey(OpenList &list, QChar c)
{
    QLineEdit *e = list.grid()->filterEditor(list.column("BORCLU"));
    // Only ASCII characters get a key code: uppercasing 'e' gives 'E', which is Qt::Key_E's value.
    // Other characters such as 'ş' go as Key_unknown, with the character carried in the event's
    // text, as a keyboard layout sends them.
    QTest::sendKeyEvent(QTest::Click, e, c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                        QString(c), Qt::NoModifier);
    // The footer texts are read inside the timed span, so the count and sum of the remaining lines
    // must be ready before the clock stops.
    benchmark::DoNotOptimize(list.grid()->footerText(list.column("TUTAR")));
    benchmark::DoNotOptimize(list.grid()->footerText(list.column("VADE_TARIHI")));
}

void BM_FilterKeystroke(benchmark::State &state)
{
    OpenList list;
    list.listAll();
    QLineEdit *e = list.grid()->filterEditor(list.column("BORCLU"));
    e->setFocus();
    double first = 0, next = 0, base = 0;
    int n = 0, nextCount = 0;
    for (auto _ : state) {
        // Setup is left out. Under manual time the figure reported is the one given to
        // SetIterationTime.
        state.PauseTiming();
        // Read again under the focused filter cell, which makes the column's texts as the list
        // comes; the first letter then only searches them.
        list.listAll();
        e->setFocus();
        // The fastest of three runs of the loop is taken, which keeps out a cold first pass.
        base += std::min({columnLoop(list), columnLoop(list), columnLoop(list)});
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Only this first letter is the iteration's reported time; "e" and "n" that follow are
        // averaged into nextKey.
        typeKey(list, u'ş');
        const double s = seconds(t);
        state.SetIterationTime(s);
        first += s;
        // The slowest paint is kept across both this benchmark and BM_HeaderClick.
        g.paint = std::max(g.paint, paintGrid(list));
        for (QChar c : {u'e', u'n'}) {
            t.restart();
            typeKey(list, c);
            next += seconds(t);
            ++nextCount;
            paintGrid(list);
        }
        benchmark::DoNotOptimize(list.grid()->rowCount());
        ++n;
    }
    g.firstKey = first / n;
    // Two keys per iteration, so five iterations give ten samples.
    g.nextKey = next / nextCount;
    g.keyBaseline = base / n;
    state.counters["ilk_ms"] = g.firstKey * 1e3;
    state.counters["sonraki_ms"] = g.nextKey * 1e3;
    state.counters["dongu_ms"] = g.keyBaseline * 1e3;
    state.counters["x_ilk"] = g.firstKey / g.keyBaseline;
    state.counters["x_sonraki"] = g.nextKey / g.keyBaseline;
}

// Sorting the shown texts of "Borçlu" by sort keys made beforehand, as a bare program would.
double keySort(const OpenList &list)
{
    const ui::Grid *grid = list.grid();
    const int c = list.column("BORCLU");
    // Turkish collation orders letters such as ş, ı and İ as Turkish does.
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(grid->rowCount()));
    // The keys are made before the clock starts, so only the comparisons are timed.
    for (int line = 0; line < grid->rowCount(); ++line)
        keys.push_back(collator.sortKey(grid->displayText(line, c)));
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    QElapsedTimer t;
    t.start();
    // Sorts line indices rather than texts. Being stable, it keeps lines with equal names in their
    // existing order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    benchmark::DoNotOptimize(order.data());
    return seconds(t);
}

void clickHeader(OpenList &list, const char *field)
{
    QHeaderView *header = list.grid()->view()->horizontalHeader();
    const int c = list.column(field);
    // The middle of the section, 8 px below the header's top, in viewport coordinates;
    // sectionViewportPosition already takes horizontal scrolling into account.
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, 8);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Reading the first line inside the timed span means the sort must have finished before the
    // clock stops.
    benchmark::DoNotOptimize(list.grid()->displayText(0, c));
}

void BM_HeaderClick(benchmark::State &state)
{
    OpenList list;
    double first = 0, next = 0, base = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.listAll(); // no keys made yet
        base += keySort(list);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        clickHeader(list, "BORCLU");
        const double s = seconds(t);
        state.SetIterationTime(s);
        first += s;
        paintGrid(list);
        t.restart();
        clickHeader(list, "BORCLU"); // the other way round: the keys are kept
        next += seconds(t);
        g.paint = std::max(g.paint, paintGrid(list));
        ++n;
    }
    // Read after the filter and header benchmarks have run, in registration order. ru_maxrss never
    // falls, so this covers both.
    g.peakAfterUse = peakMegabytes();
    g.firstClick = first / n;
    g.nextClick = next / n;
    g.sortBaseline = base / n;
    state.counters["ilk_ms"] = g.firstClick * 1e3;
    state.counters["ikinci_ms"] = g.nextClick * 1e3;
    state.counters["anahtarla_ms"] = g.sortBaseline * 1e3;
    state.counters["x_ilk"] = g.firstClick / g.sortBaseline;
    state.counters["x_ikinci"] = g.nextClick / g.sortBaseline;
}

// The cells the export writes: the visible columns' typed values of every line, read beforehand.
excel::Sheet cellsInMemory(const ui::Grid &grid, std::vector<QVariant> &cells)
{
    // Captions, number formats and widths are taken per visible column in the order shown. Cells
    // are stored row by row, and the lambda finds row*width+col: with 10 columns, row 2 column 3
    // is cell 23.
    excel::Sheet sheet;
    const QList<int> columns = grid.visibleColumnsInOrder();
    for (int c : columns) {
        sheet.captions << grid.column(c).caption;
        sheet.numberFormats << excel::excelNumberFormat(grid.column(c).format);
        sheet.widths << grid.columnWidth(c);
    }
    sheet.rowCount = grid.rowCount();
    cells.clear();
    // Reserving everything up front means push_back never reallocates. That matters because
    // sheet.cell refers into this vector by reference, so it must outlive the sheet.
    cells.reserve(size_t(sheet.rowCount) * size_t(columns.size()));
    for (int line = 0; line < sheet.rowCount; ++line) {
        for (int c : columns)
            cells.push_back(grid.value(line, c));
    }
    const auto width = size_t(columns.size());
    sheet.cell = [&cells, width](int row, int col) { return cells[size_t(row) * width + size_t(col)]; };
    return sheet;
}

// libxlsxwriter alone: the same cells, converted beforehand, written in a loop.
double bareXlsx(const excel::Sheet &sheet, const std::vector<QVariant> &cells, const QString &path)
{
    struct Cell
    {
        int kind = 0; // 0 empty, 1 text, 2 number, 3 date
        double number = 0;
        QByteArray text;
    };
    const auto width = size_t(sheet.captions.size());
    // Values are converted before the clock starts, so the timed span holds libxlsxwriter's work
    // alone.
    std::vector<Cell> ready(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const QVariant &v = cells[i];
        if (v.isNull())
            continue;
        if (v.typeId() == qMetaTypeId<Money>())
            ready[i] = {2, v.value<Money>().toDouble(), {}};
        else if (v.typeId() == QMetaType::QDate)
            ready[i] = {3, double(QDate(1899, 12, 30).daysTo(v.toDate())), {}};
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            ready[i] = {2, v.toDouble(), {}};
        else if (!v.toString().isEmpty())
            ready[i] = {1, 0, v.toString().toUtf8()};
    }
    std::vector<QByteArray> captions;
    for (const QString &c : sheet.captions)
        captions.push_back(c.toUtf8());
    const QByteArray file = QFile::encodeName(path);
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In constant-memory mode rows go straight to a temporary file and must be written in row
    // order, which the loops below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(book, "Sayfa1");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    for (size_t c = 0; c < width; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), captions[c].constData(), bold);
    for (int row = 0; row < sheet.rowCount; ++row) {
        for (size_t c = 0; c < width; ++c) {
            const Cell &cell = ready[size_t(row) * width + c];
            const auto r = lxw_row_t(row + 1);
            if (cell.kind == 1)
                worksheet_write_string(ws, r, lxw_col_t(c), cell.text.constData(), nullptr);
            else if (cell.kind == 2)
                worksheet_write_number(ws, r, lxw_col_t(c), cell.number, money);
            else if (cell.kind == 3)
                worksheet_write_number(ws, r, lxw_col_t(c), cell.number, date);
        }
    }
    // Closing writes the file and frees the workbook, and it is included in the time.
    workbook_close(book);
    return seconds(t);
}

void exportBench(benchmark::State &state, bool xlsx)
{
    OpenList list;
    list.listAll();
    const QString path = QDir::temp().filePath(xlsx ? QStringLiteral("pagrimo_bench_liste.xlsx")
                                                    : QStringLiteral("pagrimo_bench_liste.xls"));
    std::vector<QVariant> cells;
    excel::Sheet sheet;
    double ours = 0, base = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Every iteration writes to the same path, and the baseline then overwrites it.
        list.window->exportList(path, xlsx);
        const double s = seconds(t);
        state.SetIterationTime(s);
        ours += s;
        if (n == 0) {
            // The peak with our export alone, before the baseline's own copy of the cells is made.
            g.peakOwnExport = std::max(g.peakOwnExport, peakMegabytes());
            // Gathered once, after our first export, and reused by later iterations.
            sheet = cellsInMemory(*list.grid(), cells);
        }
        if (xlsx) {
            base += bareXlsx(sheet, cells, path);
        } else {
            t.restart();
            // Our own writer, fed from memory, so the gap to it is the cost of reading the grid.
            excel::writeXls(path, sheet);
            base += seconds(t);
        }
        ++n;
    }
    QFile::remove(path);
    (xlsx ? g.xlsx : g.xls) = ours / n;
    (xlsx ? g.xlsxBaseline : g.xlsBaseline) = base / n;
    state.counters["ms"] = ours / n * 1e3;
    state.counters["yalin_ms"] = base / n * 1e3;
    // The ratio of the sums equals the ratio of the means.
    state.counters["x_yalin"] = ours / base;
}

void BM_Export_Xlsx(benchmark::State &state)
{
    exportBench(state, true);
}
void BM_Export_Xls(benchmark::State &state)
{
    exportBench(state, false);
}

// Prints a measured ratio beside its goal, with "tuttu" when the ratio is at or under the goal and
// "tutmadı" otherwise.
void verdict(const char *what, double ratio, double goal)
{
    std::printf("  %-52s %6.2f×   (hedef ≤ %.1f×: %s)\n", what, ratio, goal,
                ratio <= goal ? "tuttu" : "tutmadı");
}

} // namespace

// Registration order matters: BM_TumunuListele sets rows and peakAfterList first, and the later
// peaks rely on what ran before them.
BENCHMARK(BM_TumunuListele)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeaderClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// .xls first: it builds its workbook in memory, so the peak it leaves is its own.
BENCHMARK(BM_Export_Xls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export_Xlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Always offscreen here, whatever the caller has set.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // The program's formats are set before any window shows money or dates.
    formats::setProgramFormats();
    // The register is made before benchmarking starts, so the one-time fill falls inside no
    // benchmark.
    g_register = ensureRegister();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSenet listesi, %d satır:\n", g.rows);
    std::printf("  Tümünü Listele (ilk ekran ve alt toplam) %8.1f ms, isql-fb /dev/null'a %8.1f ms\n",
                g.list * 1e3, g.isql * 1e3);
    verdict("Tümünü Listele / isql-fb", g.list / g.isql, 1.3);
    std::printf("  Borçlu süzgecine tuş: ilk %.1f ms, sonraki %.1f ms; sütun döngüsü %.1f ms\n",
                g.firstKey * 1e3, g.nextKey * 1e3, g.keyBaseline * 1e3);
    verdict("ilk tuş / sütun döngüsü", g.firstKey / g.keyBaseline, 2.0);
    // An absolute goal beside the ratio: 0.05 s is 50 ms.
    std::printf("  %-52s %6.1f ms (hedef < 50 ms: %s)\n", "ilk tuş", g.firstKey * 1e3,
                g.firstKey < 0.05 ? "tuttu" : "tutmadı");
    verdict("sonraki tuş / sütun döngüsü", g.nextKey / g.keyBaseline, 2.0);
    std::printf("  Borçlu başlığına tık: ilk %.1f ms, ikinci %.1f ms; hazır anahtarlarla sıralama %.1f ms\n",
                g.firstClick * 1e3, g.nextClick * 1e3, g.sortBaseline * 1e3);
    verdict("ilk tık / hazır anahtarlarla sıralama", g.firstClick / g.sortBaseline, 1.5);
    verdict("ikinci tık / hazır anahtarlarla sıralama", g.nextClick / g.sortBaseline, 1.5);
    std::printf("  (ızgaranın ekranı bundan sonra en geç %.1f ms'de yeniden çizildi)\n", g.paint * 1e3);
    std::printf("  Excel'e Aktar .xlsx %.0f ms, libxlsxwriter yalın döngü %.0f ms\n", g.xlsx * 1e3,
                g.xlsxBaseline * 1e3);
    verdict(".xlsx / libxlsxwriter", g.xlsx / g.xlsxBaseline, 1.3);
    std::printf("  Excel'e Aktar .xls %.0f ms, kendi yazıcımız bellekteki hücrelerle %.0f ms\n", g.xls * 1e3,
                g.xlsBaseline * 1e3);
    verdict(".xls / kendi yazıcımız", g.xls / g.xlsBaseline, 1.3);
    // The three peaks come from ru_maxrss readings taken at different points. Since the value
    // never falls, each one includes the ones before it.
    std::printf(
        "  Bellek tepe noktası: liste okununca %.0f MB, süzülüp sıralanınca %.0f MB (hedef < 300 MB); "
        "kendi dışa aktarımlarımızla %.0f MB\n",
        g.peakAfterList, g.peakAfterUse, g.peakOwnExport);
    return 0;
}
