// Exports a gallery with the real export job and reports images per second and peak memory.
// Also the tool the browser checks use to export fixture galleries, and the one the crash tests
// kill part-way through an export or a Save Archive.
//
//   vistrel-bench-export (--images DIR | --document FILE) --theme ID --target 0|1|2 --out DIR
//                        [--retina] [--save FILE] [--plugins DIR] [--workers N]
//   vistrel-bench-export (--images DIR | --document FILE) --theme ID --archive --out DIR
//
// --archive runs Save Archive into DIR instead of an export (images missing: archived without them).
//
// --images makes a document of every image file directly in DIR (sorted by name); --document
// opens a saved gallery. --save writes the document used (before the export) as a gallery file.
// Themes load from --plugins, else from the application's plug-ins folder (build/lib/vistrel/PlugIns).
//
// Exit status: 0 when every image was exported, 3 when the export finished without some images
// (each is printed with its reason, "missing" for a file that is not there), 1 when the export
// failed, 2 for wrong arguments.

#include "model/VTApplicationDefaults.h"
#include "model/VTDecodingBudget.h"
#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTProcessEnd.h"
#include "platform/VTUserDefaults.h"
#include "themehost/export/VTExportHandler.h"
#include "themehost/export/VTSaveArchiveHandler.h"
#include "themehost/notifications/VTNotificationBackend.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSomeImagesLeftOut = 3;

// Prints failures instead of showing them on a desktop.
class PrintingBackend : public VTNotificationBackend
{
public:
    bool isServerAvailable() override { return true; }
    void post(const VTNotificationRequest &request) override
    {
        if (request.title == VTNotificationTitleExportFailed || request.title == VTNotificationTitleSaveArchiveFailed)
            std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.informativeText));
    }
};

