#pragma once

// The geometry of one image framed in one cell: the rectangle the scaled image covers, the
// crop, the visible part, the limits for moving, zooming and cropping, hit testing and
// drawing, and the follow-up values after an edit.
//
// A layout is immutable and holds no shared state, so layouts are made freely and used on any
// thread. Everything is in cell units and cell coordinates: origin at the cell's lower-left
// corner, y upwards. Reference units are those of a 400 x 400 cell; a cell's reference scaling
// is its longer side / 400.

#include "model/VTCellLayoutProperties.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QSizeF>

#include <array>

class QColor;
class QCursor;
class QImage;
class QPainter;

// What part of a cell a point hits. The handles run clockwise from the top-left corner.
enum VTCellLayoutHitTestType : qint64 {
    VTCellLayoutHitTestNone = 0,           // outside the image
    VTCellLayoutHitTestActiveContent = 1,  // on the visible, cropped image
    VTCellLayoutHitTestHiddenContent = 2,  // on the image but outside the crop
    VTCellLayoutHitTestTopLeftHandle = 3,
    VTCellLayoutHitTestTopHandle = 4,
    VTCellLayoutHitTestTopRightHandle = 5,
    VTCellLayoutHitTestRightHandle = 6,
    VTCellLayoutHitTestBottomRightHandle = 7,
    VTCellLayoutHitTestBottomHandle = 8,
    VTCellLayoutHitTestBottomLeftHandle = 9,
    VTCellLayoutHitTestLeftHandle = 10,
};

// The eight crop-handle rectangles in hit-test order (index 0 = value 3).
using VTCropHandleRects = std::array<QRectF, 8>;

class VTCellLayout
{
public:
    // The record holds offset and crop size in reference units.
    explicit VTCellLayout(const VTCellLayoutProperties &referenceProperties);

    VTCellLayoutProperties layoutProperties() const;          // cell units
    VTCellLayoutProperties referenceLayoutProperties() const; // reference units

    QSizeF cellSize() const { return m_cellSize; }
    QSizeF sourceSize() const { return m_sourceSize; }
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    qint64 rotation() const { return m_rotation; }
    QSizeF cropSize() const { return m_cropSize; }
    bool scaleAndTrim() const { return m_scaleAndTrim; }
    QRectF totalContentRect() const { return m_totalContentRect; }   // the whole scaled image
    QRectF activeContentRect() const { return m_activeContentRect; } // the visible part of it
    QRectF cellRect() const { return cellRectForCellWithSize(m_cellSize); }

    // Units.
    static QSizeF referenceCellSize();
    static double referenceScalingForCellSize(QSizeF cellSize);
    static QPointF offsetFromReferenceOffset(QPointF referenceOffset, QSizeF forCellSize);
    static QSizeF cropSizeFromReferenceCropSize(QSizeF referenceCropSize, QSizeF forCellSize);
    static QPointF referenceOffsetFromOffset(QPointF offset, QSizeF forCellSize);
    static QSizeF referenceCropSizeFromCropSize(QSizeF cropSize, QSizeF forCellSize);

    // Rectangles and sizes.
    static QRectF cellRectForCellWithSize(QSizeF size);
    static QRectF minimumTotalContentRectForSourceSized(QSizeF sourceSize, QSizeF inCellSized, qint64 rotation,
                                                        bool scaleAndTrim);
    QRectF minimumTotalContentRect() const; // the image at scale 1
    QSizeF minimumTotalContentSize() const;
    QRectF minimumTotalContentRectInDrawingCoordinates() const; // ... unrotated
    QRectF cropRect() const;
    static QRectF cropRectOfSize(QSizeF size, QSizeF forCellSize);
    // The largest rounded rectangle of the given aspect ratio that fits the cell.
    static QSizeF trimSizeForAspectRatio(QSizeF aspectRatio, const QRectF &forCellRect);

    // Limits. `cropping`: for the current crop rather than the smallest one;
    // `lockedCropAspectRatio`: the crop's aspect ratio is held.
    QSizeF minActiveContentSize() const;
    QSizeF maxActiveContentSize() const;
    // Negative on an axis where the image does not reach the cell's centre.
    QSizeF maxActiveContentSizeAtCurrentOffset() const;
    QSizeF minimumActiveContentSizeWithCropping(bool cropping, bool andLockedCropAspectRatio) const;
    // Zero along an axis where the picture is narrower than the smallest visible part.
    QPointF minOffsetWithCropping(bool cropping, bool andLockedCropAspectRatio) const;
    QPointF maxOffsetWithCropping(bool cropping, bool andLockedCropAspectRatio) const;
    float minScaleWithCropping(bool cropping, bool andLockedCropAspectRatio) const;

