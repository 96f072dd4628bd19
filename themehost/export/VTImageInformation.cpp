/*
 * Builds the key-value dictionaries that describe a document's exported images, or bundled
 * placeholder pictures when nothing is to be exported. The public entry points differ in how an
 * image is addressed; they resolve its position through a VTExportedImageMap and then go to
 * ImageInfoWriter for a real image or to the placeholder writer. Both writers work out a cell size
 * from the theme, lay the source out in that cell, and add the page texts and the output flags.
 * The remaining functions clean up texts and links, and turn property dictionaries into archivable
 * property lists and back.
 */
#include "themehost/export/VTImageInformation.h"

#include "model/VTCellLayout.h"
#include "model/VTCellLayoutProperties.h"
#include "model/VTDocumentData.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTBundle.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"
#include "platform/VTValue.h"
#include "themehost/export/VTImageExportHandler.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QStringDecoder>

#include <array>

namespace {

// The position of a name is the placeholder number used as index in the dictionaries, so
// reordering changes which picture each number gives. placeholderImageCount() must not exceed the
// length of this array, because placeholderImageName() checks its argument against that count and
// not against the array.
const std::array<QString, 7> kPlaceholderNames{
    QStringLiteral("yosemite.jpg"), QStringLiteral("sea.jpg"),  QStringLiteral("trees.jpg"),
    QStringLiteral("desert.jpg"),   QStringLiteral("sky.jpg"),  QStringLiteral("lake.jpg"),
    QStringLiteral("submerged.jpg"),
};

const QString kOutputForRetinaKey = QStringLiteral("VTOutputForRetina");
const QString kProductWebSite = QStringLiteral("https://vistrel.app/");

// Options that keep a large image at its source's pixel size.
bool keepsOriginalSize(qint32 option)
{
    // A large image under one of these options is not doubled for retina output either, because
    // willOutputDoubleSize() gives way to willOutputOriginalSize().
    return option == 104 || option == 105;
}

// The theme and its document are needed together, so the conversion to bool is true only when both
// are present. Holding shared pointers keeps both alive for as long as a writer uses them, and
// callers test the pair before dereferencing either.
struct ThemeOfDocument {
    std::shared_ptr<VTPlugIn> theme;
    std::shared_ptr<VTPlugInDocument> themeDocument;
    explicit operator bool() const { return theme && themeDocument; }
};

ThemeOfDocument themeOf(const VTDocumentData &documentData)
{
    return {VTPlugIn::themeOf(documentData), documentData.themeDocument()};
}

// Keys every dictionary carries, image or placeholder.
void setOutputKeys(QVariantMap &info, const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                   const VTDocumentData &documentData, bool asThumb)
{
    const qint32 option = documentData.imageOptimiseForOption();
    info.insert(VTImageInfoWillOutputDoubleSizeKey,
                VTImageInformation::willOutputDoubleSize(VTImageInformation::outputForRetina(), option, asThumb));
    info.insert(VTImageInfoWillOutputOriginalSizeKey, VTImageInformation::willOutputOriginalSize(option, asThumb));
    // Padding needs both sides to agree: the document must use scale and pad, and the theme must
    // ask for padded images.
    const bool pad = themeDocument.imageScaling() == VTScalingModeScaleAndPad && theme.padImages();
    info.insert(VTImageInfoPadImageKey, pad);
    // Without padding the colour and size keys are still written, holding a null value, so a
    // reader finds the same keys either way and has to allow for null.
    info.insert(VTImageInfoPaddedImageColourKey,
                pad ? QVariant::fromValue(themeDocument.paddedImageColour()) : VTValue::null());
    info.insert(VTImageInfoPaddedSizeKey, pad ? QVariant::fromValue(themeDocument.paddedImageSize()) : VTValue::null());
}

// Declared ahead because ImageInfoWriter calls it, while its definition comes after the class.
void setPageTexts(QVariantMap &info, const QString &title, const QString &description, const QString &link);

// Writes the dictionaries of one document data's images in one form. What they all share (the
// theme, the minimum thumbnail size, the output keys) is worked out once when it is made, not
// once per image: the arrays cover the whole gallery and are made again on every change of it.
class ImageInfoWriter
{
public:
    // The writer keeps a reference to the document data, which must outlive it. Values worked out
    // here are not refreshed, so a writer made before a change of theme, scale or option goes on
    // writing the old ones.
    ImageInfoWriter(const VTDocumentData &documentData, bool asThumb)
        : m_documentData(documentData),
          m_theme(themeOf(documentData)),
          m_collection(documentData.imageCollection())
    {
        // The members below keep their defaults in this case; imageInfo() tests the theme before
        // it uses them.
        if (!m_theme)
            return;
        m_minimumThumbSize =
            VTImageInformation::minimumThumbSize(*m_theme.theme, *m_theme.themeDocument, documentData);
        setOutputKeys(m_outputKeys, *m_theme.theme, *m_theme.themeDocument, documentData, asThumb);
        // A theme without thumbnails turns a thumbnail request into large-image cells, so this
        // flag, and not asThumb alone, decides which branch imageInfo() takes.
        m_thumbnailCells = asThumb && m_theme.theme->requiresThumbnails();
        m_thumbnailExportSizeDiffers = m_theme.theme->thumbnailExportSizeDiffers();
    }

