/*
 * Hands out proxies that share one entry per path and side, and makes each entry's thumbnail on a
 * worker queue once it is asked for. A request goes from proxy to entry, which queues a job; the
 * job decodes and scales the file, then posts the result to the main thread, where the entry
 * stores and announces it. Storing puts the entry at the front of a linked list whose byte total
 * is held to a budget by emptying entries from the back. Jobs hold entries weakly but the cache by
 * a bare pointer, so the cache must outlive them.
 */
#include "model/VTImageCache.h"

#include "model/VTGeometryFunctions.h"
#include "model/VTImageDecoder.h"
#include "model/VTImageSource.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTBundle.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"
#include "platform/VTOperationQueue.h"

#include <QThread>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A copy of `image` in pages of its own, given back to the system when the last copy goes.
//
// Thumbnails live as long as the gallery is shown, while the decodes they are made from live
// for an instant and are larger. From the heap, each thumbnail would land between the holes the
// decodes around it leave and keep them from being given back, so the process would grow with
// the gallery by more than its thumbnails. Kept apart, what the decodes leave is reused by the
// next decodes.
QImage keptApart(const QImage &image)
{
    // sizeInBytes() counts whole scanlines, padding included, so the same bytesPerLine() describes
    // the copy. An empty picture has length 0, which mmap() refuses, so it takes the failure path
    // and is returned as it is.
    const size_t length = size_t(image.sizeInBytes());
    void *pages = length ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                         : MAP_FAILED;
    if (pages == MAP_FAILED)
        return image;
    std::memcpy(pages, image.constBits(), length);
    struct Mapping { void *pages; size_t length; };
    // QImage does not own a buffer handed to it; it calls the cleanup function when the last copy
    // sharing the buffer goes. munmap() needs the length too, hence the Mapping.
    return QImage(static_cast<uchar *>(pages), image.width(), image.height(), image.bytesPerLine(), image.format(),
                  [](void *info) {
                      auto *mapping = static_cast<Mapping *>(info);
                      munmap(mapping->pages, mapping->length);
                      delete mapping;
                  },
                  new Mapping{pages, length});
}

} // namespace

// ---- The cache

VTImageCache::VTImageCache(int concurrentJobs)
    : m_thumbQueue(std::make_unique<VTOperationQueue>(concurrentJobs >= 1 ? concurrentJobs
                                                                          : std::max(1, QThread::idealThreadCount())))
{
}

VTImageCache::~VTImageCache()
{
    // Cancelling first lets waiting jobs return at their first check. The wait cannot be left out:
    // a running job still counts itself in this cache through a bare pointer.
    m_thumbQueue->cancelAllOperations();
    m_thumbQueue->waitUntilAllOperationsAreFinished();
}

VTImageCache &VTImageCache::sharedImageCache()
{
    // Never destroyed: proxies may outlive every other object of the application.
    static VTImageCache *const cache = new VTImageCache();
    return *cache;
}

QImage VTImageCache::missingThumb()
{
    // Copies of one QImage share its cacheKey(), and holdsCountedThumb() recognises this picture
    // by that key, so it has to be one image handed out as copies.
    static const QImage thumb = VTBundle::mainBundle()->imageForResource(QStringLiteral("404-thumb"));
    return thumb;
}

int VTImageCache::thumbnailSide(double devicePixelRatio)
{
    // Written as a negation so that NaN also gives 400, as ratios of 1 and below do.
    if (!(devicePixelRatio > 1))
        return thumbnailSide();
    // A ratio such as 1.25 read as 1.2500000001 still gives 500.
    return int(std::ceil(thumbnailSide() * devicePixelRatio - 1e-6));
}

std::unique_ptr<VTCachedImage> VTImageCache::thumbForPath(const QString &path, int side)
{
    return proxyForPath(path, side, nullptr);
}

