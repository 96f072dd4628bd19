#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class VTDeferredCall;
class VTDocument;

// Turns one document's model changes into the theme document's live-preview calls: file-status
// changes as images added or removed, every other change collected into a thumbnail, a
// large-image and a document batch, each delivered once on the next event-loop turn however many
// changes arrive in this one. File-status changes go first: a theme hears of an image found or
// gone before any batch that may name it. (A thousand photos found missing at once, on a disk
// taken away, are one call with the whole array, not a thousand.)
//
// While preview updates are off (a drag or slider is tracking) changes are stashed, one entry per
// image and change type and one per document change type, keeping the first old value and the
// newest new value; switching updates on replays them. An image's entry follows the image, so a
// replay after images moved reaches the image that changed, under its current index, and the
// entry of an image removed meanwhile is dropped.
class VTPreviewChangeForwarder : public QObject
{
    Q_OBJECT

public:
    // What the forwarder reads of its document and where its calls go.
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual bool themeRequiresThumbnails() const = 0;
        // A theme change is running: the page is rebuilt whole when it ends.
        virtual bool themeChangeInProgress() const = 0;
        virtual bool isUndoingOrRedoing() const = 0;
        // The image's information as the theme sees it; none for an image that is not exported.
        virtual std::optional<QVariantMap> exportedImageInfo(qsizetype index, bool asThumb) const = 0;
        virtual QVariantList exportedImageInfoArray(bool forThumbs) const = 0;
        // The image object at an index, and the index of one (-1 when it is no longer there).
        virtual QObject *imageAtIndex(qsizetype index) const = 0;
        virtual qsizetype indexOfImage(const QObject *image) const = 0;
        // Passthrough was switched on by the user: warn about images a browser cannot show.
        virtual void warnUserIfInvalidForPassthrough() = 0;

        // The theme document's calls.
        virtual void imagesAdded(const QVariantList &thumbnails) = 0;
        virtual void imagesRemoved(const QVariantList &thumbnails) = 0;
        virtual void thumbsDidPropertyChange(const QVariantList &thumbnails) = 0;
        virtual void imagesDidPropertyChange(const QVariantList &images) = 0;
        virtual void documentDidPropertyChange(const QVariantMap &changes) = 0;
    };

    // Changes whose user info names another document than `document` are ignored.
    VTPreviewChangeForwarder(const VTDocument *document, Client &client, QObject *parent = nullptr);
    ~VTPreviewChangeForwarder() override;

    // The user info of VTImagePropertyChangedNotification / VTDocumentPropertyChangedNotification.
    void imagePropertyChanged(const QVariantMap &userInfo);
    void documentPropertyChanged(const QVariantMap &userInfo);

    bool areUpdatesEnabled() const { return m_updatesEnabled; }
    // No nesting: one enable ends any number of disables, and replays what was stashed.
    void disableUpdates() { m_updatesEnabled = false; }
    void enableUpdates();

    // Drops pending batches and the stash (the document's data is being replaced or closed).
    void discardPendingChanges();

private:
    struct StashedImageChange {
        QPointer<QObject> image;
        QString changeType;
        QVariantMap userInfo;
    };

    bool isOwnChange(const QVariantMap &userInfo) const;
    void forwardImageChange(const QVariantMap &userInfo);
    void forwardDocumentChange(const QVariantMap &userInfo);
    void stashImageChange(const QVariantMap &userInfo);
    void stashDocumentChange(const QVariantMap &userInfo);
    void deliverThumbChanges();
    void deliverImageChanges();
    void deliverDocumentChanges();
    void deliverFileStatusChanges();

    const VTDocument *m_document;
    Client &m_client;
    bool m_updatesEnabled = true;
    QVariantList m_thumbChanges;
    QVariantList m_imageChanges;
    QVariantMap m_documentChanges;
    VTDeferredCall *m_thumbDelivery;
    VTDeferredCall *m_imageDelivery;
    VTDeferredCall *m_documentDelivery;
    VTDeferredCall *m_fileStatusDelivery;
    // File-status transitions waiting for delivery: images found again, images gone missing.
    bool m_imagesFound = false;
    bool m_imagesMissing = false;
    QList<StashedImageChange> m_stashedImageChanges;
    QList<QVariantMap> m_stashedDocumentChanges;
};
