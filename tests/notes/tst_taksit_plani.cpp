/*
 * Tests taksitPlani, which splits a sale amount, less its down payment, over a count of notes and
 * gives each note a due date. The data-driven plan and reddedilenGirdiler slots pass literal
 * inputs through taksitPlani. They then compare either the rendered rows or the error text. A
 * seeded random loop checks sums, per-row shares and date steps over thousands of inputs. Helpers
 * in the anonymous namespace turn screen-style strings into Money and QDate values, and turn
 * result rows back into one string for comparison.
 */
#include "notes/taksit_plani.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

namespace {

// Reads a Money literal as typed on screen, with a comma before the decimals, so "0,25" is a
// quarter. The assert stops a debug build on a literal that fails to parse.
Money tl(const char16_t *metin)
{
    const auto m = Money::parse(QString::fromUtf16(metin), u',', u'.');
    Q_ASSERT(m);
    return *m;
}

// Reads day.month.year text; an empty string yields an invalid QDate, which is how the "no first
// due date" row is built.
QDate tarih(const QString &metin)
{
    return QDate::fromString(metin, u"dd.MM.yyyy"_qs);
}

// "15.01.2019 333,33; 14.02.2019 333,33" - the rows as they read on screen.
QString yaz(const QList<TaksitSatiri> &satirlar)
{
    // Amounts print with all Money::Scale digits and the dot swapped for a comma, so sub-kuruş
    // remainders such as 5,0001 take part in the comparison.
    QStringList parcalar;
    for (const TaksitSatiri &s : satirlar)
        parcalar << s.vadeTarihi.toString(u"dd.MM.yyyy"_qs) + u' ' +
                        s.tutar.toPlainString(Money::Scale).replace(u'.', u',');
    return parcalar.join(u"; "_qs);
}

} // namespace

// Each *_data slot fills a table, and Qt Test runs the slot of the same name once per row.
class TstTaksitPlani : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void reddedilenGirdiler_data();
    void reddedilenGirdiler();
    void rastgeleTutarlarToplaminiVerir();
};

