#pragma once

#include <QString>
#include <QUrl>

// Shows `url` (an exported or archived folder) in the desktop's file manager: through the file
// manager's D-Bus interface when one answers, else by opening the folder itself with the
// desktop's default handler. Returns at once; the fallback may follow on a later turn of the
// event loop. `busAddress` picks a bus other than the session bus.
void VTRevealInFileManager(const QUrl &url, const QString &busAddress = QString());
