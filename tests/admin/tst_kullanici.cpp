/*
 * Drives the user definitions window through real clicks on the offscreen platform and checks both
 * what it shows and what reaches the KULLANICI table of the master database. Each test gets a
 * fresh TempInstallation from init, a secret store that keeps nothing, and the company data module
 * opened on the master file. cleanup destroys the main form and data modules, which commits open
 * work, before the installation is discarded. Database checks read committed rows from a separate
 * connection, so calling endProgram in between tells saved work apart from work still pending in
 * the window's transaction. Message boxes are captured by a Boxes object, and the real login
 * window proves that stored passwords are accepted.
 */
#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "admintest.h"
#include "app/MainForm.h"
#include "app/giris.h"
#include "app/secretstore.h"
#include "config/formats.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/password.h"
#include "tempinstall.h"
#include "ui/grid.h"

#include <QComboBox>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// A machine without a keyring: the login remembers nothing here.
class NoStore : public SecretStore
{
public:
    // Writes report failure, reads find nothing and removals do nothing, so no login can be
    // completed from a remembered secret.
    bool write(const QString &, const QString &) override { return false; }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    void remove(const QString &) override {}
};

} // namespace

// The user definitions window on the offscreen platform, over a throw-away installation whose
// first user is ADMIN with the password "gizli".
class TestKullanici : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    // Lives as long as the test object, so it outlives every test that installs it in init;
    // cleanup unregisters it before the installation goes.
    NoStore m_noStore;

    QString master() const { return m_inst->masterDbPath(); }

    // The data module is not kept here; endProgram and the tests reach it through the global
    // Frm_DataModule_Firma. It connects to the master database with an empty third parameter.
    void openMaster()
    {
        auto *dm = new TFrm_DataModule_Firma;
        dm->IBDatabase.setParams({master(), QStringLiteral("SYSDBA"), {}});
        dm->IBDatabase.open();
    }
    // The program ends: the connections close and commit whatever still runs.
    static void endProgram()
    {
        // Deletion order is main form first, then the company data module, then the master one,
        // matching the comment above: closing them commits what is still running.
        delete Frm_Ana_Form;
        delete Frm_DataModule;
        delete Frm_DataModule_Firma;
    }

    // Takes ownership of the window and hands it back, so the window lives until the caller's
    // scope ends.
    template <typename Window> std::unique_ptr<Window> show(std::unique_ptr<Window> w)
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        // QVERIFY returns from its enclosing function on failure, which would not compile in a
        // function returning a unique_ptr; the lambda gives it a void function to leave, and the
        // window is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }
    std::unique_ptr<TFrm_Kullanici> showWindow() { return show(std::make_unique<TFrm_Kullanici>()); }

    // Rows come back ordered by ID, so index 0 is the installed ADMIN and users added during a
    // test appear at the back.
    std::vector<Row> users(const QString &columns = QStringLiteral("KULLANICI_ADI, SIFRE"))
    {
        return committedRows(master(), QStringLiteral("SELECT ") + columns +
                                           QStringLiteral(" FROM KULLANICI ORDER BY ID"));
    }
    // Reads the display text of the KULLANICI_ADI column line by line, which is what the user sees
    // rather than the dataset's values.
    static QStringList listed(const TFrm_Kullanici &w)
    {
        QStringList names;
        const ui::Grid *list = w.cxGrid1DBTableView1;
        for (int line = 0; line < list->rowCount(); ++line)
            names << list->displayText(line, list->columnIndex(QStringLiteral("KULLANICI_ADI")));
        return names;
    }
    static void selectLine(TFrm_Kullanici &w, const QString &name)
    {
        // The line index is taken from listed, so this relies on the grid lines being in the same
        // order as their display texts.
        w.cxGrid1DBTableView1->setCurrentRow(int(listed(w).indexOf(name)));
    }

    // Starts an add, types the name into the record editor captioned "Kullanıcı Adı" and the
    // password into sifreEdit, then saves. It checks nothing; callers inspect boxes, state and
    // rows afterwards.
    static void addUser(TFrm_Kullanici &w, const QString &name, const QString &pass)
    {
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        typeInto(recordEditor(w, QStringLiteral("Kullanıcı Adı")), name);
        typeInto(w.sifreEdit, pass);
        QTest::mouseClick(w.cxButton5, Qt::LeftButton);
    }

    // Logs in through the real login window; true when the main window opened.
    bool logIn(const QString &company, const QString &user, const QString &pass)
    {
        // The login window reads its companies from the installation directory; it is a stack
        // object, so it is destroyed when this returns.
        TFrm_Giris login(m_inst->installDir());
        login.show();
        if (!QTest::qWaitForWindowExposed(&login))
            return false;
        login.cxComboBox1->setEditText(company);
        login.cxTextEdit1->setText(user);
        login.cxTextEdit2->setText(pass);
        QTest::mouseClick(login.cxButton1, Qt::LeftButton);
        // Success needs both the login's own flag and a main form created by it; either alone is a
        // failure.
        return login.loggedIn() && Frm_Ana_Form != nullptr;
    }

