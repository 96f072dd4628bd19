#pragma once

#include <QJsonArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

class LXDocument;

// Keeps Lumenfix's live preview page in step without reloading it: it sets properties of the
// page's style rules (found by their special selectors), rebuilds the gallery list through the
// preview helpers of "lumenfix-insert.js", swaps web-font links and calls the page script's
// window functions. Every value reaches the page JSON-encoded. Reading the shown slide's index
// and acting on it happen in one page script, so nothing can change in between. Without a page
// nothing happens.
class LXLivePage
{
public:
    explicit LXLivePage(LXDocument &document) : m_document(document) {}

    // The ids of the title's and the caption's web-font links ("#" is part of each id).
    static const QStringList &webFontLinkIds();
    // The script that tells the page script its size may have changed.
    static const QString ResizeEventScript;

    void applyAllSettings() const;
    void settingDidChange(int index);

    void updateControlStyleCSS() const;
    void updateBackgroundOverlayColourCSS() const;
    void updateThumbCSS() const;
    void updateImageCSS() const;
    void updateTitleCSS() const;
    void updateCaptionCSS() const;
    // The gallery's maximum width for a first thumbnail of `size`.
    void updateThumbSizeCSS(const QSizeF &size) const;
    // The stack and the group class follow the stack setting and the number of images.
    void updateThumbStack() const;

    // The number of images the page's list holds, as it was built or rebuilt.
    void setImageCount(qsizetype count) { m_imageCount = count; }
    void regenerateListEntriesFromImageArray(const QVariantList &thumbnails);
    // Images added, removed or moved: the list is rebuilt and the shown slide kept inside it; an
    // emptied gallery reloads the page.
    void imageListChanged(const QVariantList &thumbnails);
    void thumbsDidPropertyChange(const QVariantList &thumbnails) const;
    void imagesDidPropertyChange(const QVariantList &images) const;

private:
    // Captions shown or hidden, or hidden by themselves: the entries carry their texts by the
    // new setting, the page script learns the option, and the shown slide is shown again.
    void captionOptionChanged(const QString &option, bool value);
    // Whether the images' double-size flag differs from the page's; the page is then reloaded.
    bool reloadsForRetinaChange(const QVariantList &images) const;
    // Appends a slide link's setAttributes arguments as literals: its id, then [[name, value], ...].
    void appendLinkArguments(QString &arguments, qint64 index, const QVariantMap &information) const;
    QSizeF firstThumbnailSize(const QVariantList &thumbnails) const;
    QVariantList galleryThumbnails() const;

    LXDocument &m_document;
    qsizetype m_imageCount = 0;
};
