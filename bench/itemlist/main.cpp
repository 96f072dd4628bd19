// Item list benchmark: see README.md.

#include "browser/VTItemViewContents.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"
#include "platform/VTBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Resident memory is the second field of statm, counted in pages, so it is multiplied by the page
// size: 25,600 pages of 4,096 bytes give 100 MB. An unreadable file or a missing field gives 0,
// not an error.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Both measures call this before starting their timers and taking their first memory reading, so
// the images themselves count in neither figure.
std::shared_ptr<VTImageCollection> collectionOf(int count)
{
    auto collection = VTImageCollection::create();
    VTImageCollection::Images images;
    images.reserve(count);
    for (int i = 0; i < count; ++i)
        images.append(VTImage::create(nullptr, QStringLiteral("Image %1").arg(i)));
    collection->insertImages(images, VTIndexSet::range(0, count), false);
    return collection;
}

// The item list attached through the controller (one link per item), then detached.
void measureLinks(int count)
{
    const std::shared_ptr<VTImageCollection> collection = collectionOf(count);
    auto contents = std::make_shared<VTItemViewContents>();
    auto controller = VTItemArrayController::create();
    // The images go in while the controller has no view contents yet, which leaves the item making
    // and linking to the timed setViewContents call.
    controller->setImageCollection(collection, {});
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    controller->setViewContents(contents);
    const double attachMs = double(timer.nsecsElapsed()) / 1e6;
    // Read after the attach time is taken and before the detach, so the reading is not timed and
    // the items still exist.
    const double grownMb = residentMegabytes() - before;
    timer.restart();
    controller->setViewContents(nullptr);
    const double detachMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%6d images, links:    attach %8.1f ms %7.1f MB, detach %8.1f ms\n", count, attachMs, grownMb,
                detachMs);
    controller->setImageCollection(nullptr);
}

// The baseline: the same items made without the controller, then one binding object per key,
// as every item had before.
void measureBindings(int count)
{
    const std::shared_ptr<VTImageCollection> collection = collectionOf(count);
    VTItemViewContents contents;
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    // The list holds count null references: the items are made with no files behind them.
    contents.insertItems(VTFileReferences(count, nullptr), 0, false);
    const double itemsMs = double(timer.nsecsElapsed()) / 1e6;
    const double itemsMb = residentMegabytes() - before;
    timer.restart();
    for (int i = 0; i < count; ++i) {
        QObject *item = contents.itemAtIndex(i);
        // The raw pointer relies on the collection, which is declared before the contents and so
        // destroyed after them.
        QObject *image = collection->imageAtIndex(i).get();
        for (const VTItemArrayController::BoundKey &key : VTItemArrayController::boundKeys()) {
            VTBindingOptions options;
            // qstrcmp gives 0 for equal strings, so sourceSize alone is bound one way; every other
            // key is bound in both directions.
            options.direction = qstrcmp(key.imageKey, "sourceSize") == 0 ? VTBindingOptions::OneWay
                                                                          : VTBindingOptions::TwoWay;
            VTBinding::bind(item, QString::fromLatin1(key.itemKey), image, QString::fromLatin1(key.imageKey),
                            options);
        }
    }
    const double bindMs = double(timer.nsecsElapsed()) / 1e6;
    // Measured from before the items were made, so it includes them, as the printed time does: 20
    // ms for items and 80 ms for bindings print as 100 ms.
    const double grownMb = residentMegabytes() - before;
    std::printf("%6d images, bindings: attach %8.1f ms %7.1f MB (of which the items alone %.1f ms %.1f MB)\n", count,
                itemsMs + bindMs, grownMb, itemsMs, itemsMb);
}

// Each measure in a process of its own, so that memory freed by one is not reused by the next.
void inChild(void (*measure)(int), int count, int argc, char **argv)
{
    // fork copies unwritten stdio output into the child, whose own flush would then print it a
    // second time when stdout is a pipe or a file.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // Made after the fork, so each child has its own application object and the parent never
        // creates one.
        QCoreApplication app(argc, argv);
        measure(count);
        std::fflush(stdout);
        // _exit skips the stdio flush and the exit handlers inherited from the parent, which is
        // why the flush above is needed.
        _exit(0);
    }
    int status = 0;
    // Waiting here keeps the measures from running side by side and disturbing each other's times.
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char **argv)
{
    std::printf("targets for 10,000 images: attach under 100 ms and 40 MB\n");
    for (int count : {1000, 10000, 30000}) {
        inChild(measureLinks, count, argc, argv);
        inChild(measureBindings, count, argc, argv);
    }
    return 0;
}
