#include "themehost/export/VTExportHandler.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTFileStatusFindings.h"
#include "model/VTFileNamer.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTBundle.h"
#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"
#include "platform/VTGlobalThreadPool.h"
#include "platform/VTHelperThreads.h"
#include "platform/VTIndexSet.h"
#include "platform/VTLargeBufferReuse.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"
#include "platform/VTOperationQueue.h"
#include "platform/VTRegularFile.h"
#include "themehost/html/VTHTMLTag.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "platform/VTLocalizedString.h"
#include "model/VTDecodingBudget.h"
#include "themehost/export/VTDestinationFolder.h"
#include "themehost/export/VTExportedImageMap.h"
#include "themehost/export/VTImageExportHandler.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/export/VTJobImageProbe.h"
#include "model/VTImageSource.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "themehost/contract/VTPlugInResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

VTError fileError(VTErrorCode code, const QString &description, const QString &path)
{
    VTError error = VTError::withDescription(VTErrorDomain, code, description);
    QVariantMap info = error.userInfo();
    info.insert(VTError::FilePathKey, path);
    return VTError(error.domain(), error.code(), info);
}

QString displayName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

VTError folderNotCreatedError(const QString &folder)
{
    return fileError(VTExportFolderError,
                     VTLocalizedString(QStringLiteral("export.error.folderNotCreated"),
                                       QStringLiteral("The folder “%1” could not be created."))
                         .arg(displayName(folder)),
                     folder);
}

bool writeFile(const QString &path, const QByteArray &data, VTError *error)
{
    QString reason;
    if (!VTAtomicFile::writeNew(path, data, &reason)) {
        VTError::assign(error, fileError(VTExportWriteError,
                                         VTLocalizedString(QStringLiteral("export.error.fileNotWritten"),
                                                           QStringLiteral("The file “%1” could not be written: %2."))
                                             .arg(displayName(path), reason),
                                         path));
        return false;
    }
    return true;
}

QString joinedTags(const QList<VTHTMLTag::Ptr> &tags, int indent, bool escaped)
{
    QStringList parts;
    for (const auto &tag : tags) {
        if (!tag)
            continue;
        if (escaped) {
            tag->setEscapeSelf(true);
            tag->setEscapeContents(true);
        }
        parts << tag->HTMLStringWithIndent(indent);
    }
    return parts.join(QLatin1Char('\n'));
}

// Replaces each placeholder of `values` in one pass, so text put in for one placeholder is
// never taken for another one (a theme message that happens to contain a placeholder name).
QString filledTemplate(const QString &text, const QHash<QString, QString> &values)
{
    static const QRegularExpression placeholder(QStringLiteral("__VT_[A-Z_]+?__"));
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    auto match = placeholder.globalMatch(text);
    while (match.hasNext()) {
        const auto found = match.next();
        const auto value = values.constFind(found.captured());
        if (value == values.constEnd())
            continue;
        result += QStringView(text).mid(position, found.capturedStart() - position);
        result += *value;
        position = found.capturedEnd();
    }
    result += QStringView(text).mid(position);
    return result;
}

// A template of the application bundle as text; the encoding is taken from a byte-order mark,
// else UTF-8.
std::optional<QString> loadTemplate(const QString &name, VTError *error)
{
    const QString path = VTBundle::mainBundle()->pathForResource(name, QStringLiteral("html"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        VTError::assign(error,
                        fileError(VTExportTemplateError,
                                  VTLocalizedString(QStringLiteral("export.error.templateNotRead"),
                                                    QStringLiteral("The export template “%1.html” could not be read."))
                                      .arg(name),
                                  path));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        VTError::assign(
            error, fileError(VTExportTemplateError,
                             VTLocalizedString(QStringLiteral("export.error.templateNotText"),
                                               QStringLiteral("The export template “%1.html” is not readable text."))
                                 .arg(name),
                             path));
        return std::nullopt;
    }
    return text;
}

QString infoPlistString(const QString &key)
{
    return VTBundle::mainBundle()->objectForInfoDictionaryKey(key).toString();
}

} // namespace

// ---- Image pipeline ------------------------------------------------------------------------

// Everything needed to render and write one image's files, decided on the job's thread.
struct VTExportHandler::ImagePlan
{
    qsizetype index = 0;
    std::shared_ptr<VTImage> image;
    std::optional<VTImageExportHandler> renderer;
    QString sourcePath;
    VTError leftOut; // found before any rendering: the file has gone since the export looked

    bool thumb = false;
    QString thumbName;
    QSizeF thumbCell;
    bool thumbRetina = false;
    bool thumbSizeDiffers = false;
    QSizeF thumbMinimum;
    qint64 thumbScaling = 0;

    bool large = false;
    bool largeRendered = true; // else passed through
    QString largeName;
    QSizeF largeCell;
    bool largeRetina = false;
    qint64 largeScaling = 0;
    bool pad = false;
    QColor paddingColour;
    QSizeF paddedSize;
    bool removeGPS = false;

    QString title;
    QString description;
    QString linkURL;
    QVariantMap thumbInfo;
    QVariantMap largeInfo;
};

struct VTExportHandler::ImageResult
{
    bool ok = true;
    bool skipped = false; // not rendered: the export was cancelled before the image started
    VTError error;    // our own output could not be written: the export fails
    VTError leftOut;  // the source could not be made into an image: the image is left out
    QStringList written;
    QSizeF thumbSize;
    QSizeF largeSize;
};

