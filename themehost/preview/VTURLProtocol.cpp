/*
 * Answers preview image requests: the URL says whether a thumbnail or a large image is wanted, and
 * the attached properties say how to render it. dataForRequest() has renderCallForRequest() read
 * both into one VTPreviewRenderCall and gives that to the renderer, by default one built on
 * VTImageExportHandler. The parsing functions need no instance and leave splitting the name to
 * VTStringAdditions. A kind of None means there is nothing to render and ends in an empty array.
 */
#include "themehost/preview/VTURLProtocol.h"

#include "platform/VTArrayAdditions.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTValue.h"
#include "themehost/export/VTImageExportHandler.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/preview/VTStringAdditions.h"

const QString VTURLProtocol::ImageInfoProperty = QStringLiteral("imageInfo");
const QString VTURLProtocol::ScalingProperty = QStringLiteral("scaling");
const QString VTURLProtocol::PadImageProperty = QStringLiteral("padImage");
const QString VTURLProtocol::ThumbnailExportSizeDiffersProperty = QStringLiteral("thumbnailExportSizeDiffers");
const QString VTURLProtocol::MinimumThumbnailExportSizeProperty = QStringLiteral("minimumThumbnailExportSize");

namespace {

// Missing values and the null object read as zero, as a message to nil would answer.
bool boolValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = VTValue::withoutNull(map.value(key));
    return value.isValid() && value.toBool();
}

// `fallback` covers a missing or null value. One that is present but cannot be converted gives 0
// instead.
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

// canConvert() is false for an invalid variant, so a missing key and a value of an unrelated type
// both read as a zero size.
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

QSizeF doubledWhen(bool retina, const QSizeF &size)
{
    return retina ? size * 2 : size;
}

} // namespace

VTURLProtocol::VTURLProtocol(VTPreviewJPEGRenderer renderer) : m_renderer(std::move(renderer))
{
}

VTPreviewJPEGRenderer VTURLProtocol::defaultRenderer()
{
    return [](const VTPreviewRenderCall &call) {
        // A fresh handler per request: handlers hold their decode and are not shared between threads.
        VTImageExportHandler handler = call.placeholder
            ? VTImageExportHandler(call.url)
            : VTImageExportHandler(call.url, call.thumbZoom, call.thumbOffset, call.thumbRotation, call.thumbCrop,
                                   call.largeZoom, call.largeOffset, call.largeRotation, call.largeCrop);
        switch (call.kind) {
        case VTResourceRequestTypeImage:
            return handler.imageData(call.cellSize, call.retina, call.scaling, call.pad, call.paddingColour,
                                     call.paddedSize);
        case VTResourceRequestTypeThumb:
            return call.useMinimumSize ? handler.thumbData(call.cellSize, call.retina, call.minimumSize, call.scaling)
                                       : handler.thumbData(call.cellSize, call.retina, call.scaling);
        case VTResourceRequestTypeNone:
            break;
        }
        return QByteArray();
    };
}

// A URL ending in "/ts_oc_theme_thumb_12.vistrel?AB" gives "ts_oc_theme_thumb_12.vistrel". The
// string stays percent-encoded, so an encoded "/" or "?" within the name is not taken for a
// separator.
QString VTURLProtocol::vistrelResourceStringFromURL(const QUrl &url)
{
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
    // A looser test than VTStringAdditions::isVistrelResource(): ".vistrel" alone passes here, and
    // requestInfoFromString() then answers VTNotFound and None for it.
    return string.contains(QLatin1String(".vistrel"), Qt::CaseSensitive);
}

bool VTURLProtocol::isVistrelResourceRequestURL(const QUrl &url)
{
    return isVistrelResourceRequestString(vistrelResourceStringFromURL(url));
}

VTResourceRequestInfo VTURLProtocol::requestInfoFromString(const QString &string)
{
    if (!isVistrelResourceRequestString(string))
        return {VTNotFound, VTResourceRequestTypeNone};
    // "ts_oc_theme_thumb_12.vistrel" gives index 12 and the thumbnail type. The two are parsed
    // separately, so a name without digits still yields its kind, with VTNotFound as the index.
    return {VTStringAdditions::imageIndexValue(string),
            typeStringToType(VTStringAdditions::imageTypeString(string))};
}

VTResourceRequestInfo VTURLProtocol::requestInfoFromURL(const QUrl &url)
{
    return requestInfoFromString(vistrelResourceStringFromURL(url));
}

