#pragma once

#include "model/VTRelativeURL.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

// Relative-URL helpers for file URLs: how an image's file is reached from the document's folder.
namespace VTURLAdditions {

// True when the volume holding either URL tells names apart by case.
bool requireCaseSensitivityBetweenURL(const QUrl &a, const QUrl &b);

// The path of `target` relative to the directory `directory`, with "../" for each directory
// level to climb. Components are compared by case only when `caseSensitive`.
QString relativePathToURL(const QUrl &target, const QUrl &directory, bool caseSensitive);

// `path` escaped into a URL string relative to `base`. Every character outside the URL path
// set is escaped (UTF-8), so names with "#", "?", "%", ":", spaces or non-ASCII letters
// survive being stored and read back.
VTRelativeURL URLWithRelativePath(const QString &path, const QUrl &base);

// `target` as a URL relative to the directory `directory`.
VTRelativeURL relativeURLToURL(const QUrl &target, const QUrl &directory);

// The same two with the target first.
QString relativePathFromDirectoryURL(const QUrl &target, const QUrl &directory);
VTRelativeURL relativeURLFromDirectoryURL(const QUrl &target, const QUrl &directory);

// The folder holding `fileURL`, as a directory URL ending with "/"; empty for an empty URL.
QUrl directoryURLOfFile(const QUrl &fileURL);

// True when the URL names a file that exists now.
bool isReachable(const QUrl &url);

} // namespace VTURLAdditions

// Relative URLs of many files to one folder, each as relativeURLFromDirectoryURL makes it, with
// what depends on a folder alone worked out once: the folder's own path and file system, and for
// each folder holding a file, whether its file system compares names without case (a system call
// that otherwise runs twice a file). For saving a gallery of thousands of images.
class VTRelativeURLMaker
{
public:
    explicit VTRelativeURLMaker(const QUrl &directory);

    const QUrl &directory() const { return m_directory; }
    VTRelativeURL relativeURLTo(const QUrl &target);

private:
    bool caseInsensitiveFolderOf(const QString &path);

    QUrl m_directory;
    QUrl m_base;
    QStringList m_directoryComponents;
    bool m_directoryCaseInsensitive = false;
    QHash<QString, bool> m_caseInsensitiveFolders;
};