// Renders and writes images on `workers` threads of its own, and hands their results back in
// position order. Only a rendering image holds its decoded source, so at most `workers` (and the
// job's thread) are alive at once. Twice as many images may be between planning and being taken
// back: a worker that finishes while an older image is still rendering starts the next one
// instead of waiting for the older one to be taken back. An image no worker has begun when its
// result is wanted is rendered on the job's thread, so the export also ends when the system
// refuses worker threads (memory or process limits): it is slower, never stuck.
class VTExportHandler::ImagePipeline
{
public:
    // An image that has not started when `isCancelled` turns true is not rendered.
    ImagePipeline(int workers, std::function<bool()> isCancelled, QString imageDir)
        : m_capacity(2 * qsizetype(workers))
        , m_isCancelled(std::move(isCancelled))
        , m_imageDir(std::move(imageDir))
        , m_workers(workers, [this] { work(); })
    {
    }
    ~ImagePipeline()
    {
        drain();
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_workers.join();
    }

    bool isFull() const { return qsizetype(m_pending.size()) >= m_capacity; }
    bool isEmpty() const { return m_pending.empty(); }

    void add(std::shared_ptr<ImagePlan> plan)
    {
        auto slot = std::make_shared<Slot>();
        slot->plan = std::move(plan);
        {
            const std::lock_guard lock(m_mutex);
            // Nothing to render: taken back as it is.
            slot->taken = slot->done = !slot->plan->thumb && !slot->plan->large;
            m_pending.push_back(std::move(slot));
        }
        m_changed.notify_one();
    }

    // The oldest image's plan and result, waiting for it, or rendering it here if no worker
    // has begun it.
    std::pair<std::shared_ptr<ImagePlan>, ImageResult> takeFirst()
    {
        std::unique_lock lock(m_mutex);
        const std::shared_ptr<Slot> slot = m_pending.front();
        m_pending.pop_front();
        if (!slot->taken) {
            slot->taken = true;
            lock.unlock();
            slot->result = renderUnlessCancelled(*slot->plan);
            lock.lock();
            slot->done = true;
        }
        m_changed.wait(lock, [&] { return slot->done; });
        if (slot->failure)
            std::rethrow_exception(slot->failure);
        return {slot->plan, slot->result};
    }

    // Lets every started image finish; their results are dropped. Images not begun are not
    // rendered, so a cancelled export waits for at most one image per worker.
    void drain()
    {
        std::unique_lock lock(m_mutex);
        for (const auto &slot : m_pending)
            slot->taken = true;
        m_changed.wait(lock, [&] {
            return std::all_of(m_pending.begin(), m_pending.end(),
                               [](const auto &slot) { return slot->done || !slot->begun; });
        });
        m_pending.clear();
    }

private:
    struct Slot
    {
        std::shared_ptr<ImagePlan> plan;
        bool taken = false; // by a worker or the job's thread; guarded by m_mutex
        bool begun = false; // by a worker
        bool done = false;
        ImageResult result;
        std::exception_ptr failure; // what a worker's render threw, thrown again where it is taken
    };

    // A worker: takes the oldest image nobody has taken, until the pipeline closes.
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            std::shared_ptr<Slot> slot;
            m_changed.wait(lock, [&] {
                if (m_closing)
                    return true;
                const auto free = std::find_if(m_pending.begin(), m_pending.end(),
                                               [](const auto &pending) { return !pending->taken; });
                if (free != m_pending.end())
                    slot = *free;
                return slot != nullptr;
            });
            if (!slot)
                return;
            slot->taken = slot->begun = true;
            lock.unlock();
            ImageResult result;
            std::exception_ptr failure;
            try {
                result = renderUnlessCancelled(*slot->plan);
            } catch (...) {
                // Out of a plain thread an exception would end the program: the export fails
                // instead, where the job takes this image's result.
                failure = std::current_exception();
            }
            lock.lock();
            slot->result = std::move(result);
            slot->failure = std::move(failure);
            slot->done = true;
            m_changed.notify_all();
        }
    }

    ImageResult renderUnlessCancelled(ImagePlan &plan) const
    {
        return m_isCancelled() ? ImageResult{.skipped = true} : render(plan, m_imageDir);
    }

    static ImageResult render(ImagePlan &plan, const QString &imageDir)
    {
        ImageResult result = renderAndWrite(plan, imageDir);
        plan.renderer.reset(); // frees the decoded source before the result is collected
        return result;
    }

    static ImageResult renderAndWrite(ImagePlan &plan, const QString &imageDir)
    {
        ImageResult result;
        VTImageExportHandler &renderer = *plan.renderer;
        auto write = [&](const QString &name, const QByteArray &data) {
            const QString path = imageDir + QLatin1Char('/') + name;
            result.ok = writeFile(path, data, &result.error);
            if (result.ok)
                result.written << path;
            return result.ok;
        };
        if (plan.thumb) {
            if (plan.large && plan.largeRendered)
                renderer.planImageData(plan.largeCell, plan.largeScaling, plan.pad, plan.paddedSize);
            const QByteArray data = plan.thumbSizeDiffers
                                        ? renderer.thumbData(plan.thumbCell, plan.thumbRetina, plan.thumbMinimum,
                                                             plan.thumbScaling)
                                        : renderer.thumbData(plan.thumbCell, plan.thumbRetina, plan.thumbScaling);
            if (data.isEmpty()) {
                result.leftOut = renderer.sourceError();
                return result;
            }
            if (!write(plan.thumbName, data))
                return result;
            result.thumbSize = renderer.exportedThumbSize();
            if (plan.thumbRetina)
                result.thumbSize /= 2.0;
        }
        if (plan.large) {
            QByteArray data;
            if (plan.largeRendered) {
                data = renderer.imageData(plan.largeCell, plan.largeRetina, plan.largeScaling, plan.pad,
                                          plan.paddingColour, plan.paddedSize);
                if (data.isEmpty()) {
                    result.leftOut = renderer.sourceError();
                    return result;
                }
                result.largeSize = renderer.exportedImageSize();
                if (plan.largeRetina)
                    result.largeSize /= 2.0;
            } else {
                // A copy the location cannot be taken out of is not published with it: the
                // image is left out as damaged (its metadata cannot be parsed).
                VTError ignored;
                data = plan.removeGPS ? imageDataWithoutGPS(plan.sourcePath, &ignored) : readSource(plan.sourcePath);
                if (data.isEmpty()) {
                    result.leftOut = plan.removeGPS && QFileInfo(plan.sourcePath).isReadable()
                                         ? VTImageSource::damaged(plan.sourcePath)
                                         : VTImageSource::unreadable(plan.sourcePath);
                    return result;
                }
                result.largeSize = QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(plan.sourcePath));
            }
            write(plan.largeName, data);
        }
        return result;
    }

    static QByteArray readSource(const QString &path)
    {
        QFile source;
        return VTRegularFile::open(source, path) == VTRegularFile::Opened::Yes ? source.readAll() : QByteArray();
    }

    qsizetype m_capacity;
    std::function<bool()> m_isCancelled;
    QString m_imageDir;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Slot>> m_pending;
    bool m_closing = false;
    VTHelperThreads m_workers; // last: they start once everything above is there
};

