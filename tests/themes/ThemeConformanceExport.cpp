/*
 * Runs one real export to its end on the calling thread, then lists the local files its output
 * refers to. exportGallery turns a description into images, document data and theme settings,
 * starts a VTExportHandler job and waits for the document's callbacks, which arrive as two flags;
 * a failed export takes its reason from the texts the notification backend recorded.
 * localReferences needs only the finished folder: it scans pages and style sheets by pattern and
 * returns paths relative to the export's root, ready to be checked for existence.
 */
#include "ThemeConformanceExport.h"

#include "ThemeConformanceSupport.h"

#include "themehost/contract/VTExportInformation.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUserDefaults.h"
#include "support/TestSupport.h"
#include "themehost/export/VTExportHandler.h"
#include "themehost/notifications/VTNotificationBackend.h"
#include "themehost/notifications/VTNotificationController.h"

#include <QColor>
#include <QSizeF>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>

namespace ThemeTest {

namespace {

// Keeps the export's failure message instead of showing it on a desktop.
class RecordingBackend : public VTNotificationBackend
{
public:
    bool isServerAvailable() override { return true; }
    // Stores one "title: text" entry per notification. The mutex is the one exportGallery holds
    // while joining the entries, so a post from another thread cannot change the list during the
    // join.
    void post(const VTNotificationRequest &request) override
    {
        QMutexLocker lock(&mutex);
        texts << request.title + QStringLiteral(": ") + request.informativeText;
    }
    QMutex mutex;
    QStringList texts;
};

// Turns the two ways an export can end into flags that exportGallery polls. They are atomic so
// that the callbacks may run on a different thread from the wait.
class ExportingDocument : public VTDocument
{
public:
    void exportCompleteToURL(const QUrl &, qint32, const QList<VTError> &) override { finish(true); }
    void exportFailedToURL(const QUrl &, qint32) override { finish(false); }

