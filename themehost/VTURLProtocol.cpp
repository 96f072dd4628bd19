/*
 * Turns a resource URL and a map of request properties into a render call, and hands that call to
 * a replaceable JPEG renderer. The URL contributes only the kind of picture, thumbnail or large
 * image; sizes, offsets and colours come from the image information inside the properties. A call
 * whose kind is still none marks a request that cannot be served, and dataForRequest answers it
 * with empty data without asking the renderer. The parsing helpers are also usable alone, to
 * recognise a resource URL and read its index and type.
 */
#include "themehost/VTURLProtocol.h"

#include "platform/VTArrayAdditions.h"
#include "platform/VTValue.h"
#include "themehost/VTStringAdditions.h"

// These strings are the keys of the properties map, so whoever fills the map must use the same
// constants; a misspelt key reads as a missing value, not as an error.
const QString VTURLProtocol::ImageInfoProperty = QStringLiteral("imageInfo");
const QString VTURLProtocol::ScalingProperty = QStringLiteral("scaling");
const QString VTURLProtocol::PadImageProperty = QStringLiteral("padImage");
const QString VTURLProtocol::ThumbnailExportSizeDiffersProperty = QStringLiteral("thumbnailExportSizeDiffers");
const QString VTURLProtocol::MinimumThumbnailExportSizeProperty = QStringLiteral("minimumThumbnailExportSize");

namespace {

// Image information keys; each key's value is its own name. Replace these with the shared key
// constants once the image information dictionaries are part of the build.
const QString kPlaceholderKey = QStringLiteral("VTImageInfoPlaceholderKey");
const QString kURLKey = QStringLiteral("VTImageInfoURLKey");
const QString kCellSizeKey = QStringLiteral("VTImageInfoCellSizeKey");
const QString kWillOutputDoubleSizeKey = QStringLiteral("VTImageInfoWillOutputDoubleSizeKey");
const QString kWillOutputOriginalSizeKey = QStringLiteral("VTImageInfoWillOutputOriginalSizeKey");
const QString kMinimumSizeKey = QStringLiteral("VTImageInfoMinimumSizeKey");
const QString kThumbScaleKey = QStringLiteral("VTImageInfoThumbScaleKey");
const QString kThumbOffsetKey = QStringLiteral("VTImageInfoThumbOffsetKey");
const QString kThumbRotationKey = QStringLiteral("VTImageInfoThumbRotationKey");
const QString kThumbCropKey = QStringLiteral("VTImageInfoThumbCropKey");
const QString kLargeScaleKey = QStringLiteral("VTImageInfoLargeScaleKey");
const QString kLargeOffsetKey = QStringLiteral("VTImageInfoLargeOffsetKey");
const QString kLargeRotationKey = QStringLiteral("VTImageInfoLargeRotationKey");
const QString kLargeCropKey = QStringLiteral("VTImageInfoLargeCropKey");
const QString kPaddedImageColourKey = QStringLiteral("VTImageInfoPaddedImageColourKey");
const QString kPaddedSizeKey = QStringLiteral("VTImageInfoPaddedSizeKey");

// Missing values and the null object read as zero, as a message to nil would answer.
bool boolValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.isValid() && value.toBool();
}

// An explicit fallback lets the caller choose what a missing number means; a stored zero is
// returned as zero and does not trigger it.
double doubleValue(const QVariantMap &map, const QString &key, double fallback)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.isValid() ? value.toDouble() : fallback;
}

int intValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.isValid() ? value.toInt() : 0;
}

QSizeF sizeValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.canConvert<QSizeF>() ? value.toSizeF() : QSizeF(0, 0);
}

QPointF pointValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.canConvert<QPointF>() ? value.toPointF() : QPointF(0, 0);
}

// Cell, padded and minimum sizes all pass through here with the same flag, so they stay in the
// same pixel scale.
QSizeF doubledWhen(bool retina, const QSizeF &size)
{
    return retina ? size * 2 : size;
}

} // namespace

// An empty renderer is accepted here; dataForRequest tests for it before calling.
VTURLProtocol::VTURLProtocol(VTPreviewJPEGRenderer renderer) : m_renderer(std::move(renderer))
{
}

VTPreviewJPEGRenderer VTURLProtocol::defaultRenderer()
{
    // Hook for the JPEG renderer: until it is linked in, nothing is rendered.
    return [](const VTPreviewRenderCall &) { return QByteArray(); };
}