    // Nullopt when `index` is outside the collection, its file is missing, or there is no theme.
    std::optional<QVariantMap> imageInfo(qsizetype index, qsizetype exportedIndex) const
    {
        if (!m_theme || !m_collection)
            return std::nullopt;
        // The image is found by its place in the collection, whereas exportedIndex is only
        // recorded in the result. Callers must pass a matching pair, since nothing here compares
        // the two.
        const std::shared_ptr<VTImage> image = m_collection->imageAtIndex(index);
        if (!image || image->fileStatus() != VTImageFileStatusFound)
            return std::nullopt;

        // Must come before sourceSize() is read, as the cell size and the layout below both derive
        // from that size.
        image->ensureSourceSize();
        const QSizeF sourceSize = image->sourceSize();
        const QUrl url = image->cachedFileURL();
        const VTPlugIn &theme = *m_theme.theme;
        const VTPlugInDocument &themeDocument = *m_theme.themeDocument;

        QSizeF cellSize;
        std::optional<VTCellLayout> layout;
        if (m_thumbnailCells) {
            // Rotation is passed along with the source size because a trimming theme document
            // picks the cell's aspect ratio from the two together.
            cellSize =
                VTImageInformation::thumbSizeForImage(sourceSize, image->thumbRotation(), theme, themeDocument,
                                                      m_documentData);
            const qint32 scaling = m_documentData.thumbnailScaling();
            // Only a theme whose exported thumbnails differ in size from its cells has the minimum
            // size take part in the layout; for other themes it is merely reported in the
            // dictionary.
            layout = m_thumbnailExportSizeDiffers
                         ? VTImageExportHandler::cellLayoutForImage(*image, url, sourceSize, cellSize,
                                                                    m_minimumThumbSize, scaling, true)
                         : VTImageExportHandler::cellLayoutForImage(*image, url, sourceSize, cellSize, scaling, true);
        } else {
            // A theme without thumbnails shows its large images in their place.
            cellSize = VTImageInformation::imageSizeForImage(sourceSize, image->largeRotation(), false, theme,
                                                             themeDocument, m_documentData);
            // The large framing and the large scaling mode go together here, even when a thumbnail
            // was asked for, so that the reported export size fits the large image shown in its
            // place.
            layout = VTImageExportHandler::cellLayoutForImage(*image, url, sourceSize, cellSize,
                                                              m_documentData.imageScaling(), false);
        }

        // The URL found when the batch was planned: the information never looks the file up again.
        QVariantMap info = VTImageInformation::propertiesForImage(*image, url);
        // propertiesForImage() put the raw texts in. They are read back and overwritten with their
        // page forms: line breaks become tags, and a link that cannot be normalised loses its key.
        setPageTexts(info, info.value(VTImageInfoTitleKey).toString(),
                     info.value(VTImageInfoDescriptionKey).toString(), info.value(VTImageInfoLinkURLKey).toString());
        info.insert(VTImageInfoPlaceholderKey, false);
        // The number stored is the position among the exported images. If the second of three
        // images is not exported, the third has collection index 2 but carries index 1 here.
        info.insert(VTImageInfoIndexKey, QVariant::fromValue(quint64(exportedIndex)));
        info.insert(VTImageInfoCellSizeKey, cellSize);
        info.insert(VTImageInfoSourceSizeKey, sourceSize);
        // A missing layout is reported as a size of 0 by 0, so the key is present in every image
        // dictionary.
        info.insert(VTImageInfoExportSizeKey, layout ? layout->activeContentRect().size() : QSizeF(0, 0));
        // Written for large images too, but the placeholder writer does not set this key, so a
        // reader must cope with its absence.
        info.insert(VTImageInfoMinimumSizeKey, m_minimumThumbSize);
        for (auto key = m_outputKeys.cbegin(); key != m_outputKeys.cend(); ++key)
            info.insert(key.key(), key.value());
        return info;
    }

private:
    // A reference, not a copy: imageInfo() still reads the scaling modes and size settings through
    // it on each call.
    const VTDocumentData &m_documentData;
    ThemeOfDocument m_theme;
    std::shared_ptr<VTImageCollection> m_collection;
    QSizeF m_minimumThumbSize;
    QVariantMap m_outputKeys;
    bool m_thumbnailCells = false;
    bool m_thumbnailExportSizeDiffers = false;
};

// Shared by images and placeholders so both get the same text treatment. An empty link normalises
// to an empty string and keeps its key; only a link that cannot be decoded is left out.
void setPageTexts(QVariantMap &info, const QString &title, const QString &description, const QString &link)
{
    info.insert(VTImageInfoTitleKey, title);
    info.insert(VTImageInfoDescriptionKey, VTImageInformation::descriptionForPage(description));
    // Removing matters for a real image, whose dictionary already holds the raw link; without it
    // the rejected text would stay in place.
    if (const auto normalised = VTImageInformation::normalisedLinkURL(link))
        info.insert(VTImageInfoLinkURLKey, *normalised);
    else
        info.remove(VTImageInfoLinkURLKey);
}

bool isLineBreak(QChar c)
{
    // The range covers line feed, vertical tab, form feed and carriage return. The others are
    // Unicode's next line, line separator and paragraph separator.
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; normalisedLinkURL() relies on
// the negative value to reject a broken escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- Placeholders

QUrl VTImageInformation::placeholderImageURL(qsizetype number)
{
    const QString name = placeholderImageName(number);
    const auto bundle = VTBundle::mainBundle();
    // An empty URL stands for a number out of range or a missing bundle, and
    // imageInfoForPlaceholderAtIndex() takes it as the sign to give no dictionary.
    return bundle && !name.isEmpty() ? bundle->urlForResource(name, QString()) : QUrl();
}

QString VTImageInformation::placeholderImageName(qsizetype number)
{
    return number >= 0 && number < placeholderImageCount() ? kPlaceholderNames[size_t(number)] : QString();
}

QString VTImageInformation::placeholderTitle()
{
    return VTLocalizedString(QStringLiteral("document.placeholderTitle"), QStringLiteral("Vistrel"));
}

QString VTImageInformation::placeholderDescription()
{
    return VTLocalizedString(QStringLiteral("document.placeholderDescription"),
                             QStringLiteral("Your photographs, framed and ready for the web."));
}

QString VTImageInformation::placeholderLinkURL()
{
    return kProductWebSite;
}

// ---- Exported images and arrays

QList<std::shared_ptr<VTImage>> VTImageInformation::exportedImageArray(const VTDocumentData &documentData)
{
    return VTExportedImageMap(documentData).images();
}

QVariantList VTImageInformation::exportedImageInfoArray(const VTDocumentData &documentData, bool forThumbs)
{
    // The overloads without a map build one for the single call. Code that asks about several
    // images should build the map once and pass it, which also keeps the indices consistent
    // between the calls.
    return exportedImageInfoArray(documentData, VTExportedImageMap(documentData), forThumbs);
}

QVariantList VTImageInformation::exportedImageInfoArray(const VTDocumentData &documentData,
                                                        const VTExportedImageMap &map, bool forThumbs)
{
    QVariantList array;
    if (map.isEmpty()) {
        // Nothing to export, not even when the gallery holds images: the placeholders stand in, so
        // the array never describes images that would not be written.
        const ThemeOfDocument theme = themeOf(documentData);
        if (!theme)
            return array;
        // A placeholder whose file has no URL is skipped, so the array can be shorter than
        // placeholderImageCount().
        for (qsizetype n = 0; n < placeholderImageCount(); ++n) {
            if (auto info = imageInfoForPlaceholderAtIndex(n, *theme.theme, *theme.themeDocument, documentData,
                                                           forThumbs))
                array.append(*info);
        }
        return array;
    }
    // Asks for all the source sizes in one batch before the loop, in which imageInfo() asks for
    // them again image by image.
    VTImage::ensureSourceSizes(map.images());
    const ImageInfoWriter writer(documentData, forThumbs);
    array.reserve(map.count());
    for (qsizetype e = 0; e < map.count(); ++e) {
        // An image whose file is missing adds nothing, and later entries move up. If exported
        // image 1 is skipped, image 2 sits at array position 1 while its index entry still says 2,
        // so look images up by that entry and not by position.
        if (auto info = writer.imageInfo(map.collectionIndexOfExportedIndex(e), e))
            array.append(*info);
    }
    return array;
}

qsizetype VTImageInformation::indexOfImageFromExportedIndex(qsizetype exportedIndex, const VTDocumentData &documentData)
{
    return VTExportedImageMap(documentData).collectionIndexOfExportedIndex(exportedIndex);
}

qsizetype VTImageInformation::exportedIndexOfImageFromIndex(qsizetype index, const VTDocumentData &documentData)
{
    return VTExportedImageMap(documentData).exportedIndexOfCollectionIndex(index);
}

std::optional<QVariantMap> VTImageInformation::imageInfoAtExportedIndex(qsizetype exportedIndex,
                                                                        const VTDocumentData &documentData,
                                                                        bool asThumb)
{
    return imageInfoAtExportedIndex(exportedIndex, documentData, VTExportedImageMap(documentData), asThumb);
}

std::optional<QVariantMap> VTImageInformation::imageInfoAtExportedIndex(qsizetype exportedIndex,
                                                                        const VTDocumentData &documentData,
                                                                        const VTExportedImageMap &map, bool asThumb)
{
    // With nothing to export the index is read as a placeholder number instead, and one out of
    // range gives no dictionary.
    if (map.isEmpty()) {
        const ThemeOfDocument theme = themeOf(documentData);
        if (!theme)
            return std::nullopt;
        return imageInfoForPlaceholderAtIndex(exportedIndex, *theme.theme, *theme.themeDocument, documentData, asThumb);
    }
    const qsizetype index = map.collectionIndexOfExportedIndex(exportedIndex);
    if (index == VTNotFound)
        return std::nullopt;
    return imageInfoForImageAtIndex(index, exportedIndex, documentData, asThumb);
}

std::optional<QVariantMap> VTImageInformation::imageInfoForImageAtIndex(qsizetype index,
                                                                        const VTDocumentData &documentData,
                                                                        bool asThumb)
{
    return imageInfoForImageAtIndex(index, documentData, VTExportedImageMap(documentData), asThumb);
}

// With an empty map the index counts placeholders, not images of the collection. Otherwise an
// image that is not exported gives nullopt, as it has no exported index to record.
std::optional<QVariantMap> VTImageInformation::imageInfoForImageAtIndex(qsizetype index,
                                                                        const VTDocumentData &documentData,
                                                                        const VTExportedImageMap &map, bool asThumb)
{
    if (map.isEmpty())
        return imageInfoAtExportedIndex(index, documentData, map, asThumb);
    const qsizetype exportedIndex = map.exportedIndexOfCollectionIndex(index);
    if (exportedIndex == VTNotFound)
        return std::nullopt;
    return imageInfoForImageAtIndex(index, exportedIndex, documentData, asThumb);
}

std::optional<QVariantMap> VTImageInformation::exportedImageInfoForImageAtIndex(qsizetype index,
                                                                                const VTDocumentData &documentData,
                                                                                bool asThumb)
{
    return exportedImageInfoForImageAtIndex(index, documentData, VTExportedImageMap(documentData), asThumb);
}

// Unlike imageInfoForImageAtIndex(), this has no placeholder fallback: the result describes a real
// exported image or is nullopt.
std::optional<QVariantMap> VTImageInformation::exportedImageInfoForImageAtIndex(qsizetype index,
                                                                                const VTDocumentData &documentData,
                                                                                const VTExportedImageMap &map,
                                                                                bool asThumb)
{
    const qsizetype exportedIndex = map.exportedIndexOfCollectionIndex(index);
    if (exportedIndex == VTNotFound)
        return std::nullopt;
    return imageInfoForImageAtIndex(index, exportedIndex, documentData, asThumb);
}

// ---- Writers

std::optional<QVariantMap> VTImageInformation::imageInfoForImageAtIndex(qsizetype index, qsizetype exportedIndex,
                                                                        const VTDocumentData &documentData,
                                                                        bool asThumb)
{
    // Makes a writer for one image and so repeats the shared work on each call; for a whole
    // gallery use exportedImageInfoArray(), which makes one writer for the loop.
    return ImageInfoWriter(documentData, asThumb).imageInfo(index, exportedIndex);
}

std::optional<QVariantMap> VTImageInformation::imageInfoForPlaceholderAtIndex(qsizetype number, const VTPlugIn &theme,
                                                                              const VTPlugInDocument &themeDocument,
                                                                              const VTDocumentData &documentData,
                                                                              bool asThumb)
{
    const QUrl url = placeholderImageURL(number);
    if (url.isEmpty())
        return std::nullopt;
    // Placeholders have no VTImage to remember a size, so it is read from the file each time a
    // dictionary is made.
    const QSizeF sourceSize = QLSPixelSizeOfImageAtURL(url);

    QSizeF cellSize;
    qint32 scaling;
    // As for an image: a theme without thumbnails has no thumbnail cell, it shows large images.
    if (asThumb && theme.requiresThumbnails()) {
        cellSize = thumbSizeForImage(sourceSize, 0, theme, themeDocument, documentData);
        scaling = documentData.thumbnailScaling();
    } else {
        cellSize = imageSizeForImage(sourceSize, 0, false, theme, themeDocument, documentData);
        scaling = documentData.imageScaling();
    }
    // Neutral framing: zoom 1, no offset, no rotation and no crop. The last argument makes the
    // layout trim to the cell only in scale-and-trim mode.
    const VTCellLayout layout(VTMakeCellLayoutProperties(cellSize, sourceSize, 1.0, QPointF(0, 0), 0, QSizeF(0, 0),
                                                         scaling == VTScalingModeScaleAndTrim));

    QVariantMap info;
    info.insert(VTImageInfoIndexKey, QVariant::fromValue(quint64(number)));
    info.insert(VTImageInfoCellSizeKey, cellSize);
    info.insert(VTImageInfoSourceSizeKey, sourceSize);
    info.insert(VTImageInfoExportSizeKey, layout.activeContentRect().size());
    setPageTexts(info, placeholderTitle(), placeholderDescription(), placeholderLinkURL());
    info.insert(VTImageInfoPlaceholderKey, true);
    info.insert(VTImageInfoURLKey, url);
    setOutputKeys(info, theme, themeDocument, documentData, asThumb);
    return info;
}

// ---- Output size flags

bool VTImageInformation::willOutputOriginalSize(qint32 imageOptimiseForOption, bool asThumb)
{
    // A thumbnail does not keep the source's size whatever the option; only large images can.
    return !asThumb && keepsOriginalSize(imageOptimiseForOption);
}

bool VTImageInformation::willOutputDoubleSize(bool outputForRetina, qint32 imageOptimiseForOption, bool asThumb)
{
    // Original size wins over doubling. With retina output on and option 104, a large image gives
    // false here, while its thumbnail gives true.
    return outputForRetina && !willOutputOriginalSize(imageOptimiseForOption, asThumb);
}

bool VTImageInformation::outputForRetina()
{
    return VTUserDefaults::standardUserDefaults().boolForKey(kOutputForRetinaKey);
}

bool VTImageInformation::rendersDoubleSize(const QVariantMap &imageInfo)
{
    const auto flag = [&](const QString &key) {
        // A missing key and a stored null both count as false.
        const QVariant value = VTValue::withoutNull(imageInfo.value(key));
        return value.isValid() && value.toBool();
    };
    // The original-size flag is checked again although the writers here do not set both, so a
    // dictionary that carries both is still rendered at single size.
    return flag(VTImageInfoWillOutputDoubleSizeKey) && !flag(VTImageInfoWillOutputOriginalSizeKey);
}

// ---- Cell sizes

QSizeF VTImageInformation::thumbSizeForImage(QSizeF sourceSize, qint64 rotation, const VTPlugIn &theme,
                                             const VTPlugInDocument &themeDocument,
                                             const VTDocumentData &documentData)
{
    QSizeF size = theme.thumbnailSize();
    // The user's scale applies only where the theme leaves the thumbnail size to the user: 200 by
    // 150 at scale 2 becomes 400 by 300. minimumThumbSize() follows the same rule, which keeps the
    // minimum in proportion to the cell.
    if (theme.userSpecifiesThumbnailSize())
        size *= double(documentData.thumbOutputScale());
    // Trimming comes after scaling, so the ratio is applied to the final cell. The ratio may
    // depend on the image, so cells in one gallery can differ in size.
    if (theme.requiresThumbnails() && themeDocument.thumbnailScaling() == VTScalingModeScaleAndTrim) {
        const QSizeF ratio = themeDocument.thumbnailTrimAspectRatioForThumbnailWithSourceSize(sourceSize, rotation);
        size = VTCellLayout::trimSizeForAspectRatio(ratio, QRectF(QPointF(0, 0), size));
    }
    return size;
}

QSizeF VTImageInformation::minimumThumbSize(const VTPlugIn &theme, const VTPlugInDocument &themeDocument,
                                            const VTDocumentData &documentData)
{
    Q_UNUSED(themeDocument)
    QSizeF size = theme.minimumThumbnailExportSize();
    if (theme.userSpecifiesThumbnailSize())
        size *= double(documentData.thumbOutputScale());
    return size;
}

QSizeF VTImageInformation::imageSizeForImage(QSizeF sourceSize, qint64 rotation, bool retina, const VTPlugIn &theme,
                                             const VTPlugInDocument &themeDocument,
                                             const VTDocumentData &documentData)
{
    QSizeF size = theme.userSpecifiesImageSize() ? documentData.imageOptimiseForSize() : theme.imageSize();
    // A width of 0 means no fixed size, and the source's own pixel size is used, which is not
    // doubled for retina. A fixed 800 by 600 becomes 1600 by 1200 when retina is set.
    if (size.width() == 0)
        size = sourceSize;
    else if (retina)
        size *= 2;
    if (theme.requiresImages() && themeDocument.imageScaling() == VTScalingModeScaleAndTrim) {
        // An export size set by the theme document replaces everything worked out above, retina
        // doubling included.
        if (themeDocument.specifiesTrimExportSize())
            return themeDocument.exportTrimSizeForImageWithSourceSize(sourceSize, rotation);
        const QSizeF ratio = themeDocument.imageTrimAspectRatioForImageWithSourceSize(sourceSize, rotation);
        size = VTCellLayout::trimSizeForAspectRatio(ratio, QRectF(QPointF(0, 0), size));
    }
    return size;
}

// ---- Texts

QString VTImageInformation::descriptionForPage(const QString &description)
{
    // Splits at line breaks and joins with tags, so blank lines survive: "a", two line feeds and
    // "b" give "a<br/><br/>b". A text without breaks comes back unchanged, and an empty one stays
    // empty.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < description.size(); ++i) {
        if (isLineBreak(description[i])) {
            lines.append(description.mid(start, i - start));
            // Text from Windows ends its lines with CR LF: one line end, not two.
            if (description[i] == u'\r' && i + 1 < description.size() && description[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // The text after the last break, which is empty when the description ends in one; a closing
    // line feed therefore still yields a closing tag.
    lines.append(description.mid(start));
    return lines.join(QStringLiteral("<br/>"));
}

// Decodes the link fully and then escapes it once, so typed and already escaped text come out
// alike: "a b%20c" becomes "a%20b%20c". Escaping it directly would turn the existing "%20" into
// "%2520".
std::optional<QString> VTImageInformation::normalisedLinkURL(const QString &link)
{
    const QByteArray encoded = link.toUtf8();
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.append(encoded[i]);
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused just as "%zz" is. A
        // bare percent sign, as in "100%", makes the whole link invalid.
        const int high = i + 2 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
        const int low = i + 2 < encoded.size() ? hexDigit(encoded[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // Collected as bytes because one character can span several escapes: "%C3%A9" is two bytes
        // that only together decode to one letter.
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder toUtf16(QStringDecoder::Utf8);
    // The conversion has to run before hasError() is asked, as the decoder only notes bad input
    // while converting; a byte such as "%FF" is caught this way.
    const QString text = toUtf16(decoded);
    if (toUtf16.hasError())
        return std::nullopt;
    // Characters with a meaning in a URL stay as they are; spaces, quotes, brackets, "%" and
    // letters beyond ASCII are escaped.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!#$&'()*+,/:;=?@~")));
}

// ---- Item properties

QVariantMap VTImageInformation::propertiesForImage(VTImage &image)
{
    return propertiesForImage(image, image.fileURL());
}

// Takes the URL from the caller so that a batch can pass the one it already has; the other
// overload asks the image for it. An empty URL leaves the key out.
QVariantMap VTImageInformation::propertiesForImage(const VTImage &image, const QUrl &url)
{
    QVariantMap properties;
    if (!url.isEmpty())
        properties.insert(VTImageInfoURLKey, url);
    // Null strings are replaced by empty ones, so the three text entries hold a non-null string.
    properties.insert(VTImageInfoTitleKey, image.title().isNull() ? QStringLiteral("") : image.title());
    properties.insert(VTImageInfoDescriptionKey,
                      image.imageDescription().isNull() ? QStringLiteral("") : image.imageDescription());
    properties.insert(VTImageInfoLinkURLKey, image.linkURL().isNull() ? QStringLiteral("") : image.linkURL());
    properties.insert(VTImageInfoThumbScaleKey, image.thumbZoom());
    properties.insert(VTImageInfoThumbOffsetKey, image.thumbOffset());
    properties.insert(VTImageInfoThumbRotationKey, image.thumbRotation());
    properties.insert(VTImageInfoThumbCropKey, image.thumbCrop());
    properties.insert(VTImageInfoLargeScaleKey, image.largeZoom());
    properties.insert(VTImageInfoLargeOffsetKey, image.largeOffset());
    properties.insert(VTImageInfoLargeRotationKey, image.largeRotation());
    properties.insert(VTImageInfoLargeCropKey, image.largeCrop());
    return properties;
}

namespace {
// The entries a property list carries as archives, and the class each may hold.
const QList<QPair<QString, QString>> &archivedPropertyEntries()
{
    // Both conversions walk this one table, so they stay in step. A URL, point or size added to
    // propertiesForImage() needs a row here, or it goes into the property list unarchived.
    static const QList<QPair<QString, QString>> entries{
        {VTImageInfoURLKey, QStringLiteral("NSURL")},
        {VTImageInfoThumbOffsetKey, QStringLiteral("NSValue")},
        {VTImageInfoThumbCropKey, QStringLiteral("NSValue")},
        {VTImageInfoLargeOffsetKey, QStringLiteral("NSValue")},
        {VTImageInfoLargeCropKey, QStringLiteral("NSValue")},
        {VTImageInfoSourceSizeKey, QStringLiteral("NSValue")},
    };
    return entries;
}
} // namespace

QVariantMap VTImageInformation::propertyListFromProperties(const QVariantMap &properties)
{
    QVariantMap propertyList = properties;
    for (const auto &[key, className] : archivedPropertyEntries()) {
        Q_UNUSED(className)
        if (properties.contains(key))
            propertyList.insert(key, VTKeyedArchiver::archivedDataWithRootObject(properties.value(key)));
    }
    return propertyList;
}

QVariantMap VTImageInformation::propertiesFromPropertyList(const QVariantMap &propertyList)
{
    QVariantMap properties = propertyList;
    for (const auto &[key, className] : archivedPropertyEntries()) {
        // Removed first and put back only after the checks below, so an entry of the wrong type
        // does not slip through from the copied list.
        properties.remove(key);
        const QVariant archived = propertyList.value(key);
        if (archived.typeId() != QMetaType::QByteArray)
            continue;
        // The archive may only yield the class its row names, and the result's type is then
        // checked as well, since a failed or unexpected unarchiving must not reach the properties.
        const QVariant value = VTKeyedUnarchiver::unarchivedObjectOfClasses({className}, archived.toByteArray());
        // A point and a size are both accepted for each value entry; the check does not tell an
        // offset from a crop.
        const bool fits = className == QStringLiteral("NSURL")
                              ? value.typeId() == QMetaType::QUrl
                              : (value.typeId() == QMetaType::QPointF || value.typeId() == QMetaType::QSizeF);
        // An entry that does not fit is dropped silently while the rest is kept, so callers must
        // expect any of the archived keys to be missing.
        if (fits)
            properties.insert(key, value);
    }
    return properties;
}
