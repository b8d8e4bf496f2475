#include "MainForm.h"

#include "Hakkinda.h"
#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "capslock.h"
#include "config/appinfo.h"
#include "config/errors.h"
#include "config/formats.h"
#include "data/datamodul.h"
#include "notes/TaksitGirisi.h"
#include "notes/senet.h"
#include "notes/senet_ayar.h"
#include "notes/senetler.h"
#include "ui/messagebox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

TFrm_Ana_Form *Frm_Ana_Form = nullptr;

namespace {

// Tahoma is rarely installed outside Windows; Liberation Sans keeps the captions about as wide as
// the buttons were drawn for, where the usual substitute would overflow them.
QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void fillBackground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

TFrm_Ana_Form::TFrm_Ana_Form(QWidget *parent)
    : QMainWindow(parent)
{
    Q_INIT_RESOURCE(app); // the linker drops a static library's pictures nobody refers to
    // Close and minimise only: the window always covers the work area, so there is nothing to
    // maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(appinfo::Caption);
    setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    buildBar();
    buildBody();
    FormCreate();
}

TFrm_Ana_Form::~TFrm_Ana_Form()
{
    // Caps Lock was switched on for the program only: the next login, typed by hand, must not
    // find it still on.
    if (m_capsLockBefore == false)
        setCapsLock(false);
    if (Frm_Ana_Form == this)
        Frm_Ana_Form = nullptr;
}

void TFrm_Ana_Form::FormCreate()
{
    formats::setProgramFormats();
    coverWorkArea();
    m_capsLockBefore = capsLockState();
    switchCapsLockOn();
}

void TFrm_Ana_Form::coverWorkArea()
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    create(); // the platform knows the frame it draws only once the native window exists
    m_placedWithFrame = windowHandle()->frameMargins();
    const QRect client = workArea.marginsRemoved(m_placedWithFrame);
    setFixedSize(client.size());
    setGeometry(client);
}

bool TFrm_Ana_Form::event(QEvent *event)
{
    // A window manager draws the frame a moment after the window is shown, and Qt reports no
    // event when its margins become known: for a while the window looks, and is placed again
    // when they differ from those it was placed for, so the frame, title bar included, covers
    // the work area.
    if (event->type() == QEvent::Show && !m_frameWatch.isActive()) {
        m_frameChecks = 0;
        m_frameWatch.start(50, this);
    } else if (event->type() == QEvent::Timer &&
               static_cast<QTimerEvent *>(event)->timerId() == m_frameWatch.timerId()) {
        if (windowHandle() && windowHandle()->frameMargins() != m_placedWithFrame)
            coverWorkArea();
        if (++m_frameChecks >= 40)
            m_frameWatch.stop();
        return true;
    }
    return QMainWindow::event(event);
}

void TFrm_Ana_Form::buildBar()
{
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setMovable(false);
    dxBarManager1->setFloatable(false);
    dxBarManager1->setContextMenuPolicy(Qt::PreventContextMenu); // nobody hides or customises it
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxBarManager1->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, dxBarManager1);

    pm_tanimlar = new QMenu(this);
    dxBarButton1 = pm_tanimlar->addAction(QStringLiteral("Kullanıcı Tanımları"));
    dxBarButton2 = pm_tanimlar->addAction(QStringLiteral("Şirketim"));
    connect(dxBarButton1, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton1Click);
    connect(dxBarButton2, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton2Click);

    dxBarLargeButton2 = dxBarManager1->addAction(QIcon(QStringLiteral(":/app/images/tanimlar.svg")),
                                                 QStringLiteral("Tanımlar"));
    dxBarLargeButton2->setMenu(pm_tanimlar);
    // The arrow drops the menu under the button; the button itself runs dxBarLargeButton2Click.
    qobject_cast<QToolButton *>(dxBarManager1->widgetForAction(dxBarLargeButton2))
        ->setPopupMode(QToolButton::MenuButtonPopup);

    dxBarManager1->addSeparator();
    dxBarLargeButton3 = dxBarManager1->addAction(QIcon(QStringLiteral(":/app/images/hakkinda.svg")),
                                                 QStringLiteral("Hakkında"));

    auto *spacer = new QWidget(dxBarManager1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dxBarManager1->addWidget(spacer);
    dxBarManager1->addSeparator();
    dxBarLargeButton1 = dxBarManager1->addAction(QIcon(QStringLiteral(":/app/images/cikis.svg")),
                                                 QStringLiteral("Programdan Çıkış"));

    for (QAction *a : {dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton1})
        a->setToolTip(a->text());

    connect(dxBarLargeButton2, &QAction::triggered, this, &TFrm_Ana_Form::dxBarLargeButton2Click);
    connect(dxBarLargeButton3, &QAction::triggered, this, &TFrm_Ana_Form::dxBarLargeButton3Click);
    connect(dxBarLargeButton1, &QAction::triggered, this, &TFrm_Ana_Form::dxBarLargeButton1Click);
}

