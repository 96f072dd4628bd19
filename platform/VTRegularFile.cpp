/*
 * Opens a path in three forms, all resting on openDescriptor(), which opens without waiting,
 * checks the type on the descriptor and then restores blocking reads. The stream and QFile forms
 * wrap that descriptor and close it themselves if the wrapping fails.
 */
#include "platform/VTRegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VTRegularFile {

int openDescriptor(const QString &path, Opened *opened, QString *reason)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // The only place here that fills `reason`: a file of the wrong kind leaves it untouched.
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        *opened = Opened::Failed;
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        *opened = Opened::NotRegular;
        return -1;
    }
    // A plain file's reads never return early for want of data; they wait as usual from now on.
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Only the one flag is cleared; the others are written back as they were read.
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    *opened = Opened::Yes;
    return descriptor;
}

std::FILE *openStream(const QString &path, Opened *opened)
{
    Opened result = Opened::Failed;
    const int descriptor = openDescriptor(path, &result, nullptr);
    std::FILE *stream = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr;
    // fdopen() takes the descriptor over only when it succeeds.
    if (descriptor >= 0 && !stream) {
        ::close(descriptor);
        result = Opened::Failed;
    }
    if (opened)
        *opened = result;
    return stream;
}

Opened open(QFile &file, const QString &path, QString *reason)
{
    Opened opened = Opened::Failed;
    const int descriptor = openDescriptor(path, &opened, reason);
    if (descriptor < 0)
        return opened;
    // From here `file` closes the descriptor; on failure it is still ours to close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (reason)
            *reason = file.errorString();
        ::close(descriptor);
        return Opened::Failed;
    }
    return Opened::Yes;
}

} // namespace VTRegularFile
