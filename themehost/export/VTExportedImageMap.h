#pragma once

#include <QList>

#include <memory>

class VTDocumentData;
class VTImage;
class VTImageCollection;

// Which images of a gallery are exported, and where each stands among them. Deciding whether an
// image is exportable may read its file's type, so a map is built once for a batch of questions
// (one export, one turn of preview requests) instead of walking the collection for every answer.
//
// An image is exportable when its file was found and it has a file URL; when the theme needs
// large images and the document passes image files through unchanged, the file must also be of a
// type every browser shows (JPEG, PNG, GIF), or the exported page could not display it.
//
// A map is a snapshot: it does not follow later changes of the collection, but it can tell
// whether it still answers for a document data (isCurrentFor), so one map can serve every
// question until the gallery changes. Safe on any thread for a document data that thread may
// read.
class VTExportedImageMap
{
public:
    VTExportedImageMap() = default;
    explicit VTExportedImageMap(const VTDocumentData &documentData);

    // Whether the image would be exported by that document data.
    static bool isExportableImage(VTImage &image, const VTDocumentData &documentData);
    // Whether the image's file is not where the gallery can read it: such an image is never
    // exported, and the export names it.
    static bool isMissing(VTImage &image);

    // The exportable images in gallery order.
    const QList<std::shared_ptr<VTImage>> &images() const { return m_images; }
    qsizetype count() const { return m_images.size(); }
    // No exportable image: the gallery is shown and exported with the placeholders.
    bool isEmpty() const { return m_images.isEmpty(); }
    // Collection size when the map was made.
    qsizetype collectionCount() const { return m_exportedIndexes.size(); }

    // Whether the map still says what a new one made from `documentData` would: the same
    // collection, no image inserted, removed or moved and no file found, lost or replaced since
    // (VTImageCollection::imageListGeneration), and the same rule for which file types pass.
    // A file whose type changed under the same name is not noticed.
    bool isCurrentFor(const VTDocumentData &documentData) const;

    // VTNotFound outside the exported list.
    qsizetype collectionIndexOfExportedIndex(qsizetype exportedIndex) const;
    // VTNotFound for an index outside the collection or an image that is not exported.
    qsizetype exportedIndexOfCollectionIndex(qsizetype collectionIndex) const;

private:
    const VTImageCollection *m_collection = nullptr;
    quint64 m_imageListGeneration = 0;
    bool m_browserTypesOnly = false;
    QList<std::shared_ptr<VTImage>> m_images;
    QList<qsizetype> m_collectionIndexes; // per exported image
    QList<qsizetype> m_exportedIndexes;   // per collection image, VTNotFound when not exported
};
