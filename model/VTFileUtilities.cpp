#include "model/VTFileUtilities.h"

#include "model/VTFileNamer.h"
#include "model/VTFileWork.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTTypeIdentifiers.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>

#include <vector>

namespace {

// Folders that the desktop shows as one item. Their insides belong to the package, never to
// the user's pictures.
bool isPackageFolder(const QFileInfo &info)
{
    static const QSet<QString> packageExtensions = {
        QStringLiteral("app"),    QStringLiteral("bundle"),   QStringLiteral("framework"),
        QStringLiteral("plugin"), QStringLiteral("vtplugin"),
    };
    return info.isDir() && packageExtensions.contains(info.suffix().toLower());
}

std::function<void(const QString &)> &imageBookmarkProbe()
{
    static std::function<void(const QString &)> probe;
    return probe;
}

// A file met while collecting, and what became of it.
struct CollectedFile {
    QString path;
    bool wanted = false;
    bool exists = true;
    std::shared_ptr<VTSecurityBookmark> bookmark;
};

// Depth first, each folder's entries by name, hidden entries left out (not listing QDir::Hidden).
// A cancelled collection lists no further folder.
void listFolder(std::vector<CollectedFile> &files, const QString &folder, VTFileWorkProgress *progress)
{
    if (progress && progress->isCancelled())
        return;
    QFileInfoList entries;
    {
        const VTFileWorkProgress::FileUnderWay listing(progress, folder);
        entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    for (const QFileInfo &entry : entries) {
        // A link to a folder is not followed: it could lead back up and never end.
        if (entry.isSymLink() && entry.isDir())
            continue;
        if (entry.isDir()) {
            if (!isPackageFolder(entry))
                listFolder(files, entry.filePath(), progress);
            continue;
        }
        files.push_back({entry.filePath()});
    }
}

} // namespace

QSizeF QLSPixelSizeOfImageAtURL(const QUrl &url)
{
    QFile file;
    if (url.isEmpty() || !url.isLocalFile()
        || VTRegularFile::open(file, url.toLocalFile()) != VTRegularFile::Opened::Yes)
        return QSizeF(0, 0);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid()) {
        // The header size is the stored one; the orientation turns it as decoding would.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return QSizeF(size);
    }
    const QImage image = reader.read();
    return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size());
}

bool QLSIsDirectoryAtPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QStringList QLSImportableImageTypes()
{
    return VTTypeIdentifiers::readableImageTypes();
}

QStringList QLSBrowserImageTypes()
{
    return {QStringLiteral("public.jpeg"), QStringLiteral("public.png"), QStringLiteral("com.compuserve.gif")};
}

QString QLSImportableImagesNameFilter()
{
    QStringList patterns;
    const QMimeDatabase mimeTypes;
    for (const QString &type : QLSImportableImageTypes()) {
        for (const QString &pattern : mimeTypes.mimeTypeForName(VTTypeIdentifiers::mimeTypeForType(type)).globPatterns())
            if (!patterns.contains(pattern))
                patterns.append(pattern);
    }
    return VTLocalizedString(QStringLiteral("document.importFilter"), QStringLiteral("Images")) + QStringLiteral(" (")
           + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

bool typeConformsToTypes(const QString &fileType, const QStringList &types)
{
    if (fileType.isEmpty())
        return false;
    for (const QString &type : types)
        if (VTTypeIdentifiers::typeConformsToType(fileType, type))
            return true;
    return false;
}

} // namespace

bool QLSFileConformsToTypes(const QStringList &types, const QString &path)
{
    return typeConformsToTypes(VTTypeIdentifiers::typeOfFile(path), types);
}

bool QLSFileIsImageBrowsersCannotShow(const QString &path)
{
    // One look at the file answers both questions: every import asks this of each photo.
    const QString fileType = VTTypeIdentifiers::typeOfFile(path);
    return typeConformsToTypes(fileType, QLSImportableImageTypes())
        && !typeConformsToTypes(fileType, QLSBrowserImageTypes());
}

QString QLSPortableFileName(const QString &name)
{
    static const QString refused = QStringLiteral(":*?\"<>|\\");
    QString portable = name;
    for (QChar &character : portable) {
        if (character.unicode() < 0x20 || refused.contains(character))
            character = QLatin1Char('_');
    }
    for (qsizetype i = portable.size() - 1;
         i >= 0 && (portable.at(i) == QLatin1Char('.') || portable.at(i) == QLatin1Char(' ')); --i)
        portable[i] = QLatin1Char('_');
    return portable;
}

QStringList QLSUniqueFileNames(const QStringList &names, Qt::CaseSensitivity caseSensitivity)
{
    VTFileNamer namer(VTFileNameRules::unlimited(), VTFileNamer::Spelling::AsGiven, caseSensitivity);
    QStringList result;
    result.reserve(names.size());
    for (const QString &name : names)
        result.append(namer.takeFileName(name));
    return result;
}

void QLSCollectImageBookmarks(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QList<QUrl> &urls,
                              const std::optional<QStringList> &types, QStringList *skippedFiles,
                              QStringList *missingFiles, VTFileWorkProgress *progress)
{
    const QStringList wanted = types ? *types : QLSImportableImageTypes();
    // Which of the chosen paths are folders is asked side by side as well: thousands of files
    // chosen one by one would otherwise wait on the disk in turn.
    struct ChosenPath {
        QString path;
        bool isFolder = false;
    };
    std::vector<ChosenPath> chosen;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            chosen.push_back({url.toLocalFile()});
    }
    VTDoFileWorkConcurrently(chosen, [progress](ChosenPath &entry) {
        const VTFileWorkProgress::FileUnderWay underWay(progress, entry.path);
        const QFileInfo info(entry.path);
        entry.path = info.filePath();
        entry.isFolder = info.isDir();
    });
    std::vector<CollectedFile> files;
    for (const ChosenPath &entry : chosen) {
        if (entry.isFolder)
            listFolder(files, entry.path, progress);
        else
            files.push_back({entry.path});
    }
    // A file's type is read from its first bytes and its bookmark from the file system: for a
    // folder of thousands of photos, those waits go side by side. A file can go at any moment
    // after its folder was listed: one gone is named as missing, never taken for a file of
    // another type nor dropped without a word.
    const auto &probe = imageBookmarkProbe();
    VTDoFileWorkConcurrently(files, [&wanted, &probe, progress](CollectedFile &file) {
        const VTFileWorkProgress::FileUnderWay underWay(progress, file.path);
        file.wanted = QLSFileConformsToTypes(wanted, file.path);
        if (!file.wanted) {
            file.exists = QFileInfo::exists(file.path);
            return;
        }
        if (probe)
            probe(file.path);
        file.bookmark = VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(file.path));
        file.exists = file.bookmark != nullptr;
    }, progress);
    if (progress && progress->isCancelled())
        return;
    for (CollectedFile &file : files) {
        QStringList *named = !file.exists ? missingFiles : !file.wanted ? skippedFiles : nullptr;
        if (named)
            named->append(file.path);
        if (file.wanted)
            result.append(std::move(file.bookmark));
    }
}

void QLSSetImageBookmarkProbe(std::function<void(const QString &path)> probe)
{
    imageBookmarkProbe() = std::move(probe);
}
