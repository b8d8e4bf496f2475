/*
 * The instalment series window: from a total, a count, a first due date and a day of the month or
 * an interval it builds a plan through taksitPlani, shows it in an editable two-column list, and
 * on "Kaydet" writes one note plus one amount row per line inside an EditSession on Tr_Edit.
 * kayitEngeli checks the list before seriyiYaz writes it. OpenTaksitGiris lets the window end
 * first, then opens the note window on the new note's ID, where the series is committed or thrown
 * away.
 */
#include "TaksitGirisi.h"

#include "notes/senet.h"

#include "data/datamodul.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Taksit_Giris *Frm_Taksit_Giris = nullptr;

namespace {

// Column indices of TaksitListesi: 0 is the due date, 1 the amount.
enum Sutun { VadeSutunu, TutarSutunu };

// The input sheet's rows, top to bottom.
enum Satir {
    // These values are row indices of cxVerticalGrid1, so they must follow the order of its addRow
    // calls.
    DuzenlemeSatiri,
    IslemTutariSatiri,
    PesinatSatiri,
    ParaBirimSatiri,
    VadeBaslangicSatiri,
    HerAyinSatiri,
    VadeAraligiSatiri,
    SenetAdediSatiri,
};

// TutarBicimi is for money, TamSayiBicimi for the count and the interval, which also go through a
// money editor.
const QString TutarBicimi = QStringLiteral(",0.00 ;-,0.00 ");
const QString TamSayiBicimi = QStringLiteral(",0 ;-,0 ");

// Counts and intervals use the same editor as amounts, so girdi reads every number on the sheet as
// Money.
ui::CurrencyEdit *tutarKutusu(const QString &bicim, QWidget *parent)
{
    auto *e = new ui::CurrencyEdit(parent);
    e->setDisplayFormat(bicim);
    e->setEmptyAllowed(false); // an emptied entry reads 0
    return e;
}

} // namespace

// ---- TaksitListesi ------------------------------------------------------------------------------

void TaksitListesi::setSatirlar(const QList<TaksitSatiri> &satirlar)
{
    // A full reset rather than row signals, since a new plan may have any number of lines.
    beginResetModel();
    m_satirlar = satirlar;
    endResetModel();
}

int TaksitListesi::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_satirlar.size());
}

int TaksitListesi::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TaksitListesi::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const TaksitSatiri &s = m_satirlar[index.row()];
    if (index.column() == VadeSutunu)
        return s.vadeTarihi.isValid() ? QVariant(s.vadeTarihi) : QVariant();
    return QVariant::fromValue(s.tutar);
}

bool TaksitListesi::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole writes change a line.
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    TaksitSatiri &s = m_satirlar[index.row()];
    if (index.column() == VadeSutunu) {
        // A value that is not a date becomes an invalid QDate, which kayitEngeli refuses at
        // saving.
        s.vadeTarihi = value.toDate();
    } else {
        // An amount that moneyFromNumber cannot turn into Money is refused and the old amount is
        // kept.
        const std::optional<Money> tutar = moneyFromNumber(value);
        if (!tutar)
            return false;
        s.tutar = *tutar;
    }
    // Lets the grid repaint the changed cell.
    emit dataChanged(index, index);
    return true;
}

QVariant TaksitListesi::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == VadeSutunu ? QStringLiteral("VADE_TARIHI") : QStringLiteral("TUTAR");
}

Qt::ItemFlags TaksitListesi::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// ---- Saving -------------------------------------------------------------------------------------

QString kayitEngeli(const QDate &duzenlemeTarihi, const QList<TaksitSatiri> &satirlar)
{
    // The date is checked first, then the lines top to bottom; only the first problem is reported,
    // with a one-based note number, e.g. a third line with no date gives "3. senedin vade tarihi
    // boş...".
    if (!duzenlemeTarihi.isValid())
        return QStringLiteral("Düzenleme tarihi giriniz.");
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        if (!satirlar[i].vadeTarihi.isValid())
            return QStringLiteral("%1. senedin vade tarihi boş. Vade tarihini giriniz.").arg(i + 1);
    }
    return QString();
}

