/*
 * Builds a two-column form. Each addRow puts a caption label and an editor on a new grid row and
 * stores the pair in m_rows, whose index is the row number that every other method takes. The
 * styling, read-only and visibility calls work on these pairs, and their row argument must be a
 * valid index. The page filters its editors' key presses: Enter commits a modified line edit and
 * moves to the next row that canFocus accepts, skipping read-only, hidden and disabled rows.
 */
#include "recordpage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {

RecordPage::RecordPage(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QGridLayout(this))
{
    setFrameShape(QFrame::StyledPanel);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setHorizontalSpacing(1);
    m_layout->setVerticalSpacing(1);
    // Only the editor column takes extra width; the captions keep their fixed width.
    m_layout->setColumnStretch(1, 1);
}

int RecordPage::addRow(const QString &caption, QWidget *editor)
{
    // The new row's index is the count before it is added, so indices run 0, 1, 2 in adding order.
    const int row = rowCount();
    auto *label = new QLabel(caption, this);
    label->setFixedWidth(m_captionWidth);
    label->setIndent(4);
    label->setAutoFillBackground(true);
    // The buddy lets a mnemonic in the caption put the focus on the editor.
    label->setBuddy(editor);
    editor->setParent(this);
    // Through this filter, eventFilter sees every Enter pressed in the editor.
    editor->installEventFilter(this);
    // The previous call made this row stretch. It is reset here and the empty row below takes the
    // stretch instead: adding row 2 clears row 2 and stretches row 3.
    m_layout->setRowStretch(row, 0);
    m_layout->addWidget(label, row, 0);
    m_layout->addWidget(editor, row, 1);
    m_layout->setRowStretch(row + 1, 1); // rows stay at the top
    // Tab runs through the editors in adding order.
    if (row > 0)
        setTabOrder(m_rows.last().editor, editor);
    m_rows.push_back({label, editor});
    return row;
}

QWidget *RecordPage::editor(int row) const
{
    // A missing row gives a value-initialized Row, so null pointers come back.
    return m_rows.value(row).editor;
}
QLabel *RecordPage::caption(int row) const
{
    return m_rows.value(row).caption;
}

void RecordPage::setCaptionWidth(int pixels)
{
    // The width is kept so that captions of rows added later get it too.
    m_captionWidth = pixels;
    for (const Row &r : std::as_const(m_rows))
        r.caption->setFixedWidth(pixels);
}

void RecordPage::setCaptionBackground(const QColor &color)
{
    for (int r = 0; r < rowCount(); ++r) {
        // Captions fill their own background, so the Window color shows behind the text.
        QPalette p = m_rows[r].caption->palette();
        p.setColor(QPalette::Window, color);
        m_rows[r].caption->setPalette(p);
    }
}

void RecordPage::setCaptionStyle(int row, const QColor &text, bool bold, const QColor &background)
{
    QLabel *label = m_rows[row].caption;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, text);
    // An invalid color, which is the default, keeps the current background.
    if (background.isValid())
        p.setColor(QPalette::Window, background);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

void RecordPage::setValueStyle(const QColor &text, bool bold)
{
    for (const Row &r : std::as_const(m_rows)) {
        QPalette p = r.editor->palette();
        // Three roles are set so the color reaches editors whichever of them they draw their text
        // with.
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::WindowText, text);
        r.editor->setPalette(p);
        QFont f = r.editor->font();
        f.setBold(bold);
        r.editor->setFont(f);
    }
}

void RecordPage::setRowReadOnly(int row, bool on)
{
    Row &r = m_rows[row];
    r.readOnly = on;
    // A read-only row takes no focus by Tab or mouse, and canFocus skips it for Enter.
    r.editor->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    // A line edit is made read-only. Other editors let mouse events pass through them, so clicks
    // cannot change them.
    if (auto *line = qobject_cast<QLineEdit *>(r.editor))
        line->setReadOnly(on);
    else
        r.editor->setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

void RecordPage::setRowVisible(int row, bool on)
{
    m_rows[row].caption->setVisible(on);
    m_rows[row].editor->setVisible(on);
}

bool RecordPage::isRowVisible(int row) const
{
    // isHidden tells whether the row itself was hidden, even while the page is not shown, where
    // isVisible would answer false.
    return !m_rows[row].editor->isHidden();
}

bool RecordPage::canFocus(int row) const
{
    return !m_rows[row].readOnly && isRowVisible(row) && m_rows[row].editor->isEnabled();
}

void RecordPage::focusRow(int row)
{
    // Rows that are out of range or cannot take the focus are ignored.
    if (row < 0 || row >= rowCount() || !canFocus(row))
        return;
    QWidget *e = m_rows[row].editor;
    e->setFocus(Qt::TabFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(e))
        line->selectAll();
}

int RecordPage::focusedRow() const
{
    for (int r = 0; r < rowCount(); ++r) {
        if (m_rows[r].editor->hasFocus())
            return r;
    }
    return -1;
}

void RecordPage::commit()
{
    for (const Row &r : std::as_const(m_rows)) {
        auto *line = qobject_cast<QLineEdit *>(r.editor);
        if (line && line->isModified())
            QMetaObject::invokeMethod(r.editor, "commit");
    }
}

bool RecordPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            auto *combo = qobject_cast<QComboBox *>(watched);
            // While a combo box's list is open, Enter passes on to the combo to pick the item.
            if (!combo || !combo->view()->isVisible()) {
                if (auto *line = qobject_cast<QLineEdit *>(watched); line && line->isModified())
                    QMetaObject::invokeMethod(line, "commit");
                // With no focused row this is -1, so the search starts at row 0.
                const int row = focusedRow();
                int next = row + 1;
                while (next < rowCount() && !canFocus(next))
                    ++next;
                if (next < rowCount())
                    focusRow(next);
                else
                    focusNextChild();
                // The key is consumed so the editor does not also act on it.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ui
