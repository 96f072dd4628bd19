/*
 * Selects the images of a document that can be exported, describes them as dictionaries and works
 * out the sizes of thumbnails and large images. The dictionaries are built from the filtered list,
 * so selection decides both their number and their indices. Bundled pictures can be described in a
 * similar form, marked by the placeholder flag. Sizes start from the theme or the document, are
 * scaled next and trimmed last.
 */
#include "themehost/VTImageInformationStandIn.h"

#include "model/VTCellLayout.h"
#include <QRegularExpression>
#include "model/VTDocumentData.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBundle.h"
#include "platform/VTUserDefaults.h"
#include "themehost/VTPlugIn.h"
#include "themehost/VTPlugInDocument.h"
#include "themehost/VTPlugInManager.h"

namespace {
// The number of names must equal placeholderImageCount(), because that count is the only upper
// bound checked before this array is indexed.
const char *const kPlaceholderNames[] = {"yosemite", "sea", "trees", "desert", "sky", "lake", "submerged"};

bool isExportable(VTImage &image, const VTDocumentData &data, bool requiresImages)
{
    if (image.fileStatus() != VTImageFileStatusFound)
        return false;
    const QUrl url = image.fileURL();
    if (!url.isValid() || url.isEmpty())
        return false;
    // The file type matters only if the theme requires images and passthrough is on; otherwise a
    // found file with a usable URL is enough.
    if (requiresImages && data.imagePassthrough()
        && !QLSFileConformsToTypes(QLSBrowserImageTypes(), url.toLocalFile()))
        return false;
    return true;
}

bool themeRequiresImages(const VTDocumentData &data)
{
    const auto theme = data.plugInManager().themeForIdentifier(data.themeId());
    // An identifier without a registered theme counts as not requiring images, which also switches
    // off the file type check above.
    return theme && theme->requiresImages();
}
} // namespace

QList<std::shared_ptr<VTImage>> VTImageInformationStandIn::exportedImageArray(const VTDocumentData &documentData)
{
    // The document data must have an image collection, as the pointer is dereferenced without a
    // test.
    const VTImageCollection &collection = *documentData.imageCollection();
    const bool requiresImages = themeRequiresImages(documentData);
    QList<std::shared_ptr<VTImage>> result;
    for (const auto &image : collection.images())
        if (isExportable(*image, documentData, requiresImages))
            result << image;
    return result;
}

QVariantList VTImageInformationStandIn::exportedImageInfoArray(const VTDocumentData &documentData, bool forThumbs)
{
    Q_UNUSED(forThumbs)
    QVariantList result;
    const auto images = exportedImageArray(documentData);
    for (qsizetype i = 0; i < images.size(); ++i) {
        VTImage &image = *images.at(i);
        // The index counts exportable images, not places in the collection: if the second of three
        // images is not found, the third gets index 1.
        result << QVariantMap{{VTImageInfoPlaceholderKey, false},
                              {VTImageInfoIndexKey, quint64(i)},
                              {VTImageInfoURLKey, image.fileURL()},
                              {VTImageInfoSourceSizeKey, image.sourceSize()},
                              {VTImageInfoTitleKey, image.title()},
                              {VTImageInfoDescriptionKey, descriptionForPage(image.imageDescription())},
                              {VTImageInfoLinkURLKey, normalisedLinkURL(image.linkURL()).value_or(QString())}};
    }
    return result;
}

bool VTImageInformationStandIn::outputForRetina()
{
    return VTUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("VTOutputForRetina"));
}

bool VTImageInformationStandIn::willOutputDoubleSize(bool outputForRetina, qint32 imageOptimiseForOption, bool asThumb)
{
    // The option is ignored for thumbnails: with retina on, option 104 gives true for a thumbnail
    // and false for a large image.
    return outputForRetina && (asThumb || (imageOptimiseForOption != 104 && imageOptimiseForOption != 105));
}

