/*
 * Checks the three amount formatters against table rows. Tutar_Ondalik_Metni gives the digits with
 * the program's decimal separator, and Tutar_Yazi and Tutar_Yazi_Doviz spell the amount in
 * capitals, with a whole part and a kuruş part chosen by an int format. init restores the program
 * formats before each test function, so the separator change in ayiriciProgramBiciminden cannot
 * leak into later tests. Each _data function feeds QTest rows to its test by column name. Amounts
 * that cannot be spelled (too large, too small, infinite, NaN) must throw for formats 0 to 3.
 */
#include "config/formats.h"
#include "printing/tutar_yazi.h"

#include <QTest>

#include <cmath>
#include <limits>

class TstTutarYazi : public QObject
{
    Q_OBJECT

private slots:
    void init() { formats::setProgramFormats(); }

    void ornekler_data();
    void ornekler();
    void bicimler_data();
    void bicimler();
    void ayiriciProgramBiciminden();
    void yazilamayanTutar_data();
    void yazilamayanTutar();
};

void TstTutarYazi::ornekler_data()
{
    QTest::addColumn<double>("tutar");
    QTest::addColumn<QString>("ondalik");
    QTest::addColumn<QString>("tl");
    QTest::addColumn<QString>("doviz");

    // Adds one row holding the amount and all three expected texts; ad becomes the row name shown
    // when a comparison fails.
    const auto satir = [](const char *ad, double tutar, const QString &ondalik, const QString &tl,
                          const QString &doviz) { QTest::newRow(ad) << tutar << ondalik << tl << doviz; };

    // Zero leaves the words empty around the fixed suffixes: the TL form keeps ".TL / .Kr " and
    // the currency form keeps only its two spaces, so no word for zero is written.
    satir("0", 0, u"0"_qs, u".TL / .Kr "_qs, u"  "_qs);
    satir("1", 1, u"1"_qs, u"BİR.TL / .Kr "_qs, u"BİR  "_qs);
    satir("10", 10, u"10"_qs, u"ON.TL / .Kr "_qs, u"ON  "_qs);
    satir("11", 11, u"11"_qs, u"ONBİR.TL / .Kr "_qs, u"ONBİR  "_qs);
    satir("100", 100, u"100"_qs, u"YÜZ.TL / .Kr "_qs, u"YÜZ  "_qs);
    satir("200", 200, u"200"_qs, u"İKİYÜZ.TL / .Kr "_qs, u"İKİYÜZ  "_qs);
    satir("999", 999, u"999"_qs, u"DOKUZYÜZDOKSANDOKUZ.TL / .Kr "_qs, u"DOKUZYÜZDOKSANDOKUZ  "_qs);
    satir("1000", 1000, u"1000"_qs, u"BİN.TL / .Kr "_qs, u"BİN  "_qs);
    satir("1001", 1001, u"1001"_qs, u"BİNBİR.TL / .Kr "_qs, u"BİNBİR  "_qs);
    satir("1100", 1100, u"1100"_qs, u"BİNYÜZ.TL / .Kr "_qs, u"BİNYÜZ  "_qs);
    satir("2000", 2000, u"2000"_qs, u"İKİBİN.TL / .Kr "_qs, u"İKİBİN  "_qs);
    satir("11000", 11000, u"11000"_qs, u"ONBİRBİN.TL / .Kr "_qs, u"ONBİRBİN  "_qs);
    satir("101000", 101000, u"101000"_qs, u"YÜZBİRBİN.TL / .Kr "_qs, u"YÜZBİRBİN  "_qs);
    satir("1000000", 1000000, u"1000000"_qs, u"BİRMİLYON.TL / .Kr "_qs, u"BİRMİLYON  "_qs);
    satir("1001000", 1001000, u"1001000"_qs, u"BİRMİLYONBİN.TL / .Kr "_qs, u"BİRMİLYONBİN  "_qs);
    satir("1000000000", 1000000000, u"1000000000"_qs, u"BİRMİLYAR.TL / .Kr "_qs, u"BİRMİLYAR  "_qs);
    satir("1000001000", 1000001000, u"1000001000"_qs, u"BİRMİLYARBİN.TL / .Kr "_qs, u"BİRMİLYARBİN  "_qs);
    satir("10^12", 1e12, u"1000000000000"_qs, u"BİRTRİLYON.TL / .Kr "_qs, u"BİRTRİLYON  "_qs);
    // A fraction turns the currency form's two spaces into " VE %" plus two kuruş digits, while
    // the TL form spells the kuruş before ".Kr".
    satir("2150.75", 2150.75, u"2150,75"_qs, u"İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr "_qs,
          u"İKİBİNYÜZELLİ VE %75 "_qs);
    satir("1234567.89", 1234567.89, u"1234567,89"_qs,
          u"BİRMİLYONİKİYÜZOTUZDÖRTBİNBEŞYÜZALTMIŞYEDİ.TL / SEKSENDOKUZ.Kr "_qs,
          u"BİRMİLYONİKİYÜZOTUZDÖRTBİNBEŞYÜZALTMIŞYEDİ VE %89 "_qs);
    satir("0.5", 0.5, u"0,5"_qs, u".TL / ELLİ.Kr "_qs, u" VE %50 "_qs);
    // Five kuruş is written as "%05" in the currency form, padded to two digits, but as a plain
    // word in the TL form.
    satir("0.05", 0.05, u"0,05"_qs, u".TL / BEŞ.Kr "_qs, u" VE %05 "_qs);
    satir("0.1", 0.1, u"0,1"_qs, u".TL / ON.Kr "_qs, u" VE %10 "_qs);
    // Kuruş are cut, never rounded.
    satir("2150.755", 2150.755, u"2150,755"_qs, u"İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr "_qs,
          u"İKİBİNYÜZELLİ VE %75 "_qs);
    satir("0.999", 0.999, u"0,999"_qs, u".TL / DOKSANDOKUZ.Kr "_qs, u" VE %99 "_qs);
    // The decimal text drops the minus sign, while both word forms put "EKSİ " in front.
    satir("-5", -5, u"5"_qs, u"EKSİ BEŞ.TL / .Kr "_qs, u"EKSİ BEŞ  "_qs);
    // EKSİ stays even when the whole part is empty, so the sign follows the amount and not the
    // whole part.
    satir("-0.5", -0.5, u"0,5"_qs, u"EKSİ .TL / ELLİ.Kr "_qs, u"EKSİ  VE %50 "_qs);
    // Negative zero is written exactly like zero, with no EKSİ.
    satir("-0", -0.0, u"0"_qs, u".TL / .Kr "_qs, u"  "_qs);
    // Fifteen significant digits leave one decimal here.
    satir(
        "12345678901234.56", 12345678901234.56, u"12345678901234,6"_qs,
        u"ONİKİTRİLYONÜÇYÜZKIRKBEŞMİLYARALTIYÜZYETMİŞSEKİZMİLYONDOKUZYÜZBİRBİNİKİYÜZOTUZDÖRT.TL / ALTMIŞ.Kr "_qs,
        u"ONİKİTRİLYONÜÇYÜZKIRKBEŞMİLYARALTIYÜZYETMİŞSEKİZMİLYONDOKUZYÜZBİRBİNİKİYÜZOTUZDÖRT VE %60 "_qs);
    // An exact half at the sixteenth digit rounds up.
    satir("1000000000000.125", 1000000000000.125, u"1000000000000,13"_qs, u"BİRTRİLYON.TL / ONÜÇ.Kr "_qs,
          u"BİRTRİLYON VE %13 "_qs);
    // 999999999999999 is the largest amount expected to be spelled; 10^15 and values that round to
    // it are in the throwing table.
    satir("largest", 999999999999999, u"999999999999999"_qs,
          u"DOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYON"
          u"DOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ.TL / .Kr "_qs,
          u"DOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYON"
          u"DOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ  "_qs);
    // The kuruş of 0.00001 are cut to zero, so both word forms are empty, yet the decimal text
    // keeps all five places.
    satir("smallest", 0.00001, u"0,00001"_qs, u".TL / .Kr "_qs, u"  "_qs);
    // Just below 0.00001, but 0.00001 once rounded to fifteen digits.
    satir("rounds up to smallest", std::nextafter(0.00001, 0.0), u"0,00001"_qs, u".TL / .Kr "_qs, u"  "_qs);
}

