// Tessal's forty settings as a user meets them: default, a value that differs, the Edit menu's
// name of the change, the key in the settings archive and what an archive without that key reads as.

#include "themes/ThemeConformanceCase.h"

#include "themehost/contract/VTThemeIdentifiers.h"

#include <QColor>

namespace {

using namespace ThemeCaseValues;

// Takes the place of a missing-key value in five rows: showThumbs, showImages, thumbBorderColour,
// thumbTitlesEnabled and imageDescriptionsEnabled. Those rows name no fixed reading such as false
// or NoColour, so the marker must not be replaced by the default, even though that may look the
// same for a fresh theme. It is defined above the table and the macro so that it is initialised
// before anything later in this file that uses it during static initialisation.
const QVariant Keeps = ThemeSettingCase::KeepsItsValue();

// Lists the expectations group by group: grid, header, initial thumbnail stack, thumbnails, images
// and image captions. Several defaults are shared, for example #858081 by the header button, the
// header font and the thumbnail title, so a default alone cannot show which setting was read. The
// changed colours do the telling apart, as no two are equal: those three become #010203, #0d0e0f
// and #191a1b. A new colour row should keep to this and bring a value not yet in the table.
ThemeConformanceCase tessalCases()
{
    // The menu names of showThumbs and showImages are worded the other way round, "Skip
    // Thumbnails" and "Skip Images", while the values in the row are those of the setting itself:
    // true by default, false after the change. Nothing in the row is inverted to suit the wording.
    // Apart from the rows that use the marker, only the two border radii read as their default, 0,
    // when the key is missing; the border sizes start at 2 and read as 15. The f suffixes matter
    // because 0.9f and 0.1f do not equal the doubles 0.9 and 0.1.
    return {
        "Tessal",
        VTThemeIdentifierTessal,
        QStringLiteral(VISTREL_PLUGINS_DIR),
        QStringLiteral("TSDocumentVersionKey"),
        1,
        {
            {"gridBackgroundColour", colour("#f3f1f0"), colour("#102030"), "Grid Background Color",
             "TSGridBackgroundColourKey", NoColour},
            {"gridBackgroundOpacity", 0.9f, 0.5f, "Grid Background Opacity", "TSGridBackgroundOpacityKey", 0.0f},
            {"headerBackgroundColour", colour("#fafafa"), colour("#112233"), "Header Background Color",
             "TSHeaderBackgroundColourKey", NoColour},
            {"headerBackgroundOpacity", 0.9f, 0.25f, "Header Background Opacity", "TSHeaderBackgroundOpacityKey", 0.0f},
            {"headerButtonColour", colour("#858081"), colour("#010203"), "Header Button Color",
             "TSHeaderButtonColourKey", NoColour},
            {"headerButtonBackgroundColour", colour("#d2c8c8"), colour("#040506"), "Header Button Background Color",
             "TSHeaderButtonBackgroundColourKey", NoColour},
            {"headerButtonBackgroundOpacity", 0.1f, 0.75f, "Header Button Background Opacity",
             "TSHeaderButtonBackgroundOpacityKey", 0.0f},
            {"headerButtonHoverColour", colour("#800000"), colour("#070809"), "Header Button Hover Color",
             "TSHeaderButtonHoverColourKey", NoColour},
            {"headerButtonDisabledColour", colour("#aaaaaa"), colour("#0a0b0c"), "Header Button Disabled Color",
             "TSHeaderButtonDisabledColourKey", NoColour},
            {"headerFont", font("Palatino"), font("Georgia"), "Header Font", "TSHeaderFontKey", NoFont},
            {"headerFontSize", integer(20), integer(31), "Header Font Size", "TSHeaderFontSizeKey", integer(0)},
            {"headerFontColour", colour("#858081"), colour("#0d0e0f"), "Header Font Color", "TSHeaderFontColourKey",
             NoColour},
            {"initialThumbStackShown", true, false, "Show Initial Thumbnail Stack", "TSInitialThumbStackShownKey", false},
            {"initialThumbBorderColour", colour("#ffffff"), colour("#101112"), "Initial Thumbnail Border Color",
             "TSInitialThumbBorderColourKey", NoColour},
            {"initialThumbBorderSize", integer(2), integer(7), "Initial Thumbnail Border Size",
             "TSInitialThumbBorderSizeKey", integer(0)},
            {"initialThumbShadowColour", colour("#bebebe"), colour("#131415"), "Initial Thumbnail Shadow Color",
             "TSInitialThumbShadowColourKey", NoColour},
            {"initialThumbShadowAngle", integer(180), integer(45), "Initial Thumbnail Shadow Angle",
             "TSInitialThumbShadowAngleKey", integer(0)},
            {"initialThumbShadowOffset", integer(1), integer(6), "Initial Thumbnail Shadow Offset",
             "TSInitialThumbShadowOffsetKey", integer(0)},
            {"initialThumbShadowBlur", integer(3), integer(9), "Initial Thumbnail Shadow Blur",
             "TSInitialThumbShadowBlurKey", integer(0)},
            // The two switches are the checkboxes of the Thumbnails and Images section headers.
            {"showThumbs", true, false, "Skip Thumbnails", "TSShowThumbsKey", Keeps, false},
            {"showImages", true, false, "Skip Images", "TSShowImagesKey", Keeps, false},
            // Archives that predate the border sizes read them as 15.
            {"thumbBorderSize", integer(2), integer(11), "Thumbnail Border Size", "TSThumbBorderSizeKey", integer(15)},
            {"thumbBorderRadius", integer(0), integer(14), "Thumbnail Border Radius", "TSThumbBorderRadiusKey",
             integer(0)},
            {"thumbBorderColour", colour("#fafaff"), colour("#161718"), "Thumbnail Border Color",
             "TSThumbBorderColourKey", Keeps},
            {"thumbTitlesEnabled", true, false, "Enable Thumbnail Titles", "TSThumbTitlesEnabledKey", Keeps},
            {"thumbTitleFont", font("Palatino"), font("Verdana"), "Thumbnail Title Font", "TSThumbTitleFontKey", NoFont},
            {"thumbTitleFontSize", integer(20), integer(12), "Thumbnail Title Font Size", "TSThumbTitleFontSizeKey",
             integer(0)},
            {"thumbTitleFontColour", colour("#858081"), colour("#191a1b"), "Thumbnail Title Font Color",
             "TSThumbTitleFontColourKey", NoColour},
            {"imageBackgroundColour", colour("#fafaff"), colour("#1c1d1e"), "Image Background Color",
             "TSImageBackgroundColourKey", NoColour},
            {"imageBorderSize", integer(2), integer(8), "Image Border Size", "TSImageBorderSizeKey", integer(15)},
            {"imageBorderRadius", integer(0), integer(10), "Image Border Radius", "TSImageBorderRadiusKey", integer(0)},
            {"imageShadowColour", colour("#dddddd"), colour("#1f2021"), "Image Shadow Color", "TSImageShadowColourKey",
             NoColour},
            {"imageShadowAngle", integer(180), integer(90), "Image Shadow Angle", "TSImageShadowAngleKey", integer(0)},
            {"imageShadowOffset", integer(1), integer(4), "Image Shadow Offset", "TSImageShadowOffsetKey", integer(0)},
            {"imageShadowBlur", integer(3), integer(12), "Image Shadow Blur", "TSImageShadowBlurKey", integer(0)},
            {"imageDescriptionsEnabled", true, false, "Enable Image Captions", "TSImageDescriptionsEnabledKey", Keeps},
            {"imageDescriptionBackgroundColour", colour("#edece9"), colour("#222324"), "Image Caption Background Color",
             "TSImageDescriptionBackgroundColourKey", NoColour},
            {"imageDescriptionFont", font("Palatino"), font("Arial"), "Image Caption Font", "TSImageDescriptionFontKey",
             NoFont},
            {"imageDescriptionFontSize", integer(16), integer(22), "Image Caption Font Size",
             "TSImageDescriptionFontSizeKey", integer(0)},
            {"imageDescriptionFontColour", colour("#647e71"), colour("#252627"), "Image Caption Font Color",
             "TSImageDescriptionFontColourKey", NoColour},
        },
    };
}

} // namespace

// Calls the function by its unqualified name, which works because names in an unnamed namespace
// are visible in the rest of the same file and nowhere else.
VT_THEME_CONFORMANCE_CASES(Tessal, tessalCases());
