#pragma once

#include "platform/VTHelperThreads.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>

// Work that mostly waits on the disk (an image's header, a file's type), done for many files at
// once: an import or a gallery just opened has thousands of them. The calling thread takes part,
// with helper threads of the call's own (never Qt's global pool, where it would queue behind the
// preview's rendering); the call returns once every element is done. Elements are taken by
// whichever thread is free, so the work ends even when the system refuses every helper thread
// (memory or process limits): the calling thread then does it alone.
//
// `work` is called once per element of `sequence` (random access), on any thread, so it may
// read files and its own element but nothing shared (the model, widgets).
template <typename Sequence, typename Work>
void VTDoFileWorkConcurrently(Sequence &sequence, Work work)
{
    const auto first = std::begin(sequence);
    VTHelperThreads::share(qsizetype(std::size(sequence)), QThread::idealThreadCount() - 1,
                           [&](qsizetype index) { work(*(first + index)); });
}

// How far file work running in the background has got, for a progress display on another
// thread, and its stop: once `cancelled` is set, elements not yet begun are skipped.
struct VTFileWorkProgress {
    std::atomic<qsizetype> done{0};
    std::atomic<qsizetype> total{0};
    std::atomic<bool> cancelled{false};

    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }

    // Names a file as being worked on while it lives, so that the work can say which file it
    // waits for (one on a server that stopped answering). Nothing without a progress.
    class FileUnderWay
    {
    public:
        FileUnderWay(VTFileWorkProgress *progress, const QString &path);
        ~FileUnderWay();
        FileUnderWay(const FileUnderWay &) = delete;
        FileUnderWay &operator=(const FileUnderWay &) = delete;

    private:
        VTFileWorkProgress *m_progress;
        quint64 m_id = 0;
    };
    struct WaitedFor {
        QString path;
        qint64 milliseconds = 0;
    };
    // The file worked on the longest of those under way now; an empty path when none is.
    WaitedFor longestUnderWay() const;

private:
    struct Entry {
        QString path;
        QElapsedTimer since;
    };
    mutable std::mutex m_underWayMutex;
    std::map<quint64, Entry> m_underWay; // by id, so the first is the oldest
    quint64 m_lastId = 0;
};

// As above, counting into `progress` (when given): its total grows by the sequence's size first,
// and `done` by one as each element ends. A skipped element leaves its value as it was.
template <typename Sequence, typename Work>
void VTDoFileWorkConcurrently(Sequence &sequence, Work work, VTFileWorkProgress *progress)
{
    if (!progress) {
        VTDoFileWorkConcurrently(sequence, std::move(work));
        return;
    }
    progress->total.fetch_add(qsizetype(std::size(sequence)), std::memory_order_relaxed);
    VTDoFileWorkConcurrently(sequence, [&work, progress](auto &element) {
        if (progress->isCancelled())
            return;
        work(element);
        progress->done.fetch_add(1, std::memory_order_relaxed);
    });
}
