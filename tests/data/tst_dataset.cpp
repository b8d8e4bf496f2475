/*
 * Tests the data layer on database files a TempInstallation creates for each test: a master
 * database with companies and users, and a company database with notes and their amounts. Tests
 * open their own data modules, the company through openCompany or the master through openMaster,
 * and often start from newNote. Reads that must reflect only committed work go through countRows,
 * a second module with its own connection. The cases cover generators and defaults, retaining
 * commit and rollback, what closing commits, locking, locate, master-detail order and failure,
 * model binding, read-only sets and the naming of repeated columns.
 */
#include "config/formats.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/installation.h"
#include "data/password.h"
#include "tempinstall.h"

#include <QFile>
#include <QtTest>

// The data layer on real database files made by the creation code.
class TestDataSet : public QObject
{
    Q_OBJECT

private:
    // Replaced in init and dropped in cleanup, so each test starts from a newly created
    // installation.
    std::unique_ptr<TempInstallation> m_inst;

    // Opens as SYSDBA on this test's company file; openMaster below does the same for the master
    // file, each with its own module type.
    void openCompany(TFrm_DataModule &dm)
    {
        dm.IBDatabase.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), QStringLiteral("x")});
        dm.IBDatabase.open();
    }
    void openMaster(TFrm_DataModule_Firma &dm)
    {
        dm.IBDatabase.setParams({m_inst->masterDbPath(), QStringLiteral("SYSDBA"), QStringLiteral("x")});
        dm.IBDatabase.open();
    }
    // A new note with one amount row, as the main window starts one.
    static qint64 newNote(TFrm_DataModule &dm)
    {
        // Both sets are opened again on every call. The rows are posted in the edit transaction
        // but not committed, and the note's key is returned.
        dm.Tbl_Senet->open();
        dm.Tbl_SenetTutar->open();
        dm.Tbl_Senet->append();
        dm.Tbl_Senet->post();
        dm.Tbl_SenetTutar->append();
        // The amount is linked by the note's key, which the note has from its append on.
        dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"), dm.Tbl_Senet->value(QStringLiteral("ID")));
        dm.Tbl_SenetTutar->post();
        return dm.Tbl_Senet->asInteger(QStringLiteral("ID"));
    }
    qint64 countRows(const QString &table)
    {
        // A module of its own means a connection of its own, so only committed rows are counted.
        // The count is aliased N so asInteger can read it by name.
        TFrm_DataModule probe;
        openCompany(probe);
        DataSet ds(probe.IBDatabase, probe.Tr_List);
        ds.setSelectSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
        ds.open();
        return ds.asInteger(QStringLiteral("N"));
    }