// ---- The job -------------------------------------------------------------------------------

std::shared_ptr<VTExportHandler> VTExportHandler::create(VTDocument *document, const VTDocumentData &data,
                                                         const QUrl &url, VTExportTarget to)
{
    return std::shared_ptr<VTExportHandler>(new VTExportHandler(document, data, url, to));
}

VTExportHandler::VTExportHandler(VTDocument *document, const VTDocumentData &data, const QUrl &url,
                                 VTExportTarget to)
    : m_document(document)
    , m_documentFileURL(document ? document->fileURL() : QUrl())
    , m_exportTo(to)
    , m_documentData(data.copy())
    , m_fileFindings(std::make_shared<VTFileStatusFindings>(data.imageCollection()->images(),
                                                            m_documentData->imageCollection()->images()))
    , m_exportURL(url)
    , m_destination(std::make_unique<VTDestinationFolder>(url, VTDestinationFolder::Job::Export))
    , m_exportQueue(std::make_unique<VTOperationQueue>())
    , m_notEnoughMemoryError(m_destination->notCompletedError())
{
}

VTExportHandler::~VTExportHandler() = default;

void VTExportHandler::startExport()
{
    if (m_currentOperation)
        return;
    // The completion handler keeps the job alive until the document has heard the end; the work
    // holds it only weakly, as the operation (which the job owns) keeps its work.
    auto self = shared_from_this();
    std::weak_ptr<VTExportHandler> weakSelf = self;
    m_currentOperation = VTOperation::create([weakSelf](VTOperation &operation) {
        if (auto job = weakSelf.lock())
            job->exportOperation(operation);
    });
    m_currentOperation->setCompletionHandler([self](bool) { self->operationCompleted(); });
    m_exportQueue->addOperation(m_currentOperation);
}

void VTExportHandler::cancelExport()
{
    m_exportQueue->cancelAllOperations();
}

bool VTExportHandler::isCancelled() const
{
    return m_currentOperation && m_currentOperation->isCancelled();
}

bool VTExportHandler::waitUntilFinished(QDeadlineTimer deadline)
{
    const std::shared_ptr<VTOperation> operation = m_currentOperation;
    return !operation || operation->waitUntilFinished(deadline);
}

namespace {
thread_local VTExportHandler *t_callingHandler = nullptr;

// Names the job for the callbacks it makes while this lives.
class CallingHandlerScope
{
public:
    explicit CallingHandlerScope(VTExportHandler *handler) : m_previous(std::exchange(t_callingHandler, handler)) {}
    ~CallingHandlerScope() { t_callingHandler = m_previous; }

private:
    VTExportHandler *m_previous;
};
} // namespace

VTExportHandler *VTExportHandler::callingHandler()
{
    return t_callingHandler;
}

void VTExportHandler::operationCompleted()
{
    const CallingHandlerScope scope(this);
    // Here, on the GUI thread, the job's own memory is gone: a hidden folder it could not remove
    // goes now.
    if (!m_published.load())
        removeWorkFolder();
    if (m_documentToldTheEnd.load())
        return;
    // An export that never ran (cancelled first, or no thread could be had for it) never ran its
    // own ending, nor did one whose ending failed (memory ran out while the failure was being
    // said); the window must still hear that it is over, and the user why, unless it was their
    // own cancel. Here, on the GUI thread, the job's own memory is gone.
    if (const QString refusal = m_currentOperation->startRefusal(); !refusal.isEmpty()) {
        notifications()->notifyExportFailed(threadRefusedError(refusal), m_document.data());
    } else if (m_published.load()) {
        if (!m_userToldTheEnd.load())
            notifications()->notifyExportFinished(m_document.data(), leftOutSummary(m_leftOutImages, 10));
        if (m_document)
            m_document->exportCompleteToURL(m_exportURL, m_exportTo, m_leftOutImages);
        return;
    } else if (m_started.load() && !m_userToldTheEnd.load()) {
        if (!isCancelled())
            notifications()->notifyExportFailed(m_notEnoughMemoryError, m_document.data());
    }
    if (m_document)
        m_document->exportFailedToURL(m_exportURL, m_exportTo);
}

VTNotificationController *VTExportHandler::notifications() const
{
    return m_notificationController ? m_notificationController : VTNotificationController::sharedInstance();
}

VTError VTExportHandler::threadRefusedError(const QString &reason)
{
    return VTError::withDescription(VTErrorDomain, VTWorkThreadRefusedError,
                                    VTLocalizedString(QStringLiteral("export.error.threadRefused"),
                                                      QStringLiteral("The export could not run: the system refused "
                                                                     "it a thread (%1)."))
                                        .arg(reason));
}

