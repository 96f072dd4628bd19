#pragma once

#include "themes/common/VTThemeSlideshowStyle.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class PBDocument;

// Keeps Pebblo's live preview page in step without reloading it: it sets properties of the
// page's style rules (found by their special selectors), rewrites the thumbnail list, edits the
// entries' attributes and calls the gallery's page object. Every value reaches the page
// JSON-encoded. The page of a gallery without large images holds no script, so the calls of
// its page object are made only when there is one. Without a page nothing happens.
class PBLivePage
{
public:
    static inline const QString ThumbListClass = QStringLiteral("vt-pebblo_thumbs");

    explicit PBLivePage(PBDocument &document) : m_document(document) {}

    // The ids of the web-font links of the info, title and caption fonts.
    static const QStringList &webFontLinkIds();

    // Every rule from the current settings, as after a page load.
    void applyAllSettings() const;
    void settingDidChange(int index) const;

    void updateThumbCSSWithSize(quint64 size) const;
    void updateThumbBorderCSS() const;
    void updateOverlayCSS() const;
    void updateImageCSS() const;
    void updateUICSS() const;
    void updateTitleCSS() const;
    void updateCaptionCSS() const;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) const;

    // The list written anew from all thumbnails, then the page object rebuilds.
    void regenerateBodyFromImageArray(const QVariantList &thumbnails) const;
    void thumbsDidPropertyChange(const QVariantList &thumbnails) const;
    void imagesDidPropertyChange(const QVariantList &images) const;

    // "<object>.<method>(<arguments>)", made only when the page has its gallery object.
    QString pageObjectCall(const QString &method, const QString &arguments = QString(),
                           const QString &condition = QString()) const;

private:
    // The document's current look, as the style sheet writes it.
    VTThemeSlideshowStyle style() const;
    void callGallery(const QString &method, const QString &arguments = QString()) const;

    PBDocument &m_document;
};
