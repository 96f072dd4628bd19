#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <Qt>

class QMimeData;

// The GNOME file manager's clipboard form for copied files.
inline const QString VTGnomeCopiedFilesMimeType = QStringLiteral("x-special/gnome-copied-files");

// How the browser views read files offered by a drag or the clipboard. Shared by the grid, the list
// and the window's drop overlay, so that all of them take and refuse the same drops.

// The local files the data names: its URLs kept to local files, or else the GNOME file manager's
// copied-files form ("copy" or "cut" on the first line, one URL per line after it). Web links,
// anything that is not a file URL and paths no file can have (with a NUL) are left out.
QList<QUrl> VTFileURLsFromMimeData(const QMimeData *data);

// Whether the data offers files at all, before they are read.
bool VTMimeDataHasFileURLs(const QMimeData *data);

// The test a set of offered files must pass to be taken: none fails; a single one must be a folder
// or an image file the application can import; two or more pass unread (folders are walked and
// other files skipped only when they are dropped).
bool VTFileURLsPassEntryTest(const QList<QUrl> &urls);

// The operation a view answers to files dragged from elsewhere: Copy when the source offers it, else
// nothing. Answering Move would let a file manager delete the user's files after the drop.
Qt::DropAction VTDropActionForOutsideDrag(Qt::DropActions offered);
