#pragma once

// The process's cache of thumbnails for the browser views.
//
// One VTImageCacheEntry per file path and thumbnail side makes the thumbnail once, in the
// background, and keeps it; any number of VTCachedImage proxies, which the views hold and watch,
// share the entry. When the last proxy of an entry goes, the entry leaves the cache (and a job
// still waiting for it is cancelled); a later request for the path makes a new entry and decodes
// again.
//
// A thumbnail is the file's picture, turned as its EXIF orientation says, fitted into a square of
// thumbnailSide() pixels (smaller pictures are scaled up to fit): 400 on a screen of one device
// pixel per point, more on a denser one (thumbnailSide(ratio)), so that a thumbnail keeps the
// same detail per point on every screen. A JPEG is decoded at the smallest DCT scale that still
// covers the fit, inside the process's decoding budget (VTImageDecoder); a file that cannot be
// made into a picture gets missingThumb().
//
// Threads: the cache, its entries and the proxies live on the GUI thread; they are made, asked and
// destroyed there. Thumbnails are made on a queue that runs one job per core, started in request
// order; the finished thumbnail is stored and announced on the GUI thread, so every thumbChanged()
// arrives there.

#include "model/VTDecodingBudget.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <utility>

class VTCachedImage;
class VTImageCacheEntry;
class VTOperation;
class VTOperationQueue;
class VTSecurityBookmark;

class VTImageCache
{
public:
    // A cache of its own, running `concurrentJobs` thumbnail jobs at once (below 1: one per core).
    explicit VTImageCache(int concurrentJobs = 0);
    // Cancels the jobs not started and waits for the running ones. Destroy every proxy first.
    ~VTImageCache();
    VTImageCache(const VTImageCache &) = delete;
    VTImageCache &operator=(const VTImageCache &) = delete;

    // The shared cache, made on first use and never destroyed.
    static VTImageCache &sharedImageCache();
    // The picture for images whose file is missing or unreadable: the application's resource
    // "404-thumb", loaded once.
    static QImage missingThumb();
    // The box thumbnails are fitted into, in pixels, on a screen of one device pixel per point.
    static constexpr int thumbnailSide() { return 400; }
    // The box for a screen of `devicePixelRatio` device pixels per point: thumbnailSide() scaled
    // by the ratio and rounded up, never smaller than thumbnailSide().
    static int thumbnailSide(double devicePixelRatio);

    // A new proxy of the entry for `path` and `side` (made now when there is none). No proxy for
    // an empty path or a side below 1.
    std::unique_ptr<VTCachedImage> thumbForPath(const QString &path, int side = thumbnailSide());
    // The same for the path the bookmark resolves to now; no proxy (and nothing stored) when it
    // resolves to none.
    std::unique_ptr<VTCachedImage> thumbForBookmark(const std::shared_ptr<VTSecurityBookmark> &bookmark,
                                                    int side = thumbnailSide());
    // Full images are not cached: always no proxy.
    std::unique_ptr<VTCachedImage> imageForPath(const QString &path);
    std::unique_ptr<VTCachedImage> imageForBookmark(const std::shared_ptr<VTSecurityBookmark> &bookmark);

    // An entry's last proxy went: the entry leaves the cache, if it is still the one held for its
    // path (an old entry revived and released again leaves a newer one alone).
    void imageNoLongerRequired(VTImageCacheEntry *entry);

    // The entry held for `path` and `side`, if any.
    std::shared_ptr<VTImageCacheEntry> entryForPath(const QString &path, int side = thumbnailSide()) const;
    int entryCount() const { return int(m_images.size()); }
    // Bytes of the thumbnails held by the cache's entries.
    qint64 thumbnailBytesHeld() const;
    // How many thumbnail jobs have run to the end (each decodes its file once at most).
    quint64 thumbnailsMade() const { return m_thumbnailsMade.load(); }

    // The budget decodes are reserved in: the process's shared one unless set (before any request).
    void setDecodingBudget(VTDecodingBudget &budget) { m_budget = &budget; }
    VTDecodingBudget &decodingBudget() const { return *m_budget; }

    void addThumbLoadOperation(std::shared_ptr<VTOperation> operation);
    // Blocks until every queued thumbnail job has ended (benchmarks and tests); results still
    // arrive through the GUI thread's event loop.
    void waitForThumbnailJobs();

