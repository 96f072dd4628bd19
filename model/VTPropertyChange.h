#pragma once

// Names, user-info keys and change types of the model's property-change notifications. Each
// constant holds its own name, so the values are stable across builds and readable in logs.

#include <QString>

// Posted by an image (object: the image) while it has a document; only its collection listens.
inline const QString VTPrivateImagePropertyChangedNotification = QStringLiteral("VTPrivateImagePropertyChangedNotification");
// The collection's re-post of an image change (object: the collection), with the image's index.
inline const QString VTImagePropertyChangedNotification = QStringLiteral("VTImagePropertyChangedNotification");
// Posted by the document data (object: the document data).
inline const QString VTDocumentPropertyChangedNotification = QStringLiteral("VTDocumentPropertyChangedNotification");

// User-info keys. Old and new values hold the null object where there is no value.
inline const QString VTPropertyChangeTypeKey = QStringLiteral("VTPropertyChangeTypeKey");
inline const QString VTPropertyChangeOldKey = QStringLiteral("VTPropertyChangeOldKey");
inline const QString VTPropertyChangeNewKey = QStringLiteral("VTPropertyChangeNewKey");
inline const QString VTPropertyChangeDocumentKey = QStringLiteral("VTPropertyChangeDocumentKey");
inline const QString VTPropertyChangeImageIndexKey = QStringLiteral("VTPropertyChangeImageIndexKey");

// What changed on an image. Values: strings for the texts, 32-bit floats for zooms, points for
// offsets, integers for rotations and file status, sizes for crops, bookmarks for the file.
inline const QString VTImagePropertyChangeTypeTitle = QStringLiteral("VTImagePropertyChangeTypeTitle");
inline const QString VTImagePropertyChangeTypeDescription = QStringLiteral("VTImagePropertyChangeTypeDescription");
inline const QString VTImagePropertyChangeTypeLinkURL = QStringLiteral("VTImagePropertyChangeTypeLinkURL");
inline const QString VTImagePropertyChangeTypeThumbZoom = QStringLiteral("VTImagePropertyChangeTypeThumbZoom");
inline const QString VTImagePropertyChangeTypeThumbOffset = QStringLiteral("VTImagePropertyChangeTypeThumbOffset");
inline const QString VTImagePropertyChangeTypeThumbRotation = QStringLiteral("VTImagePropertyChangeTypeThumbRotation");
inline const QString VTImagePropertyChangeTypeThumbCrop = QStringLiteral("VTImagePropertyChangeTypeThumbCrop");
inline const QString VTImagePropertyChangeTypeLargeZoom = QStringLiteral("VTImagePropertyChangeTypeLargeZoom");
inline const QString VTImagePropertyChangeTypeLargeOffset = QStringLiteral("VTImagePropertyChangeTypeLargeOffset");
inline const QString VTImagePropertyChangeTypeLargeRotation = QStringLiteral("VTImagePropertyChangeTypeLargeRotation");
inline const QString VTImagePropertyChangeTypeLargeCrop = QStringLiteral("VTImagePropertyChangeTypeLargeCrop");
inline const QString VTImagePropertyChangeTypeFileStatus = QStringLiteral("VTImagePropertyChangeTypeFileStatus");
inline const QString VTImagePropertyChangeTypeFileBookmark = QStringLiteral("VTImagePropertyChangeTypeFileBookmark");

// What changed on the document data. Nothing posts the trim-size type; it stays for themes
// that compare against it.
inline const QString VTDocumentPropertyChangeTypeThumbScale = QStringLiteral("VTDocumentPropertyChangeTypeThumbScale");
inline const QString VTDocumentPropertyChangeTypeThumbScaling = QStringLiteral("VTDocumentPropertyChangeTypeThumbScaling");
inline const QString VTDocumentPropertyChangeTypeImageScaling = QStringLiteral("VTDocumentPropertyChangeTypeImageScaling");
inline const QString VTDocumentPropertyChangeTypeImageTrimSize = QStringLiteral("VTDocumentPropertyChangeTypeImageTrimSize");
inline const QString VTDocumentPropertyChangeTypeHtmlOutputId = QStringLiteral("VTDocumentPropertyChangeTypeHtmlOutputId");
inline const QString VTDocumentPropertyChangeTypeImagePassthrough = QStringLiteral("VTDocumentPropertyChangeTypeImagePassthrough");
inline const QString VTDocumentPropertyChangeTypeRemoveGeolocation = QStringLiteral("VTDocumentPropertyChangeTypeRemoveGeolocation");
inline const QString VTDocumentPropertyChangeTypeOptimiseOption = QStringLiteral("VTDocumentPropertyChangeTypeOptimiseOption");
inline const QString VTDocumentPropertyChangeTypeOpenLinksInNewWindow = QStringLiteral("VTDocumentPropertyChangeTypeOpenLinksInNewWindow");
