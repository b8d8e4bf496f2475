#pragma once

#include "data/editsession.h"

#include <QDialog>
#include <QList>

class NoteFace;
class QPushButton;
class TFrm_DataModule;
namespace ui {
class Grid;
} // namespace ui

// The company's wording constants into a new note: the eight wording columns of the first
// SENET_AYAR row (the one the wording constants window shows) are written into the current row of
// Tbl_Senet, which must be new and not yet posted. Without a SENET_AYAR row they stay empty.
void copyWordingConstants(TFrm_DataModule &dm);

// "Senet İşlemler": one note (the current row of Tbl_Senet) and its amounts (Tbl_SenetTutar) in
// editors laid over the picture of a blank note. Everything from the moment a caller started the
// note until "Kaydet" (commit) or "İptal" (rollback) is one unit of work in Tr_Edit, so the
// window closes through those two only: nothing half-entered is left waiting to be committed.
class TFrm_Senet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Senet(QWidget *parent = nullptr);
    ~TFrm_Senet() override;

    // The steps of OpenNewSenet and OpenSenetForEdit before the window shows; false when they
    // failed (shown to the user) and the window must not show.
    bool startNewSenet();
    bool startEditSenet(qint64 senetId);

    NoteFace *pnlSenet;
    ui::Grid *grdSenetler;       // the amount rows, "SENETLER :"
    QList<QWidget *> editors;    // in tab order, each named after its column
    QPushButton *btnSenetYazdir; // "Senet Yazdır"
    QPushButton *btnKaydet;
    QPushButton *btnIptal;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildEditors();
    void buildButtons();
    void FormShow();
    bool FormKeyDown(QKeyEvent *event);
    void btnSenetYazdirClick();
    void btnKaydetClick();
    void btnIptalClick();
    void finish(int result);

    TFrm_DataModule &m_dm;
    EditSession m_session;
    bool m_closing = false;
};

// The note window while it is open.
extern TFrm_Senet *Frm_Senet;

// Starts an empty note (with the company's wording constants) and shows the note window on it;
// returns when the window has closed.
void OpenNewSenet();
// Shows the note window on an existing note, its earliest amount row current; returns when the
// window has closed.
void OpenSenetForEdit(qint64 senetId);
