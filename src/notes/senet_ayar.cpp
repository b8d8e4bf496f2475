/*
 * Shows the company's note wording constants in editors laid over a blank note picture, and keeps
 * every change inside one EditSession on Tr_Tanim until the user saves or cancels. OpenSenetAyar
 * builds the window and has startAyar open the session, and only if that succeeds does it run the
 * window modally. Each editor writes into the current row of Ds_Senet_Ayar; while the table has no
 * row, the first non-empty value an editor commits starts one. Closing goes only through finish,
 * which closes the table and lifts the guards in closeEvent and reject.
 */
#include "senet_ayar.h"

#include "noteface.h"

#include "data/datamodul.h"
#include "ui/editors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Set by the constructor; the destructor clears it only while it still points at this window.
TFrm_Senet_Ayar *Frm_Senet_Ayar = nullptr;

namespace {

// One editor: the column it is bound to and its place on the picture; a non-empty choices list
// makes it a ChoiceEdit instead of free text.
struct EditorSpec
{
    const char *column;
    int left, top, width;
    QStringList choices = {}; // empty: free text
};

// In tab order; positions over the blanks of the picture.
const QList<EditorSpec> &editorSpecs()
{
    // Built once, on the first call. Five of the eight columns offer fixed wordings; ALACAKLI,
    // MAHKEME and DUZENLEME_YERI take free text.
    static const QList<EditorSpec> specs{
        {"SENEDIM", 370, 100, 45, wording::Senedim},       {"ALACAKLI", 226, 133, 314},
        {"EMRUHAVALE", 660, 133, 88, wording::Emruhavale}, {"ODEYECEGIM", 247, 198, 68, wording::Odeyecegim},
        {"BEDEL", 360, 198, 114, wording::Bedel},          {"MAHKEME", 593, 231, 155},
        {"KABUL", 466, 263, 45, wording::Kabul},           {"DUZENLEME_YERI", 594, 286, 155},
    };
    return specs;
}

QFont tahoma(bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pointsToPixels(8));
    f.setBold(bold);
    return f;
}

} // namespace

TFrm_Senet_Ayar::TFrm_Senet_Ayar(QWidget *parent)
    : QDialog(parent)
    , m_dm(*Frm_DataModule)
    , m_session(m_dm.Tr_Tanim, {m_dm.Tbl_Senet_Ayar})
{
    // A title but no title-bar buttons: the window closes by "Kaydet" or "İptal" only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Senet Ayarları"));
    setFixedSize(793, 567);
    setFont(tahoma());
    pnlAyar = new NoteFace(QSize(793, 532), this);
    buildEditors();
    buildHints();
    buildButtons();
    new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
    Frm_Senet_Ayar = this;
}

TFrm_Senet_Ayar::~TFrm_Senet_Ayar()
{
    if (Frm_Senet_Ayar == this)
        Frm_Senet_Ayar = nullptr;
}

void TFrm_Senet_Ayar::buildEditors()
{
    // Every editor binds to this one current row, so on an empty table their values have nowhere
    // to go until startRowWith appends a row.
    CurrentRow *row = m_dm.Ds_Senet_Ayar->selection();
    for (const EditorSpec &spec : editorSpecs()) {
        const QString column = QString::fromLatin1(spec.column);
        QWidget *e = nullptr;
        if (spec.choices.isEmpty()) {
            auto *text = new ui::TextEdit;
            text->bind(row, column);
            connect(text, &ui::TextEdit::committed, this,
                    [this, column](const QVariant &v) { startRowWith(column, v); });
            e = text;
        } else {
            auto *choice = new ui::ChoiceEdit;
            choice->setChoices(spec.choices);
            choice->bind(row, column);
            connect(choice, &ui::ChoiceEdit::committed, this,
                    [this, column](const QVariant &v) { startRowWith(column, v); });
            e = choice;
        }
        e->setObjectName(column);
        pnlAyar->place(e, spec.left, spec.top, spec.width, true);
        // Chaining each editor after the previous one makes Tab follow the order of editorSpecs.
        if (!editors.isEmpty())
            setTabOrder(editors.last(), e);
        editors << e;
    }
    pnlAyar->addLabel(QStringLiteral("Düzenleme Yeri :"), 594, 268);
}

