/*
 * Checks up to two candidate folders on disk, then falls back to home.
 */
#include "app/window/VTDialogStartFolder.h"

#include <QDir>
#include <QFileInfo>

QString VTDialogStartFolder(const QString &remembered, QStandardPaths::StandardLocation usual)
{
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    // writableLocation() may name a folder not yet created.
    if (const QString folder = QStandardPaths::writableLocation(usual); !folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}