    // What a thumbnail job makes of one file: the picture fitted into `side` x `side` pixels (null
    // when the file gives none) and the file's pixel size as shown (invalid then). Any thread.
    struct Thumbnail
    {
        QImage image;
        QSize sourceSize;
    };
    static Thumbnail makeThumbnail(const QString &path, VTDecodingBudget &budget, int side = thumbnailSide());

private:
    friend class VTImageCacheEntry;
    using Key = std::pair<QString, int>;
    std::unique_ptr<VTCachedImage> proxyForPath(const QString &path, int side,
                                                const std::shared_ptr<VTSecurityBookmark> &bookmark);
    void countThumbnailMade() { ++m_thumbnailsMade; }

    QHash<Key, std::shared_ptr<VTImageCacheEntry>> m_images;
    std::unique_ptr<VTOperationQueue> m_thumbQueue;
    VTDecodingBudget *m_budget = &VTDecodingBudget::shared();
    std::atomic<quint64> m_thumbnailsMade{0};
};

// The cache's record of one file: its thumbnail, made once, and how many proxies use it.
class VTImageCacheEntry : public QObject, public std::enable_shared_from_this<VTImageCacheEntry>
{
    Q_OBJECT
    Q_PROPERTY(QImage thumb READ thumb NOTIFY thumbChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    VTImageCacheEntry(VTImageCache *cache, const QString &path, int side = VTImageCache::thumbnailSide(),
                      std::shared_ptr<VTSecurityBookmark> bookmark = nullptr);
    ~VTImageCacheEntry() override;

    VTImageCache *cache() const { return m_cache; }
    QString path() const { return m_path; }
    // The box its thumbnail is fitted into.
    int side() const { return m_side; }
    const std::shared_ptr<VTSecurityBookmark> &bookmark() const { return m_bookmark; }

    // The thumbnail; null until it is made. The first call queues the job that makes it.
    QImage thumb();
    // The thumbnail if made, without asking for it.
    QImage madeThumb() const { return m_thumb; }
    // Full images are not made: always null.
    QImage image();
    bool thumbRequested() const { return m_thumbRequested; }
    bool imageRequested() const { return m_imageRequested; }
    // The file's pixel size as shown, as the thumbnail's decode measured it; invalid until the
    // thumbnail is made, and when the file gave none.
    QSize sourceSize() const { return m_sourceSize; }

    // A new proxy of this entry (another client).
    std::unique_ptr<VTCachedImage> cachedImage();
    qint64 clientCount() const { return m_clientCount; }
    void clientRetain();
    // The last client leaving cancels a job that has not finished and takes the entry out of
    // the cache.
    void clientRelease();

    // Stores a finished thumbnail and announces it (GUI thread).
    void setThumb(const QImage &thumb, QSize sourceSize);

signals:
    void thumbChanged();
    void imageChanged();

private:
    VTImageCache *m_cache;
    QString m_path;
    int m_side;
    std::shared_ptr<VTSecurityBookmark> m_bookmark;
    QImage m_thumb;
    QSize m_sourceSize;
    std::shared_ptr<VTOperation> m_thumbOperation;
    qint64 m_clientCount = 0;
    bool m_thumbRequested = false;
    bool m_imageRequested = false;
};

// A client's handle on a cache entry: its thumb and image mirror the entry's, announced when the
// entry's change. Destroying it releases the client; copy() makes another client.
class VTCachedImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QImage thumb READ thumb NOTIFY thumbChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    explicit VTCachedImage(std::shared_ptr<VTImageCacheEntry> entry);
    ~VTCachedImage() override;

    std::unique_ptr<VTCachedImage> copy() const;
    const std::shared_ptr<VTImageCacheEntry> &imageCacheEntry() const { return m_entry; }

    // The entry's thumbnail (asking starts the background work) and image.
    QImage thumb() { return m_entry->thumb(); }
    QImage image() { return m_entry->image(); }
    // See VTImageCacheEntry::sourceSize().
    QSize sourceSize() const { return m_entry->sourceSize(); }

signals:
    void thumbChanged();
    void imageChanged();

private:
    std::shared_ptr<VTImageCacheEntry> m_entry;
};
