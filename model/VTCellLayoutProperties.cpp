/*
 * Converts framing records between their two units, and compares, checks and prints them. Each
 * conversion copies the record and replaces just the offset and crop size, leaving the arithmetic
 * to VTCellLayout's static functions. Nothing in a record says which units it holds, so callers
 * must keep track and convert once.
 */
#include "model/VTCellLayoutProperties.h"

#include "model/VTCellLayout.h"
#include "model/VTGeometryFunctions.h"

#include <cmath>

VTCellLayoutProperties VTMakeCellLayoutProperties(QSizeF cellSize, QSizeF sourceSize, double scale, QPointF offset,
                                                  qint64 rotation, QSizeF cropSize, bool scaleAndTrim)
{
    return VTCellLayoutProperties{cellSize, sourceSize, scale, offset, rotation, cropSize, scaleAndTrim};
}

// The cell size passes through unchanged, so the result still carries what the reverse conversion
// needs.
VTCellLayoutProperties VTCellLayoutPropertiesFromReferenceProperties(const VTCellLayoutProperties &reference)
{
    VTCellLayoutProperties actual = reference;
    actual.offset = VTCellLayout::offsetFromReferenceOffset(reference.offset, reference.cellSize);
    actual.cropSize = VTCellLayout::cropSizeFromReferenceCropSize(reference.cropSize, reference.cellSize);
    return actual;
}

VTCellLayoutProperties VTReferencePropertiesFromCellLayoutProperties(const VTCellLayoutProperties &actual)
{
    VTCellLayoutProperties reference = actual;
    reference.offset = VTCellLayout::referenceOffsetFromOffset(actual.offset, actual.cellSize);
    reference.cropSize = VTCellLayout::referenceCropSizeFromCropSize(actual.cropSize, actual.cellSize);
    return reference;
}

// Values are compared as they stand: the same framing held in different units does not count as
// equal.
bool VTEqualCellLayoutProperties(const VTCellLayoutProperties &a, const VTCellLayoutProperties &b)
{
    return VTEqualSizes(a.cellSize, b.cellSize) && VTEqualSizes(a.sourceSize, b.sourceSize) && a.scale == b.scale
        && VTEqualPoints(a.offset, b.offset) && a.rotation == b.rotation && VTEqualSizes(a.cropSize, b.cropSize)
        && a.scaleAndTrim == b.scaleAndTrim;
}

// The cell and source sizes are not checked, so a true result says nothing about them.
bool VTIsFiniteCellLayoutProperties(const VTCellLayoutProperties &p)
{
    return std::isfinite(p.scale) && std::isfinite(p.offset.x()) && std::isfinite(p.offset.y())
        && std::isfinite(p.cropSize.width()) && std::isfinite(p.cropSize.height());
}

namespace {

// Rounds down, not towards zero: 12.9 prints as 12 and -0.5 as -1.
QString number(double v)
{
    return QString::number(std::floor(v), 'g', 17);
}

QString sizeString(const QSizeF &s)
{
    return QStringLiteral("{%1, %2}").arg(number(s.width()), number(s.height()));
}

QString pointString(const QPointF &p)
{
    return QStringLiteral("{%1, %2}").arg(number(p.x()), number(p.y()));
}

} // namespace

// Sizes and offsets lose their fractions and the scale keeps two decimals, so records that compare
// unequal can print the same text.
QString VTStringFromCellLayoutProperties(const VTCellLayoutProperties &p)
{
    return QStringLiteral("cellSize: %1\nsourceSize: %2\nscale:%3\noffset:%4\nrotation:%5\ncropSize:%6\n"
                          "scaleAndTrim:%7\n")
        .arg(sizeString(p.cellSize), sizeString(p.sourceSize), QString::asprintf("%.2f", p.scale),
             pointString(p.offset), QString::number(p.rotation), sizeString(p.cropSize),
             p.scaleAndTrim ? QStringLiteral("YES") : QStringLiteral("NO"));
}
