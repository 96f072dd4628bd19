#include "themehost/export/VTSaveArchiveHandler.h"

#include "model/VTBookmarkData.h"
#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTFileStatusFindings.h"
#include "model/VTFileNamer.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageSource.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTURL.h"
#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"
#include "platform/VTOperationQueue.h"
#include "themehost/export/VTDestinationFolder.h"
#include "themehost/export/VTJobImageProbe.h"
#include "themehost/notifications/VTNotificationController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ImagesFolderName = QStringLiteral("images");
const QString DocumentExtension = QStringLiteral("vistrel");

QString displayName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

VTError noImagesFoundError()
{
    return VTError::withDescription(
        VTErrorDomain, VTArchiveNoImagesFoundError,
        VTLocalizedString(QStringLiteral("archive.error.noImagesFound"),
                          QStringLiteral("None of the gallery's image files could be found, so there is nothing to "
                                         "archive.")));
}

} // namespace

std::shared_ptr<VTSaveArchiveHandler> VTSaveArchiveHandler::create(VTDocument *document, const VTDocumentData &data,
                                                                   const QUrl &url)
{
    return std::shared_ptr<VTSaveArchiveHandler>(new VTSaveArchiveHandler(document, data, url));
}

VTSaveArchiveHandler::VTSaveArchiveHandler(VTDocument *document, const VTDocumentData &data, const QUrl &url)
    : m_document(document)
    , m_documentFileURL(document ? document->fileURL() : QUrl())
    , m_documentDisplayName(VTDocumentFile::displayName(m_documentFileURL))
    , m_documentData(data.copy())
    , m_fileFindings(std::make_shared<VTFileStatusFindings>(data.imageCollection()->images(),
                                                            m_documentData->imageCollection()->images()))
    , m_archiveURL(url)
    , m_destination(std::make_unique<VTDestinationFolder>(url, VTDestinationFolder::Job::Archive))
    , m_archiveQueue(std::make_unique<VTOperationQueue>())
    , m_notEnoughMemoryError(m_destination->notCompletedError())
{
    // The copy belongs to no document: nothing the job does to it reaches the user's history,
    // the window or the theme.
    m_documentData->setDocument(nullptr);
    m_documentData->setShouldPostNotifications(false);
}

VTSaveArchiveHandler::~VTSaveArchiveHandler() = default;

QString VTSaveArchiveHandler::missingImagesBeforeMessage()
{
    return VTLocalizedString(QStringLiteral("document.saveArchiveMissingImagesBeforeAlertMessage"),
                             QStringLiteral("One or more images are missing and will not be included in the archived "
                                            "document if you continue"));
}

QString VTSaveArchiveHandler::missingImagesAfterMessage()
{
    return VTLocalizedString(QStringLiteral("document.saveArchiveMissingImagesAfterAlertMessage"),
                             QStringLiteral("One or more images have gone missing since the archive started and will "
                                            "not be included in the archived document if you continue"));
}

// ---- Running the job -----------------------------------------------------------------------

void VTSaveArchiveHandler::archive()
{
    if (m_currentOperation)
        return;
    // The completion handler keeps the job alive until the document has heard the end; the work
    // holds it only weakly, as the operation (which the job owns) keeps its work.
    auto self = shared_from_this();
    std::weak_ptr<VTSaveArchiveHandler> weakSelf = self;
    m_currentOperation = VTOperation::create([weakSelf](VTOperation &) {
        if (auto job = weakSelf.lock())
            job->doArchiveOperation();
    });
    m_currentOperation->setCompletionHandler([self](bool) { self->operationCompleted(); });
    // A cancel that came before the job was queued still holds: it ends without running.
    if (m_cancelRequested.load())
        m_currentOperation->cancel();
    m_archiveQueue->addOperation(m_currentOperation);
}

void VTSaveArchiveHandler::cancelArchive()
{
    m_cancelRequested.store(true);
    m_archiveQueue->cancelAllOperations();
}

bool VTSaveArchiveHandler::isCancelled() const
{
    return m_currentOperation && m_currentOperation->isCancelled();
}

