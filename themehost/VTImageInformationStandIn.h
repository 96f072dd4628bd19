#pragma once
// TEMPORARY stand-in for VTImageInformation (the exportable-image rule, the image information
// dictionaries and the cell sizes), which is being written on another branch. It covers only
// what the export job calls, with the same names; remove it once VTImageInformation is merged.
#include <QList>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class VTDocumentData;
class VTImage;
class VTImageCollection;
class VTPlugIn;
class VTPlugInDocument;

class VTImageInformationStandIn
{
public:
    static QList<std::shared_ptr<VTImage>> exportedImageArray(const VTImageCollection &collection,
                                                              const VTDocumentData &documentData);
    static QVariantList exportedImageInfoArrayFromDocumentData(const VTDocumentData &documentData, bool forThumbs);
    static QVariantMap imageInfoAtExportedIndex(qsizetype exportedIndex, const VTDocumentData &documentData,
                                                bool asThumb);
    static qsizetype placeholderImageCount() { return 7; }
    static QVariantMap imageInfoForPlaceholderAtIndex(qsizetype index, const VTPlugIn &theme,
                                                      const VTPlugInDocument &themeDocument,
                                                      const VTDocumentData &documentData, bool asThumb);
    static QSizeF thumbSizeForImageWithSourceSize(QSizeF sourceSize, qint64 rotation, const VTPlugIn &theme,
                                                  const VTPlugInDocument &themeDocument,
                                                  const VTDocumentData &documentData);
    static QSizeF minimumThumbSizeForTheme(const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                                           const VTDocumentData &documentData);
    static QSizeF imageSizeForImageWithSourceSize(QSizeF sourceSize, qint64 rotation, bool retina,
                                                  const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                                                  const VTDocumentData &documentData);
};
