#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <memory>

class VTPlugInDocument;

// What a theme bundle's principal object answers. The principal is a QObject that the bundle's
// library creates (VT_EXPORT_PRINCIPAL_CLASS) and that lists this interface in Q_INTERFACES; the
// host makes it once, when the plug-in manager loads the bundle, keeps it for the process and
// reaches it only through the plug-in record (VTPlugIn), which answers defaults for a bundle
// without a valid principal.
//
// Threads: the host asks the principal from the GUI thread and from export threads alike, so every
// answer but plugInIcon() and createPlugInDocument() must be a constant that never changes after
// loading. plugInIcon() and createPlugInDocument() are asked on the GUI thread only.
class VTPlugInInterface
{
public:
    virtual ~VTPlugInInterface() = default;

    // Identity, shown in the theme selector. Never compared with a number by the host; every
    // delivered theme answers 1.
    virtual qint64 plugInInterfaceVersion() const = 0;
    virtual QString plugInName() const = 0;
    virtual QString plugInDescription() const = 0;
    // Asked once, on first use; the record keeps the answer.
    virtual QImage plugInIcon() = 0;
    // The theme list is sorted by it, ascending; the first theme is the one new documents get.
    virtual qint64 priority() const = 0;

    // false: the theme shows no thumbnails; none of the thumbnail sizes below is asked and
    // thumbnail changes are not forwarded to its documents.
    virtual bool requiresThumbnails() const = 0;
    // false: no large images are rendered or asked for.
    virtual bool requiresImages() const = 0;
    // The large-image cell size in points, where the export and preview sizes start from.
    virtual QSizeF imageSize() const = 0;
    // With scale-and-pad large images, render them padded to the theme document's padded size
    // and colour.
    virtual bool padImages() const = 0;
    // Copied into a document's data when the theme becomes its theme: the export then uses the
    // document's chosen large-image size instead of imageSize(), multiplies thumbnailSize() by
    // the document's thumbnail output scale, and offers hyperlinks.
    virtual bool userSpecifiesImageSize() const = 0;
    virtual bool userSpecifiesThumbnailSize() const = 0;
    virtual bool supportsHyperlinks() const = 0;

    // A fresh theme document for a new document, a theme change or a document being opened
    // (before it is read); owned by the caller.
    virtual std::shared_ptr<VTPlugInDocument> createPlugInDocument() = 0;

    // Thumbnail sizes, asked only while requiresThumbnails() answers true, and then without
    // asking whether they are answered: a theme that requires thumbnails must give them. The
    // defaults (zero size, false) stand for "none". A zero dimension of the minimum export size
    // means no minimum in that direction; it is asked only when thumbnailExportSizeDiffers().
    virtual QSizeF thumbnailSize() const { return QSizeF(0, 0); }
    virtual bool thumbnailExportSizeDiffers() const { return false; }
    virtual QSizeF minimumThumbnailExportSize() const { return QSizeF(0, 0); }
    // The size at which the thumbnail grid shows thumbnails.
    virtual QSizeF thumbnailDisplaySize() const { return QSizeF(0, 0); }
};

#define VTPlugInInterface_iid "app.vistrel.VTPlugInInterface/1"
Q_DECLARE_INTERFACE(VTPlugInInterface, VTPlugInInterface_iid)