QString VTURLProtocol::vistrelResourceStringFromURL(const QUrl &url)
{
    // In the fully encoded form a question mark inside a file name stays %3F, so it cannot be
    // mistaken for the start of the query. For example, "a/b.vistrel?n=2" is reduced to
    // "b.vistrel?n=2" and then to "b.vistrel".
    QString string = url.toString(QUrl::FullyEncoded);
    // The last path component: trailing slashes do not count, a lone "/" is its own component.
    while (string.size() > 1 && string.endsWith(QLatin1Char('/')))
        string.chop(1);
    if (string != QLatin1String("/"))
        string = string.mid(string.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype question = string.lastIndexOf(QLatin1Char('?'));
    return question < 0 ? string : string.left(question);
}

bool VTURLProtocol::isVistrelResourceRequestString(const QString &string)
{
    // The marker may stand anywhere in the string, not just at its end, and its case must match.
    return string.contains(QLatin1String(".vistrel"), Qt::CaseSensitive);
}

bool VTURLProtocol::isVistrelResourceRequestURL(const QUrl &url)
{
    return isVistrelResourceRequestString(vistrelResourceStringFromURL(url));
}

VTResourceRequestInfo VTURLProtocol::requestInfoFromString(const QString &string)
{
    // Other strings are turned away before parsing, so the index and type helpers see only strings
    // that contain the marker.
    if (!isVistrelResourceRequestString(string))
        return {VTNotFound, VTResourceRequestTypeNone};
    return {VTStringAdditions::imageIndexValue(string),
            typeStringToType(VTStringAdditions::imageTypeString(string))};
}

VTResourceRequestInfo VTURLProtocol::requestInfoFromURL(const QUrl &url)
{
    return requestInfoFromString(vistrelResourceStringFromURL(url));
}

VTResourceRequestType VTURLProtocol::typeStringToType(const QString &string)
{
    // The words must match exactly; "Thumb" or an empty string gives none, which later stops the
    // request from being rendered.
    if (string == QLatin1String("thumb"))
        return VTResourceRequestTypeThumb;
    if (string == QLatin1String("image"))
        return VTResourceRequestTypeImage;
    return VTResourceRequestTypeNone;
}

VTPreviewRenderCall VTURLProtocol::renderCallForRequest(const QUrl &url, const QVariantMap &properties)
{
    VTPreviewRenderCall call;
    const QVariant infoValue = VTValue::withoutNull(properties.value(ImageInfoProperty));
    // This early return and the later ones rely on a new call starting with the kind none, so kind
    // must not be set before the checks are done.
    if (!infoValue.canConvert<QVariantMap>())
        return call;
    const QVariantMap info = infoValue.toMap();

    call.placeholder = boolValue(info, kPlaceholderKey);
    const QVariant urlValue = VTValue::withoutNull(info.value(kURLKey));
    call.url = urlValue.toUrl();
    // Original-size output is never doubled, whatever the double-size flag says.
    call.retina = boolValue(info, kWillOutputDoubleSizeKey) && !boolValue(info, kWillOutputOriginalSizeKey);

    // The index in the URL is not read: the document chose the information by it already.
    const VTResourceRequestType kind = requestInfoFromURL(url).type;
    // With retina on, a cell of 200 by 150 becomes 400 by 300.
    call.cellSize = doubledWhen(call.retina, sizeValue(info, kCellSizeKey));
    // Written as a negated test so that a NaN side is refused along with zero and negative ones.
    if (!(call.cellSize.width() > 0 && call.cellSize.height() > 0))
        return call;

    // Placeholders have no adjustments made by the user, so their zoom, offset, rotation and crop
    // keep the call's initial values.
    if (!call.placeholder) {
        call.thumbZoom = doubleValue(info, kThumbScaleKey, 0.0);
        call.thumbOffset = pointValue(info, kThumbOffsetKey);
        call.thumbRotation = intValue(info, kThumbRotationKey);
        call.thumbCrop = sizeValue(info, kThumbCropKey);
        call.largeZoom = doubleValue(info, kLargeScaleKey, 0.0);
        call.largeOffset = pointValue(info, kLargeOffsetKey);
        call.largeRotation = intValue(info, kLargeRotationKey);
        call.largeCrop = sizeValue(info, kLargeCropKey);
    }
    call.scaling = intValue(properties, ScalingProperty);
    const bool padImage = boolValue(properties, PadImageProperty);

    if (kind == VTResourceRequestTypeImage) {
        // Padding only applies to scaled-to-fit images.
        call.pad = call.scaling == 0 && padImage;
        // The padded size is doubled like the cell, or the padding would not fit the enlarged
        // picture. Without a usable colour the call keeps its initial one.
        if (call.pad) {
            call.paddedSize = doubledWhen(call.retina, sizeValue(info, kPaddedSizeKey));
            const QVariant colour = VTValue::withoutNull(info.value(kPaddedImageColourKey));
            if (colour.canConvert<QColor>())
                call.paddingColour = colour.value<QColor>();
        }
    } else if (kind == VTResourceRequestTypeThumb) {
        call.useMinimumSize = boolValue(properties, ThumbnailExportSizeDiffersProperty);
        if (call.useMinimumSize) {
            // The size in the image information wins; the general one from the properties is used
            // only if both sides are 0. With 0 by 0 there, 100 by 80 in the properties and retina
            // on, the minimum becomes 200 by 160.
            QSizeF minimum = sizeValue(info, kMinimumSizeKey);
            if (minimum.width() == 0 && minimum.height() == 0)
                minimum = sizeValue(properties, MinimumThumbnailExportSizeProperty);
            call.minimumSize = doubledWhen(call.retina, minimum);
        }
    } else {
        return call;
    }
    // Set last, because a kind other than none tells dataForRequest that the call is complete.
    call.kind = kind;
    return call;
}

QByteArray VTURLProtocol::dataForRequest(const QUrl &url, const QVariantMap &properties) const
{
    const VTPreviewRenderCall call = renderCallForRequest(url, properties);
    // Empty data covers both an unservable request and a missing renderer, so the caller cannot
    // tell them apart from the result.
    if (call.kind == VTResourceRequestTypeNone || !m_renderer)
        return QByteArray();
    return m_renderer(call);
}
