// Pebblo's nineteen settings as a user meets them: default, a value that differs, the Edit
// menu's name of the change, the key in the settings archive and what an archive without that
// key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

#include <QColor>

namespace {

using namespace ThemeCaseValues;

// Builds the expectations afresh on each call from literals rather than reading them from the
// theme, so a deliberate change to a default, a menu name or a key has to be made here as well. No
// two changed colours, integers, fonts or opacities in the table are equal: a setting stored under
// another's key would come back with a value that is recognisably not its own.
ThemeConformanceCase pebbloCases()
{
    // An archive key need not follow the setting's name: overlayBackgroundColor is kept under
    // PBSlideshowBackgroundColorKey, so keys must not be derived from names. Fractions need their
    // f suffix, since 0.8f widened to double is about 0.80000001 and does not equal 0.8. Only
    // showImages reads as its default when its key is missing; thumbBorderSize, for one, starts at
    // 1 but reads as 0.
    return {
        "Pebblo",
        VTThemeIdentifierPebblo,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("PBDocumentVersionKey"),
        2,
        {
            // The switch is the checkbox of the Images section header; an archive without it
            // shows the large images.
            {"showImages", true, false, "Show Images", "PBShowImagesKey", true, false},
            {"thumbBorderSize", integer(1), integer(6), "Thumbnail Border Size", "PBThumbBorderSizeKey", integer(0)},
            {"thumbBorderColor", colour("#ffffff"), colour("#102030"), "Thumbnail Border Color",
             "PBThumbBorderColorKey", NoColour},
            {"thumbHoverBorderColor", colour("#ff592a"), colour("#112233"), "Thumbnail Hover Border Color",
             "PBThumbHoverBorderColorKey", NoColour},
            {"overlayBackgroundColor", colour("#000000"), colour("#203040"), "Overlay Background Color",
             "PBSlideshowBackgroundColorKey", NoColour},
            {"overlayBackgroundOpacity", 0.8f, 0.25f, "Overlay Background Opacity", "PBSlideshowBackgroundOpacityKey",
             0.0f},
            {"imageBorderSize", integer(4), integer(9), "Image Border Size", "PBImageBorderSizeKey", integer(0)},
            {"imageBorderColor", colour("#ffffff"), colour("#304050"), "Image Border Color", "PBImageBorderColorKey",
             NoColour},
            {"UIBackgroundColor", colour("#000000"), colour("#405060"), "UI Background Color",
             "PBUIBackgroundColorKey", NoColour},
            {"UIBackgroundOpacity", 0.5f, 0.75f, "UI Background Opacity", "PBUIBackgroundOpacityKey", 0.0f},
            {"UIPadding", integer(15), integer(22), "UI Padding", "PBUIPaddingKey", integer(0)},
            {"UITextColor", colour("#ffffff"), colour("#506070"), "UI Text Color", "PBUITextColorKey", NoColour},
            {"UIInfoTextFont", font("Helvetica Neue"), font("Georgia"), "UI Info Text Font", "PBUIInfoTextFontKey",
             NoFont},
            {"titleFont", font("Helvetica Neue"), font("Verdana"), "Title Font", "PBTitleFontKey", NoFont},
            {"titleFontSize", integer(13), integer(20), "Title Font Size", "PBTitleFontSizeKey", integer(0)},
            {"titleColor", colour("#ffffff"), colour("#607080"), "Title Color", "PBTitleColorKey", NoColour},
            {"captionFont", font("Helvetica Neue"), font("Arial"), "Caption Font", "PBCaptionFontKey", NoFont},
            {"captionFontSize", integer(12), integer(18), "Caption Font Size", "PBCaptionFontSizeKey", integer(0)},
            {"captionColor", colour("#ffffff"), colour("#708090"), "Caption Color", "PBCaptionColorKey", NoColour},
        },
    };
}

} // namespace

// Stands outside the unnamed namespace but in the same file, because pebbloCases() has internal
// linkage and cannot be called from another one.
VT_THEME_CONFORMANCE_CASES(Pebblo, pebbloCases());
