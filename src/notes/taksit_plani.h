#pragma once

#include "config/money.h"

#include <QDate>
#include <QList>
#include <QString>

// What "Senet Oluştur" reads from the series window's input sheet.
struct TaksitGirdisi
{
    Money islemTutari;                        // "İşlem Tutarı"
    Money pesinat;                            // "Peşinat", subtracted before spreading
    Money senetAdedi;                         // "Senet Adedi": typed as an amount, rounded half to even
    QDate vadeBaslangic;                      // "Vade Başlangıç Tarihi", the first note's due date
    QString herAyin;                          // "Her ayın": a day of the month; empty for interval mode
    Money vadeAraligi = Money::fromWhole(30); // "Vade Aralığı" in days; a fraction of a day is dropped
};

struct TaksitSatiri
{
    QDate vadeTarihi;
    Money tutar;

    bool operator==(const TaksitSatiri &) const = default;
};

struct TaksitPlani
{
    QList<TaksitSatiri> satirlar;
    QString hata; // why the inputs were refused, fit to show the user; empty on success

    bool gecerli() const { return hata.isEmpty(); }
};

// More notes than this in one series is a typing slip, not a sale.
inline constexpr int EnFazlaSenetAdedi = 10000;

// The notes of one series in due date order: each note gets the amount divided by the count and
// rounded half to even to kuruş, the last one also takes what the rounding left over, so the rows
// always add up to "İşlem Tutarı" - "Peşinat". The first note is due on the first due date; later
// ones on the given day of each following month (its last day when shorter), or "Vade Aralığı"
// days after the one before. Inputs the window does not check are refused with a reason in 'hata'
// and no rows.
TaksitPlani taksitPlani(const TaksitGirdisi &girdi);