namespace {
VTSaveArchiveHandler *g_callingHandler = nullptr;

// Names the job for the callbacks it makes while this lives (GUI thread only).
class CallingHandlerScope
{
public:
    explicit CallingHandlerScope(VTSaveArchiveHandler *handler) : m_previous(std::exchange(g_callingHandler, handler))
    {
    }
    ~CallingHandlerScope() { g_callingHandler = m_previous; }

private:
    VTSaveArchiveHandler *m_previous;
};
} // namespace

VTSaveArchiveHandler *VTSaveArchiveHandler::callingHandler()
{
    return g_callingHandler;
}

void VTSaveArchiveHandler::showFileFindings()
{
    const VTFileStatusFindings::Notes notes = m_fileFindings->takeNotes();
    if (!notes.isEmpty())
        tellDocument([findings = m_fileFindings, notes](VTDocument &) { findings->apply(notes); });
}

void VTSaveArchiveHandler::tellDocument(std::function<void(VTDocument &)> call)
{
    // The pointer only names the job; it is never followed.
    VTMainThread::runAsync([document = m_document, call = std::move(call), job = this] {
        const CallingHandlerScope scope(job);
        if (document)
            call(*document);
    });
}

void VTSaveArchiveHandler::operationCompleted()
{
    // On the GUI thread, after everything the job handed over, also for a job that never started:
    // one no thread could be had for says why.
    const CallingHandlerScope scope(this);
    // The job's own memory is gone here: a hidden folder it could not remove goes now.
    if (!m_succeeded.load())
        m_destination->removeWorkFolder();
    if (const QString refusal = m_currentOperation->startRefusal(); !refusal.isEmpty()) {
        notifications()->notifySaveArchiveFailed(
            VTError::withDescription(VTErrorDomain, VTWorkThreadRefusedError,
                                     VTLocalizedString(QStringLiteral("archive.error.threadRefused"),
                                                       QStringLiteral("The archive could not be saved: the system "
                                                                      "refused it a thread (%1)."))
                                         .arg(refusal)),
            m_document.data());
    } else if (m_started.load() && !m_userToldTheEnd.load() && !m_succeeded.load()) {
        // The job's own ending failed (memory ran out while it was said): its hidden folder goes.
        m_destination->removeWorkFolder();
        if (!isCancelled())
            notifications()->notifySaveArchiveFailed(m_notEnoughMemoryError, m_document.data());
    }
    if (!m_document)
        return;
    if (m_succeeded.load())
        m_document->archiveCompleteToURL(m_archiveURL);
    else
        m_document->archiveFailedToURL(m_archiveURL);
}

void VTSaveArchiveHandler::doArchiveOperation()
{
    m_started.store(true);
    tellDocument([url = m_archiveURL](VTDocument &document) { document.archiveStartedToURL(url); });
    VTError error;
    bool ok = false;
    // Memory that runs out is said as such. Should saying so fail too, the completion handler
    // says it, once the job's memory is gone.
    try {
        ok = doArchive(&error);
    } catch (const std::bad_alloc &) {
        error = m_notEnoughMemoryError;
    } catch (const std::exception &exception) {
        error = m_destination->notCompletedError(QString::fromLocal8Bit(exception.what()));
    }
    m_succeeded.store(ok);
    if (!ok) {
        error = m_destination->errorNamingDestination(error);
        m_destination->removeWorkFolder();
    }
    if (ok)
        notifications()->notifySaveArchiveFinished(m_document.data());
    else if (!isCancelled())
        notifications()->notifySaveArchiveFailed(error, m_document.data());
    m_userToldTheEnd.store(true);
}

VTNotificationController *VTSaveArchiveHandler::notifications() const
{
    return m_notificationController ? m_notificationController : VTNotificationController::sharedInstance();
}

bool VTSaveArchiveHandler::runModalAlertWithMessage(const QString &message, const QList<VTError> &missingImages)
{
    if (isCancelled())
        return false;
    const Question &question = m_question;
    const bool goOn =
        VTMainThread::runSync([&] { return question ? question(message, missingImages) : false; }, false);
    if (!goOn)
        cancelArchive();
    return goOn && !isCancelled();
}