void VTExportHandler::exportOperation(VTOperation &)
{
    const CallingHandlerScope scope(this);
    m_started.store(true);
    if (m_document)
        m_document->exportStartedToURL(m_exportURL, m_exportTo);
    VTError error;
    bool ok = false;
    // A fault in a theme's export calls must still end the export: the hidden folder goes and the
    // window hears that it failed, instead of waiting for an export that will never end. Memory
    // that runs out is said as such. Should saying so fail too, the completion handler ends it.
    try {
        ok = doExport(&error);
    } catch (const std::bad_alloc &) {
        error = m_notEnoughMemoryError;
    } catch (const std::exception &exception) {
        error = m_destination->notCompletedError(QString::fromLocal8Bit(exception.what()));
    }
    m_published.store(ok);
    if (!ok) {
        error = m_destination->errorNamingDestination(error);
        removeWorkFolder();
    }
    showFileFindings();
    // Each step is marked once it is done: memory can run out in either, and the completion
    // handler then takes over from there.
    if (ok) {
        notifications()->notifyExportFinished(m_document.data(), leftOutSummary(m_leftOutImages, 10));
        m_userToldTheEnd.store(true);
        if (m_document)
            m_document->exportCompleteToURL(m_exportURL, m_exportTo, m_leftOutImages);
    } else {
        if (!isCancelled())
            notifications()->notifyExportFailed(error, m_document.data());
        m_userToldTheEnd.store(true);
        if (m_document)
            m_document->exportFailedToURL(m_exportURL, m_exportTo);
    }
    m_documentToldTheEnd.store(true);
}

void VTExportHandler::showFileFindings()
{
    // Every file was looked for when the copy was made, and those the export went on to read
    // again: what the export found gone shows as missing in the open gallery, before the
    // document hears how the export ended.
    m_fileFindings->noteEveryCopy();
    VTMainThread::runAsync([document = m_document, findings = m_fileFindings, notes = m_fileFindings->takeNotes()] {
        if (document)
            findings->apply(notes);
    });
}

bool VTExportHandler::doExport(VTError *error)
{
    m_prefix = m_documentData->nonSharedResourcePrefix();
    m_currentExportInformation = std::make_shared<VTExportInformation>(m_exportTo, m_prefix);

    const auto theme = VTPlugIn::themeOf(*m_documentData);
    const auto themeDocument = m_documentData->themeDocument();
    if (!theme || !themeDocument) {
        VTError::assign(error, VTError::withDescription(VTErrorDomain, VTThemeNotInstalledError,
                                                        VTLocalizedString(QStringLiteral("export.error.themeNotInstalled"),
                                                                          QStringLiteral("The theme “%1” is not installed."))
                                                            .arg(m_documentData->themeId())));
        return false;
    }
    // Qt's image code shares its work out over its own threads; they are secured before the first
    // image, or a thread the system refuses would hold the export for ever.
    if (QString refusal; !VTGlobalThreadPool::secure(&refusal)) {
        VTError::assign(error, threadRefusedError(refusal));
        return false;
    }
    if (!checkDestination(error) || !makeDirectories(error))
        return false;

    if (!exportImages(*theme, *themeDocument, error))
        return false;

    themeDocument->beginExport(m_currentExportInformation);
    if (!writeThemeFiles(*themeDocument, error))
        return false;

    const QString previewHead = joinedTags(themeDocument->exportPreviewHeadTags(), 0, false);
    const QString previewBody = joinedTags(themeDocument->exportPreviewBodyTags(), 0, false);
    const bool webSite = m_exportTo != VTExportTargetBrimlock && m_exportTo != VTExportTargetKestrix;
    const int exportIndent = m_exportTo == VTExportTargetKestrix ? 1 : 0;
    const QString exportHead = joinedTags(themeDocument->exportHeadTags(), exportIndent, webSite);
    const QString exportBody = joinedTags(themeDocument->exportBodyTags(), exportIndent, webSite);

    const QString generator = QStringLiteral("%1 %2 (%3)")
                                  .arg(infoPlistString(VTBundle::NameKey),
                                       infoPlistString(VTBundle::ShortVersionStringKey),
                                       infoPlistString(VTBundle::VersionKey));
    const bool written = webSite ? writeWebSiteFiles(*theme, *themeDocument, generator, exportHead, exportBody,
                                                     previewHead, previewBody, error)
                                 : writePackageFiles(*theme, *themeDocument, generator, exportHead, exportBody, error);
    if (!written)
        return false;
    if (!webSite)
        setHasBundleBit(m_exportDirPath, true);
    // A cancel that came while the theme's files were written still means no export.
    if (isCancelled())
        return false;
    return publishExport(error);
}

bool VTExportHandler::checkDestination(VTError *error) const
{
    QStringList sources;
    if (m_documentFileURL.isLocalFile())
        sources << m_documentFileURL.toLocalFile();
    for (const auto &image : m_documentData->imageCollection()->images()) {
        const QUrl url = image->fileURL();
        if (url.isLocalFile())
            sources << url.toLocalFile();
    }
    return m_destination->checkDestination(sources, error);
}

bool VTExportHandler::makeDirectories(VTError *error)
{
    if (!m_destination->makeWorkFolder(error))
        return false;
    m_exportDirPath = m_destination->workPath();
    m_imageNames = VTFileNamer(m_destination->nameRules());

    QStringList folders;
    if (m_exportTo == VTExportTargetBrimlock || m_exportTo == VTExportTargetKestrix) {
        const QString resources = m_exportDirPath + QLatin1Char('/') + VTExportInformation::singleResourceDirectoryName();
        m_themeResourceDirPath = m_imageDirPath = m_jsDirPath = m_cssDirPath = resources;
        folders << resources;
    } else {
        auto folder = [this](const QString &name) { return m_exportDirPath + QLatin1Char('/') + name; };
        m_themeResourceDirPath = folder(VTExportInformation::themeResourceDirectoryName());
        m_imageDirPath = folder(VTExportInformation::imageDirectoryName());
        m_jsDirPath = folder(VTExportInformation::jsDirectoryName());
        m_cssDirPath = folder(VTExportInformation::cssDirectoryName());
        const auto themeDocument = m_documentData->themeDocument();
        folders << m_imageDirPath;
        if (themeDocument->outputsThemeResourceFiles())
            folders << m_themeResourceDirPath;
        if (themeDocument->outputsJavaScriptFiles())
            folders << m_jsDirPath;
        if (themeDocument->outputsCSSFiles())
            folders << m_cssDirPath;
    }
    for (const QString &folder : std::as_const(folders))
        if (!m_destination->makeFolder(folder, error))
            return false;
    return true;
}