class BenchDocument : public VTDocument
{
public:
    void exportCompleteToURL(const QUrl &, qint32, const QList<VTError> &) override { finish(true); }
    void exportFailedToURL(const QUrl &, qint32) override { finish(false); }
    void archiveCompleteToURL(const QUrl &) override { finish(true); }
    void archiveFailedToURL(const QUrl &) override { finish(false); }
    std::atomic<bool> succeeded{false};

private:
    void finish(bool ok)
    {
        succeeded = ok;
        // Leave the event loop once the notification, posted just before, has been shown.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
};

int usage()
{
    std::fprintf(stderr, "usage: vistrel-bench-export (--images DIR | --document FILE) --theme ID --target 0|1|2 "
                         "--out DIR [--retina] [--save FILE] [--plugins DIR] [--workers N]\n"
                         "       vistrel-bench-export (--images DIR | --document FILE) --theme ID --archive --out DIR\n");
    return 2;
}

rusage resourceUsage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

int exportOrArchive(const QStringList &args)
{
    QString imagesDir, documentPath, themeId, outDir, savePath, pluginsDir;
    int target = -1, workers = 0;
    bool retina = false, archive = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == "--images")
            imagesDir = value();
        else if (arg == "--document")
            documentPath = value();
        else if (arg == "--theme")
            themeId = value();
        else if (arg == "--target")
            target = value().toInt();
        else if (arg == "--out")
            outDir = value();
        else if (arg == "--save")
            savePath = value();
        else if (arg == "--plugins")
            pluginsDir = value();
        else if (arg == "--workers")
            workers = value().toInt();
        else if (arg == "--retina")
            retina = true;
        else if (arg == "--archive")
            archive = true;
        else
            return usage();
    }
    if (imagesDir.isEmpty() == documentPath.isEmpty() || outDir.isEmpty() || (!archive && (target < 0 || target > 2))
        || (imagesDir.size() && themeId.isEmpty()))
        return usage();

    VTRegisterApplicationDefaults();
    VTUserDefaults::standardUserDefaults().registerDefaults({{QStringLiteral("VTOutputForRetina"), retina}});
    const VTPlugInManager &manager = pluginsDir.isEmpty() ? VTPlugInManager::sharedPlugInManager()
                                                          : *new VTPlugInManager(QStringList{pluginsDir});

    BenchDocument document;
    VTError error;
    if (!documentPath.isEmpty()) {
        VTDocumentFile file(&manager);
        if (!file.readFromURL(document, QUrl::fromLocalFile(QFileInfo(documentPath).absoluteFilePath()), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        if (!themeId.isEmpty())
            document.documentData()->setThemeId(themeId);
    } else {
        VTImageCollection::Images images;
        const QDir folder(imagesDir);
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            const QString path = folder.absoluteFilePath(name);
            if (QLSFileConformsToTypes(QLSImportableImageTypes(), path))
                images << VTImage::createWithFilePath(path, QFileInfo(name).completeBaseName());
        }
        auto collection = VTImageCollection::create();
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        auto data = VTDocumentData::create(collection, themeId, &error, &manager);
        if (!data) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        document.setDocumentData(data);
    }
    if (!savePath.isEmpty()) {
        VTDocumentFile file(&manager);
        if (!file.writeToURL(document, QUrl::fromLocalFile(QFileInfo(savePath).absoluteFilePath()),
                             VTSaveOperation::SaveTo, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
    }

    VTNotificationController notifications(std::make_unique<PrintingBackend>());
    notifications.setIsAuthorizationGranted(true);
    if (archive) {
        auto job = VTSaveArchiveHandler::create(&document, *document.documentData(),
                                                QUrl::fromLocalFile(QFileInfo(outDir).absoluteFilePath()));
        job->setNotificationController(&notifications);
        job->setQuestion([](const QString &, const QList<VTError> &) { return true; });
        QElapsedTimer timer;
        timer.start();
        job->archive();
        QCoreApplication::exec();
        if (!document.succeeded)
            return 1;
        std::printf("archived %lld images to %s in %.2f s\n",
                    (long long)job->documentData()->imageCollection()->imageCount(), qPrintable(outDir),
                    timer.nsecsElapsed() / 1e9);
        return 0;
    }
    auto job = VTExportHandler::create(&document, *document.documentData(),
                                       QUrl::fromLocalFile(QFileInfo(outDir).absoluteFilePath()),
                                       VTExportTarget(target));
    job->setNotificationController(&notifications);
    if (workers > 0)
        job->setMaximumConcurrentRenders(workers);
    const rusage before = resourceUsage();
    QElapsedTimer timer;
    timer.start();
    job->startExport();
    QCoreApplication::exec();
    const double wall = timer.nsecsElapsed() / 1e9;
    const rusage after = resourceUsage();
    if (!document.succeeded)
        return 1;
    const QList<VTError> &leftOut = job->leftOutImages();
    for (const VTError &image : leftOut) {
        const QVariantMap &info = image.userInfo();
        std::printf("left out: %s: %s\n", qPrintable(info.value(VTError::FilePathKey).toString()),
                    qPrintable(info.value(VTError::LocalizedFailureReasonKey).toString()));
    }

    const auto info = job->exportInformation();
    const qsizetype images = std::max(info->imageCount(), info->thumbCount());
    std::printf("exported %lld images (%lld thumbnails, %lld large) to %s in %.2f s\n", (long long)images,
                (long long)info->thumbCount(), (long long)info->imageCount(), qPrintable(outDir), wall);
    std::printf("images/s %.2f\n", wall > 0 ? images / wall : 0.0);
    const double user = seconds(after.ru_utime) - seconds(before.ru_utime);
    const double system = seconds(after.ru_stime) - seconds(before.ru_stime);
    std::printf("cpu s %.2f user %.2f system %.2f (system %.1f%%)\n", user + system, user, system,
                user + system > 0 ? 100.0 * system / (user + system) : 0.0);
    std::printf("peak memory %.1f MiB\n", after.ru_maxrss / 1024.0);
    const VTDecodingBudget &budget = VTDecodingBudget::shared();
    std::printf("decoding budget peak %.1f MiB of %.1f MiB\n", budget.peakBytesInUse() / 1048576.0,
                budget.capacity() / 1048576.0);
    return leftOut.isEmpty() ? 0 : kSomeImagesLeftOut;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Keep the user's own settings out of it: nothing is stored under this name.
    QCoreApplication::setOrganizationName(QStringLiteral("VistrelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("vistrel-bench-export"));
    // Ends within a bounded time even when a thread is stuck (a file that does not answer).
    return VTProcessEnd::finish(exportOrArchive(app.arguments()));
}