private slots:
    void init()
    {
        // Formats are set before the installation and data module exist, so anything they format
        // uses the program's formats.
        formats::setProgramFormats();
        m_inst = std::make_unique<TempInstallation>();
        setSecretStore(&m_noStore);
        openMaster();
    }
    void cleanup()
    {
        // Connections are closed first so pending work is committed while the installation's files
        // still exist; the installation is dropped last.
        endProgram();
        setSecretStore(nullptr);
        m_inst.reset();
    }

    void opensModallyAndClosesWithKapat()
    {
        Boxes boxes;
        QString seen;
        QStringList captions;
        // The zero-delay timer fires inside the modal loop that OpenKullanici starts, which is the
        // only way to inspect the window while it blocks.
        QTimer::singleShot(0, this, [&] {
            // The window is reached through the global Frm_Kullanici; the QPointer becomes null if
            // Kapat destroys it, so the later checks do not touch a deleted object.
            QPointer<TFrm_Kullanici> w = Frm_Kullanici;
            if (!w || !QTest::qWaitForWindowExposed(w))
                return;
            // Packs title, size, modality, state text and listed names into one string so a single
            // comparison reports every difference at once.
            seen = w->windowTitle() + u'|' + QString::number(w->width()) + u'x' +
                   QString::number(w->height()) + u'|' +
                   (QApplication::activeModalWidget() == w ? u"modal"_s : u"modeless"_s) + u'|' +
                   stateOf(*w) + u'|' + listed(*w).join(u',');
            for (int row = 0; row < w->cxDBVerticalGrid1->rowCount(); ++row)
                captions << w->cxDBVerticalGrid1->caption(row)->text();
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
            if (w && w->isVisible())
                w->done(0); // keep the test from hanging
        });
        OpenKullanici();
        // Runs pending deferred deletions so any window scheduled for deletion is gone before
        // Frm_Kullanici and the table are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(seen,
                 QStringLiteral("Kullanıcı Bilgisi|438x332|modal|gözatılıyor, Kullanıcı Listesi|ADMIN"));
        QCOMPARE(captions, QStringList({u"Kullanıcı Adı"_s, u"Şifre"_s}));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(Frm_Kullanici, nullptr);
        // Closing the window also closes the user table it browsed.
        QVERIFY(!Frm_DataModule_Firma->Tbl_Kullanici->isActive());
    }

    void addThenVazgecLeavesNothing()
    {
        Boxes boxes;
        const auto before = users();
        {
            auto w = showWindow();
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Kullanıcı Tanımları"));
            QCOMPARE(QApplication::focusWidget(), recordEditor(*w, QStringLiteral("Kullanıcı Adı")));
            typeInto(recordEditor(*w, QStringLiteral("Kullanıcı Adı")), QStringLiteral("AYŞE"));
            typeInto(w->sifreEdit, QStringLiteral("parola"));
            QTest::mouseClick(w->cxButton6, Qt::LeftButton);
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Kullanıcı Listesi"));
            QCOMPARE(listed(*w), QStringList{u"ADMIN"_s});
            QVERIFY(w->sifreEdit->text().isEmpty());
        }
        // Commits whatever the window left pending, so the comparison proves the cancel removed
        // the new row rather than merely leaving it uncommitted.
        endProgram();
        QCOMPARE(users(), before);
        QVERIFY(boxes.shown.isEmpty());
    }

    void newUserIsStoredHashedAndLogsIn()
    {
        Boxes boxes;
        const QString typed = QStringLiteral("Çok gizli 1");
        {
            auto w = showWindow();
            addUser(*w, QStringLiteral("AYŞE"), typed);
            QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Kullanıcı Listesi"));
            QCOMPARE(listed(*w), QStringList({u"ADMIN"_s, u"AYŞE"_s}));
        }
        // The login's own list was read again.
        QVERIFY(Frm_DataModule_Firma->Tbl_Kullanicilar->isActive());
        // The new name is found in the login's user list without reopening the program, so saving
        // refreshes that list too.
        QVERIFY(Frm_DataModule_Firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), u"AYŞE"_s));

        const auto rows =
            users(QStringLiteral("KULLANICI_ADI, SIFRE, YONETICI, EKLE, SIL, DEGISTIR, INCELE"));
        QCOMPARE(rows.size(), size_t(2));
        const Row &ayse = rows.back();
        QCOMPARE(ayse[0].toString(), QStringLiteral("AYŞE"));
        const QString stored = ayse[1].toString();
        // The typed text must not appear in the stored value, yet password::matches must accept
        // it.
        QVERIFY(password::isHash(stored));
        QVERIFY(!stored.contains(typed));
        QVERIFY(password::matches(stored, typed));
        // YONETICI is stored as the text "False"; the four right columns EKLE, SIL, DEGISTIR and
        // INCELE (indices 3 to 6) stay NULL.
        QCOMPARE(ayse[2].toString(), QStringLiteral("False"));
        for (int right = 3; right < 7; ++right)
            QVERIFY(ayse[size_t(right)].isNull());

        QVERIFY(logIn(QStringLiteral("ORVEK"), QStringLiteral("AYŞE"), typed));
        QVERIFY(Frm_DataModule->IBDatabase.isConnected());
        QVERIFY(boxes.shown.isEmpty());
    }

    // On a fresh installation: a company "DENEME" and a user are added, the program is started
    // again, and the user logs in to "DENEME", whose own database takes the notes.
    void newUserLogsInToNewCompanyAfterRestart()
    {
        Boxes boxes;
        // The module opened in init is removed first so the login builds its own modules as a
        // starting program would.
        endProgram();
        QVERIFY(logIn(QStringLiteral("ORVEK"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
        {
            auto firma = show(std::make_unique<TFrm_Firma_Tanimlari>(Frm_Ana_Form, m_inst->installDir()));
            QTest::mouseClick(firma->cxButton1, Qt::LeftButton);
            typeInto(recordEditor(*firma, QStringLiteral("Firma Kodu")), QStringLiteral("DENEME"));
            typeInto(recordEditor(*firma, QStringLiteral("Firma Ünvanı")), QStringLiteral("Deneme Ltd."));
            QTest::mouseClick(firma->cxButton5, Qt::LeftButton);
            // Saves the company, then closes its window before the user window opens.
            QTest::mouseClick(firma->cxButton4, Qt::LeftButton);
        }
        {
            auto w = show(std::make_unique<TFrm_Kullanici>(Frm_Ana_Form));
            addUser(*w, QStringLiteral("MEHMET"), QStringLiteral("m.1234"));
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        }
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
        endProgram();

        QVERIFY(logIn(QStringLiteral("DENEME"), QStringLiteral("MEHMET"), QStringLiteral("m.1234")));
        // The company's own file is located from DATA_YOL in FIRMA_TANIM: the database folder,
        // then DATA_YOL, then ".FDB".
        const QString dataYol =
            committedRows(master(), u"SELECT DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = 'DENEME'"_s)[0][0]
                .toString();
        const QString ownFile = m_inst->dbFolder() + u'/' + dataYol + QStringLiteral(".FDB");
        // Canonical paths are compared so a different spelling of the same file still matches.
        QCOMPARE(QFileInfo(Frm_DataModule->IBDatabase.params().database).canonicalFilePath(),
                 QFileInfo(ownFile).canonicalFilePath());

        TFrm_DataModule &company = *Frm_DataModule;
        company.Tbl_Senet->open();
        company.Tbl_Senet->append();
        company.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Deneme Borçlu"));
        company.Tbl_Senet->post();
        // Commits while keeping the transaction open, so the separate connection used by
        // committedRows sees the new note.
        company.Tr_Edit.commitRetaining();
        company.Tbl_Senet->close();
        const QString notes = QStringLiteral("SELECT COUNT(*) FROM SENET WHERE BORCLU = 'Deneme Borçlu'");
        QCOMPARE(committedRows(ownFile, notes)[0][0].toLongLong(), 1);
        // The installation's default company database has no such note, so the note went only to
        // DENEME's file.
        QCOMPARE(committedRows(m_inst->companyDbPath(), notes)[0][0].toLongLong(), 0);
        QVERIFY(boxes.shown.isEmpty());
    }

    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // When both fields are empty the name message comes first, so the name is checked before
        // the password.
        QTest::newRow("ikisi de boş")
            << QString() << QString() << u"Kullanıcı Adı boş bırakılamaz"_s << u"Kullanıcı Adı"_s;
        QTest::newRow("şifre boş") << u"AYŞE"_s << QString() << u"Şifre boş bırakılamaz"_s << u"Şifre"_s;
        QTest::newRow("ad boş") << QString() << u"parola"_s << u"Kullanıcı Adı boş bırakılamaz"_s
                                << u"Kullanıcı Adı"_s;
        // A name of spaces only counts as empty.
        QTest::newRow("ad yalnız boşluk")
            << u"  "_s << u"parola"_s << u"Kullanıcı Adı boş bırakılamaz"_s << u"Kullanıcı Adı"_s;
    }
    void emptyFieldsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, pass);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        Boxes boxes;
        const auto before = users();
        auto w = showWindow();
        addUser(*w, name, pass);
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.shown[0].kind, msg::Kind::Plain);
        QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Kullanıcı Tanımları"));
        QCOMPARE(QApplication::focusWidget(), recordEditor(*w, focused));
        // A refused save keeps the typed password in the field as well as staying in edit mode.
        QCOMPARE(w->sifreEdit->text(), pass); // nothing typed is lost
        QCOMPARE(users(), before);
    }

    void changingKeepsOrReplacesThePassword_data()
    {
        // "hash" keeps the installed hash of "gizli"; an empty value sets SIFRE to NULL; any other
        // value is written as plain text.
        QTest::addColumn<QString>("storedBefore"); // "hash": the hash of "gizli"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("accepted"); // the password that logs in afterwards
        QTest::newRow("boş bırakılır") << u"hash"_s << QString() << QString() << u"gizli"_s;
        QTest::newRow("yeni şifre") << u"hash"_s << u"yeni.şifre"_s << QString() << u"yeni.şifre"_s;
        // A user with no stored password must type one; leaving the field empty is refused.
        QTest::newRow("şifresiz kullanıcı")
            << QString() << QString() << u"Şifre boş bırakılamaz"_s << QString();
        // A plain-text password is accepted as it stands and is stored hashed after the save, even
        // though nothing was typed.
        QTest::newRow("eski, yazıldığı gibi saklanmış") << u"düz"_s << QString() << QString() << u"düz"_s;
    }
    void changingKeepsOrReplacesThePassword()
    {
        QFETCH(QString, storedBefore);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, accepted);
        if (storedBefore != QLatin1String("hash")) {
            // No WHERE clause is needed: at this point ADMIN is the only user.
            executeCommitted(master(), storedBefore.isEmpty()
                                           ? u"UPDATE KULLANICI SET SIFRE = NULL"_s
                                           : u"UPDATE KULLANICI SET SIFRE = '"_s + storedBefore + u'\'');
        }
        const QString before = users()[0][1].toString();
        Boxes boxes;
        auto w = showWindow();
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Kullanıcı Tanımları"));
        QVERIFY(w->sifreEdit->text().isEmpty()); // the stored password is never shown
        typeInto(recordEditor(*w, QStringLiteral("Kullanıcı Adı")), QStringLiteral("YÖNETİCİ"));
        typeInto(w->sifreEdit, typed);
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);

        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const auto after = users();
        if (!message.isEmpty()) {
            QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Kullanıcı Tanımları"));
            QCOMPARE(after[0][0].toString(), QStringLiteral("ADMIN"));
            return;
        }
        QCOMPARE(after[0][0].toString(), QStringLiteral("YÖNETİCİ"));
        const QString stored = after[0][1].toString();
        QVERIFY(password::isHash(stored));
        QVERIFY(password::matches(stored, accepted));
        // The stored value stays the same only when nothing was typed and it was already a hash.
        // For example, "düz" with an empty field gives a new hash, so the two differ.
        QCOMPARE(stored == before, typed.isEmpty() && password::isHash(before));
    }

    void deleteThenVazgecBringsTheUserBack_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("afterDelete");
        QTest::newRow("Evet") << QMessageBox::Yes << QStringList{u"ADMIN"_s};
        QTest::newRow("Hayır") << QMessageBox::No << QStringList({u"ADMIN"_s, u"İKİNCİ"_s});
    }
    void deleteThenVazgecBringsTheUserBack()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, afterDelete);
        // A second user with the plain password "x" is committed before the window opens, so the
        // window lists ADMIN then İKİNCİ.
        executeCommitted(master(), u"INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE) "
                                   u"VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'İKİNCİ', 'x')"_s);
        const auto before = users();
        Boxes boxes;
        // Boxes answers the delete question with this button: Yes removes İKİNCİ from the list, No
        // keeps it.
        boxes.answer = answer;
        {
            auto w = showWindow();
            selectLine(*w, QStringLiteral("İKİNCİ"));
            QTest::mouseClick(w->cxButton3, Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
            QCOMPARE(boxes.shown[0].title, QStringLiteral("Bilgi"));
            QCOMPARE(boxes.shown[0].icon, QMessageBox::Warning);
            QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(listed(*w), afterDelete);
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Kullanıcı Listesi"));

            // Starting an add and cancelling it brings a deleted İKİNCİ back, because the delete
            // was never committed.
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            QTest::mouseClick(w->cxButton6, Qt::LeftButton);
            QCOMPARE(listed(*w), QStringList({u"ADMIN"_s, u"İKİNCİ"_s}));
        }
        endProgram();
        // Even after the program-end commit, İKİNCİ is still stored, so the cancel undid the
        // delete rather than hiding it.
        QCOMPARE(users(), before);
    }

    void deletingTheOnlyUserKeepsTheWindowOpen()
    {
        Boxes boxes;
        auto w = showWindow();
        // No line is selected, so the first one, ADMIN, is deleted; the default answer of Boxes
        // lets the deletion go ahead.
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QVERIFY(listed(*w).isEmpty());
        // With an empty list Kapat is refused with a plain "Kullanıcı Ekleyiniz" box and the
        // window stays open.
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList({u"Kullanıcı kaydını silmek istiyor musunuz ?"_s, u"Kullanıcı Ekleyiniz"_s}));
        QCOMPARE(boxes.shown[1].kind, msg::Kind::Plain);
        QVERIFY(w->isVisible());

        // The window can be left once a user has been added and saved.
        addUser(*w, QStringLiteral("YENİ"), QStringLiteral("parola"));
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(users()[0][0].toString(), QStringLiteral("YENİ"));
        // Only YENİ remains committed, so saving the new user also committed the earlier deletion
        // of ADMIN.
        QCOMPARE(users().size(), size_t(1)); // the save committed the deletion too
    }

    void uncommittedDeletionIsCommittedAtProgramEnd()
    {
        executeCommitted(master(), u"INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE) "
                                   u"VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'GİDEN', 'x')"_s);
        Boxes boxes;
        {
            auto w = showWindow();
            selectLine(*w, QStringLiteral("GİDEN"));
            QTest::mouseClick(w->cxButton3, Qt::LeftButton);
            QCOMPARE(listed(*w), QStringList{u"ADMIN"_s});
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
            QVERIFY(!w->isVisible());
        }
        // Closing the window does not commit the deletion; the separate connection still sees both
        // users until endProgram.
        QCOMPARE(users().size(), size_t(2)); // not yet committed
        endProgram();
        const auto after = users();
        QCOMPARE(after.size(), size_t(1));
        QCOMPARE(after[0][0].toString(), QStringLiteral("ADMIN"));
    }

    void passwordIsNeverShown()
    {
        Boxes boxes;
        const QString typed = QStringLiteral("GörünmezŞifre");
        auto w = showWindow();
        addUser(*w, QStringLiteral("AYŞE"), typed);
        const QString stored = users().back()[1].toString();
        const ui::Grid *list = w->cxGrid1DBTableView1;
        const int sifre = list->columnIndex(QStringLiteral("SIFRE"));
        for (int line = 0; line < list->rowCount(); ++line) {
            // The password column shows something for every line, but no cell may contain the
            // typed password, ADMIN's "gizli" or the "$argon2" hash prefix.
            QVERIFY(!list->displayText(line, sifre).isEmpty());
            for (int column = 0; column < list->columnCount(); ++column) {
                const QString cell = list->displayText(line, column);
                QVERIFY2(!cell.contains(typed) && !cell.contains(QStringLiteral("gizli")) &&
                             !cell.contains(QStringLiteral("$argon2")),
                         qPrintable(cell));
            }
        }
        QVERIFY(!stored.contains(typed));

        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QVERIFY(w->sifreEdit->text().isEmpty());
        typeInto(w->sifreEdit, QStringLiteral("abc"));
        // Password echo mode keeps the typed characters out of the field's display text.
        QCOMPARE(w->sifreEdit->echoMode(), QLineEdit::Password);
        QVERIFY(!w->sifreEdit->displayText().contains(QStringLiteral("abc")));
        QTest::mouseClick(w->cxButton6, Qt::LeftButton);
        QVERIFY(w->sifreEdit->text().isEmpty());
    }

    void rowBeingEditedStaysCurrent_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<int>("boxesShown");
        // A click on another line shows no box; each button pressed during editing shows exactly
        // one.
        QTest::newRow("listede başka satıra tıklamak") << u"click"_s << 0;
        QTest::newRow("yeniden Kullanıcı Ekle") << u"ekle"_s << 1;
        QTest::newRow("Kullanıcı Değiştir") << u"degistir"_s << 1;
        QTest::newRow("Kullanıcı Sil") << u"sil"_s << 1;
    }
    void rowBeingEditedStaysCurrent()
    {
        QFETCH(QString, attempt);
        QFETCH(int, boxesShown);
        Boxes boxes;
        const auto before = users();
        auto w = showWindow();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The local name shadows the users method, which is why this->users() is used further
        // down.
        DataSet *users = Frm_DataModule_Firma->Tbl_Kullanici;
        const int added = users->currentRow();
        // Turns to the page control's first page so the grid is reachable for the click while the
        // new row is still in edit.
        w->cxPageControl1->setCurrentIndex(0);
        if (attempt == QLatin1String("click")) {
            QTableView *view = w->cxGrid1DBTableView1->view();
            // Clicks the centre of row 0, column 1, a line other than the one being added.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(0, 1)).center());
        } else {
            QPushButton *b = attempt == QLatin1String("ekle")       ? w->cxButton1
                             : attempt == QLatin1String("degistir") ? w->cxButton2
                                                                    : w->cxButton3;
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(boxes.shown.size(), boxesShown);
        QCOMPARE(users->currentRow(), added);
        // The record count still includes the unsaved new row, so the attempt neither cancelled
        // nor posted it.
        QCOMPARE(users->recordCount(), int(before.size()) + 1);
        QVERIFY(stateOf(*w).startsWith(u"düzenleniyor, "_s));

        typeInto(recordEditor(*w, QStringLiteral("Kullanıcı Adı")), QStringLiteral("AYŞE"));
        typeInto(w->sifreEdit, QStringLiteral("parola"));
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), boxesShown);
        auto after = this->users();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.back()[0].toString(), QStringLiteral("AYŞE"));
        // Dropping the added row must leave exactly the rows read before, so no other user was
        // touched.
        after.pop_back();
        QCOMPARE(after, before);
    }

    void withoutUsers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("Kullanıcı Değiştir")
            << u"degistir"_s << u"Değiştirilecek kullanici kaydı bulunamadı !"_s;
        QTest::newRow("Kullanıcı Sil") << u"sil"_s << u"Silinecek kullanıcı kaydı bulunamadı !"_s;
    }
    void withoutUsers()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // All users are deleted and committed before the window opens, so its list starts empty.
        executeCommitted(master(), QStringLiteral("DELETE FROM KULLANICI"));
        Boxes boxes;
        auto w = showWindow();
        QTest::mouseClick(button == QLatin1String("degistir") ? w->cxButton2 : w->cxButton3, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Bilgi"));
        // These refusals use an Information icon and the title "Bilgi", and the window stays in
        // browse mode.
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Information);
        QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Kullanıcı Listesi"));
    }
};

// Builds the test executable's main function, which runs every private slot above, with init and
// cleanup around each one.
QTEST_MAIN(TestKullanici)
#include "tst_kullanici.moc"
