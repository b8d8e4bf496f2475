#include "notes/senet_ayar.h"

#include "notewindows.h"

#include "config/errors.h"
#include "config/formats.h"
#include "data/datamodul.h"
#include "tempinstall.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

// The wording constants window on real databases: what "Kaydet" and "İptal" leave in SENET_AYAR,
// read through a second connection.
class TestSenetAyar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    std::unique_ptr<TFrm_DataModule> m_dm;
    QStringList m_errors;

    QString db() const { return m_inst->companyDbPath(); }
    QList<QVariantMap> stored() { return committedRows(db(), QStringLiteral("SELECT * FROM SENET_AYAR")); }

    void openCompany()
    {
        m_inst = std::make_unique<TempInstallation>();
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setParams({db(), QStringLiteral("SYSDBA"), {}});
        m_dm->IBDatabase.open();
    }

    void insertConstants(const QVariantMap &values)
    {
        QVariantMap row;
        for (const QString &column : WordingColumns)
            row.insert(column, values.value(column));
        runSql(
            db(),
            QStringLiteral("INSERT INTO SENET_AYAR (ID, SENEDIM, ALACAKLI, EMRUHAVALE, ODEYECEGIM, BEDEL, "
                           "MAHKEME, KABUL, DUZENLEME_YERI) VALUES (GEN_ID(GEN_SENET_AYAR_ID, 1), :SENEDIM, "
                           ":ALACAKLI, :EMRUHAVALE, :ODEYECEGIM, :BEDEL, :MAHKEME, :KABUL, :DUZENLEME_YERI)"),
            row);
    }

    static QVariantMap fullRow()
    {
        return {{QStringLiteral("SENEDIM"), QStringLiteral("izin")},
                {QStringLiteral("ALACAKLI"), QStringLiteral("Orvek Yazılım Ltd. Şti.")},
                {QStringLiteral("EMRUHAVALE"), QStringLiteral("miz")},
                {QStringLiteral("ODEYECEGIM"), QStringLiteral("z")},
                {QStringLiteral("BEDEL"), QStringLiteral("nakden")},
                {QStringLiteral("MAHKEME"), QStringLiteral("İstanbul Anadolu")},
                {QStringLiteral("KABUL"), QStringLiteral("z")},
                {QStringLiteral("DUZENLEME_YERI"), QStringLiteral("Kadıköy")}};
    }

    // Runs the steps once the window shows (OpenSenetAyar waits for it to close); a window the
    // steps leave open is cancelled, so a failed check cannot hang the test.
    void whenShown(std::function<void(TFrm_Senet_Ayar &)> steps)
    {
        QTimer::singleShot(0, this, [steps] {
            const auto run = [&] {
                QVERIFY(Frm_Senet_Ayar);
                QVERIFY(QTest::qWaitForWindowActive(Frm_Senet_Ayar));
                steps(*Frm_Senet_Ayar);
            };
            run();
            if (Frm_Senet_Ayar && Frm_Senet_Ayar->isVisible()) {
                Frm_Senet_Ayar->btnIptal->click();
                if (Frm_Senet_Ayar && Frm_Senet_Ayar->isVisible())
                    Frm_Senet_Ayar->done(QDialog::Rejected);
                QFAIL("the wording constants window was left open");
            }
        });
    }

    // Enters a value as a user does: a choice picked (an empty text: the blank entry), a text typed
    // and the editor left.
    static void enter(TFrm_Senet_Ayar &w, const QString &column, const QString &value)
    {
        if (auto *choice = w.findChild<ui::ChoiceEdit *>(column)) {
            pick(choice, value);
            return;
        }
        auto *text = w.findChild<ui::TextEdit *>(column);
        QVERIFY(text);
        typeInto(text, value);
        QTest::keyClick(text, Qt::Key_Tab);
    }

    static QString shown(TFrm_Senet_Ayar &w, const QString &column)
    {
        if (auto *choice = w.findChild<ui::ChoiceEdit *>(column))
            return choice->currentText();
        return w.findChild<ui::TextEdit *>(column)->text();
    }

