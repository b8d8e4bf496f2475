#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The program's message boxes, all through one place so that tests can answer them.
namespace msg {

enum class Kind { Warning, Info, Dikkat, Onay, Plain, Error };

struct Shown
{
    Kind kind;
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// "Uyarı" with the error icon and OK: wrong entries, failed checks.
void warning(QWidget *parent, const QString &text);
// "Bilgi" with the information icon and OK.
void info(QWidget *parent, const QString &text);
// The plain box titled with the application title, OK only.
void plain(QWidget *parent, const QString &text);
// Yes/No questions; true only for Yes. title is "Bilgi", "Dikkat" or "Onay".
bool ask(QWidget *parent, Kind kind, const QString &text);
// The same under an icon of the caller's choosing.
bool ask(QWidget *parent, Kind kind, const QString &text, QMessageBox::Icon icon);
// Unsaved changes at closing: "Kaydet", "Kaydetme" or "Vazgeç", answered as Save, Discard or
// Cancel (also for a box closed by its title bar).
QMessageBox::StandardButton askSave(QWidget *parent, const QString &text);
// The error box of failures that stop an operation, titled with the application title.
void error(QWidget *parent, const QString &text);

// The width a box needs for its title to show whole in the title bar.
int titleWidth(const QWidget &box, const QString &title);

// Tests answer the boxes: the responder sees each box instead of a person and returns the button
// pressed. Pass nullptr to show real boxes again.
using Responder = std::function<QMessageBox::StandardButton(const Shown &)>;
void setResponder(Responder responder);

} // namespace msg
