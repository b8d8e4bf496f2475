#include "config/formats.h"
#include "data/datamodul.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/grid.h"

#include <QtTest>

// The widget kit's editors and grid bound to real data sources: what is typed reaches the
// database, and the editors follow the data set's cursor.
class TestBinding : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;

private slots:
    void initTestCase() { formats::setProgramFormats(); }
    void init() { m_inst = std::make_unique<TempInstallation>(); }
    void cleanup() { m_inst.reset(); }

    void typedValuesAreStoredAndFollowTheCursor()
    {
        TFrm_DataModule dm;
        dm.IBDatabase.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), {}});
        dm.IBDatabase.open();
        dm.Tbl_Senet->open();
        dm.Tbl_SenetTutar->open();

        QWidget window;
        auto *borclu = new ui::TextEdit(&window);
        auto *tutar = new ui::CurrencyEdit(&window);
        auto *vade = new ui::DateEdit(&window);
        borclu->bind(dm.Ds_Senet->selection(), QStringLiteral("BORCLU"));
        tutar->bind(dm.Ds_SenetTutar->selection(), QStringLiteral("TUTAR"));
        vade->bind(dm.Ds_SenetTutar->selection(), QStringLiteral("VADE_TARIHI"));
        window.show();

        for (const QString &name : {QStringLiteral("Gökçe Işık"), QStringLiteral("İlhan Öztürk")}) {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->post();
            dm.Tbl_SenetTutar->append();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"),
                                        dm.Tbl_Senet->value(QStringLiteral("ID")));
            borclu->setText(name);
            QVERIFY(borclu->commit());
            tutar->setText(QStringLiteral("1.500.000,50"));
            QVERIFY(tutar->commit());
            vade->setText(QStringLiteral("25.04.2019"));
            QVERIFY(vade->commit());
            dm.Tbl_Senet->apply();
            dm.Tbl_SenetTutar->apply();
        }
        dm.Tr_Edit.commitRetaining();
        DataSet stored(dm.IBDatabase, dm.Tr_List);
        stored.setSelectSql(
            QStringLiteral("SELECT S.BORCLU, T.TUTAR, T.VADE_TARIHI FROM SENET S JOIN SENET_TUTAR T "
                           "ON T.SENET_ID = S.ID ORDER BY S.ID"));
        stored.open();
        QCOMPARE(stored.recordCount(), 2);
        stored.last();
        QCOMPARE(stored.asString(QStringLiteral("BORCLU")), QStringLiteral("İlhan Öztürk"));
        QCOMPARE(stored.asMoney(QStringLiteral("TUTAR")), Money::fromUnits(15000005000));
        QCOMPARE(stored.asDate(QStringLiteral("VADE_TARIHI")), QDate(2019, 4, 25));

        dm.Tbl_Senet->first();
        QCOMPARE(borclu->text(), QStringLiteral("Gökçe Işık"));
        dm.Tbl_Senet->next();
        QCOMPARE(borclu->text(), QStringLiteral("İlhan Öztürk"));
        QCOMPARE(tutar->amount(), Money::fromUnits(15000005000));
        QCOMPARE(vade->date(), QDate(2019, 4, 25));

        // A grid on the same source moves the cursor, and the editors follow.
        ui::Grid grid;
        grid.setModel(dm.Ds_Senet->model(), dm.Ds_Senet->selection());
        grid.addColumn(ui::GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU")));
        grid.show();
        dm.Ds_Senet->selection()->setCurrentIndex(dm.Ds_Senet->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect);
        QCOMPARE(dm.Tbl_Senet->currentRow(), 0);
        QCOMPARE(borclu->text(), QStringLiteral("Gökçe Işık"));
    }
};

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
