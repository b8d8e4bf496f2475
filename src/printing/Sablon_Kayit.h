#pragma once

#include <QDialog>

class EditSession;
class QAction;
class QPushButton;

namespace ui {
class TextEdit;
}

// "Şablon Kayıt": the name and file of the template the template window stands on. It closes only
// through "Kaydet" (committed) or "İptal" (rolled back, also the row "Şablon Ekle" stored).
class TFrm_Sablon_Kayit : public QDialog
{
    Q_OBJECT
public:
    TFrm_Sablon_Kayit(EditSession &session, const QString &installDir, QWidget *parent = nullptr);

    ui::TextEdit *sablonAdiEdit; // ACIKLAMA
    ui::TextEdit *dosyaYoluEdit; // DOSYA_YOLU
    QAction *dosyaSecAction;     // the path field's "..." button
    QPushButton *kaydetButton;   // "Kaydet"
    QPushButton *iptalButton;    // "İptal"

    void dosyaSecClick();
    void kaydetClick();
    void iptalClick();

    static QString fileDialogTitle(); // "Eklemek istediğiniz dosyayı seçiniz: "

    // Only the two buttons close the window: Esc and close requests from outside do nothing.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditSession &m_session;
    QString m_installDir;
    bool m_closing = false;
};
