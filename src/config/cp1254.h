#pragma once

#include <QByteArray>
#include <QString>

// Windows-1254, the Turkish code page of older installations' files.
namespace cp1254 {
QString decode(const QByteArray &bytes);
// Characters without a place in the code page become '?'.
QByteArray encode(const QString &text);
QChar toChar(unsigned char byte);
// -1 when the character has no place in the code page.
int toByte(QChar c);
} // namespace cp1254
