#pragma once

#include <QString>

// Where a resource named `fileName` is written in `directory`; null when the name is not a plain
// file name (empty, "." or "..", or holding a "/"), so that a name taken from a document (the
// output id in the prefix) can never place a file outside the export folder.
QString VTPlugInResourceDestination(const QString &directory, const QString &fileName);
