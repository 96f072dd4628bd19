#pragma once

// Opening a file that must be a plain file before anything of it is read: a named pipe with no
// writer blocks its opener for ever, and a device or a socket may never end. The open does not
// wait (O_NONBLOCK), and the type is read from the opened descriptor (fstat), so that a file
// swapped for a pipe after it was looked at is caught as well; reads then block as usual.

#include <QFile>
#include <QString>

#include <cstdio>

namespace VTRegularFile {

enum class Opened {
    Yes,
    NotRegular, // a folder, pipe, device or socket
    Failed,     // no such file, no permission, ...
};

// Opens `path` read-only into `file` (which must not be open). The system's reason, when it
// could not be opened, goes to `*reason`.
Opened open(QFile &file, const QString &path, QString *reason = nullptr);
// The same as a descriptor (O_CLOEXEC, blocking reads), -1 when not opened; the caller closes it.
int openDescriptor(const QString &path, Opened *opened, QString *reason = nullptr);
// The same as a C stream ("rb"); null when not opened, with why in `*opened`.
std::FILE *openStream(const QString &path, Opened *opened = nullptr);

} // namespace VTRegularFile
