#include "platform/VTGlobalThreadPool.h"

#include "platform/VTHelperThreads.h"
#include "platform/VTLocalizedString.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A thread the pool did start runs its piece long before this. One slower than that is taken for
// lost; that only leaves the pool room for one thread more than it counts, which it then has.
constexpr std::chrono::milliseconds CheckInWait{1000};

// The pieces that hold the pool's threads while it is secured. Shared with them: a piece the pool
// lost is never run, and never lets go of it.
struct Holding {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool released = false;
};

// Whether a thread can be started now, tried on a thread of our own that ends at once: the pool
// itself would lose its piece if it could not.
bool threadCanStart(QString *refusal)
{
    std::optional<std::thread> probe = VTHelperThreads::startThread([] {}, refusal);
    if (!probe)
        return false;
    probe->join();
    // A joined thread still counts against a process limit for a moment, until the system has
    // reaped it: the pool's own start right after would be refused in its place.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

struct Secured {
    int threads = 0;
    // A thread was lost with none to take its place: nothing can be started in the pool again.
    bool lostForGood = false;
    QString refusal;
};

void securePool(QThreadPool &pool, Secured &secured)
{
    pool.setExpiryTimeout(-1);
    const int wanted = std::max(1, pool.maxThreadCount());
    const auto holding = std::make_shared<Holding>();
    int live = 0;
    int lost = 0;
    for (; live < wanted; ++live) {
        if (!threadCanStart(&secured.refusal))
            break;
        // Each piece keeps its thread until all are started, so that each start is a thread of its own.
        pool.start([holding] {
            std::unique_lock lock(holding->mutex);
            ++holding->started;
            holding->changed.notify_all();
            holding->changed.wait(lock, [&] { return holding->released; });
        });
        std::unique_lock lock(holding->mutex);
        if (!holding->changed.wait_for(lock, CheckInWait, [&] { return holding->started > live; })) {
            // Refused after all, a moment after the trial start: that thread is lost to the pool.
            secured.refusal = VTLocalizedString(QStringLiteral("threads.notStarted"),
                                                QStringLiteral("a thread could not be started"));
            lost = 1;
            break;
        }
    }
    {
        const std::lock_guard lock(holding->mutex);
        holding->released = true;
        holding->changed.notify_all();
    }
    // A thread the pool could not start counts as running for ever. Unless the cap allows for it,
    // the pool would hold work back while its real threads sit idle; with more room than that,
    // it would start threads again.
    pool.setMaxThreadCount(std::max(1, live + lost));
    secured.threads = live;
    secured.lostForGood = live == 0 && lost > 0;
}

} // namespace

bool VTGlobalThreadPool::secure(QString *refusal)
{
    static std::mutex mutex;
    static Secured secured;
    const std::lock_guard lock(mutex);
    // Once it has a thread the pool is left as it is; a pool none could be started for is tried
    // again next time (the limit may have been lifted), which the trial starts make safe.
    if (secured.threads == 0 && !secured.lostForGood) {
        if (QThreadPool *pool = QThreadPool::globalInstance())
            securePool(*pool, secured);
        else
            secured.refusal = VTLocalizedString(QStringLiteral("threads.closingDown"),
                                                QStringLiteral("the application is closing"));
    }
    if (secured.threads == 0 && refusal)
        *refusal = secured.refusal;
    return secured.threads > 0;
}
