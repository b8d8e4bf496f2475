/*
 * Lists notes line by line: each line is a senet_tutar row with its note's columns joined on,
 * shown in a grid whose columns come from the Columns table. The filter bar's dates and collection
 * state go into Tbl_Sorgu, and senetListesiSql builds from it the statement that listWith runs. On
 * the first show the bar is filled with the current month and that month is listed. The command
 * buttons open the note, instalment and column windows and re-read the list when they return,
 * delete the focused amount row, search, or export to Excel. The grid layout is restored on the
 * first show and saved once on closing.
 */
#include "senetler.h"

#include "Kolon_Ayarla.h"
#include "TaksitGirisi.h"
#include "senet.h"

#include "config/errors.h"
#include "config/formats.h"
#include "data/datamodul.h"
#include "data/dataset.h"
#include "data/datasource.h"
#include "data/editsession.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/layoutfile.h"
#include "ui/messagebox.h"
#include "ui/workarea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at this window.
TFrm_Senetler *Frm_Senetler = nullptr;

namespace {

const QString LayoutFileName = QStringLiteral("senetler");
const QString ViewName = QStringLiteral("cxGridDBBandedTableView1");
// Serves both as the grid's date display format and as the pattern for the statement's date
// literals, so both show dates the same way.
const QString DatePattern = QStringLiteral("dd.mm.yyyy");
const QString AmountFormat = QStringLiteral(",0.00 ;-,0.00 ");
const QString XlsFilter = QStringLiteral("Microsoft Excel Belgesi (*.xls)");
const QString XlsxFilter = QStringLiteral("Excel Çalışma Kitabı (*.xlsx)");

// Decides in buildGrid what a column gets: a date format, a right-aligned amount with a footer
// sum, or a check box.
enum class ColumnKind { Text, Date, Amount, Check };

struct ListColumn
{
    // UTF-16 literals keep the Turkish captions exact in a constexpr table; str turns them into
    // QStrings.
    const char16_t *caption;
    const char16_t *field;
    int width; // 0: the grid's default
    ColumnKind kind;
};

// The designed columns, in their order.
constexpr ListColumn Columns[] = {
    {u"Vade Tarihi", u"VADE_TARIHI", 75, ColumnKind::Date},
    {u"Senet Tutar", u"TUTAR", 85, ColumnKind::Amount},
    {u"Pb", u"PARA_BIRIMI", 50, ColumnKind::Text},
    {u"Düzenleme Tarihi", u"KAYIT_TARIHI", 90, ColumnKind::Date},
    {u"Borçlu", u"BORCLU", 175, ColumnKind::Text},
    {u"Adres", u"ADRES", 150, ColumnKind::Text},
    {u"Adres Devamı", u"ADRES_DEVAMI", 150, ColumnKind::Text},
    {u"T.C. No", u"TC_NO", 100, ColumnKind::Text},
    {u"Telefon", u"TELEFON_1", 85, ColumnKind::Text},
    {u"Vergi Dairesi", u"VERGI_DAIRESI", 100, ColumnKind::Text},
    {u"Vergi No", u"VERGI_NO", 85, ColumnKind::Text},
    {u"Kefil", u"KEFIL", 175, ColumnKind::Text},
    {u"Kefil Adres", u"KEFIL_ADRES", 150, ColumnKind::Text},
    {u"Kefil Adres Devamı", u"KEFIL_ADRES_DEVAMI", 150, ColumnKind::Text},
    {u"Kefil T.C. No", u"KEFIL_TC_NO", 85, ColumnKind::Text},
    {u"Kefil Telefon", u"KEFIL_TELEFON_1", 85, ColumnKind::Text},
    {u"Kefil Vergi Dairesi", u"KEFIL_VD", 100, ColumnKind::Text},
    {u"Kefil Vergi No", u"KEFIL_VN", 85, ColumnKind::Text},
    {u"Alacaklı", u"ALACAKLI", 175, ColumnKind::Text},
    {u"Düzenleme Yeri", u"DUZENLEME_YERI", 100, ColumnKind::Text},
    {u"Tahsil", u"ODENDI", 0, ColumnKind::Check},
    {u"Tahsil Tarihi", u"ODEME_TARIHI", 85, ColumnKind::Date},
    {u"Gönderildiği Yer", u"CIKIS_YERI", 150, ColumnKind::Text},
    {u"Gönderim Tarihi", u"CIKIS_TARIHI", 85, ColumnKind::Date},
    {u"Notlar", u"NOTLAR", 175, ColumnKind::Text},
};

QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The statement's date literal: day first, as the server reads it and as the program shows dates.
QString dateLiteral(const QDate &date)
{
    // The date becomes a midnight date-time for formatDateTime, which writes it through
    // DatePattern.
    return formats::formatDateTime(DatePattern, QDateTime(date, QTime(0, 0)));
}

} // namespace

