#pragma once

// One image's framing in one cell, passed by value.
//
// `offset` and `cropSize` come in two units: reference units of a 400 x 400 cell (what an image
// stores) and cell units of the record's own `cellSize` (what a VTCellLayout works in). The
// other fields are the same in both.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

struct VTCellLayoutProperties {
    QSizeF cellSize{0, 0};
    QSizeF sourceSize{0, 0}; // the image's pixel size, unrotated
    double scale = 1.0;   // 1 = the image just fits (pad) or just covers (trim) the cell
    QPointF offset;       // the image centre's displacement from the cell centre
    qint64 rotation = 0;  // degrees counterclockwise: 0, 90, 180 or 270
    QSizeF cropSize{0, 0}; // centred in the cell; exactly (0, 0) means no crop is chosen
    bool scaleAndTrim = false; // true: the image covers the cell; false: it fits inside it
};

VTCellLayoutProperties VTMakeCellLayoutProperties(QSizeF cellSize, QSizeF sourceSize, double scale, QPointF offset,
                                                  qint64 rotation, QSizeF cropSize, bool scaleAndTrim);

// Whole-record unit conversions against the record's own cell size.
VTCellLayoutProperties VTCellLayoutPropertiesFromReferenceProperties(const VTCellLayoutProperties &reference);
VTCellLayoutProperties VTReferencePropertiesFromCellLayoutProperties(const VTCellLayoutProperties &actual);

// Exact field-by-field equality; a not-a-number scale is never equal.
bool VTEqualCellLayoutProperties(const VTCellLayoutProperties &a, const VTCellLayoutProperties &b);

// Whether the framing (scale, offset and crop) is all finite numbers.
bool VTIsFiniteCellLayoutProperties(const VTCellLayoutProperties &properties);

// A multi-line description for logs and test failures.
QString VTStringFromCellLayoutProperties(const VTCellLayoutProperties &properties);
