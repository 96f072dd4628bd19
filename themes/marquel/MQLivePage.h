#pragma once

#include "themes/common/VTThemeElement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class MQDocument;

// Keeps Marquel's live preview in step without reloading it: properties of the page's style
// rules (found by their special selectors), calls of the page object, and markup rewrites.
// The page alone knows which image it shows (window.mqIndex), and the engine answers scripts
// only later, so the rewrites that depend on it are sent whole and decided in the page
// (marquel-insert.js). Every value reaches the page JSON-encoded. Without a page nothing happens.
class MQLivePage
{
public:
    explicit MQLivePage(MQDocument &document) : m_document(document) {}

    // The ids of the web-font links of the info, title and caption fonts.
    static const QStringList &webFontLinkIds();
    // The preview's reel entries for the thumbnail information, each with a fresh postfix.
    static QList<VTThemeElement> previewThumbnails(const QVariantList &thumbnails);

    // Every rule from the current settings, as after a page load.
    void applyAllSettings() const;
    void settingDidChange(int index) const;

    void updateThumbCSSWithSize(quint64 size) const;
    void updateThumbBorderCSS() const;
    void updateSlideshowCSS() const;
    void updateImageCSS() const;
    void updateUICSS() const;
    void updateTitleCSS() const;
    void updateCaptionCSS() const;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) const;

    // The large image and the reel written anew, then the page object rebuilds.
    void regenerateBodyFromImageArray(const QVariantList &thumbnails) const;
    void thumbsDidPropertyChange(const QVariantList &thumbnails) const;
    void imagesDidPropertyChange(const QVariantList &images) const;

private:
    // Sets the live rule of a styled region from the document's current look.
    void setRegion(int region) const;
    // marquelPreview.<function>(<id>, <arguments>...), each argument JSON-encoded.
    void callPreviewHelper(const char *function, const QJsonArray &arguments) const;

    MQDocument &m_document;
};
