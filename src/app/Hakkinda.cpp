/*
 * A frameless, fixed-size about box: a picture above a two-column, read-only list of label and
 * value pairs, with a "Kapat" button below. The button and an Esc shortcut both close it.
 * OpenHakkinda runs it modally over the main window. It deletes itself on close, and its
 * destructor clears FRMHAKKINDA.
 */
#include "Hakkinda.h"

#include "MainForm.h"
#include "config/appinfo.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by OpenHakkinda and cleared by the destructor.
TFRMHAKKINDA *FRMHAKKINDA = nullptr;

TFRMHAKKINDA::TFRMHAKKINDA(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    Q_INIT_RESOURCE(app); // the linker drops a static library's pictures nobody refers to
    setWindowTitle(QStringLiteral("Hakkında"));
    setFixedSize(369, 314);
    // Qt would centre it allowing for a title bar it does not have.
    if (parent != nullptr)
        move(parent->frameGeometry().center() - rect().center());

    // The dark grey frame is the window's own background showing around the white area.
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(0x50, 0x50, 0x50));
    setPalette(frame);
    setAutoFillBackground(true);
    auto *white = new QWidget(this);
    QPalette whitePalette = white->palette();
    whitePalette.setColor(QPalette::Window, Qt::white);
    white->setPalette(whitePalette);
    white->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(white);

    auto *picture = new QLabel(white);
    // 357 is the 369-pixel width minus the 6-pixel frame margin on each side; the picture is drawn
    // at exactly the size the layout gives it.
    picture->setPixmap(QIcon(QStringLiteral(":/app/images/hakkinda_resim.svg")).pixmap(357, 113));
    picture->setFixedHeight(113);

    facts = new QTreeWidget(white);
    facts->setColumnCount(2);
    facts->setHeaderHidden(true);
    facts->setRootIsDecorated(false);
    // A display only: no editing, no selection and no border.
    facts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    facts->setSelectionMode(QAbstractItemView::NoSelection);
    facts->setFrameShape(QFrame::NoFrame);
    // Each entry is a label and its value; the version comes from appinfo.
    const QList<QStringList> rows = {
        {QStringLiteral("Ürün"), QStringLiteral("Pagrimo")},
        {QStringLiteral("Sürüm"), appinfo::Version},
        {QStringLiteral("Üretici"), QStringLiteral("Orvek Yazılım")},
        {QStringLiteral("Kullanım"), QStringLiteral("Senet basımı ve takibi")},
        {QStringLiteral("Veri tabanı"), QStringLiteral("Firebird")},
    };
    for (const QStringList &row : rows) {
        auto *item = new QTreeWidgetItem(facts, row);
        QFont bold = item->font(0);
        bold.setBold(true);
        // The label column is shown in bold.
        item->setFont(0, bold);
    }
    facts->resizeColumnToContents(0);
    // Adds a 12-pixel gap between the labels and the values.
    facts->setColumnWidth(0, facts->columnWidth(0) + 12);

    cxButton1 = new QPushButton(QStringLiteral("Kapat"), white);
    cxButton1->setDefault(true);
    cxButton1->setFocus(); // Enter closes it too, and no list row looks picked
    connect(cxButton1, &QPushButton::clicked, this, &TFRMHAKKINDA::cxButton1Click);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cxButton1);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(10, 8, 8, 8);
    content->addWidget(facts, 1);
    content->addLayout(buttonRow);
    auto *inner = new QVBoxLayout(white);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(picture);
    inner->addLayout(content, 1);

    // A window-wide shortcut sees Esc before whichever child has the focus.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // close rather than reject, so that WA_DeleteOnClose also applies when the dialog is left with
    // Esc.
    connect(esc, &QShortcut::activated, this, &QDialog::close);
}

TFRMHAKKINDA::~TFRMHAKKINDA()
{
    // Cleared only while it still points at this dialog.
    if (FRMHAKKINDA == this)
        FRMHAKKINDA = nullptr;
}

void TFRMHAKKINDA::cxButton1Click()
{
    close();
}

void OpenHakkinda()
{
    // The main window as parent keeps the dialog above it and gives the centring code a frame to
    // centre on.
    FRMHAKKINDA = new TFRMHAKKINDA(Frm_Ana_Form); // stays above the main window
    FRMHAKKINDA->setAttribute(Qt::WA_DeleteOnClose);
    // exec returns once the dialog is closed; WA_DeleteOnClose then deletes it, and its destructor
    // clears FRMHAKKINDA.
    FRMHAKKINDA->exec();
}
