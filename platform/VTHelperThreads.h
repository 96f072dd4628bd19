#pragma once

// Threads started for one piece of work, to share it with the thread that started them, and
// joined when the object goes.
//
// A thread is not always there to be had: under an address-space limit (ulimit -v) or a limit
// on processes, the system refuses the stack of a new one. Qt's thread pools lose the work they
// hand to a thread that could not start, and whoever waits for that work (a blocking map, a
// future, the pool's own destructor) waits for ever. Here every start is checked: a helper that
// the system refuses is not started, and the reason is kept. Work shared this way is taken by
// whoever is free, the starting thread included, so it ends with fewer helpers or none at all.

#include <QString>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

class VTHelperThreads
{
public:
    // Starts up to `count` threads each running `work` once.
    VTHelperThreads(int count, const std::function<void()> &work);
    // Joins every thread started.
    ~VTHelperThreads();
    VTHelperThreads(const VTHelperThreads &) = delete;
    VTHelperThreads &operator=(const VTHelperThreads &) = delete;

    // Calls `work` once for each index below `count`, on the calling thread and up to `helpers`
    // threads started for it, each index taken by whichever thread is free; returns when all are
    // done. The first exception `work` throws, on any of them, stops the rest and is thrown here.
    static void share(qsizetype count, int helpers, const std::function<void(qsizetype index)> &work);

    // Starts one thread running `work`, as every start here and in VTWorkerThreads is made: null,
    // with the system's reason in `*refusal`, when the system (or a ScopedStartFailure) refuses it.
    static std::optional<std::thread> startThread(std::function<void()> work, QString *refusal);

    int startedCount() const { return int(m_threads.size()); }
    // Why the last thread that could not be started was refused ("Resource temporarily
    // unavailable"); empty when every one started.
    const QString &failureReason() const { return m_failureReason; }
    void join();

    // For tests: while one lives, starting a thread here or in VTWorkerThreads fails as the system
    // refuses one, after the first `allowed` starts. Not nested.
    class ScopedStartFailure
    {
    public:
        explicit ScopedStartFailure(int allowed = 0);
        ~ScopedStartFailure();
        ScopedStartFailure(const ScopedStartFailure &) = delete;
        ScopedStartFailure &operator=(const ScopedStartFailure &) = delete;
    };

private:
    std::vector<std::thread> m_threads;
    QString m_failureReason;
};
