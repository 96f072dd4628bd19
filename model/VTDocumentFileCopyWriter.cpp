/*
 * Runs one file write at a time on a worker thread and keeps at most one more waiting. write()
 * starts a job or parks it; finish(), reached from the future watcher or from a blocking wait,
 * closes the running job and starts the parked one. The worker touches no member: it owns its job
 * and answers through a promise.
 */
#include "model/VTDocumentFileCopyWriter.h"

#include "platform/VTAtomicFile.h"
#include "platform/VTWorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPromise>

namespace {
Q_LOGGING_CATEGORY(lcCopies, "vistrel.document")
} // namespace

VTDocumentFileCopyWriter::VTDocumentFileCopyWriter(QObject *parent) : QObject(parent) {}

VTDocumentFileCopyWriter::~VTDocumentFileCopyWriter()
{
    waitForDone();
}

void VTDocumentFileCopyWriter::write(const QString &path, VTEncodedArchive archive)
{
    if (m_running) {
        m_waiting = Job{path, std::move(archive)};
        return;
    }
    start(Job{path, std::move(archive)});
}

void VTDocumentFileCopyWriter::start(Job job)
{
    const quint64 id = ++m_lastId;
    const QString path = job.path;
    // Shared because std::function must be copyable and a QPromise is not.
    const auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    // Held by pointer so that the same job can still run here when no thread takes it.
    const auto write = std::make_shared<std::function<void()>>([job = std::move(job), promise] {
        Result result;
        // Its folder may have been removed since the last copy.
        QDir().mkpath(QFileInfo(job.path).path());
        result.ok = VTAtomicFile::write(job.path, job.archive.bytes(), &result.reason);
        promise->addResult(result);
        promise->finish();
    });
    // With no thread to be had, the copy is written here and now: late is better than never.
    if (!VTWorkerThreads::start([write] { (*write)(); }))
        (*write)();
    m_running = Running{id, path, future};
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        finish(id);
    });
    // Set after connecting, so that a future already finished is still reported.
    watcher->setFuture(future);
}

void VTDocumentFileCopyWriter::finish(quint64 id)
{
    // Waiting for it may have ended this write already.
    if (!m_running || m_running->id != id)
        return;
    // Emptied before the waiting job starts, since start() fills it again.
    const Running ended = *std::exchange(m_running, std::nullopt);
    const Result result = ended.future.result();
    if (!result.ok)
        qCWarning(lcCopies, "The copy %s could not be written: %s", qPrintable(ended.path), qPrintable(result.reason));
    if (m_waiting)
        start(*std::exchange(m_waiting, std::nullopt));
}

void VTDocumentFileCopyWriter::discard(const QString &path)
{
    // Dropped first: finish() below would otherwise start it.
    if (m_waiting && m_waiting->path == path)
        m_waiting.reset();
    if (m_running && m_running->path == path) {
        m_running->future.waitForFinished();
        finish(m_running->id);
    }
    QFile::remove(path);
}

void VTDocumentFileCopyWriter::waitForDone()
{
    // A loop, because finish() may have started the waiting copy.
    while (m_running) {
        m_running->future.waitForFinished();
        finish(m_running->id);
    }
}
