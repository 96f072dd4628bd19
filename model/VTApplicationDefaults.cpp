/*
 * Builds one table of fallback preference values, with the import and export folders added only
 * where they exist on disk, and hands it over in a single call; the form without arguments does
 * this for the shared standard defaults.
 */
#include "model/VTApplicationDefaults.h"

#include "platform/VTUserDefaults.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

// The user's folder of a kind, if there is one; never created here.
QString existingUserFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    // A path taken by a plain file fails isDir too, so callers need to test only for an empty
    // string before they add a key.
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

} // namespace

void VTRegisterApplicationDefaults(VTUserDefaults &defaults)
{
    QVariantMap table{
        {QStringLiteral("VTContinuousSpellCheckingEnabled"), true},
        {QStringLiteral("VTGrowlNotify"), true},
        {QStringLiteral("SUScheduledCheckInterval"), 86400},
        {QStringLiteral("VTOutputForRetina"), true},
        {QStringLiteral("VTOutputForRetinaCompression"), 35.0f},
    };
    if (const QString pictures = existingUserFolder(QStandardPaths::PicturesLocation); !pictures.isEmpty())
        table.insert(QStringLiteral("VTImportPath"), pictures);
    if (const QString documents = existingUserFolder(QStandardPaths::DocumentsLocation); !documents.isEmpty())
        table.insert(QStringLiteral("VTExportPath"), documents);
    defaults.registerDefaults(table);
}

void VTRegisterApplicationDefaults()
{
    VTRegisterApplicationDefaults(VTUserDefaults::standardUserDefaults());
}