// Covers the 1st through the last day of today's month, with daysInMonth giving 28 to 31, and
// includes every collection state.
SenetSorgu buAyinSorgusu(const QDate &today)
{
    SenetSorgu s;
    s.ftarih = QDate(today.year(), today.month(), 1);
    s.etarih = QDate(today.year(), today.month(), today.daysInMonth());
    s.tahsil = SenetSorgu::Tumu;
    return s;
}

// "where 1=1" lets every filter that follows begin with "and". The due-date range is added only
// when both dates are valid, so one empty date drops the range entirely. ODENDI is compared with
// the text True or False, and Tumu adds no condition.
QString senetListesiSql(const SenetSorgu &sorgu)
{
    QString sql = QStringLiteral("select senet.*,senet_tutar.*  "
                                 "from senet_tutar   "
                                 "left join senet on (senet_tutar.senet_id = senet.id)   "
                                 "where 1=1   ");
    if (sorgu.ftarih.isValid() && sorgu.etarih.isValid())
        sql += QStringLiteral(" and VADE_TARIHI between '") + dateLiteral(sorgu.ftarih) +
               QStringLiteral("' and '") + dateLiteral(sorgu.etarih) + QStringLiteral("'");
    if (sorgu.tahsil == SenetSorgu::TahsilEdildi)
        sql += QStringLiteral("and ODENDI= '") + QStringLiteral("True") + QStringLiteral("' ");
    else if (sorgu.tahsil == SenetSorgu::TahsilEdilmedi)
        sql += QStringLiteral("and ODENDI= '") + QStringLiteral("False") + QStringLiteral("' ");
    sql += QStringLiteral("order by VADE_TARIHI ");
    return sql;
}

// The same join with no condition, still ordered by due date.
QString tumSenetlerSql()
{
    return QStringLiteral("select senet.*,senet_tutar.*  "
                          "from senet_tutar   "
                          "left join senet on (senet_tutar.senet_id = senet.id)   "
                          "where 1=1   "
                          "order by VADE_TARIHI ");
}

// A collected note (ODENDI reads True) is gray whatever its due date; otherwise a valid due date
// before today gives dark red. A note due today is not yet overdue: today < today is false, so it
// falls through to an invalid QColor, the plain case.
QColor senetSatirRengi(const QVariant &vadeTarihi, const QVariant &odendi, const QDate &today)
{
    if (odendi.toString() == QLatin1String("True"))
        return QColor(0x80, 0x80, 0x80);
    if (!vadeTarihi.isNull() && vadeTarihi.toDate().isValid() && vadeTarihi.toDate() < today)
        return QColor(0xC0, 0x00, 0x00);
    return QColor();
}

