#pragma once

#include "themehost/contract/VTExportedImageResourceInformation.h"

#include <QList>
#include <QString>

enum VTExportTarget : qint32 {
    VTExportTargetWebSite = 0,
    VTExportTargetBrimlock = 1,
    VTExportTargetKestrix = 2,
};

// What an export tells the theme: the target, the images it wrote, and how to spell the relative
// path of each kind of file from the page the theme writes or from one of its style sheets, for
// that target's folder layout.
class VTExportInformation
{
public:
    // `nonSharedResourcePrefix` is the gallery's prefix for files not shared between galleries
    // (the HTML output id followed by "_"); it may be empty.
    VTExportInformation(VTExportTarget exportTo, QString nonSharedResourcePrefix);

    VTExportTarget exportTo() const { return m_exportTo; }
    const QString &nonSharedResourcePrefix() const { return m_nonSharedResourcePrefix; }

    // Filled by the export job, in the order the files were written.
    void addExportedThumbResource(VTExportedImageResourceInformation::Ptr resource);
    void addExportedImageResource(VTExportedImageResourceInformation::Ptr resource);
    qsizetype thumbCount() const { return m_thumbs.size(); }
    const VTExportedImageResourceInformation::Ptr &thumbAtIndex(qsizetype index) const { return m_thumbs.at(index); }
    qsizetype imageCount() const { return m_images.size(); }
    const VTExportedImageResourceInformation::Ptr &imageAtIndex(qsizetype index) const { return m_images.at(index); }

    static QString themeResourceDirectoryName() { return QStringLiteral("theme"); }
    static QString imageDirectoryName() { return QStringLiteral("image"); }
    static QString jsDirectoryName() { return QStringLiteral("js"); }
    static QString cssDirectoryName() { return QStringLiteral("css"); }
    static QString singleResourceDirectoryName() { return QStringLiteral("Resources"); }

    QString relativePathForSingleResourceDirectoryResource(const QString &name) const;
    // Theme files, scripts and style sheets are spelt as the resource writers name them: every
    // underscore removed and, unless shared, the gallery's prefix in front.
    QString relativePathForThemeResource(const QString &name, bool isSharedResource) const;
    QString relativePathFromCSSForThemeResource(const QString &name, bool isSharedResource) const;
    QString relativePathForJavaScript(const QString &name, bool isSharedResource) const;
    QString relativePathForCSS(const QString &name, bool isSharedResource) const;
    // Image names come from the export job and already carry the prefix.
    QString relativePathForImage(const QString &name) const;

private:
    QString writtenResourceName(const QString &name, bool isSharedResource) const;
    bool isPackage() const { return m_exportTo == VTExportTargetBrimlock || m_exportTo == VTExportTargetKestrix; }

    VTExportTarget m_exportTo;
    QString m_nonSharedResourcePrefix;
    QList<VTExportedImageResourceInformation::Ptr> m_thumbs;
    QList<VTExportedImageResourceInformation::Ptr> m_images;
};