// ---- Writing the archive -------------------------------------------------------------------

bool VTSaveArchiveHandler::doArchive(VTError *error)
{
    QStringList sources;
    if (m_documentFileURL.isLocalFile())
        sources << m_documentFileURL.toLocalFile();
    for (const auto &image : m_documentData->imageCollection()->images()) {
        const QUrl url = image->fileURL();
        if (url.isLocalFile())
            sources << url.toLocalFile();
    }
    if (!m_destination->checkDestination(sources, error) || !m_destination->makeWorkFolder(error))
        return false;

    const QString imagesPath = m_destination->workPath() + QLatin1Char('/') + ImagesFolderName;
    if (!m_destination->makeFolder(imagesPath, error))
        return false;
    QStringList fileNames;
    if (!prepareDocumentData(imagesPath, fileNames, error) || isCancelled())
        return false;

    // The document is written into the hidden folder with the copies, naming them where the
    // folder is about to put them: the one rename that follows makes the whole archive appear,
    // so a job killed at any moment leaves the old archive or the complete new one.
    if (!repointBookmarks(fileNames, error) || !writeDocument(error) || isCancelled())
        return false;
    if (!m_destination->moveIntoPlace(error))
        return false;
    m_destination->finishReplacing();
    return true;
}

bool VTSaveArchiveHandler::prepareDocumentData(const QString &imagesPath, QStringList &fileNames, VTError *error)
{
    const auto collection = m_documentData->imageCollection();
    const VTImageCollection::Images images = collection->images();
    VTIndexSet missing;
    QList<VTError> missingImages;
    QStringList names;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QUrl url = images.at(i)->fileURL();
        m_fileFindings->note(*images.at(i));
        if (images.at(i)->fileStatus() != VTImageFileStatusFound || !url.isLocalFile()) {
            missing.add(i);
            missingImages.append(VTImageSource::missing(images.at(i)->filePath()));
        } else {
            names << QFileInfo(url.toLocalFile()).fileName();
        }
    }
    showFileFindings();

    const bool asked = !missing.isEmpty();
    if (asked) {
        collection->removeImages(missing, false);
        if (collection->imageCount() == 0) {
            VTError::assign(error, noImagesFoundError());
            return false;
        }
        if (!runModalAlertWithMessage(missingImagesBeforeMessage(), missingImages))
            return false;
    }
    // Archives go onto sticks and shares as often as anywhere: FAT, exFAT and SMB refuse a name
    // like "12:30.jpg", and take Photo.jpg and photo.jpg for one file, where the second copy
    // would find the first; a name that was just short enough for the photo's own disk may be too
    // long once numbered. The archived document names each copy as it was made.
    VTFileNamer namer(m_destination->nameRules());
    fileNames.clear();
    for (const QString &name : std::as_const(names))
        fileNames << namer.takeFileName(name);
    return copyImages(imagesPath, fileNames, asked, error);
}

bool VTSaveArchiveHandler::copyImages(const QString &imagesPath, QStringList &fileNames, bool asked, VTError *error)
{
    const auto collection = m_documentData->imageCollection();
    const VTImageCollection::Images images = collection->images();
    const qsizetype count = images.size();
    VTIndexSet gone;
    QList<VTError> goneImages;
    for (qsizetype k = 0; k < count; ++k) {
        VTRunJobImageProbe(k, [this] { return isCancelled(); });
        if (isCancelled())
            return false;
        const QString source = images.at(k)->fileURL().toLocalFile();
        const QString copy = imagesPath + QLatin1Char('/') + fileNames.at(k);
        QString reason;
        if (source.isEmpty() || !VTAtomicFile::copyNew(source, copy, &reason)) {
            // Only a file that has gone since the survey is left out; any other failure to copy
            // would silently drop a picture the user has.
            if (!source.isEmpty() && QFileInfo::exists(source)) {
                VTError::assign(error, VTError::withDescriptionAndPath(
                                           VTErrorDomain, VTArchiveCopyError,
                                           VTLocalizedString(QStringLiteral("archive.error.imageNotCopied"),
                                                             QStringLiteral("The image “%1” could not be copied into "
                                                                            "the archive: %2."))
                                               .arg(displayName(source), reason),
                                           source));
                return false;
            }
            gone.add(k);
            goneImages.append(VTImageSource::missing(images.at(k)->filePath()));
            m_fileFindings->note(*images.at(k), VTImageFileStatusMissing);
        }
        const double progress = double(k + 1) / double(count);
        tellDocument([progress](VTDocument &document) { document.setArchiveProgress(progress); });
    }
    if (gone.isEmpty())
        return true;
    showFileFindings();
    if (gone.count() == count) {
        VTError::assign(error, noImagesFoundError());
        return false;
    }
    collection->removeImages(gone, false);
    for (auto k = gone.toList().crbegin(); k != gone.toList().crend(); ++k)
        fileNames.removeAt(*k);
    return asked || runModalAlertWithMessage(missingImagesAfterMessage(), goneImages);
}

