#pragma once

// The real Tessal bundle, loaded by the plug-in manager from the build's plug-ins folder, and
// the doubles a theme document talks to: a gallery document with an undo manager and a
// recording preview page.

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImageCollection.h"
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

// The build's theme bundles, loaded once for the whole program.
inline const VTPlugInManager &builtThemes()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_PLUGINS_DIR)});
    return manager;
}

inline VTPlugInInterface *tessalPrincipal()
{
    const VTPlugInManager::PlugInPtr plugIn = builtThemes().themeForIdentifier(VTThemeIdentifierTessal);
    return plugIn ? plugIn->principalInstance() : nullptr;
}

// An empty gallery on Tessal whose theme document is `theme`; null when Tessal did not load.
inline std::shared_ptr<VTDocumentData> tessalGallery(std::shared_ptr<VTPlugInDocument> theme,
                                                     const QString &htmlOutputId = QString())
{
    VTDocumentData::Settings settings;
    settings.htmlOutputId = htmlOutputId;
    return theme ? VTDocumentData::create(VTImageCollection::create(), VTThemeIdentifierTessal, std::move(theme),
                                          settings, nullptr, &builtThemes())
                 : nullptr;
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

    VTUndoManager undo;
    RecordingWebView *page = nullptr;
};

// A theme document attached, through its gallery's document data, to a gallery document with a
// live page. The gallery's id and options are set on `data`.
struct AttachedTessal
{
    AttachedTessal() : theme(newTessalDocument()), data(tessalGallery(theme))
    {
        gallery.page = &page;
        if (data) {
            gallery.setDocumentData(data);
            // As the host does: the page is built first, which gives the theme the gallery's id.
            theme->previewHTMLWithThumbnails({}, {}, true);
        }
    }

    RecordingWebView page;
    GalleryDocument gallery;
    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTDocumentData> data;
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
