/*
 * Turns an amount into Turkish words in two steps. First, Tutar_Ondalik_Metni rounds the absolute
 * value to 15 significant digits, using exact integer arithmetic on the double's binary mantissa,
 * and writes plain decimal text. Then parcala cuts that text into six three-digit groups and two
 * kuruş digits, and spells each group from the digit tables. Tutar_Yazi and Tutar_Yazi_Doviz
 * differ only in how they write the kuruş. Amounts that text cannot show end in TutarYaziHatasi,
 * thrown by yazilamaz.
 */
#include "tutar_yazi.h"

#include "config/formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The 53-bit mantissa times at most 10^20 stays below 2^120, so the products in onbesHane never
// overflow.
__extension__ typedef unsigned __int128 u128;

// Index 0 is empty, so zero digits add no word.
constexpr std::array<const char16_t *, 10> Birler = {u"",    u"BİR",  u"İKİ",  u"ÜÇ",    u"DÖRT",
                                                     u"BEŞ", u"ALTI", u"YEDİ", u"SEKİZ", u"DOKUZ"};
constexpr std::array<const char16_t *, 10> Onlar = {u"",     u"ON",     u"YİRMİ",  u"OTUZ",   u"KIRK",
                                                    u"ELLİ", u"ALTMIŞ", u"YETMİŞ", u"SEKSEN", u"DOKSAN"};
// By three-digit group, the leftmost (10^15) first.
constexpr std::array<const char16_t *, 6> Basamaklar = {u"KATRİLYON", u"TRİLYON", u"MİLYAR",
                                                        u"MİLYON",    u"BİN",     u""};

// The bounds of the 15-digit window that onbesHane keeps its digits in.
constexpr std::uint64_t Onbes = 1'000'000'000'000'000; // 10^15
constexpr std::uint64_t Ondort = Onbes / 10;

// Called with n between 0 and 20 only.
u128 onunKuvveti(int n)
{
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

[[noreturn]] void yazilamaz(double tutar)
{
    // NaN and both infinities.
    if (!std::isfinite(tutar))
        throw TutarYaziHatasi(QStringLiteral("Tutar bir sayı değil; yazıyla yazılamaz."));
    // The message shows the amount with 15 significant digits and the program's decimal separator.
    QString metin = QString::number(tutar, 'g', 15);
    metin.replace(u'.', formats::current().decimalSeparator);
    throw TutarYaziHatasi(
        QStringLiteral("%1 tutarı yazıyla yazılamaz: yazıya çevrilemeyecek kadar büyük ya da küçük.")
            .arg(metin));
}

struct Ondalik
{
    std::uint64_t rakamlar; // 15 significant digits, 10^14 <= rakamlar < 10^15
    int us;                 // value = rakamlar * 10^(us - 14)
};

// a > 0 and within [1e-6, 1e15). Rounds the exact binary value, so a half at the sixteenth digit
// (1000000000000.125) goes up, as a person rounding on paper would.
Ondalik onbesHane(double a)
{
    // frexp puts kesir in [0.5, 1), so scaling by 2^53 gives the exact integer mantissa. For a =
    // 1: kesir 0.5, ikiUs 1, m = 2^52, kaydir 52.
    int ikiUs = 0;
    const double kesir = std::frexp(a, &ikiUs);
    const std::uint64_t m = std::uint64_t(std::ldexp(kesir, 53));
    const int kaydir = 53 - ikiUs; // a = m / 2^kaydir; 3 .. 73 over the range
    // log10 only gives a starting guess. The loop below moves us by one when the guess misses, as
    // it can near powers of ten.
    int us = std::clamp(int(std::floor(std::log10(a))), -6, 14);
    for (;;) {
        // pay / 2^kaydir equals a × 10^(14 − us) exactly; its integer part tam must have 15
        // digits.
        const u128 pay = u128(m) * onunKuvveti(14 - us);
        const u128 tam = pay >> kaydir;
        if (tam >= Onbes && us < 14) {
            ++us;
            continue;
        }
        if (tam < Ondort && us > -6) {
            --us;
            continue;
        }
        // kalan is the exact remainder that was dropped. Half or more rounds up, so 0.5 at the
        // sixteenth digit always rounds up.
        const u128 kalan = pay - (tam << kaydir);
        std::uint64_t r = std::uint64_t(tam);
        if (kalan >= (u128(1) << (kaydir - 1)))
            ++r;
        // Rounding 999…9.5 up reaches 10^15. That is the same value as 10^14 one decimal place
        // higher.
        if (r == Onbes) {
            r = Ondort;
            ++us;
        }
        return {r, us};
    }
}

struct Parcalar
{
    bool eksi;
    QString tamSozcukler; // already carrying "EKSİ " when negative
    int f1;               // tenths
    int f2;               // hundredths
};

Parcalar parcala(double tutar)
{
    const QChar ayirici = formats::current().decimalSeparator;
    // Reading the decimal text passes on its errors and drops kuruş beyond two digits without
    // rounding.
    QString metin = Tutar_Ondalik_Metni(tutar);
    int nokta = metin.indexOf(ayirici);
    // Whole amounts get two zero kuruş digits.
    if (nokta < 0) {
        metin += ayirici + QStringLiteral("00");
        nokta = metin.indexOf(ayirici);
    }
    // Padded to 18 digits, six groups of three. The integer part is below 10^15, so it always
    // fits. For example, "2150" becomes "000000000000002150".
    const QString tam = metin.left(nokta).rightJustified(18, u'0');
    // A single decimal, as in "2150,5", is padded to "50".
    const QString kesir = metin.mid(nokta + 1, 2).leftJustified(2, u'0');

    Parcalar p;
    p.eksi = tutar < 0;
    p.f1 = kesir[0].digitValue();
    p.f2 = kesir[1].digitValue();
    for (int g = 0; g < 6; ++g) {
        const int h = tam[3 * g].digitValue();
        const int t = tam[3 * g + 1].digitValue();
        const int u = tam[3 * g + 2].digitValue();
        QString w;
        // One hundred is "YÜZ", without "BİR".
        if (h == 1)
            w += QStringView(u"YÜZ");
        else if (h > 1)
            w += QStringView(Birler[h]) + QStringView(u"YÜZ");
        if (t != 0)
            w += QStringView(Onlar[t]);
        if (u != 0)
            w += QStringView(Birler[u]);
        // A scale word goes only after a non-zero group, so 1000000 gives just "BİRMİLYON". An
        // amount of 0 leaves every group empty, and Tutar_Yazi then writes ".TL / .Kr ".
        if (!w.isEmpty())
            w += QStringView(Basamaklar[g]);
        // A note reads "BİN", never "BİRBİN"; larger scales keep their "BİR".
        if (g == 4 && w == QStringView(u"BİRBİN"))
            w = QStringLiteral("BİN");
        p.tamSozcukler += w;
    }
    if (p.eksi)
        p.tamSozcukler.prepend(QStringLiteral("EKSİ "));
    return p;
}

} // namespace

