#pragma once

#include "PSGalleryEntry.h"
#include "themehost/html/VTHTMLTag.h"

#include <QList>
#include <QVariantList>

class PSDocument;

// PhotoSwipe's gallery markup and what the live preview does with it: the page's gallery, its
// rebuild when images come, go or move, the patch of changed images and the update of each
// setting, all through the page's `vtPhotoSwipePreview` object with JSON-encoded values.
class PSLivePage
{
public:
    explicit PSLivePage(PSDocument &document) : m_document(document) {}

    // The preview's gallery: the list of the thumbnails and the launch script.
    VTHTMLTag::Ptr galleryTag(const QVariantList &thumbnails, const QVariantList &images) const;
    // div#<id>.vt_photoswipe, empty.
    VTHTMLTag::Ptr galleryElementTag() const;
    // div.vtps-container > div.vtps-inner > ul of the entries.
    static VTHTMLTag::Ptr listContainerTag(const QList<PSGalleryEntry> &entries);
    // The preview's entries: thumbnail infos paired with the large-image infos of the same index.
    QList<PSGalleryEntry> previewEntries(const QVariantList &thumbnails, const QVariantList &images,
                                         const QString &postfix = QString()) const;

    void rebuild(const QVariantList &thumbnails) const;
    void patchImages(const QVariantList &images) const;
    void settingDidChange(int index) const;

private:
    void wake(bool share, bool hover) const;
    void call(const QString &method, const QJsonArray &arguments) const;
    void updateTextRule(const QString &selector, const QString &font, qint64 size, const QColor &colour) const;

    PSDocument &m_document;
};
