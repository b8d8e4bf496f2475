#include "admin/companydatabase.h"
#include "config/errors.h"
#include "config/formats.h"
#include "config/settings.h"
#include "data/datamodul.h"
#include "data/installation.h"
#include "firebirdserver.h"
#include "notes/senet.h"
#include "notes/senetler.h"
#include "ui/editors.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <thread>

// Several desktops on one Firebird server: each desktop is a data module of its own with its own
// connection, as two copies of the program on two computers are. What one commits the other
// lists; two editing one note never lose a committed change.
class TestServer : public QObject
{
    Q_OBJECT

    FirebirdServer m_server;
    QTemporaryDir m_local;
    QString m_installDir;
    QString m_companyDb; // as the server names it
    QStringList m_errors;
    int m_case = 0;

    ConnectParams params(const QString &database) const
    {
        return {database, QStringLiteral("SYSDBA"), m_server.password()};
    }

    // One desktop: the program's company data module connected through the server.
    struct Desktop
    {
        TFrm_DataModule dm;
        explicit Desktop(const ConnectParams &p)
        {
            dm.IBDatabase.setParams(p);
            dm.IBDatabase.open();
        }
        // The windows opened next belong to this desktop.
        void use() { Frm_DataModule = &dm; }
    };

    // What a third connection sees: only committed work.
    QList<QVariantMap> committed(const QString &sql, const QVariantMap &values = {})
    {
        Database db;
        db.setParams(params(m_companyDb));
        db.open();
        QList<QVariantMap> out;
        TransactionGuard guard(db);
        Statement st(db, sql);
        for (const Row &r :
             st.select(guard.transaction(), [&](const QString &n) { return values.value(n); })) {
            QVariantMap m;
            for (size_t c = 0; c < st.columns().size(); ++c)
                m.insert(st.columns()[c].name, r[c]);
            out << m;
        }
        return out;
    }

    void execute(const QString &sql, const QVariantMap &values = {})
    {
        Database db;
        db.setParams(params(m_companyDb));
        db.open();
        TransactionGuard guard(db);
        Statement st(db, sql);
        st.execute(guard.transaction(), [&](const QString &n) { return values.value(n); });
        guard.commit();
    }

    // A note committed by a third desktop, due today: its key.
    qint64 committedNote()
    {
        const qint64 id = committed(QStringLiteral("SELECT GEN_ID(GEN_SENET_ID, 1) AS ID FROM RDB$DATABASE"))
                              .value(0)
                              .value(QStringLiteral("ID"))
                              .toLongLong();
        execute(
            QStringLiteral("INSERT INTO SENET (ID, BORCLU, ADRES) VALUES (:ID, 'Eski Borçlu', 'Eski Adres')"),
            {{QStringLiteral("ID"), id}});
        execute(QStringLiteral("INSERT INTO SENET_TUTAR (ID, SENET_ID, VADE_TARIHI, TUTAR, ODENDI) VALUES "
                               "(GEN_ID(GEN_SENET_TUTAR_ID, 1), :ID, CURRENT_DATE, 100, 'False')"),
                {{QStringLiteral("ID"), id}});
        return id;
    }

