#include "platform/VTProcessEnd.h"

#include "platform/VTMainThread.h"
#include "platform/VTUserDefaults.h"
#include "platform/VTWorkerThreads.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcProcessEnd, "vistrel.threads")

// When the application object goes without finish() having been called (a test program, a tool):
// the background work still gets this long.
constexpr int ApplicationEndWait = 10000;

std::atomic<bool> applicationEnding = false;

[[noreturn]] void endNow(int status)
{
    qCWarning(lcProcessEnd, "Background work did not end in time; the process ends without waiting for it.");
    VTUserDefaults::standardUserDefaults().synchronize();
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

namespace VTProcessEnd {

bool waitForBackgroundWork(QDeadlineTimer deadline)
{
    if (!VTWorkerThreads::waitForIdle(deadline))
        return false;
    // Qt's own pool, which the application object waits for without a limit.
    QThreadPool *global = QThreadPool::globalInstance();
    return !global || global->waitForDone(deadline.isForever() ? -1 : int(std::max<qint64>(0, deadline.remainingTime())));
}

int finish(int status, QDeadlineTimer deadline)
{
    // A job waiting for an answer from the GUI thread gets "not answered" now, rather than never.
    VTMainThread::setShuttingDown(true);
    if (!waitForBackgroundWork(deadline))
        endNow(status);
    return status;
}

bool isApplicationEnding()
{
    return applicationEnding.load();
}

void watchApplicationEnd()
{
    static std::once_flag installed;
    if (!QCoreApplication::instance())
        return; // a program without an application object ends as it likes
    std::call_once(installed, [] {
        // Once static destruction begins, a job still loading an image format plug-in or touching
        // another Qt global deadlocks or crashes the quitting process: nothing new starts, the GUI
        // thread stops answering jobs, and what runs is given a bounded time to end.
        qAddPostRoutine([] {
            applicationEnding = true;
            VTMainThread::setShuttingDown(true);
            if (!waitForBackgroundWork(QDeadlineTimer(ApplicationEndWait)))
                endNow(EXIT_FAILURE);
        });
    });
}

} // namespace VTProcessEnd