QString VTImageInformationStandIn::descriptionForPage(const QString &description)
{
    // Each matching character yields one tag, so a blank line between paragraphs survives as two
    // tags.
    static const QRegularExpression lineBreak(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    return description.split(lineBreak).join(QStringLiteral("<br/>"));
}

std::optional<QString> VTImageInformationStandIn::normalisedLinkURL(const QString &link)
{
    // Decoding first keeps existing escapes from being escaped again: "a%20b" and "a b" both end
    // as "a%20b", whereas encoding alone would turn the first into "a%2520b". The listed
    // characters stay as they are because they give a URL its structure.
    const QString decoded = QUrl::fromPercentEncoding(link.toUtf8());
    return QString::fromLatin1(QUrl::toPercentEncoding(decoded, "!#$&'()*+,/:;=?@[]~"));
}

std::optional<QVariantMap> VTImageInformationStandIn::imageInfoForPlaceholderAtIndex(qsizetype index,
                                                                                     const VTPlugIn &,
                                                                                     const VTPlugInDocument &,
                                                                                     const VTDocumentData &, bool)
{
    if (index < 0 || index >= placeholderImageCount())
        return std::nullopt;
    const QString path = VTBundle::mainBundle()->pathForResource(QString::fromLatin1(kPlaceholderNames[index]),
                                                                 QStringLiteral("jpg"));
    if (path.isEmpty())
        return std::nullopt;
    // Unlike the entries for real images, this one has no source size, so readers must allow for
    // the missing key.
    return QVariantMap{{VTImageInfoPlaceholderKey, true},
            {VTImageInfoIndexKey, quint64(index)},
            {VTImageInfoURLKey, QUrl::fromLocalFile(path)},
            {VTImageInfoTitleKey, QStringLiteral("Vistrel")},
            {VTImageInfoDescriptionKey, QString()},
            {VTImageInfoLinkURLKey, QString()}};
}

QSizeF VTImageInformationStandIn::thumbSizeForImage(QSizeF sourceSize, qint64 rotation,
                                                                  const VTPlugIn &theme,
                                                                  const VTPlugInDocument &themeDocument,
                                                                  const VTDocumentData &documentData)
{
    QSizeF size = theme.thumbnailSize();
    // Scaling comes before trimming, so the aspect ratio is applied to the box already scaled by
    // the user's setting.
    if (theme.userSpecifiesThumbnailSize())
        size *= double(documentData.thumbOutputScale());
    if (theme.requiresThumbnails() && themeDocument.thumbnailScaling() == VTScalingModeScaleAndTrim) {
        const QSizeF ratio = themeDocument.thumbnailTrimAspectRatioForThumbnailWithSourceSize(sourceSize, rotation);
        size = VTCellLayout::trimSizeForAspectRatio(ratio, QRectF(QPointF(0, 0), size));
    }
    return size;
}

QSizeF VTImageInformationStandIn::minimumThumbSize(const VTPlugIn &theme, const VTPlugInDocument &,
                                                           const VTDocumentData &documentData)
{
    // The minimum gets the same scale factor as the thumbnail size, so the two stay in proportion.
    QSizeF size = theme.minimumThumbnailExportSize();
    if (theme.userSpecifiesThumbnailSize())
        size *= double(documentData.thumbOutputScale());
    return size;
}

QSizeF VTImageInformationStandIn::imageSizeForImage(QSizeF sourceSize, qint64 rotation, bool retina,
                                                                  const VTPlugIn &theme,
                                                                  const VTPlugInDocument &themeDocument,
                                                                  const VTDocumentData &documentData)
{
    // A width of 0 stands for the source size and is not doubled: a 3000 by 2000 source stays so
    // even with retina, while a set size of 800 by 600 becomes 1600 by 1200.
    QSizeF size = theme.userSpecifiesImageSize() ? documentData.imageOptimiseForSize() : theme.imageSize();
    if (size.width() == 0)
        size = sourceSize;
    else if (retina)
        size *= 2.0;
    if (theme.requiresImages() && themeDocument.imageScaling() == VTScalingModeScaleAndTrim) {
        // A trim size given by the theme document replaces everything computed so far, including
        // the retina doubling.
        if (themeDocument.specifiesTrimExportSize())
            return themeDocument.exportTrimSizeForImageWithSourceSize(sourceSize, rotation);
        const QSizeF ratio = themeDocument.imageTrimAspectRatioForImageWithSourceSize(sourceSize, rotation);
        size = VTCellLayout::trimSizeForAspectRatio(ratio, QRectF(QPointF(0, 0), size));
    }
    return size;
}
