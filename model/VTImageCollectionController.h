#pragma once

#include "platform/VTIndexSet.h"

#include <QList>

#include <memory>

class VTSecurityBookmark;

// File references as the collection and the item list exchange them: one per image, null for an
// image without a file.
using VTFileReferences = QList<std::shared_ptr<VTSecurityBookmark>>;

// What an image collection tells the object that mirrors it in the views about the changes it
// makes on its own account (undo, redo, programmatic insertion). Changes that start in the views
// reach the collection with notification off and come back through none of these.
class VTImageCollectionController
{
public:
    virtual ~VTImageCollectionController() = default;

    // The images for `references` now stand at `indexes`.
    virtual void imageCollectionDidAdd(const VTFileReferences &references, const VTIndexSet &indexes) = 0;
    // Called before and after the images at `indexes` are removed.
    virtual void imageCollectionWillRemove(const VTIndexSet &indexes) = 0;
    virtual void imageCollectionDidRemove(const VTIndexSet &indexes) = 0;
    // The images at `indexes` were moved to stand together before the image at `toIndex` (an
    // index in the list as it was before the move).
    virtual void imageCollectionDidMove(const VTIndexSet &indexes, qsizetype toIndex) = 0;
    // The run of images starting at `startIndex` was spread out to `toIndexes`.
    virtual void imageCollectionDidMove(qsizetype startIndex, const VTIndexSet &toIndexes) = 0;
};
