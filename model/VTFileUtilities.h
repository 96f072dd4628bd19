#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class VTSecurityBookmark;
struct VTFileWorkProgress;

// The pixel size of the image file as it is shown: EXIF orientations that turn the picture by
// a quarter (5 to 8) swap width and height, exactly as decoding with the orientation applied
// does. The zero size for an empty URL or a file that cannot be read.
QSizeF QLSPixelSizeOfImageAtURL(const QUrl &url);

bool QLSIsDirectoryAtPath(const QString &path);

// Every image type identifier the application can read.
QStringList QLSImportableImageTypes();

// The image types a web browser shows as they are: JPEG, PNG and GIF.
QStringList QLSBrowserImageTypes();

// The file dialogs' filter for the importable image types: "Images (*.jpg *.jpeg ...)".
QString QLSImportableImagesNameFilter();

// True when the file's type conforms to one of `types`; false when the file has no known type.
bool QLSFileConformsToTypes(const QStringList &types, const QString &path);

// True for an image the application reads but a web browser does not show as it is (TIFF, BMP,
// WebP...): with image passthrough on, such an image is left out of exports.
bool QLSFileIsImageBrowsersCannotShow(const QString &path);

// `name` as every common disk takes it: FAT, exFAT, NTFS and SMB refuse : * ? " < > | \ and
// control characters in a name, and drop or refuse trailing dots and spaces; each becomes "_".
// Other names come back unchanged.
QString QLSPortableFileName(const QString &name);

// The names made unique for copying into one folder: a repeated name gets "_1", "_2", ...
// before its extension ("a.jpg", "a.jpg" -> "a.jpg", "a_1.jpg"). Case-insensitively, names that
// differ only in case are repeated too ("A.jpg", "a.jpg" -> "A.jpg", "a_1.jpg"): on FAT, exFAT
// and SMB they are one file.
QStringList QLSUniqueFileNames(const QStringList &names, Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

// Appends one bookmark to `result` for each file among `urls` whose type conforms to `types`
// (no list: the importable image types). Folders are walked deeply, skipping hidden files and
// the contents of package folders (applications, plug-ins and other bundles). A file for which
// no bookmark can be made adds a null entry, so each accepted file keeps its place.
// `skippedFiles`, when given, gets the path of every other file met (given or found in a folder)
// that was not taken because it cannot be read as one of those types, in the order met, so the
// caller can tell the user how many were not added and which. `missingFiles`, when given, gets
// the path of every file that was gone when it was looked at: one given that does not exist, one
// a folder listed that went before it was read or bookmarked, a link whose file is gone.
// `progress`, when given, counts the files as their types are read (its total: every file found
// in the folders and given), and stops the work when cancelled: nothing is added to any list then.
void QLSCollectImageBookmarks(QList<std::shared_ptr<VTSecurityBookmark>> &result, const QList<QUrl> &urls,
                              const std::optional<QStringList> &types = std::nullopt,
                              QStringList *skippedFiles = nullptr, QStringList *missingFiles = nullptr,
                              VTFileWorkProgress *progress = nullptr);
// For tests: `probe` runs with the path of each file taken, after its folder was listed and its
// type read, just before its bookmark is made, so that a test can take the file away at that
// moment. It may run on several threads at once. An empty function, the default, runs nothing.
void QLSSetImageBookmarkProbe(std::function<void(const QString &path)> probe);
