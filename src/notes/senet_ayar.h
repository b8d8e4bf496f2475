#pragma once

#include "data/editsession.h"

#include <QDialog>
#include <QList>

class NoteFace;
class QLabel;
class QPushButton;
class TFrm_DataModule;

// "Senet Ayarları": the company's wording constants (SENET_AYAR), in eight editors laid over the
// picture of a blank note, each where its word belongs in the note's sentence. The window works on
// the first row the table gives; on an empty table the first change starts that row. It closes
// through "Kaydet" (commit) or "İptal" (rollback) only.
class TFrm_Senet_Ayar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Senet_Ayar(QWidget *parent = nullptr);
    ~TFrm_Senet_Ayar() override;

    // Reads the table before the window shows; false when that failed (shown to the user).
    bool startAyar();

    NoteFace *pnlAyar;
    QList<QWidget *> editors; // in tab order, each named after its column
    QLabel *lblBaslik;        // "Senet Ayarları Bölümü:"
    QPushButton *btnKaydet;
    QPushButton *btnIptal;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildEditors();
    void buildHints();
    void buildButtons();
    void FormShow();
    bool FormKeyDown(QKeyEvent *event);
    void startRowWith(const QString &column, const QVariant &value);
    void btnKaydetClick();
    void btnIptalClick();
    void finish(int result);

    TFrm_DataModule &m_dm;
    EditSession m_session;
    bool m_closing = false;
};

// The wording constants window while it is open.
extern TFrm_Senet_Ayar *Frm_Senet_Ayar;

// Shows the wording constants window; returns when it has closed.
void OpenSenetAyar();
