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

void appendBookmark(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QString &path)
{
    result.append(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path)));
}

// Depth first, each folder's entries by name, hidden entries left out (not listing QDir::Hidden).
// Appends the file when its type is wanted, else names it as skipped.
void collectFile(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QString &path, const QStringList &types,
                 QStringList *skippedFiles)
{
    if (QLSFileConformsToTypes(types, path))
        appendBookmark(result, path);
    else if (skippedFiles)
        skippedFiles->append(path);
}

void collectInFolder(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QString &folder,
                     const QStringList &types, QStringList *skippedFiles)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is not followed: it could lead back up and never end.
        if (entry.isSymLink() && entry.isDir())
            continue;
        if (entry.isDir()) {
            if (!isPackageFolder(entry))
                collectInFolder(result, entry.filePath(), types, skippedFiles);
            continue;
        }
        collectFile(result, entry.filePath(), types, skippedFiles);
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
                              const std::optional<QStringList> &types, QStringList *skippedFiles)
{
    const QStringList wanted = types ? *types : QLSImportableImageTypes();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            continue;
        if (info.isDir())
            collectInFolder(result, info.filePath(), wanted, skippedFiles);
        else
            collectFile(result, info.filePath(), wanted, skippedFiles);
    }
}
