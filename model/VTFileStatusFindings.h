#pragma once

// What a job found out about the gallery's image files, shown on the open gallery.
//
// Export and Save Archive work on a copy of the document data, so a file they find gone (or back)
// is found in the copy only; the thumbnail the user sees would go on showing the photo until the
// gallery is opened again. This carries the finding over: the copy's images stand, in order, for
// the document's images when the copy was made, and each document image whose file reference is
// still the one copied gets the status found, on the GUI thread, as a lookup there sets it: no
// undo step, and the document is not marked edited. A photo found again is looked up there again.
//
// Made with the copy (normally on the GUI thread); the job notes what it found on its own thread
// and hands the notes over with takeNotes(); apply() runs on the GUI thread.

#include "model/VTImage.h"

#include <QHash>
#include <QList>

#include <memory>

class VTSecurityBookmark;

class VTFileStatusFindings
{
public:
    using Images = QList<std::shared_ptr<VTImage>>;
    struct Note
    {
        qsizetype index; // of the image in the document when the copy was made
        VTImageFileStatus status;
    };
    using Notes = QList<Note>;

    // `live`: the document's images; `copies`: the job's copies of them, in the same order.
    VTFileStatusFindings(const Images &live, const Images &copies);

    // Job thread. The status `copy` has now (its file was just looked for), or the one given.
    // A copy that is not one of the copies given (a placeholder) is not noted.
    void note(const VTImage &copy);
    void note(const VTImage &copy, VTImageFileStatus status);
    // Every copy's status as it stands, also of those the job left out since.
    void noteEveryCopy();
    // What was noted since the last call.
    Notes takeNotes();

    // GUI thread.
    void apply(const Notes &notes) const;

private:
    struct LiveImage
    {
        std::weak_ptr<VTImage> image;
        std::weak_ptr<VTSecurityBookmark> bookmark;
    };
    QList<LiveImage> m_live;
    Images m_copies; // held, so that one the job has taken out of its collection can still be noted
    QHash<const VTImage *, qsizetype> m_indexOfCopy;
    Notes m_notes;
};
