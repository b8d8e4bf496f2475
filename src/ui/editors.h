#pragma once

#include "config/money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariant>

class QFrame;
class QItemSelectionModel;
class QPlainTextEdit;

namespace ui {

// Ties an editor to one field of a data set's current row: the row is the current index of the
// selection model, the field a horizontal header text of its model. The editor shows the field
// again when the row moves, the value changes or the model is reset; before the row moves it may
// still write what is being typed into the row it leaves.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldLink(QObject *parent);

    void bind(QItemSelectionModel *current, const QString &field);
    bool isBound() const { return m_current != nullptr; }
    bool hasRow() const;
    QVariant read() const; // null without a row
    bool write(const QVariant &value);
    // What was typed was refused while the row was about to move: the move must not happen.
    void refuse();

signals:
    void leaving(); // the row is about to change: write pending input now
    void changed(); // show read() again

private:
    void follow();
    void show(bool always);
    int column() const;

    QPointer<QItemSelectionModel> m_current;
    QString m_field;
    QPersistentModelIndex m_row;
    QVariant m_shown; // the field's value when the editor last showed it
};

// Every editor of the kit offers value() and setValue() for unbound use, bind() to a field of the
// current row, and commit() to take over what is being typed; commit runs by itself when the editor
// is left, and committed() follows each accepted entry, bound or not.

// Single-line text; setPassword hides the characters. An empty text stores no value.
class TextEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextEdit(QWidget *parent = nullptr);
    void setPassword(bool on);
    QVariant value() const;
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

private:
    FieldLink m_link{this};
};

// A date typed through a dd.mm.yyyy mask. Delete clears it to no value; an impossible date is
// refused with a message and the previous value comes back.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    QDate date() const { return m_date; }
    QVariant value() const;
    void setValue(const QVariant &value);
    void setDate(const QDate &date) { setValue(date); }
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void display(const QDate &date);
    QDate m_date;
    FieldLink m_link{this};
};

// An amount in exact decimal, shown and typed in a number format (",0.00 ;-,0.00 " by default; the
// whole-number variant uses ",0 ;-,0 "). Unless empty entries are allowed, an empty entry reads 0.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);
    void setDisplayFormat(const QString &format);
    void setEmptyAllowed(bool on);
    QVariant value() const; // Money, or null when empty
    Money amount() const { return m_value.value_or(Money()); }
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void display();
    QString m_format = QStringLiteral(",0.00 ;-,0.00 ");
    bool m_emptyAllowed = true;
    std::optional<Money> m_value;
    FieldLink m_link{this};
};

// A fixed list of choices and a blank entry that stores no value. Each choice shows as its text
// and stores its value (by default the text itself).
class ChoiceEdit : public QComboBox
{
    Q_OBJECT
public:
    explicit ChoiceEdit(QWidget *parent = nullptr);
    void setChoices(const QStringList &texts);
    void addChoice(const QString &text, const QVariant &value);
    void setBlankAllowed(bool on);
    // A value outside the list (written before the list changed) is shown as an entry of its own
    // and kept until another choice is picked. Off, such a value shows as no choice.
    void setUnlistedShown(bool on);
    QVariant value() const;
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

private:
    void rebuildBlank();
    bool m_blank = true;
    bool m_unlistedShown = false;
    FieldLink m_link{this};
};

// Text typed through an edit mask in the notation "mask;save literals;blank": 0 a required digit,
// 9 an optional digit, # an optional digit or sign, L/l a letter, A/a a letter or digit, C/c any
// character (capital: required), \ the next character literally, ! optional places padded at the
// front. "!\(999\)000-0000;1;_" stores "(532)123-4567" and "(  1)123-4567". Delete clears all.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);
    void setEditMask(const QString &mask);
    QVariant value() const; // the stored form; null when nothing was typed
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Slot
    {
        QChar literal; // null for a place to type into
        bool required = false;
    };
    std::optional<QString> typedValue() const; // nullopt when a required place is empty
    QList<Slot> m_slots;
    bool m_saveLiterals = true;
    bool m_padFront = false;
    QChar m_blank = u'_';
    QVariant m_value;
    FieldLink m_link{this};
};

// Several lines of text, shown on one line and edited in a box that drops down under it (F4, Alt+Down,
// the arrow or simply typing). Closing the box keeps the text; Esc in the box drops the changes.
class MemoEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget *parent = nullptr);
    QVariant value() const;
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();
    void showPopup(const QString &typed = QString());
    QPlainTextEdit *popupEditor() const { return m_box; }
    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popupClosed();
    FieldLink m_link{this};
    QString m_text;
    QFrame *m_popup;
    QPlainTextEdit *m_box;
    bool m_dropChanges = false;
};

// A check box storing "True" or "False".
class CheckEdit : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckEdit(QWidget *parent = nullptr);
    explicit CheckEdit(const QString &text, QWidget *parent = nullptr);
    QVariant value() const;
    void setValue(const QVariant &value);
    Q_INVOKABLE bool commit();

    void bind(QItemSelectionModel *current, const QString &field) { m_link.bind(current, field); }

signals:
    void committed(const QVariant &value);

private:
    FieldLink m_link{this};
};

} // namespace ui
