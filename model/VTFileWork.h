#pragma once

#include "platform/VTHelperThreads.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <iterator>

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

// A pool of its own for longer file work run in the background (an import's reading).
QThreadPool &VTFileWorkPool();

// How far file work running in the background has got, for a progress display on another
// thread, and its stop: once `cancelled` is set, elements not yet begun are skipped.
struct VTFileWorkProgress {
    std::atomic<qsizetype> done{0};
    std::atomic<qsizetype> total{0};
    std::atomic<bool> cancelled{false};

    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }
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
