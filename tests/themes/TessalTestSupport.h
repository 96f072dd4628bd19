#pragma once

// The real Tessal bundle, loaded by the plug-in manager from the build's plug-ins folder, and
// attached to the doubles of ThemeConformanceSupport.h.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace TessalTest {

// The build's theme bundles, loaded once for the whole program.
inline const VTPlugInManager &builtThemes()
{
    return ThemeTest::plugInManager(QStringLiteral(VISTREL_PLUGINS_DIR));
}

inline VTPlugInInterface *tessalPrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierTessal, QStringLiteral(VISTREL_PLUGINS_DIR));
}

// An empty gallery on Tessal whose theme document is `theme`; null when Tessal did not load.
inline std::shared_ptr<VTDocumentData> tessalGallery(std::shared_ptr<VTPlugInDocument> theme,
                                                     const QString &htmlOutputId = QString())
{
    return ThemeTest::galleryData(VTThemeIdentifierTessal, std::move(theme), QStringLiteral(VISTREL_PLUGINS_DIR),
                                  htmlOutputId);
}

inline std::shared_ptr<VTPlugInDocument> newTessalDocument()
{
    VTPlugInInterface *principal = tessalPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

using ThemeTest::GalleryDocument;
using ThemeTest::RecordingWebView;

// A Tessal document attached to a gallery document with a live page.
struct AttachedTessal : ThemeTest::AttachedTheme
{
    AttachedTessal() : AttachedTheme(VTThemeIdentifierTessal, QStringLiteral(VISTREL_PLUGINS_DIR)) {}
};

inline QVariantMap imageInformation(qint64 index, const QString &title, const QString &description,
                                    const QString &link = QString(), QSizeF size = QSizeF(192, 144))
{
    QVariantMap info{{VTImageInfoIndexKey, index},
                     {VTImageInfoTitleKey, title},
                     {VTImageInfoDescriptionKey, description},
                     {VTImageInfoExportSizeKey, size},
                     {VTImageInfoWillOutputDoubleSizeKey, false}};
    if (!link.isEmpty())
        info.insert(VTImageInfoLinkURLKey, link);
    return info;
}

} // namespace TessalTest
