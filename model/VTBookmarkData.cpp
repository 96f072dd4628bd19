#include "model/VTBookmarkData.h"

#include "platform/VTError.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <sys/stat.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("VTBM");

using VTBookmarkData::FileIdentity;

bool identityOfEncoded(const QByteArray &encodedPath, FileIdentity *identity)
{
    struct stat info {};
    if (::stat(encodedPath.constData(), &info) != 0)
        return false;
    identity->device = quint64(info.st_dev);
    identity->inode = quint64(info.st_ino);
    identity->size = qint64(info.st_size);
    identity->modificationNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

// A file renamed in place keeps its inode, size and modification time; asking for all three
// keeps a recycled inode of a deleted file from passing for the original.
QString findRenamed(const QString &path, const FileIdentity &wanted)
{
    const QDir folder = QFileInfo(path).dir();
    if (!folder.exists())
        return {};
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString candidate = folder.filePath(name);
        FileIdentity identity;
        if (identityOfEncoded(QFile::encodeName(candidate), &identity) && identity.sameFile(wanted)
            && identity.sameContentStamp(wanted))
            return candidate;
    }
    return {};
}

} // namespace

namespace VTBookmarkData {

QByteArray create(const QString &path, VTError *error)
{
    return createBeforeMove(path, path, error);
}

QByteArray createBeforeMove(const QString &currentPath, const QString &path, VTError *error)
{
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
    out << FormatVersion << identity.device << identity.inode << identity.size
        << identity.modificationNanoseconds << quint32(encodedPath.size());
    out.writeRawData(encodedPath.constData(), int(encodedPath.size()));
    return data;
}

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
    if (version != FormatVersion)
        return std::nullopt;
    in >> stored.device >> stored.inode >> stored.size >> stored.modificationNanoseconds >> pathLength;
    if (in.status() != QDataStream::Ok || pathLength == 0 || pathLength > quint32(data.size()))
        return std::nullopt;
    QByteArray encodedPath(qsizetype(pathLength), Qt::Uninitialized);
    if (in.readRawData(encodedPath.data(), int(pathLength)) != int(pathLength) || !in.atEnd()
        || encodedPath.contains('\0') || !encodedPath.startsWith('/'))
        return std::nullopt;
    record.path = QFile::decodeName(encodedPath);
    return record;
}

Resolution resolve(const QByteArray &data)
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
    const QString renamed = findRenamed(path, stored);
    if (!renamed.isEmpty())
        return {Match::Renamed, renamed};
    if (present)
        return {Match::Replaced, path};
    return {Match::Missing, {}};
}

} // namespace VTBookmarkData
