/*
 * Shows the template window: a button bar, a grid over Ds_Sablon, a panel with the current row's
 * DOSYA_YOLU, and the print and design buttons. The first show restores the grid layout unless
 * Shift is held and reopens Tbl_Sablon through m_session; done stores the layout and closes the
 * table. Adding, editing and copying put the row into edit through m_session and then open
 * TFrm_Sablon_Kayit on the same session, and that dialog saves or cancels it. Printing and
 * designing first go through SablonHazirla, whose result decides whether the report is opened.
 */
#include "printing/Sablon.h"

#include "config/errors.h"
#include "data/datamodul.h"
#include "printing/Sablon_Kayit.h"
#include "printing/datamodul_rapor.h"
#include "printing/windowfont.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString LayoutView = QStringLiteral("Sablonlar");
const QColor BarColor(96, 96, 96);
const QColor PathColor = Qt::white;
const QColor MissingColor(255, 190, 60); // a path that names no file

// Asks for the keyboard state at the moment of the call, so holding Shift while opening or closing
// the window skips the stored layout.
bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// An invalid colour leaves the bar with the style's own background.
QWidget *bar(QWidget *parent, int height, const QColor &color)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(height);
    if (color.isValid()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    return w;
}

QPushButton *button(QWidget *parent, const QString &caption, QSize size, bool bold,
                    const QString &icon = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setFixedSize(size);
    b->setFont(windowFont(11, bold));
    b->setFocusPolicy(Qt::NoFocus); // the list keeps the focus
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(24, 24));
    }
    return b;
}

} // namespace

