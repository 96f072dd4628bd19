#pragma once

#include <QString>

// Keys of the dictionary a theme document receives in documentDidPropertyChange(): the document
// setting that changed, with its new value. Each holds its own name.
inline const QString VTDocumentInfoHtmlOutputIdKey = QStringLiteral("VTDocumentInfoHtmlOutputIdKey");
inline const QString VTDocumentInfoOpenLinksInNewWindowKey = QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey");
