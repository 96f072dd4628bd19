#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <iterator>

// Work that mostly waits on the disk (an image's header, a file's type), done for many files at
// once: an import or a gallery just opened has thousands of them. It runs on a thread pool of
// its own, so that it never queues behind the preview's rendering in Qt's global pool; the
// calling thread takes part, and the call returns once every element is done.
//
// `work` is called once per element of `sequence`, on any thread, so it may read files and its
// own element but nothing shared (the model, widgets).
QThreadPool &VTFileWorkPool();

template <typename Sequence, typename Work>
void VTDoFileWorkConcurrently(Sequence &sequence, Work work)
{
    QtConcurrent::blockingMap(&VTFileWorkPool(), sequence, std::move(work));
}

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
