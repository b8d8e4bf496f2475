#pragma once

#include <QString>

// PAGRIMO_VERSION comes from project() in the top CMakeLists.txt, the one place the version is set.
namespace appinfo {
inline const QString Version = QStringLiteral(PAGRIMO_VERSION);
// The task-bar text and the title of the error box.
inline const QString Title = QStringLiteral("Orvek Pagrimo " PAGRIMO_VERSION);
// The caption of the login and main windows.
inline const QString Caption = QStringLiteral("Orvek Yazılım - Pagrimo " PAGRIMO_VERSION);
} // namespace appinfo
