#pragma once

#include "config/errors.h"

#include <QString>

// An amount that has no plain decimal text (too large, too small or not a number) has no words
// either; the print that asked for them must stop and show this.
class TutarYaziHatasi : public AppError
{
public:
    using AppError::AppError;
};

// Output forms of the converters; any other value gives an empty text.
namespace tutar_yazi {
inline constexpr int TamVeKurus = 0;
inline constexpr int YalnizTam = 1;
inline constexpr int YalnizKurus = 2;
} // namespace tutar_yazi

// The amount in upper-case Turkish words as the note templates print it, lira and kuruş each with its
// unit mark: 2150.75 -> "İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr ". Kuruş beyond two decimals are cut, not
// rounded. Throws TutarYaziHatasi when the amount cannot be written in words.
QString Tutar_Yazi(int bicim, double tutar);

// The same words for amounts in other currencies: no currency named, the hundredths as digits:
// 2150.75 -> "İKİBİNYÜZELLİ VE %75 ".
QString Tutar_Yazi_Doviz(int bicim, double tutar);

// The decimal text both converters read their words from: the absolute value rounded to 15
// significant digits, no grouping, no trailing zeros, with the program's decimal separator
// ("2150,755", "12345678901234,6", "0"). Throws TutarYaziHatasi outside 0.00001 .. 10^15 (exclusive),
// where only an exponent form would do.
QString Tutar_Ondalik_Metni(double tutar);
