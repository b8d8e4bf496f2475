#include "notes/senet.h"

#include "config/errors.h"
#include "config/formats.h"
#include "data/datamodul.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What a second connection sees: only committed work. Each row as column name -> value.
QList<QVariantMap> committedRows(const QString &dbPath, const QString &sql, const QVariantMap &params = {})
{
    Database db;
    db.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    db.open();
    QList<QVariantMap> out;
    {
        Transaction tr(db);
        Statement st(db, sql);
        const std::vector<Row> rows = st.select(tr, [&](const QString &name) { return params.value(name); });
        for (const Row &r : rows) {
            QVariantMap m;
            for (size_t c = 0; c < st.columns().size(); ++c)
                m.insert(st.columns()[c].name, r[c]);
            out << m;
        }
    }
    db.close();
    return out;
}

void runSql(const QString &dbPath, const QString &sql, const QVariantMap &params = {})
{
    Database db;
    db.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    db.open();
    {
        TransactionGuard guard(db);
        Statement st(db, sql);
        st.execute(guard.transaction(), [&](const QString &name) { return params.value(name); });
        guard.commit();
    }
    db.close();
}

template <typename Editor> Editor *editor(TFrm_Senet &w, const char *column)
{
    return w.findChild<Editor *>(QString::fromLatin1(column));
}

// Types as a user does: select all, type over it. Leaving the editor stores it.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->home(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

void pick(ui::ChoiceEdit *e, const QString &text)
{
    const int i = e->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    e->setCurrentIndex(i);
    emit e->activated(i);
}

void pressKey(TFrm_Senet &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = w.focusWidget() ? w.focusWidget() : &w;
    QTest::keyClick(target, key, modifiers);
}

} // namespace

