#pragma once

#include "browser/VTGridViewPasteboard.h"
#include "platform/VTError.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>

class VTSecurityBookmark;

// The file work of one insertion, off the GUI thread, touching neither the model nor any widget:
// - an import: the folders among the URLs listed, each file's type read and its bookmark made,
//   then the header of every image read, so that one that cannot be made is reported rather
//   than imported;
// - a paste or drop of items copied from a gallery: each item's property list read and its file
//   looked for (falling back to importing the files beside them when the list does not read).
// The document inserts what it found, on the GUI thread, once finished() has come, where the
// gallery then says.
//
// The work runs on a worker thread (VTWorkerThreads) and is never waited for: a file on a server
// that stopped answering may hold it for good. A job cancelled or destroyed lets it end on its
// own, its results unused; the job can say which file its work waits for meanwhile.
class VTImportJob : public QObject
{
    Q_OBJECT

public:
    // An import of the files and folders at `urls`.
    explicit VTImportJob(QList<QUrl> urls, QObject *parent = nullptr);
    // Items pasted or dropped from a gallery.
    explicit VTImportJob(VTGridViewPasteboard::PastedData pasted, QObject *parent = nullptr);
    // Cancels the work, without waiting for it.
    ~VTImportJob() override;

    // Hands the work to a worker thread. When none can be had, the job finishes at once, its
    // result saying why (`failure`).
    void start();
    bool isStarted() const { return m_started; }
    // The work has ended (finished() is on its way, if not already heard).
    bool isFinished() const;
    // The work stops at its next file and the job finds nothing; finished() still comes once
    // the files being read at that moment are done.
    void cancel();
    bool isCancelled() const;
    // Whether items copied from a gallery were asked for, rather than files.
    bool isPaste() const;

    // How far it has got, safe to ask at any time. `files` is zero until the folders are listed.
    struct Progress {
        qsizetype filesDone = 0;
        qsizetype files = 0;
    };
    Progress progress() const;
    // After how long a file the work still waits for counts as not answering.
    static constexpr std::chrono::milliseconds NotAnsweringAfter{2000};
    // The file (or folder) the work has waited for longest, when that has been at least `wait`;
    // empty otherwise.
    QString fileWaitedFor(std::chrono::milliseconds wait = NotAnsweringAfter) const;

    // What the finished work found: the images to insert in the order met, with their properties
    // when they were pasted, and the files left out (not images, gone, or with a header no image
    // can be made from), each naming its file.
    struct Result {
        QList<std::shared_ptr<VTSecurityBookmark>> images;
        // One per image (its texts and framing) for items pasted from a gallery; empty for files.
        QList<QVariantMap> properties;
        QList<VTError> leftOut;
        // Some image is of a type browsers do not show (looked at off the GUI thread, for the
        // warning a gallery with image passthrough gives: always, since passthrough may be
        // switched on while the files are read).
        bool someBrowsersCannotShow = false;
        // Why the work could not run at all; null when it ran.
        VTError failure;
    };
    // Valid after finished(), empty when cancelled.
    Result takeResult();

signals:
    void finished();

private:
    struct Work;

    bool m_started = false;
    // Shared with the thread doing the work, which may outlive the job.
    std::shared_ptr<Work> m_work;
};
