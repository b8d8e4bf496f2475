#pragma once

// Helpers of the note window tests: a second connection to read what was committed, typing as a
// user does, and what the windows' controls cover of the printed note.

#include "data/firebird.h"
#include "ui/editors.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

// The wording columns shared by SENET and SENET_AYAR.
inline const QStringList WordingColumns{QStringLiteral("SENEDIM"),    QStringLiteral("ALACAKLI"),
                                        QStringLiteral("EMRUHAVALE"), QStringLiteral("ODEYECEGIM"),
                                        QStringLiteral("BEDEL"),      QStringLiteral("MAHKEME"),
                                        QStringLiteral("KABUL"),      QStringLiteral("DUZENLEME_YERI")};

// What a second connection sees: only committed work. Each row as column name -> value.
inline QList<QVariantMap> committedRows(const QString &dbPath, const QString &sql,
                                        const QVariantMap &params = {})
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

// Committed at once, through a connection of its own.
inline void runSql(const QString &dbPath, const QString &sql, const QVariantMap &params = {})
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

template <typename Editor> Editor *editor(QWidget &w, const char *column)
{
    return w.findChild<Editor *>(QString::fromLatin1(column));
}

// Types as a user does: select all, type over it. Leaving the editor stores it.
inline void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->home(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Picks an entry as a user does (the blank one: an empty text).
inline void pick(ui::ChoiceEdit *e, const QString &text)
{
    const int i = e->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    e->setCurrentIndex(i);
    emit e->activated(i);
}

// A key pressed where the focus is.
inline void pressKey(QWidget &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = w.focusWidget() ? w.focusWidget() : &w;
    QTest::keyClick(target, key, modifiers);
}

// What a window's controls cover of the printed note they lie on: for each control that hides ink
// of the picture (a printed word, a frame), its name. An editor may hide the dotted line of its own
// blank, 18 and 19 pixels below its top; nothing else.
inline QStringList controlsOverPrint(QWidget *canvas, const QList<QWidget *> &editors,
                                     const QList<QWidget *> &others)
{
    QImage picture(canvas->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    canvas->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground); // without children
    QStringList found;
    const auto check = [&](QWidget *control, bool blankAllowed) {
        const auto *label = qobject_cast<QLabel *>(control);
        const QString name = label && !label->text().isEmpty() ? label->text() : control->objectName();
        const QRect r = control->geometry();
        if (!canvas->rect().contains(r)) {
            found << name + QStringLiteral(" (dışarıda)");
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (blankAllowed && (y == r.top() + 18 || y == r.top() + 19))
                continue;
            for (int x = r.left(); x <= r.right(); ++x) {
                if (qGray(picture.pixel(x, y)) < 200) {
                    found << QStringLiteral("%1 (%2, %3)").arg(name).arg(x).arg(y);
                    return;
                }
            }
        }
    };
    for (QWidget *e : editors)
        check(e, true);
    for (QWidget *w : others)
        check(w, false);
    return found;
}
