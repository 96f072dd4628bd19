#pragma once

#include "model/VTFraming.h"
#include "model/VTCellLayout.h"
#include "model/VTCellLayoutProperties.h"
#include "model/VTDocument.h" // complete type for the image's document pointer
#include "model/VTImage.h"
#include "model/VTImageCache.h"
#include "model/VTImageGeometricProperties.h"
#include "model/VTItemImageLink.h"
#include "model/VTSecurityBookmark.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>

// One gallery image as the browser views see it: its file reference and status, its texts, both
// framings (offsets and crops in reference units of a 400 x 400 cell) and the source size. Bound
// to its image on every key by the item array controller, so editing an item edits the image.
// Setters announce real changes only, as a view-side object should.
//
// The thumbnail to draw comes from the shared thumbnail cache: the first thumb() of an item whose
// file is found takes a proxy of the cache's entry for the file and watches it. thumb() is null
// until the cache has made the picture; thumbChanged() then says so (on the GUI thread) and the
// item takes the source size that decode measured, without reading the file again. An item whose
// file is missing shows the cache's missingThumb(). Changing the bookmark or refreshing the file
// drops the proxy, so the next thumb() asks the cache again.
class VTGridViewItem : public QObject, public VTImageGeometricProperties, public VTLinkableItem
{
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<VTSecurityBookmark> bookmark READ bookmark WRITE setBookmark NOTIFY bookmarkChanged)
    Q_PROPERTY(quint64 fileStatus READ fileStatus WRITE setFileStatus NOTIFY fileStatusChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString itemDescription READ itemDescription WRITE setItemDescription NOTIFY itemDescriptionChanged)
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY linkURLChanged)
    Q_PROPERTY(double thumbZoom READ thumbZoom WRITE setThumbZoom NOTIFY thumbZoomChanged)
    Q_PROPERTY(QPointF thumbOffset READ thumbOffset WRITE setThumbOffset NOTIFY thumbOffsetChanged)
    Q_PROPERTY(qint64 thumbRotation READ thumbRotation WRITE setThumbRotation NOTIFY thumbRotationChanged)
    Q_PROPERTY(QSizeF thumbCrop READ thumbCrop WRITE setThumbCrop NOTIFY thumbCropChanged)
    Q_PROPERTY(double largeZoom READ largeZoom WRITE setLargeZoom NOTIFY largeZoomChanged)
    Q_PROPERTY(QPointF largeOffset READ largeOffset WRITE setLargeOffset NOTIFY largeOffsetChanged)
    Q_PROPERTY(qint64 largeRotation READ largeRotation WRITE setLargeRotation NOTIFY largeRotationChanged)
    Q_PROPERTY(QSizeF largeCrop READ largeCrop WRITE setLargeCrop NOTIFY largeCropChanged)
    Q_PROPERTY(QSizeF sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(QImage thumb READ thumb NOTIFY thumbChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QUrl cachedImageURL READ cachedImageURL NOTIFY cachedImageURLChanged)

public:
    using Framing = VTFraming;

    // No path, texts or link; both framings at zoom 1.0 with no offset, rotation or crop.
    explicit VTGridViewItem(std::shared_ptr<VTSecurityBookmark> bookmark, QObject *parent = nullptr);
    VTGridViewItem(std::shared_ptr<VTSecurityBookmark> bookmark, const QString &filePath, const QString &title,
                   const QString &description, const QString &linkURL, const Framing &thumb, const Framing &large,
                   QObject *parent = nullptr);

    // File. Setting a bookmark resolves it: found gives its path and status found, otherwise
    // (or without a bookmark) the status is missing.
    std::shared_ptr<VTSecurityBookmark> bookmark() const { return m_bookmark; }
    void setBookmark(std::shared_ptr<VTSecurityBookmark> bookmark);
    VTImageFileStatus fileStatus() const { return m_fileStatus; }
    void setFileStatus(VTImageFileStatus status);
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &filePath);
    // Looks for the file now, keeping status and path current; empty when it is missing.
    QUrl imageURL();
    // The last place the file was found, without looking again.
    QUrl cachedImageURL();
    // Looks for the file again and drops the cached thumbnail's proxy (the grid does this when
    // it refreshes its items).
    void refreshFile();

    // Thumbnail: see above. The proxy held, or null; setting one stores a copy of it.
    VTCachedImage *cachedThumb() const { return m_cachedThumb.get(); }
    void setCachedThumb(const VTCachedImage *cachedThumb);
    // The thumbnail of the side asked for last (VTImageCache::thumbnailSide() until one is).
    QImage thumb();
    // The thumbnail fitted into `side` pixels (VTImageCache::thumbnailSide(ratio) for a screen's
    // density). Asked for another side than before, the item answers its thumbnail of the old
    // side until the new one is made.
    QImage thumb(int side);
    int thumbSide() const { return m_thumbSide; }
    // The file's whole picture, oriented; null when the file is missing or unreadable.
    QImage image();

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString itemDescription() const { return m_itemDescription; }
    void setItemDescription(const QString &description);
    QString linkURL() const { return m_linkURL; }
    void setLinkURL(const QString &linkURL);

    double thumbZoom() const override { return m_thumb.zoom; }
    void setThumbZoom(double zoom) override;
    QPointF thumbOffset() const override { return m_thumb.offset; }
    void setThumbOffset(QPointF offset) override;
    qint64 thumbRotation() const override { return m_thumb.rotation; }
    // Rotations are kept in [0, 360): -90 is stored as 270.
    void setThumbRotation(qint64 rotation) override;
    QSizeF thumbCrop() const override { return m_thumb.crop; }
    void setThumbCrop(QSizeF crop) override;
    double largeZoom() const override { return m_large.zoom; }
    void setLargeZoom(double zoom) override;
    QPointF largeOffset() const override { return m_large.offset; }
    void setLargeOffset(QPointF offset) override;
    qint64 largeRotation() const override { return m_large.rotation; }
    void setLargeRotation(qint64 rotation) override;
    QSizeF largeCrop() const override { return m_large.crop; }
    void setLargeCrop(QSizeF crop) override;

    // The item array controller's link to the image hears of every change by this call.
    void setLinkChangeHandler(ChangeHandler handler) override { m_linkChanged = std::move(handler); }

    QSizeF sourceSize() const { return m_sourceSize; }
    void setSourceSize(QSizeF size);
    // The source size, measured from the file when still zero, and 100 x 100 when the file has
    // no readable size, so layouts never divide by zero.
    QSizeF nonZeroSourceSize();

    // Offsets and crops in the units of a cell of `cellSize`.
    QPointF thumbOffsetForCellSize(QSizeF cellSize) const;
    void setThumbOffset(QPointF offset, QSizeF forCellSize);
    QSizeF thumbCropForCellSize(QSizeF cellSize) const;
    void setThumbCrop(QSizeF crop, QSizeF forCellSize);
    QPointF largeOffsetForCellSize(QSizeF cellSize) const;
    void setLargeOffset(QPointF offset, QSizeF forCellSize);
    QSizeF largeCropForCellSize(QSizeF cellSize) const;
    void setLargeCrop(QSizeF crop, QSizeF forCellSize);

    VTCellLayoutProperties cellLayoutReferencePropertiesForThumb(QSizeF cellSize, bool scaleAndTrim);
    VTCellLayoutProperties cellLayoutPropertiesForThumb(QSizeF cellSize, bool scaleAndTrim);
    VTCellLayout cellLayoutForThumb(QSizeF cellSize, bool scaleAndTrim);
    VTCellLayoutProperties cellLayoutReferencePropertiesForLargeImage(QSizeF cellSize, bool scaleAndTrim);
    VTCellLayoutProperties cellLayoutPropertiesForLargeImage(QSizeF cellSize, bool scaleAndTrim);
    VTCellLayout cellLayoutForLargeImage(QSizeF cellSize, bool scaleAndTrim);

