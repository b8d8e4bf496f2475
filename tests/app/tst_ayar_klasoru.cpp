/*
 * Checks where the path helpers put settings and data for a writable folder, a folder that does
 * not exist yet and a read-only folder, with and without the XDG variables, and that the database
 * settings writer follows the same choice. The program test starts this same executable again from
 * a copy inside a read-only temporary folder. The parent sets ChildMode and the XDG and HOME
 * variables; the child sees ChildMode and walks the windows, and the parent then inspects the
 * files and databases the child left behind. Every slot records any message box and answers it
 * with Ok, and uses a secret store that refuses every write; cleanup removes both. The last test
 * runs the setup tool as another user through setpriv and is skipped unless run as root.
 */
#include "app/MainForm.h"
#include "app/application.h"
#include "app/giris.h"
#include "app/ilk_kurulum.h"
#include "app/secretstore.h"
#include "config/inifile.h"
#include "config/paths.h"
#include "config/settings.h"
#include "config/textcode.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/firebird.h"
#include "notes/senetler.h"
#include "printing/Sablon.h"
#include "printing/datamodul_rapor.h"
#include "report/printing.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Where settings and data live: beside the program when its folder is writable, in the user's own
// folders when it is not (the packaged /opt/pagrimo). The whole road, first run, login and the
// files the windows keep, is walked by the test program itself copied into a read-only folder.
namespace {

// Only whether this variable is set matters: its presence sends programFromReadOnlyFolder into the
// child's branch. Its value is never read.
const char *const ChildMode = "TST_AYAR_KLASORU_COCUK";

// A machine without a keyring: the remembered password goes into Acilis.ini, encoded.
class NoStore : public SecretStore
{
public:
    // Every write reports failure and every read finds nothing, so no password can ever come back
    // from this store.
    bool write(const QString &, const QString &) override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    void remove(const QString &) override {}
};

// Everyone may list and enter the folder but no one may write to it. The scope guards below add
// WriteOwner back so QTemporaryDir can delete the tree afterwards.
const QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

QStringList entries(const QString &dir)
{
    // Hidden entries are included and the list is sorted by name. A snapshot taken before and
    // after can therefore be compared with QCOMPARE to show that nothing at all was created, dot
    // files included.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Rows of one column of a table of a database, through a connection of its own.
QStringList column(const QString &dbFile, const QString &sql)
{
    // The connection uses SYSDBA with an empty password and closes when the function returns, so
    // it is independent of the program's own module connections.
    Database db;
    db.setParams({dbFile, QStringLiteral("SYSDBA"), QString()});
    db.open();
    Transaction tr(db);
    QStringList out;
    // The callback passed to select answers every name with an empty QVariant, and only the first
    // column of each row is kept.
    for (const auto &row : Statement(db, sql).select(tr, [](const QString &) { return QVariant(); }))
        out << row[0].toString();
    return out;
}

// Sets environment variables for one test and puts the old values back afterwards.
class Env
{
public:
    // Variables that had a value get it back; variables that were absent are unset again, rather
    // than being left with an empty value.
    ~Env()
    {
        for (auto it = m_old.begin(); it != m_old.end(); ++it) {
            if (it.value().has_value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char *name, const QString &value)
    {
        // The old value is recorded before anything changes, so the destructor can always restore
        // it.
        remember(name);
        // A null QString means "unset". The row without XDG variables uses this to remove
        // XDG_CONFIG_HOME and XDG_DATA_HOME entirely.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

private:
    void remember(const char *name)
    {
        // Only the first call for a name records anything. Setting the same variable twice still
        // restores the value from before the first call, not the one in between.
        if (!m_old.contains(name))
            m_old.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // Keyed by variable name. std::nullopt marks a variable that was not set at all, which is
    // different from one set to an empty value.
    QMap<QByteArray, std::optional<QByteArray>> m_old;
};

} // namespace

class TestAyarKlasoru : public QObject
{
    Q_OBJECT

    QList<msg::Shown> m_shown;
    // init installs this store, so in the child a remembered password can only end up in
    // Acilis.ini.
    NoStore m_noStore;

    // The program's part, run in the copy inside the read-only folder: the first-run window with
    // what it proposes, a login, the note list and the template list closed once, the report
    // engine's settings file and a printer calibrated.
    void walkThroughTheProgram(bool remember)
    {
        // In the child this is the read-only copy's own folder. The two checks below are
        // preconditions, not results.
        const QString installDir = paths::installDir();
        QVERIFY(!paths::installDirWritable(installDir));
        QVERIFY(TFrm_Ilk_Kurulum::needed(installDir));
        {
            TFrm_Ilk_Kurulum setup(installDir);
            setup.show();
            // The parent pointed XDG_DATA_HOME into its temporary folder, so the proposal must be
            // built from that variable.
            QCOMPARE(setup.edtKlasor->text(),
                     QString(qEnvironmentVariable("XDG_DATA_HOME") + u"/pagrimo/Veri"));
            setup.edtFirmaKodu->setText(QStringLiteral("ORVEK"));
            setup.edtUnvan->setText(QStringLiteral("Orvek Yazılım Ltd. Şti."));
            setup.edtKullanici->setText(QStringLiteral("ADMIN"));
            setup.edtSifre->setText(QStringLiteral("gizli"));
            setup.edtSifreTekrar->setText(QStringLiteral("gizli"));
            // m_shown.value(0) yields an empty Shown when the list is empty, so the failure text
            // can be built whether or not a box was shown. Any box shown counts as a failure here.
            QTest::mouseClick(setup.btnKur, Qt::LeftButton);
            QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
            QCOMPARE(setup.result(), int(QDialog::Accepted));
        }
        // Once setup has finished, needed must recognise the new installation in the user's
        // folders, even though the installation folder itself never changed.
        QVERIFY(!TFrm_Ilk_Kurulum::needed(installDir));
        {
            TFrm_Giris login(installDir);
            login.show();
            QVERIFY(QTest::qWaitForWindowExposed(&login));
            QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
            login.cxComboBox1->setEditText(QStringLiteral("ORVEK"));
            login.cxTextEdit1->setText(QStringLiteral("ADMIN"));
            login.cxTextEdit2->setText(QStringLiteral("gizli"));
            // This data row's choice decides what Acilis.ini must hold when the parent reads it
            // later.
            login.cb1->setChecked(remember);
            QTest::mouseClick(login.cxButton1, Qt::LeftButton);
            QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
            QVERIFY(login.loggedIn());
        }
        // A successful login leaves the main window in the global Frm_Ana_Form.
        QVERIFY(Frm_Ana_Form);
        {
            // Showing and closing this window and the template list below is the child's whole use
            // of them. The parent later expects non-empty senetler and Yazdir files in the user's
            // settings folder.
            TFrm_Senetler list; // the program's own folder, as the main window opens it
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            list.close();
        }
        {
            TFrm_Sablon templates;
            templates.show();
            QVERIFY(QTest::qWaitForWindowExposed(&templates));
            templates.close();
        }
        QVERIFY(Frm_DataModule_Rapor);
        // The report engine must take its settings file from XDG_CONFIG_HOME, not from the
        // installation folder.
        QCOMPARE(Frm_DataModule_Rapor->frxReport1.settingsFile(),
                 QString(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/pagrimo/Ayarlar/Rapor_Ayar.ini"));
        // The parent reloads this calibration from Yazici_Ayar.ini in the user's settings folder
        // with the same numbers. defaultPath therefore has to resolve to that file.
        report::CalibrationStore(report::CalibrationStore::defaultPath())
            .save(QStringLiteral("Deneme Yazıcısı"), {1.5, -2, 98});
        QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.value(0).text));
        // The globals the login created are deleted before the child's slot returns and the
        // process exits.
        delete Frm_Ana_Form;
        delete Frm_DataModule;
        delete Frm_DataModule_Firma;
    }

private slots:
    void init()
    {
        m_shown.clear();
        // Recording each box and answering Ok means no modal box can block a test. A test fails by
        // inspecting m_shown instead.
        msg::setResponder([this](const msg::Shown &s) {
            m_shown << s;
            return QMessageBox::Ok;
        });
        setSecretStore(&m_noStore);
    }
    void cleanup()
    {
        msg::setResponder(nullptr);
        setSecretStore(nullptr);
    }

    // Which folder each kind of installation folder gets. %K is the installation folder, %C and %D
    // the user's XDG folders, %H the home folder.
    void foldersFollowTheInstallationFolder_data()
    {
        QTest::addColumn<QString>("install");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("xdgSet");
        QTest::addColumn<QString>("settingsDir");
        QTest::addColumn<QString>("dbFolder");
        QTest::newRow("yazılabilir klasör")
            << u"kurulum"_qs << false << true << u"%K/Ayarlar"_qs << u"%K/Veri"_qs;
        // A folder that does not exist yet, below a writable folder, still counts as writable and
        // keeps everything inside itself.
        QTest::newRow("henüz olmayan taşınabilir klasör")
            << u"kurulum/usb/pagrimo"_qs << false << true << u"%K/Ayarlar"_qs << u"%K/Veri"_qs;
        QTest::newRow("salt okunur klasör")
            << u"kurulum"_qs << true << true << u"%C/pagrimo/Ayarlar"_qs << u"%D/pagrimo/Veri"_qs;
        // With the XDG variables removed, the folders fall back to .config and .local/share under
        // HOME.
        QTest::newRow("salt okunur, XDG değişkenleri yok")
            << u"kurulum"_qs << true << false << u"%H/.config/pagrimo/Ayarlar"_qs
            << u"%H/.local/share/pagrimo/Veri"_qs;
        // A missing folder inside a read-only folder is treated as read-only, not as writable.
        QTest::newRow("salt okunur klasörün içinde olmayan klasör")
            << u"kurulum/alt"_qs << true << true << u"%C/pagrimo/Ayarlar"_qs << u"%D/pagrimo/Veri"_qs;
    }
    void foldersFollowTheInstallationFolder()
    {
        QFETCH(QString, install);
        QFETCH(bool, readOnly);
        QFETCH(bool, xdgSet);
        QFETCH(QString, settingsDir);
        QFETCH(QString, dbFolder);

        QTemporaryDir tmp;
        // Permissions are only ever changed on top. installDir is either top itself or a path
        // below it that is never created.
        const QString top = tmp.filePath(QStringLiteral("kurulum"));
        const QString installDir = tmp.filePath(install);
        QVERIFY(QDir().mkpath(top));
        const QString config = tmp.filePath(QStringLiteral("config"));
        const QString data = tmp.filePath(QStringLiteral("data"));
        const QString home = tmp.filePath(QStringLiteral("ev"));
        Env env;
        env.set("HOME", home);
        env.set("XDG_CONFIG_HOME", xdgSet ? config : QString());
        env.set("XDG_DATA_HOME", xdgSet ? data : QString());
        if (readOnly)
            QVERIFY(QFile::setPermissions(top, ReadOnlyFolder));
        // The guard runs even when a QVERIFY returns early, so the temporary tree can always be
        // removed.
        const auto writableAgain =
            qScopeGuard([&] { QFile::setPermissions(top, ReadOnlyFolder | QFile::WriteOwner); });
        // The snapshot is taken before any path helper runs, so anything they create inside the
        // installation folder would show up.
        const QStringList before = entries(top);

        // Example: "%C/pagrimo/Ayarlar" becomes the temporary config folder followed by
        // "/pagrimo/Ayarlar".
        const auto expand = [&](QString s) {
            return s.replace(u"%K"_qs, installDir)
                .replace(u"%C"_qs, config)
                .replace(u"%D"_qs, data)
                .replace(u"%H"_qs, home);
        };
        QCOMPARE(paths::installDirWritable(installDir), !readOnly);
        QCOMPARE(paths::settingsDir(installDir), expand(settingsDir));
        QCOMPARE(paths::defaultDbFolder(installDir), expand(dbFolder));
        // Every settings file name is placed directly in the settings folder, with one slash
        // between the two.
        for (const QString &name : {u"Db_Ayar.ini"_qs, u"Acilis.ini"_qs, u"senetler"_qs, u"Yazdir"_qs,
                                    u"Yazici_Ayar.ini"_qs, u"Rapor_Ayar.ini"_qs})
            QCOMPARE(paths::settingsFile(name, installDir), expand(settingsDir) + u'/' + name);
        if (readOnly) {
            QVERIFY(QFileInfo(expand(settingsDir)).isDir()); // made for the writers that follow
            // In the read-only cases, asking for the paths must leave the installation folder
            // untouched.
            QCOMPARE(entries(top), before);
        }

        // Writing the database settings lands there too, whatever the folder.
        settings::writeDbSettings(installDir, {expand(dbFolder), {}, {}});
        QVERIFY(QFile::exists(expand(settingsDir) + u"/Db_Ayar.ini"));
        // Reading back through the same installation folder must find the same data folder, which
        // shows the reader and the writer agree on where Db_Ayar.ini lives.
        QCOMPARE(settings::readDbSettings(installDir).folder, expand(dbFolder));
        if (readOnly)
            QCOMPARE(entries(top), before);
    }

    // The test program copied into a folder made read-only runs as the program would: the first-run
    // window proposes the user's data folder, the settings and the remembered login go to the
    // user's Ayarlar, and the read-only folder gets nothing.
    void programFromReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("animsa");
        QTest::addColumn<QString>("firma");
        QTest::addColumn<QString>("kullanici");
        QTest::addColumn<QString>("sifre"); // decoded
        QTest::newRow("anımsa") << true << u"True"_qs << u"ORVEK"_qs << u"ADMIN"_qs << u"gizli"_qs;
        QTest::newRow("anımsama") << false << u"False"_qs << QString() << QString() << QString();
    }
    void programFromReadOnlyFolder()
    {
        QFETCH(bool, remember);
        // The child fetches only remember and returns after the walk. All other checks run in the
        // parent.
        if (qEnvironmentVariableIsSet(ChildMode)) {
            walkThroughTheProgram(remember);
            return;
        }
        QFETCH(QString, animsa);
        QFETCH(QString, firma);
        QFETCH(QString, kullanici);
        QFETCH(QString, sifre);

        QTemporaryDir tmp;
        // The copy keeps the test executable's file name and sits in an opt/pagrimo folder inside
        // the temporary directory.
        const QString opt = tmp.filePath(QStringLiteral("opt/pagrimo"));
        QVERIFY(QDir().mkpath(opt));
        const QString program = opt + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        // The folder is made read-only only after the copy is in place, so the child finds its own
        // folder unwritable.
        QVERIFY(QFile::setPermissions(opt, ReadOnlyFolder));
        const auto writableAgain =
            qScopeGuard([&] { QFile::setPermissions(opt, ReadOnlyFolder | QFile::WriteOwner); });
        const QStringList before = entries(opt);

        const QString config = tmp.filePath(QStringLiteral("config"));
        const QString data = tmp.filePath(QStringLiteral("data"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildMode), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("HOME"), tmp.filePath(QStringLiteral("ev")));
        // The offscreen platform lets the child show and expose windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // An argument of the form "function:tag" runs only this slot, with only the current data
        // row, in the child.
        p.start(program, {u"programFromReadOnlyFolder:"_qs + QString::fromUtf8(QTest::currentDataTag())});
        // The child is given up to 180 seconds. Its merged output is printed if it fails.
        QVERIFY(p.waitForFinished(180000));
        const QString output = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(output));
        // The child's own PASS line for this slot is required as well, so a zero exit without the
        // slot actually having run does not count.
        QVERIFY2(output.contains(u"PASS   : TestAyarKlasoru::programFromReadOnlyFolder"_qs),
                 qPrintable(output));

        QCOMPARE(entries(opt), before);
        const QString ayarlar = config + u"/pagrimo/Ayarlar"_qs;
        const QString veri = data + u"/pagrimo/Veri"_qs;
        const IniFile dbAyar(ayarlar + u"/Db_Ayar.ini"_qs);
        // Db_Ayar.ini, written by the first-run window, must point at the data folder that window
        // proposed.
        QCOMPARE(dbAyar.read(settings::DbSection, settings::DbFolderKey), veri);

        const IniFile acilis(ayarlar + u"/Acilis.ini"_qs);
        const QString section = QStringLiteral("ACILIS");
        QCOMPARE(acilis.read(section, QStringLiteral("ANIMSA")), animsa);
        QCOMPARE(acilis.read(section, QStringLiteral("FIRMA")), firma);
        QCOMPARE(acilis.read(section, QStringLiteral("KULLANICI")), kullanici);
        // SIFRE is stored encoded; only its decoded form is compared with the data row.
        QCOMPARE(DecodeText(acilis.read(section, QStringLiteral("SIFRE"))), sifre);

        for (const QString &layout : {u"senetler"_qs, u"Yazdir"_qs})
            QVERIFY2(QFileInfo(ayarlar + u'/' + layout).size() > 0, qPrintable(layout));
        // These are the same numbers the child saved for the same printer name.
        const report::Calibration calibration{1.5, -2, 98};
        QCOMPARE(report::CalibrationStore(ayarlar + u"/Yazici_Ayar.ini"_qs).load(u"Deneme Yazıcısı"_qs),
                 calibration);

        // The master database in the data folder must hold exactly the company and the user
        // entered in the first-run window.
        const QString master = veri + u"/FIRMA.FDB"_qs;
        QCOMPARE(column(master, u"SELECT FIRMA_KODU FROM FIRMA_TANIM"_qs), QStringList{u"ORVEK"_qs});
        QCOMPARE(column(master, u"SELECT KULLANICI_ADI FROM KULLANICI"_qs), QStringList{u"ADMIN"_qs});
    }

    // Another user, for whom the folder of pagrimo-setup is read-only and the engine's shared lock
    // folder closed: the databases are made in the folder given and the settings in the user's own.
    void anotherUserSetsUp()
    {
        // Switching to another user with setpriv needs root, so the test is skipped for anyone
        // else.
        if (geteuid() != 0)
            QSKIP("Başka bir kullanıcı olarak çalıştırmak root gerektirir.");
        QTemporaryDir tmp;
        // Root ignores the permission bits, but the tool runs as nobody, for whom this folder
        // cannot be written.
        QVERIFY(QFile::setPermissions(tmp.path(), ReadOnlyFolder));
        const QString program = tmp.filePath(QStringLiteral("pagrimo-setup"));
        // PAGRIMO_SETUP is a compile-time path to the built setup tool.
        QVERIFY(QFile::copy(QStringLiteral(PAGRIMO_SETUP), program));
        const QString home = tmp.filePath(QStringLiteral("ev"));
        QVERIFY(QDir().mkpath(home + u"/calisma"_qs));
        QProcess chown;
        // Handing the home folder to nobody lets the tool create its settings and the data folder
        // there.
        chown.start(QStringLiteral("chown"), {u"-R"_qs, u"nobody:nogroup"_qs, home});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        // The data folder name contains a space and non-ASCII letters, so the path has to pass
        // through intact.
        const QString veri = home + u"/Şirket Verileri"_qs;

        QProcess p;
        QProcessEnvironment env;
        // The environment is built from scratch, with no XDG variables, so the settings must fall
        // back to .config under HOME.
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + u"/calisma"_qs);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The tool runs as nobody:nogroup with no supplementary groups. The data folder, the
        // company and the user are passed as arguments.
        p.start(QStringLiteral("setpriv"),
                {u"--reuid=nobody"_qs, u"--regid=nogroup"_qs, u"--clear-groups"_qs, program,
                 u"--db-folder"_qs, veri, u"--company"_qs, u"ÇAĞ"_qs, u"--user"_qs, u"ADMIN"_qs});
        // The password is written to standard input, and the channel is closed so the tool sees
        // the end of input.
        p.write("gizli\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(120000));
        const QString output = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(output));

        // Only the home folder and the tool itself may exist in the read-only folder.
        QCOMPARE(entries(tmp.path()), (QStringList{u"ev"_qs, u"pagrimo-setup"_qs}));
        const IniFile dbAyar(home + u"/.config/pagrimo/Ayarlar/Db_Ayar.ini"_qs);
        QCOMPARE(dbAyar.read(settings::DbSection, settings::DbFolderKey), veri);
        QCOMPARE(column(veri + u"/FIRMA.FDB"_qs, u"SELECT FIRMA_KODU FROM FIRMA_TANIM"_qs),
                 QStringList{u"ÇAĞ"_qs});
        // The database file must belong to the same user as the home folder, meaning it was
        // created by nobody and not by root.
        QCOMPARE(QFileInfo(veri + u"/FIRMA.FDB"_qs).ownerId(), QFileInfo(home).ownerId());
    }
};

int main(int argc, char **argv)
{
    // The tests need the program's Application object, which is created before any slot runs.
    Application app(argc, argv);
    TestAyarKlasoru test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ayar_klasoru.moc"
