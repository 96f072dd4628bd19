#pragma once

// The process's cache of thumbnails for the browser views.
//
// One VTImageCacheEntry per file path and thumbnail side makes the thumbnail once, in the
// background, and keeps it; any number of VTCachedImage proxies, which the views hold and watch,
// share the entry. When the last proxy of an entry goes, the entry leaves the cache (and a job
// still waiting for it is cancelled); a later request for the path makes a new entry and decodes
// again.
//
// The pixels the cache keeps are bounded by a budget, not by the gallery: a grid holds a proxy per
// item for as long as the item lives, so a gallery scrolled end to end would otherwise keep every
// thumbnail (about 400 KiB each at one device pixel per point, four times that at two). The cache
// counts the bytes of the thumbnails its entries hold and the order they were last asked for
// (thumb()); when a newly made thumbnail takes the total past the budget, the least recently asked
// entries give their pixels back but stay in the cache with their proxies and their source size.
// Asking such an entry again queues its job again and answers null meanwhile; thumbChanged()
// announces the new picture as it did the first. Dropping announces nothing: the views draw what
// thumb() answers when they next paint. The newly made thumbnail itself is never dropped, and the
// shared missingThumb() costs nothing and is never dropped.
//
// The default budget, defaultThumbnailBudget() (1 GiB), holds about 420 thumbnails of the largest
// shape (square) at two device pixels per point and about 1,700 at one. What is on screen is never
// dropped while the budget is above twice the pictures one screen shows: the grid asks every cell
// it paints, so a visible entry can only lose its place to entries painted after it, and while it
// stays on screen those lie within one screen's height of it, at most two screens of cells. Cells
// are at least 250 points a side, so even a 3840 x 2160-point window shows about a hundred, 256 MiB
// of square thumbnails at two device pixels per point: the default holds four such screens.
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
    // Bytes of the thumbnails held by the cache's entries (not counting the shared missingThumb()).
    qint64 thumbnailBytesHeld() const { return m_thumbnailBytesHeld; }
    // How many times an entry has given its thumbnail's pixels back to stay within the budget.
    quint64 thumbnailsDropped() const { return m_thumbnailsDropped; }

    // The bytes of thumbnails kept before the least recently asked give their pixels back.
    static constexpr qint64 defaultThumbnailBudget() { return qint64(1) << 30; }
    qint64 thumbnailBudget() const { return m_thumbnailBudget; }
    // Sets the budget (tests, benchmarks); what is held beyond a lower one is dropped at once, all
    // but the most recently asked thumbnail.
    void setThumbnailBudget(qint64 bytes);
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

    // The recency list of the entries whose pixels count against the budget (GUI thread): an entry
    // joins it at the front when its thumbnail is made or when it gains its first client again,
    // moves to the front when asked and leaves it when it drops its pixels or loses its last client.
    void thumbHeld(VTImageCacheEntry *entry);
    void thumbAsked(VTImageCacheEntry *entry);
    void thumbLetGo(VTImageCacheEntry *entry);
    void linkAtFront(VTImageCacheEntry *entry);
    void unlink(VTImageCacheEntry *entry);
    // Drops the least recently asked pixels until the total is within the budget, sparing `spared`.
    void trimToBudget(const VTImageCacheEntry *spared);

    QHash<Key, std::shared_ptr<VTImageCacheEntry>> m_images;
    std::unique_ptr<VTOperationQueue> m_thumbQueue;
    VTDecodingBudget *m_budget = &VTDecodingBudget::shared();
    std::atomic<quint64> m_thumbnailsMade{0};
    VTImageCacheEntry *m_mostRecentlyAsked = nullptr;
    VTImageCacheEntry *m_leastRecentlyAsked = nullptr;
    qint64 m_thumbnailBytesHeld = 0;
    qint64 m_thumbnailBudget = defaultThumbnailBudget();
    quint64 m_thumbnailsDropped = 0;
};

// The cache's record of one file: its thumbnail, made once (and again if the cache's budget made it
// give the pixels back), and how many proxies use it.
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

    // The thumbnail; null until it is made, and after the cache dropped its pixels until it is made
    // again. The first call (and the first after a drop) queues the job that makes it; every call
    // counts as a use for the cache's budget.
    QImage thumb();
    // The thumbnail if made and held, without asking for it.
    QImage madeThumb() const { return m_thumb; }
    // Full images are not made: always null.
    QImage image();
    bool thumbRequested() const { return m_thumbRequested; }
    bool imageRequested() const { return m_imageRequested; }
    // The file's pixel size as shown, as the thumbnail's decode measured it; invalid until the
    // thumbnail is made, and when the file gave none. It stays when the pixels are dropped.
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
    friend class VTImageCache;
    // Whether the pixels count against the cache's budget: a thumbnail of its own, held while the
    // entry has clients (the shared missingThumb() costs nothing).
    bool holdsCountedThumb() const;
    // Gives the pixels back; the next thumb() makes them again.
    void dropThumb();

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
    // The cache's recency list, and the bytes counted while on it.
    VTImageCacheEntry *m_moreRecentlyAsked = nullptr;
    VTImageCacheEntry *m_lessRecentlyAsked = nullptr;
    qint64 m_countedBytes = 0;
    bool m_inRecencyList = false;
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
