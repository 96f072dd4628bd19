// Lumenfix's twenty-nine settings as a user meets them: default, a value that differs, the Edit
// menu's name of the change, the key in the settings archive and what an archive without that
// key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

#include <QColor>

namespace {

using namespace ThemeCaseValues;

const QVariant Keeps = ThemeSettingCase::KeepsItsValue();

ThemeConformanceCase lumenfixCases()
{
    return {
        "Lumenfix",
        VTThemeIdentifierLumenfix,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("LXDocumentVersionKey"),
        1,
        {
            {"controlStyle", qint32(0), qint32(1), "Control Style", "LXControlStyleKey", qint32(0)},
            {"backgroundOverlayColour", colour("#cccccc"), colour("#102030"), "Background Overlay Color",
             "LXBackgroundOverlayColourKey", NoColour},
            {"backgroundOverlayOpacity", 1.0f, 0.5f, "Background Overlay Opacity", "LXBackgroundOverlayOpacityKey", 0.0f},
            {"thumbStackShown", true, false, "Show Thumbnail Stack", "LXThumbStackShownKey", false},
            {"thumbBorderColour", colour("#ffffff"), colour("#010203"), "Thumbnail Border Color",
             "LXThumbBorderColourKey", NoColour},
            {"thumbBorderSize", integer(1), integer(4), "Thumbnail Border Size", "LXThumbBorderSizeKey", integer(0)},
            {"thumbShadowColour", colour("#bebebe"), colour("#040506"), "Thumbnail Shadow Color",
             "LXThumbShadowColourKey", NoColour},
            {"thumbShadowAngle", integer(180), integer(45), "Thumbnail Shadow Angle", "LXThumbShadowAngleKey", integer(0)},
            {"thumbShadowOffset", integer(1), integer(6), "Thumbnail Shadow Offset", "LXThumbShadowOffsetKey", integer(0)},
            {"thumbShadowBlur", integer(3), integer(9), "Thumbnail Shadow Blur", "LXThumbShadowBlurKey", integer(0)},
            {"imageBorderColour", colour("#ffffff"), colour("#070809"), "Image Border Color", "LXImageBorderColourKey",
             NoColour},
            {"imageBorderSize", integer(1), integer(7), "Image Border Size", "LXImageBorderSizeKey", integer(0)},
            {"imageShadowColour", colour("#bebebe"), colour("#0a0b0c"), "Image Shadow Color", "LXImageShadowColourKey",
             NoColour},
            {"imageShadowAngle", integer(180), integer(90), "Image Shadow Angle", "LXImageShadowAngleKey", integer(0)},
            {"imageShadowOffset", integer(1), integer(2), "Image Shadow Offset", "LXImageShadowOffsetKey", integer(0)},
            {"imageShadowBlur", integer(3), integer(12), "Image Shadow Blur", "LXImageShadowBlurKey", integer(0)},
            // The checkbox of the Titles & Captions section header.
            {"captions", true, false, "Captions", "LXCaptionsKey", false, false},
            // The title and caption style keeps its values when a file lacks them (files written
            // with captions off by earlier versions).
            {"captionsAutohide", true, false, "Captions Autohide", "LXCaptionsAutohideKey", Keeps},
            {"titleBackgroundColour", colour("#ff5200"), colour("#0d0e0f"), "Title Background Color",
             "LXTitleBackgroundColourKey", Keeps},
            {"titleBackgroundOpacity", 0.5f, 0.25f, "Title Background Opacity", "LXTitleBackgroundOpacityKey", Keeps},
            {"titleFont", font("Helvetica Neue"), font("Georgia"), "Title Font", "LXTitleFontKey", Keeps},
            {"titleColour", colour("#ffffff"), colour("#101112"), "Title Color", "LXTitleColourKey", Keeps},
            {"titleSize", integer(26), integer(31), "Title Size", "LXTitleSizeKey", Keeps},
            {"captionBackgroundColour", colour("#000000"), colour("#131415"), "Caption Background Color",
             "LXCaptionBackgroundColourKey", Keeps},
            {"captionBackgroundOpacity", 0.6f, 0.75f, "Caption Background Opacity", "LXCaptionBackgroundOpacityKey",
             Keeps},
            {"captionFont", font("Helvetica Neue"), font("Verdana"), "Caption Font", "LXCaptionFontKey", Keeps},
            {"captionColour", colour("#ffffff"), colour("#161718"), "Caption Color", "LXCaptionColourKey", Keeps},
            {"captionSize", integer(16), integer(12), "Caption Size", "LXCaptionSizeKey", Keeps},
            // Last, so that each side of the linked styles keeps its own value while the others
            // are set; a copy leaves the link off.
            {.property = "thumbAndImageSettingsLinked", .defaultValue = false, .otherValue = true,
             .actionName = "Link Settings", .archiveKey = "LXThumbAndImageSettingsLinkedKey", .absentValue = false,
             .copied = false},
        },
    };
}

} // namespace

VT_THEME_CONFORMANCE_CASES(Lumenfix, lumenfixCases());
