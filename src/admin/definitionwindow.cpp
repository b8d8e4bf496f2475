/*
 * Builds the dialog layout shared by the definition windows and keeps their browsing and editing
 * state. The constructor lays out the list tab and the record tab, each under a dark button strip,
 * and puts "Kapat" below them. startEditing and endEditing switch which controls are enabled and
 * set m_editing, which mayLeaveRow reads. closeWindow and closeEvent work through m_closing and
 * m_askedToClose, so that any close request runs the subclass's cxButton4Click. The window closes
 * only once that method calls closeWindow, and FormClose runs just before it does.
 */
#include "definitionwindow.h"

#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The background colour of both button strips.
const QColor StripColour(0x4a, 0x4a, 0x4a);

// Tahoma is rarely installed outside Windows; Liberation Sans is about as wide.
QFont tahoma(int pixels)
{
    QFont f;
    // The families are tried in this order.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPixelSize(pixels);
    return f;
}

class FixedWidthTabBar : public QTabBar
{
public:
    FixedWidthTabBar(int width, QWidget *parent)
        : QTabBar(parent)
        , m_width(width)
    {
    }

protected:
    // Every tab gets the same width, with the height Qt computes.
    QSize tabSizeHint(int index) const override { return {m_width, QTabBar::tabSizeHint(index).height()}; }

private:
    int m_width;
};

class PageControl : public QTabWidget
{
public:
    PageControl(int tabWidth, QWidget *parent)
        : QTabWidget(parent)
    {
        // Qt requires the tab bar to be set before any tab is added.
        setTabBar(new FixedWidthTabBar(tabWidth, this));
    }
};

// A dark strip across the top of a tab, holding its buttons.
QHBoxLayout *addStrip(QVBoxLayout *tab, QWidget *parent)
{
    auto *strip = new QWidget(parent);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, StripColour);
    p.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(p);
    // A plain QWidget paints its palette's Window colour only when auto-fill is on.
    strip->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 5, 6, 5);
    row->setSpacing(6);
    tab->addWidget(strip);
    return row;
}

QPushButton *stripButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false); // Enter belongs to the list and the record page
    // For example, a caption 80 pixels wide gives 104 pixels; captions under 66 pixels get the
    // 90-pixel minimum.
    b->setMinimumWidth(std::max(90, b->fontMetrics().horizontalAdvance(caption) + 24));
    return b;
}

} // namespace

DefinitionWindow::DefinitionWindow(const Look &look, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(look.caption);
    setFont(tahoma(11));
    setFixedSize(look.clientSize);

    cxPageControl1 = new PageControl(look.tabWidth, this);

    auto *listTab = new QWidget;
    auto *listColumn = new QVBoxLayout(listTab);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_listStrip = addStrip(listColumn, listTab);
    // addListButton inserts before this stretch, so the list buttons stay at the left.
    m_listStrip->addStretch();
    cxGrid1DBTableView1 = new ui::Grid(listTab);
    cxGrid1DBTableView1->setRowIndicatorVisible(false);
    cxGrid1DBTableView1->setHeaderHeight(23);
    cxGrid1DBTableView1->setFitColumnsToWidth(true);
    cxGrid1DBTableView1->setFilterRowVisible(false);
    cxGrid1DBTableView1->setFooterVisible(false);
    cxGrid1DBTableView1->setSortingEnabled(false); // in the order the data set returns them
    cxGrid1DBTableView1->setAlternatingRowColors(true);
    listColumn->addWidget(cxGrid1DBTableView1, 1);
    cxPageControl1->addTab(listTab, look.listTab);

    auto *recordTab = new QWidget;
    auto *recordColumn = new QVBoxLayout(recordTab);
    recordColumn->setContentsMargins(0, 0, 0, 0);
    recordColumn->setSpacing(0);
    m_recordStrip = addStrip(recordColumn, recordTab);
    cxButton5 = stripButton(QStringLiteral("Kaydet"), recordTab);
    cxButton6 = stripButton(QStringLiteral("Vazgeç"), recordTab);
    m_recordStrip->addWidget(cxButton5);
    m_recordStrip->addWidget(cxButton6);
    cxDBVerticalGrid1 = new ui::RecordPage(recordTab);
    recordColumn->addWidget(cxDBVerticalGrid1, 1);
    cxPageControl1->addTab(recordTab, look.recordTab);

    cxButton4 = new QPushButton(QStringLiteral("Kapat"), this);
    cxButton4->setAutoDefault(false);
    cxButton4->setMinimumWidth(90);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addStretch();
    bottom->addWidget(cxButton4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxPageControl1, 1);
    layout->addLayout(bottom);

    // The window starts in browsing, with the record page and "Kaydet"/"Vazgeç" disabled.
    cxDBVerticalGrid1->setEnabled(false);
    cxButton5->setEnabled(false);
    cxButton6->setEnabled(false);
    // Goes through the virtual call, so the subclass's override runs.
    connect(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
}

QPushButton *DefinitionWindow::addListButton(const QString &caption)
{
    auto *b = stripButton(caption, cxGrid1DBTableView1->parentWidget());
    // count() - 1 is the index of the trailing stretch.
    m_listStrip->insertWidget(m_listStrip->count() - 1, b); // before the stretch
    return b;
}

void DefinitionWindow::startEditing()
{
    m_editing = true;
    cxGrid1DBTableView1->setEnabled(false); // the row being edited stays the current row
    cxPageControl1->setCurrentIndex(1);
    cxDBVerticalGrid1->setEnabled(true);
    cxButton5->setEnabled(true);
    cxButton6->setEnabled(true);
    // With "Kapat" disabled, closeEvent ignores every close request while editing.
    cxButton4->setEnabled(false);
    cxDBVerticalGrid1->focusRow(0);
}

void DefinitionWindow::endEditing()
{
    m_editing = false;
    cxDBVerticalGrid1->setEnabled(false);
    cxButton5->setEnabled(false);
    cxButton6->setEnabled(false);
    cxButton4->setEnabled(true);
    cxGrid1DBTableView1->setEnabled(true);
    cxPageControl1->setCurrentIndex(0);
    cxGrid1DBTableView1->setFocus();
}

bool DefinitionWindow::mayLeaveRow()
{
    if (!m_editing)
        return true;
    cxPageControl1->setCurrentIndex(1);
    msg::info(this, QStringLiteral("Önce üzerinde çalıştığınız kaydı kaydediniz ya da vazgeçiniz."));
    cxDBVerticalGrid1->focusRow(0);
    return false;
}

void DefinitionWindow::closeWindow()
{
    // When called from inside closeEvent, close() is not called again; the closeEvent already
    // running sees m_closing and accepts the close.
    m_closing = true;
    if (!m_askedToClose)
        close();
}

void DefinitionWindow::closeEvent(QCloseEvent *event)
{
    // Example: a window-manager close while browsing sets m_askedToClose and runs "Kapat". If that
    // calls closeWindow, the close is accepted below; otherwise it is ignored. While editing,
    // "Kapat" is disabled, so the request is ignored.
    if (!m_closing && cxButton4->isEnabled()) {
        // There is no close box; whatever else asks the window to close does what "Kapat" does.
        m_askedToClose = true;
        cxButton4Click();
        m_askedToClose = false;
    }
    if (!m_closing) {
        event->ignore();
        return;
    }
    // Runs only for a close that is accepted.
    FormClose();
    QDialog::closeEvent(event);
}

void DefinitionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Without this, QDialog would reject the dialog on Esc and skip "Kapat".
        event->accept(); // leaving goes through "Kapat"
        return;
    }
    QDialog::keyPressEvent(event);
}