std::unique_ptr<VTCachedImage> VTImageCache::thumbForBookmark(const std::shared_ptr<VTSecurityBookmark> &bookmark,
                                                              int side)
{
    if (!bookmark)
        return nullptr;
    const QUrl url = bookmark->securityURL();
    // A URL that is not a local file becomes an empty path, which proxyForPath() turns down. The
    // bookmark is stored only when this call makes the entry.
    return proxyForPath(url.isLocalFile() ? url.toLocalFile() : QString(), side, bookmark);
}

std::unique_ptr<VTCachedImage> VTImageCache::imageForPath(const QString &)
{
    return nullptr;
}

std::unique_ptr<VTCachedImage> VTImageCache::imageForBookmark(const std::shared_ptr<VTSecurityBookmark> &)
{
    return nullptr;
}

std::unique_ptr<VTCachedImage> VTImageCache::proxyForPath(const QString &path, int side,
                                                         const std::shared_ptr<VTSecurityBookmark> &bookmark)
{
    if (path.isEmpty() || side < 1)
        return nullptr;
    // operator[] stores a null pointer for a new key, so the arguments are checked before it and
    // the slot is filled right after. One file asked for at sides 400 and 800 has two entries and
    // is decoded for each.
    std::shared_ptr<VTImageCacheEntry> &entry = m_images[Key(path, side)];
    if (!entry)
        entry = std::make_shared<VTImageCacheEntry>(this, path, side, bookmark);
    return entry->cachedImage();
}

void VTImageCache::imageNoLongerRequired(VTImageCacheEntry *entry)
{
    const auto found = m_images.constFind(Key(entry->path(), entry->side()));
    if (found != m_images.constEnd() && found->get() == entry)
        m_images.erase(found);
}

std::shared_ptr<VTImageCacheEntry> VTImageCache::entryForPath(const QString &path, int side) const
{
    return m_images.value(Key(path, side));
}

void VTImageCache::setThumbnailBudget(qint64 bytes)
{
    m_thumbnailBudget = std::max<qint64>(0, bytes);
    trimToBudget(m_mostRecentlyAsked);
}

void VTImageCache::thumbHeld(VTImageCacheEntry *entry)
{
    // Any earlier count is taken back first, so an entry given a second picture is not counted
    // twice. The bytes are remembered in the entry because m_thumb may already be another picture
    // when they are subtracted.
    thumbLetGo(entry);
    if (!entry->holdsCountedThumb())
        return;
    entry->m_countedBytes = entry->m_thumb.sizeInBytes();
    m_thumbnailBytesHeld += entry->m_countedBytes;
    linkAtFront(entry);
    trimToBudget(entry);
}

void VTImageCache::thumbAsked(VTImageCacheEntry *entry)
{
    if (!entry->m_inRecencyList || entry == m_mostRecentlyAsked)
        return;
    unlink(entry);
    linkAtFront(entry);
}

void VTImageCache::thumbLetGo(VTImageCacheEntry *entry)
{
    if (!entry->m_inRecencyList)
        return;
    unlink(entry);
    m_thumbnailBytesHeld -= entry->m_countedBytes;
    entry->m_countedBytes = 0;
}

void VTImageCache::linkAtFront(VTImageCacheEntry *entry)
{
    entry->m_lessRecentlyAsked = m_mostRecentlyAsked;
    entry->m_moreRecentlyAsked = nullptr;
    if (m_mostRecentlyAsked)
        m_mostRecentlyAsked->m_moreRecentlyAsked = entry;
    else
        m_leastRecentlyAsked = entry;
    m_mostRecentlyAsked = entry;
    entry->m_inRecencyList = true;
}

