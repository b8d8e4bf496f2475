#pragma once

#include <QString>

namespace appinfo {
// The task-bar text and the title of the error box.
inline const QString Title = QStringLiteral("Orvek Pagrimo 1.0.1");
// The caption of the login and main windows.
inline const QString Caption = QStringLiteral("Orvek Yazılım - Pagrimo 1.0.1");
} // namespace appinfo
