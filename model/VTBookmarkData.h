#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

class VTError;

// Bookmark data on this platform: the file's absolute path and what identifies the file that
// was there (device, inode, size, modification time), so that a file renamed inside its folder
// is followed and a file replaced by another is noticed.
//
// Layout (big-endian): "VTBM", format version (1 byte), device (8), inode (8), size (8),
// modification time in nanoseconds since the epoch (8), path length (4), path bytes as the
// file system spells them. Data without the magic (bookmarks written on another platform) is
// never parsed: callers keep it byte for byte and it simply does not resolve here.
namespace VTBookmarkData {

inline constexpr quint8 FormatVersion = 1;

// What tells one file from another: where it lives (device and inode) and a stamp of its content
// (size and modification time). Inodes are recycled, so a match asks for the stamp too.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modificationNanoseconds = 0;

    bool sameFile(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool sameContentStamp(const FileIdentity &other) const
    {
        return size == other.size && modificationNanoseconds == other.modificationNanoseconds;
    }
};

// The identity of what `encodedPath` (spelled as the file system spells it) names now, symbolic
// links followed; nothing when it cannot be read.
std::optional<FileIdentity> identityOf(const QByteArray &encodedPath);

// What bookmark data of our format holds.
struct Record
{
    QString path; // absolute
    FileIdentity identity;
};

enum class Match {
    Unresolvable, // not our format, damaged, or from a newer version
    Missing,      // nothing at the path, and no renamed file in its folder
    Unchanged,    // the same file, untouched
    Modified,     // the same file, written in place since
    Renamed,      // the same file under another name in the same folder
    Replaced,     // another file now stands at the path (for example after an atomic save)
};

struct Resolution
{
    Match match = Match::Unresolvable;
    QString path; // where the file is now; empty for Unresolvable and Missing
};

// The files of folders as they were when first asked about, each folder listed and each of its
// files measured once. Resolving the bookmarks of a gallery whose photos were renamed together
// asks the same folder about every photo; listing and measuring it each time made opening such a
// gallery quadratic. One index serves one pass over a gallery (opening it): it does not see files
// that come or go after their folder was listed. Safe to share between threads: a folder two
// threads ask about at once is listed by one while the other waits.
class FolderIndex
{
public:
    FolderIndex();
    ~FolderIndex();
    FolderIndex(const FolderIndex &) = delete;
    FolderIndex &operator=(const FolderIndex &) = delete;

    // The file in `folder` (not below it) that is `wanted`: the same device and inode, the same
    // size and modification time; the first such name in name order (hard links share all four).
    // Empty when there is none.
    QString findSameFile(const QString &folder, const FileIdentity &wanted);

private:
    struct Listing;
    std::shared_ptr<Listing> listingOf(const QString &folder);

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<Listing>> m_listings;
};

// Bookmark data for the file at `path`; empty when the file's attributes cannot be read.
QByteArray create(const QString &path, VTError *error = nullptr);
// Bookmark data for the file now at `currentPath` that names `path`, where a rename (of the
// file or of a folder holding it) is about to put it: a rename keeps what identifies the file,
// so the data resolves there as if made after the move. Empty when `currentPath` cannot be read.
QByteArray createBeforeMove(const QString &currentPath, const QString &path, VTError *error = nullptr);

bool isOwnFormat(const QByteArray &data);
// Nothing for data of another format, a newer version, or damaged data.
std::optional<Record> read(const QByteArray &data);

// Where the data leads now. A file not at its path is looked for in its folder; `folders`, when
// given, answers for the folder, so that many resolutions list it once.
Resolution resolve(const QByteArray &data, FolderIndex *folders = nullptr);

} // namespace VTBookmarkData