    QVariantMap noteRow(qint64 id)
    {
        QVariantMap row =
            committed(QStringLiteral("SELECT * FROM SENET WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
                .value(0);
        row.insert(committed(QStringLiteral("SELECT * FROM SENET_TUTAR WHERE SENET_ID = :ID"),
                             {{QStringLiteral("ID"), id}})
                       .value(0));
        return row;
    }

    static void typeInto(QLineEdit *e, const QString &text)
    {
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, e,
                                c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
    static QLineEdit *field(QWidget &w, const QString &column) { return w.findChild<QLineEdit *>(column); }

    // The value a typed text stands for in the database.
    static QVariant stored(const QString &column, const QString &typed)
    {
        if (column == QLatin1String("TUTAR"))
            return QVariant::fromValue(*Money::parse(typed, u',', u'.'));
        return typed;
    }

    // The lines of a note list as the grid holds them: debtor and amount.
    static QStringList listed(TFrm_Senetler &list)
    {
        QStringList lines;
        for (int r = 0; r < list.Tbl_Liste->recordCount(); ++r)
            lines
                << list.Tbl_Liste->value(r, list.Tbl_Liste->fieldIndex(QStringLiteral("BORCLU"))).toString() +
                       u' ' +
                       formats::formatFloat(
                           QStringLiteral(",0.00"),
                           list.Tbl_Liste->value(r, list.Tbl_Liste->fieldIndex(QStringLiteral("TUTAR")))
                               .value<Money>());
        return lines;
    }

private slots:
    void initTestCase()
    {
        if (!m_server.start()) {
            if (m_server.skipped())
                QSKIP(qPrintable(m_server.why()));
            QFAIL(qPrintable(m_server.why()));
        }
        ui::loadProgramFonts();
        formats::setProgramFormats();
        setErrorDisplay([this](const QString &m) { m_errors << m; });
        msg::setResponder([this](const msg::Shown &shown) {
            m_errors << shown.text;
            return QMessageBox::Ok;
        });
    }

    // Each case gets a fresh installation of its own on the server.
    void init()
    {
        m_errors.clear();
        m_installDir = m_local.path() + QStringLiteral("/kurulum%1").arg(++m_case);
        const QString folder = m_local.path() + QStringLiteral("/Veri%1").arg(m_case);
        QDir().mkpath(folder + QLatin1String("/Bos_Data"));
        QDir().mkpath(m_installDir + QLatin1String("/Ayarlar"));
        installation::Request r;
        r.installDir = m_installDir;
        r.dbFolder = m_server.location(folder);
        r.companyCode = QStringLiteral("ORVEK");
        r.companyTitle = QStringLiteral("Orvek Yazılım");
        r.userName = QStringLiteral("ADMIN");
        r.password = QStringLiteral("gizli");
        r.dbPassword = m_server.password();
        const QString name = installation::create(r);
        m_companyDb = m_server.location(folder + u'/' + name + QLatin1String(".FDB"));
    }

    // A note saved in one desktop's note window is in the other desktop's note list after
    // "Listele", with its amount, and was not there before.
    void committedNotesAreListedOnTheOtherDesktop_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("borclu");
        QTest::addColumn<QString>("tutar");
        QTest::newRow("A yazar, B listeler")
            << 0 << QStringLiteral("Ayşe Yılmaz") << QStringLiteral("1.250,50");
        QTest::newRow("B yazar, A listeler")
            << 1 << QStringLiteral("Şükrü Öztürk") << QStringLiteral("75.000,00");
    }
    void committedNotesAreListedOnTheOtherDesktop()
    {
        QFETCH(int, writer);
        QFETCH(QString, borclu);
        QFETCH(QString, tutar);
        Desktop desk[2]{Desktop(params(m_companyDb)), Desktop(params(m_companyDb))};
        Desktop &w = desk[writer];
        Desktop &r = desk[1 - writer];
        const QString line = borclu + u' ' + tutar;

        r.use();
        TFrm_Senetler list(nullptr, m_installDir);
        list.show();
        list.btnListele->click();
        QVERIFY(!listed(list).contains(line));

        w.use();
        {
            TFrm_Senet note;
            QVERIFY(note.startNewSenet());
            note.show();
            QVERIFY(QTest::qWaitForWindowActive(&note));
            typeInto(field(note, QStringLiteral("VADE_TARIHI")), formats::formatDate(QDate::currentDate()));
            typeInto(field(note, QStringLiteral("TUTAR")), tutar);
            typeInto(field(note, QStringLiteral("BORCLU")), borclu);
            note.btnKaydet->click();
            QVERIFY(!note.isVisible());
        }
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));

        r.use();
        list.btnListele->click();
        QVERIFY2(listed(list).contains(line), qPrintable(listed(list).join(u'\n')));
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) AS N FROM SENET WHERE BORCLU = :B"),
                           {{QStringLiteral("B"), borclu}})
                     .value(0)
                     .value(QStringLiteral("N"))
                     .toInt(),
                 1);
        list.close();
        QVERIFY(m_errors.isEmpty());
    }

    // Two desktops edit one note. While the first holds its change, the second's "Kaydet" says at
    // once, in Turkish, that someone else is changing the record; its window stays open with what
    // was typed. Once the first saved, the second's retry goes through, and both changes are there.
    void lockConflictIsToldAtOnceAndRetryWorks_data()
    {
        QTest::addColumn<QString>("aColumn");
        QTest::addColumn<QString>("aTyped");
        QTest::addColumn<QString>("bColumn");
        QTest::addColumn<QString>("bTyped");
        QTest::newRow("senet: borçlu ve adres") << QStringLiteral("BORCLU") << QStringLiteral("Ayşe Kaya")
                                                << QStringLiteral("ADRES") << QStringLiteral("Moda Cad. 5");
        QTest::newRow("tutar: tutar ve not") << QStringLiteral("TUTAR") << QStringLiteral("2.000,00")
                                             << QStringLiteral("NOTLAR") << QStringLiteral("Kapora alındı");
    }
    void lockConflictIsToldAtOnceAndRetryWorks()
    {
        QFETCH(QString, aColumn);
        QFETCH(QString, aTyped);
        QFETCH(QString, bColumn);
        QFETCH(QString, bTyped);
        const qint64 id = committedNote();
        const QVariantMap before = noteRow(id);
        Desktop a(params(m_companyDb)), b(params(m_companyDb));

        a.use();
        TFrm_Senet wa;
        QVERIFY(wa.startEditSenet(id));
        wa.show();
        QVERIFY(QTest::qWaitForWindowActive(&wa));
        typeInto(field(wa, aColumn), aTyped);
        // A's change is written but not saved, as moving to another amount line or printing does.
        DataSet *aSet = aColumn == QLatin1String("TUTAR") ? a.dm.Tbl_SenetTutar : a.dm.Tbl_Senet;
        QVERIFY(attempt([&] { aSet->post(); }));

        b.use();
        TFrm_Senet wb;
        QVERIFY(wb.startEditSenet(id));
        wb.show();
        QVERIFY(QTest::qWaitForWindowActive(&wb));
        typeInto(field(wb, bColumn), bTyped);
        QElapsedTimer clock;
        clock.start();
        wb.btnKaydet->click();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].startsWith(
                     QStringLiteral("Kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor")),
                 qPrintable(m_errors[0]));
        QVERIFY(wb.isVisible());
        QCOMPARE(field(wb, bColumn)->text(), bTyped);
        QCOMPARE(noteRow(id), before); // nothing of either is committed yet

        a.use();
        wa.btnKaydet->click();
        QVERIFY(!wa.isVisible());
        b.use();
        wb.btnKaydet->click();
        QVERIFY(!wb.isVisible());
        QCOMPARE(m_errors.size(), 1);

        QVariantMap expected = before;
        expected.insert(aColumn, stored(aColumn, aTyped));
        expected.insert(bColumn, stored(bColumn, bTyped));
        QCOMPARE(noteRow(id), expected);
    }

    // The second desktop opened the note before the first saved it: its save must not write the
    // old values back over what the first committed. A change to another field is kept beside the
    // first one's; a change to the same field is refused once, naming the value the first one
    // saved, and written only when the user saves again knowing it.
    void noCommittedChangeIsOverwrittenUnseen_data()
    {
        QTest::addColumn<QString>("aColumn");
        QTest::addColumn<QString>("aTyped");
        QTest::addColumn<QString>("bColumn");
        QTest::addColumn<QString>("bTyped");
        QTest::addColumn<QString>("toldOfA"); // empty: B's first save goes through
        QTest::newRow("başka alanlar")
            << QStringLiteral("BORCLU") << QStringLiteral("Ayşe Kaya") << QStringLiteral("ADRES")
            << QStringLiteral("Moda Cad. 5") << QString();
        QTest::newRow("aynı alan") << QStringLiteral("BORCLU") << QStringLiteral("Ayşe Kaya")
                                   << QStringLiteral("BORCLU") << QStringLiteral("Fatma Demir")
                                   << QStringLiteral("BORCLU: Ayşe Kaya");
        QTest::newRow("tutar ve not")
            << QStringLiteral("TUTAR") << QStringLiteral("2.000,00") << QStringLiteral("NOTLAR")
            << QStringLiteral("Kapora alındı") << QString();
        QTest::newRow("aynı tutar") << QStringLiteral("TUTAR") << QStringLiteral("2.000,00")
                                    << QStringLiteral("TUTAR") << QStringLiteral("3.500,00")
                                    << QStringLiteral("TUTAR: 2.000,00");
    }
    void noCommittedChangeIsOverwrittenUnseen()
    {
        QFETCH(QString, aColumn);
        QFETCH(QString, aTyped);
        QFETCH(QString, bColumn);
        QFETCH(QString, bTyped);
        QFETCH(QString, toldOfA);
        const qint64 id = committedNote();
        const QVariantMap before = noteRow(id);
        Desktop a(params(m_companyDb)), b(params(m_companyDb));

        b.use();
        TFrm_Senet wb;
        QVERIFY(wb.startEditSenet(id));
        wb.show();
        QVERIFY(QTest::qWaitForWindowActive(&wb));
        typeInto(field(wb, bColumn), bTyped);

        a.use();
        {
            TFrm_Senet wa;
            QVERIFY(wa.startEditSenet(id));
            wa.show();
            QVERIFY(QTest::qWaitForWindowActive(&wa));
            QVERIFY(QTest::qWaitForWindowActive(&wa));
            typeInto(field(wa, aColumn), aTyped);
            wa.btnKaydet->click();
            QVERIFY(!wa.isVisible());
        }
        QVariantMap afterA = before;
        afterA.insert(aColumn, stored(aColumn, aTyped));
        QCOMPARE(noteRow(id), afterA);
        QVERIFY(m_errors.isEmpty());

        b.use();
        wb.btnKaydet->click();
        if (!toldOfA.isEmpty()) {
            QCOMPARE(m_errors.size(), 1);
            QVERIFY2(m_errors[0].contains(toldOfA), qPrintable(m_errors[0]));
            QVERIFY(wb.isVisible());
            QCOMPARE(noteRow(id), afterA);
            wb.btnKaydet->click();
            QCOMPARE(m_errors.size(), 1);
        } else {
            QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        }
        QVERIFY(!wb.isVisible());
        QVariantMap expected = afterA;
        expected.insert(bColumn, stored(bColumn, bTyped));
        QCOMPARE(noteRow(id), expected);
    }

    // Two users add a company in the same second: both lists were read before either saved, so
    // both pick the same free name. Each gets a database of its own; neither is written over.
    void twoCompaniesAddedAtOnceGetTwoDatabases_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("sunucu") << true;
        QTest::newRow("yerel klasör") << false;
    }
    void twoCompaniesAddedAtOnceGetTwoDatabases()
    {
        QFETCH(bool, onServer);
        const QString local = m_local.path() + QStringLiteral("/Ortak%1").arg(m_case);
        QDir().mkpath(local + QLatin1String("/Bos_Data"));
        settings::DbSettings db{onServer ? m_server.location(local) : local, QStringLiteral("SYSDBA"),
                                m_server.password()};
        installation::createCompanyDatabase(paths::dbFile(db.folder, QStringLiteral("Bos_Data/DATA.FDB")),
                                            db.user, db.password);
        const QDateTime when(QDate(2024, 3, 1), QTime(14, 5, 33));
        QString names[2], files[2], failures[2];
        const auto add = [&](int who) {
            try {
                names[who] = companydb::createFree(db, when, {}, &files[who]);
            } catch (const AppError &e) {
                failures[who] = e.message();
            }
        };
        std::thread first(add, 0), second(add, 1);
        first.join();
        second.join();
        QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
        QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
        QVERIFY(names[0] != names[1]);
        const QStringList expected{QStringLiteral("2024_14_05_33"), QStringLiteral("2024_14_05_33_2")};
        QStringList got{names[0], names[1]};
        got.sort();
        QCOMPARE(got, expected);
        for (const QString &name : got) {
            // Each is a whole company database of its own: it opens and has the notes table.
            Database check;
            check.setParams(params(paths::dbFile(db.folder, name + QLatin1String(".FDB"))));
            check.open();
            TransactionGuard guard(check);
            Statement st(check, QStringLiteral("SELECT COUNT(*) FROM SENET"));
            QCOMPARE(st.select(guard.transaction(), [](const QString &) { return QVariant(); })
                         .front()
                         .front()
                         .toLongLong(),
                     0);
        }
        QStringList left = QDir(local).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left,
                 QStringList({QStringLiteral("2024_14_05_33.FDB"), QStringLiteral("2024_14_05_33_2.FDB")}));
    }

    void cleanupTestCase() { m_server.stop(); }
};

QTEST_MAIN(TestServer)
#include "tst_server.moc"
