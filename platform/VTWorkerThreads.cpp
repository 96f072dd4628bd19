#include "platform/VTWorkerThreads.h"

#include "platform/VTHelperThreads.h"
#include "platform/VTProcessEnd.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// How long an idle thread waits for another job before it ends.
constexpr std::chrono::seconds IdleExpiry{30};

class Pool
{
public:
    bool start(std::function<void()> job, QString *refusal)
    {
        std::unique_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_busy;
        if (m_idle >= qsizetype(m_jobs.size())) {
            m_jobArrived.notify_one();
            return true;
        }
        QString reason;
        // Detached: a thread blocked for good in a system call must not hold up the process's end
        // (the pool itself is never destroyed, so a thread never outlives what it uses).
        if (std::optional<std::thread> thread = VTHelperThreads::startThread([this] { work(); }, &reason)) {
            ++m_threads;
            thread->detach();
            return true;
        }
        // The threads there are take it in turn.
        if (m_threads > 0)
            return true;
        m_jobs.pop_back();
        --m_busy;
        lock.unlock();
        m_idleChanged.notify_all();
        if (refusal)
            *refusal = reason;
        return false;
    }

    int busyCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_busy;
    }

    bool waitForIdle(QDeadlineTimer deadline)
    {
        std::unique_lock lock(m_mutex);
        const auto idle = [this] { return m_busy == 0; };
        if (deadline.isForever()) {
            m_idleChanged.wait(lock, idle);
            return true;
        }
        return m_idleChanged.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), idle);
    }

    void endIdleThreads()
    {
        std::unique_lock lock(m_mutex);
        ++m_idleEnding;
        m_jobArrived.notify_all();
        m_idleChanged.wait(lock, [this] { return m_idle == 0; });
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_jobs.empty()) {
                std::function<void()> job = std::move(m_jobs.front());
                m_jobs.pop_front();
                lock.unlock();
                try {
                    job();
                } catch (const std::exception &error) {
                    qWarning("Background job failed: %s", error.what());
                } catch (...) {
                    qWarning("Background job failed with an unknown exception");
                }
                job = nullptr; // what it holds goes before the job counts as ended
                lock.lock();
                --m_busy;
                m_idleChanged.notify_all();
                continue;
            }
            ++m_idle;
            const quint64 ending = m_idleEnding;
            const bool arrived = m_jobArrived.wait_for(lock, IdleExpiry, [&] {
                return !m_jobs.empty() || m_idleEnding != ending;
            });
            --m_idle;
            if (!arrived || m_jobs.empty()) {
                --m_threads;
                m_idleChanged.notify_all();
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_jobArrived;
    std::condition_variable m_idleChanged;
    std::deque<std::function<void()>> m_jobs;
    int m_busy = 0;
    int m_idle = 0;
    int m_threads = 0;
    quint64 m_idleEnding = 0; // bumped to end the idle threads at once
};

Pool &pool()
{
    // Never destroyed: detached threads may still be blocked in it when the process ends.
    static Pool &instance = *new Pool;
    return instance;
}

} // namespace

bool VTWorkerThreads::start(std::function<void()> job, QString *refusal)
{
    VTProcessEnd::watchApplicationEnd();
    return pool().start(std::move(job), refusal);
}

int VTWorkerThreads::busyCount()
{
    return pool().busyCount();
}

bool VTWorkerThreads::waitForIdle(QDeadlineTimer deadline)
{
    return pool().waitForIdle(deadline);
}

void VTWorkerThreads::endIdleThreads()
{
    pool().endIdleThreads();
}