TFrm_Senetler::TFrm_Senetler(QWidget *parent, const QString &installDir)
    : QDialog(parent)
    , m_installDir(installDir)
{
    Frm_Senetler = this;
    // Resizable, with a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Senet Listesi (Eski Senetler)"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11); // 8 points on the 96 dpi screens the column widths were drawn for
    setFont(tahoma);

    // The list reads through Tr_List, the same transaction its EditSession uses for deletions and
    // re-reads.
    Tbl_Liste = new DataSet(Frm_DataModule->IBDatabase, Frm_DataModule->Tr_List, this);
    // A line is an amount row: deleting it deletes that row, never its note.
    Tbl_Liste->setDeleteSql(QStringLiteral("DELETE FROM SENET_TUTAR WHERE ID = :OLD_ID1"));
    // ID1 supplies the :OLD_ID1 parameter of the delete statement, so the value of ID1 picks the
    // SENET_TUTAR row to delete.
    Tbl_Liste->setKeyField(QStringLiteral("ID1"));
    Ds_Liste = new DataSource(Tbl_Liste, this);
    m_session = new EditSession(Frm_DataModule->Tr_List, {Tbl_Liste}, this);

    auto *filterBar = new QWidget(this);
    filterBar->setFixedHeight(44);
    buildFilterBar(filterBar);
    auto *commandBar = new QWidget(this);
    commandBar->setFixedHeight(40);
    buildCommandBar(commandBar);
    buildGrid();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterBar);
    layout->addWidget(commandBar);
    // Stretch factor 1 gives the grid all the height the two fixed bars leave.
    layout->addWidget(cxGridDBBandedTableView1, 1);

    // Only the filter bar's controls are chained; the command buttons take no focus.
    setTabOrder(edtFTarih, edtETarih);
    setTabOrder(edtETarih, cmbTahsil);
    setTabOrder(cmbTahsil, btnListele);
    setTabOrder(btnListele, btnTumunuListele);
    setTabOrder(btnTumunuListele, btnKapat);

    // Esc closes the window whichever of its controls has the focus.
    qApp->installEventFilter(this);
    FormCreate();
}

TFrm_Senetler::~TFrm_Senetler()
{
    // The filter is installed on the whole application, so it is removed here before the window is
    // gone.
    qApp->removeEventFilter(this);
    if (Frm_Senetler == this)
        Frm_Senetler = nullptr;
}

QString TFrm_Senetler::layoutFile() const
{
    return paths::settingsFile(LayoutFileName, m_installDir);
}

