/*
 * Tests the first-run setup window and the command-line setup tool, which together build an
 * installation in an empty directory. Each test works in a fresh QTemporaryDir. init routes every
 * message box to a recorder that answers Ok, so no box waits for a user. Window tests fill the
 * TFrm_Ilk_Kurulum edits and click its buttons, then check the recorded boxes, the dialog result,
 * the folder stored in Db_Ayar.ini, and whether needed() still asks for setup. Tool tests run
 * PAGRIMO_SETUP as a child process, give it the password on standard input, and read its combined
 * output.
 */
#include "app/application.h"
#include "app/ilk_kurulum.h"
#include "config/paths.h"
#include "config/settings.h"
#include "data/firebird.h"
#include "data/installation.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The first-run window and pagrimo-setup, which make an installation from nothing.
class TestIlkKurulum : public QObject
{
    Q_OBJECT

    QList<msg::Shown> m_shown;

    // Starts the setup program with args and waits up to 60 seconds for it. Stdout followed by
    // stderr is stored in output. Returns the exit code, or -1 when the exit status is not a
    // normal exit, such as a crash. env defaults to the caller's environment; the locale test
    // passes a reduced one.
    static int runSetup(const QStringList &args, const QByteArray &password, QString *output,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PAGRIMO_SETUP), args);
        // The password goes in as one line on standard input. Closing the write channel right
        // after gives the tool end of input after that line.
        p.write(password + '\n');
        p.closeWriteChannel();
        p.waitForFinished(60000);
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // A complete installation in dir, made by the program's own creation code.
    static void install(const QTemporaryDir &dir)
    {
        // Uses company ORVEK, user ADMIN and the database folder Veri under dir. The
        // damaged-settings test later reads ORVEK back from FIRMA_TANIM.
        installation::Request r;
        r.installDir = dir.path();
        r.dbFolder = dir.filePath(QStringLiteral("Veri"));
        r.companyCode = QStringLiteral("ORVEK");
        r.userName = QStringLiteral("ADMIN");
        r.password = QStringLiteral("gizli");
        installation::create(r);
    }
    static void damageDbAyar(const QTemporaryDir &dir)
    {
        // Truncate replaces whatever was in the settings file, so only content that does not parse
        // as settings remains.
        QFile f(dir.filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xff\xfe bozuk\r\n");
    }

private slots:
    // Runs before each test. It empties the record of shown boxes and sends every box to the
    // recorder, which answers Ok.
    void init()
    {
        m_shown.clear();
        msg::setResponder([this](const msg::Shown &s) {
            m_shown << s;
            return QMessageBox::Ok;
        });
    }
    // Restores normal message boxes after each test, so this test object's lambda answers nothing
    // outside the tests.
    void cleanup() { msg::setResponder(nullptr); }

    // Covers three cases of needed(). With no settings file, it is true. With settings naming a
    // local folder that holds no master database, it is true. With settings naming a host:path
    // server location, it is false, because the login handles that case.
    void neededWhenNothingIsInstalled()
    {
        QTemporaryDir dir;
        QVERIFY(TFrm_Ilk_Kurulum::needed(dir.path())); // no Db_Ayar.ini
        // The braces set the folder field and leave the other two settings fields empty.
        settings::writeDbSettings(dir.path(), {dir.filePath(QStringLiteral("Veri")), {}, {}});
        QVERIFY(TFrm_Ilk_Kurulum::needed(dir.path())); // a folder without a master database
        settings::writeDbSettings(dir.path(), {QStringLiteral("sunucu:/var/lib/pagrimo"), {}, {}});
        QVERIFY(!TFrm_Ilk_Kurulum::needed(dir.path())); // a server is asked by the login
    }

    // The first-run window comes before any data module: Qt's own texts must already be Turkish.
    void qtTextsAreTurkishFromTheStart_data()
    {
        // Each row gives a Qt source text, its translation context and the Turkish text expected.
        // The translation must already be loaded by Application, which main builds before any test
        // runs.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("turkish");
        QTest::newRow("düğme") << QStringLiteral("QPlatformTheme") << QStringLiteral("Cancel")
                               << QStringLiteral("İptal");
        QTest::newRow("sağ tık menüsü")
            << QStringLiteral("QLineEdit") << QStringLiteral("&Copy") << QStringLiteral("&Kopyala");
    }
    void qtTextsAreTurkishFromTheStart()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, turkish);
        // translate takes C strings, so context and source are converted. Both are ASCII, so
        // toLatin1 keeps them unchanged.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()),
                 turkish);
    }

    // A damaged Db_Ayar.ini beside a folder that holds the databases is no dead end: the folder is
    // taken as it is, its companies kept.
    void existingDatabaseIsTakenWhenTheSettingsAreDamaged()
    {
        QTemporaryDir dir;
        install(dir);
        const QString master = dir.filePath(QStringLiteral("Veri/FIRMA.FDB"));
        // Damaging the settings makes needed() true again, even though Veri/FIRMA.FDB is still
        // there.
        damageDbAyar(dir);
        QVERIFY(TFrm_Ilk_Kurulum::needed(dir.path()));

        TFrm_Ilk_Kurulum w(dir.path());
        w.show();
        // With a database already in the folder, "use existing" is the window's default button.
        QVERIFY(w.btnVarOlan->isDefault());
        QTest::mouseClick(w.btnKur, Qt::LeftButton); // making a new one over it is refused
        // Exactly one box, the refusal, is shown; the window stays open for the next click.
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown[0].text.startsWith(QStringLiteral("Bu klasörde zaten bir Pagrimo veri tabanı var.")));
        QTest::mouseClick(w.btnVarOlan, Qt::LeftButton);
        // The count is still 1, so taking the existing folder shows no box.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The settings file now names Veri again, so needed() turns false.
        QCOMPARE(settings::readDbSettings(dir.path()).folder, dir.filePath(QStringLiteral("Veri")));
        QVERIFY(!TFrm_Ilk_Kurulum::needed(dir.path()));
        Database db; // the company it held is still there
        // Opens the master database directly as SYSDBA with an empty password. This proves the old
        // data survived rather than being recreated.
        db.setParams({master, QStringLiteral("SYSDBA"), QString()});
        db.open();
        Transaction tr(db);
        const auto rows = Statement(db, QStringLiteral("SELECT FIRMA_KODU FROM FIRMA_TANIM"))
                              .select(tr, [](const QString &) { return QVariant(); });
        // Exactly one company row exists, the ORVEK company that install() made.
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0][0].toString(), QStringLiteral("ORVEK"));
    }

    void existingDatabaseRefused_data()
    {
        // Each row makes the master file with different content, and each failure must give its
        // own message.
        QTest::addColumn<QByteArray>("masterContent"); // empty: no FIRMA.FDB at all
        QTest::addColumn<QString>("message");
        // No file at all gives the "no FIRMA.FDB in this folder" message.
        QTest::newRow("dosya yok") << QByteArray()
                                   << QStringLiteral("Bu klasörde Pagrimo veri tabanı (FIRMA.FDB) yok");
        // An 8192-byte file of 'x' exists but is not a database, so opening it gives the "not a
        // database" message.
        QTest::newRow("veri tabanı değil")
            << QByteArray(8192, 'x') << QStringLiteral("Dosya bir veri tabanı değil");
    }
    void existingDatabaseRefused()
    {
        QFETCH(QByteArray, masterContent);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Veri"))));
        // An empty row leaves FIRMA.FDB unwritten, so the first case really has no file.
        if (!masterContent.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("Veri/FIRMA.FDB")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(masterContent);
        }
        TFrm_Ilk_Kurulum w(dir.path());
        w.show();
        QTest::mouseClick(w.btnVarOlan, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        // On failure the actual text is printed, so a wording change shows at once.
        QVERIFY2(m_shown[0].text.startsWith(message), qPrintable(m_shown[0].text));
        // A refusal keeps the window open and writes no settings file.
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"))));
    }

    // A configured folder that is missing (an unmounted share) is said plainly; nothing new is
    // made there without asking, and trying again finds it once it is back.
    void missingFolderIsSaidAndRetried()
    {
        QTemporaryDir dir;
        const QString share = dir.filePath(QStringLiteral("Paylasim"));
        // The settings name Paylasim, which is never created, standing for a share that is not
        // mounted.
        settings::writeDbSettings(dir.path(), {share, {}, {}});
        TFrm_Ilk_Kurulum w(dir.path());
        w.show();
        // A missing folder shows the retry button and a label that names the folder.
        QVERIFY(w.btnTekrar->isVisible());
        QVERIFY(w.findChild<QLabel *>() != nullptr);
        bool said = false;
        // The message may be on any label, so every label in the window is searched.
        for (const QLabel *l : w.findChildren<QLabel *>())
            said = said || l->text().startsWith(QStringLiteral("Veri tabanı klasörü bulunamadı: ") + share);
        QVERIFY(said);

        w.edtFirmaKodu->setText(QStringLiteral("ORVEK"));
        w.edtKullanici->setText(QStringLiteral("ADMIN"));
        w.edtSifre->setText(QStringLiteral("gizli"));
        w.edtSifreTekrar->setText(QStringLiteral("gizli"));
        // From here the recorder answers No to confirmations (Onay) and Ok to every other box. The
        // window's question about making the missing folder therefore gets No.
        msg::setResponder([this](const msg::Shown &s) {
            m_shown << s;
            return s.kind == msg::Kind::Onay ? QMessageBox::No : QMessageBox::Ok;
        });
        QTest::mouseClick(w.btnKur, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, msg::Kind::Onay);
        // The answer was No, so the share path still does not exist.
        QVERIFY(!QFileInfo::exists(share)); // answered No: nothing made

        QTest::mouseClick(w.btnTekrar, Qt::LeftButton);
        // Retrying while the folder is still absent shows one more box and keeps the window open.
        QCOMPARE(m_shown.size(), 2); // still missing
        QVERIFY(w.isVisible());

        installation::Request r; // the share comes back
        // A separate install directory, baska, is used so this window's own settings stay
        // untouched. Only the share gets databases, and the next retry finds them there.
        r.installDir = dir.filePath(QStringLiteral("baska"));
        r.dbFolder = share;
        r.companyCode = QStringLiteral("ORVEK");
        r.userName = QStringLiteral("ADMIN");
        r.password = QStringLiteral("gizli");
        installation::create(r);
        QTest::mouseClick(w.btnTekrar, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void windowCreatesTheInstallation()
    {
        QTemporaryDir dir;
        TFrm_Ilk_Kurulum w(dir.path());
        w.show();
        // The folder field defaults to Veri under the install directory passed to the window.
        QCOMPARE(w.edtKlasor->text(), dir.filePath(QStringLiteral("Veri")));
        w.edtFirmaKodu->setText(QStringLiteral("ORVEK"));
        w.edtKullanici->setText(QStringLiteral("ADMIN"));
        w.edtSifre->setText(QStringLiteral("gizli"));
        // The repeated password differs from gizli by one letter, a dotless ı, so the two entries
        // do not match.
        w.edtSifreTekrar->setText(QStringLiteral("gizlı"));
        QTest::mouseClick(w.btnKur, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, QStringLiteral("Girilen iki şifre aynı değil."));
        QVERIFY(w.isVisible());
        // The mismatch stops creation before any database file is written.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Veri/FIRMA.FDB"))));

        w.edtSifreTekrar->setText(QStringLiteral("gizli"));
        QTest::mouseClick(w.btnKur, Qt::LeftButton);
        // The count is still 1, so a successful creation shows no box.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Veri/FIRMA.FDB"))));
        // Creation also makes the blank company database under Bos_Data, beside the master
        // database.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Veri/Bos_Data/DATA.FDB"))));
        QCOMPARE(settings::readDbSettings(dir.path()).folder, dir.filePath(QStringLiteral("Veri")));
        QVERIFY(!TFrm_Ilk_Kurulum::needed(dir.path()));
    }

    void setupToolCreatesAndRefusesToOverwrite()
    {
        QTemporaryDir dir;
        // The company code has Turkish letters, so the tool's argument decoding is exercised too.
        const QStringList args{QStringLiteral("--db-folder"),   dir.filePath(QStringLiteral("Veri")),
                               QStringLiteral("--company"),     QStringLiteral("ÇAĞ"),
                               QStringLiteral("--user"),        QStringLiteral("ADMIN"),
                               QStringLiteral("--install-dir"), dir.path()};
        QString out;
        // The first run exits 0 and writes both FIRMA.FDB and the settings file.
        QCOMPARE(runSetup(args, "gizli", &out), 0);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Veri/FIRMA.FDB"))));
        QCOMPARE(settings::readDbSettings(dir.path()).folder, dir.filePath(QStringLiteral("Veri")));
        // The modification time is kept, so the next run can be shown to leave the file untouched.
        const QDateTime stamp = QFileInfo(dir.filePath(QStringLiteral("Veri/FIRMA.FDB"))).lastModified();

        // The same folder with a different password must fail, report that the database already
        // exists, and leave FIRMA.FDB's time unchanged.
        QVERIFY(runSetup(args, "baska", &out) != 0);
        QVERIFY2(out.contains(QStringLiteral("zaten var")), qPrintable(out));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("Veri/FIRMA.FDB"))).lastModified(), stamp);

        // Giving only --db-folder must fail with the missing-option message.
        QVERIFY(runSetup({QStringLiteral("--db-folder"), dir.path()}, "x", &out) != 0);
        QVERIFY(out.contains(QStringLiteral("Eksik seçenek")));
    }

    // A machine without a UTF-8 locale (LANG=C) still takes a database folder with Turkish letters.
    void setupToolTakesTurkishFoldersWithoutAUtf8Locale()
    {
        QTemporaryDir dir;
        // The folder name has Ş and a space, both needing correct decoding of the argument.
        const QString folder = dir.filePath(QStringLiteral("Şirket Verileri"));
        // Starts from an empty environment with only PATH and the C locale set, so the tool cannot
        // take UTF-8 from the environment.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        QString out;
        QCOMPARE(runSetup({QStringLiteral("--db-folder"), folder, QStringLiteral("--company"),
                           QStringLiteral("ÇAĞ"), QStringLiteral("--user"), QStringLiteral("ADMIN"),
                           QStringLiteral("--install-dir"), dir.path()},
                          "gizli", &out, env),
                 0);
        // On failure the tool's output is printed to show why the folder was not made.
        QVERIFY2(QFile::exists(folder + QLatin1String("/FIRMA.FDB")), qPrintable(out));
        QCOMPARE(settings::readDbSettings(dir.path()).folder, folder);
    }
};

int main(int argc, char **argv)
{
    // Application is built before the test object, so its setup, including the Qt translations
    // checked above, is in place for every test. qExec then runs the slots, calling init and
    // cleanup around each one.
    Application app(argc, argv);
    TestIlkKurulum test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ilk_kurulum.moc"
