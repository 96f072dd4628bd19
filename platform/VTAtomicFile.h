#pragma once

// Replacing a file's contents so that nothing is lost when the process dies or the disk fills.
//
// The new contents go to a hidden temporary file beside the target (".<name>.vtsave-<pid>-XXXXXX",
// the name cut where the target's is too long to have all that added),
// are flushed to the disk and then renamed over the target, which is one step for the file
// system: at every moment the target holds either its complete old contents or the complete new
// ones. A write that fails (no space, a file-size limit, no permission) removes its temporary
// file and leaves the target untouched. The temporary file gets the permissions the target had
// (or those a new file gets), and a link is followed, so the link stays a link.
//
// A temporary file is left behind only when the writing process was killed. Each successful
// write removes those of its target whose process has ended, so they do not pile up.

#include <QByteArray>
#include <QString>

namespace VTAtomicFile {

// Writes `bytes` to `path` as described above. False on failure, with `*errorString` (when
// given) saying why in the system's words ("No space left on device").
bool write(const QString &path, const QByteArray &bytes, QString *errorString = nullptr);

// Creates the file at `path`, which must not exist yet, and writes `bytes` to it whole. For files
// built inside a folder that is itself moved into place when complete (an export). On failure
// the partial file is removed and `*errorString` says why in the system's words: Qt's own file
// writes report a full disk or a file-size limit as "Unknown error".
bool writeNew(const QString &path, const QByteArray &bytes, QString *errorString = nullptr);

// Copies the file at `source` to `path`, which must not exist yet, whole, with the original's
// permissions where the file system keeps them. On failure the partial copy is removed and
// `*errorString` says why in the system's words ("No space left on device", "File exists").
bool copyNew(const QString &source, const QString &path, QString *errorString = nullptr);

// Removes what writes to `path` left when their process was killed (never a temporary file of a
// running process): for a file that goes without being written again.
void removeAbandonedTemporaryFiles(const QString &path);

// Whether `entry` (a file name in the target's folder) is a temporary file of a write to the
// file named `targetName`, and which process made it.
bool isTemporaryFileOf(const QString &entry, const QString &targetName, qint64 *pid = nullptr);

} // namespace VTAtomicFile
