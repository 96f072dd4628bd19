#pragma once

// A gallery exported the way the application exports it: a document of real image files with
// the given texts and theme settings, through VTExportHandler, into a folder.

#include "themehost/contract/VTExportInformation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace ThemeTest {

struct GalleryImage
{
    QString file; // absolute path
    QString title;
    QString description;
    QString link;
};

struct GalleryDescription
{
    QString themeIdentifier;
    QString plugInsFolder;
    VTExportTarget target = VTExportTargetWebSite;
    QString htmlOutputId = QStringLiteral("vistid");
    bool openLinksInNewWindow = false;
    QList<GalleryImage> images;
    // Theme settings by property name; values are converted to the property's type (colours
    // may be given as "#rrggbb", sizes as [width, height]).
    QVariantMap settings;
};

// Exports `gallery` into `destination` (which must not exist yet). False, with the reason in
// `*failure`, when the document cannot be made or the export fails.
bool exportGallery(const GalleryDescription &gallery, const QString &destination, QString *failure);

// The relative paths an exported page loads that should be files of the export: quoted paths
// of the exported HTML files (attributes and loader scripts) and url() references of the style
// sheets, resolved against the export's folder. Web addresses, fragments and data URLs are left out.
QStringList localReferences(const QString &exportFolder);

} // namespace ThemeTest