bool VTExportHandler::addPlaceholders(const VTPlugIn &theme, VTPlugInDocument &themeDocument, VTError *error)
{
    // A gallery without images is exported with the placeholders, as the preview shows it. One
    // whose images are all missing or cannot be made is not: stock pictures the user never chose
    // would be published in their place, and the export says what it left out instead.
    const auto collection = m_documentData->imageCollection();
    m_usesPlaceholders = collection->images().isEmpty();
    if (!m_usesPlaceholders)
        return true;
    // The copy alone gets them: it has no item controller to tell.
    VTImageCollection::Images placeholders;
    for (qsizetype i = 0; i < VTImageInformation::placeholderImageCount(); ++i) {
        const auto placeholder =
            VTImageInformation::imageInfoForPlaceholderAtIndex(i, theme, themeDocument, *m_documentData, false);
        if (!placeholder) {
            VTError::assign(error, placeholderNotMadeError(
                                       VTImageSource::missing(VTImageInformation::placeholderImageName(i))));
            return false;
        }
        const QVariantMap &info = *placeholder;
        const VTImage::Framing plain{1.0, {0, 0}, 0, {0, 0}};
        placeholders << VTImage::createWithFilePath(info.value(VTImageInfoURLKey).toUrl().toLocalFile(),
                                                    info.value(VTImageInfoTitleKey).toString(),
                                                    info.value(VTImageInfoDescriptionKey).toString(),
                                                    info.value(VTImageInfoLinkURLKey).toString(), plain, plain);
    }
    // The copy's collection still names the live document, whose undo history and framing link
    // belong to the GUI thread: inserting there would register an "Insert Images" step the user
    // never made, from this thread. The copy needs no document for the export.
    collection->setDocument(nullptr);
    collection->insertImages(placeholders, VTIndexSet::range(0, placeholders.size()), false);
    return true;
}

VTError VTExportHandler::placeholderNotMadeError(const VTError &reason)
{
    const QVariantMap &info = reason.userInfo();
    const QString path = info.value(VTError::FilePathKey).toString();
    return fileError(VTExportPlaceholderError,
                     VTLocalizedString(QStringLiteral("export.error.placeholderNotMade"),
                                       QStringLiteral("The placeholder picture “%1” could not be made (%2). "
                                                      "Reinstall Vistrel to restore it."))
                         .arg(QFileInfo(path).fileName(), info.value(VTError::LocalizedFailureReasonKey).toString()),
                     path);
}

void VTExportHandler::nameMissingImages()
{
    // They are in no list the theme hears of (they are not exportable); the user hears of each.
    for (const auto &image : m_documentData->imageCollection()->images())
        if (image && VTExportedImageMap::isMissing(*image))
            m_leftOutImages.append(VTImageSource::missing(image->filePath()));
}

QString VTExportHandler::takeImageName(const QString &base, const QString &suffix, const QString &extension)
{
    // The folder is new, so the names handed out so far are exactly the files that exist there.
    // The base name is cleaned for links already; the namer takes away what a disk refuses beyond
    // that ("|", control characters), cuts a name too long for the disk and numbers a name met
    // before, ignoring case: on a FAT or exFAT stick or an SMB share "Photo.jpg" and "photo.jpg"
    // are one file, and the second write would fail the whole export.
    return m_imageNames.take(base, suffix, extension, QString());
}

bool VTExportHandler::planImage(qsizetype index, VTImage &image, bool thumb, bool large, const VTPlugIn &theme,
                                VTPlugInDocument &themeDocument, const QVariantMap &thumbInfo,
                                const QVariantMap &largeInfo, ImagePlan &plan)
{
    const QUrl url = image.fileURL();
    if (image.fileStatus() != VTImageFileStatusFound || url.isEmpty()) {
        // Every image here was read before the theme heard of it: this file has gone since. It
        // is left out with its reason, as a file that cannot be read is, not silently.
        plan.leftOut = VTImageSource::unreadable(image.filePath());
        return false;
    }
    const QString sourcePath = url.toLocalFile();
    const bool passthrough = m_documentData->imagePassthrough();
    if (large && passthrough && !QLSFileConformsToTypes(QLSBrowserImageTypes(), sourcePath))
        return false;

    plan.index = index;
    plan.sourcePath = sourcePath;
    plan.renderer.emplace(url, image);
    const QFileInfo source(sourcePath);
    const QString base = m_prefix + VTHTMLUtilities::escapeFilename(source.completeBaseName());
    image.ensureSourceSize();
    const bool retina = VTImageInformation::outputForRetina();

    if (thumb) {
        plan.thumb = true;
        plan.thumbName = takeImageName(base, QStringLiteral("_thumb"), QStringLiteral("jpg"));
        plan.thumbRetina = retina;
        plan.thumbCell = VTImageInformation::thumbSizeForImage(image.sourceSize(), image.thumbRotation(),
                                                                            theme, themeDocument, *m_documentData);
        plan.thumbScaling = m_documentData->thumbnailScaling();
        plan.thumbSizeDiffers = theme.thumbnailExportSizeDiffers();
        if (plan.thumbSizeDiffers)
            plan.thumbMinimum = VTImageInformation::minimumThumbSize(theme, themeDocument, *m_documentData);
        if (retina) {
            plan.thumbCell *= 2.0;
            plan.thumbMinimum *= 2.0;
        }
        plan.thumbInfo = thumbInfo;
    }
    if (large) {
        plan.large = true;
        const VTImageOptimiseForOption option = m_documentData->imageOptimiseForOption();
        plan.largeRetina = VTImageInformation::willOutputDoubleSize(retina, option, false);
        plan.pad = themeDocument.imageScaling() == VTScalingModeScaleAndPad && theme.padImages();
        plan.largeRendered = plan.pad || !passthrough;
        // A rendered image is a JPEG whatever its source was, so it is named as one. A copied
        // file keeps its extension, cleaned as the base name is: a "#" or "?" there would cut the
        // page's link to it short.
        QString extension = QStringLiteral("jpg");
        if (!plan.largeRendered)
            extension = source.suffix().isEmpty() ? QString() : VTHTMLUtilities::escapeFilename(source.suffix());
        plan.largeName = takeImageName(base, QString(), extension);
        if (plan.largeRendered) {
            plan.largeCell = VTImageInformation::imageSizeForImage(
                image.sourceSize(), image.largeRotation(), plan.largeRetina, theme, themeDocument, *m_documentData);
            plan.largeScaling = m_documentData->imageScaling();
            if (plan.pad) {
                plan.paddedSize = themeDocument.paddedImageSize();
                plan.paddingColour = themeDocument.paddedImageColour();
                if (plan.largeRetina)
                    plan.paddedSize *= 2.0;
            }
        } else {
            plan.removeGPS = m_documentData->removeGeolocation();
        }
        plan.largeInfo = largeInfo;
    }
    plan.title = image.title();
    plan.description = VTImageInformation::descriptionForPage(image.imageDescription());
    plan.linkURL = VTImageInformation::normalisedLinkURL(image.linkURL()).value_or(QString());
    return true;
}

