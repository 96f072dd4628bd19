#pragma once

#include "model/VTImageCollectionController.h"
#include "platform/VTIndexSet.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class VTImageCollection;
class VTItemList;
class VTPlugInDocument;

// Keeps the image collection and the browser views' item list in step, and each item bound to its
// image on the item keys. A change that starts in the views reaches the collection with the
// collection's notification off; one that starts in the collection (undo, redo, programmatic
// insertion) reaches the item list with the list's notification off. So every change crosses
// once and registers undo once. After each insertion, removal or move the theme document hears
// of it with the whole thumbnail information array of the document data that holds the
// collection (its exported images, each with its file found).
//
// The controller, the collection and the item list hold each other strongly while attached:
// detach both sides (null collection, null view contents) when the document closes.
class VTItemArrayController : public VTImageCollectionController,
                              public std::enable_shared_from_this<VTItemArrayController>
{
public:
    // The document data's current theme document, or null when it has none.
    using ThemeDocumentSource = std::function<VTPlugInDocument *()>;
    // Makes the array the theme document is sent instead of the document data's.
    using ThumbnailInfoArrayBuilder = std::function<QVariantList()>;

    static std::shared_ptr<VTItemArrayController> create();
    ~VTItemArrayController() override;

    // The item keys and the image keys they are bound to, in binding order.
    struct BoundKey {
        const char *itemKey;
        const char *imageKey;
    };
    static const QList<BoundKey> &boundKeys();

    std::shared_ptr<VTImageCollection> imageCollection() const { return m_imageCollection; }
    std::shared_ptr<VTItemList> viewContents() const { return m_viewContents; }

    // Detaches the old collection (unbinding and emptying the item list), attaches the new one
    // and, with view contents attached, fills them from it and tells the theme.
    void setImageCollection(std::shared_ptr<VTImageCollection> collection, ThemeDocumentSource themeDocument = {});
    // Detaches the old item list (unbinding and emptying it; the collection keeps its images),
    // attaches the new one and, with a collection attached, fills it and tells the theme.
    void setViewContents(std::shared_ptr<VTItemList> viewContents);
    // Replaces the array built from the document data (views tested without a gallery theme).
    void setThumbnailInfoArrayBuilder(ThumbnailInfoArrayBuilder builder);

    // From the views: the item list has already changed.
    void viewDidAdd(const VTFileReferences &references, qsizetype index, const QList<QVariantMap> &properties);
    void viewDidAdd(const VTFileReferences &references, const VTIndexSet &indexes, const QList<QVariantMap> &properties);
    void viewWillRemove(const VTIndexSet &indexes);
    void viewDidRemove(const VTIndexSet &indexes);
    void viewDidMove(const VTIndexSet &indexes, qsizetype toIndex);
    void viewDidMove(qsizetype startIndex, const VTIndexSet &toIndexes);

    // From the collection: it has already changed (or is about to remove).
    void imageCollectionDidAdd(const VTFileReferences &references, qsizetype index);
    void imageCollectionDidAdd(const VTFileReferences &references, const VTIndexSet &indexes) override;
    void imageCollectionWillRemove(const VTIndexSet &indexes) override;
    void imageCollectionDidRemove(const VTIndexSet &indexes) override;
    void imageCollectionDidMove(const VTIndexSet &indexes, qsizetype toIndex) override;
    void imageCollectionDidMove(qsizetype startIndex, const VTIndexSet &toIndexes) override;

    // Binds the item and the image at each index (`fromView` only says who started the change).
    void prepareBindingsAndObservation(const VTIndexSet &indexes, bool fromView);
    void removeBindingsAndObservation(const VTIndexSet &indexes);

    void notifyThemeOfAddedImages();
    void notifyThemeOfRemovedImages();
    void notifyThemeOfMovedImages();

private:
    VTItemArrayController() = default;

    VTIndexSet allImageIndexes() const;
    void fillViewContentsFromCollection();
    VTPlugInDocument *themeDocument() const;
    QVariantList thumbnailInfoArray() const;

    std::shared_ptr<VTImageCollection> m_imageCollection;
    std::shared_ptr<VTItemList> m_viewContents;
    ThemeDocumentSource m_themeDocument;
    ThumbnailInfoArrayBuilder m_thumbnailInfoArrayBuilder;
};
