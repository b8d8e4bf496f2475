#pragma once

#include "config/paths.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QVariant>

class DataSet;
class DataSource;
class EditSession;
class QLabel;
class QPushButton;
namespace ui {
class ChoiceEdit;
class DateEdit;
class Grid;
} // namespace ui

// The filter record of the note list (Tbl_Sorgu's one row): the due date range and the collection
// state. A date without a value leaves the range open.
struct SenetSorgu
{
    enum Tahsil { Tumu = 0, TahsilEdildi = 1, TahsilEdilmedi = 2 };

    QDate ftarih; // first due date
    QDate etarih; // last due date
    int tahsil = Tumu;
};

// The filter the list opens with: the month of the given day, collected or not.
SenetSorgu buAyinSorgusu(const QDate &today);

// The list's select, one line: every amount row with its note, due dates within the range when
// both ends are given, the collection state when one is chosen, by due date. The dates come from
// QDate values, written day first as the server reads date literals, so no typed text reaches it.
QString senetListesiSql(const SenetSorgu &sorgu);
// "Tümünü Listele": every amount row, whatever the filter holds.
QString tumSenetlerSql();

// The text colour of a line: red for an amount due before today and not collected, grey for a
// collected one; invalid (the grid's own colour) otherwise.
QColor senetSatirRengi(const QVariant &vadeTarihi, const QVariant &odendi, const QDate &today);

// "Senet Listesi (Eski Senetler)": the amount rows with their notes, filtered by due date and
// collection state; from here notes are added, edited and deleted, searched, their columns shown
// or hidden and the list exported. The list reads in Tr_List, so it shows what is committed.
class TFrm_Senetler : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Senetler(QWidget *parent = nullptr, const QString &installDir = paths::installDir());
    ~TFrm_Senetler() override;

    // Filter bar
    ui::DateEdit *edtFTarih; // ftarih
    ui::DateEdit *edtETarih; // etarih
    ui::ChoiceEdit *cmbTahsil;
    QPushButton *btnListele;
    QPushButton *btnTumunuListele;
    QPushButton *btnKapat;
    // Command bar
    QPushButton *btnSenetEkle;
    QPushButton *btnSiraliSenetEkle;
    QPushButton *btnDuzenle;
    QPushButton *btnSil;
    QPushButton *btnKayitAra;
    QPushButton *btnKolonGizle;
    QPushButton *btnExcel;

    ui::Grid *cxGridDBBandedTableView1;

    SenetSorgu Tbl_Sorgu;
    DataSet *Tbl_Liste;
    DataSource *Ds_Liste;

    QString layoutFile() const;
    // "Excel'e Aktar" once the file is chosen: xlsx or xls, with its progress where it takes long.
    void exportList(const QString &path, bool xlsx);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnListeleClick();
    void btnTumunuListeleClick();
    void btnSenetEkleClick();
    void btnSiraliSenetEkleClick();
    void btnDuzenleClick();
    void btnSilClick();
    void btnKayitAraClick();
    void btnKolonGizleClick();
    void btnExcelClick();

    void buildFilterBar(QWidget *bar);
    void buildCommandBar(QWidget *bar);
    void buildGrid();
    bool storeFilter();
    void listWith(const QString &sql);
    void readAgain();

    EditSession *m_session;
    QString m_installDir;
    QDate m_today; // the day the lines are coloured against
    int m_vadeField = -1;
    int m_odendiField = -1;
    bool m_shown = false;
    bool m_closed = false;
};

// The note list while it is open; cleared when it is destroyed.
extern TFrm_Senetler *Frm_Senetler;

// Shows the note list modally; it frees itself when it closes.
void OpenSenetler();
