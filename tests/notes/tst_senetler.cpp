/*
 * Exercises the note list window and its column chooser against a real temporary company database.
 * initTestCase builds the installation, opens the shared data module and installs a message
 * responder that records every box and answers from a queue. init empties both tables and the
 * layout file before each test. Each test then writes rows through run, addNote and addAmount,
 * which commit on their own connections, opens the list and drives it. Results are read from the
 * grid through shown and col, and from the database through ids on a fresh connection. Steps for
 * modal windows are queued with whenModalOpens or onceOpen before the click that opens the window,
 * because that click returns only once the window's event loop ends.
 */
#include "config/formats.h"
#include "config/money.h"
#include "data/datamodul.h"
#include "data/dataset.h"
#include "data/firebird.h"
#include "notes/Kolon_Ayarla.h"
#include "notes/TaksitGirisi.h"
#include "notes/senet.h"
#include "notes/senetler.h"
#include "tempinstall.h"
#include "ui/checklist.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Reads an amount written with a comma as the decimal separator and dots as group separators. For
// example, "1.234,50" gives 1234.50 and "-12" gives -12. It is only called with literals from this
// file.
Money tl(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), u',', u'.');
}

// The designed columns of the list, as a user reads them from left to right.
const QStringList DesignedCaptions = {
    QStringLiteral("Vade Tarihi"),
    QStringLiteral("Senet Tutar"),
    QStringLiteral("Pb"),
    QStringLiteral("Düzenleme Tarihi"),
    QStringLiteral("Borçlu"),
    QStringLiteral("Adres"),
    QStringLiteral("Adres Devamı"),
    QStringLiteral("T.C. No"),
    QStringLiteral("Telefon"),
    QStringLiteral("Vergi Dairesi"),
    QStringLiteral("Vergi No"),
    QStringLiteral("Kefil"),
    QStringLiteral("Kefil Adres"),
    QStringLiteral("Kefil Adres Devamı"),
    QStringLiteral("Kefil T.C. No"),
    QStringLiteral("Kefil Telefon"),
    QStringLiteral("Kefil Vergi Dairesi"),
    QStringLiteral("Kefil Vergi No"),
    QStringLiteral("Alacaklı"),
    QStringLiteral("Düzenleme Yeri"),
    QStringLiteral("Tahsil"),
    QStringLiteral("Tahsil Tarihi"),
    QStringLiteral("Gönderildiği Yer"),
    QStringLiteral("Gönderim Tarihi"),
    QStringLiteral("Notlar"),
};

using Answers = QList<QMessageBox::StandardButton>;

} // namespace

// The note list and the column chooser on the offscreen platform, over a real company database;
// what the database holds afterwards is read through a second connection.
class TestSenetler : public QObject
{
    Q_OBJECT

private:
    // Owns the company database and the install directory where the layout file is written. It is
    // made once for the whole run and reset last in cleanupTestCase, after the data module that
    // holds a connection to it.
    std::unique_ptr<TempInstallation> m_inst;
    // Kept open for the whole run. Frm_DataModule points at it, so the note windows opened from
    // the list work on this connection.
    std::unique_ptr<TFrm_DataModule> m_dm;
    // Every box the responder received, in the order shown. init clears it, so an index such as
    // m_boxes[0] counts from the start of the current test.
    QList<msg::Shown> m_boxes;
    Answers m_answers; // taken in turn; No when they run out
    // Taken once in init, so all dates a test builds come from the same day even if the clock
    // passes midnight during the test.
    QDate m_today;

    // Every connection opens the same file with the same user and password: the data module, run,
    // ids, and the reads in duzenle.
    ConnectParams params() const
    {
        return {m_inst->companyDbPath(), QStringLiteral("SYSDBA"), QStringLiteral("x")};
    }

    // Runs a statement on a connection of its own and commits it.
    void run(const QString &sql, const QVariantMap &values = {})
    {
        // A separate connection that is committed before the list opens. The window therefore
        // reads these rows as already stored data, not as part of its own transaction.
        Database db;
        db.setParams(params());
        db.open();
        TransactionGuard guard(db);
        Statement st(db, sql);
        // Parameters are looked up by name in the map. A name missing from the map gets an invalid
        // QVariant from QVariantMap::value.
        st.execute(guard.transaction(), [&values](const QString &name) { return values.value(name); });
        // Commits explicitly before the guard and the connection go out of scope at the end of the
        // function.
        guard.commit();
    }

    // The first column of a select, read on a connection of its own.
    QList<qint64> ids(const QString &sql)
    {
        // Returns column 0 of every row. For SELECT ID it is a list of keys. For SELECT COUNT(*)
        // it is one element, e.g. {2} after one note has been saved next to an existing one.
        Database db;
        db.setParams(params());
        db.open();
        TransactionGuard guard(db);
        Statement st(db, sql);
        QList<qint64> out;
        // The lookup returns a null value for every name; none of the selects passed here have
        // parameters.
        for (const Row &row : st.select(guard.transaction(), [](const QString &) { return QVariant(); }))
            out << row.front().toLongLong();
        return out;
    }

    // Every note gets the same creditor text, which exportToExcel reads back under "Alacaklı".
    void addNote(qint64 id, const QString &borclu, const QString &adres = QString())
    {
        run(QStringLiteral("INSERT INTO SENET (ID, BORCLU, ADRES, ALACAKLI) VALUES (:ID, :BORCLU, :ADRES, "
                           ":ALACAKLI)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("BORCLU"), borclu},
             {QStringLiteral("ADRES"), adres},
             {QStringLiteral("ALACAKLI"), QStringLiteral("Orvek Yazılım Ltd. Şti.")}});
    }

    // odendi: "True", "False" or a null QVariant for an amount row written without one.
    void addAmount(qint64 id, qint64 senetId, const QDate &vade, const char *tutar, const QVariant &odendi)
    {
        // KAYIT_TARIHI is always 2019-01-02, which exportToExcel expects under "Düzenleme Tarihi".
        // The currency is always TL. TUTAR carries the parsed Money inside the QVariant.
        run(QStringLiteral(
                "INSERT INTO SENET_TUTAR (ID, SENET_ID, VADE_TARIHI, KAYIT_TARIHI, TUTAR, "
                "PARA_BIRIMI, ODENDI) VALUES (:ID, :SENET_ID, :VADE, :KAYIT, :TUTAR, :PB, :ODENDI)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("SENET_ID"), senetId},
             {QStringLiteral("VADE"), vade},
             {QStringLiteral("KAYIT"), QDate(2019, 1, 2)},
             {QStringLiteral("TUTAR"), QVariant::fromValue(tl(tutar))},
             {QStringLiteral("PB"), QStringLiteral("TL")},
             {QStringLiteral("ODENDI"), odendi}});
    }

    // The install directory is passed so the window reads and writes its layout file there. A
    // window that is never exposed only logs a warning, and the test's own checks then fail.
    std::unique_ptr<TFrm_Senetler> openList()
    {
        auto w = std::make_unique<TFrm_Senetler>(nullptr, m_inst->installDir());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the list was not shown");
        return w;
    }

    // The amount rows the grid shows, in its order.
    static QList<qint64> shown(TFrm_Senetler &w)
    {
        // Walks the grid's visible lines rather than the dataset. Through sourceRow, filtered-out
        // rows are skipped and the grid's own sort order is kept.
        QList<qint64> out;
        const ui::Grid *g = w.cxGridDBBandedTableView1;
        // ID1 holds the amount row's key: the statement selects senet.* before senet_tutar.*, and
        // every expected list here is made of amount keys, e.g. {11, 14, 12}.
        const int key = w.Tbl_Liste->fieldIndex(QStringLiteral("ID1"));
        for (int line = 0; line < g->rowCount(); ++line)
            out << w.Tbl_Liste->value(g->sourceRow(line), key).toLongLong();
        return out;
    }

