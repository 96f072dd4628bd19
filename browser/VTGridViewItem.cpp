/*
 * Keeps one gallery item's state and tells views and the linked image when it changes. The setters
 * end in store(), which assigns, emits the property's signal and then calls the link handler.
 * Looking up the file through the bookmark updates status and path as a side effect. thumb() uses
 * that lookup to get a cache proxy, whose later signal comes back through cachedThumbChanged().
 * The layout methods combine a framing with the source size, which is measured on demand.
 */
#include "browser/VTGridViewItem.h"

#include "model/VTFileUtilities.h"
#include "model/VTGeometryFunctions.h"

#include <QImageReader>
#include <QMetaMethod>

namespace {

const QSizeF SubstituteSourceSize(100, 100);

} // namespace

VTGridViewItem::VTGridViewItem(std::shared_ptr<VTSecurityBookmark> bookmark, QObject *parent)
    : VTGridViewItem(std::move(bookmark), QString(), QString(), QString(), QString(), Framing(), Framing(), parent)
{
}

VTGridViewItem::VTGridViewItem(std::shared_ptr<VTSecurityBookmark> bookmark, const QString &filePath,
                               const QString &title, const QString &description, const QString &linkURL,
                               const Framing &thumb, const Framing &large, QObject *parent)
    : QObject(parent)
{
    // Without a bookmark the status keeps its default, missing.
    if (bookmark)
        setBookmark(std::move(bookmark));
    // A path found through the bookmark wins; the passed path is used only when the bookmark gave
    // none.
    if (m_filePath.isNull())
        m_filePath = filePath;
    // The remaining values go through the setters so that the same rules apply as for later edits,
    // such as normalizing rotations.
    setTitle(title);
    setItemDescription(description);
    setLinkURL(linkURL);
    setThumbZoom(thumb.zoom);
    setThumbOffset(thumb.offset);
    setThumbRotation(thumb.rotation);
    setThumbCrop(thumb.crop);
    setLargeZoom(large.zoom);
    setLargeOffset(large.offset);
    setLargeRotation(large.rotation);
    setLargeCrop(large.crop);
}

// An equal value ends here without a signal, so two objects that mirror each other do not keep
// echoing a change. QPointF and QSizeF compare with a tolerance, so a minute difference counts as
// no change.
template<typename T>
bool VTGridViewItem::store(T &member, const T &value, void (VTGridViewItem::*changed)())
{
    if (member == value)
        return false;
    // Assigned before the signal, so that slots reading the property get the new value.
    member = value;
    emit(this->*changed)();
    // The handler runs after the signal's slots and is told which property changed by the
    // meta-method index of its notify signal.
    if (m_linkChanged)
        m_linkChanged(QMetaMethod::fromSignal(changed).methodIndex());
    return true;
}

// The general framingChanged() follows the specific signal and is skipped when nothing changed.
// Its flag is true for the two zoom setters and false for offset, rotation and crop.
template<typename T>
void VTGridViewItem::storeFraming(T &member, const T &value, void (VTGridViewItem::*changed)(), bool zoom)
{
    if (store(member, value, changed))
        emit framingChanged(zoom);
}

// A bookmark that does not resolve leaves the former path in place; only the status tells that the
// file is missing. The result of store() is not looked at, so setting the same bookmark again
// still resolves it and drops the thumbnail.
void VTGridViewItem::setBookmark(std::shared_ptr<VTSecurityBookmark> bookmark)
{
    store(m_bookmark, bookmark, &VTGridViewItem::bookmarkChanged);
    VTImageFileStatus status = VTImageFileStatusMissing;
    if (m_bookmark) {
        const QUrl url = m_bookmark->securityURL();
        if (!url.isEmpty()) {
            // The path is set before the status, so slots of fileStatusChanged() already see the
            // new path.
            setFilePath(url.path());
            status = VTImageFileStatusFound;
        }
    }
    setFileStatus(status);
    emit cachedImageURLChanged();
    dropCachedThumb();
}

