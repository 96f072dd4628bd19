#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QLockFile;
class VTError;

// A recovery copy this process holds: the copy's file ("<id>.vistrel"), the lock beside it
// ("<id>.vistrel.lock") and a note of the gallery whose edits it holds ("<id>.vistrel.origin").
//
// The lock says which process the copy belongs to. Every running copy of the program keeps its
// own recovery copies in the one folder; while the writer runs, its lock keeps the copy from the
// others, and when the writer has gone (quit without cleaning up, killed, crashed, the machine
// restarted) its lock is free and the copy is unsaved work to offer at the next start. Only the
// process id and the boot say whether the writer is gone, never the lock's age: a gallery may be
// open, unsaved, for days.
//
// The parts are made in the order lock, note, copy and taken away in the opposite order, so no
// other process ever finds a copy or a note whose lock is free while its writer still wants it.
// GUI thread only.
class VTRecoveryCopy
{
public:
    // What the copy holds the edits of: a gallery's file, or else the name an untitled one had.
    struct Origin {
        QUrl fileURL;
        QString untitledName;
        bool operator==(const Origin &) const = default;
    };

    // A new copy's place in `folder`, held by this process; the caller writes the file. Null,
    // with the reason, when the folder or the lock cannot be made.
    static std::unique_ptr<VTRecoveryCopy> create(const QString &folder, VTError *error);
    // The copies in `folder` whose writer has gone, newest first, each held by this process from
    // now on: of several copies of the program starting at the same moment, one takes each copy.
    // Locks and notes left without a copy (their writer killed while it made or removed one) are
    // cleared away.
    static std::vector<std::unique_ptr<VTRecoveryCopy>> claimAbandoned(const QString &folder);

    // Lets the lock go and leaves the files: a copy this process gives up without removing it
    // (one that could not be read, say) is offered again at the next start.
    ~VTRecoveryCopy();

    QString path() const { return m_path; }
    // As noted when the copy was made or claimed; an empty origin when there is no note (a copy
    // written by an earlier version of the program).
    Origin origin() const { return m_origin; }
    // Notes `origin` when it is not what is noted already. A note that cannot be written is
    // logged: the copy still holds the edits, only its name is lost.
    void setOrigin(const Origin &origin);
    // The copy, its note and what an interrupted write of the copy left are removed, then the
    // lock goes. Whoever writes the copy has stopped first.
    void remove();

private:
    VTRecoveryCopy(const QString &path, std::unique_ptr<QLockFile> lock);
    static std::unique_ptr<QLockFile> lockFor(const QString &path);
    QString notePath() const;
    void readNote();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    Origin m_origin;
};
