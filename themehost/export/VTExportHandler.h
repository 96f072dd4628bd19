#pragma once
// One export of a gallery through its theme: to a web-site folder or to one of the two import
// packages. The job works on its own detached copy of the document data, on an operation queue of
// its own, so the user can go on editing while it runs.
//
// What the user sees of the destination: the export is built in a fresh hidden folder beside it
// and moved into place only once every file is written. A folder that was there before is moved
// to the trash (or, where there is no trash, renamed aside), never deleted; a folder that holds
// any of the gallery's source images (or the document) is refused. A failed or cancelled export
// removes only the folder it built. Every file of our own that cannot be written fails the
// export with a message naming it, so "Export Finished" always means everything the theme asked
// for is there.
//
// Images whose files are missing, and images that cannot be made (not an image, unreadable,
// damaged, too large to decode) are left out, not fatal: the export goes on without them and
// reports each with its reason (leftOutImages(), the end notification, the document's
// exportCompleteToURL); a photo whose file it found gone shows as missing in the open gallery
// (VTFileStatusFindings). An image is left
// out of both renditions and of the job's copy of the gallery, so every list the theme gets (the
// information arrays, the index maps, the export information's thumbnails and images) stays
// aligned. The renditions are planned before anything is rendered, so what can be made is
// decided in two steps:
//  - before the theme hears of any image, each file's header is read (VTImageSource: format,
//    size, a JPEG's end marker); what fails is taken out of the copy at once;
//  - damage that only a decode shows (corrupt compressed data) turns up while rendering. The
//    theme has then been given lists that count the image, so the image step is run again
//    without it: the theme is asked for its index sets again with the shorter lists, and the
//    images are rendered afresh into an emptied image folder (progress runs once more over the
//    shorter list). Rare, and never misaligned.
// A gallery without any image is exported with the application's seven placeholder pictures, as
// the preview shows it; one of them that cannot be made (a damaged installation) fails the
// export. A gallery whose images were all left out is exported without images.
//
// Threads: created, started and cancelled from any thread (normally the GUI thread). The export
// itself, the theme document's export calls and the document's callbacks run on the job's
// thread; images are rendered on a bounded pool of workers while names, order, the export
// information and every theme call stay exactly what a one-by-one export would make them.
#include "model/VTFileNamer.h"
#include "platform/VTError.h"
#include "themehost/contract/VTExportInformation.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QDeadlineTimer>
#include <QUrl>
#include <atomic>
#include <memory>

class VTDocument;
class VTDestinationFolder;
class VTDocumentData;
class VTFileStatusFindings;
class VTImage;
class VTNotificationController;
class VTOperation;
class VTOperationQueue;
class VTPlugIn;
class VTPlugInDocument;

inline const QString VTExportInfoDataKey = QStringLiteral("VTExportInfoDataKey");
inline const QString VTExportInfoURLKey = QStringLiteral("VTExportInfoURLKey");

class VTExportHandler : public std::enable_shared_from_this<VTExportHandler>
{
public:
    // A job for the folder at `url` (a local file URL) exporting a copy of `data`, made now.
    // `document` receives the callbacks and is held weakly.
    static std::shared_ptr<VTExportHandler> create(VTDocument *document, const VTDocumentData &data, const QUrl &url,
                                                   VTExportTarget to);
    ~VTExportHandler();
    VTExportHandler(const VTExportHandler &) = delete;
    VTExportHandler &operator=(const VTExportHandler &) = delete;

    // Queues the export (once). The job keeps itself alive until it has told the document how it
    // ended. (The system's name for this is "export", a reserved word here.)
    void startExport();
    // Any thread. A queued export never runs and the document hears exportFailedToURL on the GUI
    // thread; a running one stops before its next image and removes what it built. No
    // notification is posted for a cancelled export.
    void cancelExport();

