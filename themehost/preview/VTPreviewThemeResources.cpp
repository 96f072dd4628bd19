/*
 * Maps the URL path of a theme resource to a file below the Resources folder, and builds the
 * matching relative URL for a page. The path is checked twice: segment by segment as text, then
 * again as a resolved location on disk.
 */
#include "themehost/preview/VTPreviewThemeResources.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>

std::optional<QString> VTPreviewThemeResources::filePathForURLPath(const QString &resourcesFolder,
                                                                   const QString &urlPath)
{
    if (resourcesFolder.isEmpty() || !isThemeResourcePath(urlPath))
        return std::nullopt;
    // The bare prefix leaves one empty segment, which the loop refuses.
    const QStringList segments = urlPath.mid(PathPrefix.size()).split(u'/');
    for (const QString &segment : segments) {
        // An empty segment would also let "theme-resources//etc/passwd" name an absolute path.
        if (segment.isEmpty() || segment == u'.' || segment == QLatin1String("..") || segment.contains(u'\0'))
            return std::nullopt;
    }
    const QString folder = QFileInfo(resourcesFolder).canonicalFilePath();
    const QFileInfo file(resourcesFolder + u'/' + segments.join(u'/'));
    // Resolved, so a symbolic link inside the bundle cannot point the page at other files.
    const QString resolved = file.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist. The added slash keeps a sibling
    // folder such as "ResourcesOld" from passing as "Resources".
    if (folder.isEmpty() || resolved.isEmpty() || !resolved.startsWith(folder + u'/') || !QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

QByteArray VTPreviewThemeResources::contentTypeForFile(const QString &filePath)
{
    return QMimeDatabase().mimeTypeForFile(filePath).name().toUtf8();
}

QString VTPreviewThemeResources::relativeURLForResource(const QString &relativePath)
{
    QStringList segments = relativePath.split(u'/');
    // Encoding runs after the split so that the separators survive: "my img/a#1.png" gives
    // "theme-resources/my%20img/a%231.png".
    for (QString &segment : segments)
        segment = QString::fromUtf8(QUrl::toPercentEncoding(segment));
    return FolderName + u'/' + segments.join(u'/');
}
