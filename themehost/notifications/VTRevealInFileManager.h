#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Shows files and folders in the desktop's file manager through its D-Bus interface
// (org.freedesktop.FileManager1) when one answers, else by opening folders with the desktop's
// default handler. Every call returns at once; the fallback may follow on a later turn of the
// event loop. `busAddress` picks a bus other than the session bus; when empty, the address set
// with VTSetFileManagerBusAddress is used, and without one the session bus.

// Shows `url` (an exported or archived folder) selected in its parent; the fallback opens the
// folder itself.
void VTRevealInFileManager(const QUrl &url, const QString &busAddress = QString());

// Shows the files selected together, in one request; the fallback opens each distinct folder
// that holds one of them.
void VTRevealInFileManager(const QList<QUrl> &urls, const QString &busAddress = QString());

// Opens each folder in the file manager; the fallback opens it with the default handler.
void VTOpenFoldersInFileManager(const QList<QUrl> &folders, const QString &busAddress = QString());

// The bus the calls above use when they are given none (empty: the session bus). A test points
// the whole process at a private bus with it.
void VTSetFileManagerBusAddress(const QString &busAddress);