    static int col(TFrm_Senetler &w, const char *field)
    {
        return w.cxGridDBBandedTableView1->columnIndex(QString::fromLatin1(field));
    }

    // Passes the dataset record index r straight to setCurrentRow. It therefore relies on the grid
    // lines standing in record order, as they do right after openList with no sort or filter
    // applied.
    static void focusLine(TFrm_Senetler &w, qint64 amountId)
    {
        const int key = w.Tbl_Liste->fieldIndex(QStringLiteral("ID1"));
        for (int r = 0; r < w.Tbl_Liste->recordCount(); ++r) {
            if (w.Tbl_Liste->value(r, key).toLongLong() == amountId)
                w.cxGridDBBandedTableView1->setCurrentRow(r);
        }
    }

    // When the button opens a modal window, this call returns only after that window closes. That
    // is why modal steps are queued before calling it.
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Runs the step as soon as a modal window (the chooser, a file dialog) is open over the list,
    // and closes that window afterwards if the step has not, so a failing step cannot hang the test.
    static void whenModalOpens(const std::function<void(QWidget *)> &step)
    {
        // A zero-delay shot fires on the first turn of the next event loop. After a click, that
        // loop is the modal window's own exec loop.
        QTimer::singleShot(0, [step] {
            // A QPointer goes null if the step closes and deletes the window. The isVisible check
            // below therefore never touches a freed widget.
            QPointer<QWidget> modal = QApplication::activeModalWidget();
            // Inside the lambda, QVERIFY returns from the lambda only. With no modal window the
            // step is skipped, and the test's own later checks report the failure.
            QVERIFY(modal != nullptr);
            step(modal);
            if (modal && modal->isVisible())
                modal->close();
        });
    }

    // Runs the step on the window of type W once it is the modal window, inside its own event loop;
    // the window is closed afterwards should the step have left it open.
    template <typename W> void onceOpen(std::function<void(W &)> step)
    {
        // Polls every 10 ms instead of firing once, because the window may open only after another
        // modal window. In siraliSenetEkle, the note window appears after the series window is
        // saved.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, timer, [timer, step] {
            // The qobject_cast to W lets two pending timers wait side by side. The timer waiting
            // for TFrm_Senet ignores the open TFrm_Taksit_Giris and keeps polling.
            QPointer<W> w = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!w)
                return;
            // Stopped and released on the first match, so the step runs exactly once per call.
            timer->stop();
            timer->deleteLater();
            step(*w);
            // Closes the window only if it is still the active modal one. A window the step
            // already closed is left alone, and so is a different modal window opened after it.
            if (w && QApplication::activeModalWidget() == w)
                w->close();
        });
        timer->start();
    }

    // What the user types into one of the kit's editors, taken over as leaving it would.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        // A null editor means the field name was not found, including through the QWidget
        // overload.
        QVERIFY(e != nullptr);
        e->setFocus();
        e->setText(text);
        // Marked as modified so that commit treats the text as a user's edit.
        e->setModified(true);
        bool taken = false;
        // The kit's commit slot is called by name and returns whether the editor accepted the
        // text. A refusal is reported together with the refused text.
        QVERIFY(QMetaObject::invokeMethod(e, "commit", Q_RETURN_ARG(bool, taken)));
        QVERIFY2(taken, qPrintable(text));
    }
    static void typeInto(QWidget &window, const char *field, const QString &text)
    {
        // Looks the editor up by object name, which equals the field name, e.g. "BORCLU" or
        // "TUTAR".
        typeInto(window.findChild<QLineEdit *>(QString::fromLatin1(field)), text);
    }

    QByteArray layoutBytes() const
    {
        QFile f(paths::settingsFile(QStringLiteral("senetler"), m_inst->installDir()));
        // Gives an empty array when the file is absent. The layout tests use that emptiness to
        // tell whether a layout has been written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Shift held from here until released. On the offscreen platform the keyboard's state is that of
    // the last key event, which is what the window asks for.
    static void holdShift(QWidget *w, bool down)
    {
        // The press carries ShiftModifier and the release carries NoModifier. Since the window
        // reads the modifier state of the last key event, Shift stays held until the release.
        if (down)
            QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
        else
            QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier);
    }

