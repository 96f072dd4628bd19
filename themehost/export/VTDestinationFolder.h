#pragma once
// The folder a job writes a gallery out to (an export, an archive), kept safe for the user.
//
// The job builds its output in a fresh hidden folder beside the destination and moves it into
// place only once it is complete. Whatever was at the destination first steps aside within its
// own folder (a rename, which cannot half happen) and is then moved to the trash or, where there
// is no trash, left beside the new folder under a recognisable name: it is never deleted. A
// destination that is, or holds, any of the files the job reads from is refused and untouched.
// A job that fails or is cancelled removes only the hidden folder it built; a job that is killed
// leaves it, and the next job to the same destination that completes removes it.
//
// One object per job, used from the job's thread only.
#include "platform/VTFileNameRules.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QFileInfo;
class VTError;

class VTDestinationFolder
{
public:
    // Which job writes there: it names the hidden folder, the folder put aside and the messages.
    enum class Job { Export, Archive };

    VTDestinationFolder(const QUrl &url, Job job);
    ~VTDestinationFolder();
    VTDestinationFolder(const VTDestinationFolder &) = delete;
    VTDestinationFolder &operator=(const VTDestinationFolder &) = delete;

    // The destination, absolute and cleaned: written with a trailing slash it still names the
    // folder itself, so the hidden folder goes beside it, not inside.
    const QString &path() const { return m_path; }
    // The hidden folder being built; empty before makeWorkFolder and once moved into place.
    const QString &workPath() const { return m_workPath; }

    // Refuses (false, `*error` naming the destination and one of the files) a destination that is
    // or holds any of `sources` (files the job reads: the document, its images).
    bool checkDestination(const QStringList &sources, VTError *error) const;
    // Makes the hidden folder beside the destination. Refuses (removing it again) a destination
    // whose name is too long for its disk.
    bool makeWorkFolder(VTError *error);
    // How long names may be on the destination's disk, in its units; known once makeWorkFolder
    // succeeded (before: what every disk takes).
    const VTFileNameRules &nameRules() const { return m_nameRules; }
    // Makes the folder `path` (inside the hidden folder); `*error` names it and says why not.
    bool makeFolder(const QString &path, VTError *error) const;
    // Removes the hidden folder, if there still is one. The destination is never touched.
    void removeWorkFolder();

    // `error` as the user reads it: every path inside the hidden folder named where that file
    // would have been at the destination. The hidden folder is gone by the time the message shows,
    // and its name means nothing to the user.
    VTError errorNamingDestination(const VTError &error) const;
    // "The export (archive) could not be completed: `reason`.", for a failure the job did not
    // foresee; without a reason, memory ran out.
    VTError notCompletedError(const QString &reason = QString()) const;

    // Steps aside what is at the destination and moves the hidden folder into its place, with
    // the permissions of the folder it replaces, or else those a new folder gets under the
    // user's umask (others can read a published site as they could the old one). On failure
    // everything is back where it was (the hidden folder included).
    bool moveIntoPlace(VTError *error);
    // After moveIntoPlace: the replaced folder, if any, goes to the trash (or stays aside), and
    // hidden folders that jobs killed part-way left beside the destination are removed.
    void finishReplacing();

    // Moves a file or folder to the user's trash; false when there is no usable trash.
    static bool moveToTrash(const QString &path);
    // A path beside `file` named `name`, with a number added while something has that name.
    static QString uniqueSiblingPath(const QFileInfo &file, const QString &name);
    // Whether `path` is `folder` or lies below it (paths as given, compared textually).
    static bool isSameOrInside(const QString &path, const QString &folder);

private:
    void removeAbandonedWorkFolders() const;

    Job m_job;
    QString m_path;
    QString m_workPath;
    QByteArray m_nativeWorkPath; // the same, as the system takes it, made with the folder
    VTFileNameRules m_nameRules;
    QString m_asidePath; // where the replaced folder waits; empty when nothing was replaced
};