    QPointF unrotatedOffset() const;     // the offset along the image's own axes
    QPointF untransformedOffset() const; // ... divided by the scale

    // Coordinate systems. Content coordinates run along the scaled image's own sides from its
    // own lower-left corner; fractions are of the scaled image's own width and height.
    QPointF convertPointFromCellCoordinatesToContentCoordinates(QPointF point) const;
    QPointF convertPointFromContentCoordinatesToCellCoordinates(QPointF point) const;
    QRectF convertRectFromCellCoordinatesToContentCoordinates(const QRectF &rect) const;
    QPointF convertPointFromContentCoordinatesToContentCoordinatesAsFractionOfSize(QPointF point) const;
    QPointF convertPointFromContentCoordinatesAsFractionOfSizeToContentCoordinates(QPointF fraction) const;
    QPointF convertPointFromCellCoordinatesToContentCoordinatesAsFractionOfSize(QPointF point) const;
    QPointF convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates(QPointF fraction) const;
    QPointF focalPointInCellCoordinates() const; // the cell's centre
    // Which point of the image lies under the cell's centre.
    QPointF focalPointInContentCoordinatesAsFractionOfSize() const;
    // The reference offset that puts the given image point under the cell's centre.
    QPointF referenceOffsetForFocalPointInContentCoordinatesAsFractionOfSize(QPointF fraction) const;

    qint64 rotationFromCellCoordinateSystemToContentCoordinateSystem() const;
    qint64 rotationFromContentCoordinateSystemToCellCoordinateSystem() const;
    QPointF totalContentOriginInCellCoordinates() const;
    QPointF translationFromCellOriginToContentOrigin() const;
    QPointF translationFromContentOriginToCellOrigin() const;

    // Coordinate-system helpers. Degrees are counterclockwise; directionality 1 turns the
    // other way. Angles other than 0, 90, 180 and 270 give the zero point.
    static QPointF convertPoint(QPointF point, QPointF toCoordinateSystemTranslatedBy);
    static QRectF convertRect(const QRectF &rect, QPointF toCoordinateSystemTranslatedBy);
    static QPointF convertPoint(QPointF point, qint64 toCoordinateSystemRotatedBy, qint64 withRotationDirectionality);
    static QRectF convertRect(const QRectF &rect, qint64 toCoordinateSystemRotatedBy,
                              qint64 withRotationDirectionality);
    // The corner of `rect` that becomes the origin of the rotated system, in unrotated coordinates.
    static QPointF originOfRectInUnrotatedCoordinates(const QRectF &rect, qint64 inCoordinateSystemRotatedBy,
                                                      qint64 withRotationDirectionality);
    static QPointF originOfRect(const QRectF &rect, qint64 inCoordinateSystemRotatedBy,
                                qint64 withRotationDirectionality);
    static QSizeF sizeOfRect(const QRectF &rect, qint64 inCoordinateSystemRotatedBy, qint64 withRotationDirectionality);

    // Hit testing and crop handles.
    VTCellLayoutHitTestType hitTestCell(QPointF point, bool ignoreHandles) const;
    static bool isCropHandleHitTestType(qint64 type);
    static QCursor cursorForHitTestCropHandle(qint64 type);
    static QRectF croppingHandleRectForCroppingHandlePoint(QPointF point);
    static void copyCroppingHandleRectsForCroppingRect(const QRectF &croppingRect, VTCropHandleRects &toArray);
    // A 12 x 12 handle image; null when `fillColor` is null, no outline when `strokeColor` is null.
    static QImage cropHandleImageWithStrokeColor(const QColor *strokeColor, const QColor *fillColor);
    static QImage cropHandleImageAsLocked(bool locked); // made once, shared
    // The painter is in cell coordinates (see VTCellPainting.h).
    static void drawCroppingHandles(QPainter &painter, const VTCropHandleRects &handleRects, bool locked);

    // Draws the image framed by this layout. The painter is in cell coordinates (see
    // VTCellPainting.h); with `atOrigin` the visible part starts at the painter's origin.
    // Nothing is clipped. Safe on any thread for painters on a QImage.
    void drawImage(QPainter &painter, const QImage &image, bool atOrigin) const;
    // Where drawImage() puts an image of `imageSize` pixels: from its pixel coordinates (top row
    // first) to cell coordinates.
    QTransform imageTransform(QSizeF imageSize, bool atOrigin) const;