qint64 seriyiYaz(TFrm_DataModule &dm, const QDate &duzenlemeTarihi, const QString &paraBirimi,
                 const QList<TaksitSatiri> &satirlar)
{
    DataSet &senet = *dm.Tbl_Senet;
    DataSet &tutar = *dm.Tbl_SenetTutar;
    // The note is posted and put back into edit before its ID is read; each amount row then
    // carries that ID as SENET_ID.
    senet.append();
    copyWordingConstants(dm);
    senet.post();
    senet.edit();
    const qint64 senetId = senet.asInteger(QStringLiteral("ID"));
    // Every amount row gets the same issue date and currency; only the due date and amount differ
    // per line.
    for (const TaksitSatiri &s : satirlar) {
        tutar.append();
        tutar.setValue(QStringLiteral("SENET_ID"), senetId);
        tutar.setValue(QStringLiteral("KAYIT_TARIHI"), duzenlemeTarihi);
        tutar.setValue(QStringLiteral("PARA_BIRIMI"), paraBirimi);
        tutar.setValue(QStringLiteral("VADE_TARIHI"), s.vadeTarihi);
        tutar.setValue(QStringLiteral("TUTAR"), QVariant::fromValue(s.tutar));
        tutar.post();
    }
    tutar.fullRefresh(); // by due date, as the note window lists them
    return senetId;
}

// ---- The window ---------------------------------------------------------------------------------

TFrm_Taksit_Giris::TFrm_Taksit_Giris(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) // no title-bar buttons
    , m_session(Frm_DataModule->Tr_Edit, {Frm_DataModule->Tbl_Senet, Frm_DataModule->Tbl_SenetTutar})
{
    setWindowTitle(QStringLiteral("Sıralı Senet "));
    setFixedSize(512, 474);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11); // 8 points on the 96 dpi screens the layout was drawn for
    setFont(tahoma);

    cxVerticalGrid1 = new ui::RecordPage(this);
    cxVerticalGrid1->setFixedWidth(263);
    cxVerticalGrid1->setCaptionWidth(127);
    duzenlemeTarihi = new ui::DateEdit;
    islemTutari = tutarKutusu(TutarBicimi, this);
    pesinat = tutarKutusu(TutarBicimi, this);
    paraBirim = new ui::TextEdit;
    vadeBaslangic = new ui::DateEdit;
    herAyin = new ui::TextEdit;
    vadeAraligi = tutarKutusu(TamSayiBicimi, this);
    // The interval starts at 30, held as Money like every number on the sheet.
    vadeAraligi->setValue(QVariant::fromValue(Money::fromWhole(30)));
    senetAdedi = tutarKutusu(TamSayiBicimi, this);
    cxVerticalGrid1->addRow(QStringLiteral("Düzenleme Tarihi"), duzenlemeTarihi);
    cxVerticalGrid1->addRow(QStringLiteral("İşlem Tutarı"), islemTutari);
    cxVerticalGrid1->addRow(QStringLiteral("Peşinat"), pesinat);
    cxVerticalGrid1->addRow(QStringLiteral("Para Birim"), paraBirim);
    cxVerticalGrid1->addRow(QStringLiteral("Vade Başlangıç Tarihi"), vadeBaslangic);
    cxVerticalGrid1->addRow(QStringLiteral("Her ayın"), herAyin);
    cxVerticalGrid1->addRow(QStringLiteral("Vade Aralığı"), vadeAraligi);
    cxVerticalGrid1->addRow(QStringLiteral("Senet Adedi"), senetAdedi);
    // Hidden, so the user cannot enter a down payment and girdi passes the editor's starting
    // value.
    cxVerticalGrid1->setRowVisible(PesinatSatiri, false);
    cxVerticalGrid1->setCaptionBackground(palette().color(QPalette::ToolTipBase));

    taksitler = new TaksitListesi(this);
    cxGrid1 = new ui::Grid(this);
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("Vade Tarihi"), QStringLiteral("VADE_TARIHI"))
                           .count(QStringLiteral("Senet Sayısı : ,0"), Qt::AlignLeft)
                           .editedWith(ui::GridColumn::Editor::Date));
    cxGrid1->addColumn(ui::GridColumn(QStringLiteral("Senet Tutarı"), QStringLiteral("TUTAR"))
                           .align(Qt::AlignRight)
                           .withFormat(TutarBicimi)
                           .sum(TutarBicimi, Qt::AlignRight)
                           .editedWith(ui::GridColumn::Editor::Amount));
    cxGrid1->setSortingEnabled(false); // the lines stay in due date order as generated
    cxGrid1->setFitColumnsToWidth(true);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setModel(taksitler);

    btnSenetOlustur = new QPushButton(QStringLiteral("Senet Oluştur"), this);
    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    for (QPushButton *b : {btnSenetOlustur, btnKaydet, btnIptal})
        b->setAutoDefault(false); // Enter belongs to the sheet and the list
    connect(btnSenetOlustur, &QPushButton::clicked, this, &TFrm_Taksit_Giris::btnSenetOlusturClick);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Taksit_Giris::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TFrm_Taksit_Giris::btnIptalClick);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(37);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 0, 6, 0);
    barLayout->addWidget(btnSenetOlustur);
    barLayout->addStretch();
    barLayout->addWidget(btnKaydet);
    barLayout->addWidget(btnIptal);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(cxVerticalGrid1);
    top->addWidget(cxGrid1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(bar);
}

