#pragma once

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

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
