/*
 * Editing widgets that each hold a value, show it in their own form and, once bound, read and
 * write one field of a model's current row through a FieldLink. FieldLink follows the selection
 * model's current index and the model's signals. It emits changed() so the editor shows read()
 * again, and leaving() so pending input is committed before the row moves; refuse() asks a
 * CurrentRow to hold that move back. Each commit() turns what is shown into the editor's value,
 * writes it through the link when bound and emits committed(). A refused entry brings back the
 * previous value after a warning.
 */
#include "editors.h"

#include "messagebox.h"

#include "config/currentrow.h"
#include "config/formats.h"

#include <QAction>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {
namespace {

// Null and non-string values go through moneyFromNumber. Strings are parsed with the current
// decimal and thousand separators, the same way typed text is.
std::optional<Money> moneyOf(const QVariant &v)
{
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return moneyFromNumber(v);
    const Formats &f = formats::current();
    return Money::parse(v.toString().trimmed(), f.decimalSeparator, f.thousandSeparator);
}

// Line editors write when they are left or Enter is pressed, and only what the user changed.
template <typename Editor> void wireLineEditor(Editor *e, FieldLink *link)
{
    // setText inside setValue clears the modified flag, so a value shown from the model is never
    // taken as the user's entry.
    QObject::connect(link, &FieldLink::changed, e, [e, link] { e->setValue(link->read()); });
    // Before the row moves, a modified entry is committed into the row being left. A refused entry
    // keeps a CurrentRow from moving.
    QObject::connect(link, &FieldLink::leaving, e, [e, link] {
        if (e->isModified() && !e->commit())
            link->refuse();
    });
    // Each commit clears the modified flag, TextEdit directly and the others through setText. So
    // Enter or a focus loss after a leaving commit does not write the same entry twice.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->isModified())
            e->commit();
    });
}

} // namespace

// ---- FieldLink ----------------------------------------------------------------------------------

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{
}

void FieldLink::bind(QItemSelectionModel *current, const QString &field)
{
    // Drops every connection from the old selection model and its model to this link, so a rebind
    // stops following the old row.
    if (m_current) {
        disconnect(m_current, nullptr, this, nullptr);
        if (m_current->model())
            disconnect(m_current->model(), nullptr, this, nullptr);
    }
    m_current = current;
    m_field = field;
    if (current) {
        // A data set's current row announces its moves, and the editor writes when told, while
        // its row is still the current one. Other selection models move without notice: the
        // editor writes into the row it leaves as the move is reported.
        auto *cursor = qobject_cast<CurrentRow *>(current);
        // announced is fixed at bind time. Without aboutToMove, leaving() is emitted from
        // currentChanged. At that point m_row still points at the old row, so pending input lands
        // there before follow() moves to the new one.
        connect(current, &QItemSelectionModel::currentChanged, this, [this, announced = cursor != nullptr] {
            if (!announced)
                emit leaving();
            follow();
        });
        if (cursor) {
            connect(cursor, &CurrentRow::aboutToMove, this, &FieldLink::leaving);
            // show(true) redraws even when the stored value equals m_shown, which discards
            // whatever was typed over it.
            connect(cursor, &CurrentRow::editsCancelled, this, [this] { show(true); });
        }
        if (QAbstractItemModel *model = const_cast<QAbstractItemModel *>(current->model())) {
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        // Only changes whose row range covers the current row matter. show(false)
                        // then ignores them unless this field's value differs from what was last
                        // shown.
                        if (m_row.isValid() && m_row.row() >= topLeft.row() &&
                            m_row.row() <= bottomRight.row())
                            show(false);
                    });
            // A reset, removed rows or renamed headers can change the current index or the field's
            // column, so the row is taken again and the field is redrawn.
            connect(model, &QAbstractItemModel::modelReset, this, &FieldLink::follow);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &FieldLink::follow);
            connect(model, &QAbstractItemModel::headerDataChanged, this, &FieldLink::follow);
        }
    }
    follow();
}

