#include "app/document/VTImportJob.h"

#include "model/VTFileUtilities.h"
#include "model/VTFileWork.h"
#include "model/VTImageSource.h"
#include "model/VTSecurityBookmark.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>
#include <vector>

namespace {

// How long a cancelled job's files still being read are waited for before the job goes without
// them (a file on a server that stopped answering): the work then ends on its own.
constexpr int CancelledWorkWait = 10000;

} // namespace

// Everything the thread doing the work touches: nothing of the job's, so the job may go first.
struct VTImportJob::Work {
    QList<QUrl> urls;
    // The two passes over the files, each counted and stopped on its own.
    VTFileWorkProgress collecting;
    VTFileWorkProgress reading;
    // How many of the files found were taken as images by their type; -1 until all are known.
    std::atomic<qsizetype> taken{-1};

    // Written by the thread, read by the job once the work has finished.
    QList<std::shared_ptr<VTSecurityBookmark>> images;
    QStringList notImages;
    QStringList missing;
    QList<VTError> unreadable;
    bool someBrowsersCannotShow = false;

    bool isCancelled() const { return collecting.isCancelled(); }
    void run();
};

void VTImportJob::Work::run()
{
    QList<std::shared_ptr<VTSecurityBookmark>> found;
    QLSCollectImageBookmarks(found, urls, std::nullopt, &notImages, &missing, &collecting);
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

VTImportJob::VTImportJob(QList<QUrl> urls, QObject *parent) : QObject(parent), m_work(std::make_shared<Work>())
{
    m_work->urls = std::move(urls);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &VTImportJob::finished);
}

VTImportJob::~VTImportJob()
{
    m_watcher.disconnect(this);
    cancel();
    const QFuture<void> future = m_watcher.future();
    const QDeadlineTimer deadline(CancelledWorkWait);
    while (m_started && !future.isFinished() && !deadline.hasExpired())
        QThread::msleep(2);
}

void VTImportJob::start()
{
    if (m_started)
        return;
    m_started = true;
    // The work keeps its own share of the state: it may end after the job.
    m_watcher.setFuture(QtConcurrent::run(&VTFileWorkPool(), [work = m_work] { work->run(); }));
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

VTImportJob::Progress VTImportJob::progress() const
{
    // Each file found counts twice, its type and its header, so the count never goes back when
    // the headers' turn comes; a file that is no image has no header to read.
    const Work &work = *m_work;
    const qsizetype files = work.collecting.total.load(std::memory_order_relaxed);
    if (files == 0)
        return {};
    qsizetype steps = work.collecting.done.load(std::memory_order_relaxed);
    if (const qsizetype taken = work.taken.load(std::memory_order_relaxed); taken >= 0)
        steps += files - taken + work.reading.done.load(std::memory_order_relaxed);
    return {std::min(steps / 2, files), files};
}

VTImportJob::Result VTImportJob::takeResult()
{
    Result result;
    if (!m_started || !m_watcher.isFinished() || isCancelled())
        return result;
    Work &work = *m_work;
    result.images = std::exchange(work.images, {});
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
