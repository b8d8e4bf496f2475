/*
 * Checks the widget kit's editors and grid against a temporary installation's company database,
 * from simulated keystrokes through to committed rows. Most tests open a data module with
 * openCompany, often seed committed notes with twoNotes, bind editors and grids to a data source's
 * selection, and type with typeInto. They then move the cursor, post, save or cancel. Results are
 * read back through committed(), a second connection that sees only committed work. Every error
 * display or message box the code raises lands in m_shown, so tests can count the messages a user
 * would see.
 */
#include "config/formats.h"
#include "data/datamodul.h"
#include "data/editsession.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QtTest>

namespace {

// Replaces the editor's whole text by key events, so the editor's own input handling runs as it
// would for a user; QLineEdit::setText would reset isModified, which the tests read. ASCII
// characters go with the key code of their upper case plus the character as text, so 'a' is sent
// as Qt::Key_A with text "a" and '5' as Qt::Key_5. A character such as 'ş' goes as Qt::Key_unknown
// carrying its text.
void typeInto(QLineEdit *e, const QString &text)
{
    // The focus stays in this editor after typing, which tests use to keep an entry pending, as
    // sessionSavesWhatEditorsStillHold notes.
    e->setFocus();
    e->selectAll();
    // Clearing through a key press rather than setText keeps the change a user edit.
    QTest::keyClick(e, Qt::Key_Backspace);
    // Puts the cursor at the start with nothing selected, so the characters that follow are
    // inserted in order.
    e->home(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// What another connection sees: only committed work.
QVariant committed(const QString &dbPath, const QString &sql)
{
    // A separate data module opens its own connection to the file, so it sees other connections'
    // work only once that work is committed. The module is destroyed when this returns.
    TFrm_DataModule probe;
    probe.IBDatabase.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    probe.IBDatabase.open();
    DataSet ds(probe.IBDatabase, probe.Tr_List);
    ds.setSelectSql(sql);
    ds.open();
    // Returns the first column of the first row. A query with no rows gives an invalid QVariant,
    // which toLongLong and toString turn into 0 and an empty text.
    return ds.isEmpty() ? QVariant() : ds.value(0, 0);
}

// A note window in miniature: the session over a note and its amounts, an editor on a field
// of each, shown.
template <typename AmountEditor> struct NoteWindow
{
    // Binds the note editor to the notes' selection and the amount editor to the amounts'
    // selection, so each shows and writes its field of its data set's current row. The session
    // covers the edit transaction and both tables.
    NoteWindow(TFrm_DataModule &dm, const QString &noteField, const QString &amountField)
        : session(dm.Tr_Edit, {dm.Tbl_Senet, dm.Tbl_SenetTutar})
    {
        note->bind(dm.Ds_Senet->selection(), noteField);
        amount->bind(dm.Ds_SenetTutar->selection(), amountField);
        window.show();
    }
    // Declared first because the note and amount initializers below pass its address as parent, so
    // it must exist before them; destroying it deletes both editors.
    QWidget window;
    EditSession session;
    ui::TextEdit *note = new ui::TextEdit(&window);
    AmountEditor *amount = new AmountEditor(&window);
};

} // namespace

// The widget kit's editors and grid bound to real data sources: what is typed reaches the
// database, and the editors follow the data set's cursor.
class TestBinding : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    // cleanup resets this before m_inst, so the connection to the company database is gone before
    // the installation holding that file is destroyed.
    std::unique_ptr<TFrm_DataModule> m_dm;
    QStringList m_shown; // every message the user saw: errors and the editors' warnings
    // Keys of the two notes twoNotes makes. Zero means unset, which twoNotes uses to fill m_noteA
    // first and m_noteB second, so init must reset both.
    qint64 m_noteA = 0, m_noteB = 0;
    QList<qint64> m_amountsA; // the amounts of note A, earliest due date first

    // Replaces any earlier data module with a new one connected as SYSDBA, with an empty password,
    // to this test's company database.
    void openCompany()
    {
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), {}});
        m_dm->IBDatabase.open();
    }

    // Note A with two amounts, note B with one, committed; the cursor on A's first amount.
    void twoNotes()
    {
        // Builds its rows in the edit transaction and commits them, so committed() also sees them.
        // It then leaves the notes' cursor on A and the amounts' cursor on A's first row.
        TFrm_DataModule &dm = *m_dm;
        dm.Tbl_Senet->open();
        dm.Tbl_SenetTutar->open();
        m_amountsA.clear();
        // One list of due dates per note: two for A and one for B. Each list is ascending, so the
        // order of m_amountsA matches due-date order.
        const QList<QList<QDate>> dues{{QDate(2020, 1, 10), QDate(2020, 2, 10)}, {QDate(2020, 3, 10)}};
        for (const QList<QDate> &notes : dues) {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->post();
            // The key is read from the current row after post. The next line stores it in m_noteA
            // while that is still zero, and in m_noteB otherwise.
            const qint64 id = dm.Tbl_Senet->asInteger(QStringLiteral("ID"));
            (m_noteA ? m_noteB : m_noteA) = id;
            for (const QDate &due : notes) {
                dm.Tbl_SenetTutar->append();
                dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"), id);
                dm.Tbl_SenetTutar->setValue(QStringLiteral("VADE_TARIHI"), due);
                dm.Tbl_SenetTutar->post();
                // Only A's amount keys are kept; tests reach B's single amount by moving the
                // notes' cursor to m_noteB.
                if (id == m_noteA)
                    m_amountsA << dm.Tbl_SenetTutar->asInteger(QStringLiteral("ID"));
            }
        }
        // Retaining keeps the transaction and the open data sets usable after the commit.
        dm.Tr_Edit.commitRetaining();
        // Moving the notes' cursor makes the amounts set show only A's rows. first() then reaches
        // the earliest due date, which the comparison checks against the key recorded first.
        QVERIFY(dm.Tbl_Senet->locate(QStringLiteral("ID"), m_noteA));
        dm.Tbl_SenetTutar->first();
        QCOMPARE(dm.Tbl_SenetTutar->asInteger(QStringLiteral("ID")), m_amountsA[0]);
    }

    // Counts a table's rows as another connection sees them, that is, committed rows only.
    qint64 committedCount(const QString &table)
    {
        return committed(m_inst->companyDbPath(), QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .toLongLong();
    }

    // Shared by the failing-save cases. A new note and amount are made in a session and a bad
    // value is typed into the amount editor. The first save must fail without committing either
    // row and must keep the edits; after mending, a second save succeeds. m_shown grows by one at
    // the failure and not at all at the success, so the failure is reported once across the error
    // display and the message box together.
    template <typename AmountEditor>
    void saveFailsThenSucceeds(const QString &field, const QString &typed, const QString &mended)
    {
        openCompany();
        TFrm_DataModule &dm = *m_dm;
        NoteWindow<AmountEditor> w(dm, QStringLiteral("BORCLU"), field);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        // The session is opened before run takes the appends.
        QVERIFY(w.session.open());
        QVERIFY(w.session.run([&] {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Ayşe"));
            dm.Tbl_SenetTutar->append();
        }));
        // The bad value is typed after run, so it is only pending in the editor when save is
        // called, and the save itself has to take it over.
        typeInto(w.amount, typed);
        QVERIFY(!w.session.save());
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(committedCount(QStringLiteral("SENET")), 0);
        QCOMPARE(committedCount(QStringLiteral("SENET_TUTAR")), 0);
        // The edits are still pending after the failed save, so mending the text and saving again
        // is enough; nothing has to be appended anew.
        QVERIFY(w.session.hasPendingEdits());

        typeInto(w.amount, mended);
        QVERIFY(w.session.save());
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(committedCount(QStringLiteral("SENET")), 1);
        QCOMPARE(committedCount(QStringLiteral("SENET_TUTAR")), 1);
    }

private slots:
    // Runs once. The program formats decide how typed dates and amounts are read, for example
    // "05.06.2021" as 5 June 2021 and "1.250,75" as 1250.75. Both the error display and the
    // message box responder append to m_shown, and the responder answers Ok at once, so no dialog
    // waits for a user.
    void initTestCase()
    {
        formats::setProgramFormats();
        setErrorDisplay([this](const QString &m) { m_shown << m; });
        msg::setResponder([this](const msg::Shown &shown) {
            m_shown << shown.text;
            return QMessageBox::Ok;
        });
    }
    // Gives each test a fresh installation. The data module is created later by the test itself.
    void init()
    {
        m_inst = std::make_unique<TempInstallation>();
        m_noteA = m_noteB = 0;
        m_shown.clear();
    }
    // Drops the data module before the installation, so no connection is open on the
    // installation's files when it is destroyed.
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // Text still being typed when code or a grid moves the cursor goes into the row the editor
    // showed, never into the row the cursor moves to or back to.
    void pendingInputLandsInTheRowItWasTypedFor_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // as the database gives it back, in text

        // Each entry holds an editor kind, the text typed into it, the amounts field it is bound
        // to, and the text that field reads back as. For "tutar", "1.250,75" is read back as
        // Money, which toPlainString(4) prints as "1250.7500". For "maske" the stored text keeps
        // the mask's parentheses and dash.
        const struct
        {
            const char *editor, *typed, *field, *stored;
        } editors[] = {
            {"metin", "Kadıköy şubesi", "CIKIS_YERI", "Kadıköy şubesi"},
            {"tarih", "05.06.2021", "CIKIS_TARIHI", "2021-06-05"},
            {"tutar", "1.250,75", "TUTAR", "1250.7500"},
            {"maske", "5321234567", "NOTLAR", "(532)123-4567"},
        };
        // Each editor is crossed with six ways of moving the cursor, giving 24 rows.
        for (const auto &e : editors) {
            for (const char *move : {"append", "insert", "setCurrentRow", "grid", "master", "fullRefresh"}) {
                QTest::addRow("%s, %s", e.editor, move)
                    << QString::fromLatin1(e.editor) << QString::fromLatin1(move)
                    << QString::fromUtf8(e.typed) << QString::fromLatin1(e.field)
                    << QString::fromUtf8(e.stored);
            }
        }
    }

    // Types into an editor bound to A's first amount and moves the amounts cursor in one of six
    // ways while the text is still pending. It then checks that the committed value sits on that
    // first amount and on no other row.
    void pendingInputLandsInTheRowItWasTypedFor()
    {
        QFETCH(QString, editor);
        QFETCH(QString, move);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, stored);

        openCompany();
        twoNotes();
        TFrm_DataModule &dm = *m_dm;

        QWidget window;
        QLineEdit *e = nullptr;
        std::function<QVariant()> valueOf;
        // Generic, so each editor type binds through its own bind and value. Assigning to e
        // requires each of the four types to be a QLineEdit, which typeInto and isModified use.
        const auto make = [&](auto *editor) {
            editor->bind(dm.Ds_SenetTutar->selection(), field);
            valueOf = [editor] { return editor->value(); };
            e = editor;
        };
        if (editor == QLatin1String("metin")) {
            make(new ui::TextEdit(&window));
        } else if (editor == QLatin1String("tarih")) {
            make(new ui::DateEdit(&window));
        } else if (editor == QLatin1String("tutar")) {
            make(new ui::CurrencyEdit(&window));
        } else {
            auto *m = new ui::MaskEdit(&window);
            m->setEditMask(QStringLiteral("!\\(999\\)000-0000;1;_"));
            make(m);
        }
        // Takes the focus after the move, so the editor loses focus only once it is no longer
        // modified.
        auto *other = new QLineEdit(&window); // where the focus may go
        // The grid shares the amounts' model and selection with the editor, so grid.setCurrentRow
        // moves the same cursor the editor follows.
        ui::Grid grid(&window);
        grid.setModel(dm.Ds_SenetTutar->model(), dm.Ds_SenetTutar->selection());
        grid.addColumn(ui::GridColumn(QStringLiteral("Vade"), QStringLiteral("VADE_TARIHI")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        typeInto(e, typed);
        // The text is pending: typed but not yet written to the data set.
        QVERIFY(e->isModified());
        // append and insert go to a new empty row. setCurrentRow and the grid go to row 1, A's
        // second amount. master moves the notes to B, so the amounts show B's single row.
        // fullRefresh reads the amounts again.
        if (move == QLatin1String("append"))
            dm.Tbl_SenetTutar->append();
        else if (move == QLatin1String("insert"))
            dm.Tbl_SenetTutar->insert();
        else if (move == QLatin1String("setCurrentRow"))
            dm.Tbl_SenetTutar->setCurrentRow(1);
        else if (move == QLatin1String("grid"))
            grid.setCurrentRow(1);
        else if (move == QLatin1String("master"))
            QVERIFY(dm.Tbl_Senet->locate(QStringLiteral("ID"), m_noteB));
        else
            dm.Tbl_SenetTutar->fullRefresh();

        // The editor shows the row the cursor is on now, which holds nothing in that field.
        QVERIFY(!e->isModified());
        // fullRefresh keeps the cursor on the same row, as gridKeepsItsLineWhenReadAgain checks,
        // so that row now holds the typed value. Every other move lands on a new row, or on a row
        // where twoNotes left this field null.
        if (move != QLatin1String("fullRefresh")) {
            QVERIFY(dm.Tbl_SenetTutar->asInteger(QStringLiteral("ID")) != m_amountsA[0]);
            QVERIFY(dm.Tbl_SenetTutar->isNull(field));
            const QVariant shown = valueOf();
            // Depending on the editor type, an empty field reads as a null QVariant or as an empty
            // text. On failure the message shows what the editor held.
            QVERIFY2(shown.isNull() || shown.toString().isEmpty(), qPrintable(shown.toString()));
        }
        other->setFocus();
        // Passes when the amounts set is not editing, or when it is inserting the row that append
        // or insert made. Edit would mean an existing row took a change after the move.
        QVERIFY(dm.Tbl_SenetTutar->isEditing() ? dm.Tbl_SenetTutar->state() == DataSet::State::Insert : true);
        // apply followed by the retaining commit puts the work in the database, so the separate
        // connection below can read it.
        dm.Tbl_Senet->apply();
        dm.Tbl_SenetTutar->apply();
        dm.Tr_Edit.commitRetaining();

        const QString where = QStringLiteral(" FROM SENET_TUTAR WHERE ID = %1").arg(m_amountsA[0]);
        QVariant v = committed(m_inst->companyDbPath(), QStringLiteral("SELECT ") + field + where);
        // Turns the value read into the table's text form: a date as ISO text, so "05.06.2021"
        // becomes "2021-06-05"; Money with four decimals; anything else by toString.
        const QString got = v.typeId() == QMetaType::QDate       ? v.toDate().toString(Qt::ISODate)
                            : v.typeId() == qMetaTypeId<Money>() ? v.value<Money>().toPlainString(4)
                                                                 : v.toString();
        QCOMPARE(got, stored);
        // Counts the other amount rows that hold any value in the field. The row moved to, B's row
        // and any appended or inserted row must all still be null.
        const QVariant elsewhere =
            committed(m_inst->companyDbPath(),
                      QStringLiteral("SELECT COUNT(*) FROM SENET_TUTAR WHERE %1 IS NOT NULL AND ID <> %2")
                          .arg(field)
                          .arg(m_amountsA[0]));
        QCOMPARE(elsewhere.toLongLong(), 0);
    }

    // A window's save takes over what its editors still hold, posts and commits; its cancel
    // leaves nothing behind, not even what was being typed.
    void sessionSavesWhatEditorsStillHold()
    {
        openCompany();
        TFrm_DataModule &dm = *m_dm;
        // The date editor sits on the amount's due date and the text editor on the note's field.
        NoteWindow<ui::DateEdit> w(dm, QStringLiteral("BORCLU"), QStringLiteral("VADE_TARIHI"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        QVERIFY(w.session.open());
        // The amount is linked through the note's key, which the note already has right after its
        // append.
        QVERIFY(w.session.run([&] {
            dm.Tbl_Senet->append();
            dm.Tbl_SenetTutar->append();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"),
                                        dm.Tbl_Senet->value(QStringLiteral("ID")));
        }));
        // The note editor loses focus when typeInto moves the focus to the amount editor. The
        // amount's text then stays pending in the focused editor, so save has to take it over
        // itself.
        typeInto(w.note, QStringLiteral("Şükrü Çağlar"));
        typeInto(w.amount, QStringLiteral("01.09.2022")); // the focus is still in it
        QVERIFY(w.session.save());
        // Nothing is left pending after a successful save, and the empty m_shown below shows that
        // no warning was raised on the way.
        QVERIFY(!w.session.hasPendingEdits());
        QCOMPARE(committed(m_inst->companyDbPath(), QStringLiteral("SELECT BORCLU FROM SENET")).toString(),
                 QStringLiteral("Şükrü Çağlar"));
        QCOMPARE(committed(m_inst->companyDbPath(), QStringLiteral("SELECT VADE_TARIHI FROM SENET_TUTAR"))
                     .toDate(),
                 QDate(2022, 9, 1));
        QVERIFY(m_shown.isEmpty());
    }

    void sessionCancelLeavesNothing()
    {
        openCompany();
        TFrm_DataModule &dm = *m_dm;
        NoteWindow<ui::TextEdit> w(dm, QStringLiteral("BORCLU"), QStringLiteral("CIKIS_YERI"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        QVERIFY(w.session.open());
        // Inside run the note is posted and an amount appended. These rows, and both texts typed
        // afterwards, must vanish on cancel.
        QVERIFY(w.session.run([&] {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->post();
            dm.Tbl_SenetTutar->append();
        }));
        typeInto(w.note, QStringLiteral("Vazgeçilen"));
        typeInto(w.amount, QStringLiteral("Hiçbir yer")); // still being typed
        QVERIFY(w.session.cancel());
        QVERIFY(!w.session.hasPendingEdits());
        QVERIFY(w.note->text().isEmpty());
        QVERIFY(w.amount->text().isEmpty());
        // Both tables stay open after the cancel.
        QVERIFY(dm.Tbl_Senet->isActive() && dm.Tbl_SenetTutar->isActive());
        // The note posted inside the session is undone as well, not only the unposted amount.
        QCOMPARE(dm.Tbl_Senet->recordCount(), 0);
        // Saving right after the cancel commits no rows, which shows the typed texts were dropped
        // rather than only cleared from the screen.
        QVERIFY(w.session.save()); // nothing typed before the cancel comes back
        QCOMPARE(committedCount(QStringLiteral("SENET")), 0);
        QCOMPARE(committedCount(QStringLiteral("SENET_TUTAR")), 0);
        QVERIFY(m_shown.isEmpty());
    }

    // A save that fails commits nothing, says why once, and keeps the edits so the user can mend
    // them and save again.
    void sessionSaveThatFailsCommitsNothing_data()
    {
        // Each row gives an amounts field, a value its save refuses and a value it accepts: a text
        // too long for the field, and a date that does not exist in the calendar.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mended");
        QTest::newRow("too long for the field")
            << QStringLiteral("PARA_BIRIMI") << QStringLiteral("Türk Lirası ve Kuruşu")
            << QStringLiteral("TL");
        QTest::newRow("impossible date")
            << QStringLiteral("VADE_TARIHI") << QStringLiteral("31.02.2020") << QStringLiteral("28.02.2020");
    }
    void sessionSaveThatFailsCommitsNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, mended);
        // The date field needs the date editor; the text field takes the plain text editor.
        if (field == QLatin1String("VADE_TARIHI"))
            saveFailsThenSucceeds<ui::DateEdit>(field, typed, mended);
        else
            saveFailsThenSucceeds<ui::TextEdit>(field, typed, mended);
    }

    // What is being typed in one editor survives another field of the row changing (another
    // editor's entry, or the window writing a field); a new value of its own field shows.
    void typingSurvivesOtherFieldsChanging()
    {
        openCompany();
        // twoNotes leaves the notes' cursor on A, so both editors show A's fields.
        twoNotes();
        TFrm_DataModule &dm = *m_dm;
        QWidget window;
        auto *borclu = new ui::TextEdit(&window);
        borclu->bind(dm.Ds_Senet->selection(), QStringLiteral("BORCLU"));
        auto *adres = new ui::TextEdit(&window);
        adres->bind(dm.Ds_Senet->selection(), QStringLiteral("ADRES"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The address is typed but not written. The next line writes the other field through the
        // data set, as window code would.
        typeInto(adres, QStringLiteral("Atatürk Cad. 5"));
        dm.Tbl_Senet->setValue(QStringLiteral("BORCLU"), QStringLiteral("Zeynep Güneş"));
        // The editor of the field that was written shows the new value. The address editor keeps
        // both its pending text and its modified flag.
        QCOMPARE(borclu->text(), QStringLiteral("Zeynep Güneş"));
        QCOMPARE(adres->text(), QStringLiteral("Atatürk Cad. 5"));
        QVERIFY(adres->isModified());
        dm.Tbl_Senet->post(); // the pending entry goes in with it
        QCOMPARE(dm.Tbl_Senet->asString(QStringLiteral("ADRES")), QStringLiteral("Atatürk Cad. 5"));
        QCOMPARE(dm.Tbl_Senet->asString(QStringLiteral("BORCLU")), QStringLiteral("Zeynep Güneş"));

        // Writing the editor's own field replaces what it shows. cancel then goes back to the row
        // as last posted, including the address posted with it above.
        dm.Tbl_Senet->setValue(QStringLiteral("ADRES"), QStringLiteral("İnönü Sok. 7")); // its own field
        QCOMPARE(adres->text(), QStringLiteral("İnönü Sok. 7"));
        dm.Tbl_Senet->cancel();
        QCOMPARE(adres->text(), QStringLiteral("Atatürk Cad. 5"));
    }

    // A grid cannot move away from a row that cannot be posted: the failure is shown once, the
    // row keeps what was typed, and the grid stays on it.
    void gridStaysOnARowThatCannotBePosted()
    {
        openCompany();
        twoNotes();
        TFrm_DataModule &dm = *m_dm;
        QWidget window;
        auto *para = new ui::TextEdit(&window);
        // The same field the failing-save case overfills, so the long text typed below cannot be
        // posted.
        para->bind(dm.Ds_SenetTutar->selection(), QStringLiteral("PARA_BIRIMI"));
        ui::Grid grid(&window);
        grid.setModel(dm.Ds_SenetTutar->model(), dm.Ds_SenetTutar->selection());
        grid.addColumn(ui::GridColumn(QStringLiteral("Vade"), QStringLiteral("VADE_TARIHI")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        typeInto(para, QStringLiteral("Yirmi karakterden uzun bir para birimi"));
        // Leaving the row makes the pending text be written and posted. The post fails, so the
        // move is refused: the data set, the selection and the grid all stay on row 0, in Edit,
        // and the text is kept.
        grid.setCurrentRow(1);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(dm.Tbl_SenetTutar->currentRow(), 0);
        QCOMPARE(dm.Tbl_SenetTutar->state(), DataSet::State::Edit);
        QCOMPARE(dm.Ds_SenetTutar->selection()->currentIndex().row(), 0);
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(para->text(), QStringLiteral("Yirmi karakterden uzun bir para birimi"));
        // Discards the unposted change before the module is destroyed in cleanup.
        dm.Tbl_SenetTutar->cancel();
    }

    // Read again, a data set keeps its row, and a grid over it stays on that line instead of
    // taking it to the top.
    void gridKeepsItsLineWhenReadAgain()
    {
        openCompany();
        twoNotes();
        TFrm_DataModule &dm = *m_dm;
        // A separate list over all three amounts from twoNotes, ordered by due date. Its own
        // DataSource gives the grid a model and selection.
        DataSet list(dm.IBDatabase, dm.Tr_List);
        list.setSelectSql(QStringLiteral("SELECT * FROM SENET_TUTAR ORDER BY VADE_TARIHI"));
        list.open();
        DataSource source(&list);
        ui::Grid grid;
        grid.addColumn(ui::GridColumn(QStringLiteral("Vade"), QStringLiteral("VADE_TARIHI")));
        grid.setModel(source.model(), source.selection());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Row 1 is A's second amount. Its key is kept to check that the row read again is the same
        // record, not just the same line.
        grid.setCurrentRow(1);
        QCOMPARE(list.currentRow(), 1);
        const qint64 key = list.asInteger(QStringLiteral("ID"));

        list.fullRefresh();
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(list.asInteger(QStringLiteral("ID")), key);
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(source.selection()->currentIndex().row(), 1);
        QVERIFY(m_shown.isEmpty());
    }

    // An editor bound to a data set that takes no changes says so once; nothing is thrown
    // through Qt's code.
    void writeIntoAReadOnlySetIsShownOnce()
    {
        openCompany();
        twoNotes();
        TFrm_DataModule &dm = *m_dm;
        // The list is built from a plain select only, and the test expects any write to it to be
        // refused.
        DataSet list(dm.IBDatabase, dm.Tr_List);
        list.setSelectSql(QStringLiteral("SELECT * FROM SENET"));
        list.open();
        DataSource source(&list);
        QWidget window;
        auto *borclu = new ui::TextEdit(&window);
        borclu->bind(source.selection(), QStringLiteral("BORCLU"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        typeInto(borclu, QStringLiteral("Değişmez"));
        // Return ends the entry, and the editor tries to write its text. The refusal shows one
        // message, the field stays null and the set stays in Browse.
        QTest::keyClick(borclu, Qt::Key_Return);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(list.isNull(QStringLiteral("BORCLU")));
        QCOMPARE(list.state(), DataSet::State::Browse);
    }

    void typedValuesAreStoredAndFollowTheCursor()
    {
        // Builds its own module here instead of calling openCompany, and writes through the
        // editors' commit() instead of typing.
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

        // Makes two notes, each with one amount. The three editors write into the current note and
        // its current amount, and both sets are applied before the next note is appended.
        for (const QString &name : {QStringLiteral("Gökçe Işık"), QStringLiteral("İlhan Öztürk")}) {
            dm.Tbl_Senet->append();
            dm.Tbl_Senet->post();
            dm.Tbl_SenetTutar->append();
            dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"),
                                        dm.Tbl_Senet->value(QStringLiteral("ID")));
            borclu->setText(name);
            // commit writes the editor's text into its bound field; each call must report success.
            QVERIFY(borclu->commit());
            tutar->setText(QStringLiteral("1.500.000,50"));
            QVERIFY(tutar->commit());
            vade->setText(QStringLiteral("25.04.2019"));
            QVERIFY(vade->commit());
            dm.Tbl_Senet->apply();
            dm.Tbl_SenetTutar->apply();
        }
        dm.Tr_Edit.commitRetaining();
        // Reads through the module's list transaction after the commit. The join pairs each note
        // with its amount in note-key order, so the last row belongs to the second note.
        DataSet stored(dm.IBDatabase, dm.Tr_List);
        stored.setSelectSql(
            QStringLiteral("SELECT S.BORCLU, T.TUTAR, T.VADE_TARIHI FROM SENET S JOIN SENET_TUTAR T "
                           "ON T.SENET_ID = S.ID ORDER BY S.ID"));
        stored.open();
        QCOMPARE(stored.recordCount(), 2);
        stored.last();
        QCOMPARE(stored.asString(QStringLiteral("BORCLU")), QStringLiteral("İlhan Öztürk"));
        // Under the program formats, the typed "1.500.000,50" is expected to equal 15000005000
        // units, that is 1500000.50 with four decimal places, as in the "1250.7500" text of the
        // pending-input table.
        QCOMPARE(stored.asMoney(QStringLiteral("TUTAR")), Money::fromUnits(15000005000));
        QCOMPARE(stored.asDate(QStringLiteral("VADE_TARIHI")), QDate(2019, 4, 25));

        // Moving the notes' cursor changes what the note editor shows. The amounts follow the
        // note, so the amount and date editors show the second note's row.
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
        // Setting the selection's current index moves the data set's cursor to that row, and the
        // bound editor follows.
        dm.Ds_Senet->selection()->setCurrentIndex(dm.Ds_Senet->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect);
        QCOMPARE(dm.Tbl_Senet->currentRow(), 0);
        QCOMPARE(borclu->text(), QStringLiteral("Gökçe Işık"));
    }
};

// QTEST_MAIN makes a QApplication, which the widgets here need.
QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
