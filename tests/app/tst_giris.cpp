/*
 * Tests the login dialog TFrm_Giris against a fresh temporary installation that init makes for
 * each test. The tests cover the order in which modules are created, the first look and focus, and
 * restoring from Acilis.ini. They also cover silent stops versus error boxes, what is written when
 * the login is remembered or forgotten, with and without a keyring, and OK pressed again while the
 * keyring waits. Key navigation, missing databases and Cancel are covered too. Every message box
 * is recorded and answered with Ok, and cleanup deletes the global main window and modules that a
 * login leaves behind.
 */
#include "app/MainForm.h"
#include "app/application.h"
#include "app/giris.h"
#include "app/secretstore.h"
#include "config/inifile.h"
#include "config/paths.h"
#include "config/settings.h"
#include "config/textcode.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "printing/datamodul_rapor.h"
#include "tempinstall.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The desktop's keyring, kept in memory.
class MemoryStore : public SecretStore
{
public:
    // The map is public so tests can count what was stored and check that a forgotten login
    // removed it.
    QMap<QString, QString> secrets;
    bool write(const QString &key, const QString &secret) override
    {
        secrets[key] = secret;
        return true;
    }
    std::optional<QString> read(const QString &key) override
    {
        if (!secrets.contains(key))
            return std::nullopt;
        // A key is stored at most once, so a second write with the same key replaces the first.
        return secrets[key];
    }
    void remove(const QString &key) override { secrets.remove(key); }
};

// A machine without a keyring.
class NoStore : public SecretStore
{
public:
    bool write(const QString &, const QString &) override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    void remove(const QString &) override {}
};

// A keyring that keeps the login waiting in an event loop of its own, as the desktop's does, while
// the user presses OK again.
class WaitingStore : public MemoryStore
{
public:
    // Tests assign this callback; it stays null for a store that should behave like MemoryStore.
    std::function<void()> whileWaiting; // run once, from inside the first write's event loop
    bool write(const QString &key, const QString &secret) override
    {
        // std::exchange clears the callback before it runs. A write started from inside press
        // therefore does not wait again.
        if (const auto press = std::exchange(whileWaiting, nullptr)) {
            QEventLoop loop;
            // Both zero-time timers are queued in this order, so press runs first and the loop
            // then quits. The outer write is still unfinished at that point.
            QTimer::singleShot(0, &loop, press);
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return MemoryStore::write(key, secret);
    }
};

// Counts only top-level widgets that are main windows, whether or not Frm_Ana_Form points at them.
int mainWindowCount()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TFrm_Ana_Form *>(w) != nullptr;
    return n;
}

} // namespace