QString Tutar_Ondalik_Metni(double tutar)
{
    const double a = std::fabs(tutar);
    // Zero is written as "0" before the range test, so it is never rejected.
    if (a == 0)
        return QStringLiteral("0");
    // The negated comparison also catches NaN, since every comparison with NaN is false.
    if (!(a >= 1e-6 && a < 1e15))
        yazilamaz(tutar);
    const Ondalik o = onbesHane(a);
    // Rounding can carry up to 10^15, which gives us 15 and is refused. us −6 means below 0.00001.
    if (o.us < -5 || o.us > 14)
        yazilamaz(tutar);

    QString rakamlar = QString::number(o.rakamlar);
    int son = rakamlar.size();
    // Trailing zeros go, but one digit always stays.
    while (son > 1 && rakamlar[son - 1] == u'0')
        --son;
    rakamlar.truncate(son);

    QString tam;
    QString kesir;
    if (o.us >= 0) {
        // The integer part has us + 1 digits, refilled with the zeros stripped above. For 2150:
        // rakamlar "215", us 3, so tam is "2150" and kesir is empty.
        tam = rakamlar.left(o.us + 1).leftJustified(o.us + 1, u'0');
        kesir = rakamlar.mid(o.us + 1);
    } else {
        tam = QStringLiteral("0");
        // For 0.0123, us is −2: one leading zero before "123" gives "0,0123".
        kesir = QString(-o.us - 1, u'0') + rakamlar;
    }
    if (kesir.isEmpty())
        return tam;
    return tam + formats::current().decimalSeparator + kesir;
}

QString Tutar_Yazi(int bicim, double tutar)
{
    const Parcalar p = parcala(tutar);
    QString kurus;
    // 75 kuruş gives "YETMİŞ" + "BEŞ". Zero kuruş leaves the words empty before ".Kr ".
    if (p.f1 != 0)
        kurus += QStringView(Onlar[p.f1]);
    if (p.f2 != 0)
        kurus += QStringView(Birler[p.f2]);
    // Any other bicim gives an empty string.
    switch (bicim) {
    case tutar_yazi::TamVeKurus:
        return p.tamSozcukler + QStringView(u".TL / ") + kurus + QStringView(u".Kr ");
    case tutar_yazi::YalnizTam:
        return p.tamSozcukler + QStringView(u".TL ");
    case tutar_yazi::YalnizKurus:
        return kurus + QStringView(u".Kr ");
    default:
        return QString();
    }
}

QString Tutar_Yazi_Doviz(int bicim, double tutar)
{
    const Parcalar p = parcala(tutar);
    QString kurus;
    // Hundredths are written as two digits, so 0.05 gives "VE %05". With no kuruş the text is
    // empty, and TamVeKurus ends in two spaces.
    if (p.f1 != 0 || p.f2 != 0)
        kurus = QStringView(u"VE %") + QChar(char16_t(u'0' + p.f1)) + QChar(char16_t(u'0' + p.f2));
    switch (bicim) {
    case tutar_yazi::TamVeKurus:
        return p.tamSozcukler + QChar(u' ') + kurus + QChar(u' ');
    case tutar_yazi::YalnizTam:
        return p.tamSozcukler + QChar(u' ');
    case tutar_yazi::YalnizKurus:
        return kurus + QChar(u' ');
    default:
        return QString();
    }
}
