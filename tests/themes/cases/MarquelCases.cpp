// Marquel's nineteen settings as a user meets them: default, another value, the Edit menu's
// name of the change, the archive key and what an archive without that key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

#include <QColor>

namespace {

QVariant rgb(const char *hex)
{
    return QVariant::fromValue(QColor(QLatin1String(hex)));
}

QVariant px(qint64 value)
{
    return QVariant(value);
}

QVariant family(const char *name)
{
    return QVariant(QString::fromLatin1(name));
}

ThemeConformanceCase marquelCases()
{
    const QVariant none = QVariant::fromValue(QColor());
    const QVariant noFont = QVariant(QString());
    return {
        "Marquel",
        VTThemeIdentifierMarquel,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("MQDocumentVersionKey"),
        1,
        {
            {"thumbBorderSize", px(2), px(5), "Thumbnail Border Size", "MQThumbBorderSizeKey", px(0)},
            {"thumbBorderColor", rgb("#ffffff"), rgb("#123456"), "Thumbnail Border Color", "MQThumbBorderColorKey", none},
            {"thumbHoverBorderColor", rgb("#00afff"), rgb("#654321"), "Thumbnail Hover Border Color",
             "MQThumbHoverBorderColorKey", none},
            {"slideshowBackgroundColor", rgb("#09181d"), rgb("#335577"), "Slideshow Background Color",
             "MQSlideshowBackgroundColorKey", none},
            {"slideshowBackgroundOpacity", 0.0f, 0.6f, "Slideshow Background Opacity",
             "MQSlideshowBackgroundOpacityKey", 0.0f},
            {"imageBorderSize", px(0), px(4), "Image Border Size", "MQImageBorderSizeKey", px(0)},
            {"imageBorderColor", rgb("#ffffff"), rgb("#778899"), "Image Border Color", "MQImageBorderColorKey", none},
            {"UIBackgroundColor", rgb("#000000"), rgb("#224466"), "UI Background Color", "MQUIBackgroundColorKey", none},
            {"UIBackgroundOpacity", 0.5f, 0.9f, "UI Background Opacity", "MQUIBackgroundOpacityKey", 0.0f},
            {"UIPadding", px(10), px(16), "UI Padding", "MQUIPaddingKey", px(0)},
            {"UITextColor", rgb("#ffffff"), rgb("#eeddcc"), "UI Text Color", "MQUITextColorKey", none},
            {"UIInfoTextFont", family("Helvetica Neue"), family("Georgia"), "UI Info Text Font", "MQUIInfoTextFontKey",
             noFont},
            {"titleFont", family("Helvetica Neue"), family("Verdana"), "Title Font", "MQTitleFontKey", noFont},
            // A text size no panel makes (0 of a missing key) reads as the smallest one it makes.
            {"titleFontSize", px(13), px(19), "Title Font Size", "MQTitleFontSizeKey", px(6)},
            {"titleColor", rgb("#ffffff"), rgb("#abcdef"), "Title Color", "MQTitleColorKey", none},
            {"captionFont", family("Helvetica Neue"), family("Arial"), "Caption Font", "MQCaptionFontKey", noFont},
            {"captionFontSize", px(12), px(15), "Caption Font Size", "MQCaptionFontSizeKey", px(6)},
            {"captionColor", rgb("#ffffff"), rgb("#fedcba"), "Caption Color", "MQCaptionColorKey", none},
            // The reel's switch is the Thumbnails section's checkbox; an older archive shows the reel.
            {"showThumbs", true, false, "Show/Hide Thumbnails", "MQShowThumbsKey", true, false},
        },
    };
}

} // namespace

VT_THEME_CONFORMANCE_CASES(Marquel, marquelCases());