// The note window on real databases: what "Kaydet" and "İptal" leave in the database, read
// through a second connection, and how the window leads the user through the note.
class TestSenet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    std::unique_ptr<TFrm_DataModule> m_dm;
    QStringList m_errors;   // failures shown by the error display
    QStringList m_messages; // the program's own message boxes

    QString db() const { return m_inst->companyDbPath(); }
    qint64 count(const QString &table)
    {
        return committedRows(db(), QStringLiteral("SELECT COUNT(*) AS N FROM ") + table)
            .value(0)
            .value(QStringLiteral("N"))
            .toLongLong();
    }

    // Runs the steps once the note window shows (OpenNewSenet and OpenSenetForEdit wait for it to
    // close). A window the steps leave open is cancelled, so a failed check cannot hang the test.
    void whenShown(std::function<void(TFrm_Senet &)> steps)
    {
        QTimer::singleShot(0, this, [steps] {
            const auto run = [&] {
                QVERIFY(Frm_Senet);
                QVERIFY(QTest::qWaitForWindowActive(Frm_Senet));
                steps(*Frm_Senet);
            };
            run();
            if (Frm_Senet && Frm_Senet->isVisible()) {
                QVERIFY2(false, "the note window was left open");
                Frm_Senet->btnIptal->click();
            }
        });
    }

    // A committed note with amounts due on the given dates, inserted in that order; its ID.
    qint64 committedNote(const QList<QDate> &dues, const QVariantMap &columns = {})
    {
        const qint64 id = committedRows(db(), QStringLiteral("SELECT GEN_ID(GEN_SENET_ID, 1) AS ID FROM RDB$DATABASE"))
                              .value(0)
                              .value(QStringLiteral("ID"))
                              .toLongLong();
        QVariantMap note = columns;
        note.insert(QStringLiteral("ID"), id);
        QStringList names = note.keys();
        QStringList params;
        for (const QString &n : names)
            params << u':' + n;
        runSql(db(),
               QStringLiteral("INSERT INTO SENET (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')),
               note);
        for (int i = 0; i < dues.size(); ++i) {
            runSql(db(),
                   QStringLiteral("INSERT INTO SENET_TUTAR (ID, SENET_ID, VADE_TARIHI, TUTAR) VALUES "
                                  "(GEN_ID(GEN_SENET_TUTAR_ID, 1), :SENET_ID, :VADE, :TUTAR)"),
                   {{QStringLiteral("SENET_ID"), id},
                    {QStringLiteral("VADE"), dues[i]},
                    {QStringLiteral("TUTAR"), QVariant::fromValue(Money::fromWhole(100 * (i + 1)))}});
        }
        return id;
    }

private slots:
    void initTestCase()
    {
        ui::loadProgramFonts();
        formats::setProgramFormats();
        setErrorDisplay([this](const QString &m) { m_errors << m; });
        msg::setResponder([this](const msg::Shown &shown) {
            m_messages << shown.text;
            return QMessageBox::Ok;
        });
    }

    void init()
    {
        m_inst = std::make_unique<TempInstallation>();
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setParams({db(), QStringLiteral("SYSDBA"), {}});
        m_dm->IBDatabase.open();
        m_errors.clear();
        m_messages.clear();
    }

    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
        QVERIFY(!Frm_Senet);
    }

    // "İptal" (or F3) right after OpenNewSenet, whatever was typed meanwhile, leaves neither the
    // note nor its amount behind; the two rows did exist, uncommitted, while the window was open.
    void cancelOfANewNoteLeavesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("İptal düğmesi") << QStringLiteral("button");
        QTest::newRow("F3") << QStringLiteral("F3");
    }
    void cancelOfANewNoteLeavesNothing()
    {
        QFETCH(QString, how);
        qint64 senetId = 0;
        whenShown([&](TFrm_Senet &w) {
            QCOMPARE(m_dm->Tbl_Senet->state(), DataSet::State::Edit);
            QCOMPARE(m_dm->Tbl_SenetTutar->state(), DataSet::State::Edit);
            senetId = m_dm->Tbl_Senet->asInteger(QStringLiteral("ID"));
            QCOMPARE(m_dm->Tbl_SenetTutar->asInteger(QStringLiteral("SENET_ID")), senetId);
            typeInto(editor<ui::TextEdit>(w, "BORCLU"), QStringLiteral("Ayşe Yılmaz"));
            typeInto(editor<ui::CurrencyEdit>(w, "TUTAR"), QStringLiteral("1.250,50"));
            pressKey(w, Qt::Key_Return);
            if (how == QLatin1String("F3"))
                pressKey(w, Qt::Key_F3);
            else
                QTest::mouseClick(w.btnIptal, Qt::LeftButton);
        });
        OpenNewSenet();

        QVERIFY(senetId > 0);
        QVERIFY(!Frm_Senet);
        QCOMPARE(count(QStringLiteral("SENET")), 0);
        QCOMPARE(count(QStringLiteral("SENET_TUTAR")), 0);
        QVERIFY(!m_dm->Tbl_Senet->isActive());
        QVERIFY(!m_dm->Tbl_SenetTutar->isActive());
        QVERIFY(m_errors.isEmpty());
    }

    // "Kaydet" (or F2) on a note nobody typed into stores one SENET row and one SENET_TUTAR row
    // holding only their keys, the note's key and the amount's declared default (not collected).
    void saveOfAnEmptyNoteStoresKeysOnly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Kaydet düğmesi") << QStringLiteral("button");
        QTest::newRow("F2") << QStringLiteral("F2");
    }
    void saveOfAnEmptyNoteStoresKeysOnly()
    {
        QFETCH(QString, how);
        qint64 senetId = 0, tutarId = 0;
        whenShown([&](TFrm_Senet &w) {
            senetId = m_dm->Tbl_Senet->asInteger(QStringLiteral("ID"));
            tutarId = m_dm->Tbl_SenetTutar->asInteger(QStringLiteral("ID"));
            if (how == QLatin1String("F2"))
                pressKey(w, Qt::Key_F2);
            else
                QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenNewSenet();

        QVERIFY(!Frm_Senet);
        QVERIFY(m_errors.isEmpty());
        const QList<QVariantMap> notes = committedRows(db(), QStringLiteral("SELECT * FROM SENET"));
        QCOMPARE(notes.size(), 1);
        for (const auto &[column, value] : notes[0].asKeyValueRange()) {
            if (column == QLatin1String("ID"))
                QCOMPARE(value.toLongLong(), senetId);
            else
                QVERIFY2(value.isNull(), qPrintable(column));
        }
        const QList<QVariantMap> amounts = committedRows(db(), QStringLiteral("SELECT * FROM SENET_TUTAR"));
        QCOMPARE(amounts.size(), 1);
        for (const auto &[column, value] : amounts[0].asKeyValueRange()) {
            if (column == QLatin1String("ID"))
                QCOMPARE(value.toLongLong(), tutarId);
            else if (column == QLatin1String("SENET_ID"))
                QCOMPARE(value.toLongLong(), senetId);
            else if (column == QLatin1String("ODENDI"))
                QCOMPARE(value.toString(), QStringLiteral("False")); // the column's default
            else
                QVERIFY2(value.isNull(), qPrintable(column));
        }
    }
};

QTEST_MAIN(TestSenet)
#include "tst_senet.moc"