// Every row uses TamVeKurus, the format that writes both the whole and the kuruş part.
void TstTutarYazi::ornekler()
{
    QFETCH(double, tutar);
    QFETCH(QString, ondalik);
    QFETCH(QString, tl);
    QFETCH(QString, doviz);

    QCOMPARE(Tutar_Ondalik_Metni(tutar), ondalik);
    QCOMPARE(Tutar_Yazi(tutar_yazi::TamVeKurus, tutar), tl);
    QCOMPARE(Tutar_Yazi_Doviz(tutar_yazi::TamVeKurus, tutar), doviz);
}

// From these rows, format 1 keeps only the whole part, 2 keeps only the kuruş part, and 3 or -1
// give a null QString.
void TstTutarYazi::bicimler_data()
{
    QTest::addColumn<int>("bicim");
    QTest::addColumn<double>("tutar");
    QTest::addColumn<QString>("tl");
    QTest::addColumn<QString>("doviz");

    QTest::newRow("whole only") << 1 << 2150.75 << u"İKİBİNYÜZELLİ.TL "_qs << u"İKİBİNYÜZELLİ "_qs;
    QTest::newRow("fraction only") << 2 << 2150.75 << u"YETMİŞBEŞ.Kr "_qs << u"VE %75 "_qs;
    QTest::newRow("3 is empty") << 3 << 2150.75 << QString() << QString();
    QTest::newRow("-1 is empty") << -1 << 2150.75 << QString() << QString();
    QTest::newRow("whole only, negative") << 1 << -5.25 << u"EKSİ BEŞ.TL "_qs << u"EKSİ BEŞ "_qs;
    // The kuruş-only form never carries EKSİ, even for a negative amount.
    QTest::newRow("fraction never signed") << 2 << -5.25 << u"YİRMİBEŞ.Kr "_qs << u"VE %25 "_qs;
    // When the chosen part is zero, its suffix is still written, with an empty word before it.
    QTest::newRow("whole only of a fraction") << 1 << 0.5 << u".TL "_qs << u" "_qs;
    QTest::newRow("fraction only of a whole") << 2 << 7.0 << u".Kr "_qs << u" "_qs;
}

