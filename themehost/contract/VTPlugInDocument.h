#pragma once

#include "themehost/html/VTHTMLTag.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <set>

class VTBridgeDocument;
class VTExportInformation;
class VTPlugInResource;
class VTPlugInSettingsSection;
class VTScriptWindowObject;

// The set of indexes a theme asks the export to write.
using VTPlugInIndexSet = std::set<qsizetype>;

// A theme's side of one gallery document: it keeps the theme's settings, builds the preview page
// and the exported files, and follows the document's changes. The principal makes one per
// document (VTPlugInInterface::createPlugInDocument); it reaches its document only through the
// bridge it is given.
//
// Arrays of image information: a "thumbnail array" or "image array" is a list of image
// information dictionaries (QVariantMap), one per exportable image in gallery order, in thumbnail
// or large-image form; a gallery with no exportable image gives the seven placeholder entries.
//
// When the host calls:
// - Lifecycle: createPlugInDocument(), then, when a file is opened, readFromData(), then
//   setDocument() whenever the theme document is attached to a document (new, opened, copied for
//   an export, theme changed). The document data binds its scalings to imageScaling and, when
//   answered, thumbnailScaling.
// - Window and preview: createViews() and checkboxCreated(); previewHTMLWithThumbnails() each time
//   the page is (re)built, a reload included; prepareJavaScriptWindowObject() and
//   previewLoadedAsVisible() for each load of the page; imageArrayInited().
// - Editing: imagesAdded/Removed/Moved(), the *DidPropertyChange() batches (one per event-loop
//   turn), the resource-finished calls as the preview loads its images, previewWillHide() and
//   previewDidShow() as the preview panel is hidden and shown.
// - Export, on a copy made with copy() and given its own bridge to the same document, in this
//   order: the three outputs*Files() while a web-site export makes its folders; then
//   thumbIndexesRequired(), imageIndexesRequired(); the images are written; beginExport();
//   outputsThemeResourceFiles() and themeResourceFiles(), outputsJavaScriptFiles() and
//   javaScriptFiles(), outputsCSSFiles() and cssFiles(); the four tag arrays; for a web site the
//   two messages; endExport() (not sent when the export failed before).
//
// Threads: every call arrives on the GUI thread except the export calls (thumbIndexesRequired()
// to bodyTagMessage(), and the scaling, padding and trim questions the export asks), which arrive
// on the export's own thread and only ever on the export's copy; nothing else calls that copy
// while the export runs. So a copy must share no mutable state with the document it was copied
// from. The host takes no locks.
//
// Optional operations: the defaults below answer "nothing" (no colour, a zero size, scaling 0,
// no-ops). An implementation lists the optional operations it answers in optionalOperations(),
// because the host sends previewWillHide() and previewDidShow() only when answered and binds
// thumbnailScaling only when answered; the padding operations and thumbnailScaling are otherwise
// asked without that test wherever the principal's flags make them needed.
class VTPlugInDocument : public QObject, public VTScaleAndTrimCalculator
{
    Q_OBJECT
    Q_INTERFACES(VTScaleAndTrimCalculator)
    // Observed by the document data: announce every change.
    Q_PROPERTY(qint32 imageScaling READ imageScaling WRITE setImageScaling NOTIFY imageScalingChanged)
    Q_PROPERTY(qint32 thumbnailScaling READ thumbnailScaling WRITE setThumbnailScaling NOTIFY thumbnailScalingChanged)

public:
    enum OptionalOperation {
        PreviewWillHide = 0x1,
        PreviewDidShow = 0x2,
        PaddedImageColour = 0x4,
        PaddedImageSize = 0x8,
        ThumbnailScaling = 0x10, // thumbnailScaling and setThumbnailScaling
    };
    Q_DECLARE_FLAGS(OptionalOperations, OptionalOperation)

    explicit VTPlugInDocument(QObject *parent = nullptr);
    ~VTPlugInDocument() override;

    virtual OptionalOperations optionalOperations() const { return {}; }
    bool answersOptionalOperation(OptionalOperation operation) const
    {
        return optionalOperations().testFlag(operation);
    }

    // A copy for an export: every setting the export calls read, and no mutable state shared
    // with this document. It has no bridge until the host gives it one. Owned by the caller.
    virtual std::shared_ptr<VTPlugInDocument> copy() const = 0;

    // Identity and settings.
    // The theme's identifier (its bundle identifier); documents store it.
    virtual QString themeId() const = 0;
    // The settings stored in a document file (null when the file held none); false makes the
    // document fail to open.
    virtual bool readFromData(const QByteArray &data) = 0;
    // The settings as opaque bytes, stored in the document file and given back to readFromData().
    virtual QByteArray data() const = 0;
    // The bridge to the document this theme document now belongs to; kept strongly.
    virtual void setDocument(std::shared_ptr<VTBridgeDocument> bridgeDocument) = 0;