void VTGridViewItem::setFileStatus(VTImageFileStatus status)
{
    store(m_fileStatus, status, &VTGridViewItem::fileStatusChanged);
}

void VTGridViewItem::setFilePath(const QString &filePath)
{
    store(m_filePath, filePath, &VTGridViewItem::filePathChanged);
}

void VTGridViewItem::refreshFile()
{
    // Called for its side effects on status and path; the URL itself is not needed.
    imageURL();
    dropCachedThumb();
}

// ---- Thumbnail

void VTGridViewItem::setCachedThumb(const VTCachedImage *cachedThumb)
{
    dropCachedThumb();
    watchCachedThumb(cachedThumb ? cachedThumb->copy() : nullptr);
    // Adopting the copy's side keeps the next thumb() from seeing a change of side and letting go
    // of the proxy just set.
    if (m_cachedThumb)
        m_thumbSide = m_cachedThumb->imageCacheEntry()->side();
}

void VTGridViewItem::watchCachedThumb(std::unique_ptr<VTCachedImage> cachedThumb)
{
    // The returned proxy is not kept, so this disconnects and destroys the one watched before.
    takeCachedThumb();
    m_cachedThumb = std::move(cachedThumb);
    if (m_cachedThumb)
        connect(m_cachedThumb.get(), &VTCachedImage::thumbChanged, this, &VTGridViewItem::cachedThumbChanged);
}

// Hands over the proxy and leaves the member null. It is disconnected first because the caller may
// keep it on show, and its signals must no longer reach cachedThumbChanged(), which looks at the
// current proxy.
std::unique_ptr<VTCachedImage> VTGridViewItem::takeCachedThumb()
{
    if (m_cachedThumb)
        disconnect(m_cachedThumb.get(), nullptr, this, nullptr);
    return std::move(m_cachedThumb);
}

void VTGridViewItem::dropCachedThumb()
{
    takeCachedThumb();
    m_thumbShownMeanwhile.reset();
}

QImage VTGridViewItem::thumb()
{
    return thumb(m_thumbSide);
}

// Answers from the last known status; the file is looked up only when no proxy is held. That
// lookup can itself set the status to missing, in which case no proxy is made and the missing
// picture is returned.
QImage VTGridViewItem::thumb(int side)
{
    if (m_fileStatus != VTImageFileStatusFound)
        return VTImageCache::missingThumb();
    if (side != m_thumbSide) {
        m_thumbSide = side;
        // The window went to a screen of another density: the thumbnail made for the old one
        // stays on show until the one for this screen is made.
        std::unique_ptr<VTCachedImage> old = takeCachedThumb();
        // Only a thumbnail that was really made replaces the one on show. If the side goes from
        // 256 to 512 and on to 1024 before the 512 one is ready, the 256 one stays.
        if (old && !old->imageCacheEntry()->madeThumb().isNull())
            m_thumbShownMeanwhile = std::move(old);
    }
    if (!m_cachedThumb && !imageURL().isEmpty()) {
        watchCachedThumb(VTImageCache::sharedImageCache().thumbForBookmark(m_bookmark, side));
        // A thumbnail the cache already has (another item showed the file) counts as arrived.
        if (m_cachedThumb && m_cachedThumb->sourceSize().isValid())
            setSourceSize(QSizeF(m_cachedThumb->sourceSize()));
    }
    if (!m_cachedThumb)
        return VTImageCache::missingThumb();
    const QImage made = m_cachedThumb->thumb();
    // A null picture means the new side is still being made, so the old side's picture fills in if
    // there is one.
    if (made.isNull() && m_thumbShownMeanwhile)
        return m_thumbShownMeanwhile->imageCacheEntry()->madeThumb();
    return made;
}

void VTGridViewItem::cachedThumbChanged()
{
    // A signal without a picture must not discard the thumbnail shown meanwhile.
    if (!m_cachedThumb || m_cachedThumb->thumb().isNull())
        return;
    m_thumbShownMeanwhile.reset();
    // The decode measured the file as it made the thumbnail: no need to read it again.
    if (m_cachedThumb->sourceSize().isValid())
        setSourceSize(QSizeF(m_cachedThumb->sourceSize()));
    // Emitted last, so that a view redrawing on it finds both the new picture and the measured
    // size.
    emit thumbChanged();
}

