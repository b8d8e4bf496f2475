/*
 * Exercises the kit's editors (date, currency, choice, mask, check box, text, memo) bound to a
 * FieldModel field through a selection model's current row, plus RecordPage, the message box and
 * CheckList, by sending real key and mouse events and reading back what the model holds.
 * initTestCase runs once and installs a message responder that answers every message with Ok and
 * records warning texts instead of showing a box, so a refused entry shows up as one entry in
 * warnings. Before each test, init builds a six-field model with one filled row and one all-null
 * row, a selection model whose current index is row 0, and a shown window that editors made by
 * bound() live in. cleanup then deletes the window before the selection model and the model the
 * editors refer to.
 */
#include "fieldmodel.h"

#include "config/formats.h"
#include "config/money.h"
#include "ui/checklist.h"
#include "ui/editors.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ui;

namespace {

// Builds an amount from a literal in the program's notation, with the comma before the decimals
// and dots between thousands, so tl("1500,5") is the sample amount the currency editor shows as
// "1.500,50 ". The parse result is dereferenced at once, so only literals the parser accepts
// belong here.
Money tl(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), u',', u'.');
}

// Field names in model column order. bound() looks a name up by a Col value and the tests build
// model indexes from the same Col values, so this list and Col must keep the same order or an
// editor binds to the wrong field.
const QStringList Fields{QStringLiteral("VADE_TARIHI"), QStringLiteral("TUTAR"),  QStringLiteral("SENEDIM"),
                         QStringLiteral("GSM"),         QStringLiteral("ODENDI"), QStringLiteral("SIFRE")};
enum Col { Vade, Tutar, Senedim, Gsm, Odendi, Sifre };