    // Settings panels. The sections are shown in list order above the document's own settings;
    // they and their view controllers belong to the caller.
    virtual QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() = 0;
    // For each section that wants a header checkbox, right after the panels are built, in order;
    // `checkbox` is the header's check box button (a widget: themes cast it), the index the
    // section's place in createViews()' list. The theme sets its state and may keep it.
    virtual void checkboxCreated(QObject *checkbox, quint64 sectionIndex) = 0;
    // The user clicked a header checkbox; not sent while the boxes are set up, nor for a
    // read-only document.
    virtual void checkboxChangedState(bool state, quint64 sectionIndex) = 0;

    // Preview page. The HTML is loaded as the page, with no base URL; a reload of the page asks
    // for it again. `previewIsVisible` is true when the preview panel is the visible one.
    virtual QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                              bool previewIsVisible) = 0;
    // Each time the page clears its window object, before the page's scripts run.
    virtual void prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject) = 0;
    // The page has finished loading.
    virtual void previewLoadedAsVisible(bool visible) = 0;

    // Changes of the document. imageArrayInited() comes after the images were (re)bound to the
    // browser views and never carries an array (the list is empty). The three collection changes
    // carry the whole thumbnail array, not only the affected images.
    virtual void imageArrayInited(const QVariantList &images) = 0;
    virtual void imagesAdded(const QVariantList &thumbnails) = 0;
    virtual void imagesRemoved(const QVariantList &thumbnails) = 0;
    virtual void imagesMoved(const QVariantList &thumbnails) = 0;
    // The preview finished loading one image or thumbnail: that image's information.
    virtual void imageResourceFinishedLoading(const QVariantMap &imageInformation) = 0;
    virtual void thumbResourceFinishedLoading(const QVariantMap &thumbnailInformation) = 0;
    // The changed images only; thumbsDidPropertyChange() only for a theme that requires thumbnails.
    virtual void thumbsDidPropertyChange(const QVariantList &thumbnails) = 0;
    virtual void imagesDidPropertyChange(const QVariantList &images) = 0;
    // VTDocumentInfoHtmlOutputIdKey and VTDocumentInfoOpenLinksInNewWindowKey (VTDocumentInfoKeys.h)
    // to the new values.
    virtual void documentDidPropertyChange(const QVariantMap &changes) = 0;

    // Export (export thread, on the copy). Only the images whose indexes are answered are written.
    virtual VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) = 0;
    virtual VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) = 0;
    // What the export wrote; the theme may keep it (weakly) until endExport().
    virtual void beginExport(std::shared_ptr<VTExportInformation> exportInformation) = 0;
    virtual void endExport() = 0;
    // Each asked twice per export; the answer must not change in between.
    virtual bool outputsThemeResourceFiles() const = 0;
    virtual bool outputsJavaScriptFiles() const = 0;
    virtual bool outputsCSSFiles() const = 0;
    virtual QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() = 0;
    virtual QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() = 0;
    virtual QList<std::shared_ptr<VTPlugInResource>> cssFiles() = 0;
    virtual QList<VTHTMLTag::Ptr> exportPreviewHeadTags() = 0;
    virtual QList<VTHTMLTag::Ptr> exportPreviewBodyTags() = 0;
    virtual QList<VTHTMLTag::Ptr> exportHeadTags() = 0;
    virtual QList<VTHTMLTag::Ptr> exportBodyTags() = 0;
    // Web-site export only: texts placed on the instruction page beside the head and body markup.
    virtual QString headTagMessage() const = 0;
    virtual QString bodyTagMessage() const = 0;

    // Geometry and scaling (VTScalingMode values).
    // true: thumbnail and large image share one framing, an edit of one applies to the other.
    virtual bool thumbAndImagePropertiesLinked() const = 0;
    virtual qint32 imageScaling() const = 0;
    // For the theme's own use: the host never sets the scalings, it only observes them.
    virtual void setImageScaling(qint32 scaling) = 0;

    // Optional operations.
    virtual void previewWillHide() {}
    virtual void previewDidShow() {}
    virtual QColor paddedImageColour() const { return QColor(); }
    virtual QSizeF paddedImageSize() const { return QSizeF(0, 0); }
    virtual qint32 thumbnailScaling() const { return VTScalingModeScaleAndPad; }
    virtual void setThumbnailScaling(qint32 scaling) { Q_UNUSED(scaling) }

signals:
    void imageScalingChanged();
    void thumbnailScalingChanged();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VTPlugInDocument::OptionalOperations)