    std::atomic<bool> ended{false};
    std::atomic<bool> succeeded{false};

private:
    void finish(bool ok)
    {
        // The result must be stored before `ended`: the waiting side reads `succeeded` as soon as
        // it sees `ended`, and in the reverse order could take a good export for a failed one.
        succeeded = ok;
        ended = true;
    }
};

bool applySetting(QObject &theme, const QString &name, const QVariant &given, QString *failure)
{
    // The lookup comes first because QObject::setProperty with an undeclared name would add a
    // dynamic property instead of reaching a setting of the theme.
    const int index = theme.metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
        *failure = QStringLiteral("the theme has no setting \"%1\"").arg(name);
        return false;
    }
    const QMetaType type = theme.metaObject()->property(index).metaType();
    // Colours go through their text, and a two-element list such as [640, 480] becomes QSizeF(640,
    // 480). Everything else, including a value that is already a QSizeF, takes the general
    // conversion.
    QVariant value = given;
    if (type == QMetaType::fromType<QColor>())
        value = QVariant::fromValue(QColor::fromString(given.toString()));
    else if (type == QMetaType::fromType<QSizeF>() && given.toList().size() == 2)
        value = QSizeF(given.toList().at(0).toDouble(), given.toList().at(1).toDouble());
    else if (!value.convert(type)) {
        *failure = QStringLiteral("\"%1\" cannot be a %2").arg(name, QLatin1String(type.name()));
        return false;
    }
    if (!theme.setProperty(name.toLatin1().constData(), value)) {
        *failure = QStringLiteral("the theme refused \"%1\"").arg(name);
        return false;
    }
    return true;
}

QString readText(const QString &path)
{
    // A file that cannot be opened reads as empty text, so it adds no references.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isLocalPath(const QString &path)
{
    return !path.isEmpty() && !path.contains(QLatin1String("://")) && !path.startsWith(u'/') && !path.startsWith(u'#')
        && !path.startsWith(QLatin1String("data:")) && !path.startsWith(QLatin1String("javascript:"));
}

QString withoutQuery(QString path)
{
    // Cuts at whichever mark comes first: "a.woff?v=2#x" gives "a.woff". A bare "#top" becomes
    // empty, which isLocalPath rejects.
    const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    return end < 0 ? path : path.left(end);
}

} // namespace

bool exportGallery(const GalleryDescription &gallery, const QString &destination, QString *failure)
{
    // The retina output is the user's choice; exports here are made without it.
    VTUserDefaults::standardUserDefaults().removeObject(QStringLiteral("VTOutputForRetina"));

    VTImageCollection::Images images;
    for (const GalleryImage &description : gallery.images) {
        auto image = VTImage::createWithFilePath(description.file, description.title);
        image->setImageDescription(description.description);
        image->setLinkURL(description.link);
        images << image;
    }
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    VTError error;
    const std::shared_ptr<VTDocumentData> data = VTDocumentData::create(
        collection, gallery.themeIdentifier, &error, &plugInManager(gallery.plugInsFolder));
    if (!data) {
        *failure = error.localizedDescription();
        return false;
    }
    data->setHtmlOutputId(gallery.htmlOutputId);
    data->setOpenLinksInNewWindow(gallery.openLinksInNewWindow);
    // QVariantMap iterates in key order, so settings are applied alphabetically by property name,
    // whatever order the caller added them in. The first one that fails ends the export before a
    // job exists.
    for (auto it = gallery.settings.begin(); it != gallery.settings.end(); ++it) {
        if (!applySetting(*data->themeDocument(), it.key(), it.value(), failure))
            return false;
    }

    // The document and the controller are declared before the job, which is given pointers to
    // both; locals are destroyed in reverse, so the job's handle is released first.
    ExportingDocument document;
    document.setDocumentData(data);
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move below, which leaves `backend` empty; the recorded texts are read
    // through this pointer.
    RecordingBackend *notifications = backend.get();
    VTNotificationController controller(std::move(backend));
    controller.setIsAuthorizationGranted(true);
    auto job = VTExportHandler::create(&document, *data, QUrl::fromLocalFile(destination), gallery.target);
    job->setNotificationController(&controller);
    job->setMaximumConcurrentRenders(2);
    job->startExport();
    if (!VTTest::waitUntil([&] { return document.ended.load(); }, 60000)) {
        *failure = QStringLiteral("the export did not end within a minute");
        return false;
    }
    // The notification is handed to the GUI thread before the document hears the end.
    VTTest::spinEventLoopOnce();
    if (!document.succeeded) {
        QMutexLocker lock(&notifications->mutex);
        *failure = QStringLiteral("the export failed: ") + notifications->texts.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

QStringList localReferences(const QString &exportFolder)
{
    // The whole quoted string must be a path with a listed extension, with or without a query, so
    // attributes and script strings match alike while ordinary quoted words do not.
    static const QRegularExpression quotedPath(
        QStringLiteral(R"re(["']([^"'\s<>()]+\.(?:css|js|jpe?g|png|gif|svg|webp|woff2?|ttf|otf|html)(?:[?#][^"'\s]*)?)["'])re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cssURL(QStringLiteral(R"re(url\(\s*["']?([^"')]+)["']?\s*\))re"));

    const QDir root(exportFolder);
    QStringList references;
    QDirIterator it(exportFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString suffix = file.suffix().toLower();
        // Files without an extension are scanned as pages too.
        if (suffix == QLatin1String("html") || suffix.isEmpty()) {
            for (const auto &match : quotedPath.globalMatch(readText(file.filePath()))) {
                // Markup writes "a&b.png" as "a&amp;b.png"; decoding gives back the name on disk.
                const QString path = withoutQuery(match.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")));
                if (isLocalPath(path))
                    references << QDir::cleanPath(path);
            }
        } else if (suffix == QLatin1String("css")) {
            for (const auto &match : cssURL.globalMatch(readText(file.filePath()))) {
                // An unquoted url( a.png ) is captured with its trailing space, hence the trim.
                const QString path = withoutQuery(match.captured(1).trimmed());
                if (!isLocalPath(path))
                    continue;
                // A Kestrix package's style sheets name the files of its resource folder as its
                // page does ("Resources/<name>"), since the importing page loads them from there.
                const QString folder = VTExportInformation::singleResourceDirectoryName();
                // Both conditions are needed. With a folder called "Resources", a sheet directly
                // inside it naming "Resources/bg.png" keeps that path instead of becoming
                // "Resources/Resources/bg.png". Other sheets resolve from their own folder:
                // "../img/bg.png" in css/main.css gives "img/bg.png".
                const bool fromPage = path.startsWith(folder + u'/') && file.dir() == QDir(root.filePath(folder));
                references << (fromPage ? QDir::cleanPath(path)
                                        : root.relativeFilePath(QDir::cleanPath(file.dir().filePath(path))));
            }
        }
    }
    // Several files may name the same path, and directory iteration has no fixed order; this makes
    // the result repeatable.
    references.removeDuplicates();
    references.sort();
    return references;
}

} // namespace ThemeTest