void FieldLink::follow()
{
    // The persistent index follows the row through inserts and moves, and turns invalid once the
    // row is removed.
    m_row = m_current ? QPersistentModelIndex(m_current->currentIndex()) : QPersistentModelIndex();
    show(true);
}

// A change of another field of the row leaves alone what is being typed here; only a new value
// of this field, another row, or dropped edits show the field again.
void FieldLink::show(bool always)
{
    const QVariant now = read();
    // A change between null and non-null always counts, even where == would call the two values
    // equal.
    if (!always && now == m_shown && now.isNull() == m_shown.isNull())
        return;
    m_shown = now;
    emit changed();
}

int FieldLink::column() const
{
    const QAbstractItemModel *model = m_current ? m_current->model() : nullptr;
    if (!model)
        return -1;
    // The column is looked up by header text on each call, case-insensitively, and the first match
    // wins: the field "amount" finds the header "Amount".
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                .toString()
                .compare(m_field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void FieldLink::refuse()
{
    // Only a CurrentRow can hold its move back. With another selection model the move has already
    // happened, and nothing is done.
    if (auto *cursor = qobject_cast<CurrentRow *>(m_current))
        cursor->refuseMove();
}

bool FieldLink::hasRow() const
{
    return m_current && m_row.isValid() && column() >= 0;
}

QVariant FieldLink::read() const
{
    if (!hasRow())
        return QVariant();
    const QAbstractItemModel *model = m_row.model();
    return model->data(model->index(m_row.row(), column()), Qt::EditRole);
}

bool FieldLink::write(const QVariant &value)
{
    if (!hasRow())
        return false;
    QAbstractItemModel *model = const_cast<QAbstractItemModel *>(m_row.model());
    const QModelIndex index = model->index(m_row.row(), column());
    const QVariant old = model->data(index, Qt::EditRole);
    // An unchanged value is not written, so no setData or dataChanged follows. It still counts as
    // success.
    if (old == value && old.isNull() == value.isNull())
        return true;
    return model->setData(index, value, Qt::EditRole);
}

// ---- TextEdit -----------------------------------------------------------------------------------

TextEdit::TextEdit(QWidget *parent)
    : QLineEdit(parent)
{
    wireLineEditor(this, &m_link);
}

void TextEdit::setPassword(bool on)
{
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}
QVariant TextEdit::value() const
{
    return text();
}
void TextEdit::setValue(const QVariant &value)
{
    setText(value.toString());
}

// A text entry is always accepted and goes to the field as typed, empty text included.
bool TextEdit::commit()
{
    setModified(false);
    if (m_link.isBound())
        m_link.write(text());
    emit committed(text());
    return true;
}

// ---- DateEdit -----------------------------------------------------------------------------------

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    const QChar sep = formats::current().dateSeparator;
    // Required digit places with the current separator as escaped literals and '_' as the blank:
    // with '.', the mask reads 00\.00\.0000;_.
    setInputMask(QStringLiteral("00\\") + sep + QStringLiteral("00\\") + sep + QStringLiteral("0000;_"));
    wireLineEditor(this, &m_link);
}

QVariant DateEdit::value() const
{
    return m_date.isValid() ? QVariant(m_date) : QVariant();
}

void DateEdit::setValue(const QVariant &value)
{
    // A date-time keeps only its date. Anything toDate cannot read becomes an invalid date, which
    // value() reports as null.
    m_date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    display(m_date);
}

void DateEdit::display(const QDate &date)
{
    setText(date.isValid() ? formats::formatDate(date) : QString());
}

bool DateEdit::commit()
{
    // text() of a masked line drops the blank characters. With the separators also removed,
    // nothing is left when no digit was typed, so "__.__.____" clears the date to no value.
    QString digits = text();
    digits.remove(formats::current().dateSeparator);
    QDate entered;
    if (!digits.trimmed().isEmpty()) {
        // A partly typed date such as "12.0_.____" fails parseDate and is refused.
        entered = formats::parseDate(text());
        if (!entered.isValid()) {
            const QString typed = displayText();
            display(m_date); // before the box, so that leaving the editor does not ask again
            msg::warning(this, QStringLiteral("%1 geçerli bir tarih değil.").arg(typed));
            return false;
        }
    }
    m_date = entered;
    display(m_date);
    if (m_link.isBound())
        m_link.write(value());
    emit committed(value());
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Delete clears the whole date and commits no value at once, then puts the caret at the start.
    // Read-only editors keep Qt's handling.
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        commit();
        home(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- CurrencyEdit -------------------------------------------------------------------------------

CurrencyEdit::CurrencyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator only lets through digits, separators, one leading minus and spaces. Whether
    // these form an amount is decided by Money::parse in commit().
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*-?[0-9.,]*\\s*")), this));
    wireLineEditor(this, &m_link);
}

void CurrencyEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    display();
}

void CurrencyEdit::setEmptyAllowed(bool on)
{
    m_emptyAllowed = on;
    if (!on && !m_value)
        m_value = Money();
    display();
}

QVariant CurrencyEdit::value() const
{
    return m_value ? QVariant::fromValue(*m_value) : QVariant();
}

void CurrencyEdit::setValue(const QVariant &value)
{
    // Null or unreadable input leaves the editor empty, or zero when empty entries are not
    // allowed.
    m_value = moneyOf(value);
    if (!m_value && !m_emptyAllowed)
        m_value = Money();
    display();
}

void CurrencyEdit::display()
{
    setText(m_value ? formats::formatFloat(m_format, *m_value) : QString());
}

bool CurrencyEdit::commit()
{
    const QString typed = text().trimmed();
    std::optional<Money> entered;
    if (typed.isEmpty()) {
        if (!m_emptyAllowed)
            entered = Money();
    } else {
        const Formats &f = formats::current();
        entered = Money::parse(typed, f.decimalSeparator, f.thousandSeparator);
        if (!entered) {
            // The previous amount is shown again before the message. This also clears the modified
            // flag, so leaving the editor does not ask a second time.
            display();
            // A misplaced separator ("1500.50") is refused, never read as another amount.
            const QString example = formats::formatFloat(QStringLiteral(",0.00"), Money::fromUnits(15005000));
            // The sample amount is formatted with the current separators, so the message shows a
            // form that commit() accepts.
            msg::warning(this, QStringLiteral("%1 geçerli bir tutar değil. Tutarı %2 biçiminde yazınız.")
                                   .arg(typed, example));
            return false;
        }
    }
    m_value = entered;
    display();
    if (m_link.isBound())
        m_link.write(value());
    emit committed(value());
    return true;
}

void CurrencyEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Only Tab and Backtab focus select the whole amount, so typing replaces it. A mouse click
    // keeps the caret where it was put.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectAll();
}

