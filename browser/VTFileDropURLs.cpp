/*
 * Turns dragged or copied data into local file URLs, and decides whether a set of them may be
 * dropped and with which operation. The URL list and the GNOME text form both end in the same
 * filter, so callers get only URLs with a usable local path.
 */
#include "browser/VTFileDropURLs.h"

#include "model/VTFileUtilities.h"

#include <QMimeData>

namespace {

QList<QUrl> localFilesOnly(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        // No file's path holds a NUL ("%00" in a URL), and the file functions refuse one.
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!path.isEmpty() && !path.contains(QChar(u'\0')))
            files.append(url);
    }
    return files;
}

QList<QUrl> gnomeCopiedFiles(const QMimeData *data)
{
    const QList<QByteArray> lines = data->data(VTGnomeCopiedFilesMimeType).split('\n');
    QList<QUrl> urls;
    // The first line is the operation ("copy" or "cut"); each further line is one URL.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming also takes off the carriage return that a CRLF line ending leaves after the
        // split.
        const QByteArray line = lines.at(i).trimmed();
        if (!line.isEmpty())
            urls.append(QUrl::fromEncoded(line, QUrl::StrictMode));
    }
    return localFilesOnly(urls);
}

} // namespace

QList<QUrl> VTFileURLsFromMimeData(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasUrls()) {
        // A URL list without a single local file does not end the search: the GNOME form is still
        // tried.
        const QList<QUrl> files = localFilesOnly(data->urls());
        if (!files.isEmpty())
            return files;
    }
    if (data->hasFormat(VTGnomeCopiedFilesMimeType))
        return gnomeCopiedFiles(data);
    return {};
}

bool VTMimeDataHasFileURLs(const QMimeData *data)
{
    // Looks at the formats only, so a drag of web links alone passes here and still yields an
    // empty list later.
    return data && (data->hasUrls() || data->hasFormat(VTGnomeCopiedFilesMimeType));
}

bool VTFileURLsPassEntryTest(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    if (urls.size() > 1)
        return true;
    const QString path = urls.first().toLocalFile();
    return QLSIsDirectoryAtPath(path) || QLSFileConformsToTypes(QLSImportableImageTypes(), path);
}

Qt::DropAction VTDropActionForOutsideDrag(Qt::DropActions offered)
{
    return offered.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}
