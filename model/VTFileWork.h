#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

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