// ---- ChoiceEdit ---------------------------------------------------------------------------------

namespace {
// Marks for the blank entry and for the temporary entry of an unlisted value, so each can be found
// and removed again.
constexpr int BlankRole = Qt::UserRole + 1;
constexpr int UnlistedRole = Qt::UserRole + 2;
} // namespace

ChoiceEdit::ChoiceEdit(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // activated comes only from user picks, not from setCurrentIndex, so a value shown in code is
    // never written back. A pick is written at once, with nothing left pending for leaving().
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(&m_link, &FieldLink::changed, this, [this] { setValue(m_link.read()); });
    rebuildBlank();
}

void ChoiceEdit::setChoices(const QStringList &texts)
{
    // clear() also removes the blank, which is rebuilt at the end. Afterwards no choice is
    // current.
    clear();
    for (const QString &t : texts)
        addItem(t, t);
    rebuildBlank();
    setCurrentIndex(-1);
}

void ChoiceEdit::addChoice(const QString &text, const QVariant &value)
{
    // The current value is kept by value rather than by index, because rebuilding moves the blank
    // to the end.
    const QVariant keep = this->value();
    addItem(text, value);
    rebuildBlank();
    setValue(keep);
}

void ChoiceEdit::setBlankAllowed(bool on)
{
    m_blank = on;
    rebuildBlank();
}

