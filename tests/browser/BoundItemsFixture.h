#pragma once

#include "browser/VTItemViewContents.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"

#include "ItemViewDocumentDouble.h"
#include "RecordingThemeDocument.h"
#include "model/ModelTestDoubles.h"

#include <QVariantList>

#include <memory>

namespace VTTest {

// Grid items bound to the images of a document with undo, as in a window: editing an item edits
// its image, which registers the undo step. Every image's setter calls are counted per key, since
// an image registers a step even for a value it already has. `views` is the browser views'
// document, recording preview switches, with the same undo manager.
struct BoundItems {
    DocumentWithUndo doc;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<VTItemViewContents> contents = std::make_shared<VTItemViewContents>();
    std::shared_ptr<VTItemArrayController> controller = VTItemArrayController::create();
    RecordingThemeDocument theme;
    ItemViewDocumentDouble views;
    QMap<QString, int> writes;

    explicit BoundItems(int count, QSizeF sourceSize = QSizeF(400, 300))
        : BoundItems(QStringList(count, QString()), sourceSize)
    {
    }

    // One image per path; an empty path gives an image without a file.
    explicit BoundItems(const QStringList &paths, QSizeF sourceSize = QSizeF(400, 300))
    {
        VTImageCollection::Images images;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString title = QStringLiteral("image %1").arg(i);
            images.append(paths.at(i).isEmpty() ? VTImage::create(nullptr, title)
                                                : VTImage::createWithFilePath(paths.at(i), title));
        }
        const qsizetype count = paths.size();
        collection->setDocument(&doc.document);
        collection->insertImages(images, VTIndexSet::range(0, count), false);
        controller->setThumbnailInfoArrayBuilder(
            [this] { return QVariantList(qsizetype(collection->imageCount()), QVariant()); });
        controller->setImageCollection(collection, [this] { return &theme; });
        controller->setViewContents(contents);
        for (VTGridViewItem *item : contents->contentItems())
            item->setSourceSize(sourceSize);
        for (const std::shared_ptr<VTImage> &image : collection->images()) {
            VTImage *raw = image.get();
            QObject::connect(raw, &VTImage::thumbOffsetChanged, [this] { ++writes["thumbOffset"]; });
            QObject::connect(raw, &VTImage::thumbCropChanged, [this] { ++writes["thumbCrop"]; });
            QObject::connect(raw, &VTImage::thumbZoomChanged, [this] { ++writes["thumbZoom"]; });
            QObject::connect(raw, &VTImage::thumbRotationChanged, [this] { ++writes["thumbRotation"]; });
            QObject::connect(raw, &VTImage::largeOffsetChanged, [this] { ++writes["largeOffset"]; });
            QObject::connect(raw, &VTImage::largeCropChanged, [this] { ++writes["largeCrop"]; });
            QObject::connect(raw, &VTImage::largeZoomChanged, [this] { ++writes["largeZoom"]; });
            QObject::connect(raw, &VTImage::largeRotationChanged, [this] { ++writes["largeRotation"]; });
        }
        doc.undo.removeAllActions();
        views.undo = &doc.undo;
        views.document = &doc.document;
        theme.calls.clear();
    }

    ~BoundItems()
    {
        controller->setViewContents(nullptr);
        controller->setImageCollection(nullptr);
    }

    VTGridViewItem *item(qsizetype index) const { return contents->itemAtIndex(index); }
    VTImage *image(qsizetype index) const { return collection->imageAtIndex(index).get(); }

    // The number of undo steps the history holds (undoes them all, then redoes them all).
    int undoSteps()
    {
        int steps = 0;
        while (doc.undo.canUndo()) {
            doc.undo.undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            doc.undo.redo();
        return steps;
    }
};

} // namespace VTTest
