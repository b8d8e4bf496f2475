#include "notes/senet.h"

#include "notewindows.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/paths.h"
#include "data/datamodul.h"
#include "printing/Sablon.h"
#include "printing/datamodul_rapor.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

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

    // A throw-away installation with the company database open in the data module.
    void openCompany()
    {
        m_inst = std::make_unique<TempInstallation>();
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setParams({db(), QStringLiteral("SYSDBA"), {}});
        m_dm->IBDatabase.open();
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
                Frm_Senet->btnIptal->click();
                if (Frm_Senet && Frm_Senet->isVisible())
                    Frm_Senet->done(QDialog::Rejected);
                QFAIL("the note window was left open");
            }
        });
    }

    // A committed note with amounts due on the given dates, inserted in that order; its ID.
    qint64 committedNote(const QList<QDate> &dues, const QVariantMap &columns = {})
    {
        const qint64 id =
            committedRows(db(), QStringLiteral("SELECT GEN_ID(GEN_SENET_ID, 1) AS ID FROM RDB$DATABASE"))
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
        openCompany();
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
        openCompany();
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

    // The editors stand where the form has them, in its tab order, each in its blank of the
    // picture; no editor or caption hides a printed word.
    void editorsLieInTheirBlanks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QRect>("place"); // left, top, width; one line high
        const struct
        {
            const char *column;
            int left, top, width;
        } table[] = {
            {"KAYIT_TARIHI", 188, 66, 121},  {"VADE_TARIHI", 321, 66, 112},
            {"TUTAR", 446, 66, 91},          {"PARA_BIRIMI", 538, 66, 49},
            {"SENEDIM", 371, 101, 45},       {"ALACAKLI", 227, 133, 314},
            {"EMRUHAVALE", 661, 133, 88},    {"ODEYECEGIM", 247, 198, 68},
            {"BEDEL", 360, 198, 114},        {"MAHKEME", 594, 231, 155},
            {"KABUL", 466, 263, 45},         {"DUZENLEME_YERI", 594, 281, 175},
            {"BORCLU", 240, 302, 274},       {"ADRES", 248, 324, 266},
            {"ADRES_DEVAMI", 248, 346, 266}, {"TC_NO", 294, 368, 104},
            {"TELEFON_1", 421, 368, 93},     {"VERGI_DAIRESI", 287, 389, 134},
            {"VERGI_NO", 421, 389, 93},      {"KEFIL", 244, 412, 270},
            {"KEFIL_TC_NO", 294, 441, 104},  {"KEFIL_TELEFON_1", 421, 441, 93},
            {"KEFIL_VD", 287, 464, 134},     {"KEFIL_VN", 421, 464, 93},
            {"ODENDI", 592, 311, 121},       {"ODEME_TARIHI", 594, 351, 112},
            {"CIKIS_YERI", 594, 392, 175},   {"CIKIS_TARIHI", 594, 434, 112},
            {"NOTLAR", 594, 473, 175},
        };
        int tab = 0;
        for (const auto &e : table)
            QTest::newRow(e.column) << QString::fromLatin1(e.column) << tab++
                                    << QRect(e.left, e.top, e.width, 21);
    }
    void editorsLieInTheirBlanks()
    {
        QFETCH(QString, column);
        QFETCH(int, tab);
        QFETCH(QRect, place);
        TFrm_DataModule dm; // no database: the window is only looked at
        TFrm_Senet w;
        QWidget *e = w.findChild<QWidget *>(column);
        QVERIFY(e);
        QCOMPARE(w.editors.indexOf(e), tab);
        QCOMPARE(e->geometry(), place);
        QVERIFY(e->focusPolicy() & Qt::TabFocus);

        QWidget *canvas = e->parentWidget();
        QList<QWidget *> captions;
        for (QLabel *l : canvas->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            captions << l;
        const QStringList covered = controlsOverPrint(canvas, {e}, captions);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
    }

    // Enter moves on as Tab does, from NOTLAR round to KAYIT_TARIHI, and what was typed goes into
    // the note: "Kaydet" stores it.
    void enterMovesOnAndWraps_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("KAYIT_TARIHI") << QStringLiteral("KAYIT_TARIHI") << QStringLiteral("01.02.2024")
                                      << QStringLiteral("VADE_TARIHI") << QVariant(QDate(2024, 2, 1));
        QTest::newRow("PARA_BIRIMI") << QStringLiteral("PARA_BIRIMI") << QStringLiteral("TL")
                                     << QStringLiteral("SENEDIM") << QVariant(QStringLiteral("TL"));
        QTest::newRow("DUZENLEME_YERI") << QStringLiteral("DUZENLEME_YERI") << QStringLiteral("Kadıköy")
                                        << QStringLiteral("BORCLU") << QVariant(QStringLiteral("Kadıköy"));
        QTest::newRow("KEFIL_VN") << QStringLiteral("KEFIL_VN") << QStringLiteral("1234567890")
                                  << QStringLiteral("ODENDI") << QVariant(QStringLiteral("1234567890"));
        QTest::newRow("NOTLAR") << QStringLiteral("NOTLAR") << QStringLiteral("Peşinat alındı")
                                << QStringLiteral("KAYIT_TARIHI")
                                << QVariant(QStringLiteral("Peşinat alındı"));
    }
    void enterMovesOnAndWraps()
    {
        QFETCH(QString, from);
        QFETCH(QString, typed);
        QFETCH(QString, to);
        QFETCH(QVariant, stored);
        openCompany();
        whenShown([&](TFrm_Senet &w) {
            QCOMPARE(w.focusWidget(), w.findChild<QWidget *>(QStringLiteral("VADE_TARIHI")));
            auto *e = w.findChild<QLineEdit *>(from);
            QVERIFY(e);
            typeInto(e, typed);
            pressKey(w, Qt::Key_Return);
            QCOMPARE(w.focusWidget(), w.findChild<QWidget *>(to));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenNewSenet();

        QVERIFY(m_errors.isEmpty());
        QVariantMap note = committedRows(db(), QStringLiteral("SELECT * FROM SENET")).value(0);
        note.insert(committedRows(db(), QStringLiteral("SELECT * FROM SENET_TUTAR")).value(0));
        QCOMPARE(note.value(from), stored);
    }

    // Editing a note always starts on its earliest amount row, whichever amount row the shared
    // data sets stood on before; "Kaydet" stores the change in that row.
    void editingStartsOnTheEarliestAmount_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("kapalı") << QStringLiteral("closed");
        QTest::newRow("senedin son tutarında") << QStringLiteral("last");
        QTest::newRow("başka senette") << QStringLiteral("other");
    }
    void editingStartsOnTheEarliestAmount()
    {
        QFETCH(QString, before);
        openCompany();
        const qint64 other = committedNote({QDate(2021, 5, 1), QDate(2021, 6, 1)});
        // Entered out of order: the earliest due date is neither the first nor the last row written.
        const qint64 senetId = committedNote({QDate(2021, 3, 10), QDate(2021, 1, 10), QDate(2021, 2, 10)});
        const QVariantMap earliest =
            committedRows(
                db(),
                QStringLiteral("SELECT FIRST 1 * FROM SENET_TUTAR WHERE SENET_ID = :S ORDER BY VADE_TARIHI"),
                {{QStringLiteral("S"), senetId}})
                .value(0);
        if (before != QLatin1String("closed")) {
            m_dm->Tbl_Senet->open();
            m_dm->Tbl_SenetTutar->open();
            QVERIFY(m_dm->Tbl_Senet->locate(QStringLiteral("ID"),
                                            before == QLatin1String("last") ? senetId : other));
            m_dm->Tbl_SenetTutar->last();
        }

        whenShown([&](TFrm_Senet &w) {
            QCOMPARE(m_dm->Tbl_Senet->asInteger(QStringLiteral("ID")), senetId);
            QCOMPARE(m_dm->Tbl_SenetTutar->asInteger(QStringLiteral("ID")),
                     earliest.value(QStringLiteral("ID")));
            QCOMPARE(w.grdSenetler->currentRow(), 0);
            QCOMPARE(w.grdSenetler->rowCount(), 3);
            QCOMPARE(editor<ui::DateEdit>(w, "VADE_TARIHI")->date(),
                     earliest.value(QStringLiteral("VADE_TARIHI")));
            typeInto(editor<ui::TextEdit>(w, "CIKIS_YERI"), QStringLiteral("Ziraat Bankası"));
            pressKey(w, Qt::Key_F2);
        });
        OpenSenetForEdit(senetId);

        QVERIFY(m_errors.isEmpty());
        const QList<QVariantMap> sent = committedRows(
            db(), QStringLiteral("SELECT ID FROM SENET_TUTAR WHERE CIKIS_YERI = 'Ziraat Bankası'"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("ID")), earliest.value(QStringLiteral("ID")));
        QVERIFY(!m_dm->Tbl_Senet->isActive());
    }

    // A note that is not there (deleted meanwhile) is said so, and no window opens.
    void editingAMissingNoteOpensNothing()
    {
        openCompany();
        const qint64 gone = committedNote({QDate(2021, 1, 10)});
        runSql(db(), QStringLiteral("DELETE FROM SENET WHERE ID = :ID"), {{QStringLiteral("ID"), gone}});
        // Were a window to open anyway, it is cancelled so the test can tell.
        bool opened = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            if (Frm_Senet) {
                opened = true;
                Frm_Senet->btnIptal->click();
            }
        });
        guard.start(0);
        OpenSenetForEdit(gone);
        guard.stop();
        QVERIFY(!opened);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].contains(QStringLiteral("bulunamadı")));
    }

    // A "Kaydet" the database refuses keeps the window open with the note still in hand and
    // nothing committed; once the cause is gone, "Kaydet" stores everything.
    void failedSaveKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("sütuna sığmayan borçlu adı") << QStringLiteral("long");
        QTest::newRow("başka bağlantının kilitlediği senet") << QStringLiteral("lock");
    }
    void failedSaveKeepsTheWindowOpen()
    {
        QFETCH(QString, cause);
        openCompany();
        const QString alacakli = QStringLiteral("Orvek Yazılım Ltd. Şti.");
        const qint64 existing = cause == QLatin1String("lock") ? committedNote({QDate(2022, 1, 1)}) : 0;
        const QList<QVariantMap> before = committedRows(db(), QStringLiteral("SELECT * FROM SENET"));

        // The other connection changes the note and does not commit: the row is held.
        Database other;
        other.setParams({db(), QStringLiteral("SYSDBA"), {}});
        other.open();
        Transaction holding(other);
        if (existing) {
            Statement(other, QStringLiteral("UPDATE SENET SET BORCLU = 'Başkası' WHERE ID = :ID"))
                .execute(holding, [&](const QString &) { return QVariant(existing); });
        }

        bool stayedOpen = false;
        whenShown([&](TFrm_Senet &w) {
            typeInto(editor<ui::TextEdit>(w, "ALACAKLI"), alacakli);
            if (!existing)
                typeInto(editor<ui::TextEdit>(w, "BORCLU"), QString(101, u'Ş'));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);

            QCOMPARE(m_errors.size(), 1);
            stayedOpen = Frm_Senet == &w && w.isVisible();
            QVERIFY(stayedOpen);
            QCOMPARE(committedRows(db(), QStringLiteral("SELECT * FROM SENET")), before);
            QCOMPARE(editor<ui::TextEdit>(w, "ALACAKLI")->text(), alacakli);

            if (existing)
                holding.rollback();
            else
                typeInto(editor<ui::TextEdit>(w, "BORCLU"), QStringLiteral("Şükrü Öztürk"));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        existing ? OpenSenetForEdit(existing) : OpenNewSenet();
        other.close();

        QVERIFY(stayedOpen);
        QCOMPARE(m_errors.size(), 1);
        const QList<QVariantMap> after = committedRows(db(), QStringLiteral("SELECT * FROM SENET"));
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].value(QStringLiteral("ALACAKLI")).toString(), alacakli);
        QCOMPARE(count(QStringLiteral("SENET_TUTAR")), 1);
    }

    // A new note starts with the company's wording constants: those of the first SENET_AYAR row
    // the table gives (the one the constants window shows); with none, the wording stays empty.
    void wordingConstantsComeIntoANewNote_data()
    {
        QTest::addColumn<QList<QVariantMap>>("constants");
        const auto row = [&](const QStringList &values) {
            QVariantMap m;
            for (int i = 0; i < WordingColumns.size(); ++i)
                m.insert(WordingColumns[i], values[i].isEmpty() ? QVariant() : QVariant(values[i]));
            return m;
        };
        const QVariantMap first =
            row({QStringLiteral("izin"), QStringLiteral("Orvek Yazılım Ltd. Şti."), QStringLiteral("miz"),
                 QStringLiteral("z"), QStringLiteral("nakden"), QStringLiteral("İstanbul Anadolu"),
                 QStringLiteral("z"), QStringLiteral("Kadıköy")});
        const QVariantMap second =
            row({QStringLiteral("in"), QStringLiteral("Işık Ticaret"), QStringLiteral("sine"),
                 QStringLiteral("m"), QStringLiteral("malen"), QStringLiteral("Ankara"), QStringLiteral("m"),
                 QStringLiteral("Çankaya")});
        QTest::newRow("sabit yok") << QList<QVariantMap>{};
        QTest::newRow("bir satır") << QList<QVariantMap>{first};
        QTest::newRow("boş sütunlu satır") << QList<QVariantMap>{
            row({QStringLiteral("in"), {}, {}, QStringLiteral("m"), QStringLiteral("malen"), {}, {}, {}})};
        QTest::newRow("iki satır") << QList<QVariantMap>{first, second};
    }
    void wordingConstantsComeIntoANewNote()
    {
        QFETCH(QList<QVariantMap>, constants);
        openCompany();
        for (QVariantMap c : constants) {
            c.insert(QStringLiteral("ID"), QVariant());
            runSql(db(),
                   QStringLiteral(
                       "INSERT INTO SENET_AYAR (ID, SENEDIM, ALACAKLI, EMRUHAVALE, ODEYECEGIM, BEDEL, "
                       "MAHKEME, KABUL, DUZENLEME_YERI) VALUES (GEN_ID(GEN_SENET_AYAR_ID, 1), :SENEDIM, "
                       ":ALACAKLI, :EMRUHAVALE, :ODEYECEGIM, :BEDEL, :MAHKEME, :KABUL, :DUZENLEME_YERI)"),
                   c);
        }
        // The row the constants window shows: the first the table gives; without one, nothing.
        const QVariantMap first = committedRows(db(), QStringLiteral("SELECT * FROM SENET_AYAR")).value(0);
        QVariantMap expected;
        for (const QString &column : WordingColumns)
            expected.insert(column, first.value(column));

        QVariantMap shown;
        whenShown([&](TFrm_Senet &w) {
            for (const QString &column : expected.keys()) {
                auto *choice = w.findChild<ui::ChoiceEdit *>(column);
                auto *text = w.findChild<ui::TextEdit *>(column);
                shown.insert(column, choice ? choice->currentText() : text->text());
            }
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenNewSenet();

        const QVariantMap note = committedRows(db(), QStringLiteral("SELECT * FROM SENET")).value(0);
        for (const auto &[column, value] : expected.asKeyValueRange()) {
            QCOMPARE(note.value(column), value);
            QCOMPARE(shown.value(column).toString(), value.toString());
        }
    }

    // A note written with a wording the list no longer offers ("nakten") shows it and keeps it
    // until the user picks another.
    void unlistedWordingStaysUntilAnotherIsPicked_data()
    {
        QTest::addColumn<QString>("picked"); // empty: nothing picked; "-": the blank entry
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("dokunulmadı") << QString() << QVariant(QStringLiteral("nakten"));
        QTest::newRow("malen seçildi") << QStringLiteral("malen") << QVariant(QStringLiteral("malen"));
        QTest::newRow("boş seçildi") << QStringLiteral("-") << QVariant();
    }
    void unlistedWordingStaysUntilAnotherIsPicked()
    {
        QFETCH(QString, picked);
        QFETCH(QVariant, stored);
        openCompany();
        const qint64 id =
            committedNote({QDate(2020, 6, 1)}, {{QStringLiteral("BEDEL"), QStringLiteral("nakten")}});
        whenShown([&](TFrm_Senet &w) {
            auto *bedel = editor<ui::ChoiceEdit>(w, "BEDEL");
            QCOMPARE(bedel->currentText(), QStringLiteral("nakten"));
            if (picked == QLatin1String("-"))
                pick(bedel, QString());
            else if (!picked.isEmpty())
                pick(bedel, picked);
            pressKey(w, Qt::Key_F2);
        });
        OpenSenetForEdit(id);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(committedRows(db(), QStringLiteral("SELECT BEDEL FROM SENET"))
                     .value(0)
                     .value(QStringLiteral("BEDEL")),
                 stored);
    }

    // The window ends by "Kaydet" or "İptal" only: a close request from outside, Esc, and the
    // amount list's row keys change nothing, and the note stays in hand.
    void onlyKaydetOrIptalEndTheNote()
    {
        openCompany();
        const qint64 id = committedNote({QDate(2020, 1, 1), QDate(2020, 2, 1)});
        whenShown([&](TFrm_Senet &w) {
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!w.close());
            pressKey(w, Qt::Key_Escape);
            w.grdSenetler->view()->setFocus();
            QTest::keyClick(w.grdSenetler->view(), Qt::Key_Insert);
            QTest::keyClick(w.grdSenetler->view(), Qt::Key_Delete, Qt::ControlModifier);
            QVERIFY(w.isVisible());
            QCOMPARE(m_dm->Tbl_SenetTutar->recordCount(), 2);
            QCOMPARE(m_dm->Tbl_Senet->state(), DataSet::State::Edit);
            QCOMPARE(m_messages, QStringList());
            w.btnIptal->click();
        });
        OpenSenetForEdit(id);
        QCOMPARE(count(QStringLiteral("SENET_TUTAR")), 2);
        QVERIFY(m_errors.isEmpty());
    }

    // "Senet Yazdır", and Ctrl+P whatever other modifier is held, open the print template window
    // over the note; when it closes the note is still in hand and nothing committed, even when the
    // note was readied for printing (its rows posted), and "İptal" leaves nothing of it. P alone is
    // typed.
    void printOpensTheTemplateWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("readied");
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        QTest::newRow("Senet Yazdır") << QStringLiteral("button") << Qt::KeyboardModifiers() << true << false;
        QTest::newRow("Senet Yazdır, yazdırmaya hazırlandı")
            << QStringLiteral("button") << Qt::KeyboardModifiers() << true << true;
        QTest::newRow("Ctrl+P") << QStringLiteral("key") << ctrl << true << false;
        QTest::newRow("Ctrl+Shift+P") << QStringLiteral("key") << (ctrl | Qt::ShiftModifier) << true << false;
        QTest::newRow("Ctrl+Alt+P") << QStringLiteral("key") << (ctrl | Qt::AltModifier) << true << false;
        QTest::newRow("P") << QStringLiteral("key") << Qt::KeyboardModifiers() << false << false;
    }
    void printOpensTheTemplateWindow()
    {
        QFETCH(QString, how);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, opens);
        QFETCH(bool, readied);
        openCompany();
        TFrm_DataModule_Rapor rapor;
        // Closing the template window stores its layout beside the test program; it is not left there.
        const QString layout = paths::settingsFile(QStringLiteral("Yazdir"));
        const bool hadLayout = QFile::exists(layout);
        const auto removeLayout = qScopeGuard([&] {
            if (!hadLayout)
                QFile::remove(layout);
        });

        bool opened = false, overTheNote = false, posted = false, stillInHand = false;
        QString borclu;
        whenShown([&](TFrm_Senet &w) {
            typeInto(editor<ui::TextEdit>(w, "BORCLU"), QStringLiteral("Ayşe"));
            QTimer templates;
            templates.setSingleShot(true);
            connect(&templates, &QTimer::timeout, this, [&] {
                if (auto *t = qobject_cast<TFrm_Sablon *>(QApplication::activeModalWidget())) {
                    opened = true;
                    overTheNote = t->parentWidget() == &w;
                    if (readied) {
                        QVERIFY(t->SablonHazirla());
                        posted = !m_dm->Tbl_Senet->isEditing() && !m_dm->Tbl_SenetTutar->isEditing();
                    }
                    t->kapatButton->click();
                }
            });
            templates.start(0);
            if (how == QLatin1String("button"))
                QTest::mouseClick(w.btnSenetYazdir, Qt::LeftButton);
            else
                pressKey(w, Qt::Key_P, modifiers); // returns when the template window has closed
            templates.stop();
            borclu = editor<ui::TextEdit>(w, "BORCLU")->text();
            stillInHand = Frm_Senet == &w && w.isVisible() && count(QStringLiteral("SENET")) == 0 &&
                          (readied || m_dm->Tbl_Senet->isEditing());
            w.btnIptal->click();
        });
        OpenNewSenet();

        QCOMPARE(opened, opens);
        QCOMPARE(overTheNote, opens);
        QCOMPARE(posted, readied);
        QVERIFY(stillInHand);
        QCOMPARE(borclu, opens ? QStringLiteral("Ayşe") : QStringLiteral("Ayşep"));
        QCOMPARE(count(QStringLiteral("SENET")), 0);
        QCOMPARE(count(QStringLiteral("SENET_TUTAR")), 0);
        QVERIFY(m_errors.isEmpty());
    }
};

QTEST_MAIN(TestSenet)
#include "tst_senet.moc"