void TstTaksitPlani::plan_data()
{
    QTest::addColumn<Money>("tutar");
    QTest::addColumn<Money>("pesinat");
    QTest::addColumn<Money>("adet");
    QTest::addColumn<QString>("ilkVade");
    QTest::addColumn<QString>("herAyin");
    QTest::addColumn<Money>("aralik");
    QTest::addColumn<QString>("beklenen");

    const Money sifir;
    const Money otuz = Money::fromWhole(30);

    // Interval mode (empty day) steps 30 days from 15.01. 1000/3 rounds to 333,33 per note, and
    // the last note takes 1000 - 2*333,33 = 333,34.
    QTest::newRow("interval 30") << tl(u"1000") << sifir << tl(u"3") << u"15.01.2019"_qs << QString() << otuz
                                 << u"15.01.2019 333,3300; 14.02.2019 333,3300; 16.03.2019 333,3400"_qs;
    // Day mode keeps the first date, then clamps day 31 to each month's length: 28.02, 31.03,
    // 30.04.
    QTest::newRow("31st, short months take their last day")
        << tl(u"1000") << sifir << tl(u"4") << u"31.01.2019"_qs << u"31"_qs << otuz
        << u"31.01.2019 250,0000; 28.02.2019 250,0000; 31.03.2019 250,0000; 30.04.2019 250,0000"_qs;
    QTest::newRow("leap February") << tl(u"900") << sifir << tl(u"3") << u"31.01.2020"_qs << u"30"_qs << otuz
                                   << u"31.01.2020 300,0000; 29.02.2020 300,0000; 30.03.2020 300,0000"_qs;
    // The first row keeps 10.11 although the day is 5; later rows move to the 5th of each
    // following month, across the new year.
    QTest::newRow("first date kept, year turns")
        << tl(u"1000") << sifir << tl(u"3") << u"10.11.2019"_qs << u"5"_qs << otuz
        << u"10.11.2019 333,3300; 05.12.2019 333,3300; 05.01.2020 333,3400"_qs;
    // 100/6 = 16,666… rounds up to 16,67, so five rows sum to 83,35 and the last row gets the
    // smaller 16,65.
    QTest::newRow("negative remainder")
        << tl(u"100") << sifir << tl(u"6") << u"15.01.2019"_qs << QString() << otuz
        << u"15.01.2019 16,6700; 14.02.2019 16,6700; 16.03.2019 16,6700; 15.04.2019 16,6700; "
           u"15.05.2019 16,6700; 14.06.2019 16,6500"_qs;
    // 0,25/2 = 0,125 sits exactly between two kuruş, so half-even rounding picks 0,12 and the last
    // row gets 0,13. The next row's 0,375 goes up to 0,38 instead.
    QTest::newRow("0,125 to even 0,12") << tl(u"0,25") << sifir << tl(u"2") << u"15.01.2019"_qs << QString()
                                        << otuz << u"15.01.2019 0,1200; 14.02.2019 0,1300"_qs;
    QTest::newRow("0,375 to even 0,38") << tl(u"0,75") << sifir << tl(u"2") << u"15.01.2019"_qs << QString()
                                        << otuz << u"15.01.2019 0,3800; 14.02.2019 0,3700"_qs;
    QTest::newRow("one note") << tl(u"1234,5678") << sifir << tl(u"1") << u"29.02.2024"_qs << u"31"_qs << otuz
                              << u"29.02.2024 1234,5678"_qs;
    // 10,0001/2 = 5,00005 rounds to 5,00, and the leftover 0,0001 stays on the last row so the sum
    // is exact.
    QTest::newRow("sub-kuruş total kept on the last row")
        << tl(u"10,0001") << sifir << tl(u"2") << u"01.03.2021"_qs << QString() << otuz
        << u"01.03.2021 5,0000; 31.03.2021 5,0001"_qs;
    // 1000 - 400 = 600 is what gets split into two notes.
    QTest::newRow("down payment comes off first")
        << tl(u"1000") << tl(u"400") << tl(u"2") << u"01.03.2021"_qs << QString() << otuz
        << u"01.03.2021 300,0000; 31.03.2021 300,0000"_qs;
    // A day above 31 acts as each month's last day, including 29.02 in the leap year 2024.
    QTest::newRow("day 40 is every month's last")
        << tl(u"500") << sifir << tl(u"5") << u"15.11.2023"_qs << u"40"_qs << otuz
        << u"15.11.2023 100,0000; 31.12.2023 100,0000; 31.01.2024 100,0000; 29.02.2024 100,0000; "
           u"31.03.2024 100,0000"_qs;
    // Spaces around the day are accepted; February 2023 has only 28 days.
    QTest::newRow("day 29 in a common year")
        << tl(u"300") << sifir << tl(u"3") << u"29.01.2023"_qs << u" 29 "_qs << otuz
        << u"29.01.2023 100,0000; 28.02.2023 100,0000; 29.03.2023 100,0000"_qs;
    // When a day is given the interval of 0 plays no part.
    QTest::newRow("day mode ignores the interval")
        << tl(u"200") << sifir << tl(u"2") << u"01.01.2021"_qs << u"1"_qs << Money::fromWhole(0)
        << u"01.01.2021 100,0000; 01.02.2021 100,0000"_qs;
    QTest::newRow("interval 0 keeps the date")
        << tl(u"300") << sifir << tl(u"3") << u"07.07.2022"_qs << QString() << Money::fromWhole(0)
        << u"07.07.2022 100,0000; 07.07.2022 100,0000; 07.07.2022 100,0000"_qs;
    // An interval of 1,9 moves 1 day and -1,5 moves -2 days, so the fraction is rounded down, not
    // toward zero.
    QTest::newRow("fraction of a day dropped")
        << tl(u"200") << sifir << tl(u"3") << u"01.01.2021"_qs << QString() << tl(u"1,9")
        << u"01.01.2021 66,6700; 02.01.2021 66,6700; 03.01.2021 66,6600"_qs;
    QTest::newRow("backwards, fraction still dropped")
        << tl(u"200") << sifir << tl(u"2") << u"10.01.2021"_qs << QString() << tl(u"-1,5")
        << u"10.01.2021 100,0000; 08.01.2021 100,0000"_qs;
    // The note count is itself a Money rounded half-even to a whole: 2,5 gives 2, 3,5 gives 4, 0,6
    // gives 1.
    QTest::newRow("count 2,5 to even 2") << tl(u"100") << sifir << tl(u"2,5") << u"01.01.2021"_qs << u"1"_qs
                                         << otuz << u"01.01.2021 50,0000; 01.02.2021 50,0000"_qs;
    QTest::newRow("count 3,5 to even 4")
        << tl(u"100") << sifir << tl(u"3,5") << u"01.01.2021"_qs << u"1"_qs << otuz
        << u"01.01.2021 25,0000; 01.02.2021 25,0000; 01.03.2021 25,0000; 01.04.2021 25,0000"_qs;
    QTest::newRow("count 0,6 to 1") << tl(u"100") << sifir << tl(u"0,6") << u"01.01.2021"_qs << QString()
                                    << otuz << u"01.01.2021 100,0000"_qs;
    // A down payment above the amount is accepted: 100 - 130 = -30 splits into two rows of -15.
    QTest::newRow("down payment above total")
        << tl(u"100") << tl(u"130") << tl(u"2") << u"01.01.2021"_qs << QString() << otuz
        << u"01.01.2021 -15,0000; 31.01.2021 -15,0000"_qs;
}