QImage VTGridViewItem::image()
{
    const QUrl url = imageURL();
    if (url.isEmpty())
        return {};
    QImageReader reader(url.toLocalFile());
    // Must be set before read(), which then applies the orientation stored in the file. Each call
    // decodes the file anew, and a failed read gives a null image.
    reader.setAutoTransform(true);
    return reader.read();
}

// Without a bookmark neither status nor path is touched. With one that finds nothing, the status
// turns to missing and the last path is kept.
QUrl VTGridViewItem::imageURL()
{
    if (!m_bookmark)
        return {};
    const QUrl url = m_bookmark->securityURL();
    if (url.isEmpty()) {
        setFileStatus(VTImageFileStatusMissing);
        return {};
    }
    setFileStatus(VTImageFileStatusFound);
    setFilePath(url.path());
    return url;
}

// Updates the path but leaves the status alone, since nothing was looked up.
QUrl VTGridViewItem::cachedImageURL()
{
    if (!m_bookmark)
        return {};
    const QUrl url = m_bookmark->cachedURL();
    if (!url.isEmpty())
        setFilePath(url.path());
    return url;
}

void VTGridViewItem::setTitle(const QString &title)
{
    store(m_title, title, &VTGridViewItem::titleChanged);
}

void VTGridViewItem::setItemDescription(const QString &description)
{
    store(m_itemDescription, description, &VTGridViewItem::itemDescriptionChanged);
}

void VTGridViewItem::setLinkURL(const QString &linkURL)
{
    store(m_linkURL, linkURL, &VTGridViewItem::linkURLChanged);
}

void VTGridViewItem::setThumbZoom(double zoom)
{
    storeFraming(m_thumb.zoom, zoom, &VTGridViewItem::thumbZoomChanged, true);
}

void VTGridViewItem::setThumbOffset(QPointF offset)
{
    storeFraming(m_thumb.offset, offset, &VTGridViewItem::thumbOffsetChanged, false);
}

void VTGridViewItem::setThumbRotation(qint64 rotation)
{
    // Normalized before the comparison, so setting -90 over a stored 270 announces nothing.
    storeFraming(m_thumb.rotation, VTNormalizedRotation(rotation), &VTGridViewItem::thumbRotationChanged, false);
}

void VTGridViewItem::setThumbCrop(QSizeF crop)
{
    storeFraming(m_thumb.crop, crop, &VTGridViewItem::thumbCropChanged, false);
}

void VTGridViewItem::setLargeZoom(double zoom)
{
    storeFraming(m_large.zoom, zoom, &VTGridViewItem::largeZoomChanged, true);
}

void VTGridViewItem::setLargeOffset(QPointF offset)
{
    storeFraming(m_large.offset, offset, &VTGridViewItem::largeOffsetChanged, false);
}

void VTGridViewItem::setLargeRotation(qint64 rotation)
{
    storeFraming(m_large.rotation, VTNormalizedRotation(rotation), &VTGridViewItem::largeRotationChanged, false);
}

void VTGridViewItem::setLargeCrop(QSizeF crop)
{
    storeFraming(m_large.crop, crop, &VTGridViewItem::largeCropChanged, false);
}

void VTGridViewItem::setSourceSize(QSizeF size)
{
    store(m_sourceSize, size, &VTGridViewItem::sourceSizeChanged);
}

QSizeF VTGridViewItem::nonZeroSourceSize()
{
    // isEmpty() also holds when just one side is zero or negative.
    if (m_sourceSize.isEmpty()) {
        QSizeF measured;
        if (m_bookmark) {
            const QUrl url = m_bookmark->securityURL();
            if (!url.isEmpty())
                measured = QLSPixelSizeOfImageAtURL(url);
        }
        // Storing the result, even the substitute, means the file is measured once and not at
        // every layout. It also means that this getter can emit sourceSizeChanged().
        setSourceSize(measured.isEmpty() ? SubstituteSourceSize : measured);
    }
    return m_sourceSize;
}

