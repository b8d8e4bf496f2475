/*
 * Drives the company definitions window end to end over a throw-away installation. init makes a
 * fresh installation and opens the master database through the data module; cleanup drops both.
 * Each test clicks and types as a user would, then judges the outcome three ways: what another
 * connection sees through committedRows, the files in the database folder, and the message boxes
 * that a Boxes responder collected instead of showing. The helpers rebuild, from the clock, the
 * database names the window is expected to form. They also make the folder unwritable for the
 * failure cases.
 */
#include "admin/Firma.h"
#include "admin/companydatabase.h"
#include "admintest.h"
#include "config/formats.h"
#include "config/paths.h"
#include "data/datamodul_firma.h"
#include "diskfull.h"
#include "tempinstall.h"
#include "ui/grid.h"

#include <QRegularExpression>
#include <QTableView>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// While it lives, no file can be made in the folder: read-only for a user, immutable for root,
// whom permissions do not stop.
class UnwritableFolder
{
public:
    // The effective user decides the method: an ordinary user loses write permission on the
    // folder. Root, whom permissions do not stop, gets the folder's immutable attribute set
    // through ioctl.
    explicit UnwritableFolder(const QString &folder)
        : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_permissions = QFile::permissions(folder);
            // The folder is left with owner read and search only, and the old permissions are kept
            // to be put back.
            m_works = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        // Both the open and the reading of the current flags must succeed. Where the file system
        // lacks these flags, m_works stays false and the test skips.
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
            // The immutable bit is added to the flags just read, so the other flags are kept.
            int immutable = m_flags | FS_IMMUTABLE_FL;
            m_works = ::ioctl(m_fd, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    ~UnwritableFolder()
    {
        // m_fd is set only on root's path, so it tells which change to undo. The saved flags go
        // back only if setting them worked.
        if (m_fd >= 0) {
            if (m_works)
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
            ::close(m_fd);
        } else if (m_works) {
            // The permissions are restored only if they were changed.
            QFile::setPermissions(m_folder, m_permissions);
        }
    }
    // A copy would undo the same change a second time.
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;
    bool works() const { return m_works; }

private:
    QString m_folder;
    QFile::Permissions m_permissions;
    int m_fd = -1;
    int m_flags = 0;
    bool m_works = false;
};

// The database name of a moment, written out here as the user reads it: 2019_14_05_33.
QString nameOf(const QDateTime &t)
{
    // Numbers are zero-padded to two digits, so 5 becomes "05".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    // The name holds only the year, hour, minute and second: 25 April 2019, 14:05:33 gives
    // "2019_14_05_33".
    return QString::number(t.date().year()) + u'_' + two(t.time().hour()) + u'_' + two(t.time().minute()) +
           u'_' + two(t.time().second());
}

// Whether the name is that of a second between the two moments, with or without a "_n" ending.
bool namedForMoment(const QString &name, const QDateTime &before, const QDateTime &after)
{
    // The base is the first four pieces split at '_': "2019_14_05_33_2" gives base "2019_14_05_33"
    // and ending "_2".
    const QString base = name.section(u'_', 0, 3);
    // Any ending must be '_' followed by a digit from 2 to 9 and any further digits: "_2" and
    // "_37" pass, while "_1" and "_x" fail.
    if (name != base &&
        !QRegularExpression(QStringLiteral("^_[2-9][0-9]*$")).match(name.mid(base.size())).hasMatch())
        return false;
    // The start is rounded down to the whole second, so a name formed in the same second as before
    // still counts. Then each second up to after is tried.
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
        if (nameOf(t) == base)
            return true;
    }
    return false;
}

} // namespace

