/*
 * Works out the rows of one note series from the series window's inputs. Each check that fails
 * returns through red, with no rows and a message for the user; only inputs that pass every check
 * reach the loop. The loop spreads the amount in whole kuruş with half-to-even rounding and lets
 * the last row take the gap. Due dates move to a fixed day of each month or by a fixed number of
 * days.
 */
#include "taksit_plani.h"

#include <cstdint>
#include <optional>

namespace {

// The database and the note forms know no dates outside these years.
constexpr int IlkYil = 1;
constexpr int SonYil = 9999;

TaksitPlani red(const QString &neden)
{
    return {{}, neden};
}

// Floor division for any signs, where C++ division cuts toward zero: -7 / 2 gives -3 there, but
// the remainder -1 is not zero and the signs differ, so q drops to -4.
std::int64_t tabanaBol(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// a / b rounded to the nearest, an exact half to the even neighbour; b > 0.
std::int64_t yariCifteBol(std::int64_t a, std::int64_t b)
{
    // The floor quotient, then twice the remainder against b decides: 7 / 2 gives q = 3 and kalan2
    // = 2 = b with q odd, so 4; 5 / 2 keeps the even 2.
    const std::int64_t q = tabanaBol(a, b);
    const std::int64_t kalan2 = 2 * (a - q * b);
    if (kalan2 > b || (kalan2 == b && q % 2 != 0))
        return q + 1;
    return q;
}

std::optional<int> gunNumarasi(const QString &metin)
{
    bool ok = false;
    const int k = metin.trimmed().toInt(&ok);
    if (!ok || k < 1)
        return std::nullopt;
    return k;
}

bool yilAraliginda(const QDate &d)
{
    return d.isValid() && d.year() >= IlkYil && d.year() <= SonYil;
}

} // namespace

TaksitPlani taksitPlani(const TaksitGirdisi &girdi)
{
    if (girdi.senetAdedi <= Money())
        return red(QStringLiteral("Senet adedi giriniz."));
    if (girdi.islemTutari <= Money())
        return red(QStringLiteral("İşlem tutarı giriniz."));
    if (!girdi.vadeBaslangic.isValid())
        return red(QStringLiteral("Vade başlangıç tarihi giriniz."));
    if (!yilAraliginda(girdi.vadeBaslangic))
        return red(QStringLiteral("Vade başlangıç tarihi %1 ile %2 yılları arasında olmalı.")
                       .arg(IlkYil)
                       .arg(SonYil));

    // Rounded half to even to a whole count: 2.5 gives 2 and 3.5 gives 4; 0.4 passed the check
    // above but gives 0 and is refused below.
    const std::int64_t adet = girdi.senetAdedi.roundedHalfEven(0).units() / Money::One;
    if (adet < 1)
        return red(QStringLiteral("Senet adedi en az 1 olmalı."));
    if (adet > EnFazlaSenetAdedi)
        return red(QStringLiteral("Senet adedi en fazla %1 olabilir.").arg(EnFazlaSenetAdedi));

    const bool ayinGunu = !girdi.herAyin.isEmpty();
    int gun = 0;
    if (ayinGunu) {
        const std::optional<int> k = gunNumarasi(girdi.herAyin);
        if (!k)
            return red(QStringLiteral("\"Her ayın\" için 1 ya da daha büyük bir tam sayı giriniz."));
        gun = *k;
    }

    std::int64_t kalanBirim = 0;
    if (__builtin_sub_overflow(girdi.islemTutari.units(), girdi.pesinat.units(), &kalanBirim))
        return red(QStringLiteral("Peşinat düşülünce tutar hesaplanamayacak kadar büyük oluyor."));
    const Money tutar = Money::fromUnits(kalanBirim);
    // Kuruş are hundredths of the lira and a hundredth is 100 units.
    const Money taksit = Money::fromUnits(yariCifteBol(tutar.units(), adet * 100) * 100);
    std::int64_t dagitilan = 0;
    if (__builtin_mul_overflow(adet, taksit.units(), &dagitilan))
        return red(QStringLiteral("Tutar hesaplanamayacak kadar büyük."));
    // With a kuruş at 100 units: 200.00 over 3 notes divides by 300 to 6666.67, rounded to 6667
    // kuruş (66.67); three of them make 200.01, so artan is -0.01 and the last note is 66.66.
    // artan can be negative.
    const Money artan = tutar - Money::fromUnits(dagitilan);

    // A fraction of a day is time of day on the same date, also when counting backwards.
    const std::int64_t aralik = tabanaBol(girdi.vadeAraligi.units(), Money::One);

    TaksitPlani plan;
    plan.satirlar.reserve(adet);
    QDate vade = girdi.vadeBaslangic;
    // Year and month are kept apart from vade, so a day clamped in a short month does not pull
    // later months: day 31 gives February's last day, then March 31.
    int yil = vade.year();
    int ay = vade.month();
    for (std::int64_t i = 1; i <= adet; ++i) {
        if (!yilAraliginda(vade))
            return red(
                QStringLiteral("Vade tarihleri %1 ile %2 yılları arasında kalmalı.").arg(IlkYil).arg(SonYil));
        plan.satirlar.append({vade, i == adet ? taksit + artan : taksit});
        if (ayinGunu) {
            if (++ay > 12) {
                ay = 1;
                ++yil;
            }
            const int sonGun = QDate(yil, ay, 1).daysInMonth();
            vade = QDate(yil, ay, gun <= sonGun ? gun : sonGun);
        } else {
            vade = vade.addDays(aralik);
        }
    }
    return plan;
}
