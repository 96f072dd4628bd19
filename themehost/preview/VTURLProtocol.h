#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

enum VTResourceRequestType : int {
    VTResourceRequestTypeNone = 0,
    VTResourceRequestTypeThumb = 1,
    VTResourceRequestTypeImage = 2,
};

// Which image, and which kind of it, a preview resource request asks for.
struct VTResourceRequestInfo {
    qsizetype index; // VTNotFound when none
    VTResourceRequestType type;

    bool operator==(const VTResourceRequestInfo &) const = default;
};

// Everything one preview image is rendered from, read out of a request's properties.
struct VTPreviewRenderCall {
    VTResourceRequestType kind = VTResourceRequestTypeNone;
    QUrl url;
    bool placeholder = false;
    bool retina = false;
    QSizeF cellSize;         // already doubled for retina
    // Framing; a placeholder keeps the neutral framing (zoom 1, no offset, rotation or crop).
    double thumbZoom = 1.0;
    QPointF thumbOffset;
    int thumbRotation = 0;
    QSizeF thumbCrop;
    double largeZoom = 1.0;
    QPointF largeOffset;
    int largeRotation = 0;
    QSizeF largeCrop;
    int scaling = 0;
    // Large images only.
    bool pad = false;
    QColor paddingColour;    // invalid when not padded
    QSizeF paddedSize;       // doubled for retina; empty when not padded
    // Thumbnails only: when set, the minimum thumbnail size (doubled for retina).
    bool useMinimumSize = false;
    QSizeF minimumSize;
};

// Turns a render call into JPEG data, or an empty array when nothing can be rendered. Called on
// worker threads, several at once.
using VTPreviewJPEGRenderer = std::function<QByteArray(const VTPreviewRenderCall &)>;

// The preview image server's logic, free of any browser engine: it recognises preview resource
// URLs, parses them, and renders the image a request asks for from the request properties that
// the document attached to it. Keeps no state but its renderer; safe on any thread.
class VTURLProtocol
{
public:
    // Request property keys.
    static const QString ImageInfoProperty;                  // "imageInfo": image information map
    static const QString ScalingProperty;                    // "scaling": integer scaling mode
    static const QString PadImageProperty;                   // "padImage": bool
    static const QString ThumbnailExportSizeDiffersProperty; // "thumbnailExportSizeDiffers": bool
    static const QString MinimumThumbnailExportSizeProperty; // "minimumThumbnailExportSize": QSizeF

    explicit VTURLProtocol(VTPreviewJPEGRenderer renderer = defaultRenderer());

    // The renderer used unless another is given: the export's JPEG renderer, so preview and
    // export images agree.
    static VTPreviewJPEGRenderer defaultRenderer();

    // The last path component of the URL's full string, cut before its last "?".
    static QString vistrelResourceStringFromURL(const QUrl &url);
    static bool isVistrelResourceRequestString(const QString &string);
    static bool isVistrelResourceRequestURL(const QUrl &url);
    static VTResourceRequestInfo requestInfoFromString(const QString &string);
    static VTResourceRequestInfo requestInfoFromURL(const QUrl &url);
    static VTResourceRequestType typeStringToType(const QString &string);

    // What the request's properties say to render. Kind None when there is nothing to render:
    // no information, a cell size that is not positive, or a name of no known kind.
    static VTPreviewRenderCall renderCallForRequest(const QUrl &url, const QVariantMap &properties);

    // JPEG data for the request, or an empty array.
    QByteArray dataForRequest(const QUrl &url, const QVariantMap &properties) const;

private:
    VTPreviewJPEGRenderer m_renderer;
};
