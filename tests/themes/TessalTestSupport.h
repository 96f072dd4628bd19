#pragma once

// The real Tessal bundle, loaded by the plug-in manager from the build's plug-ins folder, and
// the doubles a theme document talks to: a gallery document with an undo manager and a
// recording preview page.

#include "model/VTDocument.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/contract/VTWebView.h"

#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace TessalTest {

inline VTPlugInInterface *tessalPrincipal()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_PLUGINS_DIR)});
    const VTPlugInManager::PlugInPtr plugIn = manager.themeForIdentifier(VTThemeIdentifierTessal);
    return plugIn ? plugIn->principalInstance() : nullptr;
}

inline std::shared_ptr<VTPlugInDocument> newTessalDocument()
{
    VTPlugInInterface *principal = tessalPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

class RecordingWebView : public VTWebView
{
public:
    void evaluateScript(const QString &js) override { scripts.append(js); }
    void evaluateScript(const QString &js, std::function<void(const QVariant &)>) override { scripts.append(js); }
    void loadHTML(const QString &, const QUrl &) override {}
    void reload() override
    {
        ++reloads;
        scripts.append(QStringLiteral("<reload>"));
    }

    QString all() const { return scripts.join(u'\n'); }

    QStringList scripts;
    int reloads = 0;
};

class GalleryDocument : public VTDocument
{
public:
    GalleryDocument() { setUndoManager(&undo); }

    VTWebView *preview() const override { return page; }
    QString htmlOutputId() const override { return identifier; }
    bool openLinksInNewWindow() const override { return openLinks; }
    QVariantList imageArrayForThumbs(bool) const override { return thumbnails; }

    VTUndoManager undo;
    RecordingWebView *page = nullptr;
    QString identifier = QStringLiteral("vistid");
    bool openLinks = false;
    QVariantList thumbnails;
};

// A theme document attached to a gallery document with a live page.
struct AttachedTheme
{
    explicit AttachedTheme(std::shared_ptr<VTPlugInDocument> themeDocument) : theme(std::move(themeDocument))
    {
        gallery.page = &page;
        auto bridge = std::make_shared<VTBridgeDocument>();
        bridge->setDocument(&gallery);
        if (theme) {
            theme->setDocument(bridge);
            // As the host does: the page is built first, which gives the theme the gallery's id.
            theme->previewHTMLWithThumbnails({}, {}, true);
        }
    }

    RecordingWebView page;
    GalleryDocument gallery;
    std::shared_ptr<VTPlugInDocument> theme;
};

struct AttachedTessal : AttachedTheme
{
    AttachedTessal() : AttachedTheme(newTessalDocument()) {}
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
