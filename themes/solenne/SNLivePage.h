#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class SNDocument;
class VTDeferredCall;

// Keeps Solenne's live preview page in step: colours, sizes, shadows and fonts are written into
// the page's style rules (found by their special selectors); changed images and the open-links
// option are patched into the slides by the preview-only script "solenne-insert.js"; the
// slideshow switch, its duration and a changed image list reload the page, since the slideshow
// takes them when it starts. Without a page nothing happens.
class SNLivePage
{
public:
    explicit SNLivePage(SNDocument &document);
    ~SNLivePage();

    // The ids of the title's and the description's web-font links.
    static const QStringList &webFontLinkIds();

    // Every rule from the current settings, as after a page load.
    void applyAllSettings() const;
    void settingDidChange(int index);

    void updateContainerCSS() const;
    void updateImageCSS() const;
    void updateTitleCSS() const;
    void updateDescriptionCSS() const;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) const;
    void imagesDidPropertyChange(const QVariantList &images) const;

    // Asks for one reload after the last duration change of this event-loop turn.
    void scheduleDurationReload();
    bool isDurationReloadPending() const;

private:
    SNDocument &m_document;
    // Made on first use, on the thread of the page (an export's copy never needs one).
    std::unique_ptr<VTDeferredCall> m_durationReload;
};