class TestGiris : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    QList<msg::Shown> m_shown;
    NoStore m_noStore;
    MemoryStore m_memory;

    std::unique_ptr<TFrm_Giris> showLogin()
    {
        auto w = std::make_unique<TFrm_Giris>(m_inst->installDir());
        w->show();
        // The result is cast away, so a window that never becomes active does not fail the test
        // here; tests check focus themselves where it matters.
        QApplication::setActiveWindow(w.get());
        (void)QTest::qWaitForWindowActive(w.get());
        return w;
    }
    void type(TFrm_Giris &w, const QString &company, const QString &user, const QString &pass)
    {
        // The company is set as edit text rather than chosen from the list, so codes that are not
        // listed, or are written differently, can be typed.
        w.cxComboBox1->setEditText(company);
        w.cxTextEdit1->setText(user);
        w.cxTextEdit2->setText(pass);
    }
    void writeAcilis(const QMap<QString, QString> &values)
    {
        // Values go into the ACILIS section, creating the file when it does not exist.
        IniFile ini(m_inst->acilisIni());
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.write(QStringLiteral("ACILIS"), it.key(), it.value());
    }
    QString acilis(const QString &key)
    {
        return IniFile(m_inst->acilisIni()).read(QStringLiteral("ACILIS"), key);
    }
    QString acilisText()
    {
        QFile f(m_inst->acilisIni());
        // This is the raw file text, used to check exact bytes and the absence of a plain
        // password. A missing file gives an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        // Each test starts from a new temporary installation and a keyring that stores nothing.
        m_inst = std::make_unique<TempInstallation>();
        m_shown.clear();
        msg::setResponder([this](const msg::Shown &s) {
            m_shown << s;
            return QMessageBox::Ok;
        });
        setSecretStore(&m_noStore);
    }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so this also works for tests that never logged in.
        // The main window goes before the modules.
        delete Frm_Ana_Form;
        delete Frm_DataModule_Rapor;
        delete Frm_DataModule;
        delete Frm_DataModule_Firma;
        m_inst.reset();
        msg::setResponder(nullptr);
        setSecretStore(nullptr);
    }

    // The login's creation step makes the three modules, owned by the application, master first,
    // then the company's, then the report module; none is connected yet.
    void creationMakesTheModulesInOrder()
    {
        // The dialog is only constructed, never shown, so the checks cover the constructor alone.
        TFrm_Giris w(m_inst->installDir());
        QVERIFY(Frm_DataModule_Firma && Frm_DataModule && Frm_DataModule_Rapor);
        // With qApp as parent, the order of the application's children follows the order in which
        // the modules were created.
        const QObjectList owned = qApp->children();
        QVERIFY(owned.indexOf(Frm_DataModule_Firma) >= 0);
        QVERIFY(owned.indexOf(Frm_DataModule_Firma) < owned.indexOf(Frm_DataModule));
        QVERIFY(owned.indexOf(Frm_DataModule) < owned.indexOf(Frm_DataModule_Rapor));
        QVERIFY(!Frm_DataModule->IBDatabase.isConnected());
        // An empty template shows that the report module has not loaded anything yet.
        QVERIFY(Frm_DataModule_Rapor->frxReport1.tmpl().isEmpty());
    }

    void showListsCompaniesAndStartsOnCompanyCode()
    {
        auto w = showLogin();
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvek Yazılım - Pagrimo 1.0.1"));
        // The default temporary installation holds a single company.
        QCOMPARE(w->cxComboBox1->count(), 1);
        QCOMPARE(w->cxComboBox1->itemText(0), QStringLiteral("ORVEK"));
        QVERIFY(!w->cb1->isChecked());
        QCOMPARE(QApplication::focusWidget(), w->cxComboBox1);
        // Neither button is the dialog's default, so the Enter behaviour tested further down comes
        // from the dialog's own key handling.
        QVERIFY(!w->cxButton1->isDefault() && !w->cxButton2->isDefault());
        QVERIFY(m_shown.isEmpty());
    }

    // One program font: the login, its message boxes and the main window all in Tahoma.
    void oneFontThroughout()
    {
        auto w = showLogin();
        // QFontInfo reports the family actually resolved, so the check fails if Tahoma is only
        // requested but not available.
        QCOMPARE(QFontInfo(w->cxTextEdit1->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(QApplication::font("QMessageBox")).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(QApplication::font("QLabel")).family(), QStringLiteral("Tahoma"));
    }

    void sitsInTheMiddleOfTheWorkArea()
    {
        auto w = showLogin();
        const QPoint off = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        // Up to two pixels of total offset are allowed for rounding between the frame and the work
        // area.
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    }

    void restoresRememberedLogin_data()
    {
        QTest::addColumn<QString>("animsa");
        QTest::addColumn<bool>("checked");
        QTest::newRow("True") << QStringLiteral("True") << true;
        QTest::newRow("False") << QStringLiteral("False") << false;
        // Only the exact text "True" ticks the box; any other value, or a missing key, leaves it
        // unticked.
        QTest::newRow("other text") << QStringLiteral("Evet") << false;
        QTest::newRow("missing") << QString() << false;
    }
    void restoresRememberedLogin()
    {
        QFETCH(QString, animsa);
        QFETCH(bool, checked);
        QMap<QString, QString> v{{QStringLiteral("FIRMA"), QStringLiteral("ORVEK")},
                                 {QStringLiteral("KULLANICI"), QStringLiteral("ADMIN")},
                                 {QStringLiteral("SIFRE"), EncodeText(QStringLiteral("gizli"))}};
        // The "missing" row has an empty animsa, so the ANIMSA key is left out of the file
        // altogether.
        if (!animsa.isEmpty())
            v[QStringLiteral("ANIMSA")] = animsa;
        writeAcilis(v);
        auto w = showLogin();
        QCOMPARE(w->cb1->isChecked(), checked);
        // The stored values come back whatever ANIMSA holds.
        QCOMPARE(w->cxComboBox1->currentText(), QStringLiteral("ORVEK"));
        QCOMPARE(w->cxTextEdit1->text(), QStringLiteral("ADMIN"));
        QCOMPARE(w->cxTextEdit2->text(), QStringLiteral("gizli"));
        // With the login remembered, focus starts on OK so that a single Enter logs in. Otherwise
        // it starts on the company.
        QCOMPARE(QApplication::focusWidget(),
                 checked ? static_cast<QWidget *>(w->cxButton1) : w->cxComboBox1);
    }

    void silentStops_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        // The company code must match exactly: a different case or a trailing blank is not found.
        QTest::newRow("company in other case")
            << QStringLiteral("orvek") << QStringLiteral("ADMIN") << QStringLiteral("gizli");
        QTest::newRow("company with trailing blank")
            << QStringLiteral("ORVEK ") << QStringLiteral("ADMIN") << QStringLiteral("gizli");
        QTest::newRow("no user") << QStringLiteral("ORVEK") << QString() << QStringLiteral("gizli");
        QTest::newRow("no password") << QStringLiteral("ORVEK") << QStringLiteral("ADMIN") << QString();
    }
    void silentStops()
    {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, pass);
        auto w = showLogin();
        type(*w, company, user, pass);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // These cases stop without any box, without a connection, without a main window and
        // without creating Acilis.ini.
        QVERIFY(m_shown.isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(w->cxButton1->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->cxButton1); // Enter tries again
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(!Frm_DataModule->IBDatabase.isConnected());
        QVERIFY(!QFile::exists(m_inst->acilisIni()));
    }

    void wrongUserOrPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnPassword");
        // User names are matched case-sensitively, so "admin" counts as an unknown user.
        QTest::newRow("user in other case") << QStringLiteral("admin") << QStringLiteral("gizli")
                                            << QStringLiteral("Yanlış Kullanıcı Adı") << false;
        QTest::newRow("unknown user") << QStringLiteral("VELİ") << QStringLiteral("gizli")
                                      << QStringLiteral("Yanlış Kullanıcı Adı") << false;
        // Passwords are case-sensitive too. Focus goes to the field that was wrong: the password
        // here, the user name in the other rows.
        QTest::newRow("password in other case")
            << QStringLiteral("ADMIN") << QStringLiteral("GIZLI") << QStringLiteral("Yanlış Şifre") << true;
    }
    void wrongUserOrPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QString, message);
        QFETCH(bool, focusOnPassword);
        auto w = showLogin();
        type(*w, QStringLiteral("ORVEK"), user, pass);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, QStringLiteral("Uyarı"));
        QCOMPARE(m_shown[0].text, message);
        QCOMPARE(m_shown[0].icon, QMessageBox::Critical);
        QCOMPARE(m_shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(QApplication::focusWidget(), focusOnPassword ? w->cxTextEdit2 : w->cxTextEdit1);
        QVERIFY(w->cxButton1->isEnabled()); // the next try is not blocked
        QVERIFY(w->isVisible());
        QVERIFY(!Frm_Ana_Form);
    }

    void loginWithoutRememberingWritesEmptyKeys()
    {
        // Remembered values are already in the file, so the test can show that a login without
        // remembering clears them.
        writeAcilis({{QStringLiteral("ANIMSA"), QStringLiteral("True")},
                     {QStringLiteral("FIRMA"), QStringLiteral("ESKİ")}});
        {
            auto w = showLogin();
            type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
            w->cb1->setChecked(false);
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            QVERIFY(m_shown.isEmpty());
            QVERIFY(!w->isVisible());
            QVERIFY(w->loggedIn());
        }
        QVERIFY(Frm_Ana_Form);
        QVERIFY(Frm_DataModule->IBDatabase.isConnected());
        // Exact bytes: CRLF line ends, the keys in this order, and empty values that overwrite the
        // old FIRMA.
        QCOMPARE(acilisText(),
                 QStringLiteral("[ACILIS]\r\nANIMSA=False\r\nFIRMA=\r\nKULLANICI=\r\nSIFRE=\r\n"));
        delete Frm_Ana_Form;
        // After the main window is gone, a new login window must find nothing to restore.
        auto again = showLogin();
        QVERIFY(again->cxComboBox1->currentText().isEmpty());
        QVERIFY(again->cxTextEdit1->text().isEmpty());
        QVERIFY(again->cxTextEdit2->text().isEmpty());
    }

    void rememberedLoginWithoutKeyringIsEncodedAndPrivate()
    {
        {
            auto w = showLogin();
            type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
            w->cb1->setChecked(true);
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        }
        QCOMPARE(acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
        QCOMPARE(acilis(QStringLiteral("FIRMA")), QStringLiteral("ORVEK"));
        QCOMPARE(acilis(QStringLiteral("KULLANICI")), QStringLiteral("ADMIN"));
        // The stored password equals EncodeText of the typed one, and the next line shows the
        // plain text appears nowhere in the file.
        QCOMPARE(acilis(QStringLiteral("SIFRE")), EncodeText(QStringLiteral("gizli")));
        QVERIFY(!acilisText().contains(QLatin1String("gizli")));
        // Neither the group nor others may read the file that holds the encoded password.
        QCOMPARE(QFile::permissions(m_inst->acilisIni()) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        delete Frm_Ana_Form;
        // Closing the connection makes the second login connect again, as it would on a fresh
        // start.
        Frm_DataModule->IBDatabase.close();
        auto again = showLogin();
        QCOMPARE(QApplication::focusWidget(), again->cxButton1);
        QTest::keyClick(again->cxButton1, Qt::Key_Return); // one Enter logs in
        QVERIFY(again->loggedIn());
        QVERIFY(Frm_Ana_Form);
    }

    // A password the file's code cannot carry is never stored changed: without a keyring the
    // login is remembered without it, and the user is told.
    void passwordOutsideTheCodePageIsNotStored()
    {
        // The installation is rebuilt with a password containing characters that the file's
        // encoding cannot hold.
        m_inst = std::make_unique<TempInstallation>(QStringLiteral("ORVEK"), QStringLiteral("ADMIN"),
                                                    QStringLiteral("gizli→şifre"));
        {
            auto w = showLogin();
            type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli→şifre"));
            w->cb1->setChecked(true);
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            QVERIFY(w->loggedIn());
        }
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, QStringLiteral("Bilgi"));
        // Exactly one box is shown: the information that the password cannot be remembered. The
        // login itself still succeeds.
        QVERIFY(m_shown[0].text.startsWith(QStringLiteral("Şifre bu sistemde hatırlanamıyor")));
        QCOMPARE(acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
        QCOMPARE(acilis(QStringLiteral("KULLANICI")), QStringLiteral("ADMIN"));
        // The login is remembered without the password, so SIFRE is left empty rather than holding
        // a changed form of it.
        QCOMPARE(acilis(QStringLiteral("SIFRE")), QString());

        delete Frm_Ana_Form;
        Frm_DataModule->IBDatabase.close();
        auto again = showLogin();
        QCOMPARE(again->cxTextEdit1->text(), QStringLiteral("ADMIN"));
        QVERIFY(again->cxTextEdit2->text().isEmpty()); // nothing half-remembered to fail with
    }

    void rememberedPasswordGoesToKeyring()
    {
        setSecretStore(&m_memory);
        {
            auto w = showLogin();
            type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
            w->cb1->setChecked(true);
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        }
        QCOMPARE(acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
        // With a keyring available, the file keeps only the remember flag and the names; the
        // password goes into the store as a single secret.
        QCOMPARE(acilis(QStringLiteral("SIFRE")), QString());
        QCOMPARE(m_memory.secrets.size(), 1);
        delete Frm_Ana_Form;
        auto again = showLogin();
        QCOMPARE(again->cxTextEdit2->text(), QStringLiteral("gizli"));
        // Logging in again with the box unticked must remove the secret from the keyring as well.
        again->cb1->setChecked(false);
        QTest::mouseClick(again->cxButton1, Qt::LeftButton);
        QVERIFY(m_memory.secrets.isEmpty()); // forgetting the login forgets the password too
    }

    void secondOkWhileRememberingIsIgnored_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("fare") << QStringLiteral("fare");
        QTest::newRow("Tamam'da Enter") << QStringLiteral("enter-tamam");
        QTest::newRow("şifrede Enter") << QStringLiteral("enter-sifre");
    }
    void secondOkWhileRememberingIsIgnored()
    {
        QFETCH(QString, press);
        WaitingStore store;
        setSecretStore(&store);
        auto w = showLogin();
        type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        w->cb1->setChecked(true);
        // The value starts as true, so the later check also fails if the callback never ran.
        bool enabledMeanwhile = true;
        // The callback runs inside the nested event loop of the first keyring write and presses OK
        // again, by mouse or with Enter on OK or in the password field.
        store.whileWaiting = [&] {
            enabledMeanwhile = w->cxButton1->isEnabled();
            if (press == QLatin1String("fare"))
                QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            else if (press == QLatin1String("enter-tamam"))
                QTest::keyClick(w->cxButton1, Qt::Key_Return);
            else
                QTest::keyClick(w->cxTextEdit2, Qt::Key_Return);
        };
        // The dialog must be accepted only once, however many presses reach it.
        QSignalSpy accepted(w.get(), &QDialog::accepted);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The count is taken before the extra windows are deleted, so any duplicate main window
        // still shows up in it.
        const int windows = mainWindowCount();
        // Every main window but the one the program points at would otherwise be left behind.
        QList<QPointer<QWidget>> extra;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrm_Ana_Form *>(top) && top != Frm_Ana_Form)
                extra << top;
        }
        // QPointer entries let qDeleteAll skip windows that have already been destroyed.
        qDeleteAll(extra);
        QVERIFY(store.whileWaiting == nullptr); // the store did wait
        QCOMPARE(windows, 1);
        QCOMPARE(accepted.size(), 1);
        // OK was disabled while the write was waiting, and the check after loggedIn shows it is
        // enabled again afterwards.
        QVERIFY(!enabledMeanwhile);
        QVERIFY(w->loggedIn());
        QVERIFY(w->cxButton1->isEnabled());
        QCOMPARE(store.secrets.size(), 1);
        QVERIFY(m_shown.isEmpty());
    }

    void keysMoveTheFocus()
    {
        auto w = showLogin();
        type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        w->cxComboBox1->setFocus();
        // Enter in the company field and in the user field moves focus forward; Up and Down move
        // between the fields.
        QTest::keyClick(w->cxComboBox1->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cxTextEdit1);
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->cxComboBox1);
        w->cxTextEdit1->setFocus();
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->cxTextEdit2);
        QTest::keyClick(w->cxTextEdit2, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->cxTextEdit1);
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cxTextEdit2);
        // The dialog stays open after Escape.
        QTest::keyClick(w.get(), Qt::Key_Escape); // Escape does nothing
        QVERIFY(w->isVisible());
        QTest::keyClick(w->cxTextEdit2, Qt::Key_Return); // Enter in the password presses OK
        QVERIFY(w->loggedIn());
    }

    void missingMasterDatabaseShowsErrorAndWindowStillOpens()
    {
        // The database folder points at a subfolder that does not exist, so the master database
        // cannot be opened.
        settings::writeDbSettings(m_inst->installDir(), {m_inst->root() + QLatin1String("/yok"), {}, {}});
        writeAcilis({{QStringLiteral("FIRMA"), QStringLiteral("ORVEK")}});
        auto w = showLogin();
        // A single box appears as soon as the window opens, but the window still shows, with no
        // companies and nothing restored.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, QStringLiteral("Orvek Pagrimo 1.0.1"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->cxComboBox1->count(), 0);
        QVERIFY(w->cxComboBox1->currentText().isEmpty()); // nothing restored
        type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // Trying to log in anyway shows a second box and opens no main window.
        QCOMPARE(m_shown.size(), 2);
        QVERIFY(!Frm_Ana_Form);
    }

    void missingCompanyDatabaseKeepsLoginOpen()
    {
        // Only the company's database is removed; the master database still lists the company.
        QVERIFY(QFile::remove(m_inst->companyDbPath()));
        auto w = showLogin();
        type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].title, QStringLiteral("Orvek Pagrimo 1.0.1"));
        QVERIFY(w->isVisible());
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(!Frm_DataModule->IBDatabase.isConnected());
        // Acilis.ini is written only after a successful login, so a failed connection leaves no
        // file.
        QVERIFY(!QFile::exists(m_inst->acilisIni()));
    }

    void listsAreReadAfreshAndOlderPasswordsStillWork()
    {
        auto w = showLogin();
        // Added after the window opened: a company and a user whose password is kept as typed,
        // as an older installation kept it.
        TFrm_DataModule_Firma &dm = *Frm_DataModule_Firma;
        // The rows are added through the master module's tables after the window has opened.
        dm.Tbl_Firma_Tanim->open();
        dm.Tbl_Firma_Tanim->append();
        dm.Tbl_Firma_Tanim->setValue(QStringLiteral("FIRMA_KODU"), QStringLiteral("ŞUBE"));
        dm.Tbl_Firma_Tanim->setValue(QStringLiteral("DATA_YOL"), m_inst->companyDbName());
        dm.Tbl_Firma_Tanim->post();
        dm.Tbl_Kullanici->open();
        dm.Tbl_Kullanici->append();
        dm.Tbl_Kullanici->setValue(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ESKİ"));
        // The password is stored as typed, not encoded, and the login must still accept it.
        dm.Tbl_Kullanici->setValue(QStringLiteral("SIFRE"), QStringLiteral("düz"));
        dm.Tbl_Kullanici->post();
        // The company list in the window is not refreshed, but the login still finds ŞUBE. The
        // tables are therefore read again when OK is pressed.
        QCOMPARE(w->cxComboBox1->count(), 1);
        type(*w, QStringLiteral("ŞUBE"), QStringLiteral("ESKİ"), QStringLiteral("düz"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(w->loggedIn());
    }

    void cancelWritesNothing()
    {
        auto w = showLogin();
        type(*w, QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        // Cancel closes the window without logging in, writing any file or opening the main
        // window.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->loggedIn());
        QVERIFY(!QFile::exists(m_inst->acilisIni()));
        QVERIFY(!Frm_Ana_Form);
    }
};

int main(int argc, char **argv)
{
    // The tests need the program's Application object, which is created before any slot runs.
    Application app(argc, argv);
    TestGiris test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_giris.moc"
