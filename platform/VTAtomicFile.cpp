#include "platform/VTAtomicFile.h"

#include "platform/VTFileNameRules.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TemporaryInfix = QStringLiteral(".vtsave-");

// ".<name>.vtsave-": a temporary file's name before its process number and random part. The name
// of a file at the limit of its disk is cut, the same way every time, so that the temporary name
// fits any disk and a later save still recognises a killed one's leftovers.
QString temporaryPrefix(const QString &targetName)
{
    const VTFileNameRules everyDisk;
    const QString longestRest = TemporaryInfix + QString(10, QLatin1Char('0')) + QStringLiteral("-XXXXXX");
    return everyDisk.startThatFits(QLatin1Char('.') + targetName,
                                   everyDisk.maximumLength() - everyDisk.lengthOf(longestRest))
           + TemporaryInfix;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file actually written: a link is followed to what it names, so that saving through it
// replaces the linked file and keeps the link.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool writeAll(int fd, const char *data, qint64 left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(left, 1 << 20)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Creates `path`, which must not exist yet, and lets `fill` write it (answering 0 or an errno).
// On failure the partial file is removed and `*errorString` says why in the system's words.
template <typename Fill>
bool createNew(const QString &path, QString *errorString, Fill fill)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int code = fd < 0 ? errno : fill(fd);
    if (fd >= 0) {
        if (::close(fd) != 0 && code == 0)
            code = errno;
        if (code != 0)
            ::unlink(encoded.constData());
    }
    if (code != 0 && errorString)
        *errorString = systemError(code);
    return code == 0;
}

// Leftovers of writes whose process is gone. Those of a process still running (this one
// included) may be in the middle of their write and are kept.
void removeAbandonedTemporaryFilesOf(const QString &folder, const QString &targetName)
{
    const QStringList entries = QDir(folder).entryList(
        {temporaryPrefix(targetName) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        qint64 pid = 0;
        if (!VTAtomicFile::isTemporaryFileOf(entry, targetName, &pid) || pid == qint64(::getpid()))
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(folder + QLatin1Char('/') + entry);
    }
}

} // namespace

namespace VTAtomicFile {

void removeAbandonedTemporaryFiles(const QString &path)
{
    const QFileInfo target(resolvedTarget(path));
    removeAbandonedTemporaryFilesOf(target.path(), target.fileName());
}

bool isTemporaryFileOf(const QString &entry, const QString &targetName, qint64 *pid)
{
    const QString prefix = temporaryPrefix(targetName);
    if (!entry.startsWith(prefix))
        return false;
    const QString rest = entry.mid(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash <= 0 || rest.size() - dash - 1 != 6)
        return false;
    bool ok = false;
    const qint64 number = rest.left(dash).toLongLong(&ok);
    if (!ok || number <= 0)
        return false;
    if (pid)
        *pid = number;
    return true;
}

bool writeNew(const QString &path, const QByteArray &bytes, QString *errorString)
{
    return createNew(path, errorString,
                     [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()) ? 0 : errno; });
}

bool copyNew(const QString &source, const QString &path, QString *errorString)
{
    // A named pipe in a photo's place would hold the copy for ever.
    VTRegularFile::Opened opened = VTRegularFile::Opened::Failed;
    const int in = VTRegularFile::openDescriptor(source, &opened, errorString);
    if (in < 0) {
        if (errorString && opened == VTRegularFile::Opened::NotRegular)
            *errorString = VTLocalizedString(QStringLiteral("file.notPlainFile"), QStringLiteral("not a plain file"));
        return false;
    }
    const bool copied = createNew(path, errorString, [in](int out) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || (got > 0 && !writeAll(out, buffer.constData(), got)))
                return errno;
            if (got == 0)
                break;
        }
        // The copy may be read by whom the original may; a file system without modes keeps its own.
        struct stat original {};
        if (::fstat(in, &original) == 0)
            ::fchmod(out, original.st_mode & 0777);
        return 0;
    });
    ::close(in);
    return copied;
}

bool write(const QString &path, const QByteArray &bytes, QString *errorString)
{
    auto fail = [errorString](int code) {
        if (errorString)
            *errorString = systemError(code);
        return false;
    };
    if (path.isEmpty())
        return fail(ENOENT);

    const QString target = resolvedTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString name = targetInfo.fileName();
    const QByteArray encodedTarget = QFile::encodeName(target);

    struct stat existing {};
    const bool replacing = ::stat(encodedTarget.constData(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return fail(EISDIR);

    // Created exclusively under a fresh name; the mode is masked by the umask like any new file.
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString suffix;
        for (int k = 0; k < 6; ++k)
            suffix += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
        temporary = QFile::encodeName(folder + QLatin1Char('/') + temporaryPrefix(name)
                                      + QString::number(::getpid()) + QLatin1Char('-') + suffix);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);

    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(code);
    };
    if (replacing) {
        // Keep who may read the file; an owner this process may not give it stays its own.
        [[maybe_unused]] const int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            return abandon(errno);
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(code);
    }
    if (::rename(temporary.constData(), encodedTarget.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(code);
    }
    // The rename itself reaches the disk with its folder.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    removeAbandonedTemporaryFilesOf(folder, name);
    return true;
}

} // namespace VTAtomicFile
