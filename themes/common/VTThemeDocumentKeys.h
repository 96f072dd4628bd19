#pragma once

#include <QString>

// Keys of the dictionary a theme document receives in documentDidPropertyChange(). Each holds
// its own name, as the document controller writes them.
namespace VTThemeDocumentKeys {
inline const QString HtmlOutputId = QStringLiteral("VTDocumentInfoHtmlOutputIdKey");
inline const QString OpenLinksInNewWindow = QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey");
} // namespace VTThemeDocumentKeys
