#pragma once

#include <QStandardPaths>
#include <QString>

// The folder a file dialog opens in: `remembered` (where the user last chose in that dialog)
// while it exists, else the user's own folder of the `usual` kind (Pictures for imports,
// Documents for exports) where there is one, else the home folder; never the folder the
// program happened to be started from.
QString VTDialogStartFolder(const QString &remembered, QStandardPaths::StandardLocation usual);
