#include "platform/VTMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// One synchronous request from a job; the job's thread owns `work` and waits until the request
// is no longer Waiting or Running.
struct SyncRequest
{
    enum class State { Waiting, Running, Done, NotRun };

    const std::function<void()> *work = nullptr;
    State state = State::Waiting;
};

// Shared by every waiter: one mutex and one condition for "a request changed" and "a job changed".
// Waking every waiter on any change keeps the rules simple; waits are few and short-lived.
struct Hub
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<SyncRequest>> waiting;
    bool shuttingDown = false;
    QPointer<QCoreApplication> watchedApplication;
};

Hub &hub()
{
    // Never destroyed: worker threads may still finish and wake waiters while statics are torn down.
    static Hub *const instance = new Hub;
    return *instance;
}

void finishRequest(const std::shared_ptr<SyncRequest> &request, SyncRequest::State state)
{
    std::lock_guard lock(hub().mutex);
    request->state = state;
    hub().changed.notify_all();
}

// The application's end of life ends synchronous requests too; connected once per application.
void watchForShutdown(QCoreApplication *application)
{
    {
        std::lock_guard lock(hub().mutex);
        if (hub().watchedApplication == application)
            return;
        hub().watchedApplication = application;
    }
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] { VTMainThread::setShuttingDown(true); });
    QObject::connect(application, &QObject::destroyed, [] { VTMainThread::setShuttingDown(true); });
}

} // namespace

bool VTMainThread::isCurrent()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void VTMainThread::runAsync(std::function<void()> work)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

bool VTMainThread::runSync(const std::function<void()> &work)
{
    if (isCurrent()) {
        work();
        return true;
    }
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QCoreApplication::closingDown())
        return false;
    watchForShutdown(application);

    auto request = std::make_shared<SyncRequest>();
    request->work = &work;
    Hub &h = hub();
    {
        std::lock_guard lock(h.mutex);
        if (h.shuttingDown)
            return false;
        h.waiting.push_back(request);
        // A GUI thread inside blockUntil() picks the request up from here ...
        h.changed.notify_all();
    }
    // ... and one in its event loop from here; whichever comes first runs it.
    QMetaObject::invokeMethod(application, &VTMainThread::runWaitingRequests, Qt::QueuedConnection);

    std::unique_lock lock(h.mutex);
    h.changed.wait(lock, [&] {
        return request->state != SyncRequest::State::Waiting && request->state != SyncRequest::State::Running;
    });
    return request->state == SyncRequest::State::Done;
}

void VTMainThread::runWaitingRequests()
{
    for (;;) {
        std::shared_ptr<SyncRequest> request;
        {
            std::lock_guard lock(hub().mutex);
            if (hub().waiting.empty())
                return;
            request = hub().waiting.front();
            hub().waiting.pop_front();
            request->state = SyncRequest::State::Running;
        }
        try {
            (*request->work)();
        } catch (...) {
            finishRequest(request, SyncRequest::State::NotRun);
            throw;
        }
        finishRequest(request, SyncRequest::State::Done);
    }
}

bool VTMainThread::isShuttingDown()
{
    std::lock_guard lock(hub().mutex);
    return hub().shuttingDown;
}

void VTMainThread::setShuttingDown(bool shuttingDown)
{
    std::lock_guard lock(hub().mutex);
    hub().shuttingDown = shuttingDown;
    if (!shuttingDown)
        return;
    // A request already running on the GUI thread ends normally; the waiting ones will never run.
    for (const std::shared_ptr<SyncRequest> &request : hub().waiting)
        request->state = SyncRequest::State::NotRun;
    hub().waiting.clear();
    hub().changed.notify_all();
}

bool VTMainThread::blockUntil(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    const bool onGuiThread = isCurrent();
    Hub &h = hub();
    std::unique_lock lock(h.mutex);
    for (;;) {
        if (done())
            return true;
        if (onGuiThread && !h.waiting.empty()) {
            lock.unlock();
            runWaitingRequests();
            lock.lock();
            continue;
        }
        if (deadline.hasExpired())
            return false;
        if (deadline.isForever())
            h.changed.wait(lock);
        else
            h.changed.wait_until(lock, deadline.deadline<std::chrono::steady_clock>());
    }
}

void VTMainThread::wakeWaiters()
{
    std::lock_guard lock(hub().mutex);
    hub().changed.notify_all();
}
