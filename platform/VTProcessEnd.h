#pragma once

// How a program ends once its work is done: within a bounded time, whatever a background thread
// is blocked in.
//
// Left to itself, the end of a Qt program waits for every pooled thread: the application object
// waits for Qt's global pool, and static destruction would find a worker still inside a job. A
// worker blocked for good in a system call (a file on a server that stopped answering) would keep
// the process alive, with no window, for ever. So background work is given a moment to end, and
// when it does not, the process ends at once without running the destructors that would wait.
// Nothing of the user's is lost that way: documents are saved and closed before this point, and
// a job's files are only put in place when complete.

#include <QDeadlineTimer>

namespace VTProcessEnd {

// How long background work is given to end.
constexpr int BackgroundWorkWait = 3000;

// Call after the event loop, once the documents are closed, before the application object goes:
// returns `status` when every background thread is idle by `deadline`, else ends the process with
// `status` at once (output flushed, user defaults written).
int finish(int status, QDeadlineTimer deadline = QDeadlineTimer(BackgroundWorkWait));

// Whether the background threads (ours and Qt's global pool) are idle, waiting until `deadline`.
bool waitForBackgroundWork(QDeadlineTimer deadline);

// Makes sure the background work is given a bounded time, and no more, when the application
// object goes, whether or not finish() was called (a test program, a tool). Called by the
// threads' owners when they first start one; nothing without an application object.
void watchApplicationEnd();
// Whether the application object is going: background jobs not yet begun are not begun.
bool isApplicationEnding();

} // namespace VTProcessEnd