VTResourceRequestType VTURLProtocol::typeStringToType(const QString &string)
{
    if (string == QLatin1String("thumb"))
        return VTResourceRequestTypeThumb;
    if (string == QLatin1String("image"))
        return VTResourceRequestTypeImage;
    return VTResourceRequestTypeNone;
}

VTPreviewRenderCall VTURLProtocol::renderCallForRequest(const QUrl &url, const QVariantMap &properties)
{
    // `kind` starts as None and is set last, so each early return below hands back a call that
    // dataForRequest() will not render, whatever other fields were filled in by then.
    VTPreviewRenderCall call;
    const QVariant infoValue = VTValue::withoutNull(properties.value(ImageInfoProperty));
    if (!infoValue.canConvert<QVariantMap>())
        return call;
    const QVariantMap info = infoValue.toMap();

    call.placeholder = boolValue(info, VTImageInfoPlaceholderKey);
    const QVariant urlValue = VTValue::withoutNull(info.value(VTImageInfoURLKey));
    call.url = urlValue.toUrl();
    // The information's flags decide, exactly as they do for the export.
    call.retina = VTImageInformation::rendersDoubleSize(info);

    // The index in the URL is not read: the document chose the information by it already.
    const VTResourceRequestType kind = requestInfoFromURL(url).type;
    // At double size a 200 × 150 cell becomes 400 × 300.
    call.cellSize = doubledWhen(call.retina, sizeValue(info, VTImageInfoCellSizeKey));
    // The negated form also refuses a NaN side, which a test for `<= 0` would let through.
    if (!(call.cellSize.width() > 0 && call.cellSize.height() > 0))
        return call;

    if (!call.placeholder) {
        // A real image's missing scale reads as 0.0 here; the struct's default of 1.0 survives
        // only for a placeholder.
        call.thumbZoom = doubleValue(info, VTImageInfoThumbScaleKey, 0.0);
        call.thumbOffset = pointValue(info, VTImageInfoThumbOffsetKey);
        call.thumbRotation = intValue(info, VTImageInfoThumbRotationKey);
        call.thumbCrop = sizeValue(info, VTImageInfoThumbCropKey);
        call.largeZoom = doubleValue(info, VTImageInfoLargeScaleKey, 0.0);
        call.largeOffset = pointValue(info, VTImageInfoLargeOffsetKey);
        call.largeRotation = intValue(info, VTImageInfoLargeRotationKey);
        call.largeCrop = sizeValue(info, VTImageInfoLargeCropKey);
    }
    // A missing mode reads as 0, the one value under which padding can apply below.
    call.scaling = intValue(properties, ScalingProperty);
    const bool padImage = boolValue(properties, PadImageProperty);

    if (kind == VTResourceRequestTypeImage) {
        // Padding only applies to scaled-to-fit images.
        call.pad = call.scaling == 0 && padImage;
        if (call.pad) {
            call.paddedSize = doubledWhen(call.retina, sizeValue(info, VTImageInfoPaddedSizeKey));
            const QVariant colour = VTValue::withoutNull(info.value(VTImageInfoPaddedImageColourKey));
            // A missing colour, or a value that is no colour, leaves paddingColour invalid while
            // `pad` stays set.
            if (colour.canConvert<QColor>())
                call.paddingColour = colour.value<QColor>();
        }
    } else if (kind == VTResourceRequestTypeThumb) {
        call.useMinimumSize = boolValue(properties, ThumbnailExportSizeDiffersProperty);
        if (call.useMinimumSize) {
            QSizeF minimum = sizeValue(info, VTImageInfoMinimumSizeKey);
            // The image's own minimum wins unless both sides are 0, so 120 × 0 is kept as it
            // stands. Doubling comes after the choice and treats both sources alike: a fallback of
            // 100 × 80 becomes 200 × 160 at double size.
            if (minimum.width() == 0 && minimum.height() == 0)
                minimum = sizeValue(properties, MinimumThumbnailExportSizeProperty);
            call.minimumSize = doubledWhen(call.retina, minimum);
        }
    } else {
        return call;
    }
    call.kind = kind;
    return call;
}

QByteArray VTURLProtocol::dataForRequest(const QUrl &url, const QVariantMap &properties) const
{
    const VTPreviewRenderCall call = renderCallForRequest(url, properties);
    // Calling an empty std::function throws std::bad_function_call, so an absent renderer is
    // answered with no data instead.
    if (call.kind == VTResourceRequestTypeNone || !m_renderer)
        return QByteArray();
    return m_renderer(call);
}