// Row 0 gives every field a value its editor must show: a date, a Money amount, plain strings, and
// the string "True" for the check box. Row 1 is all null, so a test that moves the current row
// there sees every editor cleared.
QList<QVariantList> sampleRows()
{
    return {
        {QDate(2019, 1, 15), QVariant::fromValue(tl("1500,5")), QStringLiteral("in"),
         QStringLiteral("(532)123-4567"), QStringLiteral("True"), QStringLiteral("gizli")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
}

void type(QWidget *w, const QString &text)
{
    // Each character goes as one key click carrying its text. ASCII characters get the key code of
    // their upper-case form, which is how Qt numbers letter keys, so 'a' goes as Qt::Key_A.
    // Turkish letters and other non-ASCII characters go as Qt::Key_unknown and reach the widget
    // only through their text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Types into an editor as a user does: select all, type, leave with Enter.
void retype(QLineEdit *e, const QString &text)
{
    // The editor gets focus first, so the keys arrive as a user's would. Backspace over the whole
    // selection empties it, and home(false) moves the cursor to the start without selecting, so an
    // editor that keeps literals or reformats its text is filled from its first position.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->home(false);
    type(e, text);
    // Enter ends the entry. The tests read the model as soon as this returns, so whatever the
    // editor writes on Enter must already be there.
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace

// init rebuilds the model, the selection model and the window for each test and cleanup deletes
// them, so no test sees another's edits or editors.
class TestEditors : public QObject
{
    Q_OBJECT

    FieldModel *model = nullptr;
    // The current row that every bound editor shows and writes to; the tests change records by
    // moving it.
    QItemSelectionModel *current = nullptr;
    // Shown parent of every editor made by bound(); deleting it in cleanup deletes those editors
    // too.
    QWidget *window = nullptr;
    // Texts of warnings shown through msg during the current test, in order. init clears it, so a
    // single refusal leaves exactly one text here.
    QStringList warnings;

    // Creates an editor of the given class under the window, binds it to the current row's field
    // named Fields[column] and shows it, so it starts out showing row 0's value. Any Editor used
    // here needs a constructor taking a parent widget and a bind method taking a selection model
    // and a field name.
    template <typename Editor> Editor *bound(int column)
    {
        auto *e = new Editor(window);
        e->bind(current, Fields[column]);
        e->show();
        return e;
    }

private slots:
    void initTestCase()
    {
        // Sets the program's date and number formats, which every expected text such as
        // "15.01.2019" and "1.500,50 " relies on.
        formats::setProgramFormats();
        // No message ever opens a box: each one is answered Ok at once and only warnings are
        // recorded, so a refusal is counted instead of waiting for a click.
        // messageBoxIsWideEnoughForItsTitle calls initTestCase again to put this responder back
        // after it has removed it.
        msg::setResponder([this](const msg::Shown &shown) {
            if (shown.kind == msg::Kind::Warning)
                warnings << shown.text;
            return QMessageBox::Ok;
        });
    }

    void init()
    {
        warnings.clear();
        // The selection model wraps this model, and its current index is set to row 0 before any
        // editor binds, so each bound editor shows the sample row at once.
        model = new FieldModel(Fields, sampleRows());
        current = new QItemSelectionModel(model);
        current->setCurrentIndex(model->index(0, 0), QItemSelectionModel::ClearAndSelect);
        window = new QWidget;
        // Shown and exposed, so focus changes and key events reach the editors created in the
        // window.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        // The window goes first, because its editors are bound to current and the model, which
        // must still exist while the editors are torn down.
        delete window;
        delete current;
        delete model;
    }

    void dateEntry_data()
    {
        // typed is digits only: day, month and a four-digit year. A refused row expects the sample
        // date, 15.01.2019, to stay and one warning to appear. 31.02.2019 and month 13 do not
        // exist, "1203" and "2504202" are too short for a full date, and 29.02.2020 is accepted
        // because 2020 is a leap year.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("geçerli") << QStringLiteral("31122020") << QVariant(QDate(2020, 12, 31)) << false;
        QTest::newRow("artık yıl") << QStringLiteral("29022020") << QVariant(QDate(2020, 2, 29)) << false;
        QTest::newRow("31 şubat") << QStringLiteral("31022019") << QVariant(QDate(2019, 1, 15)) << true;
        QTest::newRow("13. ay") << QStringLiteral("01132019") << QVariant(QDate(2019, 1, 15)) << true;
        QTest::newRow("yarım") << QStringLiteral("1203") << QVariant(QDate(2019, 1, 15)) << true;
        QTest::newRow("yıl eksik") << QStringLiteral("2504202") << QVariant(QDate(2019, 1, 15)) << true;
    }
    void dateEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        auto *e = bound<DateEdit>(Vade);
        // Precondition: before anything is typed, the editor shows row 0's date in the program's
        // day.month.year format.
        QCOMPARE(e->text(), QStringLiteral("15.01.2019"));
        retype(e, typed);
        // An accepted entry is stored as a QDate; a refused one leaves the model exactly as it
        // was.
        QCOMPARE(model->field(0, QStringLiteral("VADE_TARIHI")), stored);
        QCOMPARE(warnings.size(), refused ? 1 : 0);
        if (refused) {
            QVERIFY(warnings.first().contains(u'.'));
            QCOMPARE(e->text(), QStringLiteral("15.01.2019")); // the old value is back
        }
    }

    // Delete followed by Enter stores a null, neither the previous date nor a warning, and the
    // editor's own value reads null as well.
    void dateDeleteClearsToNoValue()
    {
        auto *e = bound<DateEdit>(Vade);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(model->field(0, QStringLiteral("VADE_TARIHI")).isNull());
        QVERIFY(warnings.isEmpty());
        QVERIFY(e->value().isNull());
    }

    void currencyEntry_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // Each format has a positive and a negative section split by ';'. The ',' asks for
        // thousands groups, which the program's notation shows with '.', and each section ends in
        // a space that appears in the shown text. Worked: "1.234.567,891" stores all three
        // decimals, tl("1234567,891"), yet shows "1.234.567,89 ".
        const QString two = QStringLiteral(",0.00 ;-,0.00 ");
        const QString whole = QStringLiteral(",0 ;-,0 ");
        QTest::newRow("binlikli") << two << true << QStringLiteral("1.234.567,891")
                                  << QVariant::fromValue(tl("1234567,891"))
                                  << QStringLiteral("1.234.567,89 ");
        QTest::newRow("eksi") << two << true << QStringLiteral("-12,5") << QVariant::fromValue(tl("-12,5"))
                              << QStringLiteral("-12,50 ");
        // An empty entry stores null and shows nothing when empty is allowed. When it is not
        // allowed, it stores a zero Money shown as "0,00 ". The whole-number format shows 1500 as
        // "1.500 ".
        QTest::newRow("boş: değer yok") << two << true << QString() << QVariant() << QString();
        QTest::newRow("boş olamaz: 0")
            << two << false << QString() << QVariant::fromValue(Money()) << QStringLiteral("0,00 ");
        QTest::newRow("tam sayı") << whole << false << QStringLiteral("1500")
                                  << QVariant::fromValue(tl("1500")) << QStringLiteral("1.500 ");
    }
    void currencyEntry()
    {
        QFETCH(QString, format);
        QFETCH(bool, emptyAllowed);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        auto *e = bound<CurrencyEdit>(Tutar);
        // The format and the empty rule are set after binding and before anything is typed, and
        // they apply to the next entry.
        e->setDisplayFormat(format);
        e->setEmptyAllowed(emptyAllowed);
        retype(e, typed);
        QCOMPARE(model->field(0, QStringLiteral("TUTAR")), value);
        QCOMPARE(e->text(), shown);
        QVERIFY(warnings.isEmpty());
    }

    // Separators only where the program's format puts them; anything else is refused and the
    // previous amount stays, never read as an amount a hundred times larger or smaller.
    void currencyRefusesMisplacedSeparators_data()
    {
        // Each entry breaks the notation differently. In "1500.50" and "1.5" a dot is not followed
        // by a group of three digits, "12.34.5" has groups of two and one, "1,500.00" and
        // "1.500,5.0" have a dot after the comma, and "1..500" has an empty group.
        QTest::addColumn<QString>("typed");
        for (const char *typed : {"1500.50", "1.5", "12.34.5", "1,500.00", "1.500,5.0", "1..500"})
            QTest::newRow(typed) << QString::fromLatin1(typed);
    }
    void currencyRefusesMisplacedSeparators()
    {
        QFETCH(QString, typed);
        auto *e = bound<CurrencyEdit>(Tutar);
        retype(e, typed);
        // The model keeps the sample 1500,5 and the editor shows it again, formatted.
        QCOMPARE(model->field(0, QStringLiteral("TUTAR")), QVariant::fromValue(tl("1500,5")));
        QCOMPARE(e->text(), QStringLiteral("1.500,50 "));
        // writes counts what reached the model; zero means the refused entry wrote nothing, not
        // even the old amount back.
        QCOMPARE(model->writes, 0);
        QCOMPARE(warnings.size(), 1);
        // The warning quotes the amount that was kept, in its shown form.
        QVERIFY2(warnings.first().contains(QStringLiteral("1.500,50")), qPrintable(warnings.first()));
    }

    void currencyShowsTheFieldFormatted()
    {
        auto *e = bound<CurrencyEdit>(Tutar);
        // Bound to the sample amount, the editor shows it in the program's currency format,
        // right-aligned; only the horizontal part of the alignment is compared.
        QCOMPARE(e->text(), QStringLiteral("1.500,50 "));
        QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void choiceOffersItsValuesAndABlank()
    {
        auto *e = bound<ChoiceEdit>(Senedim);
        // setChoices offers the two values and adds a blank entry after them, three in all;
        // setValue then picks the entry that matches the stored "in".
        e->setChoices({QStringLiteral("in"), QStringLiteral("izin")});
        e->setValue(model->field(0, QStringLiteral("SENEDIM")));
        QCOMPARE(e->count(), 3);
        QCOMPARE(e->currentText(), QStringLiteral("in"));
        // The current entry is changed and then activated is emitted, the signal a user's pick
        // sends; the model is checked only after that signal.
        e->setCurrentIndex(1);
        emit e->activated(1);
        QCOMPARE(model->field(0, QStringLiteral("SENEDIM")).toString(), QStringLiteral("izin"));
        e->setCurrentIndex(2);
        QVERIFY(e->currentText().isEmpty());
        // Picking the blank entry, at index 2, stores null rather than an empty string.
        emit e->activated(2);
        QVERIFY(model->field(0, QStringLiteral("SENEDIM")).isNull());
    }

    void choiceStoresItsValueNotItsText()
    {
        // An unbound editor whose entries carry their own values. setValue finds the entry by
        // value, so 0 selects "Tümü", the third entry, not the first. setBlankAllowed(false) adds
        // no blank, so the count stays three. A value no entry carries, such as 7, leaves nothing
        // selected.
        ChoiceEdit e;
        e.addChoice(QStringLiteral("Tahsil Edildi"), 1);
        e.addChoice(QStringLiteral("Tahsil Edilmedi"), 2);
        e.addChoice(QStringLiteral("Tümü"), 0);
        e.setBlankAllowed(false);
        QCOMPARE(e.count(), 3);
        e.setValue(0);
        QCOMPARE(e.currentText(), QStringLiteral("Tümü"));
        e.setValue(7);
        QCOMPARE(e.currentIndex(), -1);
    }

    // Asked to, a choice shows a stored value its list does not offer (written before the list
    // changed) as an entry of its own and leaves it stored until another entry is picked; the
    // entry then goes, and the list offers its own values and the blank again.
    void choiceKeepsAnUnlistedValue_data()
    {
        QTest::addColumn<QString>("picked"); // empty: nothing picked
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("offered");
        // own is what the list offers without the extra entry: the two choices, then the blank.
        // Untouched, the stored "inn" is offered as an extra entry before the blank and stays
        // stored. Picking "izin", or the blank (written "-" in the data), stores that choice and
        // takes the extra entry away.
        const QStringList own{QStringLiteral("in"), QStringLiteral("izin"), QString()};
        QTest::newRow("dokunulmadı") << QString() << QVariant(QStringLiteral("inn"))
                                     << QStringList{QStringLiteral("in"), QStringLiteral("izin"),
                                                    QStringLiteral("inn"), QString()};
        QTest::newRow("izin seçildi") << QStringLiteral("izin") << QVariant(QStringLiteral("izin")) << own;
        QTest::newRow("boş seçildi") << QStringLiteral("-") << QVariant() << own;
    }
    void choiceKeepsAnUnlistedValue()
    {
        QFETCH(QString, picked);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, offered);
        // "inn" is stored before binding, so the editor first meets a value its list lacks.
        model->setData(model->index(0, Senedim), QStringLiteral("inn"), Qt::EditRole);
        auto *e = bound<ChoiceEdit>(Senedim);
        e->setChoices({QStringLiteral("in"), QStringLiteral("izin")});
        QCOMPARE(e->currentIndex(), -1); // by default an unlisted value shows as no choice
        // Turned on after the list is set, the option shows the unlisted value at once and value()
        // reports it, without writing anything.
        e->setUnlistedShown(true);
        QCOMPARE(e->currentText(), QStringLiteral("inn"));
        QCOMPARE(e->value(), QVariant(QStringLiteral("inn")));

        if (!picked.isEmpty()) {
            // "-" stands for the blank entry, whose text is empty.
            const int i = e->findText(picked == QLatin1String("-") ? QString() : picked);
            e->setCurrentIndex(i);
            emit e->activated(i);
        }
        QCOMPARE(model->field(0, QStringLiteral("SENEDIM")), stored);
        // Reads every entry's text, to see whether the extra entry is still offered.
        QStringList texts;
        for (int i = 0; i < e->count(); ++i)
            texts << e->itemText(i);
        QCOMPARE(texts, offered);
    }

    void maskedEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("tam") << QStringLiteral("5321234567") << QVariant(QStringLiteral("(532)123-4567"))
                             << false;
        // Only five digits leave required places empty, so the entry is refused with one warning
        // and the full number set before binding stays stored.
        QTest::newRow("eksik") << QStringLiteral("53212") << QVariant(QStringLiteral("(532)123-4567"))
                               << true;
    }
    void maskedEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        model->setData(model->index(0, Gsm), QStringLiteral("(532)123-4567"), Qt::EditRole);
        auto *e = bound<MaskEdit>(Gsm);
        // The mask has three parts split by ';'. The last is '_', the character shown in each
        // empty place, as the cleared text "(___)___-____" shows. Literals such as the brackets
        // and the dash stay in both the shown and the stored text.
        e->setEditMask(QStringLiteral("!\\(999\\)000-0000;1;_"));
        QCOMPARE(e->displayText(), QStringLiteral("(532)123-4567"));
        e->setFocus();
        // Backspace over the whole text empties every place but keeps the literals.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->displayText(), QStringLiteral("(___)___-____"));
        // Typing starts at the first place, so ten digits fill the whole mask.
        e->home(false);
        type(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(model->field(0, QStringLiteral("GSM")), stored);
        QCOMPARE(warnings.size(), refused ? 1 : 0);
    }

    void maskPadsOptionalPlacesAtTheFront()
    {
        // "(  1)123-4567" has two spaces where the leading optional places are empty. They show as
        // '_' and are stored back as spaces, keeping all 13 characters of the mask, literals
        // included. The unbound editor is marked modified, as typing would leave it, before
        // commit() takes the value over.
        MaskEdit e;
        e.setEditMask(QStringLiteral("!\\(999\\)000-0000;1;_"));
        e.setValue(QStringLiteral("(  1)123-4567"));
        QCOMPARE(e.displayText(), QStringLiteral("(__1)123-4567"));
        e.setModified(true);
        QVERIFY(e.commit());
        QCOMPARE(e.value().toString(), QStringLiteral("(  1)123-4567"));
        QCOMPARE(e.value().toString().size(), 13);
    }

    void maskDeleteClearsAll()
    {
        // A single Delete empties the masked field and already stores null without Enter; typed
        // digits then fill it again from the first place.
        auto *e = bound<MaskEdit>(Gsm);
        e->setEditMask(QStringLiteral("!\\(999\\)000-0000;1;_"));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Delete);
        QVERIFY(model->field(0, QStringLiteral("GSM")).isNull());
        type(e, QStringLiteral("2121234567")); // typing starts at the first place again
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(model->field(0, QStringLiteral("GSM")).toString(), QStringLiteral("(212)123-4567"));
        QVERIFY(warnings.isEmpty());
    }

    void checkBoxWritesTrueAndFalse()
    {
        // The sample "True" shows as ticked. Each click lands 5 pixels in from the left edge,
        // halfway down, and the field receives the strings "False" and "True", not booleans.
        auto *e = bound<CheckEdit>(Odendi);
        QVERIFY(e->isChecked());
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(5, e->height() / 2));
        QCOMPARE(model->field(0, QStringLiteral("ODENDI")).toString(), QStringLiteral("False"));
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(5, e->height() / 2));
        QCOMPARE(model->field(0, QStringLiteral("ODENDI")).toString(), QStringLiteral("True"));
    }

    void passwordHidesAndEmptyStoresNull()
    {
        // In password mode text() still gives the stored value while the shown text hides it; an
        // emptied entry stores null, not an empty string.
        auto *e = bound<TextEdit>(Sifre);
        e->setPassword(true);
        QCOMPARE(e->text(), QStringLiteral("gizli"));
        QVERIFY(!e->displayText().contains(QStringLiteral("gizli")));
        retype(e, QString());
        QVERIFY(model->field(0, QStringLiteral("SIFRE")).isNull());
    }

    void memoIsTypedInADropDownBox()
    {
        auto *e = bound<MemoEdit>(Senedim);
        QCOMPARE(e->text(), QStringLiteral("in"));
        e->setFocus();
        // Typing "!" after the stored "in" opens the box holding "in!". QTRY_VERIFY waits because
        // the box may become visible only after the key event has returned.
        type(e, QStringLiteral("!")); // typing opens the box with the text so far
        QPlainTextEdit *box = e->popupEditor();
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->toPlainText(), QStringLiteral("in!"));
        // Return inside the box starts a new line instead of ending the entry; Ctrl+Return closes
        // the box and stores the text with its line break.
        QTest::keyClick(box, Qt::Key_Return);
        type(box, QStringLiteral("ikinci satır"));
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!box->isVisible());
        QCOMPARE(model->field(0, QStringLiteral("SENEDIM")).toString(), QStringLiteral("in!\nikinci satır"));
        // The one-line editor then shows the first line followed by a space and an ellipsis,
        // marking that there is more text.
        QCOMPARE(e->text(), QStringLiteral("in! \u2026"));

        // Reopened with showPopup, the box takes new typing, but Escape closes it and drops that
        // typing, so the model keeps the two lines stored before.
        e->showPopup();
        type(box, QStringLiteral("vazgeç"));
        QTest::keyClick(box, Qt::Key_Escape); // drops the changes
        QVERIFY(!box->isVisible());
        QCOMPARE(model->field(0, QStringLiteral("SENEDIM")).toString(), QStringLiteral("in!\nikinci satır"));
    }

    void editorsFollowTheCurrentRow()
    {
        auto *date = bound<DateEdit>(Vade);
        auto *amount = bound<CurrencyEdit>(Tutar);
        auto *check = bound<CheckEdit>(Odendi);
        // Moving to the all-null row 1 empties the date, the amount and the check box.
        current->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QVERIFY(date->value().isNull());
        QVERIFY(amount->text().isEmpty());
        QVERIFY(!check->isChecked());
        // A change written to the model on the current row shows in the bound editor at once,
        // formatted.
        model->setData(model->index(1, Tutar), QVariant::fromValue(tl("7")), Qt::EditRole);
        QCOMPARE(amount->text(), QStringLiteral("7,00 "));
        // Moving back to row 0 brings its values back into the editors.
        current->setCurrentIndex(model->index(0, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(date->text(), QStringLiteral("15.01.2019"));
    }

    void pendingInputGoesToTheRowBeingLeft()
    {
        // Text typed but not committed with Enter is written to row 0 when the current row moves,
        // and only then does the editor load row 1. Row 1 stays null and the editor shows its
        // empty value, so the typed text cannot end up on row 1.
        auto *e = bound<TextEdit>(Senedim);
        e->setFocus();
        e->selectAll();
        type(e, QStringLiteral("izin"));
        current->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(model->field(0, QStringLiteral("SENEDIM")).toString(), QStringLiteral("izin"));
        QVERIFY(model->field(1, QStringLiteral("SENEDIM")).isNull());
        QVERIFY(e->text().isEmpty());
    }

    void nothingWrittenWithoutAChange()
    {
        // Enter with nothing typed, and focus passing to another editor and back, must leave
        // writes at zero: an unchanged editor writes nothing.
        auto *e = bound<CurrencyEdit>(Tutar);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        auto *d = bound<DateEdit>(Vade);
        d->setFocus();
        e->setFocus();
        QCOMPARE(model->writes, 0);
    }

    void recordPageMovesWithEnterAndSkipsReadOnlyRows()
    {
        auto *page = new RecordPage(window);
        // The editors are created without a parent. Each addRow pairs a caption with an editor,
        // and rows are numbered from 0 in the order they are added.
        auto *code = new TextEdit;
        auto *name = new TextEdit;
        auto *db = new TextEdit;
        auto *gsm = new MaskEdit;
        page->addRow(QStringLiteral("Firma Kodu"), code);
        page->addRow(QStringLiteral("Firma Ünvanı"), name);
        page->addRow(QStringLiteral("Veri Tabanı Adı"), db);
        page->addRow(QStringLiteral("Gsm No"), gsm);
        // Row 2 is read-only: its editor takes no focus, Enter on row 1 goes on to row 3, and
        // focusRow(2) also ends on row 3.
        page->setRowReadOnly(2, true);
        // Sets the width of the captions; row 0's caption is checked for 110 pixels.
        page->setCaptionWidth(110);
        page->setCaptionStyle(0, Qt::red, true);
        page->show();
        page->focusRow(0);
        QCOMPARE(page->focusedRow(), 0);
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(page->focusedRow(), 1);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(page->focusedRow(), 3); // the read-only row is passed over
        page->focusRow(2);
        QCOMPARE(page->focusedRow(), 3);
        QCOMPARE(db->focusPolicy(), Qt::NoFocus);
        QCOMPARE(page->caption(0)->width(), 110);
        // Disabling the page disables the editors in it.
        page->setEnabled(false);
        QVERIFY(!code->isEnabled());
    }

    void unboundSheetKeepsWhatIsTyped()
    {
        // Editors bound to no model keep what is typed as their own amount. Leaving the first one
        // takes its "1000" over without Enter, and page->commit() takes over "3" from the editor
        // that still has focus.
        auto *page = new RecordPage(window);
        auto *amount = new CurrencyEdit;
        amount->setEmptyAllowed(false);
        auto *count = new CurrencyEdit;
        count->setDisplayFormat(QStringLiteral(",0 ;-,0 "));
        page->addRow(QStringLiteral("İşlem Tutarı"), amount);
        page->addRow(QStringLiteral("Senet Adedi"), count);
        page->show();
        page->focusRow(0);
        type(amount, QStringLiteral("1000"));
        count->setFocus(); // leaving keeps it
        QCOMPARE(amount->amount(), tl("1000"));
        type(count, QStringLiteral("3"));
        page->commit(); // still focused: taken over on request
        QCOMPARE(count->amount(), tl("3"));
    }

    // A box with a short text is still as wide as its title needs ("Uyarı", not "U…rı").
    void messageBoxIsWideEnoughForItsTitle()
    {
        // A null responder lets msg show a real modal box. The scope guard reruns initTestCase on
        // every way out, so later tests get the recording responder back even when a check here
        // fails.
        msg::setResponder(nullptr);
        const auto answerAgain = qScopeGuard([this] { initTestCase(); });
        int width = 0;
        int needed = 0;
        // A zero-delay timer fires inside the box's modal loop, reads the box's width and the
        // width its title needs, and accepts the box so msg::warning returns. If no modal box is
        // active, needed stays 0 and the first check below fails.
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                width = box->width();
                needed = msg::titleWidth(*box, box->windowTitle());
                box->accept();
            }
        });
        msg::warning(nullptr, QStringLiteral("Yanlış Şifre"));
        QVERIFY(needed > 0);
        // On failure the message gives both widths: a box 100 wide whose title needs 120 would
        // report "100 < 120".
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void checkListReportsTheUsersTicks()
    {
        CheckList list;
        // setItems takes the texts and their starting ticks in matching order.
        list.setItems({QStringLiteral("Vade Tarihi"), QStringLiteral("Borçlu")}, {true, false});
        QSignalSpy toggled(&list, &CheckList::toggled);
        // A tick set by the program emits no toggled; only the user's ticks do.
        list.setChecked(0, false); // from the program: no signal
        QCOMPARE(toggled.size(), 0);
        // The list must be shown and exposed before Space reaches it; Space toggles the current
        // row, 1.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(toggled.size(), 1);
        // toggled carries the row and its new state, and the tick is really set.
        QCOMPARE(toggled.last().at(0).toInt(), 1);
        QCOMPARE(toggled.last().at(1).toBool(), true);
        QVERIFY(list.isChecked(1));
    }
};

// Creates the application object the widgets need and runs each private slot as a test; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
