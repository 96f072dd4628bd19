#include "model/VTApplicationDefaults.h"

#include "platform/VTUserDefaults.h"

#include <QDir>
#include <QStandardPaths>

void VTRegisterApplicationDefaults()
{
    QVariantMap defaults{
        {QStringLiteral("VTContinuousSpellCheckingEnabled"), true},
        {QStringLiteral("VTGrowlNotify"), true},
        {QStringLiteral("SUScheduledCheckInterval"), qint64(86400)},
        {QStringLiteral("VTOutputForRetina"), true},
        {QStringLiteral("VTOutputForRetinaCompression"), 35.0f},
    };
    const auto addFolder = [&](const QString &key, QStandardPaths::StandardLocation location) {
        const QString path = QStandardPaths::writableLocation(location);
        if (!path.isEmpty() && QDir(path).exists())
            defaults.insert(key, path);
    };
    addFolder(QStringLiteral("VTImportPath"), QStandardPaths::PicturesLocation);
    addFolder(QStringLiteral("VTExportPath"), QStandardPaths::DocumentsLocation);
    VTUserDefaults::standardUserDefaults().registerDefaults(defaults);
}