void TFrm_Ana_Form::buildBody()
{
    auto *body = new QWidget(this);
    fillBackground(body, Qt::white);
    setCentralWidget(body);

    auto *buttonArea = new QWidget(body);
    const auto bodyButton = [buttonArea](int top, const QString &icon, const QString &caption) {
        auto *b = new QPushButton(QIcon(QStringLiteral(":/app/images/") + icon), caption, buttonArea);
        b->setGeometry(20, top, 250, 50);
        b->setIconSize(QSize(32, 32));
        b->setFont(pixelFont(QStringLiteral("Tahoma"), 15));
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(false); // the window it opens is not part of the program yet
        return b;
    };
    cxButton1 = bodyButton(26, QStringLiteral("yeni_senet.svg"), QStringLiteral("Yeni Senet Basım (Tekli)"));
    cxButton4 =
        bodyButton(89, QStringLiteral("sirali_senet.svg"), QStringLiteral("Yeni Senet Basım (Sıralı)"));
    cxButton2 = bodyButton(152, QStringLiteral("senet_listesi.svg"),
                           QStringLiteral("Senet Listesi (Basılan Senetler)"));
    cxButton3 = bodyButton(215, QStringLiteral("senet_ayarlari.svg"), QStringLiteral("Senet Ayarları"));
    cxButton2->setEnabled(true);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton2Click);
    cxButton1->setEnabled(true);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton1Click);
    cxButton3->setEnabled(true);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton3Click);
    cxButton4->setEnabled(true);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton4Click);

    hintPanel = new QWidget(body);
    hintPanel->setFixedWidth(277);
    fillBackground(hintPanel, hintPanel->palette().color(QPalette::ToolTipBase));
    hintPanel->setFont(pixelFont(QStringLiteral("Arial"), 13));

    auto *picture = new QLabel(hintPanel);
    picture->setPixmap(QIcon(QStringLiteral(":/app/images/bilgi.svg")).pixmap(41, 41));
    picture->setFixedSize(41, 41);
    auto *heading = new QLabel(QStringLiteral("GENEL KULLANIM BİLGİSİ :"), hintPanel);
    heading->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(picture);
    headingRow->addWidget(heading, 1);

    auto *panelLayout = new QVBoxLayout(hintPanel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->setSpacing(12);
    panelLayout->addLayout(headingRow);
    const QStringList hints = {
        QStringLiteral("* İlk kullanım işleminde (Senet Ayarları) butonuna tıklayınız.\n"
                       "Bu bölümde senet sabitlerini düzenleyeniz.\n"
                       "Senet sabitleri yeni senette otomatik gelecektir."),
        QStringLiteral("* Tek senet basmak için (Yeni Senet Basım Tekli) butonuna tıklayınız."),
        QStringLiteral(
            "* Sıralı birden fazla senet basmak için (Yeni Senet Basım Sıralı) butonuna tıklayınız."),
        QStringLiteral("* Önceden basılan senetlerde sorgulama, düzenleme,silme ve diğer işlemler için "
                       "(Senet Listesi) butonuna tıklayınız."),
        QStringLiteral("* Senet yazdırmak için Yeni Senet Basım ekranında boşlukları doldurup Senet Yazdır "
                       "butonuna tıklayınız."),
    };
    for (const QString &text : hints) {
        auto *paragraph = new QLabel(text, hintPanel);
        paragraph->setWordWrap(true);
        panelLayout->addWidget(paragraph);
        hintParagraphs << paragraph;
    }
    panelLayout->addStretch();

    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buttonArea, 1);
    row->addWidget(hintPanel);
}

void TFrm_Ana_Form::cxButton1Click()
{
    OpenNewSenet();
}

void TFrm_Ana_Form::cxButton3Click()
{
    OpenSenetAyar();
}

void TFrm_Ana_Form::cxButton4Click()
{
    OpenTaksitGiris();
}

void TFrm_Ana_Form::cxButton2Click()
{
    OpenSenetler();
}

void TFrm_Ana_Form::dxBarLargeButton2Click()
{
    pm_tanimlar->popup(QCursor::pos());
}

void TFrm_Ana_Form::dxBarButton1Click()
{
    OpenKullanici();
}

void TFrm_Ana_Form::dxBarButton2Click()
{
    OpenFirmaTanimlari();
}

void TFrm_Ana_Form::dxBarLargeButton3Click()
{
    OpenHakkinda();
}

void TFrm_Ana_Form::dxBarLargeButton1Click()
{
    if (!msg::ask(this, msg::Kind::Info, QStringLiteral("Programdan çıkmak istiyor musunuz?")))
        return;
    // The connection is closed even when committing what still runs fails; that failure is shown.
    attempt([] { Frm_DataModule->IBDatabase.close(); });
    close();
}

void OpenAnaForm()
{
    Frm_Ana_Form = new TFrm_Ana_Form;
    Frm_Ana_Form->setAttribute(Qt::WA_DeleteOnClose); // closing it ends the program
    Frm_Ana_Form->show();
}
