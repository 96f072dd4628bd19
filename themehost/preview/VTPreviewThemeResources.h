#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files of the current theme bundle's Resources folder, served to the preview page at
// vistrel-preview://<document id>/theme-resources/<path inside Resources> (control images,
// fonts). Only regular files inside that folder are served: a path with "..", "." or empty
// segments, or one that leads out of the folder through a symbolic link, is refused.
class VTPreviewThemeResources
{
public:
    VTPreviewThemeResources() = delete;

    // The URL path prefix, and the folder name a page's relative URL starts with.
    static inline const QString PathPrefix = QStringLiteral("/theme-resources/");
    static inline const QString FolderName = QStringLiteral("theme-resources");

    static bool isThemeResourcePath(const QString &urlPath) { return urlPath.startsWith(PathPrefix); }

    // The file a request's decoded URL path names inside `resourcesFolder`, or nullopt when the
    // path is not one of this folder's files (see above) or the folder is not given.
    static std::optional<QString> filePathForURLPath(const QString &resourcesFolder, const QString &urlPath);

    // The content type the file is answered with, from its name and contents.
    static QByteArray contentTypeForFile(const QString &filePath);

    // The relative URL a preview page uses for `relativePath` inside the theme's Resources
    // folder, each segment percent-encoded.
    static QString relativeURLForResource(const QString &relativePath);
};
