#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace ui {
class Grid;
class RecordPage;
} // namespace ui

// What the company and user definition windows share: a fixed-size dialog without a close box,
// a list tab and a record tab each under a dark strip of buttons, and "Kapat" below them. The
// window is Browsing, or Adding or Changing one row; while a row is being added or changed the
// list cannot move the current row, so "Kaydet" always acts on that row, and the window can be
// left only through "Kaydet" or "Vazgeç".
class DefinitionWindow : public QDialog
{
    Q_OBJECT
public:
    QTabWidget *cxPageControl1;
    ui::Grid *cxGrid1DBTableView1;     // the list
    ui::RecordPage *cxDBVerticalGrid1; // the record page
    QPushButton *cxButton5;            // "Kaydet"
    QPushButton *cxButton6;            // "Vazgeç"
    QPushButton *cxButton4;            // "Kapat"

    bool isBrowsing() const { return !m_editing; }

protected:
    struct Look
    {
        QString caption;
        QSize clientSize;
        int tabWidth;
        QString listTab;
        QString recordTab;
    };
    DefinitionWindow(const Look &look, QWidget *parent);

    QPushButton *addListButton(const QString &caption);
    QHBoxLayout *recordStrip() const { return m_recordStrip; }

    // Into Adding or Changing: the record page comes forward with its first row's editor open.
    void startEditing();
    // Back to Browsing: the list comes forward.
    void endEditing();
    // The list's buttons while a row is being added or changed: they do not leave that row, so
    // the record page comes forward again and the user is told why. True when Browsing.
    bool mayLeaveRow();

    virtual void cxButton4Click() = 0;
    virtual void FormClose() = 0;
    // Closes the window for good, after "Kapat" has done its steps.
    void closeWindow();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_listStrip;
    QHBoxLayout *m_recordStrip;
    bool m_editing = false;
    bool m_closing = false;
    bool m_askedToClose = false; // a close request is running "Kapat"
};
