#include "TSSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Absent = VTThemeSetting::WhenAbsent;
using Undo = VTThemeSetting::UndoForm;

QVariant rgb(int red, int green, int blue)
{
    return QVariant::fromValue(VTColorAdditions::colorWithIntegerDeviceRed(red, green, blue, 1.0));
}

QVariant hex(const char *hex)
{
    return QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QLatin1String(hex), 1.0));
}

QVariant integer(qint64 value)
{
    return QVariant(value);
}

QString key(const char *action)
{
    return QStringLiteral("tsPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// Four switches carry the sliding theme's action-name keys; kept as they are, since the string
// tables of both themes hold them.
QString lxKey(const char *action)
{
    return QStringLiteral("lxPlugIn.set%1ActionName").arg(QLatin1String(action));
}

int code(TSLiveUpdate update)
{
    return int(update);
}

constexpr double Opacity = 1.0;
constexpr double Border = 50;
constexpr double Radius = 100;
constexpr double FontSize = 72;
constexpr double Angle = 359;
constexpr double Offset = 50;
constexpr double Blur = 50;

} // namespace

const std::vector<VTThemeSetting> &tsSettingsTable()
{
    using U = TSLiveUpdate;
    static const std::vector<VTThemeSetting> table = {
        {"gridBackgroundColour", Type::Colour, rgb(243, 241, 240), "TSGridBackgroundColourKey", Absent::UseZero, {},
         key("GridBackgroundColour"), "Grid Background Color", Undo::SetValueForKey, {}, code(U::GridRules), TSGridPanel},
        {"gridBackgroundOpacity", Type::Float, QVariant(0.9f), "TSGridBackgroundOpacityKey", Absent::UseZero, {},
         key("GridBackgroundOpacity"), "Grid Background Opacity", Undo::SetValueForKey, {}, code(U::GridRules),
         TSGridPanel, 0, Opacity},
        {"headerBackgroundColour", Type::Colour, rgb(250, 250, 250), "TSHeaderBackgroundColourKey", Absent::UseZero, {},
         key("HeaderBackgroundColour"), "Header Background Color", Undo::SetValueForKey, {}, code(U::HeaderRules),
         TSHeaderPanel},
        {"headerBackgroundOpacity", Type::Float, QVariant(0.9f), "TSHeaderBackgroundOpacityKey", Absent::UseZero, {},
         key("HeaderBackgroundOpacity"), "Header Background Opacity", Undo::SetValueForKey, {}, code(U::HeaderRules),
         TSHeaderPanel, 0, Opacity},
        {"headerButtonColour", Type::Colour, hex("#858081"), "TSHeaderButtonColourKey", Absent::UseZero, {},
         key("HeaderButtonColour"), "Header Button Color", Undo::SetValueForKey, {}, code(U::HeaderRules), TSHeaderPanel},
        {"headerButtonBackgroundColour", Type::Colour, rgb(210, 200, 200), "TSHeaderButtonBackgroundColourKey",
         Absent::UseZero, {}, key("HeaderButtonBackgroundColour"), "Header Button Background Color",
         Undo::SetValueForKey, {}, code(U::HeaderRules), TSHeaderPanel},
        {"headerButtonBackgroundOpacity", Type::Float, QVariant(0.1f), "TSHeaderButtonBackgroundOpacityKey",
         Absent::UseZero, {}, key("HeaderButtonBackgroundOpacity"), "Header Button Background Opacity",
         Undo::SetValueForKey, {}, code(U::HeaderRules), TSHeaderPanel, 0, Opacity},
        {"headerButtonHoverColour", Type::Colour, hex("#800000"), "TSHeaderButtonHoverColourKey", Absent::UseZero, {},
         key("HeaderButtonHoverColour"), "Header Button Hover Color", Undo::SetValueForKey, {}, code(U::HeaderRules),
         TSHeaderPanel},
        {"headerButtonDisabledColour", Type::Colour, hex("#AAA"), "TSHeaderButtonDisabledColourKey", Absent::UseZero, {},
         key("HeaderButtonDisabledColour"), "Header Button Disabled Color", Undo::SetValueForKey, {},
         code(U::HeaderRules), TSHeaderPanel},
        {"headerFont", Type::Font, QVariant(QStringLiteral("Palatino")), "TSHeaderFontKey", Absent::UseZero, {},
         key("HeaderFont"), "Header Font", Undo::SetValueForKey, {}, code(U::HeaderFont), TSHeaderPanel},
        {"headerFontSize", Type::Integer, integer(20), "TSHeaderFontSizeKey", Absent::UseZero, {}, key("HeaderFontSize"),
         "Header Font Size", Undo::SetValueForKey, {}, code(U::HeaderRules), TSHeaderPanel, 6, FontSize},
        {"headerFontColour", Type::Colour, hex("#858081"), "TSHeaderFontColourKey", Absent::UseZero, {},
         key("HeaderFontColour"), "Header Font Color", Undo::SetValueForKey, {}, code(U::HeaderRules), TSHeaderPanel},
        {"initialThumbStackShown", Type::Bool, QVariant(true), "TSInitialThumbStackShownKey", Absent::UseZero, {},
         key("InitialThumbStackShown"), "Show Initial Thumbnail Stack", Undo::UndoManagerAddition,
         "undo/redo action name when changing the show initial thumbnail stack setting", code(U::ThumbStack),
         TSInitialThumbPanel},
        {"initialThumbBorderColour", Type::Colour, rgb(255, 255, 255), "TSInitialThumbBorderColourKey", Absent::UseZero,
         {}, key("InitialThumbBorderColour"), "Initial Thumbnail Border Color", Undo::SetValueForKey, {},
         code(U::InitialThumbRules), TSInitialThumbPanel},
        {"initialThumbBorderSize", Type::Integer, integer(2), "TSInitialThumbBorderSizeKey", Absent::UseZero, {},
         key("InitialThumbBorderSize"), "Initial Thumbnail Border Size", Undo::SetValueForKey, {},
         code(U::InitialThumbSize), TSInitialThumbPanel, 0, Border},
        {"initialThumbShadowColour", Type::Colour, QVariant::fromValue(QColor::fromRgbF(190 / 255.0, 190 / 255.0, 190 / 255.0)),
         "TSInitialThumbShadowColourKey", Absent::UseZero, {}, key("InitialThumbShadowColour"),
         "Initial Thumbnail Shadow Color", Undo::SetValueForKey, {}, code(U::InitialThumbRules), TSInitialThumbPanel},
        {"initialThumbShadowAngle", Type::Integer, integer(180), "TSInitialThumbShadowAngleKey", Absent::UseZero, {},
         key("InitialThumbShadowAngle"), "Initial Thumbnail Shadow Angle", Undo::SetValueForKey, {},
         code(U::InitialThumbRules), TSInitialThumbPanel, 0, Angle},
        {"initialThumbShadowOffset", Type::Integer, integer(1), "TSInitialThumbShadowOffsetKey", Absent::UseZero, {},
         key("InitialThumbShadowOffset"), "Initial Thumbnail Shadow Offset", Undo::SetValueForKey, {},
         code(U::InitialThumbRules), TSInitialThumbPanel, 0, Offset},
        {"initialThumbShadowBlur", Type::Integer, integer(3), "TSInitialThumbShadowBlurKey", Absent::UseZero, {},
         key("InitialThumbShadowBlur"), "Initial Thumbnail Shadow Blur", Undo::SetValueForKey, {},
         code(U::InitialThumbRules), TSInitialThumbPanel, 0, Blur},
        // The two switches live in the section headers, not in a panel.
        {"showThumbs", Type::Bool, QVariant(true), "TSShowThumbsKey", Absent::KeepCurrent, {}, lxKey("ShowThumbs"),
         "Skip Thumbnails", Undo::SetValueForKey, {}, code(U::ShowThumbs)},
        {"showImages", Type::Bool, QVariant(true), "TSShowImagesKey", Absent::KeepCurrent, {}, lxKey("ShowImages"),
         "Skip Images", Undo::SetValueForKey, {}, code(U::ShowImages)},
        {"thumbBorderSize", Type::Integer, integer(2), "TSThumbBorderSizeKey", Absent::UseAbsentValue, integer(15),
         key("ThumbBorderSize"), "Thumbnail Border Size", Undo::SetValueForKey, {}, code(U::ThumbRulesAndBorderWidth),
         TSThumbPanel, 0, Border},
        {"thumbBorderRadius", Type::Integer, integer(0), "TSThumbBorderRadiusKey", Absent::UseZero, {},
         key("ThumbBorderRadius"), "Thumbnail Border Radius", Undo::SetValueForKey, {}, code(U::ThumbRules),
         TSThumbPanel, 0, Radius},
        {"thumbBorderColour", Type::Colour, hex("#FAFAFF"), "TSThumbBorderColourKey", Absent::KeepCurrent, {},
         key("ThumbBorderColour"), "Thumbnail Border Color", Undo::SetValueForKey, {}, code(U::ThumbRules), TSThumbPanel},
        {"thumbTitlesEnabled", Type::Bool, QVariant(true), "TSThumbTitlesEnabledKey", Absent::KeepCurrent, {},
         lxKey("ThumbTitlesEnabled"), "Enable Thumbnail Titles", Undo::SetValueForKey, {}, code(U::ThumbTitles),
         TSThumbPanel},
        {"thumbTitleFont", Type::Font, QVariant(QStringLiteral("Palatino")), "TSThumbTitleFontKey", Absent::UseZero, {},
         key("ThumbTitleFont"), "Thumbnail Title Font", Undo::SetValueForKey, {}, code(U::ThumbTitleFont), TSThumbPanel},
        {"thumbTitleFontSize", Type::Integer, integer(20), "TSThumbTitleFontSizeKey", Absent::UseZero, {},
         key("ThumbTitleFontSize"), "Thumbnail Title Font Size", Undo::SetValueForKey, {},
         code(U::ThumbRulesAndBorderWidth), TSThumbPanel, 6, FontSize},
        {"thumbTitleFontColour", Type::Colour, hex("#858081"), "TSThumbTitleFontColourKey", Absent::UseZero, {},
         key("ThumbTitleFontColour"), "Thumbnail Title Font Color", Undo::SetValueForKey, {}, code(U::ThumbRules),
         TSThumbPanel},
        {"imageBackgroundColour", Type::Colour, hex("FAFAFF"), "TSImageBackgroundColourKey", Absent::UseZero, {},
         key("ImageBackgroundColour"), "Image Background Color", Undo::SetValueForKey, {}, code(U::ImageRules),
         TSImagePanel},
        {"imageBorderSize", Type::Integer, integer(2), "TSImageBorderSizeKey", Absent::UseAbsentValue, integer(15),
         key("ImageBorderSize"), "Image Border Size", Undo::SetValueForKey, {}, code(U::ImageRulesAndBorderWidth),
         TSImagePanel, 0, Border},
        {"imageBorderRadius", Type::Integer, integer(0), "TSImageBorderRadiusKey", Absent::UseZero, {},
         key("ImageBorderRadius"), "Image Border Radius", Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel, 0,
         Radius},
        {"imageShadowColour", Type::Colour, hex("#DDD"), "TSImageShadowColourKey", Absent::UseZero, {},
         key("ImageShadowColour"), "Image Shadow Color", Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel},
        {"imageShadowAngle", Type::Integer, integer(180), "TSImageShadowAngleKey", Absent::UseZero, {},
         key("ImageShadowAngle"), "Image Shadow Angle", Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel, 0,
         Angle},
        {"imageShadowOffset", Type::Integer, integer(1), "TSImageShadowOffsetKey", Absent::UseZero, {},
         key("ImageShadowOffset"), "Image Shadow Offset", Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel, 0,
         Offset},
        {"imageShadowBlur", Type::Integer, integer(3), "TSImageShadowBlurKey", Absent::UseZero, {}, key("ImageShadowBlur"),
         "Image Shadow Blur", Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel, 0, Blur},
        {"imageDescriptionsEnabled", Type::Bool, QVariant(true), "TSImageDescriptionsEnabledKey", Absent::KeepCurrent, {},
         lxKey("ImageDescriptionsEnabled"), "Enable Image Captions", Undo::SetValueForKey, {},
         code(U::ImageDescriptions), TSImagePanel},
        {"imageDescriptionBackgroundColour", Type::Colour, hex("EDECE9"), "TSImageDescriptionBackgroundColourKey",
         Absent::UseZero, {}, key("ImageCaptionBackgroundColour"), "Image Caption Background Color",
         Undo::SetValueForKey, {}, code(U::ImageRules), TSImagePanel},
        {"imageDescriptionFont", Type::Font, QVariant(QStringLiteral("Palatino")), "TSImageDescriptionFontKey",
         Absent::UseZero, {}, key("ImageCaptionFont"), "Image Caption Font", Undo::SetValueForKey, {},
         code(U::ImageDescriptionFont), TSImagePanel},
        {"imageDescriptionFontSize", Type::Integer, integer(16), "TSImageDescriptionFontSizeKey", Absent::UseZero, {},
         key("ImageCaptionFontSize"), "Image Caption Font Size", Undo::SetValueForKey, {}, code(U::ImageRules),
         TSImagePanel, 6, FontSize},
        {"imageDescriptionFontColour", Type::Colour, rgb(100, 126, 113), "TSImageDescriptionFontColourKey",
         Absent::UseZero, {}, key("ImageCaptionFontColour"), "Image Caption Font Color", Undo::SetValueForKey, {},
         code(U::ImageRules), TSImagePanel},
    };
    Q_ASSERT(table.size() == TSSettingCount);
    return table;
}