bool VTExportHandler::exportImages(const VTPlugIn &theme, VTPlugInDocument &themeDocument, VTError *error)
{
    if (!addPlaceholders(theme, themeDocument, error))
        return false;
    nameMissingImages();
    if (!leaveOutImagesThatCannotBeMade(error))
        return false;
    for (;;) {
        LeftOutImages leftOut;
        if (!renderImages(theme, themeDocument, leftOut, error))
            return false;
        if (leftOut.isEmpty())
            return true;
        // Without them the gallery is empty again and would get them again, for ever: a damaged
        // installation ends the export instead.
        if (m_usesPlaceholders) {
            VTError::assign(error, placeholderNotMadeError(leftOut.first().second));
            return false;
        }
        // The theme was told of images that turned out damaged only when decoded. Every list it
        // has counts them, so the step starts again without them: the theme hears the shorter
        // lists, and the export information it gets lists exactly what is there.
        leaveOut(leftOut);
        m_imageNames.clear();
        m_currentExportInformation = std::make_shared<VTExportInformation>(m_exportTo, m_prefix);
        if (!QDir(m_imageDirPath).removeRecursively()) {
            VTError::assign(error, folderNotCreatedError(m_imageDirPath));
            return false;
        }
        if (!m_destination->makeFolder(m_imageDirPath, error))
            return false;
    }
}

bool VTExportHandler::leaveOutImagesThatCannotBeMade(VTError *error)
{
    // A header read per image: cheap next to rendering, and it finds almost every file that
    // cannot be made (not an image, unreadable, cut short, too large) before any theme call.
    LeftOutImages leftOut;
    const qint64 budget = VTDecodingBudget::shared().capacity();
    const VTExportedImageMap map(*m_documentData);
    for (const auto &image : map.images()) {
        if (isCancelled())
            return false;
        const VTImageSource source = VTImageSource::read(image->fileURL().toLocalFile(), budget);
        if (!source.isUsable())
            leftOut.append({image, source.error()});
    }
    if (m_usesPlaceholders && !leftOut.isEmpty()) {
        VTError::assign(error, placeholderNotMadeError(leftOut.first().second));
        return false;
    }
    leaveOut(leftOut);
    return !isCancelled();
}

void VTExportHandler::leaveOut(const LeftOutImages &images)
{
    if (images.isEmpty())
        return;
    // Out of the job's copy, so that every list made from it (exported images, information
    // arrays, index maps, the theme's own reads) agrees. The copy has no undo history to tell.
    const auto collection = m_documentData->imageCollection();
    collection->setDocument(nullptr);
    VTIndexSet indexes;
    for (const auto &[image, reason] : images) {
        const qsizetype index = collection->indexOfImage(image.get());
        if (index != VTNotFound)
            indexes.add(index);
        m_leftOutImages.append(reason);
    }
    collection->removeImages(indexes, false);
}

