#pragma once

// The real Lumenfix bundle, loaded by the plug-in manager from the build's plug-ins folder, with
// the doubles every theme's checks use: a gallery document with an undo manager and a recording
// preview page.

#include "TessalTestSupport.h"
#include "ThemeConformanceSupport.h"

#include "themehost/plugins/VTPlugInManager.h"

namespace LumenfixTest {

using ThemeTest::GalleryDocument;
using ThemeTest::RecordingWebView;
using TessalTest::imageInformation;

inline VTPlugInManager &plugInManager()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_PLUGINS_DIR)});
    return manager;
}

inline VTPlugInInterface *lumenfixPrincipal()
{
    const VTPlugInManager::PlugInPtr plugIn = plugInManager().themeForIdentifier(VTThemeIdentifierLumenfix);
    return plugIn ? plugIn->principalInstance() : nullptr;
}

inline std::shared_ptr<VTPlugInDocument> newLumenfixDocument()
{
    VTPlugInInterface *principal = lumenfixPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

// The thumbnail-size information of `count` images, as the host passes it (200 x 150 each).
inline QVariantList gallery(qsizetype count, QSizeF size = QSizeF(200, 150))
{
    QVariantList images;
    for (qsizetype i = 0; i < count; ++i)
        images.append(imageInformation(i, QStringLiteral("Title %1").arg(i), QStringLiteral("Line one<br/>line two"),
                                       QString(), size));
    return images;
}

// A theme document attached to a gallery document with a live page.
struct AttachedLumenfix
{
    explicit AttachedLumenfix(qsizetype imageCount = 3) : theme(newLumenfixDocument())
    {
        gallery.page = &page;
        gallery.thumbnails = LumenfixTest::gallery(imageCount);
        auto bridge = std::make_shared<VTBridgeDocument>();
        bridge->setDocument(&gallery);
        if (theme) {
            theme->setDocument(bridge);
            // As the host does: the page is built first, then told it has loaded.
            theme->previewHTMLWithThumbnails(gallery.thumbnails, gallery.thumbnails, true);
            theme->previewLoadedAsVisible(true);
            page.scripts.clear();
        }
    }

    RecordingWebView page;
    GalleryDocument gallery;
    std::shared_ptr<VTPlugInDocument> theme;
};

} // namespace LumenfixTest
