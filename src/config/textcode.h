#pragma once

#include <QString>

// The encoding of the remembered password in Acilis.ini: 6 bits a symbol, most significant first,
// no padding. Characters count as their byte in the Turkish code page (Windows-1254), so every
// Turkish letter round-trips; characters outside it are stored as '?'.
QString EncodeText(const QString &text);
// True when every character has its place in the Turkish code page, so DecodeText gives the
// text back unchanged.
bool canEncodeText(const QString &text);
// Stops at the first symbol outside the table; leftover bits are dropped.
QString DecodeText(const QString &text);