void ChoiceEdit::setUnlistedShown(bool on)
{
    // When bound, the field's own value is used, since with the option off an unlisted value shows
    // as no choice and value() no longer has it.
    const QVariant keep = m_link.isBound() ? m_link.read() : value();
    m_unlistedShown = on;
    setValue(keep);
}

void ChoiceEdit::rebuildBlank()
{
    // Signals are blocked during this housekeeping. Walking backwards keeps the indices of entries
    // not yet visited valid while entries are removed.
    const QSignalBlocker block(this);
    for (int i = count() - 1; i >= 0; --i) {
        if (itemData(i, BlankRole).toBool())
            removeItem(i);
    }
    if (m_blank) {
        // The blank has no item data, so picking it makes value() null. It always stays the last
        // entry.
        addItem(QString());
        setItemData(count() - 1, true, BlankRole);
    }
}

QVariant ChoiceEdit::value() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void ChoiceEdit::setValue(const QVariant &value)
{
    const QSignalBlocker block(this);
    // Any previous unlisted entry is dropped first, so at most one exists.
    for (int i = count() - 1; i >= 0; --i) {
        if (itemData(i, UnlistedRole).toBool())
            removeItem(i);
    }
    // Null and the empty string both mean no value: the blank when it is allowed, otherwise no
    // current entry.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        setCurrentIndex(m_blank ? count() - 1 : -1);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        // Compared by item data, not by text, with the blank skipped.
        if (!itemData(i, BlankRole).toBool() && itemData(i) == value) {
            setCurrentIndex(i);
            return;
        }
    }
    if (!m_unlistedShown) {
        setCurrentIndex(-1);
        return;
    }
    // Example: A, B and the blank (count 3) with value Z give A, B, Z, blank, with current index
    // 2.
    const int at = m_blank ? count() - 1 : count(); // the blank stays last
    insertItem(at, value.toString(), value);
    setItemData(at, true, UnlistedRole);
    setCurrentIndex(at);
}

bool ChoiceEdit::commit()
{
    if (m_link.isBound())
        m_link.write(value());
    emit committed(value());
    return true;
}

// ---- MaskEdit -----------------------------------------------------------------------------------

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
    wireLineEditor(this, &m_link);
}

void MaskEdit::setEditMask(const QString &mask)
{
    const QStringList parts = mask.split(u';');
    // Example: "!\(999\)000-0000;1;_" gives the pattern, literals saved (only "0" turns saving
    // off) and '_' as the blank.
    m_saveLiterals = parts.value(1, QStringLiteral("1")) != QLatin1String("0");
    m_blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].at(0) : QChar(u'_');
    m_padFront = false;
    m_slots.clear();
    QString qtMask;
    const QString &pattern = parts[0];
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        QChar place;
        bool required = false;
        // Each place becomes the Qt mask character of the same kind, upper-case for required
        // places. ! only sets front padding; > and < are dropped without effect.
        switch (c.unicode()) {
        case u'!':
            m_padFront = true;
            continue;
        case u'>':
        case u'<':
            continue;
        case u'0':
            place = u'9', required = true;
            break;
        case u'9':
            place = u'0';
            break;
        case u'#':
            place = u'#';
            break;
        case u'L':
            place = u'A', required = true;
            break;
        case u'l':
            place = u'a';
            break;
        case u'A':
            place = u'N', required = true;
            break;
        case u'a':
            place = u'n';
            break;
        case u'C':
            place = u'X', required = true;
            break;
        case u'c':
            place = u'x';
            break;
        // A backslash takes the next character as a literal. A trailing backslash is kept as a
        // literal itself.
        case u'\\':
            if (i + 1 < pattern.size())
                ++i;
            [[fallthrough]];
        default:
            // Literals are escaped so Qt never reads them as places. m_slots gets one entry per
            // displayed character, which is the indexing that typedValue and setValue rely on.
            m_slots.push_back({pattern[i], false});
            qtMask += u'\\' + QString(pattern[i]);
            continue;
        }
        m_slots.push_back({QChar(), required});
        qtMask += place;
    }
    // Qt's own required places would refuse an unfinished entry silently; we check them ourselves.
    for (qsizetype i = 0; i < qtMask.size(); ++i) {
        // Escaped literals are skipped so that a literal 9 or A is not relaxed into a place.
        if (qtMask[i] == u'\\') {
            ++i;
            continue;
        }
        if (qtMask[i] == u'9')
            qtMask[i] = u'0';
        else if (qtMask[i] == u'A')
            qtMask[i] = u'a';
        else if (qtMask[i] == u'N')
            qtMask[i] = u'n';
        else if (qtMask[i] == u'X')
            qtMask[i] = u'x';
    }
    // The stored value is shown again under the new mask.
    setInputMask(qtMask + u';' + m_blank);
    setValue(m_value);
}

