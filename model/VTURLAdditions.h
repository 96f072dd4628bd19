#pragma once

#include "model/VTRelativeURL.h"

#include <QString>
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
