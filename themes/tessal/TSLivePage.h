#pragma once

#include <QJsonArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class TSDocument;

// Keeps Tessal's live preview page in step without reloading it: it sets properties of the
// page's style rules (found by their special selectors), edits the gallery markup through the
// preview helper of "tessal-insert.js", swaps web-font links and calls the gallery's page
// object (the last two through the shared theme document). Every value reaches the page JSON-encoded. Without a page nothing happens.
class TSLivePage
{
public:
    explicit TSLivePage(TSDocument &document) : m_document(document) {}

    void applyAllSettings() const;
    void settingDidChange(int index) const;

    void updateGridCSS() const;
    void updateHeaderCSS() const;
    void updateInitialThumbCSS() const;
    void updateInitialThumbSizeCSS(const QSizeF &size) const;
    void updateThumbCSS() const;
    void updateImageCSS() const;
    // The stack and the group class follow the stack setting, the thumbnail switch and the
    // number of thumbnails, by the rule the export uses too.
    void updateThumbStack() const;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) const;

    // The number of thumbnails the page shows, as its markup was built or rebuilt.
    void setThumbCount(qsizetype count) { m_thumbCount = count; }
    void regenerateBodyFromImageArray(const QVariantList &thumbnails) const;
    void collectionChanged(const QVariantList &thumbnails);
    void thumbResourceFinishedLoading(const QVariantMap &thumbnail) const;
    void thumbsDidPropertyChange(const QVariantList &thumbnails) const;
    void imagesDidPropertyChange(const QVariantList &images) const;

    // The ids of the web-font links of the header, thumbnail title and image description fonts.
    static const QStringList &webFontLinkIds();

private:
    void helper(const QString &function, const QJsonArray &arguments) const;
    QSizeF firstThumbnailSize(const QVariantList &thumbnails) const;

    TSDocument &m_document;
    qsizetype m_thumbCount = 0;
};
