#pragma once

// A theme as the host meets it: its principal loaded by the plug-in manager from a plug-ins
// folder, and the doubles a theme document talks to (a gallery document with an undo manager
// and a preview page that records the scripts it is sent).

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImageCollection.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"
#include "themehost/contract/VTWebView.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace ThemeTest {

// One manager per folder for the whole test program: a bundle is loaded once.
inline const VTPlugInManager &plugInManager(const QString &plugInsFolder)
{
    static QHash<QString, std::shared_ptr<VTPlugInManager>> managers;
    std::shared_ptr<VTPlugInManager> &manager = managers[plugInsFolder];
    if (!manager)
        manager = std::make_shared<VTPlugInManager>(QStringList{plugInsFolder});
    return *manager;
}

inline VTPlugInInterface *principal(const QString &identifier, const QString &plugInsFolder)
{
    const VTPlugInManager::PlugInPtr plugIn = plugInManager(plugInsFolder).themeForIdentifier(identifier);
    return plugIn ? plugIn->principalInstance() : nullptr;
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

// An empty gallery on the theme `identifier` whose theme document is `theme`; null without a theme.
inline std::shared_ptr<VTDocumentData> galleryData(const QString &identifier, std::shared_ptr<VTPlugInDocument> theme,
                                                   const QString &plugInsFolder, const QString &htmlOutputId = QString())
{
    VTDocumentData::Settings settings;
    settings.htmlOutputId = htmlOutputId;
    return theme ? VTDocumentData::create(VTImageCollection::create(), identifier, std::move(theme), settings, nullptr,
                                          &plugInManager(plugInsFolder))
                 : nullptr;
}

// A theme document attached, through its gallery's document data, to a gallery document with a
// live page, as a document window has it. The gallery's id and options are set on `data`.
struct AttachedTheme
{
    AttachedTheme(const QString &identifier, const QString &plugInsFolder)
    {
        VTPlugInInterface *themePrincipal = principal(identifier, plugInsFolder);
        theme = themePrincipal ? themePrincipal->createPlugInDocument() : nullptr;
        data = galleryData(identifier, theme, plugInsFolder);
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

} // namespace ThemeTest