bool VTSaveArchiveHandler::repointBookmarks(const QStringList &fileNames, VTError *error)
{
    const VTImageCollection::Images images = m_documentData->imageCollection()->images();
    for (qsizetype k = 0; k < images.size(); ++k) {
        const QString name = ImagesFolderName + QLatin1Char('/') + fileNames.at(k);
        const QString copy = m_destination->workPath() + QLatin1Char('/') + name;
        const QString placed = m_destination->path() + QLatin1Char('/') + name;
        const QByteArray data = VTBookmarkData::createBeforeMove(copy, placed);
        if (data.isEmpty()) {
            VTError::assign(error, VTError::withDescriptionAndPath(
                                       VTErrorDomain, VTArchiveCopyError,
                                       VTLocalizedString(QStringLiteral("archive.error.copyNotFound"),
                                                         QStringLiteral("The copy “%1” could not be found in the "
                                                                        "archive."))
                                           .arg(displayName(placed)),
                                       placed));
            return false;
        }
        // The copy is not at its place yet, so the bookmark is told where it will be found.
        const QUrl placedURL = QUrl::fromLocalFile(placed);
        images.at(k)->setFileBookmark(
            VTSecurityBookmark::withSecurityBookmark(data, VTURL::withURL(placedURL), VTRelativeURL()));
        images.at(k)->setFilePath(placedURL.path());
    }
    return true;
}

bool VTSaveArchiveHandler::writeDocument(VTError *error)
{
    // The document is named as the gallery's own file, which may hold what the archive's disk
    // refuses ("Rome: day 1.vistrel") or be too long for it, and never as the images folder.
    VTFileNamer namer(m_destination->nameRules());
    namer.reserve(ImagesFolderName);
    const QString name =
        m_documentFileURL.isEmpty()
            ? namer.take(QFileInfo(m_destination->path()).fileName(), QString(), DocumentExtension, QStringLiteral("_"))
            : namer.takeFileName(m_documentFileURL.fileName());
    const QString path = m_destination->path() + QLatin1Char('/') + name;
    // A document of the job's own carries the save location the bookmarks are made relative to;
    // the live one is not touched from this thread.
    VTDocument writer;
    const QByteArray bytes = VTDocumentFile::archiveDocument(writer, m_documentData, QUrl::fromLocalFile(path));
    const auto fail = [&](const QString &message) {
        VTError::assign(error, VTError::withDescriptionAndPath(VTErrorDomain, VTArchiveWriteError, message, path));
        return false;
    };
    // A document the reader would refuse for its size is not written: the archive would not open.
    if (const QString unreadable = VTDocumentFile::whyUnreadable(bytes); !unreadable.isEmpty()) {
        return fail(VTLocalizedString(QStringLiteral("archive.error.documentTooLarge"),
                                      QStringLiteral("The archived document “%1” would be too large to open again. %2"))
                        .arg(displayName(path), unreadable));
    }
    QString reason;
    if (!VTAtomicFile::writeNew(m_destination->workPath() + QLatin1Char('/') + name, bytes, &reason)) {
        return fail(VTLocalizedString(QStringLiteral("archive.error.documentNotWritten"),
                                      QStringLiteral("The archived document “%1” could not be written: %2."))
                        .arg(displayName(path), reason));
    }
    return true;
}
