#pragma once

// The threads background jobs run on: operation queues (exports, archives, thumbnails), imports,
// recovery copies. A job goes to a thread that is idle, else to a new one; a thread idle for
// half a minute ends.
//
// Every start of a thread is checked. Under a process or address-space limit the system may
// refuse one, and a QThreadPool then loses the job it meant to run there and waits for it for
// ever, its own destructor included. Here a job that gets no new thread waits for one of those
// already running; when there is none at all, it is refused, and its owner says so.
//
// The threads are never waited for without a limit: a job may be blocked in a system call for
// good (a file on a server that stopped answering). Whoever ends the process asks waitForIdle()
// with a deadline and goes without them when it passes (see VTProcessEnd).

#include <QDeadlineTimer>
#include <QString>

#include <functional>

class VTWorkerThreads
{
public:
    // Runs `job` once on a worker thread. False, with the system's reason in `*refusal`, when no
    // thread can be had for it; `job` is then dropped unrun. An exception `job` throws is logged
    // and goes no further.
    static bool start(std::function<void()> job, QString *refusal = nullptr);
    // Jobs started and not yet ended, waiting ones included.
    static int busyCount();
    // Waits until no job runs or waits, or the deadline passes; true when none does.
    static bool waitForIdle(QDeadlineTimer deadline);

    // For tests: the idle threads end now instead of when they expire, so that, with
    // VTHelperThreads::ScopedStartFailure, no thread at all is left to take a job.
    static void endIdleThreads();
};
