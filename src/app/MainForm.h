#pragma once

#include <QBasicTimer>
#include <QMainWindow>
#include <QMargins>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

// The hub after login: the note work on four large buttons, the definitions menu, the about box,
// the exit and a fixed panel of usage hints. It holds no data and checks no user rights.
class TFrm_Ana_Form : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrm_Ana_Form(QWidget *parent = nullptr);
    ~TFrm_Ana_Form() override;

    // The body buttons; disabled until their windows exist.
    QPushButton *cxButton1; // "Yeni Senet Basım (Tekli)"
    QPushButton *cxButton4; // "Yeni Senet Basım (Sıralı)"
    QPushButton *cxButton2; // "Senet Listesi (Basılan Senetler)"
    QPushButton *cxButton3; // "Senet Ayarları"

    QToolBar *dxBarManager1;
    QAction *dxBarLargeButton2; // "Tanımlar", drops down pm_tanimlar
    QMenu *pm_tanimlar;
    QAction *dxBarButton1;      // "Kullanıcı Tanımları"
    QAction *dxBarButton2;      // "Şirketim"
    QAction *dxBarLargeButton3; // "Hakkında"
    QAction *dxBarLargeButton1; // "Programdan Çıkış"

    QWidget *hintPanel;
    QList<QLabel *> hintParagraphs; // top to bottom

protected:
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void cxButton1Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton2Click();
    void dxBarLargeButton2Click();
    void dxBarButton1Click();
    void dxBarButton2Click();
    void dxBarLargeButton3Click();
    void dxBarLargeButton1Click();

    void coverWorkArea();
    QMargins m_placedWithFrame; // the frame's margins the window was last placed for
    QBasicTimer m_frameWatch;
    int m_frameChecks = 0;
    std::optional<bool> m_capsLockBefore; // given back when the program ends
    void buildBar();
    void buildBody();
};

// The main window while it exists; cleared when it is destroyed.
extern TFrm_Ana_Form *Frm_Ana_Form;

// Creates the main window, shows it without waiting and returns. Closing it ends the program.
void OpenAnaForm();