std::optional<QString> MaskEdit::typedValue() const
{
    const QString shown = displayText();
    QString out;
    bool anyTyped = false;
    bool incomplete = false;
    // Places are taken in runs between literals. In each run the typed characters close up and are
    // padded with spaces to the run's length.
    for (qsizetype i = 0; i < m_slots.size();) {
        if (!m_slots[i].literal.isNull()) {
            if (m_saveLiterals)
                out += m_slots[i].literal;
            ++i;
            continue;
        }
        QString typed;
        int required = 0;
        qsizetype run = 0;
        for (; i + run < m_slots.size() && m_slots[i + run].literal.isNull(); ++run) {
            const QChar c = i + run < shown.size() ? shown[i + run] : m_blank;
            if (c != m_blank && c != u' ')
                typed += c;
            required += m_slots[i + run].required ? 1 : 0;
        }
        anyTyped = anyTyped || !typed.isEmpty();
        incomplete = incomplete || typed.size() < required;
        // Example with "!\(999\)000-0000;1;_": shown "(__1)123-4567" gives the run "  1" and the
        // result "(  1)123-4567". Shown "(532)12_-____" has 2 of 3 required places typed and gives
        // nullopt.
        out += m_padFront ? typed.rightJustified(run, u' ') : typed.leftJustified(run, u' ');
        i += run;
    }
    // Nothing typed anywhere is an empty entry, accepted even when places are required.
    if (!anyTyped)
        return QString();
    if (incomplete)
        return std::nullopt;
    return out;
}

QVariant MaskEdit::value() const
{
    return m_value;
}

void MaskEdit::setValue(const QVariant &value)
{
    m_value = value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
    if (m_value.isNull() || m_slots.isEmpty()) {
        setText(m_value.toString());
        return;
    }
    const QString stored = m_value.toString();
    QString shown;
    qsizetype from = 0;
    // Literals come from the mask. When literals are saved, the stored text holds them at the same
    // positions and they are stepped over. Spaces and missing characters show as the blank, so "(
    // 1)123-4567" shows as "(__1)123-4567".
    for (const Slot &s : m_slots) {
        if (!s.literal.isNull()) {
            shown += s.literal;
            if (m_saveLiterals)
                ++from;
            continue;
        }
        const QChar c = from < stored.size() ? stored[from++] : u' ';
        shown += c == u' ' ? m_blank : c;
    }
    setText(shown);
}