private slots:
    void initTestCase()
    {
        // The installation must exist first, because params reads its database path.
        m_inst = std::make_unique<TempInstallation>();
        formats::setProgramFormats();
        m_dm = std::make_unique<TFrm_DataModule>();
        // The note windows reach the tables through this global, so it is set before any list
        // opens and cleared in cleanupTestCase before the module is freed.
        Frm_DataModule = m_dm.get();
        m_dm->IBDatabase.setParams(params());
        m_dm->IBDatabase.open();
        // The notes the tests write themselves take small keys; the note windows draw theirs from here.
        run(QStringLiteral("ALTER SEQUENCE GEN_SENET_ID RESTART WITH 100000"));
        run(QStringLiteral("ALTER SEQUENCE GEN_SENET_TUTAR_ID RESTART WITH 100000"));
        // Records each box, then answers from the queue. An empty queue answers No, so any
        // question nobody planned for is declined. In sil, a single queued No stops the deletion
        // after the first question.
        msg::setResponder([this](const msg::Shown &shown) {
            m_boxes << shown;
            return m_answers.isEmpty() ? QMessageBox::No : m_answers.takeFirst();
        });
    }
    void cleanupTestCase()
    {
        // Removed first, so no box shown during teardown reaches a lambda holding this test
        // object.
        msg::setResponder(nullptr);
        Frm_DataModule = nullptr;
        m_dm.reset();
        m_inst.reset();
    }
    void init()
    {
        // Both tables are emptied so tests can reuse small keys such as 1 and 11. The sequences
        // are not reset here, so keys drawn by the windows keep climbing from 100000.
        run(QStringLiteral("DELETE FROM SENET_TUTAR"));
        run(QStringLiteral("DELETE FROM SENET"));
        // Every test starts from the designed layout unless it writes a layout file itself.
        QFile::remove(paths::settingsFile(QStringLiteral("senetler"), m_inst->installDir()));
        m_boxes.clear();
        m_answers.clear();
        m_today = QDate::currentDate();
        // Reset so chooserListsTheColumns can see the list's button set it to 1.
        KolonAyarlaHedef = 0;
    }

    // ---- the statement -------------------------------------------------------------------------

    void statement_data()
    {
        // The rows tie tahsil to the statement: 2 adds ODENDI= 'False', 1 adds ODENDI= 'True', and
        // 0 adds no condition. An empty date drops the whole BETWEEN clause, not just one end of
        // it.
        QTest::addColumn<QDate>("ftarih");
        QTest::addColumn<QDate>("etarih");
        QTest::addColumn<int>("tahsil");
        QTest::addColumn<QString>("sql");
        QTest::newRow("Nisan 2019, tahsil edilmedi")
            << QDate(2019, 4, 1) << QDate(2019, 4, 30) << 2
            << QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left join senet on "
                              "(senet_tutar.senet_id = senet.id)   where 1=1    and VADE_TARIHI between "
                              "'01.04.2019' and '30.04.2019'and ODENDI= 'False' order by VADE_TARIHI ");
        QTest::newRow("tahsil edildi")
            << QDate(2020, 12, 5) << QDate(2021, 1, 9) << 1
            << QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left join senet on "
                              "(senet_tutar.senet_id = senet.id)   where 1=1    and VADE_TARIHI between "
                              "'05.12.2020' and '09.01.2021'and ODENDI= 'True' order by VADE_TARIHI ");
        QTest::newRow("tümü")
            << QDate(2019, 4, 1) << QDate(2019, 4, 30) << 0
            << QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left join senet on "
                              "(senet_tutar.senet_id = senet.id)   where 1=1    and VADE_TARIHI between "
                              "'01.04.2019' and '30.04.2019'order by VADE_TARIHI ");
        QTest::newRow("ilk tarih boş")
            << QDate() << QDate(2019, 4, 30) << 2
            << QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left join senet on "
                              "(senet_tutar.senet_id = senet.id)   where 1=1   and ODENDI= 'False' order by "
                              "VADE_TARIHI ");
        QTest::newRow("son tarih boş, tümü")
            << QDate(2019, 4, 1) << QDate() << 0
            << QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left join senet on "
                              "(senet_tutar.senet_id = senet.id)   where 1=1   order by VADE_TARIHI ");
    }
    // The statement is joined piece by piece, blanks and all; the dates are written day first
    // whatever the process's formats are.
    void statement()
    {
        QFETCH(QDate, ftarih);
        QFETCH(QDate, etarih);
        QFETCH(int, tahsil);
        QFETCH(QString, sql);
        SenetSorgu s;
        s.ftarih = ftarih;
        s.etarih = etarih;
        s.tahsil = tahsil;
        QCOMPARE(senetListesiSql(s), sql);
        // The system formats are applied only for the second build of the statement. The program
        // formats are restored before the comparison, so a failing QCOMPARE cannot leave later
        // tests running under system formats.
        formats::set(Formats::system());
        const QString underSystemFormats = senetListesiSql(s);
        formats::setProgramFormats();
        QCOMPARE(underSystemFormats, sql);
        // Equals the statement for two empty dates and tahsil 0.
        QCOMPARE(tumSenetlerSql(), QStringLiteral("select senet.*,senet_tutar.*  from senet_tutar   left "
                                                  "join senet on (senet_tutar.senet_id = senet.id)   where "
                                                  "1=1   order by VADE_TARIHI "));
    }

    void monthOfAnyDay_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("ay ortası") << QDate(2019, 4, 25) << QDate(2019, 4, 1) << QDate(2019, 4, 30);
        QTest::newRow("artık yıl şubat sonu")
            << QDate(2024, 2, 29) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("şubat başı") << QDate(2023, 2, 1) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("yılbaşı") << QDate(2020, 1, 1) << QDate(2020, 1, 1) << QDate(2020, 1, 31);
        QTest::newRow("yıl sonu") << QDate(2019, 12, 31) << QDate(2019, 12, 1) << QDate(2019, 12, 31);
    }
    // For example, 2024-02-29 gives the range 2024-02-01 to 2024-02-29, and 2019-12-31 gives
    // 2019-12-01 to 2019-12-31. The collection choice is always Tumu.
    void monthOfAnyDay()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const SenetSorgu s = buAyinSorgusu(today);
        QCOMPARE(s.ftarih, first);
        QCOMPARE(s.etarih, last);
        QCOMPARE(s.tahsil, int(SenetSorgu::Tumu));
    }

    // ---- listing --------------------------------------------------------------------------------

    // Opened on any day, the list holds that month's amount rows, collected or not, by due date.
    void opensOnThisMonth()
    {
        // The month's last day is the first day of the next month minus one day, e.g. 2019-05-01
        // minus 1 gives 2019-04-30.
        const QDate first(m_today.year(), m_today.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        addNote(1, QStringLiteral("Işıl Çağlayan"));
        // Amounts 10 and 13 lie one day outside the month on either side. Of the rest, 11 is due
        // on the first day, 14 on the fifteenth and 12 on the last day. That due-date order gives
        // {11, 14, 12}, and row 14 is listed despite its null ODENDI.
        addAmount(10, 1, first.addDays(-1), "100", QStringLiteral("False"));
        addAmount(11, 1, first, "200", QStringLiteral("False"));
        addAmount(12, 1, last, "300", QStringLiteral("True"));
        addAmount(13, 1, last.addDays(1), "400", QStringLiteral("False"));
        addAmount(14, 1, first.addDays(14), "500", QVariant());

        auto w = openList();
        QCOMPARE(shown(*w), (QList<qint64>{11, 14, 12}));
        QCOMPARE(w->edtFTarih->date(), first);
        QCOMPARE(w->edtETarih->date(), last);
        QCOMPARE(w->cmbTahsil->currentText(), QStringLiteral("Tümü"));
        // The editor shows the date in the program's dd.mm.yyyy format.
        QCOMPARE(w->edtFTarih->text(),
                 formats::formatDateTime(QStringLiteral("dd.mm.yyyy"), first.startOfDay()));
        // Footer: the number of lines and the sum of their amounts.
        QCOMPARE(w->cxGridDBBandedTableView1->footerText(col(*w, "VADE_TARIHI")), QStringLiteral("3"));
        // 200 + 300 + 500 = 1.000,00, written with the trailing space that amount texts in this
        // grid carry.
        QCOMPARE(w->cxGridDBBandedTableView1->footerText(col(*w, "TUTAR")), QStringLiteral("1.000,00 "));
        QCOMPARE(w->cxGridDBBandedTableView1->displayText(0, col(*w, "BORCLU")),
                 QStringLiteral("Işıl Çağlayan"));
        QCOMPARE(w->cxGridDBBandedTableView1->displayText(0, col(*w, "VADE_TARIHI")), w->edtFTarih->text());
    }

    void collectionFilter_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("Tahsil Edildi") << QStringLiteral("Tahsil Edildi") << QList<qint64>{21, 24};
        QTest::newRow("Tahsil Edilmedi") << QStringLiteral("Tahsil Edilmedi") << QList<qint64>{22};
        QTest::newRow("Tümü") << QStringLiteral("Tümü") << QList<qint64>{21, 22, 23, 24};
    }
    // An amount row written without ODENDI is listed under "Tümü" only.
    void collectionFilter()
    {
        // Row 23 has no ODENDI value. An equality test against 'True' or 'False' matches neither,
        // so the row appears under "Tümü" only.
        QFETCH(QString, choice);
        QFETCH(QList<qint64>, expected);
        const QDate first(m_today.year(), m_today.month(), 1);
        addNote(2, QStringLiteral("Ümit Öztürk"));
        addAmount(21, 2, first, "10", QStringLiteral("True"));
        addAmount(22, 2, first.addDays(1), "20", QStringLiteral("False"));
        addAmount(23, 2, first.addDays(2), "30", QVariant());
        addAmount(24, 2, first.addDays(3), "40", QStringLiteral("True"));

        auto w = openList();
        w->cmbTahsil->setCurrentIndex(w->cmbTahsil->findText(choice));
        click(w->btnListele);
        QCOMPARE(shown(*w), expected);
        // The combo item's data is the value the statement code reads as tahsil.
        QCOMPARE(w->Tbl_Sorgu.tahsil, w->cmbTahsil->currentData().toInt());
    }

    void emptiedDateListsEveryDate_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("ilk tarih, edilmedi")
            << true << QStringLiteral("Tahsil Edilmedi") << QList<qint64>{31, 33};
        QTest::newRow("son tarih, edilmedi")
            << false << QStringLiteral("Tahsil Edilmedi") << QList<qint64>{31, 33};
        QTest::newRow("son tarih, edildi")
            << false << QStringLiteral("Tahsil Edildi") << QList<qint64>{32, 34};
        QTest::newRow("ilk tarih, tümü")
            << true << QStringLiteral("Tümü") << QList<qint64>{31, 32, 33, 34, 35};
    }
    // Delete clears a date; with one end open every due date is listed, still by collection state.
    void emptiedDateListsEveryDate()
    {
        // The due dates run from 2015 to 2041, so only an open end of the range reaches all of
        // them. For example, "Tahsil Edilmedi" gives 31 and 33, while 35, with no ODENDI, is left
        // out.
        QFETCH(bool, clearFirst);
        QFETCH(QString, choice);
        QFETCH(QList<qint64>, expected);
        addNote(3, QStringLiteral("Şükrü Ağaoğlu"));
        addAmount(31, 3, QDate(2015, 3, 1), "1", QStringLiteral("False"));
        addAmount(32, 3, QDate(2019, 4, 30), "2", QStringLiteral("True"));
        addAmount(33, 3, m_today, "3", QStringLiteral("False"));
        addAmount(34, 3, QDate(2040, 1, 1), "4", QStringLiteral("True"));
        addAmount(35, 3, QDate(2041, 1, 1), "5", QVariant());

        auto w = openList();
        ui::DateEdit *date = clearFirst ? w->edtFTarih : w->edtETarih;
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Delete);
        // Accepts either way of showing a cleared date: an empty text, or a date that is not
        // valid.
        QVERIFY(date->text().isEmpty() || !date->date().isValid());
        w->cmbTahsil->setCurrentIndex(w->cmbTahsil->findText(choice));
        click(w->btnListele);
        QCOMPARE(shown(*w), expected);
        // The cleared end reaches the query as an invalid date, which makes senetListesiSql leave
        // out the BETWEEN clause.
        QVERIFY(!(clearFirst ? w->Tbl_Sorgu.ftarih : w->Tbl_Sorgu.etarih).isValid());
    }

    // An impossible date is refused with a message and the date shown before comes back; nothing
    // of it reaches the statement.
    void impossibleDateIsRefused()
    {
        addNote(1, QStringLiteral("Oğuz"));
        addAmount(11, 1, m_today, "1", QStringLiteral("False"));
        auto w = openList();
        const SenetSorgu before = w->Tbl_Sorgu;
        const QString shownBefore = w->edtETarih->text();
        // Captured so the test can show the list was not read again with the refused date.
        const QString sqlBefore = w->Tbl_Liste->selectSql();
        w->edtETarih->setFocus();
        w->edtETarih->selectAll();
        // Typed as digits. The editor reads them as the day, month and year that the message
        // quotes back.
        QTest::keyClicks(w->edtETarih, QStringLiteral("31022019"));
        click(w->btnListele);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].title, QStringLiteral("Uyarı"));
        QCOMPARE(m_boxes[0].text, QStringLiteral("31.02.2019 geçerli bir tarih değil."));
        QCOMPARE(w->edtETarih->text(), shownBefore);
        QCOMPARE(w->Tbl_Sorgu.etarih, before.etarih);
        QCOMPARE(w->Tbl_Liste->selectSql(), sqlBefore);
        QCOMPARE(shown(*w), QList<qint64>{11});
    }

    // "Tümünü Listele" lists every amount row and leaves the filter as it was.
    void tumunuListele()
    {
        // Due dates in 2001 and 2050 lie outside the month. Even with "Tahsil Edildi" selected,
        // all three rows come back, including 43 with no ODENDI, because the full statement has no
        // collection condition.
        addNote(4, QStringLiteral("Çiğdem Ilgaz"));
        addAmount(41, 4, QDate(2001, 1, 1), "1", QStringLiteral("True"));
        addAmount(42, 4, m_today, "2", QStringLiteral("False"));
        addAmount(43, 4, QDate(2050, 6, 6), "3", QVariant());

        auto w = openList();
        w->cmbTahsil->setCurrentIndex(w->cmbTahsil->findText(QStringLiteral("Tahsil Edildi")));
        click(w->btnTumunuListele);
        QCOMPARE(shown(*w), (QList<qint64>{41, 42, 43}));
        // The date fields and the stored query still hold the month's range, so the next "Listele"
        // filters again as before.
        const SenetSorgu month = buAyinSorgusu(m_today);
        QCOMPARE(w->Tbl_Sorgu.ftarih, month.ftarih);
        QCOMPARE(w->Tbl_Sorgu.etarih, month.etarih);
        QCOMPARE(w->edtFTarih->date(), month.ftarih);
        QCOMPARE(w->cmbTahsil->currentText(), QStringLiteral("Tahsil Edildi"));
    }

    // The note's columns stay empty; the amount is listed all the same.
    void amountWithoutItsNote()
    {
        addNote(5, QStringLiteral("Gülşen Yılmaz"), QStringLiteral("Kızılay Mah."));
        addAmount(51, 5, m_today, "75,25", QStringLiteral("False"));
        // Amount 52 points at note 999, which does not exist. The left join from SENET_TUTAR keeps
        // it as a line with empty note columns. The footer sums 75,25 + 1.234,50 = 1.309,75.
        addAmount(52, 999, m_today, "1.234,50", QStringLiteral("False"));

        auto w = openList();
        QCOMPARE(shown(*w), (QList<qint64>{51, 52}));
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QCOMPARE(g->displayText(0, col(*w, "ADRES")), QStringLiteral("Kızılay Mah."));
        QCOMPARE(g->displayText(1, col(*w, "BORCLU")), QString());
        QCOMPARE(g->displayText(1, col(*w, "ADRES")), QString());
        QCOMPARE(g->displayText(1, col(*w, "TUTAR")), QStringLiteral("1.234,50 "));
        QCOMPARE(g->footerText(col(*w, "TUTAR")), QStringLiteral("1.309,75 "));
    }

    // ---- the note windows ----------------------------------------------------------------------

    void duzenle_data()
    {
        QTest::addColumn<int>("focused"); // which of the note's three amounts is the focused line
        QTest::addColumn<bool>("save");   // "Kaydet" in the note window, else "İptal"
        QTest::newRow("ikinci taksit, Kaydet") << 1 << true;
        QTest::newRow("üçüncü taksit, İptal") << 2 << false;
        QTest::newRow("ilk taksit, Kaydet") << 0 << true;
    }
    // "Düzenle" opens the focused line's note on its earliest amount row; back in the list, the
    // lines show what the note window committed, and the same line is focused.
    void duzenle()
    {
        // Keys 103, 101 and 102 are due on the first, second and third of the month. Whichever
        // line is focused, the note window should open on 103, the earliest due, so key order
        // cannot be what picks the row.
        QFETCH(int, focused);
        QFETCH(bool, save);
        const QDate first(m_today.year(), m_today.month(), 1);
        addNote(1, QStringLiteral("Eski Ad"));
        addNote(2, QStringLiteral("Başka Borçlu"));
        const QList<qint64> instalments = {103, 101, 102}; // keys not in due date order
        addAmount(103, 1, first, "100", QStringLiteral("False"));
        addAmount(101, 1, first.addDays(1), "100", QStringLiteral("False"));
        addAmount(102, 1, first.addDays(2), "100", QStringLiteral("False"));
        addAmount(201, 2, first, "50", QStringLiteral("False"));

        auto w = openList();
        // Done right after openList, while the grid lines still stand in record order.
        focusLine(*w, instalments[focused]);
        qint64 noteShown = 0;
        qint64 amountShown = 0;
        // Queued before the click, which blocks in the note window's event loop. The data module's
        // tables are read while that window is open and positioned on its record.
        onceOpen<TFrm_Senet>([&](TFrm_Senet &n) {
            noteShown = Frm_DataModule->Tbl_Senet->asInteger(QStringLiteral("ID"));
            amountShown = Frm_DataModule->Tbl_SenetTutar->asInteger(QStringLiteral("ID"));
            typeInto(n, "BORCLU", QStringLiteral("Yeni Ad Soyad"));
            click(save ? n.btnKaydet : n.btnIptal);
        });
        click(w->btnDuzenle);
        QCOMPARE(noteShown, qint64(1));
        QCOMPARE(amountShown, qint64(103));

        const QString name = save ? QStringLiteral("Yeni Ad Soyad") : QStringLiteral("Eski Ad");
        // A fresh connection, so only what the note window committed is seen.
        Database db;
        db.setParams(params());
        db.open();
        TransactionGuard guard(db);
        Statement read(db, QStringLiteral("SELECT BORCLU FROM SENET WHERE ID = 1"));
        QCOMPARE(read.select(guard.transaction(), [](const QString &) { return QVariant(); })
                     .front()
                     .front()
                     .toString(),
                 name);
        ui::Grid *g = w->cxGridDBBandedTableView1;
        // Each of note 1's three lines is looked up by key in the reread grid, and each must show
        // the same name.
        for (qint64 id : instalments)
            QCOMPARE(g->displayText(int(shown(*w).indexOf(id)), col(*w, "BORCLU")), name);
        // After the reread, the current line is again the one focused before "Düzenle".
        QCOMPARE(w->Tbl_Liste->value(g->currentRow(), w->Tbl_Liste->fieldIndex(QStringLiteral("ID1")))
                     .toLongLong(),
                 instalments[focused]);
    }

    // Without a line, "Düzenle" does nothing at all.
    void duzenleWithoutLines()
    {
        auto w = openList();
        bool opened = false;
        onceOpen<TFrm_Senet>([&](TFrm_Senet &) { opened = true; });
        click(w->btnDuzenle);
        // 50 ms gives the 10 ms poll several chances to find a window, had one opened. The timer
        // keeps polling, because it never matched.
        QTest::qWait(50);
        QVERIFY(!opened);
        QVERIFY(m_boxes.isEmpty());
    }

    void senetEkle_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }
    // "Senet Ekle" opens a new note; back in the list, a saved note is among the lines.
    void senetEkle()
    {
        QFETCH(bool, save);
        addNote(1, QStringLiteral("Var Olan"));
        addAmount(11, 1, m_today, "10", QStringLiteral("False"));
        auto w = openList();
        // The new note draws its keys from the sequences restarted at 100000, so they cannot clash
        // with note 1 or amount 11.
        onceOpen<TFrm_Senet>([&](TFrm_Senet &n) {
            typeInto(n, "BORCLU", QStringLiteral("Nesrin Çelik"));
            typeInto(n, "VADE_TARIHI", formats::formatDate(m_today));
            typeInto(n, "TUTAR", QStringLiteral("2.500,75"));
            click(save ? n.btnKaydet : n.btnIptal);
        });
        click(w->btnSenetEkle);

        QCOMPARE(ids(QStringLiteral("SELECT COUNT(*) FROM SENET_TUTAR")),
                 QList<qint64>{qint64(save ? 2 : 1)});
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QCOMPARE(g->rowCount(), save ? 2 : 1);
        QStringList names;
        for (int line = 0; line < g->rowCount(); ++line)
            names << g->displayText(line, col(*w, "BORCLU"));
        // Sorted because both amounts are due today, and ordering by due date leaves the order of
        // two equal dates open.
        names.sort();
        const QStringList expected =
            save ? QStringList{QStringLiteral("Nesrin Çelik"), QStringLiteral("Var Olan")}
                 : QStringList{QStringLiteral("Var Olan")};
        QCOMPARE(names, expected);
        // 2.500,75 + 10,00 = 2.510,75 when saved; otherwise only the existing 10,00 remains.
        QCOMPARE(g->footerText(col(*w, "TUTAR")),
                 save ? QStringLiteral("2.510,75 ") : QStringLiteral("10,00 "));
    }

    void siraliSenetEkle_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("İptal") << false;
    }
    // "Sıralı Senet Ekle" opens the series window; the series saved through the note window is
    // listed on return.
    void siraliSenetEkle()
    {
        QFETCH(bool, save);
        const QDate first(m_today.year(), m_today.month(), 1);
        auto w = openList();
        // The total of 300 is split into 3 notes, each listed as 100,00.
        onceOpen<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &t) {
            typeInto(t.islemTutari, QStringLiteral("300"));
            typeInto(t.senetAdedi, QStringLiteral("3"));
            typeInto(t.vadeBaslangic, formats::formatDate(first));
            typeInto(t.vadeAraligi, QStringLiteral("0")); // all three due on the first of the month
            click(save ? t.btnKaydet : t.btnIptal);
        });
        if (save) {
            // Registered only when saving, because the series window hands its notes to the note
            // window only after "Kaydet". Both timers are queued before the click and poll at the
            // same time.
            onceOpen<TFrm_Senet>([&](TFrm_Senet &n) {
                typeInto(n, "BORCLU", QStringLiteral("Sıra Borçlu"));
                click(n.btnKaydet);
            });
        }
        click(w->btnSiraliSenetEkle);

        // The tables start empty in this test, so the count is the series alone.
        const int count = save ? 3 : 0;
        QCOMPARE(ids(QStringLiteral("SELECT COUNT(*) FROM SENET_TUTAR")), QList<qint64>{qint64(count)});
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QCOMPARE(g->rowCount(), count);
        for (int line = 0; line < count; ++line) {
            QCOMPARE(g->displayText(line, col(*w, "BORCLU")), QStringLiteral("Sıra Borçlu"));
            QCOMPARE(g->displayText(line, col(*w, "TUTAR")), QStringLiteral("100,00 "));
            QCOMPARE(g->value(line, col(*w, "VADE_TARIHI")).toDate(), first);
        }
    }

    // ---- colours -------------------------------------------------------------------------------

    void lineColour_data()
    {
        QTest::addColumn<int>("daysFromToday"); // of the due date; 9999: none
        QTest::addColumn<QVariant>("odendi");
        QTest::addColumn<QString>("colour");
        QTest::newRow("vadesi geçmiş, ödenmemiş")
            << -1 << QVariant(QStringLiteral("False")) << QStringLiteral("kırmızı");
        QTest::newRow("vadesi geçmiş, ODENDI boş") << -30 << QVariant() << QStringLiteral("kırmızı");
        QTest::newRow("vadesi geçmiş, ödenmiş")
            << -1 << QVariant(QStringLiteral("True")) << QStringLiteral("gri");
        QTest::newRow("vadesi bugün") << 0 << QVariant(QStringLiteral("False")) << QStringLiteral("yok");
        QTest::newRow("vadesi gelmemiş, ödenmiş")
            << 10 << QVariant(QStringLiteral("True")) << QStringLiteral("gri");
        QTest::newRow("vadesi gelmemiş") << 10 << QVariant(QStringLiteral("False")) << QStringLiteral("yok");
        QTest::newRow("vadesiz") << 9999 << QVariant(QStringLiteral("False")) << QStringLiteral("yok");
    }
    // Amounts due before today and not collected stand out in red, collected ones are greyed; the
    // footer still sums every line.
    void lineColour()
    {
        QFETCH(int, daysFromToday);
        QFETCH(QVariant, odendi);
        QFETCH(QString, colour);
        // The value 9999 writes a null due date instead of a date 9999 days ahead.
        const QVariant vade = daysFromToday == 9999 ? QVariant() : QVariant(m_today.addDays(daysFromToday));
        addNote(1, QStringLiteral("Hülya Koç"));
        // Written directly because addAmount always sets a due date and KAYIT_TARIHI. Here the due
        // date may be null, and TUTAR is a plain 10.
        run(QStringLiteral("INSERT INTO SENET_TUTAR (ID, SENET_ID, VADE_TARIHI, TUTAR, ODENDI) VALUES (1, 1, "
                           ":VADE, 10, :ODENDI)"),
            {{QStringLiteral("VADE"), vade}, {QStringLiteral("ODENDI"), odendi}});
        addAmount(2, 1, m_today.addDays(400), "5", QStringLiteral("False"));

        auto w = openList();
        // The due dates range from the past to 400 days ahead, so the month's range would miss
        // some of them.
        click(w->btnTumunuListele);
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QCOMPARE(g->rowCount(), 2);
        const int line = shown(*w).indexOf(1);
        // Every column of the line is checked, so the colour must cover the whole line and not a
        // single cell.
        for (int c = 0; c < g->columnCount(); ++c) {
            const QVariant v = g->view()->model()->index(line, c).data(Qt::ForegroundRole);
            const QColor shownColour = v.value<QColor>();
            // Red is accepted over a range of shades: red at least 150 and the other two channels
            // under 80. Grey needs three equal channels between 64 and 192, e.g. (128, 128, 128).
            const bool red = v.isValid() && shownColour.red() >= 150 && shownColour.green() < 80 &&
                             shownColour.blue() < 80;
            const bool grey = v.isValid() && shownColour.red() == shownColour.green() &&
                              shownColour.green() == shownColour.blue() && shownColour.red() >= 64 &&
                              shownColour.red() <= 192;
            QCOMPARE(red           ? QStringLiteral("kırmızı")
                     : grey        ? QStringLiteral("gri")
                     : v.isValid() ? QStringLiteral("başka")
                                   : QStringLiteral("yok"),
                     colour);
        }
        QVERIFY(!g->view()->model()->index(shown(*w).indexOf(2), 0).data(Qt::ForegroundRole).isValid());
        // The footer adds 10 and 5 to 15,00, coloured line included.
        QCOMPARE(g->footerText(col(*w, "TUTAR")), QStringLiteral("15,00 "));
    }

    // ---- deleting -------------------------------------------------------------------------------

    void sil_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("deleted");
        // Each row lists the queued answers, the number of questions expected, and whether the row
        // goes.
        QTest::newRow("ilk soruya hayır") << Answers{QMessageBox::No} << 1 << false;
        QTest::newRow("ikinci soruya hayır") << Answers{QMessageBox::Yes, QMessageBox::No} << 2 << false;
        QTest::newRow("iki kez evet") << Answers{QMessageBox::Yes, QMessageBox::Yes} << 2 << true;
    }
    // Only the focused amount row goes, and only after two Yes; its note stays even when it was the
    // note's only amount row. The deletion is committed at once.
    void sil()
    {
        QFETCH(Answers, answers);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        // Note 6 has amount 61 as its only amount row, so the test can check that the note
        // outlives its last amount.
        addNote(6, QStringLiteral("İsmail Ünal"));
        addNote(7, QStringLiteral("Ömer Şen"));
        addAmount(61, 6, m_today, "10", QStringLiteral("False"));
        addAmount(71, 7, m_today, "20", QStringLiteral("False"));
        addAmount(72, 7, m_today, "30", QStringLiteral("False"));

        auto w = openList();
        focusLine(*w, 61);
        // Queued just before the click, so the responder answers the list's questions in order.
        m_answers = answers;
        click(w->btnSil);
        QCOMPARE(m_boxes.size(), questions);
        const QStringList texts = {QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                                   QStringLiteral("Programdan silmek istiyor musunuz ?")};
        for (int i = 0; i < questions; ++i) {
            QCOMPARE(m_boxes[i].text, texts[i]);
            QCOMPARE(m_boxes[i].title, QStringLiteral("Dikkat"));
            QCOMPARE(m_boxes[i].icon, QMessageBox::Warning);
            QCOMPARE(m_boxes[i].buttons, QMessageBox::Yes | QMessageBox::No);
        }
        const QList<qint64> remaining = deleted ? QList<qint64>{71, 72} : QList<qint64>{61, 71, 72};
        // Read on a fresh connection, so a deletion counts only once it has been committed.
        QCOMPARE(ids(QStringLiteral("SELECT ID FROM SENET_TUTAR ORDER BY ID")), remaining);
        QCOMPARE(ids(QStringLiteral("SELECT ID FROM SENET ORDER BY ID")), (QList<qint64>{6, 7}));
        QCOMPARE(shown(*w), remaining);
        // Read again, the list agrees with the database.
        click(w->btnListele);
        QCOMPARE(shown(*w), remaining);
    }

    void silWithoutLines_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("boş liste") << false;
        QTest::newRow("süzgeç bütün satırları gizliyor") << true;
    }
    void silWithoutLines()
    {
        QFETCH(bool, filtered);
        // The amount row exists, but the filter set below hides it. The "nothing to delete"
        // decision must therefore follow the grid's visible lines, not the dataset.
        if (filtered) {
            addNote(8, QStringLiteral("Ayşe"));
            addAmount(81, 8, m_today, "1", QStringLiteral("False"));
        }
        auto w = openList();
        if (filtered)
            w->cxGridDBBandedTableView1->setFilterText(col(*w, "BORCLU"), QStringLiteral("zzz"));
        QCOMPARE(w->cxGridDBBandedTableView1->rowCount(), 0);
        click(w->btnSil);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, QStringLiteral("Silinecek kayıt bulunumadı !"));
        QCOMPARE(m_boxes[0].title, QStringLiteral("Bilgi"));
        QCOMPARE(m_boxes[0].icon, QMessageBox::Information);
        // With the filter in place the row survives: the count is still 1.
        QCOMPARE(ids(QStringLiteral("SELECT COUNT(*) FROM SENET_TUTAR")), QList<qint64>{filtered ? 1 : 0});
    }

    // ---- searching ------------------------------------------------------------------------------

    void kayitAra()
    {
        addNote(9, QStringLiteral("Nur"));
        addAmount(91, 9, m_today, "1", QStringLiteral("False"));
        auto w = openList();
        ui::Grid *g = w->cxGridDBBandedTableView1;
        // A filter that hides the only line, plus a descending sort on the amount. "Kayıt Ara"
        // must clear both.
        g->setFilterText(col(*w, "BORCLU"), QStringLiteral("yok"));
        g->sortByColumn(col(*w, "TUTAR"), Qt::DescendingOrder);
        click(w->btnKayitAra);
        QCOMPARE(g->filterText(col(*w, "BORCLU")), QString());
        QCOMPARE(g->sortColumns(), QList<ui::GridSortColumn>());
        QCOMPARE(g->rowCount(), 1);
        // After clearing, the focus goes to the due date column's filter editor, ready for typing.
        QCOMPARE(QApplication::focusWidget(), g->filterEditor(col(*w, "VADE_TARIHI")));
    }

    // ---- layout file ----------------------------------------------------------------------------

    // Esc closes the list and stores its layout, without the filter; the next list opens with it.
    void escSavesTheLayout()
    {
        auto w = openList();
        ui::Grid *g = w->cxGridDBBandedTableView1;
        // Three changes are made before Esc: a hidden column and a width, both meant to be stored,
        // and a filter, which must not be.
        g->setColumnVisible(col(*w, "ADRES"), false);
        g->view()->horizontalHeader()->resizeSection(col(*w, "BORCLU"), 240);
        g->setFilterText(col(*w, "BORCLU"), QStringLiteral("ş"));
        QTest::keyClick(g->view(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!layoutBytes().isEmpty());
        // The filter text must not appear quoted anywhere in the file.
        QVERIFY(!layoutBytes().contains("\"ş\""));

        auto again = openList();
        ui::Grid *h = again->cxGridDBBandedTableView1;
        QVERIFY(!h->isColumnVisible(col(*again, "ADRES")));
        // The width of 240 set before Esc comes back in the new window.
        QCOMPARE(h->columnWidth(col(*again, "BORCLU")), 240);
        QCOMPARE(h->filterText(col(*again, "BORCLU")), QString());
    }

    // Shift while closing keeps the file; Shift while opening shows the designed layout, which
    // closing without Shift then writes back.
    void shiftKeepsTheFile()
    {
        {
            // A plain close() also writes the layout: ADRES hidden.
            auto w = openList();
            w->cxGridDBBandedTableView1->setColumnVisible(col(*w, "ADRES"), false);
            w->close();
        }
        const QByteArray saved = layoutBytes();
        QVERIFY(!saved.isEmpty());
        {
            auto w = openList();
            QVERIFY(!w->cxGridDBBandedTableView1->isColumnVisible(col(*w, "ADRES")));
            w->cxGridDBBandedTableView1->setColumnVisible(col(*w, "KEFIL"), false);
            // With Shift held, closing leaves the file as it was, so KEFIL being hidden here is
            // never written.
            QTest::keyClick(w->cxGridDBBandedTableView1->view(), Qt::Key_Escape, Qt::ShiftModifier);
            QVERIFY(!w->isVisible());
            // Released, because otherwise the next key state seen by later windows would still be
            // Shift.
            holdShift(w.get(), false);
        }
        QCOMPARE(layoutBytes(), saved);
        {
            // Built without openList so Shift can be held before show, which is when the layout is
            // read.
            auto w = std::make_unique<TFrm_Senetler>(nullptr, m_inst->installDir());
            holdShift(w.get(), true);
            w->show();
            holdShift(w.get(), false);
            QVERIFY(w->cxGridDBBandedTableView1->isColumnVisible(col(*w, "ADRES")));
            w->close();
        }
        // Closing without Shift has written the designed layout over the saved one.
        QVERIFY(layoutBytes() != saved);
        auto w = openList();
        // The designed layout, with ADRES shown, is now the stored one.
        QVERIFY(w->cxGridDBBandedTableView1->isColumnVisible(col(*w, "ADRES")));
    }

    // ---- export ---------------------------------------------------------------------------------

    void exportToExcel_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // A name typed without an extension gets the chosen filter's extension. A name typed with
        // an extension keeps it, even against the filter.
        QTest::newRow("xls, uzantısız") << QStringLiteral("Microsoft Excel Belgesi (*.xls)")
                                        << QStringLiteral("liste") << QStringLiteral("liste.xls");
        QTest::newRow("xlsx, uzantısız") << QStringLiteral("Excel Çalışma Kitabı (*.xlsx)")
                                         << QStringLiteral("liste") << QStringLiteral("liste.xlsx");
        QTest::newRow("xls süzgeci, xlsx yazılmış")
            << QStringLiteral("Microsoft Excel Belgesi (*.xls)") << QStringLiteral("rapor.xlsx")
            << QStringLiteral("rapor.xlsx");
    }
    // Every line that passes the grid's filter, the visible columns in their shown order, each cell
    // with its type, read back by an independent reader.
    void exportToExcel()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        addNote(1, QStringLiteral("Şerife Işık"), QStringLiteral("Atatürk Cad. 5"));
        addNote(2, QStringLiteral("Ilgaz Şahin"));
        addNote(3, QStringLiteral("Zeki Doğan"));
        const QDate first(m_today.year(), m_today.month(), 1);
        addAmount(11, 1, first.addDays(2), "1.500,50", QStringLiteral("True"));
        addAmount(21, 2, first.addDays(1), "250", QStringLiteral("False"));
        addAmount(31, 3, first, "99,99", QStringLiteral("False"));
        // A negative amount with no ODENDI, exported as the number -12 next to an empty "Tahsil"
        // cell.
        addAmount(12, 1, first.addDays(3), "-12", QVariant());

        auto w = openList();
        ui::Grid *g = w->cxGridDBBandedTableView1;
        // Two debtors match the filter; the third is left out of the export.
        g->setFilterText(col(*w, "BORCLU"), QStringLiteral("ş")); // Şerife, Şahin
        g->setColumnVisible(col(*w, "ADRES_DEVAMI"), false);
        QHeaderView *header = g->view()->horizontalHeader();
        // Borçlu is moved to the first visual position, so the export must follow the shown order,
        // not the designed one.
        header->moveSection(header->visualIndex(col(*w, "BORCLU")), 0);
        QTemporaryDir dir;
        // Removed first, so the exists check below proves this export wrote the file.
        QFile::remove(dir.filePath(written));
        whenModalOpens([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog != nullptr);
            dialog->selectNameFilter(filter);
            dialog->selectFile(dir.filePath(typed));
            // accept is invoked by name to stand in for the user confirming the dialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        click(w->btnExcel);
        QVERIFY(QFile::exists(dir.filePath(written)));

        QProcess reader;
        // The interpreter and the script come from build-time macros. The script prints JSON, and
        // its first element holds the rows at index 1.
        reader.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK_SCRIPT), dir.filePath(written)});
        // Waits up to 60 s for the reader to finish.
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        // Each cell is a two-element pair of type and value, joined below as "type:value", e.g.
        // "number:250".
        const QJsonArray rows =
            QJsonDocument::fromJson(reader.readAllStandardOutput()).array()[0].toArray()[1].toArray();

        // The expected header: the designed captions, minus the hidden column, with Borçlu first.
        QStringList captions = DesignedCaptions;
        captions.removeAll(QStringLiteral("Adres Devamı"));
        captions.move(captions.indexOf(QStringLiteral("Borçlu")), 0);
        const auto cell = [&rows](int r, int c) {
            const QJsonArray pair = rows[r].toArray()[c].toArray();
            return QString(pair[0].toString() + u':' + pair[1].toVariant().toString());
        };
        // Four rows: the header, then the three lines that pass the filter.
        QCOMPARE(rows.size(), 4);
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(cell(0, c), QStringLiteral("text:") + captions[c]);
        const auto at = [&captions](const char16_t *caption) {
            return int(captions.indexOf(QString::fromUtf16(caption)));
        };
        // The day, month and year are zero-padded to dd.mm.yyyy, e.g. 2019-01-02 gives
        // "date:02.01.2019".
        const QString day = QStringLiteral("date:%1.%2.%3");
        const auto date = [&day](const QDate &d) {
            return day.arg(d.day(), 2, 10, QLatin1Char('0'))
                .arg(d.month(), 2, 10, QLatin1Char('0'))
                .arg(d.year());
        };
        // By due date: Ilgaz Şahin first, then Şerife Işık's two amounts; Zeki Doğan is filtered out.
        QCOMPARE(cell(1, at(u"Borçlu")), QStringLiteral("text:Ilgaz Şahin"));
        QCOMPARE(cell(1, at(u"Vade Tarihi")), date(first.addDays(1)));
        QCOMPARE(cell(1, at(u"Senet Tutar")), QStringLiteral("number:250"));
        QCOMPARE(cell(1, at(u"Pb")), QStringLiteral("text:TL"));
        QCOMPARE(cell(1, at(u"Düzenleme Tarihi")), date(QDate(2019, 1, 2)));
        QCOMPARE(cell(1, at(u"Tahsil")), QStringLiteral("text:False"));
        // Only the "empty" type is compared here, because the value written after the colon is not
        // fixed.
        QCOMPARE(cell(1, at(u"Adres")).left(5), QStringLiteral("empty"));
        QCOMPARE(cell(1, at(u"Alacaklı")), QStringLiteral("text:Orvek Yazılım Ltd. Şti."));
        QCOMPARE(cell(2, at(u"Borçlu")), QStringLiteral("text:Şerife Işık"));
        QCOMPARE(cell(2, at(u"Adres")), QStringLiteral("text:Atatürk Cad. 5"));
        // The amount 1.500,50 is exported as the number 1500.5, not as text.
        QCOMPARE(cell(2, at(u"Senet Tutar")), QStringLiteral("number:1500.5"));
        QCOMPARE(cell(2, at(u"Tahsil")), QStringLiteral("text:True"));
        QCOMPARE(cell(2, at(u"Tahsil Tarihi")).left(5), QStringLiteral("empty"));
        QCOMPARE(cell(3, at(u"Borçlu")), QStringLiteral("text:Şerife Işık"));
        QCOMPARE(cell(3, at(u"Vade Tarihi")), date(first.addDays(3)));
        QCOMPARE(cell(3, at(u"Senet Tutar")), QStringLiteral("number:-12"));
        QCOMPARE(cell(3, at(u"Tahsil")).left(5), QStringLiteral("empty"));
    }

    // ---- column chooser -------------------------------------------------------------------------

    // With the designed layout: the 25 captions by index, all ticked.
    void chooserListsTheColumns()
    {
        auto w = openList();
        QStringList captions;
        QList<bool> ticked;
        whenModalOpens([&](QWidget *modal) {
            // The modal window is the chooser reached through its global pointer, which the
            // chooser clears when it frees itself.
            QCOMPARE(modal, static_cast<QWidget *>(Frm_Kolon_Ayarla));
            QCOMPARE(Frm_Kolon_Ayarla->windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
            ui::CheckList *list = Frm_Kolon_Ayarla->lstKolonlar;
            for (int i = 0; i < list->count(); ++i) {
                captions << list->item(i)->text();
                ticked << list->isChecked(i);
            }
            QCOMPARE(Frm_Kolon_Ayarla->focusWidget(), list);
            Frm_Kolon_Ayarla->btnKapat->click();
        });
        click(w->btnKolonGizle);
        // The list's button tells the chooser which grid to serve by setting this global to 1.
        QCOMPARE(KolonAyarlaHedef, 1);
        QCOMPARE(captions, DesignedCaptions);
        QCOMPARE(ticked, QList<bool>(25, true));
        QCOMPARE(Frm_Kolon_Ayarla, nullptr); // it freed itself
    }

    void chooserShowsAndHides_data()
    {
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<QList<int>>("ticked");
        // The indices are both logical grid columns and chooser rows: 5 is "Adres" and 20 is
        // "Tahsil" in DesignedCaptions.
        QTest::newRow("Adres gizlenir") << QList<int>{5} << QList<int>{};
        QTest::newRow("gizlenip yeniden gösterilir") << QList<int>{5, 20} << QList<int>{5};
        QTest::newRow("hepsi gizlenir") << [] {
            QList<int> all;
            for (int i = 0; i < 25; ++i)
                all << i;
            return all;
        }() << QList<int>{};
    }
    // Each click takes effect in the list at once; a column shown again stands at its former place.
    void chooserShowsAndHides()
    {
        QFETCH(QList<int>, unticked);
        QFETCH(QList<int>, ticked);
        auto w = openList();
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QHeaderView *header = g->view()->horizontalHeader();
        // "Adres" is moved to visual position 2, so the test can show that re-showing it does not
        // send it back to its designed place.
        header->moveSection(header->visualIndex(5), 2); // the user has moved "Adres"
        const QList<int> orderBefore = [&] {
            QList<int> order;
            for (int v = 0; v < header->count(); ++v)
                order << header->logicalIndex(v);
            return order;
        }();
        QList<int> hiddenAtOnce;
        whenModalOpens([&](QWidget *) {
            ui::CheckList *list = Frm_Kolon_Ayarla->lstKolonlar;
            // Ticking is done as a user does it: select the row, then press Space.
            const auto toggle = [&](int i) {
                list->setCurrentRow(i);
                QTest::keyClick(list, Qt::Key_Space);
            };
            for (int i : unticked) {
                toggle(i);
                // Checked straight after each toggle, while the chooser is still open, to show the
                // grid changes at once.
                if (!g->isColumnVisible(i))
                    hiddenAtOnce << i;
            }
            for (int i : ticked)
                toggle(i);
            Frm_Kolon_Ayarla->close();
        });
        click(w->btnKolonGizle);
        QCOMPARE(hiddenAtOnce, unticked);
        for (int i = 0; i < g->columnCount(); ++i)
            QCOMPARE(g->isColumnVisible(i), !unticked.contains(i) || ticked.contains(i));
        QList<int> orderAfter;
        for (int v = 0; v < header->count(); ++v)
            orderAfter << header->logicalIndex(v);
        QCOMPARE(orderAfter, orderBefore);
        // When all 25 are unticked, no column is left visible at all.
        if (unticked.size() == 25)
            QCOMPARE(g->visibleColumnsInOrder(), QList<int>());
    }

    // A column hidden through the header's own column list shows unticked in the chooser.
    void chooserSeesQuickCustomization()
    {
        auto w = openList();
        ui::Grid *g = w->cxGridDBBandedTableView1;
        QHeaderView *header = g->view()->horizontalHeader();
        // The header's context menu signal is emitted directly to open its column list as a popup.
        emit header->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(QApplication::activePopupWidget() != nullptr);
        auto *popupList = QApplication::activePopupWidget()->findChild<ui::CheckList *>();
        QVERIFY(popupList != nullptr);
        const QList<QListWidgetItem *> kefil =
            popupList->findItems(QStringLiteral("Kefil"), Qt::MatchExactly);
        QCOMPARE(kefil.size(), 1);
        popupList->setCurrentItem(kefil[0]);
        // Space on the selected "Kefil" item unticks it, which hides the column at once.
        QTest::keyClick(popupList, Qt::Key_Space);
        QApplication::activePopupWidget()->close();
        QVERIFY(!g->isColumnVisible(col(*w, "KEFIL")));

        QList<bool> ticked;
        whenModalOpens([&](QWidget *) {
            for (int i = 0; i < Frm_Kolon_Ayarla->lstKolonlar->count(); ++i)
                ticked << Frm_Kolon_Ayarla->lstKolonlar->isChecked(i);
            Frm_Kolon_Ayarla->close();
        });
        click(w->btnKolonGizle);
        // The chooser, opened afterwards, shows every column ticked except KEFIL.
        QList<bool> expected(25, true);
        expected[col(*w, "KEFIL")] = false;
        QCOMPARE(ticked, expected);
    }

    // Served nothing, the chooser lists nothing and changes nothing.
    void chooserForAnotherGrid()
    {
        auto w = openList();
        // Target 2 makes the chooser serve no grid. It is constructed directly, not through the
        // list's button.
        KolonAyarlaHedef = 2;
        TFrm_Kolon_Ayarla chooser;
        chooser.show();
        QCOMPARE(chooser.lstKolonlar->count(), 0);
        // The chooser keeps its fixed size of 323 by 368 even with an empty list.
        QCOMPARE(chooser.size(), QSize(323, 368));
        // The list's 25 columns all stay visible.
        QCOMPARE(w->cxGridDBBandedTableView1->visibleColumnsInOrder().size(), 25);
    }
};

// Creates the application object the windows need and runs every private slot in declaration
// order.
QTEST_MAIN(TestSenetler)
#include "tst_senetler.moc"