void VTImageCache::unlink(VTImageCacheEntry *entry)
{
    // No neighbour on one side means the entry was at that end, so the cache's end pointer moves
    // instead. Removing the sole entry leaves both ends null.
    if (entry->m_moreRecentlyAsked)
        entry->m_moreRecentlyAsked->m_lessRecentlyAsked = entry->m_lessRecentlyAsked;
    else
        m_mostRecentlyAsked = entry->m_lessRecentlyAsked;
    if (entry->m_lessRecentlyAsked)
        entry->m_lessRecentlyAsked->m_moreRecentlyAsked = entry->m_moreRecentlyAsked;
    else
        m_leastRecentlyAsked = entry->m_moreRecentlyAsked;
    entry->m_moreRecentlyAsked = entry->m_lessRecentlyAsked = nullptr;
    entry->m_inRecencyList = false;
}

void VTImageCache::trimToBudget(const VTImageCacheEntry *spared)
{
    // Both callers spare the front entry, so meeting it at the back means no other is left, and
    // the total may then stay over budget. With 1,500,000 bytes allowed, three thumbnails of
    // 640,000 make 1,920,000; one drop brings that to 1,280,000 and the loop ends.
    while (m_thumbnailBytesHeld > m_thumbnailBudget && m_leastRecentlyAsked && m_leastRecentlyAsked != spared) {
        VTImageCacheEntry *oldest = m_leastRecentlyAsked;
        thumbLetGo(oldest);
        oldest->dropThumb();
        ++m_thumbnailsDropped;
    }
}

void VTImageCache::addThumbLoadOperation(std::shared_ptr<VTOperation> operation)
{
    m_thumbQueue->addOperation(std::move(operation));
}

void VTImageCache::waitForThumbnailJobs()
{
    m_thumbQueue->waitUntilAllOperationsAreFinished();
}

