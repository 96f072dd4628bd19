/*
 * Walks a folder tree breadth-first and indexes its files by inode and by name, then answers
 * searches from those indexes. list() reads the mount table, lists the starting folder and works
 * through a queue that listFolder() fills with subfolders, until the queue is empty or a limit
 * clears m_complete. A file is known by its position in m_files, which follows the order of
 * listing, so the lowest matching position is the first file met. The searches measure candidates
 * only then, as the files stand at that moment.
 */
#include "model/VTFileNeighbourhood.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using VTBookmarkData::FileIdentity;

// The FAT file systems of cameras, cards and sticks keep times to two seconds.
constexpr qint64 CopyTimeTolerance = 2'000'000'000LL;

// The directory entry usually tells the type without another system call; some file systems leave
// it unknown, and only then is the entry measured. A symbolic link never counts as a folder,
// whatever it leads to, so it is not entered.
bool isFolder(int fd, const char *name, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return type == DT_DIR;
    struct stat info {};
    return ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// The folders something is mounted on, as the process sees them. Read from the mount table, so
// no mounted file system is touched.
QSet<QByteArray> mountPoints()
{
    QSet<QByteArray> points;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    // Without the table no mount point is known beforehand, and only the device check in
    // listFolder() keeps the listing on its file system.
    if (!table.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fifth field is the mount point: "40 28 8:1 / /media/card rw" gives "/media/card".
        // The empty piece after the last new line has one field and is dropped here.
        if (fields.size() < 5)
            continue;
        // Spaces, tabs, new lines and backslashes in the path are written as \ooo.
        const QByteArray &escaped = fields.at(4);
        QByteArray point;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            // "My\040Card" becomes "My Card": 040 is octal for 32, a space, and the index moves
            // past the three digits.
            if (escaped.at(i) == '\\' && i + 3 < escaped.size()) {
                point += char(escaped.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += escaped.at(i);
            }
        }
        points.insert(point);
    }
    return points;
}

} // namespace

VTFileNeighbourhood VTFileNeighbourhood::list(const QString &startFolder, const Limits &limits)
{
    VTFileNeighbourhood neighbourhood;
    const auto deadline = std::chrono::steady_clock::now() + limits.maxDuration;
    // Cleaned of a trailing slash, so that isMountPoint() can cut this prefix off by its length.
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(startFolder));
    // The starting folder itself may be reached through a link; the folders below it not.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0)
        return neighbourhood;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return neighbourhood;
    }
    neighbourhood.m_mountPoints = mountPoints();
    // The table spells folders without links; the folders below the start are never links.
    neighbourhood.m_startFolder = folder;
    neighbourhood.m_canonicalStartFolder = QFile::encodeName(QFileInfo(startFolder).canonicalFilePath());
    QList<Pending> pending;
    neighbourhood.listFolder(fd, folder, 0, quint64(info.st_dev), pending, limits, deadline);
    while (!pending.isEmpty() && neighbourhood.m_complete) {
        // Taken from the front while subfolders are added at the back: every folder of one level
        // comes before the next level.
        const Pending next = pending.takeFirst();
        // The queue holds paths, not open descriptors, so a folder may have changed since it was
        // queued. One replaced by a link fails to open and is passed over.
        const int subfolder = ::open(next.folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subfolder >= 0)
            neighbourhood.listFolder(subfolder, next.folder, next.depth, quint64(info.st_dev), pending, limits,
                                     deadline);
    }
    return neighbourhood;
}

void VTFileNeighbourhood::listFolder(int fd, const QByteArray &folder, int depth, quint64 device,
                                     QList<Pending> &pending, const Limits &limits,
                                     std::chrono::steady_clock::time_point deadline)
{
    struct stat info {};
    // Checked on the opened folder itself, so it also holds for something mounted after the table
    // was read.
    if (::fstat(fd, &info) != 0 || quint64(info.st_dev) != device) {
        ::close(fd);
        return;
    }
    const QPair<quint64, quint64> folderIdentity{quint64(info.st_dev), quint64(info.st_ino)};
    // One folder can be reached by two paths, through a bind mount for instance; it is listed only
    // the first time.
    if (m_listedFolders.contains(folderIdentity)) {
        ::close(fd);
        return;
    }
    m_listedFolders.insert(folderIdentity);
    // From here the stream owns the descriptor and closedir() closes it; only when this fails must
    // it be closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const int folderIndex = int(m_folders.size());
    m_folders.append(folder);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        // Hidden entries count towards the limit too, as reading them costs the same. With
        // maxEntries 20000, a folder of exactly 20000 entries is still complete; meeting one more
        // ends the listing. What was found by then stays searchable.
        if (m_entriesRead >= limits.maxEntries || std::chrono::steady_clock::now() >= deadline) {
            m_complete = false;
            break;
        }
        ++m_entriesRead;
        if (name[0] == '.')
            continue;
        if (isFolder(::dirfd(dir), name, entry->d_type)) {
            const QByteArray subfolder = prefix + name;
            // The start has depth 0, so with a limit of 4 folders at depths 1 to 4 are listed and
            // those below are not queued. Stopping at this depth leaves m_complete true.
            if (depth < limits.depth && !isMountPoint(subfolder))
                pending.append({subfolder, depth + 1});
        } else {
            const int file = int(m_files.size());
            m_files.append({folderIndex, QByteArray(name)});
            m_filesByInode.insert(quint64(entry->d_ino), file);
            m_filesByName.insert(m_files.last().name, file);
        }
    }
    ::closedir(dir);
}

bool VTFileNeighbourhood::isMountPoint(const QByteArray &folder) const
{
    // With the start "/home/pics" a link to "/data/pics", "/home/pics/usb" is looked up as
    // "/data/pics/usb", the table's spelling.
    return m_mountPoints.contains(m_canonicalStartFolder + folder.mid(m_startFolder.size()));
}

QByteArray VTFileNeighbourhood::pathOf(int file) const
{
    const QByteArray &folder = m_folders.at(m_files.at(file).folder);
    return (folder.endsWith('/') ? folder : folder + '/') + m_files.at(file).name;
}

QString VTFileNeighbourhood::findSameFile(const FileIdentity &wanted) const
{
    int first = -1;
    // Hard links share an inode, and the hash does not return them in listing order. Positions
    // after the best match so far are skipped unmeasured.
    for (const int file : m_filesByInode.values(wanted.inode)) {
        if (first >= 0 && file > first)
            continue;
        const std::optional<FileIdentity> identity = VTBookmarkData::identityOf(pathOf(file));
        if (identity && identity->sameFile(wanted) && identity->sameContentStamp(wanted))
            first = file;
    }
    return first < 0 ? QString() : QFile::decodeName(pathOf(first));
}

QString VTFileNeighbourhood::findCopy(const QString &name, const FileIdentity &wanted) const
{
    int first = -1;
    for (const int file : m_filesByName.values(QFile::encodeName(name))) {
        if (first >= 0 && file > first)
            continue;
        const std::optional<FileIdentity> identity = VTBookmarkData::identityOf(pathOf(file));
        // The size must match exactly, the time only nearly: 1.5 seconds apart passes, 2.5 does
        // not. Device and inode are not compared, since a copy has its own.
        if (identity && identity->size == wanted.size
            && std::llabs(identity->modificationNanoseconds - wanted.modificationNanoseconds) <= CopyTimeTolerance)
            first = file;
    }
    return first < 0 ? QString() : QFile::decodeName(pathOf(first));
}
