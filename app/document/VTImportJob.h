#pragma once

#include "platform/VTError.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class VTSecurityBookmark;

// The file work of one import, off the GUI thread: the folders among the URLs listed, each
// file's type read and its bookmark made, then the header of every image read, so that one that
// cannot be made is reported rather than imported. The document inserts what it found, on the GUI
// thread, once finished() has come, where the gallery then says; the job itself touches neither
// the model nor any widget.
class VTImportJob : public QObject
{
    Q_OBJECT

public:
    explicit VTImportJob(QList<QUrl> urls, QObject *parent = nullptr);
    // Cancels the work and waits for what is under way: the files being read at that moment.
    ~VTImportJob() override;

    void start();
    bool isStarted() const { return m_started; }
    // The work has ended (finished() is on its way, if not already heard).
    bool isFinished() const { return m_started && m_watcher.isFinished(); }
    // The work stops at its next file and the job finds nothing; finished() still comes, once
    // the files being read at that moment are done.
    void cancel();
    bool isCancelled() const;

    // How far it has got, safe to ask at any time. `files` is zero until the folders are listed.
    struct Progress {
        qsizetype filesDone = 0;
        qsizetype files = 0;
    };
    Progress progress() const;

    // What the finished work found: the images to insert in the order met, and the files left out
    // (not images, gone, or with a header no image can be made from), each naming its file.
    struct Result {
        QList<std::shared_ptr<VTSecurityBookmark>> images;
        QList<VTError> leftOut;
        // Some image is of a type browsers do not show (looked at off the GUI thread, for the
        // warning a gallery with image passthrough gives: always, since passthrough may be
        // switched on while the files are read).
        bool someBrowsersCannotShow = false;
    };
    // Valid after finished(), empty when cancelled.
    Result takeResult();

signals:
    void finished();

private:
    struct Work;

    bool m_started = false;
    // Shared with the thread doing the work, which may outlive a wait cut short.
    std::shared_ptr<Work> m_work;
    QFutureWatcher<void> m_watcher;
};
