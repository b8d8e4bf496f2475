/*
 * All message boxes are shown through show, which builds a Qt message box with Turkish button
 * texts, widens it to fit its title and runs it modally. When a responder is set, show passes it
 * the box's kind, title, text, icon and buttons instead, and returns its answer without showing
 * anything. The public functions differ only in kind, icon and buttons. askSave also turns any
 * answer but Save or Discard into Cancel.
 */
#include "messagebox.h"

#include "config/appinfo.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>

namespace msg {
namespace {

// Empty until setResponder is given a function; while it is empty, real boxes are shown.
Responder g_responder;

QString titleOf(Kind kind)
{
    switch (kind) {
    case Kind::Warning:
        return QStringLiteral("Uyarı");
    case Kind::Info:
        return QStringLiteral("Bilgi");
    case Kind::Dikkat:
        return QStringLiteral("Dikkat");
    case Kind::Onay:
        return QStringLiteral("Onay");
    case Kind::Plain:
    case Kind::Error:
        // Plain and Error boxes carry the application title rather than a word of their own.
        return appinfo::Title;
    }
    return appinfo::Title;
}

} // namespace

// For example, a title 40 pixels wide under a 30-pixel title bar asks for 40 + 6 × 30 = 220
// pixels.
int titleWidth(const QWidget &box, const QString &title)
{
    QFont bold = box.font(); // title bars mostly draw in bold
    bold.setBold(true);
    // The window menu and three buttons, each about as wide as the bar is high, with their gaps.
    return QFontMetrics(bold).horizontalAdvance(title) +
           6 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

namespace {

QMessageBox::StandardButton show(QWidget *parent, Kind kind, QMessageBox::Icon icon, const QString &text,
                                 QMessageBox::StandardButtons buttons)
{
    const Shown shown{kind, titleOf(kind), text, icon, buttons};
    // The responder's return value stands for the button pressed, and no widget is created.
    if (g_responder)
        return g_responder(shown);
    QMessageBox box(icon, shown.title, text, buttons, parent);
    // A Yes box is expected to have No as well. Yes is the default, so Enter answers Yes.
    if (buttons.testFlag(QMessageBox::Yes)) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Evet"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Hayır"));
        box.setDefaultButton(QMessageBox::Yes);
    } else if (buttons.testFlag(QMessageBox::Save)) {
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Kaydet"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Kaydet&me"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Vazgeç"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        // Neither Yes nor Save is present, so the box has only OK.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    }
    // A short text makes a box narrower than its own title, which the window manager then cuts
    // ("U…rı"): the box is kept wide enough for the title and the title bar's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleWidth(box, shown.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    // exec returns the value of the standard button pressed, which is cast back to the
    // enumeration.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void warning(QWidget *parent, const QString &text)
{
    show(parent, Kind::Warning, QMessageBox::Critical, text, QMessageBox::Ok);
}
void info(QWidget *parent, const QString &text)
{
    show(parent, Kind::Info, QMessageBox::Information, text, QMessageBox::Ok);
}
void plain(QWidget *parent, const QString &text)
{
    show(parent, Kind::Plain, QMessageBox::NoIcon, text, QMessageBox::Ok);
}
void error(QWidget *parent, const QString &text)
{
    show(parent, Kind::Error, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool ask(QWidget *parent, Kind kind, const QString &text)
{
    // "Dikkat" asks before something is deleted, under the exclamation mark.
    const QMessageBox::Icon icon = kind == Kind::Info      ? QMessageBox::Information
                                   : kind == Kind::Warning ? QMessageBox::Critical
                                   : kind == Kind::Dikkat  ? QMessageBox::Warning
                                                           : QMessageBox::Question;
    // Only Yes gives true; a box closed any other way counts as No.
    return show(parent, kind, icon, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool ask(QWidget *parent, Kind kind, const QString &text, QMessageBox::Icon icon)
{
    return show(parent, kind, icon, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QMessageBox::StandardButton askSave(QWidget *parent, const QString &text)
{
    const QMessageBox::StandardButton answer =
        show(parent, Kind::Onay, QMessageBox::Question, text,
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Any other answer, including one from a responder, is read as Cancel.
    return answer == QMessageBox::Save || answer == QMessageBox::Discard ? answer : QMessageBox::Cancel;
}

void setResponder(Responder responder)
{
    // Passing nullptr leaves the function empty, so show builds real boxes again.
    g_responder = std::move(responder);
}

} // namespace msg