TFrm_Sablon::TFrm_Sablon(const QString &installDir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_installDir(installDir)
    , m_session(Frm_DataModule->Tr_Edit1, {Frm_DataModule->Tbl_Sablon})
{
    Q_INIT_RESOURCE(printing); // the linker drops a static library's pictures nobody refers to
    setWindowTitle(QStringLiteral("Senet Yazdır"));
    setFont(windowFont());
    setFixedSize(420, 521);

    QWidget *top = bar(this, 35, BarColor);
    sablonEkleButton = button(top, QStringLiteral("Şablon Ekle"), {80, 25}, true);
    duzenleButton = button(top, QStringLiteral("Düzenle"), {75, 25}, false);
    kopyalaButton = button(top, QStringLiteral("Kopyala"), {75, 25}, false);
    sablonSilButton = button(top, QStringLiteral("Şablon Sil"), {75, 25}, false);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(5, 5, 5, 5);
    topRow->setSpacing(3);
    for (QPushButton *b : {sablonEkleButton, duzenleButton, kopyalaButton, sablonSilButton})
        topRow->addWidget(b);
    topRow->addStretch();

    grid = new ui::Grid(this);
    // The grid shows the rows of Ds_Sablon's model and shares its selection, so the current grid
    // row is the row the data set edits and prints.
    grid->setModel(Frm_DataModule->Ds_Sablon->model(), Frm_DataModule->Ds_Sablon->selection());
    grid->addColumn(ui::GridColumn(QStringLiteral("Şablon Adı"), QStringLiteral("ACIKLAMA"))
                        .notSortable()
                        .notFilterable()
                        .count());
    grid->addColumn(ui::GridColumn(QStringLiteral("Sorgu Grup"), QStringLiteral("SORGU_GRUP")).hidden());
    grid->setRowIndicatorVisible(false);
    grid->setHeaderHeight(23);
    grid->setFitColumnsToWidth(true);
    grid->setRowsFitText(true);
    grid->setGridLinesVisible(false);
    grid->setFooterVisible(true);

    QWidget *pathPanel = bar(this, 45, BarColor);
    dosyaYoluLabel = new QLabel(pathPanel);
    dosyaYoluLabel->setFont(windowFont(12, true));
    dosyaYoluLabel->setWordWrap(true);
    dosyaYoluLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *pathRow = new QHBoxLayout(pathPanel);
    pathRow->setContentsMargins(6, 2, 6, 2);
    pathRow->addWidget(dosyaYoluLabel);

    QWidget *bottom = bar(this, 49, QColor());
    yazdirButton = button(bottom, QStringLiteral("Senet Yazdır"), {124, 42}, true,
                          QStringLiteral(":/printing/images/yazdir.svg"));
    tasarlaButton = button(bottom, QStringLiteral("Çıktı Tasarla"), {120, 42}, true,
                           QStringLiteral(":/printing/images/tasarla.svg"));
    kapatButton = button(bottom, QStringLiteral("Kapat"), {93, 43}, true);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(3, 3, 3, 3);
    bottomRow->setSpacing(4);
    bottomRow->addWidget(yazdirButton);
    bottomRow->addWidget(tasarlaButton);
    bottomRow->addStretch();
    bottomRow->addWidget(kapatButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(grid, 1);
    layout->addWidget(pathPanel);
    layout->addWidget(bottom);

    connect(sablonEkleButton, &QPushButton::clicked, this, &TFrm_Sablon::sablonEkleClick);
    connect(duzenleButton, &QPushButton::clicked, this, &TFrm_Sablon::duzenleClick);
    connect(kopyalaButton, &QPushButton::clicked, this, &TFrm_Sablon::kopyalaClick);
    connect(sablonSilButton, &QPushButton::clicked, this, &TFrm_Sablon::sablonSilClick);
    connect(yazdirButton, &QPushButton::clicked, this, &TFrm_Sablon::senetYazdirClick);
    connect(tasarlaButton, &QPushButton::clicked, this, &TFrm_Sablon::ciktiTasarlaClick);
    connect(kapatButton, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a row, for example by double-click or Enter, prints through it as the print
    // button does.
    connect(grid, &ui::Grid::activated, this, &TFrm_Sablon::senetYazdirClick);

    // m_path follows DOSYA_YOLU of the selected row and calls showPath on each change. The direct
    // call fills the label before any change.
    m_path.bind(Frm_DataModule->Ds_Sablon->selection(), QStringLiteral("DOSYA_YOLU"));
    connect(&m_path, &ui::FieldLink::changed, this, &TFrm_Sablon::showPath);
    showPath();

    // The window sees its keys before the list and the buttons do.
    qApp->installEventFilter(this);
}

TFrm_Sablon::~TFrm_Sablon()
{
    // The filter is on the whole application, so it has to come off before the window is freed.
    qApp->removeEventFilter(this);
}

QString TFrm_Sablon::layoutFile() const
{
    return paths::settingsFile(QStringLiteral("Yazdir"), m_installDir);
}

void TFrm_Sablon::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag, so FormShow runs only on the first show and not when the
    // window is shown again.
    if (!std::exchange(m_shown, true))
        FormShow();
}

void TFrm_Sablon::FormShow()
{
    if (!shiftHeld())
        grid->restoreLayout(layoutFile(), LayoutView); // a missing or unreadable file keeps the design
    // The select is set again on each opening, so the rows come in ID order. A failure inside the
    // lambda is left to m_session.run.
    m_session.run([] {
        DataSet *sablon = Frm_DataModule->Tbl_Sablon;
        sablon->close();
        sablon->setSelectSql(QStringLiteral("select * from sablon \n ORDER BY ID"));
        sablon->open();
    });
    grid->setFocus();
}

void TFrm_Sablon::done(int result)
{
    // done can be reached more than once, for example by Kapat and by Escape; the flag lets
    // FormClose run only the first time.
    if (!std::exchange(m_closed, true))
        FormClose();
    QDialog::done(result);
}

void TFrm_Sablon::FormClose()
{
    // The filter is cleared first, so the list is unfiltered when its layout is stored.
    grid->clearFilter();
    if (!shiftHeld()) {
        attempt([this] {
            // The settings folder may not exist yet, so it is created before the layout is
            // written.
            QDir().mkpath(QFileInfo(layoutFile()).absolutePath());
            grid->storeLayout(layoutFile(), LayoutView);
        });
    }
    Frm_DataModule->Tbl_Sablon->close();
}

bool TFrm_Sablon::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses aimed at a widget inside this window are handled. Keys in
    // TFrm_Sablon_Kayit, a window of its own, pass through unchanged.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key->key() == Qt::Key_P && key->modifiers().testFlag(Qt::ControlModifier)) {
        senetYazdirClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Sablon::showPath()
{
    const QString path = m_path.read().toString();
    const QString file = templateFile(path, m_installDir);
    // An empty path is not reported as missing; a path is marked only when it is given and the
    // resolved file is absent. The tooltip shows the resolved file.
    const bool missing = !path.isEmpty() && !QFileInfo::exists(file);
    dosyaYoluLabel->setText(missing ? path + QStringLiteral("\nDosya bulunamadı") : path);
    dosyaYoluLabel->setToolTip(file);
    QPalette p = dosyaYoluLabel->palette();
    p.setColor(QPalette::WindowText, missing ? MissingColor : PathColor);
    dosyaYoluLabel->setPalette(p);
}

void TFrm_Sablon::openRecord()
{
    // The record dialog edits the row through the same session, so its Kaydet or İptal ends what
    // the button here started.
    TFrm_Sablon_Kayit record(m_session, m_installDir, this);
    record.exec();
}

void TFrm_Sablon::sablonEkleClick()
{
    const bool started = m_session.run([] {
        DataSet *sablon = Frm_DataModule->Tbl_Sablon;
        sablon->append(); // the key is drawn now
        sablon->post();   // stored at once, still empty and uncommitted
        sablon->edit();
    });
    // run reports whether the lambda went through. If the append, post or edit failed, the session
    // is cancelled so nothing is left half made.
    if (started)
        openRecord();
    else
        m_session.cancel(); // the half-made row goes
}

void TFrm_Sablon::duzenleClick()
{
    DataSet *sablon = Frm_DataModule->Tbl_Sablon;
    if (sablon->isEmpty())
        return;
    if (m_session.run([sablon] { sablon->edit(); }))
        openRecord();
}

void TFrm_Sablon::kopyalaClick()
{
    DataSet *sablon = Frm_DataModule->Tbl_Sablon;
    if (sablon->isEmpty())
        return;
    // Every column but the key; only the entry is copied, never the file.
    const bool copied = m_session.run([sablon] {
        // The values are read before append, because append moves the data set to the new row.
        // Skipping the first field name leaves out the key.
        const QStringList fields = sablon->fieldNames().mid(1);
        QVariantList values;
        for (const QString &f : fields)
            values.append(sablon->value(f));
        sablon->append();
        for (qsizetype i = 0; i < fields.size(); ++i)
            sablon->setValue(fields[i], values[i]);
    });
    if (copied)
        openRecord();
    else
        m_session.cancel();
}

void TFrm_Sablon::sablonSilClick()
{
    DataSet *sablon = Frm_DataModule->Tbl_Sablon;
    if (sablon->isEmpty()) {
        msg::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!msg::ask(this, msg::Kind::Dikkat, QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    // The list is refreshed only when both the removal and the save went through; otherwise it
    // stays as it is.
    if (m_session.run([sablon] { sablon->remove(); }) && m_session.save())
        m_session.run([sablon] { sablon->fullRefresh(); });
}

bool TFrm_Sablon::SablonHazirla()
{
    return attempt([this] {
        Frm_DataModule_Rapor->postNote(*Frm_DataModule);
        DataSet *sablon = Frm_DataModule->Tbl_Sablon;
        // With the table closed or empty the path is empty and loadTemplate gets an empty path.
        const QString path = sablon->isActive() && !sablon->isEmpty()
                                 ? sablon->asString(QStringLiteral("DOSYA_YOLU"))
                                 : QString();
        Frm_DataModule_Rapor->loadTemplate(path, m_installDir);
    });
}

void TFrm_Sablon::senetYazdirClick()
{
    if (SablonHazirla())
        Frm_DataModule_Rapor->showReport(this);
}

void TFrm_Sablon::ciktiTasarlaClick()
{
    if (SablonHazirla())
        Frm_DataModule_Rapor->designReport(this);
}

void OpenSablon()
{
    // Over the note window that opened it, so it stays in front of it.
    auto *window = new TFrm_Sablon(paths::installDir(), QApplication::activeModalWidget());
    // exec blocks until the window closes, and the window then deletes itself, so the pointer is
    // not used afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}
