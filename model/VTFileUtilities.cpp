#include "model/VTFileUtilities.h"

#include "model/VTSecurityBookmark.h"
#include "model/VTTypeIdentifiers.h"
#include "platform/VTLocalizedString.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>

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

// What a collection gives besides the bookmarks: the files met and not taken.
struct Collection {
    QList<std::shared_ptr<VTSecurityBookmark>> &result;
    const QStringList &types;
    QStringList *skippedFiles;
    QStringList *missingFiles;

    void name(QStringList *list, const QString &path) const
    {
        if (list)
            list->append(path);
    }
};

// Appends the file when its type is wanted, else names it as skipped. A file can go at any
// moment after its folder was listed: one gone is named as missing, never taken for a file of
// another type nor dropped without a word.
void collectFile(const Collection &collection, const QString &path)
{
    if (!QLSFileConformsToTypes(collection.types, path)) {
        collection.name(QFileInfo::exists(path) ? collection.skippedFiles : collection.missingFiles, path);
        return;
    }
    if (const auto &probe = imageBookmarkProbe())
        probe(path);
    std::shared_ptr<VTSecurityBookmark> bookmark = VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path));
    if (!bookmark)
        collection.name(collection.missingFiles, path);
    collection.result.append(std::move(bookmark));
}

// Depth first, each folder's entries by name, hidden entries left out (not listing QDir::Hidden).
void collectInFolder(const Collection &collection, const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is not followed: it could lead back up and never end.
        if (entry.isSymLink() && entry.isDir())
            continue;
        if (entry.isDir()) {
            if (!isPackageFolder(entry))
                collectInFolder(collection, entry.filePath());
            continue;
        }
        collectFile(collection, entry.filePath());
    }
}

QString splitExtension(const QString &name, QString *extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension; a trailing dot has nothing after it.
    if (dot <= 0 || dot == name.size() - 1) {
        extension->clear();
        return name;
    }
    *extension = name.mid(dot + 1);
    return name.left(dot);
}

} // namespace

QSizeF QLSPixelSizeOfImageAtURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return QSizeF(0, 0);
    QImageReader reader(url.toLocalFile());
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

bool QLSFileConformsToTypes(const QStringList &types, const QString &path)
{
    const QString fileType = VTTypeIdentifiers::typeOfFile(path);
    if (fileType.isEmpty())
        return false;
    for (const QString &type : types)
        if (VTTypeIdentifiers::typeConformsToType(fileType, type))
            return true;
    return false;
}

QStringList QLSUniqueFileNames(const QStringList &names, Qt::CaseSensitivity caseSensitivity)
{
    auto key = [caseSensitivity](const QString &name) {
        return caseSensitivity == Qt::CaseSensitive ? name : name.toCaseFolded();
    };
    QStringList result;
    QSet<QString> taken;
    result.reserve(names.size());
    for (const QString &name : names) {
        QString unique = name;
        if (taken.contains(key(name))) {
            QString extension;
            const QString base = splitExtension(name, &extension);
            for (int counter = 1;; ++counter) {
                unique = base + QLatin1Char('_') + QString::number(counter);
                if (!extension.isEmpty())
                    unique += QLatin1Char('.') + extension;
                if (!taken.contains(key(unique)))
                    break;
            }
        }
        taken.insert(key(unique));
        result.append(unique);
    }
    return result;
}

void QLSCollectImageBookmarks(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QList<QUrl> &urls,
                              const std::optional<QStringList> &types, QStringList *skippedFiles,
                              QStringList *missingFiles)
{
    const QStringList wanted = types ? *types : QLSImportableImageTypes();
    const Collection collection{result, wanted, skippedFiles, missingFiles};
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            collectInFolder(collection, info.filePath());
        else
            collectFile(collection, info.filePath());
    }
}

void QLSSetImageBookmarkProbe(std::function<void(const QString &path)> probe)
{
    imageBookmarkProbe() = std::move(probe);
}
