// Solenne's twenty-one settings as a user meets them: default, a value that differs, the Edit
// menu's name of the change, the key in the settings archive and what an archive without that
// key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

namespace {

using namespace ThemeCaseValues;

// Expectations for a theme whose names and keys spell "Colour" while the Edit menu says "Color";
// both spellings are exact strings and must stay as they are. The description settings differ
// further: descriptionFontSize is archived under SNDescriptionFontSizeKey but appears in the menu
// as "Caption Font Size". Renaming one side to match the other would change what is expected of
// the theme or of existing archives.
ThemeConformanceCase solenneCases()
{
    // Only imageSlideshow and imageBorderSize read as their default, false and 0, when their key
    // is missing. The shadow angles start at 180 but read as 0, and the slideshow duration starts
    // at 5 and reads as 0.5. Changed values do not repeat among the integers or among the colours:
    // the container angle becomes 90 and the image angle 45, so a mix-up between the two similar
    // groups of shadow settings can be noticed.
    return {
        "Solenne",
        VTThemeIdentifierSolenne,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("SNDocumentVersionKey"),
        1,
        {
            {"containerBackgroundColour", colour("#dddddd"), colour("#102030"), "Container Background Color",
             "SNContainerBackgroundColourKey", NoColour},
            {"containerBorderColour", colour("#ffffff"), colour("#203040"), "Container Border Color",
             "SNContainerBorderColourKey", NoColour},
            {"containerBorderSize", integer(10), integer(4), "Container Border Size", "SNContainerBorderSizeKey",
             integer(0)},
            {"containerShadowColour", colour("#000000"), colour("#304050"), "Container Shadow Color",
             "SNContainerShadowColourKey", NoColour},
            {"containerShadowAngle", integer(180), integer(90), "Container Shadow Angle", "SNContainerShadowAngleKey",
             integer(0)},
            {"containerShadowOffset", integer(2), integer(7), "Container Shadow Offset", "SNContainerShadowOffsetKey",
             integer(0)},
            {"containerShadowBlur", integer(6), integer(12), "Container Shadow Blur", "SNContainerShadowBlurKey",
             integer(0)},
            // The switch is the checkbox of the Slideshow section header.
            {"imageSlideshow", false, true, "Image Slideshow", "SNImageSlideshowKey", false, false},
            // A missing duration would mean a slideshow without pause: it reads as the shortest
            // the panel offers.
            {"imageSlideshowDuration", 5.0f, 2.5f, "Image Slideshow Duration", "SNImageSlideshowDurationKey", 0.5f},
            {"imageBorderColour", colour("#ffffff"), colour("#405060"), "Image Border Color", "SNImageBorderColourKey",
             NoColour},
            {"imageBorderSize", integer(0), integer(3), "Image Border Size", "SNImageBorderSizeKey", integer(0)},
            {"imageShadowColour", colour("#6f6f6f"), colour("#506070"), "Image Shadow Color", "SNImageShadowColourKey",
             NoColour},
            {"imageShadowAngle", integer(180), integer(45), "Image Shadow Angle", "SNImageShadowAngleKey", integer(0)},
            {"imageShadowOffset", integer(2), integer(5), "Image Shadow Offset", "SNImageShadowOffsetKey", integer(0)},
            {"imageShadowBlur", integer(5), integer(9), "Image Shadow Blur", "SNImageShadowBlurKey", integer(0)},
            {"titleFont", font("Helvetica Neue"), font("Verdana"), "Title Font", "SNTitleFontKey", NoFont},
            {"titleFontColour", colour("#4d4d4d"), colour("#607080"), "Title Font Color", "SNTitleFontColourKey",
             NoColour},
            {"titleFontSize", integer(52), integer(40), "Title Font Size", "SNTitleFontSizeKey", integer(0)},
            {"descriptionFont", font("Helvetica Neue"), font("Georgia"), "Caption Font", "SNDescriptionFontKey",
             NoFont},
            {"descriptionFontColour", colour("#7d7d7d"), colour("#708090"), "Caption Font Color",
             "SNDescriptionFontColourKey", NoColour},
            {"descriptionFontSize", integer(30), integer(24), "Caption Font Size", "SNDescriptionFontSizeKey",
             integer(0)},
        },
    };
}

} // namespace

// Passes the finished table on under the name Solenne; the call has to follow the function's
// definition, since nothing declares the function earlier.
VT_THEME_CONFORMANCE_CASES(Solenne, solenneCases());
