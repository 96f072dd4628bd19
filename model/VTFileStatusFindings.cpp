/*
 * Carries file statuses from a job's copies of images back to the originals by their position in
 * the list. The constructor pairs the two lists, note() turns a copy's address into its position,
 * and apply() uses that position to reach the original.
 */
#include "model/VTFileStatusFindings.h"

#include "model/VTSecurityBookmark.h"

#include <algorithm>
#include <utility>

VTFileStatusFindings::VTFileStatusFindings(const Images &live, const Images &copies) : m_copies(copies)
{
    // Only images present in both lists are paired, so every noted index is valid in both.
    const qsizetype count = std::min(live.size(), copies.size());
    m_live.reserve(count);
    m_indexOfCopy.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Both are held weakly: an image or bookmark released meanwhile makes apply() skip the
        // note.
        m_live.append({live.at(i), live.at(i) ? live.at(i)->fileBookmark() : nullptr});
        m_indexOfCopy.insert(copies.at(i).get(), i);
    }
}

void VTFileStatusFindings::note(const VTImage &copy)
{
    note(copy, copy.fileStatus());
}

void VTFileStatusFindings::note(const VTImage &copy, VTImageFileStatus status)
{
    const auto found = m_indexOfCopy.constFind(&copy);
    if (found != m_indexOfCopy.constEnd())
        m_notes.append({*found, status});
}

void VTFileStatusFindings::noteEveryCopy()
{
    for (qsizetype i = 0; i < m_live.size(); ++i)
        m_notes.append({i, m_copies.at(i)->fileStatus()});
}

VTFileStatusFindings::Notes VTFileStatusFindings::takeNotes()
{
    return std::exchange(m_notes, {});
}

void VTFileStatusFindings::apply(const Notes &notes) const
{
    // Applied in the order noted, so the later of two notes for one image decides.
    for (const Note &note : notes) {
        const std::shared_ptr<VTImage> image = m_live.at(note.index).image.lock();
        // An image whose file the user replaced meanwhile refers to another file now.
        if (!image || !image->fileBookmark() || image->fileBookmark() != m_live.at(note.index).bookmark.lock()
            || image->fileStatus() == note.status)
            continue;
        if (note.status == VTImageFileStatusMissing)
            image->setFileStatus(VTImageFileStatusMissing);
        else
            image->fileURL(); // found again: looked for here too, which keeps its path current
    }
}