    // Adjustments: follow-up values after an edit. Records named `original...` hold the
    // framing before a drag began. Out-flags are only ever set to true; out-pointers may be
    // null. Methods with "Reference" in their names work in reference units, the others in
    // cell units.
    static QPointF adjustOffsetForScaleChangeToNewScale(double newScale, const VTCellLayoutProperties &withProperties,
                                                        const VTCellLayoutProperties &originalProperties,
                                                        bool *cropSizeWasAdjusted, QSizeF *toCropSize,
                                                        bool previouslyAdjustedCropSize, bool lockedCropSize,
                                                        bool lockedCropAspectRatio);
    static QSizeF adjustCropSizeForOffsetChangeToNewOffset(QPointF newOffset,
                                                           const VTCellLayoutProperties &withProperties,
                                                           const VTCellLayoutProperties &originalProperties,
                                                           bool previouslyAdjustedCropSize, bool *cropSizeWasAdjusted,
                                                           bool lockedCropSize, bool lockedCropAspectRatio);
    static QPointF adjustOffsetForCropSizeChangeToNewCropSize(QSizeF newCropSize,
                                                              const VTCellLayoutProperties &withProperties,
                                                              const VTCellLayoutProperties &originalProperties,
                                                              bool previouslyAdjustedOffset, bool *offsetWasAdjusted);
    static QPointF adjustReferenceOffsetForCropSizeChangeToNewReferenceCropSize(
        QSizeF newReferenceCropSize, const VTCellLayoutProperties &withReferenceProperties,
        const VTCellLayoutProperties &originalReferenceProperties, bool previouslyAdjustedOffset,
        bool *offsetWasAdjusted);
    static double adjustScaleForCropSizeChangeToNewCropSize(QSizeF newCropSize,
                                                            const VTCellLayoutProperties &withProperties,
                                                            bool *scaleWasAdjusted, bool *offsetWasAdjusted,
                                                            QPointF *toOffset);
    // The result is in the new cell's units.
    static QPointF adjustOffsetForRotationChangeToNewRotation(qint64 newRotation, QSizeF newCellSize,
                                                              const VTCellLayoutProperties &withProperties);
    static QSizeF adjustCropSizeForRotationChangeToNewRotation(qint64 newRotation,
                                                               const VTCellLayoutProperties &withProperties);
    // Re-fit after the cell size or the scaling mode changed: `newProperties` has the new cell
    // and mode with the old framing.
    static QSizeF adjustCropSizeForScalingChangeWithNewProperties(const VTCellLayoutProperties &newProperties,
                                                                  const VTCellLayoutProperties &originalProperties);
    static double adjustScaleForScalingChangeWithNewProperties(const VTCellLayoutProperties &newProperties,
                                                               const VTCellLayoutProperties &originalProperties);
    // The whole re-fit of a framing whose cell changed shape or scaling mode: `newProperties` are
    // the old framing in the new cell and mode. The point of the picture under the cell's centre
    // stays there, crop and zoom follow a mode change, and the offset is kept within the new
    // layout's limits, axis by axis. Reference units.
    static VTCellLayoutProperties referencePropertiesRefittedToNewReferenceProperties(
        const VTCellLayoutProperties &newReferenceProperties,
        const VTCellLayoutProperties &originalReferenceProperties);
    static QSizeF adjustReferenceCropSizeForScalingChangeWithNewReferenceProperties(
        const VTCellLayoutProperties &newReferenceProperties,
        const VTCellLayoutProperties &originalReferenceProperties);
    static double adjustScaleForScalingChangeWithNewReferenceProperties(
        const VTCellLayoutProperties &newReferenceProperties,
        const VTCellLayoutProperties &originalReferenceProperties);

    // A crop preset of the given aspect ratio (width, height), in reference units.
    QSizeF referenceCropForAspectRatio(QSizeF aspectRatio, QPointF *adjustedReferenceOffset) const;
    VTCellLayoutProperties referencePropertiesBySettingRotationTo(qint64 rotation, QSizeF withNewCellSize) const;
    // Crop reset, for scale-and-pad layouts only; raises VTException otherwise.
    VTCellLayoutProperties referencePropertiesBySettingCropSizeToOriginal() const;

private:
    struct ActualUnits {};
    VTCellLayout(const VTCellLayoutProperties &actualProperties, ActualUnits);
    static VTCellLayout fromActualProperties(const VTCellLayoutProperties &actualProperties);
    void calculateLayout();
    QSizeF effectiveCropSize() const;
    QSizeF contentSize() const;

    QSizeF m_cellSize;
    QSizeF m_sourceSize;
    double m_scale = 1.0;
    QPointF m_offset;
    qint64 m_rotation = 0;
    QSizeF m_cropSize;
    bool m_scaleAndTrim = false;
    QRectF m_totalContentRect;
    QRectF m_activeContentRect;
};
