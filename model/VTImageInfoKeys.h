/*
 * Gives the writers and readers of the dictionary one shared set of strings, so that a mistyped
 * key fails to compile instead of silently finding nothing. The constants are inline, so every
 * source file that includes the header shares the same objects.
 */
#pragma once

// Keys of an image information dictionary: what themes and exports are told about one image,
// and what a drop hands the collection for each new image. Each constant holds its own name.

#include <QString>

// The text, not the constant, is what a dictionary matches, so editing a literal cuts it off from
// entries stored under the old text.
inline const QString VTImageInfoPlaceholderKey = QStringLiteral("VTImageInfoPlaceholderKey");
inline const QString VTImageInfoIndexKey = QStringLiteral("VTImageInfoIndexKey");
inline const QString VTImageInfoURLKey = QStringLiteral("VTImageInfoURLKey");
inline const QString VTImageInfoCellSizeKey = QStringLiteral("VTImageInfoCellSizeKey");
inline const QString VTImageInfoSourceSizeKey = QStringLiteral("VTImageInfoSourceSizeKey");
inline const QString VTImageInfoExportSizeKey = QStringLiteral("VTImageInfoExportSizeKey");
inline const QString VTImageInfoWillOutputDoubleSizeKey = QStringLiteral("VTImageInfoWillOutputDoubleSizeKey");
inline const QString VTImageInfoWillOutputOriginalSizeKey = QStringLiteral("VTImageInfoWillOutputOriginalSizeKey");
inline const QString VTImageInfoMinimumSizeKey = QStringLiteral("VTImageInfoMinimumSizeKey");
inline const QString VTImageInfoTitleKey = QStringLiteral("VTImageInfoTitleKey");
inline const QString VTImageInfoDescriptionKey = QStringLiteral("VTImageInfoDescriptionKey");
inline const QString VTImageInfoLinkURLKey = QStringLiteral("VTImageInfoLinkURLKey");
// The thumbnail keys say Scale, as the cell-layout record does, where the image interface says
// thumbZoom, so key names cannot be built from property names.
inline const QString VTImageInfoThumbScaleKey = QStringLiteral("VTImageInfoThumbScaleKey");
inline const QString VTImageInfoThumbOffsetKey = QStringLiteral("VTImageInfoThumbOffsetKey");
inline const QString VTImageInfoThumbRotationKey = QStringLiteral("VTImageInfoThumbRotationKey");
inline const QString VTImageInfoThumbCropKey = QStringLiteral("VTImageInfoThumbCropKey");
// The large framing has its own four keys, so one dictionary can carry both framings.
inline const QString VTImageInfoLargeScaleKey = QStringLiteral("VTImageInfoLargeScaleKey");
inline const QString VTImageInfoLargeOffsetKey = QStringLiteral("VTImageInfoLargeOffsetKey");
inline const QString VTImageInfoLargeRotationKey = QStringLiteral("VTImageInfoLargeRotationKey");
inline const QString VTImageInfoLargeCropKey = QStringLiteral("VTImageInfoLargeCropKey");
inline const QString VTImageInfoPadImageKey = QStringLiteral("VTImageInfoPadImageKey");
// Spelled Colour in the text too; a lookup with Color finds nothing.
inline const QString VTImageInfoPaddedImageColourKey = QStringLiteral("VTImageInfoPaddedImageColourKey");
inline const QString VTImageInfoPaddedSizeKey = QStringLiteral("VTImageInfoPaddedSizeKey");
