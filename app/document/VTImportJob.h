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
// thread, once finished() has come; the job itself touches neither the model nor any widget.
//
// Where the files go (an index, or after the item selected last) is kept with the job but worked
// out by the document only when they go in: the gallery may change meanwhile.
class VTImportJob : public QObject
{
    Q_OBJECT

public:
    // An index below zero: after the item selected last, or at the end.
    VTImportJob(QList<QUrl> urls, qsizetype index, bool firstIsLastSelected, QObject *parent = nullptr);
    // Cancels the work and waits for what is under way: the files being read at that moment.
    ~VTImportJob() override;

    qsizetype index() const { return m_index; }
    bool firstIsLastSelected() const { return m_firstIsLastSelected; }

    // Before start(): each image's type is also looked at for someBrowsersCannotShow (a gallery
    // with image passthrough on warns of them).
    void lookForTypesBrowsersCannotShow();
    void start();
    bool isStarted() const { return m_started; }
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
        // warning a gallery with image passthrough gives).
        bool someBrowsersCannotShow = false;
    };
    // Valid after finished(), empty when cancelled.
    Result takeResult();

signals:
    void finished();

private:
    struct Work;

    qsizetype m_index;
    bool m_firstIsLastSelected;
    bool m_started = false;
    // Shared with the thread doing the work, which may outlive a wait cut short.
    std::shared_ptr<Work> m_work;
    QFutureWatcher<void> m_watcher;
};
