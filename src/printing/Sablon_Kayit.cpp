/*
 * Edits one template row, the current row of Ds_Sablon, inside the EditSession it is given by the
 * template window. Two editors are bound to ACIKLAMA and DOSYA_YOLU, and a browse action fills the
 * path from a file dialog. Kaydet commits what was typed, asks for both fields, saves the session
 * and refreshes the table before closing. İptal cancels the session.
 */
#include "printing/Sablon_Kayit.h"

#include "data/datamodul.h"
#include "data/editsession.h"
#include "printing/datamodul_rapor.h"
#include "printing/windowfont.h"
#include "ui/editors.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFrm_Sablon_Kayit::TFrm_Sablon_Kayit(EditSession &session, const QString &installDir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
    , m_installDir(installDir)
{
    setWindowTitle(QStringLiteral("Şablon Kayıt"));
    setFont(windowFont());
    setFixedSize(377, 122);

    const auto label = [this](const QString &text, int top) {
        auto *l = new QLabel(text, this);
        l->setFont(windowFont(11, true));
        l->setGeometry(12, top, 86, 21);
    };
    label(QStringLiteral("Şablon Adı :"), 18);
    label(QStringLiteral("Dosya Yolu :"), 48);

    // Both editors are bound to the same selection, so they show and write the row the template
    // window put into edit.
    QItemSelectionModel *row = Frm_DataModule->Ds_Sablon->selection();
    sablonAdiEdit = new ui::TextEdit(this);
    sablonAdiEdit->setGeometry(100, 18, 266, 21);
    sablonAdiEdit->bind(row, QStringLiteral("ACIKLAMA"));
    dosyaYoluEdit = new ui::TextEdit(this);
    dosyaYoluEdit->setGeometry(100, 48, 266, 21);
    dosyaYoluEdit->bind(row, QStringLiteral("DOSYA_YOLU"));
    dosyaSecAction = dosyaYoluEdit->addAction(QIcon(QStringLiteral(":/printing/images/gozat.svg")),
                                              QLineEdit::TrailingPosition);
    dosyaSecAction->setToolTip(QStringLiteral("Dosya seç"));

    kaydetButton = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydetButton->setGeometry(214, 88, 75, 25);
    iptalButton = new QPushButton(QStringLiteral("İptal"), this);
    iptalButton->setGeometry(294, 88, 75, 25);
    for (QPushButton *b : {kaydetButton, iptalButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false); // Enter moves on, it never presses a button
    }

    connect(dosyaSecAction, &QAction::triggered, this, &TFrm_Sablon_Kayit::dosyaSecClick);
    connect(kaydetButton, &QPushButton::clicked, this, &TFrm_Sablon_Kayit::kaydetClick);
    connect(iptalButton, &QPushButton::clicked, this, &TFrm_Sablon_Kayit::iptalClick);
    // The filter sits only on the two editors, so Enter in either one moves the focus instead of
    // reaching the dialog.
    for (QWidget *w : {static_cast<QWidget *>(sablonAdiEdit), static_cast<QWidget *>(dosyaYoluEdit)})
        w->installEventFilter(this);
    setTabOrder(sablonAdiEdit, dosyaYoluEdit);
    sablonAdiEdit->setFocus();
}

QString TFrm_Sablon_Kayit::fileDialogTitle()
{
    return QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: ");
}

bool TFrm_Sablon_Kayit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild(); // as Tab does
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Sablon_Kayit::closeEvent(QCloseEvent *event)
{
    // A request to close is refused until Kaydet or İptal sets m_closing, so the window does not
    // go while the session is still open.
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Sablon_Kayit::dosyaSecClick()
{
    QFileDialog dialog(this, fileDialogTitle(), templatesFolder(m_installDir));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Rapor şablonları (*.fr3)"), QStringLiteral("Tüm dosyalar (*)")});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled choice changes nothing: the path that was there stays.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen path is written to the editor and committed at once, so the path panel and the
    // record show it without Kaydet.
    dosyaYoluEdit->setValue(dialog.selectedFiles().constFirst());
    dosyaYoluEdit->commit();
}

void TFrm_Sablon_Kayit::kaydetClick()
{
    // What is still being typed counts. Only what was typed is written: writing an editor shows
    // the row again in the other one.
    for (ui::TextEdit *e : {sablonAdiEdit, dosyaYoluEdit}) {
        // A commit that fails stops the save with the dialog still open.
        if (e->isModified() && !e->commit())
            return;
    }
    const DataSet *sablon = Frm_DataModule->Tbl_Sablon;
    // The checks read the row after the commits, so a field just typed and committed counts as
    // filled.
    if (sablon->isNull(QStringLiteral("ACIKLAMA"))) {
        msg::info(this, QStringLiteral("Şablon adı girişi boş bırakılamaz !"));
        sablonAdiEdit->setFocus();
        return;
    }
    if (sablon->isNull(QStringLiteral("DOSYA_YOLU"))) {
        msg::info(this, QStringLiteral("Dosya yolu boş bırakılamaz !"));
        dosyaYoluEdit->setFocus();
        return;
    }
    if (!m_session.save())
        return; // shown; the entry stays as typed
    // The table is refreshed only after a save that went through, so the list shows the stored
    // row.
    m_session.run([] { Frm_DataModule->Tbl_Sablon->fullRefresh(); });
    m_closing = true;
    done(Accepted);
}

void TFrm_Sablon_Kayit::iptalClick()
{
    m_session.cancel(); // also takes back the row "Şablon Ekle" stored
    m_closing = true;
    done(Rejected);
}
