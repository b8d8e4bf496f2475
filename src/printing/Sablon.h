#pragma once

#include "config/paths.h"
#include "data/editsession.h"
#include "ui/editors.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

// "Senet Yazdır": the company's print templates. From here the note standing in Tbl_Senet and
// Tbl_SenetTutar is printed through a template or its template designed; templates are added,
// edited, copied and deleted. Deleting an entry never deletes its file.
class TFrm_Sablon : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Sablon(const QString &installDir = paths::installDir(), QWidget *parent = nullptr);
    ~TFrm_Sablon() override;

    QPushButton *sablonEkleButton; // "Şablon Ekle"
    QPushButton *duzenleButton;    // "Düzenle"
    QPushButton *kopyalaButton;    // "Kopyala"
    QPushButton *sablonSilButton;  // "Şablon Sil"
    ui::Grid *grid;                // the templates, over Ds_Sablon
    QLabel *dosyaYoluLabel;        // DOSYA_YOLU of the current template
    QPushButton *yazdirButton;     // "Senet Yazdır"
    QPushButton *tasarlaButton;    // "Çıktı Tasarla"
    QPushButton *kapatButton;      // "Kapat"

    QString layoutFile() const; // Ayarlar/Yazdir

    void FormShow();
    void FormClose();
    void sablonEkleClick();
    void duzenleClick();
    void kopyalaClick();
    void sablonSilClick();
    void senetYazdirClick();
    void ciktiTasarlaClick();
    // Stores the note as it stands, binds the report to it and loads the current template.
    bool SablonHazirla();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPath();
    void openRecord();

    QString m_installDir;
    EditSession m_session; // Tbl_Sablon in Tr_Edit1
    ui::FieldLink m_path{this};
    bool m_shown = false;
    bool m_closed = false;
};

// Opens the template window over the note window, modally; it frees itself when closed.
void OpenSablon();
