#pragma once

#include "data/editsession.h"
#include "notes/taksit_plani.h"

#include <QAbstractTableModel>
#include <QDialog>

class QPushButton;
class TFrm_DataModule;

namespace ui {
class CurrencyEdit;
class DateEdit;
class Grid;
class RecordPage;
class TextEdit;
} // namespace ui

// The series window's result list: one line per note with its due date and amount, under the
// field names of SENET_TUTAR so that the grid and its editors find them. Both cells can be typed
// over; an emptied date is kept as no date until "Kaydet" refuses it.
class TaksitListesi : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<TaksitSatiri> &satirlar() const { return m_satirlar; }
    void setSatirlar(const QList<TaksitSatiri> &satirlar);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<TaksitSatiri> m_satirlar;
};

// Why the series cannot be saved as it stands, fit to show the user; empty when it can.
QString kayitEngeli(const QDate &duzenlemeTarihi, const QList<TaksitSatiri> &satirlar);

// Writes the series into the note data sets of dm, in Tr_Edit and uncommitted: a new note with the
// company's wording constants, then one amount row per line, each carrying the issue date and the
// currency; the note's amounts are read again afterwards. The data sets must be open. Returns the
// new note's ID; a database error is thrown (AppError) where it arises.
qint64 seriyiYaz(TFrm_DataModule &dm, const QDate &duzenlemeTarihi, const QString &paraBirimi,
                 const QList<TaksitSatiri> &satirlar);

// "Sıralı Senet ": turns a total, a count, a first due date and a day of the month or an interval
// into a list of instalments, lets the user adjust it, and writes it as one note with one amount
// row per instalment, to be finished (and committed or thrown away) in the note window.
class TFrm_Taksit_Giris : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Taksit_Giris(QWidget *parent = nullptr);
    ~TFrm_Taksit_Giris() override;

    // The note "Kaydet" wrote; 0 until then.
    qint64 yeniSenetId() const { return m_yeniSenetId; }

    ui::RecordPage *cxVerticalGrid1; // the input sheet
    ui::DateEdit *duzenlemeTarihi;   // "Düzenleme Tarihi"
    ui::CurrencyEdit *islemTutari;   // "İşlem Tutarı"
    ui::CurrencyEdit *pesinat;       // "Peşinat", a hidden row: stays 0
    ui::TextEdit *paraBirim;         // "Para Birim"
    ui::DateEdit *vadeBaslangic;     // "Vade Başlangıç Tarihi"
    ui::TextEdit *herAyin;           // "Her ayın"
    ui::CurrencyEdit *vadeAraligi;   // "Vade Aralığı"
    ui::CurrencyEdit *senetAdedi;    // "Senet Adedi"

    TaksitListesi *taksitler; // the result list's lines
    ui::Grid *cxGrid1;        // the result list

    QPushButton *btnSenetOlustur; // "Senet Oluştur"
    QPushButton *btnKaydet;       // "Kaydet"
    QPushButton *btnIptal;        // "İptal"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void btnSenetOlusturClick();
    void btnKaydetClick();
    void btnIptalClick();
    TaksitGirdisi girdi() const;

    EditSession m_session;
    qint64 m_yeniSenetId = 0;
};

// The series window while it is open; cleared when it is destroyed.
extern TFrm_Taksit_Giris *Frm_Taksit_Giris;

// Shows the series window modally over the main window. After "Kaydet" the window is gone and the
// note window opens on the new note; returns when that has closed too.
void OpenTaksitGiris();
