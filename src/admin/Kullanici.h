#pragma once

#include "definitionwindow.h"

class DataSet;
class EditSession;

namespace ui {
class TextEdit;
}

// The user definitions: the list of users and a record page to add, change and delete them. A
// password is stored as its hash and never shown; an existing user keeps the stored one unless a
// new one is typed.
class TFrm_Kullanici : public DefinitionWindow
{
    Q_OBJECT
public:
    explicit TFrm_Kullanici(QWidget *parent = nullptr);
    ~TFrm_Kullanici() override;

    QPushButton *cxButton1;  // "Kullanıcı Ekle"
    QPushButton *cxButton2;  // "Kullanıcı Değiştir"
    QPushButton *cxButton3;  // "Kullanıcı Sil"
    ui::TextEdit *sifreEdit; // the "Şifre" row: what is typed, never what is stored

    // 0 while browsing, 1 while adding, 2 while changing.
    enum { Yok = 0, Ekle = 1, Degistir = 2 };
    int Kullanici_Islem = Yok;

    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton4Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    void FormClose() override;

private:
    void buildList();
    void buildRecordPage();
    void startEditingUser(int islem);
    void backToBrowsing();
    void rereadList();

    DataSet *Tbl_Kullanici;
    EditSession *m_session;
    bool m_shown = false;
};

// The window while it is open; cleared when it is destroyed.
extern TFrm_Kullanici *Frm_Kullanici;

// Shows the user definitions modally; it frees itself when it closes.
void OpenKullanici();
