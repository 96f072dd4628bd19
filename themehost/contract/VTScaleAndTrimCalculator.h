#pragma once

#include <QFlags>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

// How an image is fitted into its cell. Stored in documents and bound between the theme document
// and the document data, so the values are fixed.
enum VTScalingMode : qint32 {
    VTScalingModeScaleAndPad = 0,  // fit the whole image into the cell
    VTScalingModeScaleAndTrim = 1, // fill the cell and cut off the rest
};

// Posted by a theme document, with itself as sender, around a change of how it trims thumbnails
// or large images. The document answers the Will notification by taking every image's current
// trim aspect ratio, and the Did notification by refitting each image from the old ratio to the
// new one; so until the Will notification is posted the calculator must still answer the old
// ratios, and by the Did notification the new ones.
inline const QString VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification =
    QStringLiteral("VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification");
inline const QString VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification =
    QStringLiteral("VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification");
inline const QString VTScaleAndTrimCalculatorWillChangeImageCalculationNotification =
    QStringLiteral("VTScaleAndTrimCalculatorWillChangeImageCalculationNotification");
inline const QString VTScaleAndTrimCalculatorDidChangeImageCalculationNotification =
    QStringLiteral("VTScaleAndTrimCalculatorDidChangeImageCalculationNotification");

// Posted by a theme document, with itself as sender, around a change of its thumbnail or
// large-image scaling mode. The document takes every image's cell shape on the Will notification
// and refits the framings from the old mode to the new one on the Did notification. Thumbnail
// scaling changes are not supported: the document ignores them with a warning.
inline const QString VTThemeDocumentWillChangeThumbnailScalingNotification =
    QStringLiteral("VTThemeDocumentWillChangeThumbnailScalingNotification");
inline const QString VTThemeDocumentDidChangeThumbnailScalingNotification =
    QStringLiteral("VTThemeDocumentDidChangeThumbnailScalingNotification");
inline const QString VTThemeDocumentWillChangeImageScalingNotification =
    QStringLiteral("VTThemeDocumentWillChangeImageScalingNotification");
inline const QString VTThemeDocumentDidChangeImageScalingNotification =
    QStringLiteral("VTThemeDocumentDidChangeImageScalingNotification");

// Answers the trim geometry of a theme whose scaling is scale-and-trim. Adopted by theme
// documents and by the application's document, which forwards to its theme document when that
// answers the operation.
//
// Every operation is optional: an implementer lists the ones it answers in
// scaleAndTrimOperations(), and the others keep the defaults below (a zero size, false).
// The two aspect-ratio operations are sent without asking whenever the theme's scaling for that
// kind of image is scale-and-trim, so a theme that can answer that scaling must answer them.
// Sizes are in points; only the proportion of an aspect ratio matters. Rotation is in degrees:
// 0, 90, 180 or 270. Called on the GUI thread and on export threads.
class VTScaleAndTrimCalculator
{
public:
    enum Operation {
        ThumbnailTrimAspectRatio = 0x1,
        ImageTrimAspectRatio = 0x2,
        SpecifiesTrimExportSize = 0x4,
        ExportTrimSize = 0x8,
    };
    Q_DECLARE_FLAGS(Operations, Operation)

    virtual ~VTScaleAndTrimCalculator() = default;

    virtual Operations scaleAndTrimOperations() const { return {}; }
    bool answersScaleAndTrimOperation(Operation operation) const
    {
        return scaleAndTrimOperations().testFlag(operation);
    }

    // The thumbnail grid lays out each cell with it and the export sizes each thumbnail.
    virtual QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
    {
        Q_UNUSED(sourceSize) Q_UNUSED(rotation) return QSizeF(0, 0);
    }
    // The large-image editor and the export use it likewise.
    virtual QSizeF imageTrimAspectRatioForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
    {
        Q_UNUSED(sourceSize) Q_UNUSED(rotation) return QSizeF(0, 0);
    }
    // Asked by the export for scale-and-trim large images: true when the theme gives the
    // exported size itself (exportTrimSizeForImageWithSourceSize), false when the export fits
    // the trim aspect ratio into the image cell.
    virtual bool specifiesTrimExportSize() const { return false; }
    virtual QSizeF exportTrimSizeForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
    {
        Q_UNUSED(sourceSize) Q_UNUSED(rotation) return QSizeF(0, 0);
    }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VTScaleAndTrimCalculator::Operations)

#define VTScaleAndTrimCalculator_iid "app.vistrel.VTScaleAndTrimCalculator/1"
Q_DECLARE_INTERFACE(VTScaleAndTrimCalculator, VTScaleAndTrimCalculator_iid)
