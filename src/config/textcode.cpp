/*
 * Packs text into 6-bit symbols: EncodeText turns it into Windows-1254 bytes and emits one
 * kSymbols entry per six bits, DecodeText reverses this, and canEncodeText tells beforehand
 * whether every character has a byte.
 */
#include "textcode.h"

#include "cp1254.h"

#include <QByteArray>

namespace {

// Letters, digits, '-' and '_': none has a meaning in an INI line.
constexpr char16_t kSymbols[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// 64 symbols plus the terminating null.
static_assert(sizeof(kSymbols) / sizeof(kSymbols[0]) == 65);

int symbolIndex(QChar c)
{
    for (int i = 0; i < 64; ++i) {
        if (kSymbols[i] == c.unicode())
            return i;
    }
    return -1;
}

} // namespace

bool canEncodeText(const QString &text)
{
    for (QChar c : text) {
        // A negative result from cp1254::toByte means the character has no byte.
        if (cp1254::toByte(c) < 0)
            return false;
    }
    return true;
}

QString EncodeText(const QString &text)
{
    QString out;
    unsigned acc = 0;
    int bits = 0;
    for (char byte : cp1254::encode(text)) {
        acc = (acc << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        // Three bytes give exactly four symbols; one byte leaves two bits, padded with four zero
        // bits into a second symbol.
        while (bits >= 6) {
            bits -= 6;
            out += QChar(kSymbols[acc >> bits]);
            acc &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        out += QChar(kSymbols[acc << (6 - bits)]);
    return out;
}

QString DecodeText(const QString &text)
{
    QByteArray bytes;
    unsigned acc = 0;
    int bits = 0;
    for (QChar c : text) {
        const int p = symbolIndex(c);
        if (p < 0)
            break;
        acc = (acc << 6) | unsigned(p);
        bits += 6;
        // Two symbols carry twelve bits: one byte, with four bits left over that are dropped at
        // the end.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((acc >> bits) & 0xFF);
            acc &= (1u << bits) - 1;
        }
    }
    return cp1254::decode(bytes);
}