    // Waits until the job has ended, answering the job's questions to the GUI thread meanwhile;
    // false when the deadline passed first. A job never started counts as ended.
    bool waitUntilFinished(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // The job whose callback to the document is running on this thread, else null: a document
    // that replaced its job tells the old job's late callbacks from the current job's.
    static VTExportHandler *callingHandler();

    VTExportTarget exportTo() const { return m_exportTo; }
    QUrl exportURL() const { return m_exportURL; }
    // The job's own copy of the document data (with placeholders once the export has added them).
    const std::shared_ptr<VTDocumentData> &documentData() const { return m_documentData; }
    // The export information of the last run; read it once the job has ended.
    std::shared_ptr<VTExportInformation> exportInformation() const { return m_currentExportInformation; }
    // The images the last run left out, each a VTError naming the file and the reason (codes
    // VTExportImageNotAnImageError ... VTExportImageUnreadableError); read once the job has ended.
    const QList<VTError> &leftOutImages() const { return m_leftOutImages; }
    // "Export finished: 2 images were left out" and a line "name: reason" for each of the first
    // `namesListed` images (then "and N more"); empty when none was left out.
    static QString leftOutSummary(const QList<VTError> &leftOutImages, qsizetype namesListed);

    // Where "Export Finished" and "Export Failed" are posted; the shared controller by default.
    void setNotificationController(VTNotificationController *controller) { m_notificationController = controller; }

    // How many images are rendered at once: the number of cores by default. Each worker holds at
    // most one decoded source, and decodes share the process's decoding budget, so memory stays
    // bounded whatever the gallery's size.
    void setMaximumConcurrentRenders(int count) { m_maximumConcurrentRenders = qMax(1, count); }

    // The image file's bytes without its GPS metadata (EXIF GPS directory and XMP GPS
    // properties); the file's bytes unchanged when it has none. Empty, with `*error` naming the
    // file, when the file cannot be read or rewritten.
    static QByteArray imageDataWithoutGPS(const QString &path, VTError *error = nullptr);
    // Marks a folder as a package for a file manager that knows such a flag. Linux file managers
    // have none, so this does nothing; kept so the packages are made the same way everywhere.
    static void setHasBundleBit(const QString &path, bool flag);

private:
    struct ImagePlan;
    struct ImageResult;
    class ImagePipeline;

    VTExportHandler(VTDocument *document, const VTDocumentData &data, const QUrl &url, VTExportTarget to);

    void exportOperation(VTOperation &operation);
    void operationCompleted();
    VTNotificationController *notifications() const;
    static VTError threadRefusedError(const QString &reason);
    bool isCancelled() const;
    void showFileFindings();
    bool doExport(VTError *error);
    bool checkDestination(VTError *error) const;
    bool makeDirectories(VTError *error);
    using LeftOutImages = QList<std::pair<std::shared_ptr<VTImage>, VTError>>;
    bool addPlaceholders(const VTPlugIn &theme, VTPlugInDocument &themeDocument, VTError *error);
    static VTError placeholderNotMadeError(const VTError &reason);
    void nameMissingImages();
    bool exportImages(const VTPlugIn &theme, VTPlugInDocument &themeDocument, VTError *error);
    bool leaveOutImagesThatCannotBeMade(VTError *error);
    void leaveOut(const LeftOutImages &images);
    // One pass over the exported images; images that fail to decode are added to `leftOut` and
    // the pass's records are then incomplete (the caller runs another pass without them).
    bool renderImages(const VTPlugIn &theme, VTPlugInDocument &themeDocument, LeftOutImages &leftOut,
                      VTError *error);
    bool planImage(qsizetype index, VTImage &image, bool thumb, bool large, const VTPlugIn &theme,
                   VTPlugInDocument &themeDocument, const QVariantMap &thumbInfo, const QVariantMap &largeInfo,
                   ImagePlan &plan);
    // base + suffix + "." + extension, numbered after the suffix while taken (ignoring case), cut
    // at the end of the base where the destination's disk needs it.
    QString takeImageName(const QString &base, const QString &suffix, const QString &extension);
    bool writeThemeFiles(VTPlugInDocument &themeDocument, VTError *error);
    bool writeWebSiteFiles(const VTPlugIn &theme, VTPlugInDocument &themeDocument, const QString &generator,
                           const QString &exportHead, const QString &exportBody, const QString &previewHead,
                           const QString &previewBody, VTError *error);
    bool writePackageFiles(const VTPlugIn &theme, VTPlugInDocument &themeDocument, const QString &generator,
                           const QString &exportHead, const QString &exportBody, VTError *error);
    bool writeTextFile(const QString &name, const QString &text, VTError *error) const;
    bool publishExport(VTError *error);
    void removeWorkFolder();

    QPointer<VTDocument> m_document;
    QUrl m_documentFileURL;
    VTExportTarget m_exportTo;
    std::shared_ptr<VTDocumentData> m_documentData;
    std::shared_ptr<VTFileStatusFindings> m_fileFindings;
    QUrl m_exportURL;
    std::unique_ptr<VTDestinationFolder> m_destination; // where the export ends up
    QString m_exportDirPath;                            // where it is built: m_destination's work folder
    QString m_themeResourceDirPath;
    QString m_imageDirPath;
    QString m_jsDirPath;
    QString m_cssDirPath;
    QString m_prefix;
    VTFileNamer m_imageNames; // of the image folder
    std::shared_ptr<VTExportInformation> m_currentExportInformation;
    QList<VTError> m_leftOutImages;
    bool m_usesPlaceholders = false; // the gallery has no images: the placeholders stand in
    std::unique_ptr<VTOperationQueue> m_exportQueue;
    std::shared_ptr<VTOperation> m_currentOperation;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_published{false};          // the export is in place at its destination
    std::atomic<bool> m_userToldTheEnd{false};     // the notification of how it ended made
    std::atomic<bool> m_documentToldTheEnd{false}; // exportCompleteToURL or exportFailedToURL returned
    VTNotificationController *m_notificationController = nullptr;
    int m_maximumConcurrentRenders = 0;
    // Made with the job: once memory has run out, even its text may not be had.
    const VTError m_notEnoughMemoryError;
};