private slots:
    void init() { m_inst = std::make_unique<TempInstallation>(); }
    void cleanup() { m_inst.reset(); }

    // Checks what creation wrote into the master database: one company row whose data path is the
    // company database's name, an extra database file in the database folder, and a user password
    // stored as a hash that matches only with the exact case.
    void creationWritesMasterRows()
    {
        TFrm_DataModule_Firma dm;
        openMaster(dm);
        dm.Tbl_Firmalar->open();
        QCOMPARE(dm.Tbl_Firmalar->recordCount(), 1);
        QCOMPARE(dm.Tbl_Firmalar->asString(QStringLiteral("FIRMA_KODU")), QStringLiteral("ORVEK"));
        QCOMPARE(dm.Tbl_Firmalar->asString(QStringLiteral("UNVANI")),
                 QStringLiteral("Orvek Yazılım Ltd. Şti."));
        QCOMPARE(dm.Tbl_Firmalar->asString(QStringLiteral("DATA_YOL")), m_inst->companyDbName());
        QVERIFY(QFile::exists(m_inst->dbFolder() + QLatin1String("/Bos_Data/DATA.FDB")));
        dm.Tbl_Kullanicilar->open();
        const QString stored = dm.Tbl_Kullanicilar->asString(QStringLiteral("SIFRE"));
        QVERIFY(password::isHash(stored));
        QVERIFY(password::matches(stored, QStringLiteral("gizli")));
        QVERIFY(!password::matches(stored, QStringLiteral("Gizli")));
    }

    // A second create over the same install and database folders must throw AppError.
    void creationRefusesToOverwrite()
    {
        installation::Request r;
        r.installDir = m_inst->installDir();
        r.dbFolder = m_inst->dbFolder();
        r.companyCode = QStringLiteral("X");
        r.userName = QStringLiteral("Y");
        r.password = QStringLiteral("z");
        QVERIFY_THROWS_EXCEPTION(AppError, installation::create(r));
        // The existing installation is untouched: its company is still there.
        TFrm_DataModule_Firma dm;
        openMaster(dm);
        dm.Tbl_Firmalar->open();
        QCOMPARE(dm.Tbl_Firmalar->asString(QStringLiteral("FIRMA_KODU")), QStringLiteral("ORVEK"));
    }

    // A company row takes its key at append, and the next user row gets exactly one more, so both
    // tables draw from one counter. The cancel and the rollback then discard both rows.
    void masterKeysShareOneGenerator()
    {
        TFrm_DataModule_Firma dm;
        openMaster(dm);
        dm.Tbl_Firma_Tanim->open();
        dm.Tbl_Kullanici->open();
        dm.Tbl_Firma_Tanim->append();
        const qint64 company = dm.Tbl_Firma_Tanim->asInteger(QStringLiteral("ID"));
        dm.Tbl_Firma_Tanim->post();
        dm.Tbl_Kullanici->append();
        QCOMPARE(dm.Tbl_Kullanici->asInteger(QStringLiteral("ID")), company + 1);
        dm.Tbl_Kullanici->cancel();
        dm.IBTransaction.rollbackRetaining();
    }

    // newNote never sets ODENDI, so its value comes from a default, read back as the text "False".
    void keyIsDrawnAtInsertAndDefaultsApply()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        newNote(dm);
        QVERIFY(!dm.Tbl_SenetTutar->isNull(QStringLiteral("ID")));
        // A new amount is not collected yet.
        QCOMPARE(dm.Tbl_SenetTutar->asString(QStringLiteral("ODENDI")), QStringLiteral("False"));
        QCOMPARE(dm.Tbl_SenetTutar->asInteger(QStringLiteral("SENET_ID")),
                 dm.Tbl_Senet->asInteger(QStringLiteral("ID")));
    }

    // The rolled-back rows are gone for another connection, but the generator keeps counting: if
    // the first note drew 7, the note made after the rollback draws 8.
    void rollbackRetainingForgetsAndLeavesGeneratorGaps()
    {
        qint64 first = 0;
        {
            TFrm_DataModule dm;
            openCompany(dm);
            first = newNote(dm);
            dm.Tr_Edit.rollbackRetaining();
            QVERIFY(dm.Tr_Edit.isActive()); // retaining: the transaction goes on
        }
        QCOMPARE(countRows(QStringLiteral("SENET")), 0);
        QCOMPARE(countRows(QStringLiteral("SENET_TUTAR")), 0);
        TFrm_DataModule dm;
        openCompany(dm);
        QCOMPARE(newNote(dm), first + 1); // the cancelled note's key is not given back
        dm.Tr_Edit.rollbackRetaining();
    }

    // Posts the values, commits with retaining, then reads them back through a new module after
    // the first one is destroyed. The Money value goes in as 15000055000 units and must come out
    // the same.
    void commitRetainingStoresNoteAndAmounts()
    {
        {
            TFrm_DataModule dm;
            openCompany(dm);
            newNote(dm);
            dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Şükrü Çağlayan İĞNECİOĞLU"));
            dm.Tbl_Senet->post();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("TUTAR"),
                                        QVariant::fromValue(Money::fromUnits(15000055000)));
            dm.Tbl_SenetTutar->setValue(QStringLiteral("VADE_TARIHI"), QDate(2019, 4, 25));
            dm.Tbl_SenetTutar->apply();
            dm.Tr_Edit.commitRetaining();
            QVERIFY(dm.Tr_Edit.isActive());
            dm.Tr_Edit.rollbackRetaining(); // nothing left to undo
        }
        TFrm_DataModule dm;
        openCompany(dm);
        dm.Tbl_Senet->open();
        dm.Tbl_SenetTutar->open();
        QCOMPARE(dm.Tbl_Senet->asString(QStringLiteral("BORCLU")),
                 QStringLiteral("Şükrü Çağlayan İĞNECİOĞLU"));
        QCOMPARE(dm.Tbl_SenetTutar->asMoney(QStringLiteral("TUTAR")), Money::fromUnits(15000055000));
        QCOMPARE(dm.Tbl_SenetTutar->asDate(QStringLiteral("VADE_TARIHI")), QDate(2019, 4, 25));
    }

    // Two ways of ending a connection both commit posted work: closing the database explicitly,
    // and destroying the module without closing it. The second block shows the latter by raising
    // the count to 2.
    void closingTheConnectionCommits()
    {
        {
            TFrm_DataModule dm;
            openCompany(dm);
            newNote(dm);
            dm.IBDatabase.close(); // the end action: commit
        }
        QCOMPARE(countRows(QStringLiteral("SENET")), 1);
        {
            TFrm_DataModule dm;
            openCompany(dm);
            newNote(dm);
        } // the program ends with the work posted but not committed
        QCOMPARE(countRows(QStringLiteral("SENET")), 2);
    }

    // Writing an empty QString over a stored text stores NULL, not an empty string, so the only
    // note is the one counted by the IS NULL query.
    void emptyTextIsStoredAsNull()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        newNote(dm);
        dm.Tbl_Senet->setValue(QStringLiteral("KEFIL"), QStringLiteral("Ali"));
        dm.Tbl_Senet->post();
        dm.Tbl_Senet->setValue(QStringLiteral("KEFIL"), QString());
        dm.Tbl_Senet->post();
        dm.Tr_Edit.commitRetaining();
        DataSet probe(dm.IBDatabase, dm.Tr_List);
        probe.setSelectSql(QStringLiteral("SELECT COUNT(*) AS N FROM SENET WHERE KEFIL IS NULL"));
        probe.open();
        QCOMPARE(probe.asInteger(QStringLiteral("N")), 1);
    }

    void detailFollowsMasterInDueDateOrder()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        // Note a ends with three amounts: the undated one from newNote and two dated ones added
        // out of order.
        const qint64 a = newNote(dm);
        for (const QDate d : {QDate(2020, 3, 1), QDate(2019, 12, 31)}) {
            dm.Tbl_SenetTutar->append();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"), a);
            dm.Tbl_SenetTutar->setValue(QStringLiteral("VADE_TARIHI"), d);
            dm.Tbl_SenetTutar->post();
        }
        newNote(dm); // a second note with a single amount without a date
        dm.Tr_Edit.commitRetaining();
        // After the second newNote the notes' cursor is on the second note, so the amounts set
        // holds only its single row. Locating a brings back a's three rows in due-date order.
        QCOMPARE(dm.Tbl_SenetTutar->recordCount(), 1);
        QVERIFY(dm.Tbl_Senet->locate(QStringLiteral("ID"), a));
        QCOMPARE(dm.Tbl_SenetTutar->recordCount(), 3);
        dm.Tbl_SenetTutar->first();
        QVERIFY(dm.Tbl_SenetTutar->isNull(QStringLiteral("VADE_TARIHI"))); // NULLs come first in Firebird
        dm.Tbl_SenetTutar->next();
        QCOMPARE(dm.Tbl_SenetTutar->asDate(QStringLiteral("VADE_TARIHI")), QDate(2019, 12, 31));
        dm.Tbl_SenetTutar->next();
        QCOMPARE(dm.Tbl_SenetTutar->asDate(QStringLiteral("VADE_TARIHI")), QDate(2020, 3, 1));
        dm.Tbl_SenetTutar->next();
        QVERIFY(dm.Tbl_SenetTutar->eof());
    }

    void lockConflictFailsAtOnce()
    {
        // Two modules hold two connections. The first keeps an uncommitted update on the only
        // note; the second's post of the same row must throw a DbError that reports a lock
        // conflict, and the test expects it at once rather than after the first transaction ends.
        TFrm_DataModule one;
        openCompany(one);
        newNote(one);
        one.Tr_Edit.commitRetaining();
        one.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("A"));
        one.Tbl_Senet->post(); // uncommitted change holds the row

        TFrm_DataModule two;
        openCompany(two);
        // After open, the second module's cursor is on the only note, the row the first module
        // still holds.
        two.Tbl_Senet->open();
        two.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("B"));
        try {
            two.Tbl_Senet->post();
            QFAIL("a conflicting update must fail");
        } catch (const DbError &e) {
            QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
        }
        two.Tbl_Senet->cancel();
    }

    // Only the exact text is found; a different case, a trailing blank and a prefix are all
    // misses.
    void locateIsExactAndCaseSensitive_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << QStringLiteral("Ayşe") << true;
        QTest::newRow("case") << QStringLiteral("ayşe") << false;
        QTest::newRow("trailing blank") << QStringLiteral("Ayşe ") << false;
        QTest::newRow("prefix") << QStringLiteral("Ayş") << false;
    }
    void locateIsExactAndCaseSensitive()
    {
        QFETCH(QString, wanted);
        QFETCH(bool, found);
        TFrm_DataModule dm;
        openCompany(dm);
        // Two notes, only the first with a value in that field, so a miss cannot come from an
        // empty table. The rollback below discards them.
        newNote(dm);
        dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Ayşe"));
        dm.Tbl_Senet->post();
        newNote(dm);
        QCOMPARE(dm.Tbl_Senet->locate(QStringLiteral("BORCLU"), wanted), found);
        dm.Tr_Edit.rollbackRetaining();
    }

    // After two appends the selection's current row is 1, the last note. Setting it to 0 moves the
    // cursor, and setData through the model puts the set in Edit on that row; post then stores the
    // value and the model shows it.
    void modelFollowsCursor()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        newNote(dm);
        newNote(dm);
        QCOMPARE(dm.Ds_Senet->model()->rowCount(), 2);
        QCOMPARE(dm.Ds_Senet->selection()->currentIndex().row(), 1);
        dm.Ds_Senet->selection()->setCurrentIndex(dm.Ds_Senet->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect);
        QCOMPARE(dm.Tbl_Senet->currentRow(), 0);
        const int col = dm.Tbl_Senet->fieldIndex(QStringLiteral("BORCLU"));
        // Model headers are the field names.
        QCOMPARE(dm.Ds_Senet->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("BORCLU"));
        dm.Ds_Senet->model()->setData(dm.Ds_Senet->model()->index(0, col), QStringLiteral("Ömer"));
        QCOMPARE(dm.Tbl_Senet->state(), DataSet::State::Edit);
        dm.Tbl_Senet->post();
        QCOMPARE(dm.Ds_Senet->model()->index(0, col).data().toString(), QStringLiteral("Ömer"));
        dm.Tr_Edit.rollbackRetaining();
    }

    // A write names its row; only the current one takes it, and the cursor never moves for it.
    void writesGoToTheCurrentRowOnly()
    {
        // Row 1 is not current after first(), so the direct write throws DbError, and the cursor,
        // the state and row 1 all stay as they were.
        TFrm_DataModule dm;
        openCompany(dm);
        newNote(dm);
        newNote(dm);
        dm.Tbl_Senet->first();
        const int col = dm.Tbl_Senet->fieldIndex(QStringLiteral("BORCLU"));
        QVERIFY_THROWS_EXCEPTION(DbError, dm.Tbl_Senet->setValue(1, col, QStringLiteral("Başkası")));
        QCOMPARE(dm.Tbl_Senet->currentRow(), 0);
        QCOMPARE(dm.Tbl_Senet->state(), DataSet::State::Browse);
        QVERIFY(dm.Tbl_Senet->value(1, col).isNull());

        // Through the model a refused write is shown, once, instead of thrown through Qt's code.
        QStringList shown;
        // A write through the model goes to the error display instead, which is reset to none
        // afterwards, and setData returns false.
        setErrorDisplay([&](const QString &m) { shown << m; });
        QVERIFY(!dm.Ds_Senet->model()->setData(dm.Ds_Senet->model()->index(1, col), QStringLiteral("X")));
        setErrorDisplay(nullptr);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dm.Tbl_Senet->currentRow(), 0);
        QVERIFY(dm.Tbl_Senet->value(1, col).isNull());
        dm.Tr_Edit.rollbackRetaining();
    }

    // A detail that cannot be read again for the master's new row shows no rows, never the rows
    // of the master it stood on before; the failure is shown once, not thrown through the move.
    void detailThatFailsToReadShowsNoRows()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        const qint64 a = newNote(dm);
        const qint64 b = newNote(dm);
        dm.Tr_Edit.commitRetaining();

        // Master and detail are plain sets on the edit transaction. setMaster makes the detail
        // read again whenever the master moves, with :ID taken from the master's current row.
        DataSet master(dm.IBDatabase, dm.Tr_Edit);
        master.setSelectSql(QStringLiteral("SELECT * FROM SENET ORDER BY ID"));
        DataSet detail(dm.IBDatabase, dm.Tr_Edit);
        // Reading the amounts of note b divides by zero.
        detail.setSelectSql(QStringLiteral("SELECT T.*, 1 / (T.SENET_ID - %1) AS BOLUM FROM SENET_TUTAR T "
                                           "WHERE T.SENET_ID = :ID")
                                .arg(b));
        detail.setMaster(&master);
        master.open();
        detail.open();
        // The master is ordered by ID, so it opens on a, whose amount reads without error because
        // a minus b is not zero.
        QCOMPARE(master.asInteger(QStringLiteral("ID")), a);
        QCOMPARE(detail.recordCount(), 1);

        QStringList shown;
        setErrorDisplay([&](const QString &m) { shown << m; });
        // Moving to b makes the detail's query divide by zero. The move itself completes, the
        // error goes to the display once, and the detail is left empty with no current row (-1),
        // in Browse.
        master.next();
        setErrorDisplay(nullptr);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(master.asInteger(QStringLiteral("ID")), b);
        QCOMPARE(detail.recordCount(), 0);
        QCOMPARE(detail.currentRow(), -1);
        QCOMPARE(detail.state(), DataSet::State::Browse);

        // Going back to a reads the detail again successfully.
        master.first();
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.asInteger(QStringLiteral("SENET_ID")), a);
    }

    // The companies set refuses both an append and a write with DbError.
    void readOnlySetsRefuseChanges()
    {
        TFrm_DataModule_Firma dm;
        openMaster(dm);
        dm.Tbl_Firmalar->open();
        QVERIFY_THROWS_EXCEPTION(DbError, dm.Tbl_Firmalar->append());
        QVERIFY_THROWS_EXCEPTION(
            DbError, dm.Tbl_Firmalar->setValue(QStringLiteral("FIRMA_KODU"), QStringLiteral("X")));
    }

    void dataSetsSurviveReconnecting()
    {
        // The login closes and reopens the connections; data sets prepared before must still work.
        TFrm_DataModule_Firma dm;
        // Three rounds of closing the connection, opening it again and reopening the set; each
        // round must read the company row.
        for (int i = 0; i < 3; ++i) {
            dm.IBDatabase.close();
            openMaster(dm);
            dm.Tbl_Firmalar->close();
            dm.Tbl_Firmalar->open();
            QCOMPARE(dm.Tbl_Firmalar->asString(QStringLiteral("FIRMA_KODU")), QStringLiteral("ORVEK"));
        }
    }

    // Repeated column names get numbers from 1 upward, skipping a name a later column already has.
    // In the third row the second ID becomes ID2, because ID1 is taken by the third column.
    void repeatedNamesAreNumbered_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("iki ID") << QStringLiteral("select 10 as ID, 20 as ID from rdb$database")
                                << QStringList{QStringLiteral("ID"), QStringLiteral("ID1")};
        QTest::newRow("üç ID") << QStringLiteral("select 10 as ID, 20 as ID, 30 as ID from rdb$database")
                               << QStringList{QStringLiteral("ID"), QStringLiteral("ID1"),
                                              QStringLiteral("ID2")};
        QTest::newRow("ID1 zaten var")
            << QStringLiteral("select 10 as ID, 20 as ID, 30 as ID1 from rdb$database")
            << QStringList{QStringLiteral("ID"), QStringLiteral("ID2"), QStringLiteral("ID1")};
    }
    // Each field keeps its own value under its numbered name.
    void repeatedNamesAreNumbered()
    {
        QFETCH(QString, select);
        QFETCH(QStringList, names);
        TFrm_DataModule dm;
        openCompany(dm);
        DataSet ds(dm.IBDatabase, dm.Tr_List);
        ds.setSelectSql(select);
        ds.open();
        QCOMPARE(ds.fieldNames(), names);
        DataSetModel model(&ds);
        // Column i holds 10 × (i + 1), so reading 10, 20 and 30 by the new names shows that each
        // name reaches its own column. The model's headers use the same names.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(ds.asInteger(names[i]), qint64(10 * (i + 1)));
            QCOMPARE(model.headerData(i, Qt::Horizontal).toString(), names[i]);
        }
    }

    // A text read again a few rows on is held once; changing it on one row leaves the others alone.
    void repeatedTextsShareOneCopy()
    {
        TFrm_DataModule dm;
        openCompany(dm);
        dm.Tbl_Senet->open();
        // Three notes, the first and third with the same text. They are reread in key order after
        // the commit, so rows 0 to 2 keep that order.
        for (const QString &name :
             {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Ali Işık"), QStringLiteral("Ayşe Yılmaz")}) {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), name);
            dm.Tbl_Senet->post();
        }
        dm.Tr_Edit.commitRetaining();
        dm.Tbl_Senet->close();
        dm.Tbl_Senet->setSelectSql(QStringLiteral("SELECT * FROM SENET ORDER BY ID"));
        dm.Tbl_Senet->open();
        const int borclu = dm.Tbl_Senet->fieldIndex(QStringLiteral("BORCLU"));
        const auto text = [&](int row) { return dm.Tbl_Senet->value(row, borclu).toString(); };
        QCOMPARE(text(0), QStringLiteral("Ayşe Yılmaz"));
        QCOMPARE(text(1), QStringLiteral("Ali Işık"));
        QCOMPARE(text(2), QStringLiteral("Ayşe Yılmaz"));
        // The same constData pointer means the two QStrings share one buffer; different texts do
        // not.
        QCOMPARE(text(0).constData(), text(2).constData());
        QVERIFY(text(0).constData() != text(1).constData());

        dm.Tbl_Senet->first();
        // Changing row 0 gives it a new text, while row 2 keeps the text it shared.
        dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Ayşe Kaya"));
        dm.Tbl_Senet->post();
        QCOMPARE(text(0), QStringLiteral("Ayşe Kaya"));
        QCOMPARE(text(2), QStringLiteral("Ayşe Yılmaz"));
        dm.Tr_Edit.rollbackRetaining();
    }

    // Opening a database file that does not exist throws DbError with a non-empty message and
    // leaves the connection closed.
    void missingDatabaseRaisesServerText()
    {
        TFrm_DataModule dm;
        dm.IBDatabase.setParams(
            {m_inst->dbFolder() + QLatin1String("/YOK.FDB"), QStringLiteral("SYSDBA"), {}});
        try {
            dm.IBDatabase.open();
            QFAIL("opening a missing database must fail");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!dm.IBDatabase.isConnected());
    }
};

// QTEST_GUILESS_MAIN makes only a core application; no widgets are shown here.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
