/*
 * Manages unsaved work on disk as three files sharing one path: the copy, its lock and its note.
 * create() takes the lock for a fresh name and leaves the copy to the caller; setOrigin() writes
 * the note; claimAbandoned() takes over copies whose lock can be had and reads their notes.
 * Holding m_lock is what gives an object the right to touch the files, so remove() gives it up
 * last.
 */
#include "app/document/VTRecoveryCopy.h"

#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>
#include <QUuid>

namespace {
Q_LOGGING_CATEGORY(lcRecovery, "vistrel.document")

const QString CopySuffix = QStringLiteral(".vistrel");
const QString LockSuffix = QStringLiteral(".lock");
const QString NoteSuffix = QStringLiteral(".origin");
const QString FileKey = QStringLiteral("file");
const QString UntitledNameKey = QStringLiteral("untitledName");

VTError recoveryCopyError(const QString &description, const QString &path)
{
    return VTError(VTCocoaErrorDomain, VTFileWriteUnknownError,
                   {{VTError::LocalizedDescriptionKey, description}, {VTError::FilePathKey, path}});
}
} // namespace

VTRecoveryCopy::VTRecoveryCopy(const QString &path, std::unique_ptr<QLockFile> lock)
    : m_path(path), m_lock(std::move(lock))
{
}

VTRecoveryCopy::~VTRecoveryCopy() = default;

// The lock comes back not yet taken; callers try it with a timeout of 0, so a copy held elsewhere
// is passed over at once and startup does not wait.
std::unique_ptr<QLockFile> VTRecoveryCopy::lockFor(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path + LockSuffix);
    // A lock is stale only when its process has ended, whatever its age (where the file system
    // keeps no lock of its own on the file, its age is all QLockFile would otherwise go by).
    lock->setStaleLockTime(0);
    return lock;
}

QString VTRecoveryCopy::notePath() const
{
    return m_path + NoteSuffix;
}

std::unique_ptr<VTRecoveryCopy> VTRecoveryCopy::create(const QString &folder, VTError *error)
{
    if (!QDir().mkpath(folder)) {
        VTError::assign(error, recoveryCopyError(QStringLiteral("The folder of recovery copies could not be made."), folder));
        return nullptr;
    }
    const QString path =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + CopySuffix);
    std::unique_ptr<QLockFile> lock = lockFor(path);
    if (!lock->tryLock(0)) {
        VTError::assign(error, recoveryCopyError(QStringLiteral("The lock of a recovery copy could not be made."),
                                                 lock->fileName()));
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<VTRecoveryCopy>(new VTRecoveryCopy(path, std::move(lock)));
}

std::vector<std::unique_ptr<VTRecoveryCopy>> VTRecoveryCopy::claimAbandoned(const QString &folder)
{
    std::vector<std::unique_ptr<VTRecoveryCopy>> claimed;
    const QDir dir(folder);
    // The pattern has to match the whole name, so "a.vistrel" is listed but "a.vistrel.lock" and
    // "a.vistrel.origin" are not.
    for (const QFileInfo &file : dir.entryInfoList({QLatin1Char('*') + CopySuffix}, QDir::Files, QDir::Time)) {
        const QString path = file.absoluteFilePath();
        std::unique_ptr<QLockFile> lock = lockFor(path);
        // Held: its writer runs, or another copy of the program starting now took it first.
        if (!lock->tryLock(0))
            continue;
        std::unique_ptr<VTRecoveryCopy> copy(new VTRecoveryCopy(path, std::move(lock)));
        // Its writer may have saved or closed the gallery, and so removed it, since the listing.
        if (!QFile::exists(path)) {
            // Clears a note that may be left and releases the lock just taken.
            copy->remove();
            continue;
        }
        copy->readNote();
        claimed.push_back(std::move(copy));
    }
    // What a writer killed while it made or removed a copy left: a lock, perhaps a note.
    for (const QString &name : dir.entryList({QLatin1Char('*') + CopySuffix + LockSuffix}, QDir::Files | QDir::Hidden)) {
        // Cutting the suffix turns "a.vistrel.lock" into "a.vistrel", the path the lock and note
        // names are built from.
        const QString path = dir.filePath(name.chopped(LockSuffix.size()));
        if (QFile::exists(path))
            continue;
        std::unique_ptr<QLockFile> lock = lockFor(path);
        // The file is looked for again once the lock is held: a writer may have made the copy and
        // ended between the first check and the lock, and removing it then would lose its work.
        if (lock->tryLock(0) && !QFile::exists(path))
            VTRecoveryCopy(path, std::move(lock)).remove();
    }
    return claimed;
}

void VTRecoveryCopy::readNote()
{
    QFile note(notePath());
    if (!note.open(QIODevice::ReadOnly))
        return;
    // A note that is not valid JSON gives an empty object, so both parts of the origin come out
    // empty and the copy is still claimed.
    const QJsonObject object = QJsonDocument::fromJson(note.readAll()).object();
    const QUrl fileURL(object.value(FileKey).toString());
    m_origin.fileURL = fileURL.isLocalFile() ? fileURL : QUrl();
    m_origin.untitledName = object.value(UntitledNameKey).toString();
}

void VTRecoveryCopy::setOrigin(const Origin &origin)
{
    // The file is checked too, because an empty origin equals the initial m_origin even when no
    // note has been written yet.
    if (origin == m_origin && QFile::exists(notePath()))
        return;
    QJsonObject object;
    if (!origin.fileURL.isEmpty())
        object.insert(FileKey, origin.fileURL.toString());
    if (!origin.untitledName.isEmpty())
        object.insert(UntitledNameKey, origin.untitledName);
    QString reason;
    if (!VTAtomicFile::write(notePath(), QJsonDocument(object).toJson(QJsonDocument::Compact), &reason)) {
        qCWarning(lcRecovery, "The note of the recovery copy %s could not be written: %s", qPrintable(m_path),
                  qPrintable(reason));
        // m_origin keeps its old value, so a later call with the same origin tries the write
        // again.
        return;
    }
    m_origin = origin;
}

// The lock is held until the files are gone, so another process running claimAbandoned() meanwhile
// skips this copy. The object no longer owns its path afterwards.
void VTRecoveryCopy::remove()
{
    QFile::remove(m_path);
    VTAtomicFile::removeAbandonedTemporaryFiles(m_path);
    QFile::remove(notePath());
    VTAtomicFile::removeAbandonedTemporaryFiles(notePath());
    m_lock->unlock();
}
