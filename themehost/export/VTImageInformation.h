#pragma once

#include "themehost/export/VTExportedImageMap.h"

#include <QSizeF>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class VTDocumentData;
class VTImage;
class VTPlugIn;
class VTPlugInDocument;

// Image information dictionaries: how every image reaches a theme, for the preview and for the
// export. A dictionary (keys in model/VTImageInfoKeys.h) says where the image is, how it is
// framed, the cell it is laid out in and the size it will be rendered at, and its texts. It comes
// in thumbnail form or large-image form; an information array holds one dictionary per exported
// image in gallery order (see VTExportedImageMap), or the seven placeholders when the gallery has
// no image to export.
//
// The double-size and original-size flags of a dictionary are the one statement of how that
// image is rendered: the preview server and the export both read them (rendersDoubleSize()).
//
// Stateless: every function may run on any thread, reading the document data it is given (the
// export passes its own copy). The theme is the document data's theme record in its plug-in
// manager, the theme document its current one.
class VTImageInformation
{
public:
    // Placeholders.
    static constexpr qsizetype placeholderImageCount() { return 7; }
    // The placeholder photograph of that number in the application's resources; empty from 7 on
    // and when the resource is missing.
    static QUrl placeholderImageURL(qsizetype number);
    // Its file name ("yosemite.jpg"); empty from 7 on.
    static QString placeholderImageName(qsizetype number);
    // Texts the placeholders carry.
    static QString placeholderTitle();
    static QString placeholderDescription();
    static QString placeholderLinkURL();

    // The exportable images in order.
    static QList<std::shared_ptr<VTImage>> exportedImageArray(const VTDocumentData &documentData);

    // The information array: one dictionary per exported image, or the placeholders.
    static QVariantList exportedImageInfoArray(const VTDocumentData &documentData, bool forThumbs);
    static QVariantList exportedImageInfoArray(const VTDocumentData &documentData, const VTExportedImageMap &map,
                                               bool forThumbs);

    // Index maps between the collection and the exported list; VTNotFound when there is no such
    // image (outside either list, or not exported), so a stale index never names another image.
    static qsizetype indexOfImageFromExportedIndex(qsizetype exportedIndex, const VTDocumentData &documentData);
    static qsizetype exportedIndexOfImageFromIndex(qsizetype index, const VTDocumentData &documentData);

    // The dictionary of the exported image at that position, or of placeholder `exportedIndex`
    // while the gallery shows placeholders; nullopt past the end. What a preview request gets.
    static std::optional<QVariantMap> imageInfoAtExportedIndex(qsizetype exportedIndex,
                                                               const VTDocumentData &documentData, bool asThumb);
    static std::optional<QVariantMap> imageInfoAtExportedIndex(qsizetype exportedIndex,
                                                               const VTDocumentData &documentData,
                                                               const VTExportedImageMap &map, bool asThumb);
    // By collection index: while the gallery shows placeholders, placeholder `index`; otherwise
    // the image's dictionary when it is exported, nullopt when not.
    static std::optional<QVariantMap> imageInfoForImageAtIndex(qsizetype index, const VTDocumentData &documentData,
                                                               bool asThumb);
    static std::optional<QVariantMap> imageInfoForImageAtIndex(qsizetype index, const VTDocumentData &documentData,
                                                               const VTExportedImageMap &map, bool asThumb);
    // By collection index, exported images only (never a placeholder).
    static std::optional<QVariantMap> exportedImageInfoForImageAtIndex(qsizetype index,
                                                                       const VTDocumentData &documentData,
                                                                       bool asThumb);
    static std::optional<QVariantMap> exportedImageInfoForImageAtIndex(qsizetype index,
                                                                       const VTDocumentData &documentData,
                                                                       const VTExportedImageMap &map,
                                                                       bool asThumb);

    // The writers. For an image: nullopt when `index` is outside the collection, its file is
    // missing, or there is no theme.
    static std::optional<QVariantMap> imageInfoForImageAtIndex(qsizetype index, qsizetype exportedIndex,
                                                               const VTDocumentData &documentData, bool asThumb);
    // For a placeholder: nullopt for a number without a placeholder resource.
    static std::optional<QVariantMap> imageInfoForPlaceholderAtIndex(qsizetype number, const VTPlugIn &theme,
                                                                     const VTPlugInDocument &themeDocument,
                                                                     const VTDocumentData &documentData,
                                                                     bool asThumb);

    // Output size flags: the one rule for the dictionaries, the preview and the export.
    // Options 104 and 105 keep a large image's own pixel size, so it is never doubled; thumbnails
    // are doubled whenever double-size output is on.
    static bool willOutputOriginalSize(qint32 imageOptimiseForOption, bool asThumb);
    static bool willOutputDoubleSize(bool outputForRetina, qint32 imageOptimiseForOption, bool asThumb);
    // The user default VTOutputForRetina.
    static bool outputForRetina();
    // What a dictionary says about rendering at double size.
    static bool rendersDoubleSize(const QVariantMap &imageInfo);

    // Cell sizes, at single size.
    static QSizeF thumbSizeForImage(QSizeF sourceSize, qint64 rotation, const VTPlugIn &theme,
                                    const VTPlugInDocument &themeDocument, const VTDocumentData &documentData);
    static QSizeF minimumThumbSize(const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                                   const VTDocumentData &documentData);
    // `retina` doubles a fixed size; a size that follows the source never is.
    static QSizeF imageSizeForImage(QSizeF sourceSize, qint64 rotation, bool retina, const VTPlugIn &theme,
                                    const VTPlugInDocument &themeDocument, const VTDocumentData &documentData);

    // A description as the page shows it: its lines joined with "<br/>".
    static QString descriptionForPage(const QString &description);
    // A link with its percent escapes normalised (UTF-8); nullopt for a link whose escapes do
    // not decode.
    static std::optional<QString> normalisedLinkURL(const QString &link);

    // An image's own properties as the document describes an image (what the export reads and
    // what copying item settings carries): URL (looked up now; absent when the file is missing),
    // title, description and link (empty strings when unset), both zooms, offsets, rotations and
    // crops. GUI thread for a document's image; any thread for a job's copy.
    static QVariantMap propertiesForImage(VTImage &image);
    // The same with the file's URL already known (empty: missing).
    static QVariantMap propertiesForImage(const VTImage &image, const QUrl &url);
    // The same dictionary in a form a property list can carry: the URL, both offsets and both
    // crops replaced by keyed archives; the rest unchanged.
    static QVariantMap propertyListFromProperties(const QVariantMap &properties);
    // The way back: the archived entries read back allowing only a value (offsets, crops) or a
    // URL; an entry that is not data, cannot be read, or holds another class is left out.
    static QVariantMap propertiesFromPropertyList(const QVariantMap &propertyList);
};