bool VTExportHandler::renderImages(const VTPlugIn &theme, VTPlugInDocument &themeDocument, LeftOutImages &leftOut,
                                   VTError *error)
{
    // One walk of the collection serves the list and both arrays.
    const VTExportedImageMap map(*m_documentData);
    const auto &images = map.images();
    const qsizetype count = images.size();
    const QVariantList thumbInfos = VTImageInformation::exportedImageInfoArray(*m_documentData, map, true);
    const QVariantList largeInfos = VTImageInformation::exportedImageInfoArray(*m_documentData, map, false);
    const VTPlugInIndexSet thumbIndexes = themeDocument.thumbIndexesRequired(thumbInfos);
    const VTPlugInIndexSet largeIndexes = themeDocument.imageIndexesRequired(largeInfos);

    // The information of exportable image i is entry i of the arrays the theme was just given;
    // they were made from this same copy, which nothing changes in between.
    auto infoAt = [](const QVariantList &infos, qsizetype i) {
        return i < infos.size() ? infos.at(i).toMap() : QVariantMap();
    };

    const int workers =
        m_maximumConcurrentRenders > 0 ? m_maximumConcurrentRenders : qMax(1, QThread::idealThreadCount());
    // Declared before the pipeline, so it ends after the last image's buffers are freed.
    const VTLargeBufferReuse bufferReuse;
    ImagePipeline pipeline(workers, [operation = m_currentOperation] { return operation && operation->isCancelled(); },
                           m_imageDirPath);

    auto collect = [&]() {
        auto [plan, result] = pipeline.takeFirst();
        if (result.skipped) // cancelled: nothing of it was written, nothing is recorded
            return false;
        if (!plan->leftOut.isNull())
            result.leftOut = plan->leftOut;
        if (!result.ok) {
            VTError::assign(error, result.error);
            return false;
        }
        if (!result.leftOut.isNull()) {
            for (const QString &written : std::as_const(result.written))
                QFile::remove(written);
            leftOut.append({plan->image, result.leftOut});
        } else if (leftOut.isEmpty()) { // else this pass's records are thrown away
            if (plan->thumb)
                m_currentExportInformation->addExportedThumbResource(
                    std::make_shared<VTExportedImageResourceInformation>(plan->thumbName, result.thumbSize, plan->title,
                                                                         plan->description, plan->linkURL,
                                                                         plan->thumbInfo));
            if (plan->large)
                m_currentExportInformation->addExportedImageResource(
                    std::make_shared<VTExportedImageResourceInformation>(plan->largeName, result.largeSize, plan->title,
                                                                         plan->description, plan->linkURL,
                                                                         plan->largeInfo));
        }
        if (m_document)
            m_document->setExportProgress(double(plan->index + 1) / double(count));
        return true;
    };

    for (qsizetype i = 0; i < count; ++i) {
        while (pipeline.isFull())
            if (!collect())
                return false;
        VTRunJobImageProbe(i, [this] { return isCancelled(); });
        if (isCancelled())
            return false;
        auto plan = std::make_shared<ImagePlan>();
        plan->index = i;
        plan->image = images.at(i);
        const bool thumb = thumbIndexes.count(i) != 0;
        const bool large = largeIndexes.count(i) != 0;
        if (thumb || large) {
            if (!planImage(i, *images.at(i), thumb, large, theme, themeDocument, infoAt(thumbInfos, i),
                           infoAt(largeInfos, i), *plan)) {
                plan->thumb = plan->large = false;
            }
        }
        pipeline.add(plan);
    }
    while (!pipeline.isEmpty())
        if (!collect())
            return false;
    return !isCancelled();
}

QString VTExportHandler::leftOutSummary(const QList<VTError> &leftOutImages, qsizetype namesListed)
{
    if (leftOutImages.isEmpty())
        return QString();
    QStringList lines;
    lines << (leftOutImages.size() == 1
                  ? VTLocalizedString(QStringLiteral("export.leftOut.headingOne"),
                                      QStringLiteral("Export finished: 1 image was left out"))
                  : VTLocalizedString(QStringLiteral("export.leftOut.headingMany"),
                                      QStringLiteral("Export finished: %1 images were left out"))
                        .arg(leftOutImages.size()));
    lines << VTImageSource::listedReasons(leftOutImages, namesListed);
    return lines.join(QLatin1Char('\n'));
}

bool VTExportHandler::writeThemeFiles(VTPlugInDocument &themeDocument, VTError *error)
{
    auto write = [&](const QList<std::shared_ptr<VTPlugInResource>> &resources, const QString &folder) {
        for (const auto &resource : resources) {
            if (!resource || resource->writeResourceInDirectory(folder, m_prefix))
                continue;
            QString name;
            if (auto created = std::dynamic_pointer_cast<VTPlugInCreatedResource>(resource))
                name = created->filename();
            else if (auto copied = std::dynamic_pointer_cast<VTPlugInCopiedResource>(resource))
                name = QFileInfo(copied->filePath()).fileName();
            const QString path = folder + QLatin1Char('/')
                                 + VTPlugInResource::writtenFileName(name, resource->isSharedResource(), m_prefix);
            VTError::assign(error,
                            fileError(VTExportThemeError,
                                      VTLocalizedString(QStringLiteral("export.error.themeFileNotWritten"),
                                                        QStringLiteral("The theme's file “%1” could not be written."))
                                          .arg(displayName(path)),
                                      path));
            return false;
        }
        return true;
    };
    if (themeDocument.outputsThemeResourceFiles() && !write(themeDocument.themeResourceFiles(), m_themeResourceDirPath))
        return false;
    if (themeDocument.outputsJavaScriptFiles() && !write(themeDocument.javaScriptFiles(), m_jsDirPath))
        return false;
    if (themeDocument.outputsCSSFiles() && !write(themeDocument.cssFiles(), m_cssDirPath))
        return false;
    return true;
}

bool VTExportHandler::writeTextFile(const QString &name, const QString &text, VTError *error) const
{
    return writeFile(m_exportDirPath + QLatin1Char('/') + name, text.toUtf8(), error);
}