bool MaskEdit::commit()
{
    const std::optional<QString> typed = typedValue();
    if (!typed) {
        const QString shown = displayText();
        setValue(m_value);
        msg::warning(this, QStringLiteral("%1 eksik girildi.").arg(shown));
        return false;
    }
    m_value = typed->isEmpty() ? QVariant() : QVariant(*typed);
    setValue(m_value);
    if (m_link.isBound())
        m_link.write(m_value.isNull() ? QVariant(QString()) : m_value);
    emit committed(m_value);
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        commit();
        home(false);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- MemoEdit -----------------------------------------------------------------------------------

MemoEdit::MemoEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new QFrame(this, Qt::Popup))
    , m_box(new QPlainTextEdit(m_popup))
{
    setReadOnly(true); // the text is typed in the box
    m_popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_box);
    // The popup is a child frame with the Qt::Popup flag. Filters on it and on its box catch its
    // hiding and the box's keys.
    m_popup->installEventFilter(this);
    m_box->installEventFilter(this);
    QAction *open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(open, &QAction::triggered, this, [this] { showPopup(); });
    connect(&m_link, &FieldLink::changed, this, [this] { setValue(m_link.read()); });
}

QVariant MemoEdit::value() const
{
    return m_text;
}

void MemoEdit::setValue(const QVariant &value)
{
    m_text = value.toString();
    const qsizetype newline = m_text.indexOf(u'\n');
    // Only the first line shows, trimmed and followed by an ellipsis when more lines follow:
    // "Note\nmore" shows "Note …".
    setText(newline < 0 ? m_text : m_text.left(newline).trimmed() + QStringLiteral(" \u2026"));
    setCursorPosition(0);
}

bool MemoEdit::commit()
{
    if (m_link.isBound())
        m_link.write(m_text);
    emit committed(m_text);
    return true;
}

void MemoEdit::showPopup(const QString &typed)
{
    if (!isEnabled())
        return;
    m_dropChanges = false;
    // The character that opened the box is appended, so the first key typed is not lost.
    m_box->setPlainText(m_text + typed);
    m_box->moveCursor(QTextCursor::End);
    m_popup->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(std::max(width(), 250), 120)));
    m_popup->show();
    m_box->setFocus();
}

void MemoEdit::popupClosed()
{
    // Nothing is written after Esc or when the text did not change.
    if (m_dropChanges || m_box->toPlainText() == m_text)
        return;
    setValue(m_box->toPlainText());
    commit();
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    const bool opens =
        event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    const QString text = event->text();
    if (opens) {
        showPopup();
        return;
    }
    // Any printable key without Ctrl or Alt opens the box with that character. Ctrl and Alt
    // combinations stay with the line.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        showPopup(text);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        setValue(QString());
        commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool MemoEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Hide catches every way the popup closes, a click outside included, so popupClosed runs once
    // per closing.
    if (watched == m_popup && event->type() == QEvent::Hide)
        popupClosed();
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // The flag is set before hide(), because the Hide event runs popupClosed during that
            // call.
            m_dropChanges = true;
            m_popup->hide();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() & Qt::ControlModifier) {
            m_popup->hide();
            setFocus();
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

// ---- CheckEdit ----------------------------------------------------------------------------------

CheckEdit::CheckEdit(QWidget *parent)
    : CheckEdit(QString(), parent)
{
}

CheckEdit::CheckEdit(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    // clicked comes only from user action, not from setChecked, so a value shown in code is never
    // written back.
    connect(this, &QCheckBox::clicked, this, [this] { commit(); });
    connect(&m_link, &FieldLink::changed, this, [this] { setValue(m_link.read()); });
}

QVariant CheckEdit::value() const
{
    return isChecked() ? QStringLiteral("True") : QStringLiteral("False");
}
void CheckEdit::setValue(const QVariant &value)
{
    // Only the exact string "True" checks the box. Null, "False" and anything else clear it.
    setChecked(value.toString() == QLatin1String("True"));
}

bool CheckEdit::commit()
{
    if (m_link.isBound())
        m_link.write(value());
    emit committed(value());
    return true;
}

} // namespace ui
