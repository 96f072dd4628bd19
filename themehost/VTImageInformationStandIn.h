#pragma once
// TEMPORARY stand-in for VTImageInformation (the exportable-image rule, the image information
// dictionaries and the cell sizes), which is being written on another branch. It covers only
// what the export job calls, with the same names; remove it once VTImageInformation is merged.
#include <QList>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

class VTDocumentData;
class VTImage;
class VTPlugIn;
class VTPlugInDocument;

class VTImageInformationStandIn
{
public:
    static constexpr qsizetype placeholderImageCount() { return 7; }
    static QList<std::shared_ptr<VTImage>> exportedImageArray(const VTDocumentData &documentData);
    static QVariantList exportedImageInfoArray(const VTDocumentData &documentData, bool forThumbs);
    static std::optional<QVariantMap> imageInfoForPlaceholderAtIndex(qsizetype number, const VTPlugIn &theme,
                                                                     const VTPlugInDocument &themeDocument,
                                                                     const VTDocumentData &documentData,
                                                                     bool asThumb);
    static bool outputForRetina();
    static bool willOutputDoubleSize(bool outputForRetina, qint32 imageOptimiseForOption, bool asThumb);
    static QSizeF thumbSizeForImage(QSizeF sourceSize, qint64 rotation, const VTPlugIn &theme,
                                    const VTPlugInDocument &themeDocument, const VTDocumentData &documentData);
    static QSizeF minimumThumbSize(const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                                   const VTDocumentData &documentData);
    static QSizeF imageSizeForImage(QSizeF sourceSize, qint64 rotation, bool retina, const VTPlugIn &theme,
                                    const VTPlugInDocument &themeDocument, const VTDocumentData &documentData);
    static QString descriptionForPage(const QString &description);
    static std::optional<QString> normalisedLinkURL(const QString &link);
};
