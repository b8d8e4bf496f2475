/*
 * A modal dialog that lists a grid's columns with a tick each and shows or hides a column as its
 * tick changes. The grid is found through KolonAyarlaHedef at each use: when the dialog shows, the
 * captions and current visibility are read into the list, and each toggle sets the visibility of
 * the column at the same index. Frm_Kolon_Ayarla points at the dialog from construction until
 * destruction.
 */
#include "Kolon_Ayarla.h"

#include "senetler.h"

#include "ui/checklist.h"
#include "ui/grid.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

int KolonAyarlaHedef = 0;
TFrm_Kolon_Ayarla *Frm_Kolon_Ayarla = nullptr;

namespace {

// The grid KolonAyarlaHedef names, if it is open.
ui::Grid *servedGrid()
{
    // Only target 1 is served, and only while the note list window exists; otherwise the list
    // stays empty and ticks do nothing.
    if (KolonAyarlaHedef == 1 && Frm_Senetler != nullptr)
        return Frm_Senetler->cxGridDBBandedTableView1;
    return nullptr;
}

} // namespace

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(QWidget *parent)
    : QDialog(parent)
{
    Frm_Kolon_Ayarla = this;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11); // 8 points on the 96 dpi screens the window was drawn for
    setFont(tahoma);
    // Fixed before centring, so rect() already has its final size on the next line.
    setFixedSize(323, 368);
    // The lists it serves cover the work area, as the main window does, so this is centred on both.
    move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());

    auto *bar = new QWidget(this);
    bar->setFixedHeight(35);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    bar->setPalette(p);
    bar->setAutoFillBackground(true);
    lblAciklama = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \n"
                                            "Gizlemek için seçimi kaldırınız."),
                             bar);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), bar);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    barRow->addWidget(lblAciklama, 1);
    barRow->addWidget(btnKapat);

    lstKolonlar = new ui::CheckList(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(lstKolonlar, 1);

    connect(btnKapat, &QPushButton::clicked, this, &QWidget::close);
    connect(lstKolonlar, &ui::CheckList::toggled, this, &TFrm_Kolon_Ayarla::lstKolonlarClickCheck);
}

TFrm_Kolon_Ayarla::~TFrm_Kolon_Ayarla()
{
    // The pointer is cleared only if it still names this dialog, so a pointer to a dialog built
    // later is kept.
    if (Frm_Kolon_Ayarla == this)
        Frm_Kolon_Ayarla = nullptr;
}

void TFrm_Kolon_Ayarla::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Kolon_Ayarla::FormShow()
{
    ui::Grid *grid = servedGrid();
    if (grid == nullptr)
        return;
    QStringList captions;
    QList<bool> ticked;
    // Rows follow column indices, so a row index the list reports back is the grid's column index.
    for (int i = 0; i < grid->columnCount(); ++i) {
        captions << grid->column(i).caption;
        ticked << grid->isColumnVisible(i);
    }
    lstKolonlar->setItems(captions, ticked);
    lstKolonlar->setFocus();
}

void TFrm_Kolon_Ayarla::lstKolonlarClickCheck(int index, bool checked)
{
    // Looked up again at each tick, so a grid closed since showing is not touched; an index past
    // its last column is ignored.
    if (ui::Grid *grid = servedGrid(); grid != nullptr && index < grid->columnCount())
        grid->setColumnVisible(index, checked);
}

void OpenKolonAyarla()
{
    auto *w = new TFrm_Kolon_Ayarla(QApplication::activeWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->exec();
}
