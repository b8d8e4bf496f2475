#pragma once

#include "config/paths.h"
#include "config/settings.h"
#include "definitionwindow.h"

class DataSet;
class EditSession;
class QLabel;

// The company definitions: the list of companies and a record page to add a company, which gets
// its own database copied from the empty one, or to change a company's details. Companies are
// never deleted here.
class TFrm_Firma_Tanimlari : public DefinitionWindow
{
    Q_OBJECT
public:
    explicit TFrm_Firma_Tanimlari(QWidget *parent = nullptr, const QString &installDir = paths::installDir());
    ~TFrm_Firma_Tanimlari() override;

    QPushButton *cxButton1; // "Firma Ekle"
    QPushButton *cxButton2; // "Firma Değiştir"
    QLabel *warningLabel;   // "Uyarı : Firma Kodunu boş bırakmayınız."

    // 0 while browsing, 1 while adding, 2 while changing; "Kaydet" reads it.
    enum { Yok = 0, Ekle = 1, Degistir = 2 };
    int Firma_Islem = Yok;

    // The database folder read when the window was shown.
    const QString &databaseFolder() const { return m_db.folder; }

    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton4Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    void FormClose() override;

private:
    void buildList();
    void buildRecordPage();
    QStringList databaseNamesInUse() const;
    void rereadList();

    DataSet *Tbl_Firma_Tanim;
    EditSession *m_session;
    QString m_installDir;
    settings::DbSettings m_db;
    bool m_shown = false;
};

// The window while it is open; cleared when it is destroyed.
extern TFrm_Firma_Tanimlari *Frm_Firma_Tanimlari;

// Shows the company definitions modally; it frees itself when it closes.
void OpenFirmaTanimlari();