void TFrm_Senetler::buildFilterBar(QWidget *bar)
{
    edtFTarih = new ui::DateEdit(bar);
    edtETarih = new ui::DateEdit(bar);
    cmbTahsil = new ui::ChoiceEdit(bar);
    // With no blank entry, the combo always holds one of the three SenetSorgu values, which
    // storeFilter reads back as an int.
    cmbTahsil->setBlankAllowed(false);
    cmbTahsil->addChoice(QStringLiteral("Tahsil Edildi"), int(SenetSorgu::TahsilEdildi));
    cmbTahsil->addChoice(QStringLiteral("Tahsil Edilmedi"), int(SenetSorgu::TahsilEdilmedi));
    cmbTahsil->addChoice(QStringLiteral("Tümü"), int(SenetSorgu::Tumu));
    for (ui::DateEdit *e : {edtFTarih, edtETarih})
        e->setFixedWidth(90);
    cmbTahsil->setFixedWidth(130);
    btnListele = new QPushButton(QStringLiteral("Listele"), bar);
    btnTumunuListele = new QPushButton(QStringLiteral("Tümünü Listele"), bar);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), bar);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(new QLabel(QStringLiteral("Vade Aralığı :"), bar));
    row->addWidget(edtFTarih);
    row->addWidget(new QLabel(QStringLiteral("/"), bar));
    row->addWidget(edtETarih);
    row->addWidget(cmbTahsil);
    row->addSpacing(8);
    row->addWidget(btnListele);
    row->addWidget(btnTumunuListele);
    row->addWidget(btnKapat);
    row->addStretch();

    connect(btnListele, &QPushButton::clicked, this, &TFrm_Senetler::btnListeleClick);
    connect(btnTumunuListele, &QPushButton::clicked, this, &TFrm_Senetler::btnTumunuListeleClick);
    connect(btnKapat, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_Senetler::buildCommandBar(QWidget *bar)
{
    QPalette p = bar->palette();
    // Fills the command bar with the palette's Dark color; setAutoFillBackground makes that Window
    // color get painted.
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    bar->setPalette(p);
    bar->setAutoFillBackground(true);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    const auto button = [bar, row](const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus and its focused line
        row->addWidget(b);
        return b;
    };
    btnSenetEkle = button(QStringLiteral("Senet Ekle"));
    btnSiraliSenetEkle = button(QStringLiteral("Sıralı Senet Ekle"));
    btnDuzenle = button(QStringLiteral("Düzenle"));
    btnSil = button(QStringLiteral("Sil"));
    btnKayitAra = button(QStringLiteral("Kayıt Ara"));
    btnKolonGizle = button(QStringLiteral("Kolon Gizle/Göster"));
    btnExcel = button(QStringLiteral("Excel'e Aktar"));
    row->addStretch();

    connect(btnSenetEkle, &QPushButton::clicked, this, &TFrm_Senetler::btnSenetEkleClick);
    connect(btnSiraliSenetEkle, &QPushButton::clicked, this, &TFrm_Senetler::btnSiraliSenetEkleClick);
    connect(btnDuzenle, &QPushButton::clicked, this, &TFrm_Senetler::btnDuzenleClick);
    connect(btnSil, &QPushButton::clicked, this, &TFrm_Senetler::btnSilClick);
    connect(btnKayitAra, &QPushButton::clicked, this, &TFrm_Senetler::btnKayitAraClick);
    connect(btnKolonGizle, &QPushButton::clicked, this, &TFrm_Senetler::btnKolonGizleClick);
    connect(btnExcel, &QPushButton::clicked, this, &TFrm_Senetler::btnExcelClick);
}

void TFrm_Senetler::buildGrid()
{
    auto *g = cxGridDBBandedTableView1 = new ui::Grid(this);
    for (const ListColumn &c : Columns) {
        ui::GridColumn column(str(c.caption), str(c.field), c.width);
        switch (c.kind) {
        case ColumnKind::Text:
            break;
        case ColumnKind::Date:
            // Every date column shows DatePattern; only VADE_TARIHI also gets a footer summary.
            column.withFormat(DatePattern);
            if (column.field == QLatin1String("VADE_TARIHI"))
                column.count(); // the number of lines
            break;
        case ColumnKind::Amount:
            column.align(Qt::AlignRight).withFormat(AmountFormat).sum();
            break;
        case ColumnKind::Check:
            column.as(ui::GridColumn::Kind::CheckBox);
            break;
        }
        g->addColumn(column);
    }
    g->setRowIndicatorVisible(true);
    g->setHeaderHeight(23);
    g->setFilterRowVisible(true);
    g->setFilterPrompt(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    g->setFooterVisible(true);
    // The grid works on Ds_Liste's model and selection, so its row numbers are the ones
    // Tbl_Liste->value takes, both below and in the command handlers.
    g->setModel(Ds_Liste->model(), Ds_Liste->selection());
    g->setRowTextColor([this](int row) {
        // With either field index negative, every line keeps the plain color.
        if (m_vadeField < 0 || m_odendiField < 0)
            return QColor();
        return senetSatirRengi(Tbl_Liste->value(row, m_vadeField), Tbl_Liste->value(row, m_odendiField),
                               m_today);
    });
}

void TFrm_Senetler::FormCreate()
{
    new ui::WorkAreaCover(this);
}

void TFrm_Senetler::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange returns the old flag and sets it, so FormShow runs on the first show only and
    // not when the window is shown again.
    if (!std::exchange(m_shown, true))
        FormShow();
}

void TFrm_Senetler::FormShow()
{
    // Starts from the current month with every collection state and writes that into the bar, then
    // lists through btnListeleClick, which reads the bar back.
    Tbl_Sorgu = buAyinSorgusu(QDate::currentDate());
    edtFTarih->setDate(Tbl_Sorgu.ftarih);
    edtETarih->setDate(Tbl_Sorgu.etarih);
    cmbTahsil->setValue(Tbl_Sorgu.tahsil);
    ui::restoreGridLayout(*cxGridDBBandedTableView1, layoutFile(), ViewName);
    btnListeleClick();
}

// Closing by any road (Esc, "Kapat", the close box) comes through here once.
void TFrm_Senetler::done(int result)
{
    // The flag makes FormClose run once, even when done is reached again.
    if (!std::exchange(m_closed, true))
        FormClose();
    QDialog::done(result);
}

void TFrm_Senetler::FormClose()
{
    attempt([this] { ui::saveGridLayout(*cxGridDBBandedTableView1, layoutFile(), ViewName); });
    Tbl_Liste->close();
}

bool TFrm_Senetler::eventFilter(QObject *watched, QEvent *event)
{
    // Only Esc pressed in a widget of this window while it is visible closes it. Because the
    // filter sits on the application, it sees the key before the focused widget does, and
    // returning true keeps an editor from swallowing it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this && isVisible()) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// What is typed into the filter bar goes into the filter record; false when a date was refused
// (the editor has said why).
bool TFrm_Senetler::storeFilter()
{
    // Both dates are committed before anything is stored, so a refused date leaves Tbl_Sorgu as it
    // was.
    if (!edtFTarih->commit() || !edtETarih->commit())
        return false;
    Tbl_Sorgu.ftarih = edtFTarih->date();
    Tbl_Sorgu.etarih = edtETarih->date();
    // The choice value is the int of a SenetSorgu state, as given to addChoice in buildFilterBar.
    Tbl_Sorgu.tahsil = cmbTahsil->value().toInt();
    return true;
}

void TFrm_Senetler::listWith(const QString &sql)
{
    ui::Grid *g = cxGridDBBandedTableView1;
    g->clearFilter();
    // A statement the server refuses leaves the list closed until the next one it takes.
    m_session->run([&] {
        Tbl_Liste->close();
        Tbl_Liste->setSelectSql(sql);
        Tbl_Liste->open();
    });
    // Overdue colors are judged against this day until the next listing, even if the window stays
    // open past midnight.
    m_today = QDate::currentDate();
    // Looked up again for each statement, because the row color callback reads the values by these
    // indexes.
    m_vadeField = Tbl_Liste->fieldIndex(QStringLiteral("VADE_TARIHI"));
    m_odendiField = Tbl_Liste->fieldIndex(QStringLiteral("ODENDI"));
    g->clearFilter();
    g->clearSort(); // the lines stand in the statement's order, by due date
}

void TFrm_Senetler::btnListeleClick()
{
    if (!storeFilter())
        return;
    listWith(senetListesiSql(Tbl_Sorgu));
}

void TFrm_Senetler::btnTumunuListeleClick()
{
    if (!storeFilter())
        return;
    listWith(tumSenetlerSql());
}

// After the note windows: the list as it is now committed, on the same line where it still is.
void TFrm_Senetler::readAgain()
{
    // A list left closed by a refused statement stays closed; the re-read runs inside the session.
    if (Tbl_Liste->isActive())
        m_session->run([this] { Tbl_Liste->fullRefresh(); });
}

void TFrm_Senetler::btnSenetEkleClick()
{
    // OpenNewSenet returns only once the note window has closed, so the re-read sees its committed
    // result.
    OpenNewSenet();
    readAgain();
}

void TFrm_Senetler::btnSiraliSenetEkleClick()
{
    // The list is re-read once OpenTaksitGiris returns.
    OpenTaksitGiris();
    readAgain();
}

// The note of the focused line, which the note window opens on its earliest amount row.
void TFrm_Senetler::btnDuzenleClick()
{
    const int row = cxGridDBBandedTableView1->currentRow();
    if (!Tbl_Liste->isActive() || row < 0)
        return;
    const QVariant senetId = Tbl_Liste->value(row, Tbl_Liste->fieldIndex(QStringLiteral("SENET_ID")));
    if (senetId.isNull())
        return; // an amount row that names no note
    OpenSenetForEdit(senetId.toLongLong());
    readAgain();
}

void TFrm_Senetler::btnSilClick()
{
    if (!Tbl_Liste->isActive())
        return;
    const int row = cxGridDBBandedTableView1->currentRow();
    if (row < 0) {
        msg::info(this, QStringLiteral("Silinecek kayıt bulunumadı !"));
        return;
    }
    // There are two confirmations, and either one can stop the deletion; the row goes only after
    // both.
    if (!msg::ask(this, msg::Kind::Dikkat, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")))
        return;
    if (!msg::ask(this, msg::Kind::Dikkat, QStringLiteral("Programdan silmek istiyor musunuz ?")))
        return;
    // Inside the session, the grid's focused line is made the table's current row before remove,
    // so the delete statement gets that line's ID1.
    if (!m_session->run([&] {
            Tbl_Liste->setCurrentRow(row);
            Tbl_Liste->remove();
        }))
        return;
    // A deletion that cannot be committed is taken back rather than left pending.
    if (!m_session->save())
        m_session->cancel();
}

void TFrm_Senetler::btnKayitAraClick()
{
    ui::Grid *g = cxGridDBBandedTableView1;
    g->clearFilter();
    g->clearSort();
    // Clearing the filter and the sort first makes the search start from the whole list in
    // statement order, with focus in the filter row at the VADE_TARIHI column.
    g->focusFilterRow(g->columnIndex(QStringLiteral("VADE_TARIHI")));
}

void TFrm_Senetler::btnKolonGizleClick()
{
    KolonAyarlaHedef = 1;
    OpenKolonAyarla();
}

void TFrm_Senetler::btnExcelClick()
{
    QFileDialog dialog(this, QStringLiteral("Excel'e Aktar"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // an existing file is replaced
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({XlsFilter, XlsxFilter});
    // A cancelled dialog or a dialog with no selected file writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // The chosen filter decides the format and gives a name typed without an extension its own;
    // a name typed with the other format's extension is written in that format.
    const bool xlsxChosen = dialog.selectedNameFilter() == XlsxFilter;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        path += xlsxChosen ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    // Examples: "liste" typed under the xlsx filter becomes "liste.xlsx" and is written as xlsx;
    // "liste.xls" under the same filter keeps its name and is written as xls; "liste.csv" under
    // the xls filter keeps its name and is written as xls. The suffix was taken before an
    // extension was appended, so an empty suffix falls to the chosen filter.
    const bool xlsx = suffix == QLatin1String("xlsx") || (suffix != QLatin1String("xls") && xlsxChosen);
    exportList(path, xlsx);
}

// An export that takes longer than half a second shows its progress and can be cancelled; a
// cancelled export leaves no file.
void TFrm_Senetler::exportList(const QString &path, bool xlsx)
{
    const ui::Grid *g = cxGridDBBandedTableView1;
    QProgressDialog progress(QStringLiteral("Liste Excel dosyasına aktarılıyor..."), QStringLiteral("Vazgeç"),
                             0, g->rowCount(), this);
    progress.setWindowTitle(QStringLiteral("Excel'e Aktar"));
    progress.setWindowModality(Qt::WindowModal); // it takes the clicks, and Vazgeç is heard
    progress.setMinimumDuration(500);
    QElapsedTimer shown;
    shown.start();
    const ui::Grid::ExportProgress step = [&progress, &shown](int done, int total) {
        // Ten times a second is enough for the bar and for hearing Vazgeç; more only slows the export.
        if (done == 0 || done == total || shown.elapsed() >= 100) {
            progress.setValue(done);
            shown.restart();
        }
        // The result tells the export whether to go on: false once Vazgeç was pressed.
        return !progress.wasCanceled();
    };
    attempt([&] {
        if (xlsx)
            g->exportXlsx(path, step);
        else
            g->exportXls(path, step);
    });
}

void OpenSenetler()
{
    // With no parent, the list opens as its own window; exec blocks until it closes, and
    // WA_DeleteOnClose frees it then.
    auto *w = new TFrm_Senetler;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->exec();
}