bool VTExportHandler::writeWebSiteFiles(const VTPlugIn &theme, VTPlugInDocument &themeDocument,
                                        const QString &generator, const QString &exportHead,
                                        const QString &exportBody, const QString &previewHead,
                                        const QString &previewBody, VTError *error)
{
    auto message = [](const QString &text) {
        return text.isEmpty() ? QString() : QStringLiteral("<div class=\"message\">%1</div>").arg(text);
    };
    const QString headMessage = message(themeDocument.headTagMessage());
    const QString bodyMessage = message(themeDocument.bodyTagMessage());
    const auto instructions = loadTemplate(QStringLiteral("VTBaseExport"), error);
    const QString instructionPage =
        instructions ? filledTemplate(*instructions,
                                      {{QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_GENERATOR__"), generator},
                                       {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_HEAD_USER_INSERT__"), exportHead},
                                       {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_BODY_USER_INSERT__"), exportBody},
                                       {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_TITLE__"), theme.name()},
                                       {QStringLiteral("__VT_EXPORT_DOCUMENT_HEAD_MESSAGE__"), headMessage},
                                       {QStringLiteral("__VT_EXPORT_DOCUMENT_BODY_MESSAGE__"), bodyMessage},
                                       {QStringLiteral("__VT_EXPORT_DOCUMENT_FOLDER_LIST__"),
                                        QStringLiteral("css, js, image, and theme")},
                                       {QStringLiteral("__VT_EXPORT_DOCUMENT_PREVIEW_FILENAME__"),
                                        QStringLiteral("index.html")}})
                     : QString();
    themeDocument.endExport();
    if (!instructions || !writeTextFile(QStringLiteral("VistrelExport.html"), instructionPage, error))
        return false;

    const auto preview = loadTemplate(QStringLiteral("VTBasePreview"), error);
    if (!preview)
        return false;
    const QString index = filledTemplate(*preview,
                                         {{QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_GENERATOR__"), generator},
                                          {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_TITLE__"), theme.name()},
                                          {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_HEAD_USER_INSERT__"), previewHead},
                                          {QStringLiteral("__VT_EXPORT_PREVIEW_DOCUMENT_BODY_USER_INSERT__"), previewBody}});
    return writeTextFile(QStringLiteral("index.html"), index, error);
}

bool VTExportHandler::writePackageFiles(const VTPlugIn &theme, VTPlugInDocument &themeDocument,
                                        const QString &generator, const QString &exportHead,
                                        const QString &exportBody, VTError *error)
{
    themeDocument.endExport();
    QList<std::pair<QString, QString>> files;
    if (m_exportTo == VTExportTargetBrimlock) {
        files = {{QStringLiteral("head"), exportHead},
                 {QStringLiteral("body"), exportBody},
                 {QStringLiteral("minimumActionVersion"), infoPlistString(QStringLiteral("VTMinimumActionVersionString"))},
                 {QStringLiteral("version"), generator},
                 {QStringLiteral("htmlOutputId"), m_documentData->htmlOutputId()}};
    } else {
        const QString markup = exportHead.isEmpty()
                                   ? QStringLiteral("<body>\n%1\n</body>").arg(exportBody)
                                   : QStringLiteral("<head>\n%1\n</head>\n<body>\n%2\n</body>").arg(exportHead, exportBody);
        files = {{QStringLiteral("markup.html"), markup},
                 {QStringLiteral("version"), QStringLiteral("0.1")},
                 {QStringLiteral("outputId"), m_documentData->htmlOutputId()},
                 {QStringLiteral("description"), QStringLiteral("Vistrel %1 gallery").arg(theme.name())},
                 {QStringLiteral("info"), infoPlistString(QStringLiteral("VTKestrixExportInfoString"))}};
    }
    for (const auto &[name, text] : std::as_const(files)) {
        // Information the application should carry and does not is as much a failure as a full
        // disk: an import package without it is not usable.
        if (name == QLatin1String("minimumActionVersion") || name == QLatin1String("info")) {
            if (text.isEmpty()) {
                VTError::assign(
                    error,
                    fileError(VTExportWriteError,
                              VTLocalizedString(QStringLiteral("export.error.applicationValueMissing"),
                                                QStringLiteral("The file “%1” could not be written: the application "
                                                               "has no value for it."))
                                  .arg(name),
                              m_exportDirPath + QLatin1Char('/') + name));
                return false;
            }
        }
        if (!writeTextFile(name, text, error))
            return false;
    }
    return true;
}

bool VTExportHandler::publishExport(VTError *error)
{
    if (!m_destination->moveIntoPlace(error))
        return false;
    m_exportDirPath.clear();
    m_destination->finishReplacing();
    return true;
}

void VTExportHandler::removeWorkFolder()
{
    // Only the hidden folder this job made; the destination is never touched on failure.
    m_destination->removeWorkFolder();
    m_exportDirPath.clear();
}

// ---- File helpers --------------------------------------------------------------------------

QByteArray VTExportHandler::imageDataWithoutGPS(const QString &path, VTError *error)
{
    QFile file;
    QString reason;
    const VTRegularFile::Opened opened = VTRegularFile::open(file, path, &reason);
    if (opened != VTRegularFile::Opened::Yes) {
        if (opened == VTRegularFile::Opened::NotRegular)
            reason = VTLocalizedString(QStringLiteral("file.notPlainFile"), QStringLiteral("not a plain file"));
        VTError::assign(error, fileError(VTExportSourceReadError,
                                         VTLocalizedString(QStringLiteral("export.error.sourceNotRead"),
                                                           QStringLiteral("The image “%1” could not be read: %2."))
                                             .arg(displayName(path), reason),
                                         path));
        return {};
    }
    const QByteArray bytes = file.readAll();
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()),
                                               long(bytes.size()));
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        Exiv2::XmpData xmp = image->xmpData();
        bool changed = false;
        for (auto it = exif.begin(); it != exif.end();) {
            if (it->groupName() == "GPSInfo" || it->key() == "Exif.Image.GPSTag") {
                it = exif.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        for (auto it = xmp.begin(); it != xmp.end();) {
            if (it->key().rfind("Xmp.exif.GPS", 0) == 0) {
                it = xmp.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        if (!changed)
            return bytes;
        image->setExifData(exif);
        image->setXmpData(xmp);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.open();
        const long size = io.size();
        QByteArray result(int(size), Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        const long read = io.read(reinterpret_cast<Exiv2::byte *>(result.data()), size);
        io.close();
        if (read != size || result.isEmpty())
            throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
        return result;
    } catch (const std::exception &exception) {
        VTError::assign(error,
                        fileError(VTExportMetadataError,
                                  VTLocalizedString(QStringLiteral("export.error.locationNotRemoved"),
                                                    QStringLiteral("The location could not be removed from “%1”: %2."))
                                      .arg(displayName(path), QString::fromLocal8Bit(exception.what())),
                                  path));
        return {};
    }
}

void VTExportHandler::setHasBundleBit(const QString &path, bool flag)
{
    Q_UNUSED(path)
    Q_UNUSED(flag)
}