void TstTutarYazi::bicimler()
{
    QFETCH(int, bicim);
    QFETCH(double, tutar);
    QFETCH(QString, tl);
    QFETCH(QString, doviz);

    QCOMPARE(Tutar_Yazi(bicim, tutar), tl);
    QCOMPARE(Tutar_Yazi_Doviz(bicim, tutar), doviz);
}

// With "." as the decimal and "," as the thousand separator, the decimal text follows the new
// separator and shows no grouping, while the words stay the same; setProgramFormats then brings
// "," back.
void TstTutarYazi::ayiriciProgramBiciminden()
{
    Formats f = Formats::program();
    f.decimalSeparator = u'.';
    f.thousandSeparator = u',';
    formats::set(f);
    QCOMPARE(Tutar_Ondalik_Metni(2150.75), u"2150.75"_qs);
    QCOMPARE(Tutar_Yazi(0, 2150.75), u"İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr "_qs);
    QCOMPARE(Tutar_Yazi_Doviz(0, 0.05), u" VE %05 "_qs);

    formats::setProgramFormats();
    QCOMPARE(Tutar_Ondalik_Metni(2150.75), u"2150,75"_qs);
}

void TstTutarYazi::yazilamayanTutar_data()
{
    QTest::addColumn<double>("tutar");

    QTest::newRow("10^15") << 1e15;
    QTest::newRow("-10^15") << -1e15;
    // The double just below 10^15 still throws, because rounding to fifteen digits takes it to
    // 10^15.
    QTest::newRow("rounds up to 10^15") << std::nextafter(1e15, 0.0);
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("below 0.00001") << 0.0000099;
    QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
}

void TstTutarYazi::yazilamayanTutar()
{
    QFETCH(double, tutar);

    // Format 3 returns empty text for accepted amounts, yet it must throw here too, so amounts out
    // of range are rejected whatever the format.
    for (int bicim : {0, 1, 2, 3}) {
        // A try/catch is used instead of QVERIFY_THROWS_EXCEPTION so that the message can also be
        // checked for "yazıyla yazılamaz".
        try {
            Tutar_Yazi(bicim, tutar);
            QFAIL("Tutar_Yazi returned text");
        } catch (const TutarYaziHatasi &e) {
            QVERIFY2(e.message().contains(u"yazıyla yazılamaz"_qs), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(TutarYaziHatasi, Tutar_Yazi_Doviz(bicim, tutar));
    }
    // The decimal text takes no format, so it is checked once per row and only needs to throw some
    // AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, Tutar_Ondalik_Metni(tutar));
}

// The tests run without a GUI application; the moc include supplies the Q_OBJECT code for this
// class, which is declared only in this file.
QTEST_GUILESS_MAIN(TstTutarYazi)
#include "tst_tutar_yazi.moc"
