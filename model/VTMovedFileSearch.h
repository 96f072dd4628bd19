#pragma once

#include "model/VTBookmarkData.h"
#include "model/VTFileNeighbourhood.h"

#include <QString>
#include <QStringList>

// Finds a bookmarked file that is neither at its path nor renamed in its folder: moved to
// another folder, its folder renamed or moved, or copied to another disk with the original
// gone. Only a bounded neighbourhood is searched (see startFolders and VTFileNeighbourhood's
// limits), first for the file itself, then for a copy with its name, size and time.
namespace VTMovedFileSearch {

struct Limits
{
    int parentLevels = 3; // parents of the file's last folders searched, nearest first
    // Applied to each starting folder's listing; its time is for the whole search.
    VTFileNeighbourhood::Limits neighbourhood;
};

// Where to search, nearest first: the folder the file was last found in, the folder its bookmark
// was made in, the document's folder, then the parents of the first two, one level at a time.
// The file system's root and the folders just below it (/home, /media, /tmp) are never
// searched: they hold other users' and other disks' files, not this gallery's neighbours.
QStringList startFolders(const QString &bookmarkedPath, const QString &lastFoundPath, const QString &documentFolder,
                         int parentLevels);

// The file's path now, or empty. A folder's listing is reused for a few seconds, so a document
// whose many images went missing together, from one folder or from neighbouring ones, lists
// their neighbourhood once.
QString find(const VTBookmarkData::Record &bookmarked, const QString &lastFoundPath, const QString &documentFolder,
             const Limits &limits = {});

} // namespace VTMovedFileSearch