void TFrm_Senet_Ayar::buildHints()
{
    QWidget *canvas = pnlAyar->canvas();
    auto *icon = new QLabel(canvas);
    icon->setPixmap(QIcon(QStringLiteral(":/notes/ayarlar.svg")).pixmap(24, 24));
    icon->setGeometry(570, 330, 24, 24);
    lblBaslik = new QLabel(QStringLiteral("Senet Ayarları Bölümü:"), canvas);
    lblBaslik->setFont(tahoma(true));
    lblBaslik->move(598, 335);
    lblBaslik->adjustSize();

    QPalette red = canvas->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    const QStringList hints{
        QStringLiteral("Bu ayarlar senet basılırken  kullanılacaktır."),
        QStringLiteral("Ayarları kaydetmek için :\n\"Kaydet\" butonuna tıklayınız."),
    };
    int top = 362;
    for (const QString &text : hints) {
        auto *hint = new QLabel(text, canvas);
        hint->setFont(tahoma());
        hint->setPalette(red);
        hint->move(570, top);
        hint->adjustSize();
        // Each hint goes 6 pixels below the previous one's own height, so the two-line second hint
        // needs no fixed offset.
        top += hint->height() + 6;
    }
}

void TFrm_Senet_Ayar::buildButtons()
{
    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    btnKaydet->setGeometry(629, 537, 75, 25);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setGeometry(710, 537, 75, 25);
    // With auto-default off, Enter in an editor presses neither button; saving and cancelling need
    // a click or F2/F3.
    for (QPushButton *b : {btnKaydet, btnIptal})
        b->setAutoDefault(false);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Senet_Ayar::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TFrm_Senet_Ayar::btnIptalClick);
}

bool TFrm_Senet_Ayar::startAyar()
{
    return m_session.open();
}

void TFrm_Senet_Ayar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Senet_Ayar::FormShow()
{
    editors.first()->setFocus();
}

bool TFrm_Senet_Ayar::FormKeyDown(QKeyEvent *event)
{
    // A disabled button also disables its key, and a handled key returns true.
    if (event->key() == Qt::Key_F2 && btnKaydet->isEnabled()) {
        btnKaydetClick();
        return true;
    }
    if (event->key() == Qt::Key_F3 && btnIptal->isEnabled()) {
        btnIptalClick();
        return true;
    }
    return false;
}

// With no row yet, the editors have nowhere to write: the first value entered starts the row (its
// ID drawn now) and goes into it. Nothing entered, nothing started.
void TFrm_Senet_Ayar::startRowWith(const QString &column, const QVariant &value)
{
    DataSet *ds = m_dm.Tbl_Senet_Ayar;
    // A row is started only when the table is open and empty and the value is non-empty. Typing
    // into ALACAKLI on an empty table appends the row with that value; every later commit finds
    // the table non-empty and is left to the editor's binding.
    if (!ds->isActive() || !ds->isEmpty() || value.toString().isEmpty())
        return;
    m_session.run([&] {
        ds->append();
        ds->setValue(column, value);
    });
}

void TFrm_Senet_Ayar::btnKaydetClick()
{
    // The window closes only when both the commit and the re-read succeed; otherwise it stays open
    // on the same session.
    if (m_session.save() && m_session.run([this] { m_dm.Tbl_Senet_Ayar->fullRefresh(); }))
        finish(QDialog::Accepted);
}

void TFrm_Senet_Ayar::btnIptalClick()
{
    // When the rollback fails, the window stays open.
    if (m_session.cancel()) // rolls back and reads the table again
        finish(QDialog::Rejected);
}

void TFrm_Senet_Ayar::finish(int result)
{
    m_dm.Tbl_Senet_Ayar->close();
    // Set before done() so that closeEvent and reject let this closing through.
    m_closing = true;
    done(result);
}

void TFrm_Senet_Ayar::closeEvent(QCloseEvent *event)
{
    // The close box and any other close request are ignored until finish has run.
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Senet_Ayar::reject()
{
    // Esc reaches reject and is swallowed in the same way.
    if (m_closing)
        QDialog::reject();
}

void OpenSenetAyar()
{
    auto *w = new TFrm_Senet_Ayar(QApplication::activeWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A window whose session failed to open is never shown and is deleted here; a window that was
    // shown is freed by WA_DeleteOnClose when it closes.
    if (w->startAyar())
        w->exec();
    else
        delete w;
}