void TstTaksitPlani::plan()
{
    QFETCH(Money, tutar);
    QFETCH(Money, pesinat);
    QFETCH(Money, adet);
    QFETCH(QString, ilkVade);
    QFETCH(QString, herAyin);
    QFETCH(Money, aralik);
    QFETCH(QString, beklenen);

    // Braced fields follow TaksitGirdisi: amount, down payment, count, first due date, day of
    // month, interval.
    const TaksitPlani p = taksitPlani({tutar, pesinat, adet, tarih(ilkVade), herAyin, aralik});
    QVERIFY2(p.gecerli(), qPrintable(p.hata));
    QCOMPARE(yaz(p.satirlar), beklenen);
}

void TstTaksitPlani::reddedilenGirdiler_data()
{
    QTest::addColumn<Money>("tutar");
    QTest::addColumn<Money>("adet");
    QTest::addColumn<QString>("ilkVade");
    QTest::addColumn<QString>("herAyin");
    QTest::addColumn<Money>("aralik");
    QTest::addColumn<QString>("neden");

    const Money yuz = Money::fromWhole(100);
    const Money iki = Money::fromWhole(2);
    const Money otuz = Money::fromWhole(30);
    const QString gun = u"01.01.2021"_qs;

    // A count that rounds to 0, is negative or exceeds EnFazlaSenetAdedi is rejected with an error
    // naming "Senet adedi".
    QTest::newRow("count 0") << yuz << Money() << gun << QString() << otuz << u"Senet adedi"_qs;
    QTest::newRow("count negative") << yuz << tl(u"-3") << gun << QString() << otuz << u"Senet adedi"_qs;
    QTest::newRow("count 0,5 rounds to 0")
        << yuz << tl(u"0,5") << gun << QString() << otuz << u"Senet adedi"_qs;
    QTest::newRow("count 0,01 rounds to 0")
        << yuz << tl(u"0,01") << gun << QString() << otuz << u"Senet adedi"_qs;
    QTest::newRow("count beyond any series")
        << yuz << Money::fromWhole(EnFazlaSenetAdedi + 1) << gun << QString() << otuz << u"Senet adedi"_qs;
    // The amount must be positive; the down payment is zero in every row of this table.
    QTest::newRow("amount 0") << Money() << iki << gun << QString() << otuz << u"İşlem tutarı"_qs;
    QTest::newRow("amount negative") << tl(u"-5") << iki << gun << QString() << otuz << u"İşlem tutarı"_qs;
    QTest::newRow("no first due date")
        << yuz << iki << QString() << QString() << otuz << u"Vade başlangıç"_qs;
    // The day must be a positive whole number. "5,5", "0", "-1" and blanks fail, while " 29 " in
    // plan passes.
    QTest::newRow("day not a number") << yuz << iki << gun << u"beş"_qs << otuz << u"Her ayın"_qs;
    QTest::newRow("day with a fraction") << yuz << iki << gun << u"5,5"_qs << otuz << u"Her ayın"_qs;
    QTest::newRow("day 0") << yuz << iki << gun << u"0"_qs << otuz << u"Her ayın"_qs;
    QTest::newRow("day negative") << yuz << iki << gun << u"-1"_qs << otuz << u"Her ayın"_qs;
    QTest::newRow("day blank") << yuz << iki << gun << u"  "_qs << otuz << u"Her ayın"_qs;
    // 01.01.9999 plus two 200-day steps passes year 9999. 01.01.0001 minus a day falls before year
    // 1, and 15.12.9999 plus a month lands in year 10000.
    QTest::newRow("dates past year 9999")
        << yuz << tl(u"3") << u"01.01.9999"_qs << QString() << tl(u"200") << u"Vade tarihleri"_qs;
    QTest::newRow("dates before year 1")
        << yuz << iki << u"01.01.0001"_qs << QString() << tl(u"-1") << u"Vade tarihleri"_qs;
    QTest::newRow("months past year 9999")
        << yuz << tl(u"2") << u"15.12.9999"_qs << u"15"_qs << otuz << u"Vade tarihleri"_qs;
}

