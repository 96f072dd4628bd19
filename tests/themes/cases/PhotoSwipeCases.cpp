// PhotoSwipe's thirty settings as a user meets them: default, a value that differs,
// the Edit menu's name of the change, the key in the settings archive and what an archive without
// that key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

#include <QColor>
#include <QSizeF>

namespace {

using namespace ThemeCaseValues;

// Returns the table by value. Three rows read as their default when the key is missing:
// aspectRatio as 6 by 4, galleryClosing as 0 and iconColor as 0. In the others the two differ:
// booleans that start as true read as false, opacities and font sizes read as zero, and fonts and
// colours read as NoFont and NoColour. The default and the missing-key value are therefore
// separate expectations, and one must not be copied from the other.
ThemeConformanceCase photoSwipeCases()
{
    // galleryClosing and iconColor spell out qint32 where the font sizes use integer(), so the
    // variant holds a 32-bit number; keep that type when editing these rows. For the eight
    // booleans the changed value and the missing-key value are both false, as true is already the
    // default. The changed colours, font names and font sizes do not repeat within their kind, so
    // exchanged keys show up: titleTextColor changes to #101112 and captionTextColor to #131415.
    return {
        "PhotoSwipe",
        VTThemeIdentifierPhotoSwipe,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("PSDocumentVersionKey"),
        1,
        {
            {"linkBackgroundForegroundColors", true, false, "Link Background and Foreground Colors", "PSLinkBackgroundForegroundColorsKey", false},
            {"backgroundColor", colour("#000000"), colour("#102030"), "Background Color", "PSBackgroundColorKey", NoColour},
            {"backgroundOpacity", 1.0f, 0.5f, "Background Opacity", "PSBackgroundOpacityKey", 0.0f},
            {"foregroundColor", colour("#000000"), colour("#112233"), "Foreground Color", "PSForegroundColorKey", NoColour},
            {"foregroundOpacity", 0.3f, 0.75f, "Foreground Opacity", "PSForegroundOpacityKey", 0.0f},
            {"aspectRatio", QSizeF(6, 4), QSizeF(16, 9), "Aspect Ratio", "PSAspectRatioKey", QSizeF(6, 4)},
            {"galleryClosing", qint32(0), qint32(1), "Gallery Closing", "PSGalleryClosingKey", qint32(0)},
            {"iconColor", qint32(0), qint32(1), "Icon Color", "PSIconColorKey", qint32(0)},
            {"enableCounter", true, false, "Enable/Disable Image Counter Button", "PSEnableCounterKey", false},
            {"enableZoom", true, false, "Enable/Disable Zoom Button", "PSEnableZoomKey", false},
            {"enableFullscreen", true, false, "Enable/Disable Fullscreen Button", "PSEnableFullscreenKey", false},
            {"enableShare", true, false, "Enable/Disable Share Button", "PSEnableShareKey", false},
            {"enableClose", true, false, "Enable/Disable Close Button", "PSEnableCloseKey", false},
            {"enableTitle", true, false, "Enable/Disable Title", "PSEnableTitleKey", false},
            {"enableCaption", true, false, "Enable/Disable Caption", "PSEnableCaptionKey", false},
            {"counterTextFont", font("Helvetica Neue"), font("Georgia"), "Counter Font", "PSCounterTextFontKey", NoFont},
            {"counterTextFontSize", integer(13), integer(20), "Counter Font Size", "PSCounterTextFontSizeKey", integer(0)},
            {"counterTextColor", colour("#ffffff"), colour("#010203"), "Counter Text Color", "PSCounterTextColorKey", NoColour},
            {"shareTextFont", font("Helvetica Neue"), font("Verdana"), "Share Font", "PSShareTextFontKey", NoFont},
            {"shareTextFontSize", integer(14), integer(18), "Share Font Size", "PSShareTextFontSizeKey", integer(0)},
            {"shareTextColor", colour("#000000"), colour("#040506"), "Share Text Color", "PSShareTextColorKey", NoColour},
            {"shareTextHoverColor", colour("#ffffff"), colour("#070809"), "Share Text Hover Color", "PSShareTextHoverColorKey", NoColour},
            {"shareTextBackgroundColor", colour("#ffffff"), colour("#0a0b0c"), "Share Text Background Color", "PSShareTextBackgroundColorKey", NoColour},
            {"shareTextBackgroundHoverColor", colour("#ff6e6e"), colour("#0d0e0f"), "Share Text Background Hover Color", "PSShareTextBackgroundHoverColorKey", NoColour},
            {"titleTextFont", font("Helvetica Neue"), font("Arial"), "Title Font", "PSTitleTextFontKey", NoFont},
            {"titleTextFontSize", integer(12), integer(24), "Title Font Size", "PSTitleTextFontSizeKey", integer(0)},
            {"titleTextColor", colour("#ffffff"), colour("#101112"), "Title Color", "PSTitleTextColorKey", NoColour},
            {"captionTextFont", font("Helvetica Neue"), font("Palatino"), "Caption Font", "PSCaptionTextFontKey", NoFont},
            {"captionTextFontSize", integer(15), integer(22), "Caption Font Size", "PSCaptionTextFontSizeKey", integer(0)},
            {"captionTextColor", colour("#ffffff"), colour("#131415"), "Caption Color", "PSCaptionTextColorKey", NoColour},
        },
    };
}

} // namespace

// The first argument is a bare name, not a string, and differs from theme to theme; the second is
// an expression that calls the function above.
VT_THEME_CONFORMANCE_CASES(PhotoSwipe, photoSwipeCases());
