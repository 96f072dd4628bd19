#pragma once

#include <QString>

// Identifiers of the delivered themes. Documents store them to name their theme, so they never
// change; each theme's Info.plist carries its own as CFBundleIdentifier.
inline const QString VTThemeIdentifierTessal = QStringLiteral("app.vistrel.theme.tessal");
inline const QString VTThemeIdentifierLumenfix = QStringLiteral("app.vistrel.theme.lumenfix");
inline const QString VTThemeIdentifierPebblo = QStringLiteral("app.vistrel.theme.pebblo");
inline const QString VTThemeIdentifierPhotoSwipe = QStringLiteral("app.vistrel.theme.photoswipe");
inline const QString VTThemeIdentifierMarquel = QStringLiteral("app.vistrel.theme.marquel");
inline const QString VTThemeIdentifierSolenne = QStringLiteral("app.vistrel.theme.solenne");
