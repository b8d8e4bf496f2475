#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The about box: a borderless window with a picture, the product facts and "Kapat".
class TFRMHAKKINDA : public QDialog
{
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget *parent = nullptr);
    ~TFRMHAKKINDA() override;

    QTreeWidget *facts;
    QPushButton *cxButton1; // "Kapat"

private:
    void cxButton1Click();
};

// The about box while it is open; cleared when it is destroyed.
extern TFRMHAKKINDA *FRMHAKKINDA;

// Shows the about box modally, centred on the main window; it frees itself when it closes.
void OpenHakkinda();
