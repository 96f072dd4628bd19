#include "app/document/VTImportJob.h"

#include "model/VTFileUtilities.h"
#include "model/VTFileWork.h"
#include "model/VTImageSource.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTMainThread.h"
#include "platform/VTWorkerThreads.h"
#include "themehost/export/VTImageInformation.h"

#include <QPointer>

#include <limits>
#include <vector>

// Everything the thread doing the work touches: nothing of the job's, so the job may go first.
struct VTImportJob::Work {
    QList<QUrl> urls;
    VTGridViewPasteboard::PastedData pasted;
    bool paste = false;
    // The two passes over the files, each counted and stopped on its own; a paste's items are
    // counted as read.
    VTFileWorkProgress collecting;
    VTFileWorkProgress reading;
    // How many of the files found were taken as images by their type; -1 until all are known.
    std::atomic<qsizetype> taken{-1};
    std::atomic<bool> done{false};
    // Told on the GUI thread when the work ends; only copied on the worker.
    QPointer<VTImportJob> job;

    // Written by the thread, read by the job once the work has finished.
    QList<std::shared_ptr<VTSecurityBookmark>> images;
    QList<QVariantMap> properties;
    QStringList notImages;
    QStringList missing;
    QList<VTError> unreadable;
    bool someBrowsersCannotShow = false;
    VTError failure;

    bool isCancelled() const { return collecting.isCancelled(); }
    void run();
    bool readPastedItems();
    void importFiles();
    void end(const std::shared_ptr<Work> &self);
};

void VTImportJob::Work::run()
{
    if (paste && readPastedItems())
        return;
    importFiles();
}

bool VTImportJob::Work::readPastedItems()
{
    std::optional<VTGridViewPasteboard::Insertion> items = VTGridViewPasteboard::itemsFromPayload(
        pasted.itemProperties, pasted.carriedByUs, &VTImageInformation::propertiesFromPropertyList, &reading);
    if (!items)
        return false; // the files beside them are imported instead, as a drop of them would be
    images = std::move(items->bookmarks);
    properties = std::move(items->properties);
    return true;
}

void VTImportJob::Work::importFiles()
{
    QList<std::shared_ptr<VTSecurityBookmark>> found;
    QLSCollectImageBookmarks(found, paste ? pasted.urls : urls, std::nullopt, &notImages, &missing, &collecting);
    if (isCancelled())
        return;
    // An image whose header already says it cannot be made is reported, not imported; size is
    // no reason here, the export scales what it renders.
    struct Check {
        std::shared_ptr<VTSecurityBookmark> bookmark;
        QString path;
        VTError error;
        QSize pixelSize;
        bool browsersCannotShow = false;
    };
    std::vector<Check> checks;
    for (std::shared_ptr<VTSecurityBookmark> &bookmark : found) {
        if (bookmark) {
            const QString path = bookmark->cachedURL().toLocalFile();
            checks.push_back({std::move(bookmark), path, {}});
        }
    }
    taken.store(qsizetype(checks.size()), std::memory_order_relaxed);
    VTDoFileWorkConcurrently(
        checks,
        [this](Check &check) {
            const VTFileWorkProgress::FileUnderWay underWay(&reading, check.path);
            const VTImageSource source = VTImageSource::read(check.path, std::numeric_limits<qint64>::max());
            check.error = source.error();
            check.pixelSize = source.orientedSize();
            check.browsersCannotShow = check.error.isNull() && QLSFileIsImageBrowsersCannotShow(check.path);
        },
        &reading);
    if (isCancelled())
        return;
    for (Check &check : checks) {
        if (check.error.isNull()) {
            if (check.pixelSize.isValid())
                check.bookmark->setKnownPixelSize(QSizeF(check.pixelSize));
            someBrowsersCannotShow = someBrowsersCannotShow || check.browsersCannotShow;
            images.append(std::move(check.bookmark));
        }
        else {
            unreadable.append(std::move(check.error));
        }
    }
}

void VTImportJob::Work::end(const std::shared_ptr<Work> &self)
{
    done.store(true);
    VTMainThread::runAsync([self] {
        if (self->job)
            emit self->job->finished();
    });
}

VTImportJob::VTImportJob(QList<QUrl> urls, QObject *parent) : QObject(parent), m_work(std::make_shared<Work>())
{
    m_work->urls = std::move(urls);
}

VTImportJob::VTImportJob(VTGridViewPasteboard::PastedData pasted, QObject *parent)
    : QObject(parent), m_work(std::make_shared<Work>())
{
    m_work->pasted = std::move(pasted);
    m_work->paste = true;
}

VTImportJob::~VTImportJob()
{
    cancel();
}

void VTImportJob::start()
{
    if (m_started)
        return;
    m_started = true;
    m_work->job = this;
    // The work keeps its own share of the state: it may end after the job.
    QString refusal;
    const bool started = VTWorkerThreads::start(
        [work = m_work] {
            work->run();
            work->end(work);
        },
        &refusal);
    if (started)
        return;
    m_work->failure = VTError::withDescription(
        VTErrorDomain, VTWorkThreadRefusedError,
        VTLocalizedString(QStringLiteral("import.error.threadRefused"),
                          QStringLiteral("The photos could not be imported: the system refused the import a thread (%1)."))
            .arg(refusal));
    m_work->end(m_work);
}

bool VTImportJob::isFinished() const
{
    return m_started && m_work->done.load();
}

void VTImportJob::cancel()
{
    m_work->collecting.cancelled.store(true);
    m_work->reading.cancelled.store(true);
}

bool VTImportJob::isCancelled() const
{
    return m_work->isCancelled();
}

bool VTImportJob::isPaste() const
{
    return m_work->paste;
}

VTImportJob::Progress VTImportJob::progress() const
{
    // Each file found counts twice, its type and its header, so the count never goes back when
    // the headers' turn comes; a file that is no image has no header to read. Pasted items are
    // read once each.
    const Work &work = *m_work;
    const qsizetype files = work.collecting.total.load(std::memory_order_relaxed);
    if (files == 0) {
        const qsizetype items = work.reading.total.load(std::memory_order_relaxed);
        return {std::min(work.reading.done.load(std::memory_order_relaxed), items), items};
    }
    qsizetype steps = work.collecting.done.load(std::memory_order_relaxed);
    if (const qsizetype taken = work.taken.load(std::memory_order_relaxed); taken >= 0)
        steps += files - taken + work.reading.done.load(std::memory_order_relaxed);
    return {std::min(steps / 2, files), files};
}

QString VTImportJob::fileWaitedFor(std::chrono::milliseconds wait) const
{
    VTFileWorkProgress::WaitedFor longest = m_work->collecting.longestUnderWay();
    if (const VTFileWorkProgress::WaitedFor reading = m_work->reading.longestUnderWay();
        reading.milliseconds > longest.milliseconds)
        longest = reading;
    return longest.milliseconds >= wait.count() ? longest.path : QString();
}

VTImportJob::Result VTImportJob::takeResult()
{
    Result result;
    if (!isFinished() || isCancelled())
        return result;
    Work &work = *m_work;
    result.failure = work.failure;
    result.images = std::exchange(work.images, {});
    result.properties = std::exchange(work.properties, {});
    result.someBrowsersCannotShow = work.someBrowsersCannotShow;
    for (const QString &path : std::as_const(work.notImages))
        result.leftOut.append(VTImageSource::notAnImage(path));
    for (const QString &path : std::as_const(work.missing))
        result.leftOut.append(VTImageSource::missing(path));
    result.leftOut.append(std::exchange(work.unreadable, {}));
    work.notImages.clear();
    work.missing.clear();
    return result;
}
