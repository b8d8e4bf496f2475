#pragma once

#include "admin/definitionwindow.h"
#include "data/firebird.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// What another connection sees: only committed work.
inline std::vector<Row> committedRows(const QString &dbPath, const QString &sql)
{
    Database probe;
    probe.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    probe.open();
    TransactionGuard guard(probe);
    Statement select(probe, sql);
    return select.select(guard.transaction(), [](const QString &) { return QVariant(); });
}

// Work done through another connection and committed, as another computer would.
inline void executeCommitted(const QString &dbPath, const QString &sql)
{
    Database other;
    other.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    other.open();
    TransactionGuard guard(other);
    Statement statement(other, sql);
    statement.execute(guard.transaction(), [](const QString &) { return QVariant(); });
    guard.commit();
}

// The files of a folder with their sizes, to see that nothing was left behind.
inline QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << fi.fileName() + u' ' + QString::number(fi.size());
    return files;
}

inline QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void typeKeys(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Click, target,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
}

// Types as a user would, Turkish letters included, into the editor after clearing it. A memo's
// text goes into the box that drops down, which Ctrl+Enter closes.
inline void typeInto(QWidget *editor, const QString &text)
{
    editor->setFocus();
    if (auto *memo = qobject_cast<ui::MemoEdit *>(editor)) {
        typeKeys(memo, text.left(1));
        QPlainTextEdit *box = memo->popupEditor();
        box->selectAll();
        typeKeys(box, text);
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        line->home(false);
    }
    typeKeys(editor, text);
}

inline QWidget *recordEditor(const DefinitionWindow &w, const QString &caption)
{
    for (int row = 0; row < w.cxDBVerticalGrid1->rowCount(); ++row) {
        if (w.cxDBVerticalGrid1->caption(row)->text() == caption)
            return w.cxDBVerticalGrid1->editor(row);
    }
    return nullptr;
}

// The window's state as the user sees it: which tab, and which controls take input.
inline QString stateOf(const DefinitionWindow &w)
{
    const bool editing = w.cxButton5->isEnabled();
    const bool consistent =
        w.cxButton6->isEnabled() == editing && w.cxDBVerticalGrid1->isEnabled() == editing &&
        w.cxButton4->isEnabled() == !editing && w.cxGrid1DBTableView1->isEnabled() == !editing;
    if (!consistent)
        return QStringLiteral("karışık");
    return (editing ? QStringLiteral("düzenleniyor, ") : QStringLiteral("gözatılıyor, ")) +
           w.cxPageControl1->tabText(w.cxPageControl1->currentIndex());
}

// Answers the message boxes and remembers them.
struct Boxes
{
    QList<msg::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    Boxes()
    {
        msg::setResponder([this](const msg::Shown &s) {
            shown << s;
            return s.buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
    }
    ~Boxes() { msg::setResponder(nullptr); }
    Boxes(const Boxes &) = delete;
    Boxes &operator=(const Boxes &) = delete;

    QStringList texts() const
    {
        QStringList t;
        for (const msg::Shown &s : shown)
            t << s.text;
        return t;
    }
};
