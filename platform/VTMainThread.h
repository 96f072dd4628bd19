#pragma once

#include <QDeadlineTimer>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Hands work from background jobs to the GUI thread (the thread of the application object).
//
// Results reach the GUI thread only by queued invocation. A job that needs an answer from the GUI
// thread (a question to the user) uses runSync(); it cannot deadlock against a GUI thread that is
// waiting for that job, because the GUI thread waits only through blockUntil(), which keeps running
// such requests while it waits.
//
// Shutting down: once the application has announced that it quits (aboutToQuit), is being
// destroyed, or was told so with setShuttingDown(true), synchronous requests from jobs are no longer
// run: waiting ones and new ones return at once as "not run", so that a job never hangs on a GUI
// thread that will not serve it again. Asynchronous work posted after the event loop has ended is
// simply never run.
class VTMainThread
{
public:
    // True on the application's thread; false on any other thread and when no application exists.
    static bool isCurrent();

    // Queues `work` to run on the GUI thread on a later turn of its event loop, also when called on
    // the GUI thread. Dropped when there is no application object.
    static void runAsync(std::function<void()> work);

    // Runs `work` on the GUI thread and waits for it to end; on the GUI thread it just runs it.
    // From another thread it returns false, without running `work`, when the application is shutting
    // down or does not exist.
    // If `work` throws, the exception propagates on the GUI thread and the job gets false.
    static bool runSync(const std::function<void()> &work);

    // The same for work with a result: its value, or `valueIfNotRun` when it could not be run.
    template <typename Work, typename Result = std::invoke_result_t<Work &>>
    static Result runSync(Work &&work, Result valueIfNotRun)
    {
        std::optional<Result> result;
        if (!runSync(std::function<void()>([&] { result.emplace(work()); })))
            return valueIfNotRun;
        return std::move(*result);
    }

    static bool isShuttingDown();
    // Set by the application when it begins to quit (and automatically on aboutToQuit); failing every
    // waiting synchronous request. Clearing it lets requests through again.
    static void setShuttingDown(bool shuttingDown);

    // Blocks the calling thread until `done` answers true (returns true) or the deadline passes
    // (returns false). `done` is checked again whenever wakeWaiters() is called; it must not block.
    // On the GUI thread the wait keeps running synchronous requests from jobs.
    static bool blockUntil(const std::function<bool()> &done,
                           QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Tells every blockUntil() that the state it waits on may have changed.
    static void wakeWaiters();

private:
    static void runWaitingRequests();
};