// The company definitions window on the offscreen platform, over a throw-away installation.
class TestFirma : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    // The master connection stays open for the whole test, as the program's own would.
    std::unique_ptr<TFrm_DataModule_Firma> m_dm;

    QString master() const { return m_inst->masterDbPath(); }
    QString templatePath() const
    {
        // Every new company's file is compared against this empty database.
        return paths::dbFile(m_inst->dbFolder(), QStringLiteral("Bos_Data/DATA.FDB"));
    }

    std::unique_ptr<TFrm_Firma_Tanimlari> showWindow()
    {
        auto w = std::make_unique<TFrm_Firma_Tanimlari>(nullptr, m_inst->installDir());
        w->show();
        QApplication::setActiveWindow(w.get());
        // QVERIFY returns from the function it sits in, which must return nothing, hence the
        // lambda. A failed wait records the failure, but the window is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }

    // The program ends: the master connection closes and commits whatever still runs.
    void endProgram() { m_dm.reset(); }

    // Rows come ordered by ID, so the newest company is last. They are read through a separate
    // connection, so only committed rows appear.
    std::vector<Row> companies(const QString &columns = QStringLiteral("FIRMA_KODU, DATA_YOL"))
    {
        return committedRows(master(), QStringLiteral("SELECT ") + columns +
                                           QStringLiteral(" FROM FIRMA_TANIM ORDER BY ID"));
    }

    // Returns the list line that shows both the code and the database name, or -1 if there is
    // none.
    static int lineOf(const TFrm_Firma_Tanimlari &w, const QString &code, const QString &database)
    {
        const ui::Grid *list = w.cxGrid1DBTableView1;
        for (int line = 0; line < list->rowCount(); ++line) {
            if (list->displayText(line, list->columnIndex(QStringLiteral("FIRMA_KODU"))) == code &&
                list->displayText(line, list->columnIndex(QStringLiteral("DATA_YOL"))) == database)
                return line;
        }
        return -1;
    }

private slots:
    void init()
    {
        // Sets the program's own formats, so separators and time formats are those seen after
        // login.
        formats::setProgramFormats(); // as after login
        m_inst = std::make_unique<TempInstallation>();
        m_dm = std::make_unique<TFrm_DataModule_Firma>();
        m_dm->IBDatabase.setParams({master(), QStringLiteral("SYSDBA"), {}});
        m_dm->IBDatabase.open();
    }
    void cleanup()
    {
        // The connection is closed before the installation holding its database is removed.
        m_dm.reset();
        m_inst.reset();
    }

    void opensModallyAndClosesWithKapat()
    {
        Boxes boxes;
        QStringList captions;
        QString seen;
        // OpenFirmaTanimlari runs the window modally and returns only once it closes. The checks
        // are therefore queued to run inside its event loop.
        QTimer::singleShot(0, this, [&] {
            // The QPointer turns null once the window is deleted after closing.
            QPointer<TFrm_Firma_Tanimlari> w = Frm_Firma_Tanimlari;
            if (!w || !QTest::qWaitForWindowExposed(w))
                return;
            seen = w->windowTitle() + u'|' + QString::number(w->width()) + u'x' +
                   QString::number(w->height()) + u'|' +
                   (QApplication::activeModalWidget() == w ? u"modal"_s : u"modeless"_s) + u'|' + stateOf(*w);
            for (int row = 0; row < w->cxDBVerticalGrid1->rowCount(); ++row)
                captions << w->cxDBVerticalGrid1->caption(row)->text();
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
            if (w && w->isVisible())
                w->done(0); // keep the test from hanging
        });
        OpenFirmaTanimlari();
        // Delivers pending deferred deletions, so the window is really gone before
        // Frm_Firma_Tanimlari is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(seen, QStringLiteral("Firma Bilgisi|440x478|modal|gözatılıyor, Firma Listesi"));
        QCOMPARE(captions,
                 QStringList({u"Firma Kodu"_s, u"Firma Ünvanı"_s, u"Adresi"_s, u"Adres Devamı"_s,
                              u"Telefon No"_s, u"Faks No"_s, u"Gsm No"_s, u"Vergi Dairesi"_s, u"Vergi No"_s,
                              u"Web Adresi"_s, u"E-Mail Adresi"_s, u"Banka Adı"_s, u"Banka Şube"_s,
                              u"Şube Kodu"_s, u"Hesap No"_s, u"Notlar"_s, u"Veri Tabanı Adı"_s}));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(Frm_Firma_Tanimlari, nullptr);
        // Closing the window also closes the company table.
        QVERIFY(!m_dm->Tbl_Firma_Tanim->isActive());
    }

    void addThenVazgecLeavesNothing()
    {
        Boxes boxes;
        const auto before = companies();
        const QStringList files = filesIn(m_inst->dbFolder());
        {
            auto w = showWindow();
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            // Starting an add switches to editing on the definitions tab, with the focus on the
            // code.
            QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Firma Tanımları"));
            QCOMPARE(QApplication::focusWidget(), recordEditor(*w, QStringLiteral("Firma Kodu")));
            typeInto(recordEditor(*w, QStringLiteral("Firma Kodu")), QStringLiteral("DENEME"));
            QTest::mouseClick(w->cxButton6, Qt::LeftButton);
            // Cancelling returns to browsing with as many list lines as before.
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
            QCOMPARE(w->cxGrid1DBTableView1->rowCount(), int(before.size()));
        }
        // Ending the program commits whatever the master connection still had pending. An insert
        // left behind by the cancel would now show.
        endProgram();
        QCOMPARE(companies(), before);
        QCOMPARE(filesIn(m_inst->dbFolder()), files);
        QVERIFY(boxes.shown.isEmpty());
    }

    void addAndSaveMakesTheDatabase_data()
    {
        // Each row types one value into one captioned editor and names the column that must hold
        // the stored result.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yalnız kod") << u"Firma Kodu"_s << u"DENEME"_s << u"FIRMA_KODU"_s << u"DENEME"_s;
        QTest::newRow("başka firmanın kodu")
            << u"Firma Kodu"_s << u"ORVEK"_s << u"FIRMA_KODU"_s << u"ORVEK"_s;
        QTest::newRow("ünvan") << u"Firma Ünvanı"_s << u"Çağrı Işık Öğün Ltd. Şti."_s << u"UNVANI"_s
                               << u"Çağrı Işık Öğün Ltd. Şti."_s;
        // The GSM editor's mask turns the ten digits typed into "(532)123-4567".
        QTest::newRow("gsm maskesi") << u"Gsm No"_s << u"5321234567"_s << u"GSM"_s << u"(532)123-4567"_s;
        // The "\n" is typed as Return inside the memo's drop-down box.
        QTest::newRow("notlar") << u"Notlar"_s << u"Birinci satır\nİkinci satır"_s << u"NOTLAR"_s
                                << u"Birinci satır\nİkinci satır"_s;
        QTest::newRow("hesap no") << u"Hesap No"_s << u"TR12 0006"_s << u"OZEL_ALAN_4"_s << u"TR12 0006"_s;
    }
    void addAndSaveMakesTheDatabase()
    {
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // Every company needs a code, so rows typing into another editor also type "DENEME" as the
        // code.
        const QString code = caption == QLatin1String("Firma Kodu") ? typed : u"DENEME"_s;
        Boxes boxes;
        const auto before = companies();
        // start and end bracket the save, so the database name can be checked against the clock.
        const QDateTime start = QDateTime::currentDateTime();
        QString listed;
        {
            auto w = showWindow();
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            if (caption != QLatin1String("Firma Kodu"))
                typeInto(recordEditor(*w, QStringLiteral("Firma Kodu")), code);
            typeInto(recordEditor(*w, caption), typed);
            QTest::mouseClick(w->cxButton5, Qt::LeftButton);
            // Any box here is a failure, and its texts go into the failure message.
            QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
            // 0 means no operation is pending; other tests see 1 while adding and 2 while
            // changing.
            QCOMPARE(w->Firma_Islem, 0);
            const auto rows = companies(QStringLiteral("DATA_YOL"));
            // This is the new company's database name, taken from the last row by ID.
            listed = rows.back()[0].toString();
            QVERIFY(lineOf(*w, code, listed) >= 0);
            QCOMPARE(m_dm->Tbl_Firma_Tanim->currentRow(), 0); // the list is read again from the top
        }
        const QDateTime end = QDateTime::currentDateTime();

        const auto after = companies(QStringLiteral("FIRMA_KODU, DATA_YOL, ") + column);
        // There is exactly one company more. The last one carries the code, the listed database
        // and the stored value.
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.back()[0].toString(), code);
        QCOMPARE(after.back()[1].toString(), listed);
        QCOMPARE(after.back()[2].toString(), stored);
        QVERIFY2(namedForMoment(listed, start, end), qPrintable(listed));
        const QString file = m_inst->dbFolder() + u'/' + listed + QStringLiteral(".FDB");
        QVERIFY(QFileInfo::exists(file));
        // The new database file is a byte-for-byte copy of the empty template.
        QVERIFY(contentOf(file) == contentOf(templatePath()));
        // The '_' of the name is the name's own: times are still written with ':'.
        QCOMPARE(formats::current().timeSeparator, QChar(u':'));
        QCOMPARE(formats::formatDateTime(QStringLiteral("hh:nn:ss"),
                                         QDateTime(QDate(2019, 4, 25), QTime(14, 5, 33))),
                 QStringLiteral("14:05:33"));
    }

    void changeKeepsDatabaseAndHiddenColumns()
    {
        Boxes boxes;
        // Columns the record page does not show are filled through another connection. A change
        // made through the window must leave them as they are.
        executeCommitted(master(),
                         QStringLiteral("UPDATE FIRMA_TANIM SET POSTA_KODU = '34710', ILCE = 'Kadıköy', "
                                        "IL = 'İstanbul', TELEFON_2 = '(216)555-0000'"));
        const QString hidden = QStringLiteral("POSTA_KODU, ILCE, IL, TELEFON_2");
        const auto before = companies(QStringLiteral("DATA_YOL, ") + hidden);
        const QStringList files = filesIn(m_inst->dbFolder());
        {
            auto w = showWindow();
            QTest::mouseClick(w->cxButton2, Qt::LeftButton);
            QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Firma Tanımları"));
            // Starting a change sets Firma_Islem to 2.
            QCOMPARE(w->Firma_Islem, 2);
            typeInto(recordEditor(*w, QStringLiteral("Firma Ünvanı")), QStringLiteral("Yeni Ünvan A.Ş."));
            QTest::mouseClick(w->cxButton5, Qt::LeftButton);
            QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
        }
        QVERIFY(boxes.shown.isEmpty());
        // The hidden columns and the database name survive. No database file is added or removed.
        QCOMPARE(companies(QStringLiteral("DATA_YOL, ") + hidden), before);
        QCOMPARE(companies(QStringLiteral("UNVANI")).front()[0].toString(),
                 QStringLiteral("Yeni Ünvan A.Ş."));
        QCOMPARE(filesIn(m_inst->dbFolder()), files);
    }

    void emptyCodeIsRefused_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        // An empty code and one of blanks only are both refused. The third case clears the code of
        // an existing company.
        QTest::newRow("ekle, boş") << true << QString();
        QTest::newRow("ekle, yalnız boşluk") << true << u"   "_s;
        QTest::newRow("değiştir, silinmiş") << false << QString();
    }
    void emptyCodeIsRefused()
    {
        QFETCH(bool, adding);
        QFETCH(QString, code);
        Boxes boxes;
        const auto before = companies();
        const QStringList files = filesIn(m_inst->dbFolder());
        auto w = showWindow();
        QTest::mouseClick(adding ? w->cxButton1 : w->cxButton2, Qt::LeftButton);
        QWidget *codeEditor = recordEditor(*w, QStringLiteral("Firma Kodu"));
        typeInto(codeEditor, code);
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);

        QCOMPARE(boxes.texts(), QStringList{u"Firma Kodu boş bırakılamaz"_s});
        // A single plain box, which carries the application title.
        QCOMPARE(boxes.shown[0].kind, msg::Kind::Plain);
        QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Firma Tanımları"));
        // The operation stays pending, and the focus goes back to the code so it can be typed.
        QCOMPARE(w->Firma_Islem, adding ? 1 : 2);
        QCOMPARE(QApplication::focusWidget(), codeEditor);
        QCOMPARE(companies(), before);
        QCOMPARE(filesIn(m_inst->dbFolder()), files);

        // Editing goes on: with a code the same "Kaydet" saves.
        typeInto(codeEditor, QStringLiteral("YENİ"));
        // The same button now saves, with no further box.
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
        const auto after = companies();
        // Adding gains one company and one file; changing keeps both counts.
        QCOMPARE(after.size(), before.size() + (adding ? 1 : 0));
        QCOMPARE(after.back()[0].toString(), QStringLiteral("YENİ"));
        QCOMPARE(filesIn(m_inst->dbFolder()).size(), files.size() + (adding ? 1 : 0));
    }

    void freeNames_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QString>("name");
        // With no file and no name in use, the moment's own name is given.
        QTest::newRow("boş") << QStringList() << QStringList() << u"2019_14_05_33"_s;
        // An existing file of that name moves the answer to "_2", whatever the letter case of the
        // extension.
        QTest::newRow("dosya var") << QStringList{u"2019_14_05_33.FDB"_s} << QStringList()
                                   << u"2019_14_05_33_2"_s;
        QTest::newRow("küçük harfli dosya")
            << QStringList{u"2019_14_05_33.fdb"_s} << QStringList() << u"2019_14_05_33_2"_s;
        // With "_2" taken as well, the next number is used.
        QTest::newRow("_2 de var") << QStringList{u"2019_14_05_33.FDB"_s, u"2019_14_05_33_2.FDB"_s}
                                   << QStringList() << u"2019_14_05_33_3"_s;
        // A name that a company already holds counts as taken even without a file.
        QTest::newRow("bir firma adı tutuyor")
            << QStringList() << QStringList{u"2019_14_05_33"_s} << u"2019_14_05_33_2"_s;
        // Files and names from other seconds do not matter.
        QTest::newRow("başka saat") << QStringList{u"2019_14_05_34.FDB"_s} << QStringList{u"2019_14_05_32"_s}
                                    << u"2019_14_05_33"_s;
        // A file whose name only begins with the database file's name, here with ".kopya" after
        // ".FDB", does not take it.
        QTest::newRow("yarım kalmış kopya")
            << QStringList{u"2019_14_05_33.FDB.kopya"_s} << QStringList() << u"2019_14_05_33"_s;
    }
    void freeNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, inUse);
        QFETCH(QString, name);
        // The files are made empty; only their names count.
        QTemporaryDir folder;
        for (const QString &f : files) {
            QFile file(folder.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(companydb::freeName(folder.path(), QDateTime(QDate(2019, 4, 25), QTime(14, 5, 33)), inUse),
                 name);
    }

    void takenNameIsNeverReplaced()
    {
        Boxes boxes;
        // Every name "Kaydet" could form in the next seconds is taken by a file of its own.
        const QDateTime now = QDateTime::currentDateTime();
        QMap<QString, QByteArray> taken;
        // Twenty seconds leave room for however long showing the window and saving take.
        for (int s = 0; s < 20; ++s) {
            const QString name = nameOf(now.addSecs(s));
            // Each file gets content of its own, so a replaced file would show.
            taken[name] = "eski veri tabanı " + name.toLatin1();
            QFile f(m_inst->dbFolder() + u'/' + name + QStringLiteral(".FDB"));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(taken[name]) > 0);
        }
        {
            auto w = showWindow();
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
            typeInto(recordEditor(*w, QStringLiteral("Firma Kodu")), QStringLiteral("DENEME"));
            QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        }
        QVERIFY(boxes.shown.isEmpty());
        const QString name = companies().back()[1].toString();
        // The save found its second's name taken and added "_2" to it.
        QVERIFY2(name.endsWith(QLatin1String("_2")) && taken.contains(name.chopped(2)), qPrintable(name));
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            QCOMPARE(contentOf(m_inst->dbFolder() + u'/' + it.key() + QStringLiteral(".FDB")), it.value());
        QVERIFY(contentOf(m_inst->dbFolder() + u'/' + name + QStringLiteral(".FDB")) ==
                contentOf(templatePath()));
    }

    void createNeverReplacesAFile_data()
    {
        QTest::addColumn<QString>("existing");
        // An existing file of the same name, with the extension in upper case or in lower case.
        QTest::newRow("aynı ad") << u"2019_14_05_33.FDB"_s;
        QTest::newRow("küçük harfle") << u"2019_14_05_33.fdb"_s;
    }
    void createNeverReplacesAFile()
    {
        QFETCH(QString, existing);
        const QString path = m_inst->dbFolder() + u'/' + existing;
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("eski veri tabanı") > 0);
        old.close();
        const QStringList files = filesIn(m_inst->dbFolder());
        QString message;
        try {
            // create must refuse with an AppError rather than write over the file.
            companydb::create(settings::readDbSettings(m_inst->installDir()), u"2019_14_05_33"_s);
        } catch (const AppError &e) {
            message = e.message();
        }
        // The message must say the file already exists ("zaten var") and give its full path.
        QVERIFY2(message.contains(u"zaten var"_s) && message.contains(path), qPrintable(message));
        // The old file and the folder listing are left untouched.
        QCOMPARE(contentOf(path), QByteArray("eski veri tabanı"));
        QCOMPARE(filesIn(m_inst->dbFolder()), files);
    }

    void failedCopySavesNothing_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("namesTemplate");
        // Only a missing template names the template's path in the box. The other two causes name
        // the database folder.
        QTest::newRow("boş veri tabanı yok")
            << u"template"_s << u"boş veri tabanı dosyası bulunamadı"_s << true;
        QTest::newRow("klasöre yazılamıyor") << u"folder"_s << u"klasöre yazma izni yok"_s << false;
        QTest::newRow("disk dolu") << u"disk"_s << u"diskte yeterli yer yok"_s << false;
    }
    void failedCopySavesNothing()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        QFETCH(bool, namesTemplate);
        Boxes boxes;
        const auto before = companies();
        const QByteArray empty = contentOf(templatePath());
        auto w = showWindow();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        typeInto(recordEditor(*w, QStringLiteral("Firma Kodu")), QStringLiteral("DENEME"));
        // The folder is listed after typing, so only files made by the save could differ.
        const QStringList files = filesIn(m_inst->dbFolder());
        {
            // Both objects live only in this block, so the folder and the disk are restored before
            // the checks and the second save.
            std::optional<UnwritableFolder> unwritable;
            std::optional<DiskFull> full;
            if (cause == QLatin1String("template"))
                QVERIFY(QFile::remove(templatePath()));
            if (cause == QLatin1String("folder")) {
                unwritable.emplace(m_inst->dbFolder());
                // Some file systems take neither change, and there the case is skipped.
                if (!unwritable->works())
                    QSKIP("the folder cannot be made unwritable on this file system");
            }
            if (cause == QLatin1String("disk"))
                full.emplace();
            QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        }

        // Exactly one box, titled "Uyarı".
        QCOMPARE(boxes.shown.size(), 1);
        const msg::Shown box = boxes.shown[0];
        QCOMPARE(box.title, QStringLiteral("Uyarı"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Firma veri tabanı oluşturulamadı; firma kaydedilmedi.")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        // The box names either the template's path or the folder followed by '/'.
        const QString named = namesTemplate ? templatePath() : m_inst->dbFolder() + u'/';
        QVERIFY2(box.text.contains(named), qPrintable(box.text));
        // The window is still adding, with what was typed kept.
        QCOMPARE(stateOf(*w), QStringLiteral("düzenleniyor, Firma Tanımları"));
        QCOMPARE(w->Firma_Islem, 1);
        QCOMPARE(companies(), before);
        QStringList left = filesIn(m_inst->dbFolder());
        QCOMPARE(left, files); // no partial copy, under any name

        // Once the cause is gone the same "Kaydet" saves what was typed.
        if (cause == QLatin1String("template")) {
            // The template is written back with the bytes read before it was removed.
            QFile f(templatePath());
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(empty) == empty.size());
        }
        // The same button now saves, showing no further box.
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
        const auto after = companies();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.back()[0].toString(), QStringLiteral("DENEME"));
        // The new file holds the template's bytes.
        QVERIFY(contentOf(m_inst->dbFolder() + u'/' + after.back()[1].toString() + QStringLiteral(".FDB")) ==
                empty);
    }

    void rowBeingEditedStaysCurrent_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<int>("boxesShown");
        // Moving in the list shows no box; starting another add or a change shows one.
        QTest::newRow("listede başka satıra tıklamak") << u"click"_s << 0;
        QTest::newRow("listede yukarı ok") << u"key"_s << 0;
        QTest::newRow("yeniden Firma Ekle") << u"ekle"_s << 1;
        QTest::newRow("Firma Değiştir") << u"degistir"_s << 1;
    }
    void rowBeingEditedStaysCurrent()
    {
        QFETCH(QString, attempt);
        QFETCH(int, boxesShown);
        Boxes boxes;
        const auto before = companies();
        auto w = showWindow();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The new row is appended after the existing ones, so its index equals the number of
        // companies before.
        const int added = m_dm->Tbl_Firma_Tanim->currentRow();
        QCOMPARE(added, int(before.size()));

        w->cxPageControl1->setCurrentIndex(0); // the list tab stays reachable
        QTableView *view = w->cxGrid1DBTableView1->view();
        if (attempt == QLatin1String("click")) {
            // Column 1 of the first line of the list.
            const QModelIndex first = view->model()->index(0, 1);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        } else if (attempt == QLatin1String("key")) {
            QTest::keyClick(view, Qt::Key_Up);
        } else {
            QTest::mouseClick(attempt == QLatin1String("ekle") ? w->cxButton1 : w->cxButton2, Qt::LeftButton);
        }
        // No attempt leaves the new row or adds another, and the add stays pending.
        QCOMPARE(boxes.shown.size(), boxesShown);
        QCOMPARE(m_dm->Tbl_Firma_Tanim->currentRow(), added);
        QCOMPARE(m_dm->Tbl_Firma_Tanim->recordCount(), int(before.size()) + 1);
        QCOMPARE(w->Firma_Islem, 1);

        // Saving afterwards still works on the same row.
        typeInto(recordEditor(*w, QStringLiteral("Firma Kodu")), QStringLiteral("DENEME"));
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), boxesShown);
        auto after = companies();
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.back()[0].toString(), QStringLiteral("DENEME"));
        QVERIFY(QFileInfo::exists(m_inst->dbFolder() + u'/' + after.back()[1].toString() +
                                  QStringLiteral(".FDB")));
        // Once the new company is taken off, the list matches the one before.
        after.pop_back();
        QCOMPARE(after, before); // the other companies are as they were
    }

    void changeWithoutCompanies()
    {
        // The companies are deleted through another connection before the window opens, so its
        // list starts empty.
        executeCommitted(master(), QStringLiteral("DELETE FROM FIRMA_TANIM"));
        Boxes boxes;
        auto w = showWindow();
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{u"Değiştirilecek firma kaydı bulunamadı !"_s});
        // The box is titled "Bilgi" with the information icon, and the window keeps browsing.
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Bilgi"));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Information);
        QCOMPARE(stateOf(*w), QStringLiteral("gözatılıyor, Firma Listesi"));
    }

    // Only reachable while a row is being edited outside the record page, which the window
    // itself never leaves behind.
    void kapatAsksAboutPendingChanges_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("stored");
        // Yes saves the pending title; No keeps the stored one.
        QTest::newRow("Evet") << QMessageBox::Yes << u"Bekleyen Ünvan"_s;
        QTest::newRow("Hayır") << QMessageBox::No << u"Orvek Yazılım Ltd. Şti."_s;
    }
    void kapatAsksAboutPendingChanges()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, stored);
        Boxes boxes;
        boxes.answer = answer;
        auto w = showWindow();
        // Setting the value directly on the table leaves a pending change outside the record page.
        m_dm->Tbl_Firma_Tanim->setValue(u"UNVANI"_s, u"Bekleyen Ünvan"_s);
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        // Kapat asks under "Onay" with the information icon, then closes whichever way the
        // question is answered.
        QCOMPARE(boxes.texts(), QStringList{u"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"_s});
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Onay"));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Information);
        QVERIFY(!w->isVisible());
        // The first company's title, as committed.
        QCOMPARE(companies(u"UNVANI"_s).front()[0].toString(), stored);
    }

    void closeRequestActsAsKapat_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("closes");
        // While browsing, a close request closes the window; while adding, it does not.
        QTest::newRow("gözatılırken") << false << true;
        QTest::newRow("eklenirken") << true << false;
    }
    void closeRequestActsAsKapat()
    {
        QFETCH(bool, adding);
        QFETCH(bool, closes);
        Boxes boxes;
        const auto before = companies();
        auto w = showWindow();
        if (adding)
            QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // Escape never closes the window.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->close(); // the window manager's Alt+F4
        QCOMPARE(!w->isVisible(), closes);
        QVERIFY(boxes.shown.isEmpty());
        // In either case no box is shown and nothing changes in the table.
        QCOMPARE(companies(), before);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TestFirma)
#include "tst_firma.moc"
