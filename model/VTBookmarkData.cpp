/*
 * Turns a file's path and stat values into a compact byte record, and later works out from that
 * record where the file is now. createBeforeMove writes the fields in a fixed order and read takes
 * them back in the same order, refusing data that does not fit exactly. resolve tries the recorded
 * path first and searches its folder only when another file, or none, stands there. That search
 * goes through FolderIndex, which lists a folder once and then answers from memory.
 */
#include "model/VTBookmarkData.h"

#include "platform/VTError.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutexLocker>
#include <QPair>

#include <mutex>

#include <sys/stat.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("VTBM");

using VTBookmarkData::FileIdentity;

// Follows symbolic links, as stat does, so a link has the identity of its target. On failure
// `identity` is left as it was.
bool identityOfEncoded(const QByteArray &encodedPath, FileIdentity *identity)
{
    struct stat info {};
    if (::stat(encodedPath.constData(), &info) != 0)
        return false;
    identity->device = quint64(info.st_dev);
    identity->inode = quint64(info.st_ino);
    identity->size = qint64(info.st_size);
    // The seconds are widened before the multiplication, so it is done in 64 bits: 2 s and 5 ns
    // give 2000000005.
    identity->modificationNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

} // namespace

namespace VTBookmarkData {

// Filled inside call_once and only read afterwards, which is why readers of `files` take no lock.
struct FolderIndex::Listing
{
    struct File
    {
        QString path;
        FileIdentity identity;
    };

    std::once_flag listed;
    // By device and inode; of several names for one file (hard links), the first in name order.
    QHash<QPair<quint64, quint64>, File> files;

    void list(const QString &folderPath)
    {
        const QDir folder(folderPath);
        if (!folder.exists())
            return;
        // Hidden and system entries are asked for as well, since a rename may have given the file
        // such a name. Entries that stat cannot follow, such as broken links, are dropped in the
        // loop.
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        files.reserve(names.size());
        for (const QString &name : names) {
            File file{folder.filePath(name), {}};
            if (identityOfEncoded(QFile::encodeName(file.path), &file.identity)
                && !files.contains({file.identity.device, file.identity.inode}))
                files.insert({file.identity.device, file.identity.inode}, file);
        }
    }
};

FolderIndex::FolderIndex() = default;
FolderIndex::~FolderIndex() = default;

// The mutex guards only the map; the listing's own once-flag makes a second thread wait until the
// first has filled it.
std::shared_ptr<FolderIndex::Listing> FolderIndex::listingOf(const QString &folder)
{
    std::shared_ptr<Listing> listing;
    {
        const QMutexLocker locker(&m_mutex);
        std::shared_ptr<Listing> &kept = m_listings[folder];
        if (!kept)
            kept = std::make_shared<Listing>();
        // Copied while the lock is held: `kept` refers into the hash, and another thread's
        // insertion may move its entries.
        listing = kept;
    }
    // Listed outside the lock: threads asking about other folders need not wait for this one.
    std::call_once(listing->listed, [&] { listing->list(folder); });
    return listing;
}

QString FolderIndex::findSameFile(const QString &folder, const FileIdentity &wanted)
{
    const std::shared_ptr<Listing> listing = listingOf(folder);
    const auto file = listing->files.constFind({wanted.device, wanted.inode});
    // A file renamed in place keeps its inode, size and modification time; asking for all three
    // keeps a recycled inode of a deleted file from passing for the original.
    if (file == listing->files.cend() || !file->identity.sameContentStamp(wanted))
        return {};
    return file->path;
}

QByteArray create(const QString &path, VTError *error)
{
    return createBeforeMove(path, path, error);
}

QByteArray createBeforeMove(const QString &currentPath, const QString &path, VTError *error)
{
    // Cleaning works on the text alone, so "/photos/../a.jpg" becomes "/a.jpg" and links are not
    // resolved. The target need not exist yet; only `currentPath` is measured.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray encodedPath = QFile::encodeName(absolute);
    FileIdentity identity;
    if (path.isEmpty() || currentPath.isEmpty()
        || !identityOfEncoded(QFile::encodeName(QDir::cleanPath(QFileInfo(currentPath).absoluteFilePath())),
                              &identity)) {
        VTError::assign(error, VTError::withDescription(
                                   VTCocoaErrorDomain, VTFileNoSuchFileError,
                                   QStringLiteral("The file “%1” could not be found.").arg(currentPath)));
        return {};
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.writeRawData(Magic.constData(), int(Magic.size()));
    // The order and widths must match read. With the magic this makes 41 bytes before the path, so
    // "/a.jpg" gives 47 in all.
    out << FormatVersion << identity.device << identity.inode << identity.size
        << identity.modificationNanoseconds << quint32(encodedPath.size());
    out.writeRawData(encodedPath.constData(), int(encodedPath.size()));
    return data;
}

// Looks at the first four bytes only: damaged data or another version still counts as our format,
// though read refuses it.
bool isOwnFormat(const QByteArray &data)
{
    return data.startsWith(Magic);
}

std::optional<FileIdentity> identityOf(const QByteArray &encodedPath)
{
    FileIdentity identity;
    if (encodedPath.isEmpty() || !identityOfEncoded(encodedPath, &identity))
        return std::nullopt;
    return identity;
}

std::optional<Record> read(const QByteArray &data)
{
    if (!isOwnFormat(data))
        return std::nullopt;
    QDataStream in(data);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(int(Magic.size()));
    quint8 version = 0;
    Record record;
    FileIdentity &stored = record.identity;
    quint32 pathLength = 0;
    in >> version;
    // Checked before the other fields, whose layout holds for this version only. Data that ends
    // after the magic leaves version at 0 and stops here too.
    if (version != FormatVersion)
        return std::nullopt;
    in >> stored.device >> stored.inode >> stored.size >> stored.modificationNanoseconds >> pathLength;
    // Bounding the length by the data's own size keeps a damaged value from asking for a huge
    // buffer.
    if (in.status() != QDataStream::Ok || pathLength == 0 || pathLength > quint32(data.size()))
        return std::nullopt;
    QByteArray encodedPath(qsizetype(pathLength), Qt::Uninitialized);
    // The path must fill the rest of the data exactly. A zero byte inside it would cut the name
    // short for stat.
    if (in.readRawData(encodedPath.data(), int(pathLength)) != int(pathLength) || !in.atEnd()
        || encodedPath.contains('\0') || !encodedPath.startsWith('/'))
        return std::nullopt;
    record.path = QFile::decodeName(encodedPath);
    return record;
}

Resolution resolve(const QByteArray &data, FolderIndex *folders)
{
    const std::optional<Record> record = read(data);
    if (!record)
        return {};
    const QString &path = record->path;
    const FileIdentity &stored = record->identity;
    FileIdentity current;
    const bool present = identityOfEncoded(QFile::encodeName(path), &current);
    if (present && current.sameFile(stored))
        return {current.sameContentStamp(stored) ? Match::Unchanged : Match::Modified, path};
    std::optional<FolderIndex> ownFolders;
    // The private index is declared outside this branch so that it outlives the search below.
    if (!folders)
        folders = &ownFolders.emplace();
    // Searched before settling for Replaced: if a.jpg became b.jpg and a new a.jpg was saved, the
    // bookmark follows b.jpg.
    const QString renamed = folders->findSameFile(QFileInfo(path).path(), stored);
    if (!renamed.isEmpty())
        return {Match::Renamed, renamed};
    if (present)
        return {Match::Replaced, path};
    return {Match::Missing, {}};
}

} // namespace VTBookmarkData