QPointF VTGridViewItem::thumbOffsetForCellSize(QSizeF cellSize) const
{
    return VTCellLayout::offsetFromReferenceOffset(m_thumb.offset, cellSize);
}

void VTGridViewItem::setThumbOffset(QPointF offset, QSizeF forCellSize)
{
    // Goes through the plain setter, so the value is stored in reference units, independent of the
    // cell size, and announced like any other change.
    setThumbOffset(VTCellLayout::referenceOffsetFromOffset(offset, forCellSize));
}

QSizeF VTGridViewItem::thumbCropForCellSize(QSizeF cellSize) const
{
    return VTCellLayout::cropSizeFromReferenceCropSize(m_thumb.crop, cellSize);
}

void VTGridViewItem::setThumbCrop(QSizeF crop, QSizeF forCellSize)
{
    setThumbCrop(VTCellLayout::referenceCropSizeFromCropSize(crop, forCellSize));
}

QPointF VTGridViewItem::largeOffsetForCellSize(QSizeF cellSize) const
{
    return VTCellLayout::offsetFromReferenceOffset(m_large.offset, cellSize);
}

void VTGridViewItem::setLargeOffset(QPointF offset, QSizeF forCellSize)
{
    setLargeOffset(VTCellLayout::referenceOffsetFromOffset(offset, forCellSize));
}

QSizeF VTGridViewItem::largeCropForCellSize(QSizeF cellSize) const
{
    return VTCellLayout::cropSizeFromReferenceCropSize(m_large.crop, cellSize);
}

void VTGridViewItem::setLargeCrop(QSizeF crop, QSizeF forCellSize)
{
    setLargeCrop(VTCellLayout::referenceCropSizeFromCropSize(crop, forCellSize));
}

// Offset and crop are passed on in reference units, not converted to cellSize. The method is not
// const because nonZeroSourceSize() may measure the file and store the size.
VTCellLayoutProperties VTGridViewItem::cellLayoutReferencePropertiesForThumb(QSizeF cellSize, bool scaleAndTrim)
{
    return VTMakeCellLayoutProperties(cellSize, nonZeroSourceSize(), m_thumb.zoom, m_thumb.offset, m_thumb.rotation,
                                      m_thumb.crop, scaleAndTrim);
}

VTCellLayoutProperties VTGridViewItem::cellLayoutPropertiesForThumb(QSizeF cellSize, bool scaleAndTrim)
{
    return VTCellLayoutPropertiesFromReferenceProperties(cellLayoutReferencePropertiesForThumb(cellSize, scaleAndTrim));
}

VTCellLayout VTGridViewItem::cellLayoutForThumb(QSizeF cellSize, bool scaleAndTrim)
{
    // The layout is built from the reference properties, not from the converted ones that
    // cellLayoutPropertiesForThumb() returns.
    return VTCellLayout(cellLayoutReferencePropertiesForThumb(cellSize, scaleAndTrim));
}

// The large framing follows the same path as the thumbnail's and shares its source size.
VTCellLayoutProperties VTGridViewItem::cellLayoutReferencePropertiesForLargeImage(QSizeF cellSize, bool scaleAndTrim)
{
    return VTMakeCellLayoutProperties(cellSize, nonZeroSourceSize(), m_large.zoom, m_large.offset, m_large.rotation,
                                      m_large.crop, scaleAndTrim);
}

VTCellLayoutProperties VTGridViewItem::cellLayoutPropertiesForLargeImage(QSizeF cellSize, bool scaleAndTrim)
{
    return VTCellLayoutPropertiesFromReferenceProperties(
        cellLayoutReferencePropertiesForLargeImage(cellSize, scaleAndTrim));
}

VTCellLayout VTGridViewItem::cellLayoutForLargeImage(QSizeF cellSize, bool scaleAndTrim)
{
    return VTCellLayout(cellLayoutReferencePropertiesForLargeImage(cellSize, scaleAndTrim));
}