signals:
    void bookmarkChanged();
    void fileStatusChanged();
    void filePathChanged();
    void titleChanged();
    void itemDescriptionChanged();
    void linkURLChanged();
    void thumbZoomChanged();
    void thumbOffsetChanged();
    void thumbRotationChanged();
    void thumbCropChanged();
    void largeZoomChanged();
    void largeOffsetChanged();
    void largeRotationChanged();
    void largeCropChanged();
    void sourceSizeChanged();
    void thumbChanged();
    void imageChanged();
    void cachedImageURLChanged();
    // After any of the eight framing signals above, once: views that redraw on every framing
    // change connect this one rather than eight per item.
    void framingChanged(bool zoom);

private:
    void watchCachedThumb(std::unique_ptr<VTCachedImage> cachedThumb);
    std::unique_ptr<VTCachedImage> takeCachedThumb();
    void dropCachedThumb();
    void cachedThumbChanged();

    // Stores a changed value and announces it; false when the value was already there.
    template<typename T>
    bool store(T &member, const T &value, void (VTGridViewItem::*changed)());
    template<typename T>
    void storeFraming(T &member, const T &value, void (VTGridViewItem::*changed)(), bool zoom);

    std::shared_ptr<VTSecurityBookmark> m_bookmark;
    VTImageFileStatus m_fileStatus = VTImageFileStatusMissing;
    QString m_filePath;
    QString m_title;
    QString m_itemDescription;
    QString m_linkURL;
    Framing m_thumb;
    Framing m_large;
    QSizeF m_sourceSize{0, 0};
    std::unique_ptr<VTCachedImage> m_cachedThumb;
    // The thumbnail of the side asked for before, while the one of the new side is being made.
    std::unique_ptr<VTCachedImage> m_thumbShownMeanwhile;
    int m_thumbSide = VTImageCache::thumbnailSide();
    ChangeHandler m_linkChanged;
};
