#include "app/MainForm.h"
#include "app/giris.h"
#include "app/secretstore.h"
#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "config/textcode.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "firebirdserver.h"
#include "notes/senetler.h"
#include "printing/datamodul_rapor.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Everything the program said: its messages, its error box and Qt's log.
QStringList g_said;

void logHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_said << message;
}

// A machine without a keyring that notes, when the login turns to it (just before the password
// would go into Acilis.ini), who may read that file.
class WatchingStore : public SecretStore
{
public:
    QString acilis;
    QList<QFile::Permissions> seen;
    bool write(const QString &, const QString &) override
    {
        seen << QFile::permissions(acilis);
        return false;
    }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    void remove(const QString &) override {}
};

constexpr QFile::Permissions Others =
    QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;

} // namespace

// Secrets stay secret: no password reaches a message or the log, nor a command line; Acilis.ini
// is owner-only whenever it holds an encoded password; the note list's statement takes nothing
// typed but dates its editors read.
class TestSecurity : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    WatchingStore m_store;

    void cleanupModules()
    {
        delete Frm_Ana_Form;
        delete Frm_DataModule_Rapor;
        delete Frm_DataModule;
        delete Frm_DataModule_Firma;
    }

private slots:
    void initTestCase()
    {
        formats::setProgramFormats();
        qInstallMessageHandler(logHandler);
        setErrorDisplay([](const QString &m) { g_said << m; });
        msg::setResponder([](const msg::Shown &shown) {
            g_said << shown.title + u'\n' + shown.text;
            return QMessageBox::Ok;
        });
    }

    void init()
    {
        g_said.clear();
        m_inst = std::make_unique<TempInstallation>(QStringLiteral("ORVEK"), QStringLiteral("ADMIN"),
                                                    QStringLiteral("Gizli-Şifre-42"));
        m_store.acilis = m_inst->acilisIni();
        m_store.seen.clear();
        setSecretStore(&m_store);
    }

    void cleanup()
    {
        cleanupModules();
        setSecretStore(nullptr);
        m_inst.reset();
    }

    // A remembered login without a keyring keeps the encoded password in Acilis.ini: the file is
    // owner-only before the password goes in, whether it is new or was readable by all before.
    void acilisIsOwnerOnlyBeforeThePasswordGoesIn_data()
    {
        QTest::addColumn<bool>("readableBefore");
        QTest::newRow("ilk giriş, dosya yok") << false;
        QTest::newRow("herkesin okuyabildiği eski dosya") << true;
    }
    void acilisIsOwnerOnlyBeforeThePasswordGoesIn()
    {
        QFETCH(bool, readableBefore);
        if (readableBefore) {
            IniFile(m_inst->acilisIni())
                .write(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("False"));
            QFile::setPermissions(m_inst->acilisIni(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        {
            TFrm_Giris w(m_inst->installDir());
            w.show();
            w.cxComboBox1->setEditText(QStringLiteral("ORVEK"));
            w.cxTextEdit1->setText(QStringLiteral("ADMIN"));
            w.cxTextEdit2->setText(QStringLiteral("Gizli-Şifre-42"));
            w.cb1->setChecked(true);
            w.cxButton1->click();
            QVERIFY(w.loggedIn());
        }
        QCOMPARE(m_store.seen.size(), 1);
        QCOMPARE(m_store.seen[0] & Others, QFile::Permissions());
        QCOMPARE(QFile::permissions(m_inst->acilisIni()) & Others, QFile::Permissions());
        QCOMPARE(IniFile(m_inst->acilisIni()).read(QStringLiteral("ACILIS"), QStringLiteral("SIFRE")),
                 EncodeText(QStringLiteral("Gizli-Şifre-42")));
        for (const QString &s : std::as_const(g_said))
            QVERIFY2(!s.contains(QStringLiteral("Gizli-Şifre-42")), qPrintable(s));
    }

    // A wrong password, typed at the login or set for the database server, and a database the
    // server does not have: what the user reads and what goes to the log never holds a password.
    void passwordsReachNoMessageNorLog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("girişte yanlış şifre") << QStringLiteral("giriş");
        QTest::newRow("sunucuya yanlış şifre") << QStringLiteral("sunucu şifresi");
        QTest::newRow("sunucuda olmayan veri tabanı") << QStringLiteral("sunucu dosyası");
    }
    void passwordsReachNoMessageNorLog()
    {
        QFETCH(QString, how);
        QStringList secrets{QStringLiteral("Gizli-Şifre-43")};
        if (how == QStringLiteral("giriş")) {
            TFrm_Giris w(m_inst->installDir());
            w.show();
            w.cxComboBox1->setEditText(QStringLiteral("ORVEK"));
            w.cxTextEdit1->setText(QStringLiteral("ADMIN"));
            w.cxTextEdit2->setText(secrets[0]);
            w.cxButton1->click();
            QVERIFY(!w.loggedIn());
        } else {
            FirebirdServer server;
            if (!server.start()) {
                if (server.skipped())
                    QSKIP(qPrintable(server.why()));
                QFAIL(qPrintable(server.why()));
            }
            secrets << server.password();
            const QString missing = server.location(m_inst->root() + QLatin1String("/yok/FIRMA.FDB"));
            Database db;
            if (how == QStringLiteral("sunucu şifresi"))
                db.setParams({server.location(m_inst->masterDbPath()), QStringLiteral("SYSDBA"), secrets[0]});
            else
                db.setParams({missing, QStringLiteral("SYSDBA"), server.password()});
            QVERIFY(!attempt([&] { db.open(); }));
        }
        QVERIFY(!g_said.isEmpty()); // the failure was told
        for (const QString &said : std::as_const(g_said)) {
            for (const QString &secret : std::as_const(secrets))
                QVERIFY2(!said.contains(secret), qPrintable(said));
        }
    }

    // The private server is given its password on standard input, never on a command line that
    // any user of the machine can read in /proc.
    void serverPasswordIsOnNoCommandLine()
    {
        FirebirdServer server;
        if (!server.start()) {
            if (server.skipped())
                QSKIP(qPrintable(server.why()));
            QFAIL(qPrintable(server.why()));
        }
        int processes = 0;
        for (const QString &pid :
             QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            ++processes;
            QVERIFY2(!cmdline.readAll().contains(server.password().toUtf8()), qPrintable(pid));
        }
        QVERIFY(processes > 1);
    }

    // Whatever is typed into the note list's date editors, its statement holds only dates the
    // editors read: the mask keeps nothing but digits in place, and a text that is no date is
    // refused with a message and nothing is listed.
    void noteListTakesOnlyDatesFromItsEditors_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inStatement"); // empty: refused
        QTest::newRow("tarih") << QStringLiteral("01.03.2024") << QStringLiteral("'01.03.2024'");
        QTest::newRow("tırnak ve koşul")
            << QStringLiteral("01.03.2024' OR '1'='1") << QStringLiteral("'01.03.2024'");
        QTest::newRow("yorum") << QStringLiteral("02.03.2024 --") << QStringLiteral("'02.03.2024'");
        QTest::newRow("tırnak başta") << QStringLiteral("' OR 1=1 --") << QString();
        QTest::newRow("olmayan gün") << QStringLiteral("31.02.2024") << QString();
    }
    void noteListTakesOnlyDatesFromItsEditors()
    {
        QFETCH(QString, typed);
        QFETCH(QString, inStatement);
        TFrm_DataModule dm;
        dm.IBDatabase.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), {}});
        dm.IBDatabase.open();
        TFrm_Senetler list(nullptr, m_inst->installDir());
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        const QString before = list.Tbl_Liste->selectSql();
        g_said.clear();
        list.edtFTarih->setFocus();
        list.edtFTarih->selectAll();
        QTest::keyClick(list.edtFTarih, Qt::Key_Backspace);
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, list.edtFTarih,
                                c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        list.btnListele->click();
        const QString sql = list.Tbl_Liste->selectSql();
        // Every quoted text in it is a date written from a QDate, or the collection state.
        static const QRegularExpression literal(QStringLiteral("'([^']*)'"));
        for (const QRegularExpressionMatch &m : literal.globalMatch(sql)) {
            static const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"));
            QVERIFY2(date.match(m.captured(1)).hasMatch() || m.captured(1) == QLatin1String("True") ||
                         m.captured(1) == QLatin1String("False"),
                     qPrintable(sql));
        }
        if (inStatement.isEmpty()) {
            QCOMPARE(sql, before);
            QVERIFY(!g_said.isEmpty()); // the editor said why
        } else {
            QVERIFY2(sql.contains(inStatement), qPrintable(sql));
            QVERIFY2(g_said.isEmpty(), qPrintable(g_said.join(u'\n')));
        }
        list.close();
    }
};

QTEST_MAIN(TestSecurity)
#include "tst_security.moc"