TFrm_Taksit_Giris::~TFrm_Taksit_Giris()
{
    if (Frm_Taksit_Giris == this)
        Frm_Taksit_Giris = nullptr;
}

void TFrm_Taksit_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Taksit_Giris::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return; // the window has no close box: only "İptal" closes it
    QDialog::keyPressEvent(event);
}

void TFrm_Taksit_Giris::FormShow()
{
    // Runs at each show: both dates become today, the currency TL, and the cursor goes to the
    // amount row.
    duzenlemeTarihi->setDate(QDate::currentDate());
    vadeBaslangic->setDate(QDate::currentDate());
    paraBirim->setValue(QStringLiteral("TL"));
    cxVerticalGrid1->focusRow(IslemTutariSatiri);
}

TaksitGirdisi TFrm_Taksit_Giris::girdi() const
{
    TaksitGirdisi g;
    // Callers commit the sheet first; herAyin is trimmed so stray spaces do not count as a day.
    g.islemTutari = islemTutari->amount();
    g.pesinat = pesinat->amount();
    g.senetAdedi = senetAdedi->amount();
    g.vadeBaslangic = vadeBaslangic->date();
    g.herAyin = herAyin->text().trimmed();
    g.vadeAraligi = vadeAraligi->amount();
    return g;
}

void TFrm_Taksit_Giris::btnSenetOlusturClick()
{
    cxVerticalGrid1->commit();
    if (senetAdedi->amount() <= Money()) {
        msg::warning(this, QStringLiteral("Senet adedi giriniz."));
        cxVerticalGrid1->focusRow(SenetAdediSatiri);
        return;
    }
    if (islemTutari->amount() <= Money())
        return; // nothing to spread: the list stays as it was
    // taksitPlani does the spreading; when it rejects the input its hata text is shown and the
    // current list is kept.
    const TaksitPlani plan = taksitPlani(girdi());
    if (!plan.gecerli()) {
        msg::warning(this, plan.hata);
        return;
    }
    taksitler->setSatirlar(plan.satirlar);
}

void TFrm_Taksit_Giris::btnKaydetClick()
{
    // An empty list is first filled from the sheet as "Senet Oluştur" would; if that still gives
    // nothing (no count, no total or a rejected plan) nothing is saved.
    cxVerticalGrid1->commit();
    if (taksitler->rowCount() == 0)
        btnSenetOlusturClick();
    if (taksitler->rowCount() == 0)
        return;
    if (const QString engel = kayitEngeli(duzenlemeTarihi->date(), taksitler->satirlar()); !engel.isEmpty()) {
        msg::warning(this, engel);
        return;
    }
    // If the session cannot be opened, nothing is written and the window stays.
    if (!m_session.open())
        return;
    qint64 senetId = 0;
    // senetId stays 0 unless the lambda runs to its end.
    const bool yazildi = m_session.run([&] {
        senetId =
            seriyiYaz(*Frm_DataModule, duzenlemeTarihi->date(), paraBirim->text(), taksitler->satirlar());
    });
    if (!yazildi) {
        // A half-written series must not be committed with the next note; the list stays for another try.
        m_session.cancel();
        return;
    }
    // Read by OpenTaksitGiris after exec returns Accepted.
    m_yeniSenetId = senetId;
    accept();
}

void TFrm_Taksit_Giris::btnIptalClick()
{
    reject();
}

void OpenTaksitGiris()
{
    qint64 senetId = 0;
    {
        TFrm_Taksit_Giris window(QApplication::activeWindow()); // over the main window or the note list
        // Points at a window on the stack; its destructor clears the pointer when the block ends.
        Frm_Taksit_Giris = &window;
        if (window.exec() != QDialog::Accepted)
            return;
        senetId = window.yeniSenetId();
    } // the series window and its hold on the data sets end before the note window opens them
    // Reached only after a save, with the ID seriyiYaz returned; the note window then holds the
    // series until its own "Kaydet" or "İptal".
    OpenSenetForEdit(senetId);
}