private slots:
    void initTestCase()
    {
        ui::loadProgramFonts();
        formats::setProgramFormats();
        setErrorDisplay([this](const QString &m) { m_errors << m; });
        msg::setResponder([](const msg::Shown &) { return QMessageBox::Ok; });
    }
    void init() { m_errors.clear(); }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
        QVERIFY(!Frm_Senet_Ayar);
    }

    // The eight editors stand where the note has their words, in the table's order; neither they
    // nor the captions and hints hide a printed word.
    void editorsLieInTheirBlanks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QRect>("place");
        const struct
        {
            const char *column;
            int left, top, width;
        } table[] = {
            {"SENEDIM", 370, 100, 45},    {"ALACAKLI", 226, 133, 314},       {"EMRUHAVALE", 660, 133, 88},
            {"ODEYECEGIM", 247, 198, 68}, {"BEDEL", 360, 198, 114},          {"MAHKEME", 593, 231, 155},
            {"KABUL", 466, 263, 45},      {"DUZENLEME_YERI", 594, 286, 155},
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
        TFrm_Senet_Ayar w;
        QWidget *e = w.findChild<QWidget *>(column);
        QVERIFY(e);
        QCOMPARE(w.editors.indexOf(e), tab);
        QCOMPARE(e->geometry(), place);
        QVERIFY(e->font().bold());

        QWidget *canvas = e->parentWidget();
        QList<QWidget *> captions;
        for (QLabel *l : canvas->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            captions << l;
        const QStringList covered = controlsOverPrint(canvas, {e}, captions);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
    }

    // On an empty table the editors are empty, and the first value entered starts the one row
    // (its ID drawn then), which "Kaydet" (or F2) stores with that value alone; nothing entered,
    // nothing stored.
    void emptyTableGetsOneRowFromTheFirstChange_data()
    {
        QTest::addColumn<QString>("column"); // empty: nothing entered
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("how");
        QTest::newRow("izin, Kaydet")
            << QStringLiteral("SENEDIM") << QStringLiteral("izin") << QStringLiteral("button");
        QTest::newRow("alacaklı, F2")
            << QStringLiteral("ALACAKLI") << QStringLiteral("Işıl Gıda A.Ş.") << QStringLiteral("F2");
        QTest::newRow("düzenleme yeri, Kaydet")
            << QStringLiteral("DUZENLEME_YERI") << QStringLiteral("Üsküdar") << QStringLiteral("button");
        QTest::newRow("hiçbir şey, Kaydet") << QString() << QString() << QStringLiteral("button");
        // Still in the editor: "Kaydet" takes what it holds.
        QTest::newRow("alacaklı yazılırken F2")
            << QStringLiteral("ALACAKLI") << QStringLiteral("Işıl Gıda A.Ş.") << QStringLiteral("typing, F2");
    }
    void emptyTableGetsOneRowFromTheFirstChange()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, how);
        openCompany();
        const qint64 lastKey =
            committedRows(db(), QStringLiteral("SELECT GEN_ID(GEN_SENET_AYAR_ID, 0) AS K FROM RDB$DATABASE"))
                .value(0)
                .value(QStringLiteral("K"))
                .toLongLong();
        whenShown([&](TFrm_Senet_Ayar &w) {
            for (const QString &c : WordingColumns)
                QVERIFY2(shown(w, c).isEmpty(), qPrintable(c));
            if (how.startsWith(QLatin1String("typing")))
                typeInto(w.findChild<ui::TextEdit *>(column), value);
            else if (!column.isEmpty())
                enter(w, column, value);
            if (how.endsWith(QLatin1String("F2")))
                pressKey(w, Qt::Key_F2);
            else
                QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenSenetAyar();

        QVERIFY(m_errors.isEmpty());
        const QList<QVariantMap> rows = stored();
        if (column.isEmpty()) {
            QCOMPARE(rows.size(), 0);
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("ID")).toLongLong(), lastKey + 1);
        for (const QString &c : WordingColumns)
            QCOMPARE(rows[0].value(c), c == column ? QVariant(value) : QVariant());
    }

    // With several rows, the window shows and changes the first the table gives, and only it.
    void onlyTheFirstRowIsShownAndChanged()
    {
        openCompany();
        QVariantMap other = fullRow();
        other.insert(QStringLiteral("ALACAKLI"), QStringLiteral("Çağdaş Mobilya"));
        other.insert(QStringLiteral("SENEDIM"), QStringLiteral("in"));
        insertConstants(fullRow());
        insertConstants(other);
        const QList<QVariantMap> before = stored();
        QCOMPARE(before.size(), 2);

        whenShown([&](TFrm_Senet_Ayar &w) {
            for (const QString &c : WordingColumns)
                QCOMPARE(shown(w, c), before[0].value(c).toString());
            enter(w, QStringLiteral("MAHKEME"), QStringLiteral("Ankara"));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenSenetAyar();

        QVERIFY(m_errors.isEmpty());
        QVariantMap expected = before[0];
        expected.insert(QStringLiteral("MAHKEME"), QStringLiteral("Ankara"));
        QCOMPARE(stored(), (QList<QVariantMap>{expected, before[1]}));
    }

    // The blank entry of a drop-down stores no value; the other columns stay.
    void blankEntryStoresNoValue_data()
    {
        QTest::addColumn<QString>("column");
        for (const char *c : {"SENEDIM", "EMRUHAVALE", "ODEYECEGIM", "BEDEL", "KABUL"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void blankEntryStoresNoValue()
    {
        QFETCH(QString, column);
        openCompany();
        insertConstants(fullRow());
        const QVariantMap before = stored().value(0);
        whenShown([&](TFrm_Senet_Ayar &w) {
            enter(w, column, QString());
            QVERIFY(shown(w, column).isEmpty());
            pressKey(w, Qt::Key_F2);
        });
        OpenSenetAyar();

        QVERIFY(m_errors.isEmpty());
        QVariantMap expected = before;
        expected.insert(column, QVariant());
        QCOMPARE(stored(), QList<QVariantMap>{expected});
    }

    // Several changes and "İptal" (or F3) leave the stored row as it was; so does the same on an
    // empty table, which stays empty.
    void cancelLeavesTheRowAsItWas_data()
    {
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<QString>("how");
        QTest::newRow("satır var, İptal") << true << QStringLiteral("button");
        QTest::newRow("satır var, F3") << true << QStringLiteral("F3");
        QTest::newRow("tablo boş, F3") << false << QStringLiteral("F3");
    }
    void cancelLeavesTheRowAsItWas()
    {
        QFETCH(bool, withRow);
        QFETCH(QString, how);
        openCompany();
        if (withRow)
            insertConstants(fullRow());
        const QList<QVariantMap> before = stored();
        whenShown([&](TFrm_Senet_Ayar &w) {
            enter(w, QStringLiteral("SENEDIM"), QStringLiteral("in"));
            enter(w, QStringLiteral("ALACAKLI"), QStringLiteral("Başka Şirket"));
            enter(w, QStringLiteral("BEDEL"), QStringLiteral("malen"));
            enter(w, QStringLiteral("DUZENLEME_YERI"), QStringLiteral("İzmir"));
            QVERIFY(!w.close()); // only the buttons end the window
            if (how == QLatin1String("F3"))
                pressKey(w, Qt::Key_F3);
            else
                QTest::mouseClick(w.btnIptal, Qt::LeftButton);
        });
        OpenSenetAyar();

        QVERIFY(m_errors.isEmpty());
        QCOMPARE(stored(), before);
        QVERIFY(!m_dm->Tbl_Senet_Ayar->isActive());
    }

    // A "Kaydet" the database refuses (a creditor too long for its column) is shown once; the
    // window stays open with the change in hand and nothing stored, and a shorter text then saves.
    void failedSaveKeepsTheWindowOpen()
    {
        openCompany();
        insertConstants(fullRow());
        const QList<QVariantMap> before = stored();
        bool stayedOpen = false;
        whenShown([&](TFrm_Senet_Ayar &w) {
            enter(w, QStringLiteral("MAHKEME"), QStringLiteral("Ankara"));
            enter(w, QStringLiteral("ALACAKLI"), QString(201, u'Ç'));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
            QCOMPARE(m_errors.size(), 1);
            stayedOpen = Frm_Senet_Ayar == &w && w.isVisible();
            QVERIFY(stayedOpen);
            QCOMPARE(stored(), before);
            QCOMPARE(shown(w, QStringLiteral("MAHKEME")), QStringLiteral("Ankara"));

            enter(w, QStringLiteral("ALACAKLI"), QStringLiteral("Çınar Ltd."));
            QTest::mouseClick(w.btnKaydet, Qt::LeftButton);
        });
        OpenSenetAyar();

        QVERIFY(stayedOpen);
        QCOMPARE(m_errors.size(), 1);
        QVariantMap expected = before[0];
        expected.insert(QStringLiteral("MAHKEME"), QStringLiteral("Ankara"));
        expected.insert(QStringLiteral("ALACAKLI"), QStringLiteral("Çınar Ltd."));
        QCOMPARE(stored(), QList<QVariantMap>{expected});
    }
};

QTEST_MAIN(TestSenetAyar)
#include "tst_senet_ayar.moc"
