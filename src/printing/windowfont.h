#pragma once

#include <QFont>
#include <QString>

// The template windows were drawn in Tahoma 8 pt; Liberation Sans keeps the captions about as wide
// where Tahoma is missing. Wine's Tahoma Bold hardly differs from its regular face at these sizes,
// so bold captions take Liberation Sans Bold. Sizes in pixels, as the windows are laid out in pixels.
inline QFont windowFont(int pixels = 11, bool bold = false)
{
    QFont f;
    if (bold)
        f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Tahoma")});
    else
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