void TstTaksitPlani::reddedilenGirdiler()
{
    QFETCH(Money, tutar);
    QFETCH(Money, adet);
    QFETCH(QString, ilkVade);
    QFETCH(QString, herAyin);
    QFETCH(Money, aralik);
    QFETCH(QString, neden);

    // The down payment is zero, so only the tested field can cause the rejection.
    const TaksitPlani p = taksitPlani({tutar, Money(), adet, tarih(ilkVade), herAyin, aralik});
    QVERIFY(!p.gecerli());
    // A rejected plan carries no rows at all.
    QVERIFY(p.satirlar.isEmpty());
    // hata need only contain the field label, compared without regard to case.
    QVERIFY2(p.hata.contains(neden, Qt::CaseInsensitive), qPrintable(p.hata));
}

// Whatever the amount and count, the rows add up to it exactly and every date follows from the one
// before by the mode's rule.
void TstTaksitPlani::rastgeleTutarlarToplaminiVerir()
{
    // A fixed seed makes any failing trial repeat on every run.
    QRandomGenerator rnd(20190115);
    for (int deneme = 0; deneme < 2000; ++deneme) {
        TaksitGirdisi g;
        g.islemTutari = Money::fromUnits(rnd.bounded(qint64(1), qint64(1'000'000'000'000)));
        // The bound is exclusive, so the down payment is below the amount and at least one unit
        // remains to split.
        g.pesinat = Money::fromUnits(rnd.bounded(qint64(g.islemTutari.units())));
        const int adet = rnd.bounded(1, 400);
        g.senetAdedi = Money::fromWhole(adet);
        // Start dates run from 2000-01-01 to at most 19999 days later.
        g.vadeBaslangic = QDate(2000, 1, 1).addDays(rnd.bounded(20000));
        const bool ayinGunu = rnd.bounded(2) == 0;
        // Days up to 34 exercise clamping to the month's end; herAyin stays empty on the other
        // half of trials, which selects interval mode.
        const int gun = rnd.bounded(1, 35);
        if (ayinGunu)
            g.herAyin = QString::number(gun);
        // The interval is 0 to under 1000 days and never negative, so the integer division in the
        // check matches rounding down. Even 399 steps of 999 days stays far below year 9999, so
        // every trial must be valid.
        g.vadeAraligi = Money::fromUnits(rnd.bounded(qint64(0), qint64(1000 * Money::One)));

        const TaksitPlani p = taksitPlani(g);
        QVERIFY2(p.gecerli(), qPrintable(p.hata));
        QCOMPARE(p.satirlar.size(), adet);
        const Money tutar = g.islemTutari - g.pesinat;
        Money toplam;
        for (const TaksitSatiri &s : p.satirlar)
            toplam += s.tutar;
        QCOMPARE(toplam, tutar);

        // Every row but the last carries the share, in whole kuruş and within half a kuruş of the
        // exact quotient: |pay * adet - tutar| <= adet * 50 units.
        const Money pay = adet > 1 ? p.satirlar.first().tutar : tutar.roundedHalfEven(2);
        // The share must already be whole kuruş.
        QCOMPARE(pay.roundedHalfEven(2), pay);
        QVERIFY(std::abs(pay.units() * adet - tutar.units()) <= std::int64_t(adet) * 50);

        QCOMPARE(p.satirlar.first().vadeTarihi, g.vadeBaslangic);
        for (int i = 1; i < adet; ++i) {
            // Every row before the last equals the share; the last row is covered only by the sum
            // check.
            QCOMPARE(p.satirlar[i - 1].tutar, pay);
            const QDate once = p.satirlar[i - 1].vadeTarihi;
            const QDate d = p.satirlar[i].vadeTarihi;
            if (ayinGunu) {
                // The expected date is the first of the month after the previous due date, with
                // the day clamped to that month's length, as in the day-40 row.
                const QDate ayBasi = QDate(once.year(), once.month(), 1).addMonths(1);
                QCOMPARE(d, QDate(ayBasi.year(), ayBasi.month(), std::min(gun, ayBasi.daysInMonth())));
            } else {
                // vadeAraligi units divided by Money::One give whole days.
                QCOMPARE(once.daysTo(d), g.vadeAraligi.units() / Money::One);
            }
        }
    }
}

// Builds a main without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TstTaksitPlani)
#include "tst_taksit_plani.moc"
