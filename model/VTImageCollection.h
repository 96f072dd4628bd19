#pragma once

#include "model/VTImageCollectionController.h"
#include "platform/VTCoding.h"
#include "platform/VTIndexSet.h"
#include "platform/VTObserverToken.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class VTDocument;
class VTImage;
class VTKeyedUnarchiver;
class VTNotification;
class VTUndoManager;

// The ordered images of one document. Insertions, removals and moves register their inverse with
// the document's undo manager as one named step, tell the controller (when asked to notify), and
// are announced on hasImages and imageCount. Every image it holds gets its document. Image
// changes are re-posted as VTImagePropertyChangedNotification carrying the image's index.
//
// Index arguments are checked before anything changes: an index outside the list, or a count of
// indexes that does not match the images given, throws VTException (invalid argument).
//
// Held by std::shared_ptr (create()), so that undo steps keep the collection alive.
class VTImageCollection : public QObject, public VTCoding, public std::enable_shared_from_this<VTImageCollection>
{
    Q_OBJECT
    Q_PROPERTY(bool hasImages READ hasImages NOTIFY hasImagesChanged)
    Q_PROPERTY(quint64 imageCount READ imageCount NOTIFY imageCountChanged)

public:
    using Images = QList<std::shared_ptr<VTImage>>;

    static std::shared_ptr<VTImageCollection> create();
    ~VTImageCollection() override;

    static inline const QString ImagesKey = QStringLiteral("VTImageCollectionImages");
    QString className() const override { return QStringLiteral("VTImageCollection"); }
    void encodeWithCoder(VTKeyedArchiver &coder) const override;
    // The images read get their document when the collection does.
    static std::shared_ptr<VTImageCollection> createWithCoder(VTKeyedUnarchiver &coder);

    // A new collection holding copies of this one's images.
    std::shared_ptr<VTImageCollection> copy() const;

    const Images &images() const { return m_images; }
    // Replaces the list by copies of `images`; no undo, no controller call.
    void setImages(const Images &images);

    bool hasImages() const { return !m_images.isEmpty(); }
    quint64 imageCount() const { return quint64(m_images.size()); }
    // Null outside the list.
    std::shared_ptr<VTImage> imageAtIndex(qsizetype index) const;
    // VTNotFound when the image is not in this collection.
    qsizetype indexOfImage(const VTImage *image) const;
    // Changes whenever an image is inserted, removed or moved, or an image's file is found, lost
    // or replaced; never the same for two collections. What is worked out from the list and its
    // files (which images are exported) stays valid while this number stays the same.
    quint64 imageListGeneration() const { return m_imageListGeneration; }
    qsizetype missingImageCount() const;
    // An undoable title change of the image at `index`.
    void updateTitleForItem(qsizetype index, const QString &title);

    std::shared_ptr<VTImageCollectionController> controller() const { return m_controller; }
    void setController(std::shared_ptr<VTImageCollectionController> controller) { m_controller = std::move(controller); }

    VTDocument *document() const { return m_document.data(); }
    // Passed on to every image.
    void setDocument(VTDocument *document);
    VTUndoManager *undoManager() const;

    bool shouldPostNotifications() const { return m_shouldPostNotifications; }
    // Passed on to every image, and given to images inserted later.
    void setShouldPostNotifications(bool shouldPost);

    // Inserting images made from file references (null: an image without a file). With
    // `properties`, the k-th dictionary (image information keys) gives the k-th image its texts
    // and framings; an empty list means none. The single-index forms insert at the run of
    // indexes starting there.
    void insertFileAliases(const VTFileReferences &references, qsizetype index, bool notify = true);
    void insertFileAliases(const VTFileReferences &references, qsizetype index, const QList<QVariantMap> &properties,
                           bool notify);
    void insertFileAliases(const VTFileReferences &references, const VTIndexSet &indexes, bool notify = true);
    void insertFileAliases(const VTFileReferences &references, const VTIndexSet &indexes,
                           const QList<QVariantMap> &properties, bool notify);
    void insertImages(const Images &images, const VTIndexSet &indexes, bool notify = true);

    void removeImages(const VTIndexSet &indexes, bool notify = true);
    void removeAllImages(bool notify);

    // Moves the images at `indexes` to stand together, in their order, before the image that
    // was at `toIndex` (an index before the move; the count puts them at the end).
    void moveImages(const VTIndexSet &indexes, qsizetype toIndex, bool notify = true);
    // Spreads the run of images starting at `startIndex` out to `toIndexes`: the inverse of the
    // move above.
    void moveImages(qsizetype startIndex, const VTIndexSet &toIndexes, bool notify = true);

signals:
    void hasImagesChanged();
    void imageCountChanged();

private:
    VTImageCollection();

    void adopt(VTImage &image);
    // Adopts `images` and puts them at `indexes` (checked by the caller).
    void place(const Images &images, const VTIndexSet &indexes);
    void registerUndo(std::function<void()> inverse, const QString &actionNameKey, const QString &actionNameDefault);
    void announceCounts();
    void imagesDidChange();
    qsizetype indexOfSender(const void *identity) const;
    void imageInCollectionPropertyChanged(const VTNotification &notification);

    Images m_images;
    // Every image's index by its identity as a notification sender, built on the first look-up
    // after the list changed: image changes come one per setter, so a whole-gallery command
    // would otherwise scan the list once per image.
    mutable QHash<const void *, qsizetype> m_indexBySender;
    mutable bool m_indexBySenderValid = false;
    quint64 m_imageListGeneration = 0;
    std::shared_ptr<VTImageCollectionController> m_controller;
    QPointer<VTDocument> m_document;
    bool m_shouldPostNotifications = true;
    VTObserverToken m_imageChanges;
};
