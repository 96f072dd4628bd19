#pragma once
// Save Archive: one gallery document together with copies of all its image files, in a new
// self-contained folder that opens anywhere:
//
//     <archive folder>/<document file name>   (or "<folder name>.vistrel" for an unsaved document)
//     <archive folder>/images/                copies of every image found, under unique names
//
// The job works on its own detached copy of the document data (no document, posting nothing) on
// an operation queue of its own, so the open document is never changed: missing images are
// left out and bookmarks repointed in the copy only.
//
// The folder is built hidden beside the destination and moved into place only once every copy
// is made (VTDestinationFolder): a folder that was there goes to the trash or is renamed aside,
// never deleted; a destination that is or holds the document or any of its images is refused.
// The archived document is written into the hidden folder too, its bookmarks naming the copies
// where the folder is about to put them, so the archive appears whole in one rename. Failure,
// cancel or a killed process leaves the user's files as they were.
//
// Photos whose files the job finds gone are named in its question and show as missing in the
// open gallery from then on (VTFileStatusFindings); the copies and the document are named as every
// common disk takes them, short enough for the archive's disk (VTFileNamer).
//
// Threads: created, started and cancelled on the GUI thread (cancel from any thread). Every
// callback to the document arrives on the GUI thread, in order, and the end exactly once.
// Questions to the user run on the GUI thread while the job waits; a question that cannot be
// asked (the application is quitting) counts as Cancel.
#include "platform/VTError.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class VTDocument;
class VTDocumentData;
class VTDestinationFolder;
class VTFileStatusFindings;
class VTNotificationController;
class VTOperation;
class VTOperationQueue;

class VTSaveArchiveHandler : public std::enable_shared_from_this<VTSaveArchiveHandler>
{
public:
    // Asks the user `message` with the buttons "OK" and "Cancel", naming the images it is about
    // (each a VTError naming the file, VTImageSource::missing()); true for OK. Runs on the GUI
    // thread.
    using Question = std::function<bool(const QString &message, const QList<VTError> &missingImages)>;

    // A job for the folder at `url` (a local file URL) archiving a copy of `data`, made now, as
    // are the document's file URL and display name. `document` receives the callbacks and the
    // click on the notification; it is held weakly.
    static std::shared_ptr<VTSaveArchiveHandler> create(VTDocument *document, const VTDocumentData &data,
                                                        const QUrl &url);
    ~VTSaveArchiveHandler();
    VTSaveArchiveHandler(const VTSaveArchiveHandler &) = delete;
    VTSaveArchiveHandler &operator=(const VTSaveArchiveHandler &) = delete;

    // Queues the job (once). It keeps itself alive until the document has heard how it ended.
    void archive();
    // Any thread. A job not yet queued or still queued never runs and the document hears
    // archiveFailedToURL; a running one stops at its next check (after a question, before each
    // copy). Nothing is posted.
    void cancelArchive();
    // The job whose callback to the document is running now (GUI thread), else null: a document
    // tells an old job's late callbacks from the current job's.
    static VTSaveArchiveHandler *callingHandler();

    VTDocument *document() const { return m_document.data(); }
    // The job's own copy: images left out and bookmarks repointed once the job has run.
    const std::shared_ptr<VTDocumentData> &documentData() const { return m_documentData; }
    QUrl archiveURL() const { return m_archiveURL; }
    VTOperationQueue &archiveQueue() const { return *m_archiveQueue; }
    // The document's name as the progress window shows it, taken at creation.
    QString documentDisplayName() const { return m_documentDisplayName; }

    // How the missing-images question is asked; without one it counts as Cancel. The application
    // gives a message box.
    void setQuestion(Question question) { m_question = std::move(question); }
    // Where "Save Archive Finished" and "Save Archive Failed" go; the shared controller by default.
    void setNotificationController(VTNotificationController *controller) { m_notificationController = controller; }

    // The two questions: images missing before the copying starts, and images gone since.
    static QString missingImagesBeforeMessage();
    static QString missingImagesAfterMessage();

private:
    VTSaveArchiveHandler(VTDocument *document, const VTDocumentData &data, const QUrl &url);

    void doArchiveOperation();
    void operationCompleted();
    VTNotificationController *notifications() const;
    bool isCancelled() const;
    bool doArchive(VTError *error);
    bool prepareDocumentData(const QString &imagesPath, QStringList &fileNames, VTError *error);
    bool copyImages(const QString &imagesPath, QStringList &fileNames, bool asked, VTError *error);
    bool repointBookmarks(const QStringList &fileNames, VTError *error);
    bool writeDocument(VTError *error);
    // Asks on the GUI thread; Cancel (or no answer) cancels the job. True to go on.
    bool runModalAlertWithMessage(const QString &message, const QList<VTError> &missingImages);
    // Shows the open gallery what the job has found of its files so far.
    void showFileFindings();
    // Hands a call to the document over to the GUI thread.
    void tellDocument(std::function<void(VTDocument &)> call);

    QPointer<VTDocument> m_document;
    QUrl m_documentFileURL;
    QString m_documentDisplayName;
    std::shared_ptr<VTDocumentData> m_documentData;
    std::shared_ptr<VTFileStatusFindings> m_fileFindings;
    QUrl m_archiveURL;
    std::unique_ptr<VTDestinationFolder> m_destination;
    std::unique_ptr<VTOperationQueue> m_archiveQueue;
    std::shared_ptr<VTOperation> m_currentOperation;
    Question m_question;
    VTNotificationController *m_notificationController = nullptr;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_succeeded{false};
};
