#include "platform/VTGlobalThreadPool.h"

#include "platform/VTHelperThreads.h"
#include "platform/VTLocalizedString.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A thread the pool did start runs its piece long before this.
constexpr std::chrono::seconds CheckInWait{5};

// The pieces that hold the pool's threads while it is secured. Shared with them: a piece the pool
// lost is never run, and never lets go of it.
struct Holding {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int ended = 0;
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
    return true;
}

struct Secured {
    bool done = false;
    int threads = 0;
    QString refusal;
};

void securePool(QThreadPool &pool, Secured &secured)
{
    pool.setExpiryTimeout(-1);
    const int wanted = std::max(1, pool.maxThreadCount());
    const auto holding = std::make_shared<Holding>();
    int live = 0;
    for (; live < wanted; ++live) {
        if (!threadCanStart(&secured.refusal))
            break;
        // Each piece keeps its thread until all are started, so that each start is a thread of its own.
        pool.start([holding] {
            std::unique_lock lock(holding->mutex);
            ++holding->started;
            holding->changed.notify_all();
            holding->changed.wait(lock, [&] { return holding->released; });
            ++holding->ended;
            holding->changed.notify_all();
        });
        std::unique_lock lock(holding->mutex);
        if (!holding->changed.wait_for(lock, CheckInWait, [&] { return holding->started > live; })) {
            // Refused after all, a moment after the trial start: that thread is lost to the pool.
            secured.refusal = VTLocalizedString(QStringLiteral("threads.notStarted"),
                                                QStringLiteral("a thread could not be started"));
            break;
        }
    }
    {
        std::unique_lock lock(holding->mutex);
        holding->released = true;
        holding->changed.notify_all();
        holding->changed.wait_for(lock, CheckInWait, [&] { return holding->ended == live; });
    }
    // A thread the pool could not start counts as running for ever. Unless the cap allows for it,
    // the pool would hold work back while its real threads sit idle.
    const int lost = pool.activeThreadCount();
    pool.setMaxThreadCount(std::max(1, live + lost));
    secured.threads = live;
}

} // namespace

bool VTGlobalThreadPool::secure(QString *refusal)
{
    static std::mutex mutex;
    static Secured secured;
    const std::lock_guard lock(mutex);
    if (!secured.done) {
        secured.done = true;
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