VTImageCache::Thumbnail VTImageCache::makeThumbnail(const QString &path, VTDecodingBudget &budget, int side)
{
    const VTImageSource source = VTImageSource::read(path, budget.capacity());
    if (!source.isUsable() || side < 1)
        return {};
    const QSize shown = source.orientedSize();
    const QRectF fitted = QLSAspectFitRectInRect(QLSRectPlacementZeroOrigin, QRectF(0, 0, side, side),
                                                 QRectF(QPointF(0, 0), QSizeF(shown)));
    // A 4000 x 3000 picture in a box of 400 gives 400 x 300, a resolution of 0.1. A 10000 x 10
    // strip comes to 400 x 0.4, whose height would round to 0 without the floor of one pixel.
    const QSize size(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
    const double resolution =
        std::max(fitted.width() / double(shown.width()), fitted.height() / double(shown.height()));

    // Declared ahead of the decoded picture and so destroyed after it: the reservation stays in
    // scope while the decode is being scaled.
    VTDecodingBudget::Reservation reservation;
    const QImage decoded = VTImageDecoder::decode(
        source, VTImageDecoder::decodeSizeFor(source, resolution, budget.capacity()), budget, reservation);
    if (decoded.isNull())
        return {};
    Thumbnail thumbnail;
    thumbnail.sourceSize = shown;
    thumbnail.image = keptApart(decoded.size() == size
                                    ? decoded
                                    : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumbnail;
}

// ---- Entries

VTImageCacheEntry::VTImageCacheEntry(VTImageCache *cache, const QString &path, int side,
                                     std::shared_ptr<VTSecurityBookmark> bookmark)
    : m_cache(cache), m_path(path), m_side(side), m_bookmark(std::move(bookmark))
{
}

VTImageCacheEntry::~VTImageCacheEntry()
{
    if (m_thumbOperation)
        m_thumbOperation->cancel();
    // The list links entries by raw pointers, so an entry has to leave it before its memory goes.
    if (m_inRecencyList)
        m_cache->thumbLetGo(this);
}

QImage VTImageCacheEntry::thumb()
{
    if (!m_thumb.isNull()) {
        m_cache->thumbAsked(this);
        return m_thumb;
    }
    if (m_thumbRequested)
        return m_thumb;
    m_thumbRequested = true;
    // The job holds the entry weakly: an entry whose clients are all gone is not kept for it.
    const std::weak_ptr<VTImageCacheEntry> entry = weak_from_this();
    VTImageCache *cache = m_cache;
    VTDecodingBudget *budget = &cache->decodingBudget();
    const QString path = m_path;
    const int side = m_side;
    m_thumbOperation = VTOperation::create([entry, cache, budget, path, side](VTOperation &operation) {
        if (operation.isCancelled())
            return;
        VTImageCache::Thumbnail thumbnail = VTImageCache::makeThumbnail(path, *budget, side);
        cache->countThumbnailMade();
        // Checked again because the last client may have gone during the decode; the run is
        // counted either way.
        if (operation.isCancelled())
            return;
        VTMainThread::runAsync([entry, thumbnail] {
            if (const auto alive = entry.lock())
                alive->setThumb(thumbnail.image.isNull() ? VTImageCache::missingThumb() : thumbnail.image,
                                thumbnail.sourceSize);
        });
    });
    m_cache->addThumbLoadOperation(m_thumbOperation);
    return m_thumb;
}

QImage VTImageCacheEntry::image()
{
    m_imageRequested = true;
    return {};
}

void VTImageCacheEntry::setThumb(const QImage &thumb, QSize sourceSize)
{
    m_thumbOperation.reset();
    // Made again after a drop from a file that has since become unreadable: the size measured
    // before still describes the picture the item was laid out with.
    if (sourceSize.isValid() || !m_sourceSize.isValid())
        m_sourceSize = sourceSize;
    m_thumb = thumb;
    // thumbHeld() reads m_thumb, so the picture is stored first. It may empty other entries but
    // spares this one, so slots of thumbChanged() find the picture in place. Without clients the
    // picture stays uncounted until clientRetain().
    m_cache->thumbHeld(this);
    emit thumbChanged();
}

bool VTImageCacheEntry::holdsCountedThumb() const
{
    return m_clientCount > 0 && !m_thumb.isNull() && m_thumb.cacheKey() != VTImageCache::missingThumb().cacheKey();
}

void VTImageCacheEntry::dropThumb()
{
    m_thumb = QImage();
    // Without this, thumb() would take the job for still under way and go on answering null.
    m_thumbRequested = false;
}

std::unique_ptr<VTCachedImage> VTImageCacheEntry::cachedImage()
{
    return std::make_unique<VTCachedImage>(shared_from_this());
}

void VTImageCacheEntry::clientRetain()
{
    // An entry revived with its pixels counts again.
    if (++m_clientCount == 1)
        m_cache->thumbHeld(this);
}

void VTImageCacheEntry::clientRelease()
{
    if (--m_clientCount > 0)
        return;
    m_cache->thumbLetGo(this);
    // A finished job whose result is still on its way to the main thread is left alone, and the
    // request flag stays set, so a revived entry takes that result instead of queueing a second
    // job.
    if (m_thumbOperation && !m_thumbOperation->isFinished()) {
        // Nobody waits for this thumbnail any more; an entry revived later asks again.
        m_thumbOperation->cancel();
        m_thumbOperation.reset();
        m_thumbRequested = false;
    }
    // Comes last because it may give up the cache's reference to this entry. The proxy calling
    // from its destructor holds its own reference until the destructor body has ended, which keeps
    // the entry alive through this call.
    m_cache->imageNoLongerRequired(this);
}

// ---- Proxies

VTCachedImage::VTCachedImage(std::shared_ptr<VTImageCacheEntry> entry) : m_entry(std::move(entry))
{
    m_entry->clientRetain();
    connect(m_entry.get(), &VTImageCacheEntry::thumbChanged, this, &VTCachedImage::thumbChanged);
    connect(m_entry.get(), &VTImageCacheEntry::imageChanged, this, &VTCachedImage::imageChanged);
}

VTCachedImage::~VTCachedImage()
{
    disconnect(m_entry.get(), nullptr, this, nullptr);
    m_entry->clientRelease();
}

std::unique_ptr<VTCachedImage> VTCachedImage::copy() const
{
    return m_entry->cachedImage();
}
