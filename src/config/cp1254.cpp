/*
 * Converts between Windows-1254 bytes and QString one character at a time. A byte maps through the
 * 0x80..0x9F table, then through the six Turkish letters of the switch, and otherwise to the code
 * point of the same value. The reverse mapping searches those same results.
 */
#include "cp1254.h"

namespace {

// 0x80..0x9F; 0 marks an unassigned byte, read as the same code point.
constexpr char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

char16_t turkishLetter(unsigned char b)
{
    switch (b) {
    case 0xD0:
        return 0x011E; // Ğ
    case 0xDD:
        return 0x0130; // İ
    case 0xDE:
        return 0x015E; // Ş
    case 0xF0:
        return 0x011F; // ğ
    case 0xFD:
        return 0x0131; // ı
    case 0xFE:
        return 0x015F; // ş
    default:
        return 0;
    }
}

} // namespace

namespace cp1254 {

QChar toChar(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F && k80[b - 0x80])
        return QChar(k80[b - 0x80]);
    if (const char16_t t = turkishLetter(b))
        return QChar(t);
    return QChar(char16_t(b));
}

// ASCII maps directly. Other characters are found by trying every high byte through `toChar`, so
// the two directions cannot disagree; the first matching byte wins, with up to 128 tries per
// character.
int toByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (toChar(static_cast<unsigned char>(b)) == c)
            return b;
    }
    return -1;
}

// One character per byte, so the text is as long as the input.
QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        out += toChar(static_cast<unsigned char>(ch));
    return out;
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = toByte(c);
        // A -1 from `toByte` becomes '?', so the output always has one byte per character.
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

} // namespace cp1254
