/*
 * Describes each Tessal setting as one row of data: its property name, value type, default,
 * archive key, undo action name, live update and, where it has them, its panel and limits. Small
 * helpers turn colours, numbers and enum values into the forms the rows hold, and
 * tsSettingsTable() builds the rows once and hands out the same vector from then on. A setting is
 * addressed by its TSSetting index, so the rows have to stand in the order of that enum. The live
 * update of a row says which part of the preview page has to follow when the value changes.
 */
#include "TSSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Absent = VTThemeSetting::WhenAbsent;
using Undo = VTThemeSetting::UndoForm;

// Takes components on the 0 to 255 scale, as in rgb(243, 241, 240), and gives an opaque colour.
// Alpha stays at 1.0 because translucency is a setting of its own: gridBackgroundColour, for
// instance, is paired with gridBackgroundOpacity, and the style sheet joins the two only when it
// writes the background. An alpha put in here would be a second source for the same thing.
QVariant rgb(int red, int green, int blue)
{
    return QVariant::fromValue(VTColorAdditions::colorWithIntegerDeviceRed(red, green, blue, 1.0));
}

// The rows pass three spellings: six digits with a hash ("#858081"), three digits with a hash
// ("#AAA") and six digits without one ("EDECE9"). Another parser put in here has to take all of
// them. As in rgb(), alpha is fixed at 1.0.
QVariant hex(const char *hex)
{
    return QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QLatin1String(hex), 1.0));
}

// The qint64 parameter fixes the stored type: integer(20) gives a QVariant holding a 64-bit
// integer, while QVariant(20) would hold an int. Defaults and absent values of the Integer rows
// both go through here, so they share one type, the same one the style sheet uses for borders and
// radii.
QVariant integer(qint64 value)
{
    return QVariant(value);
}

// Puts the action into the name of a string table entry: key("HeaderFont") gives
// "tsPlugIn.setHeaderFontActionName". The action can't be derived from the property name, since
// the caption rows differ: imageDescriptionFont uses "ImageCaptionFont". Changing an argument
// changes the entry that is looked up, not the English text, which is the row's actionName.
QString key(const char *action)
{
    return QStringLiteral("tsPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// Four switches carry the sliding theme's action-name keys; kept as they are, since the string
// tables of both themes hold them.
QString lxKey(const char *action)
{
    // lxKey("ShowThumbs") gives "lxPlugIn.setShowThumbsActionName". The rows that use it are
    // showThumbs, showImages, thumbTitlesEnabled and imageDescriptionsEnabled; the other switch,
    // initialThumbStackShown, goes through key().
    return QStringLiteral("lxPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// The shared row type stores the live update as a plain number, and a scoped enum does not convert
// to one by itself. Numbering follows the declaration, so GridRules is 0, HeaderRules 1 and
// HeaderFont 2. Code that reads the number has to turn it back into a TSLiveUpdate rather than
// compare it with literals, or a new enumerator in the middle would shift the meaning.
int code(TSLiveUpdate update)
{
    return int(update);
}

// Upper limits shared by the numeric rows, so that like settings keep the same range. A row that
// gives no minimum takes the default of VTThemeSetting. Opacities are fractions, with 1.0 as fully
// opaque.
constexpr double Opacity = 1.0;
// Limits the border sizes of the initial thumbnail, the thumbnails and the images. A border counts
// on both sides: at 50 the initial thumbnail's container grows by 100 pixels.
constexpr double Border = 50;
// Limits the outer corner radius of thumbnails and images. The style sheet takes the border off it
// for the inner corners, so 100 with a border of 2 leaves 98 inside.
constexpr double Radius = 100;
// The font size rows pair this with a minimum of 6, so a size stays between 6 and 72.
constexpr double FontSize = 72;
// Whole degrees: 360 would point the same way as 0, so the range ends one short of it and each
// direction has a single value.
constexpr double Angle = 359;
// Shadow offset and blur have separate limits, though equal ones, so either can change without the
// other.
constexpr double Offset = 50;
constexpr double Blur = 50;

} // namespace

// The table is built on the first call, and C++ makes that initialisation happen once even when
// threads meet there. Callers get a reference to the one shared, constant vector, which lives
// until the program ends, so they may keep pointers to its rows. Because it is built on demand,
// the colour and key helpers do not run during static initialisation.
const std::vector<VTThemeSetting> &tsSettingsTable()
{
    using U = TSLiveUpdate;
    // Row order is the contract: tsSettingsTable()[TSHeaderFont] is row 9 and must be headerFont,
    // so a new row goes in at the same place as its enumerator. Designated initialisers must
    // follow the member order of VTThemeSetting, and members left out take their defaults. An
    // absentValue is separate from the default: thumbBorderSize has 2 as default and 15 for an
    // archive without the key, so changing one leaves the other alone. initialThumbBorderSize asks
    // for InitialThumbSize, not just the rules, because the container's maximum width includes the
    // border.
    static const std::vector<VTThemeSetting> table = {
        {.property = "gridBackgroundColour", .type = Type::Colour, .defaultValue = rgb(243, 241, 240),
         .archiveKey = "TSGridBackgroundColourKey", .actionNameKey = key("GridBackgroundColour"),
         .actionName = "Grid Background Color", .liveUpdate = code(U::GridRules), .panel = TSGridPanel},
        {.property = "gridBackgroundOpacity", .type = Type::Float, .defaultValue = QVariant(0.9f),
         .archiveKey = "TSGridBackgroundOpacityKey", .actionNameKey = key("GridBackgroundOpacity"),
         .actionName = "Grid Background Opacity", .liveUpdate = code(U::GridRules), .panel = TSGridPanel,
         .maximum = Opacity},
        {.property = "headerBackgroundColour", .type = Type::Colour, .defaultValue = rgb(250, 250, 250),
         .archiveKey = "TSHeaderBackgroundColourKey", .actionNameKey = key("HeaderBackgroundColour"),
         .actionName = "Header Background Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "headerBackgroundOpacity", .type = Type::Float, .defaultValue = QVariant(0.9f),
         .archiveKey = "TSHeaderBackgroundOpacityKey", .actionNameKey = key("HeaderBackgroundOpacity"),
         .actionName = "Header Background Opacity", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel,
         .maximum = Opacity},
        {.property = "headerButtonColour", .type = Type::Colour, .defaultValue = hex("#858081"),
         .archiveKey = "TSHeaderButtonColourKey", .actionNameKey = key("HeaderButtonColour"),
         .actionName = "Header Button Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "headerButtonBackgroundColour", .type = Type::Colour, .defaultValue = rgb(210, 200, 200),
         .archiveKey = "TSHeaderButtonBackgroundColourKey", .actionNameKey = key("HeaderButtonBackgroundColour"),
         .actionName = "Header Button Background Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "headerButtonBackgroundOpacity", .type = Type::Float, .defaultValue = QVariant(0.1f),
         .archiveKey = "TSHeaderButtonBackgroundOpacityKey", .actionNameKey = key("HeaderButtonBackgroundOpacity"),
         .actionName = "Header Button Background Opacity", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel,
         .maximum = Opacity},
        {.property = "headerButtonHoverColour", .type = Type::Colour, .defaultValue = hex("#800000"),
         .archiveKey = "TSHeaderButtonHoverColourKey", .actionNameKey = key("HeaderButtonHoverColour"),
         .actionName = "Header Button Hover Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "headerButtonDisabledColour", .type = Type::Colour, .defaultValue = hex("#AAA"),
         .archiveKey = "TSHeaderButtonDisabledColourKey", .actionNameKey = key("HeaderButtonDisabledColour"),
         .actionName = "Header Button Disabled Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "headerFont", .type = Type::Font, .defaultValue = QVariant(QStringLiteral("Palatino")),
         .archiveKey = "TSHeaderFontKey", .actionNameKey = key("HeaderFont"), .actionName = "Header Font",
         .liveUpdate = code(U::HeaderFont), .panel = TSHeaderPanel},
        {.property = "headerFontSize", .type = Type::Integer, .defaultValue = integer(20),
         .archiveKey = "TSHeaderFontSizeKey", .actionNameKey = key("HeaderFontSize"),
         .actionName = "Header Font Size", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel, .minimum = 6,
         .maximum = FontSize},
        {.property = "headerFontColour", .type = Type::Colour, .defaultValue = hex("#858081"),
         .archiveKey = "TSHeaderFontColourKey", .actionNameKey = key("HeaderFontColour"),
         .actionName = "Header Font Color", .liveUpdate = code(U::HeaderRules), .panel = TSHeaderPanel},
        {.property = "initialThumbStackShown", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "TSInitialThumbStackShownKey", .actionNameKey = key("InitialThumbStackShown"),
         .actionName = "Show Initial Thumbnail Stack", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = "undo/redo action name when changing the show initial thumbnail stack setting",
         .liveUpdate = code(U::ThumbStack), .panel = TSInitialThumbPanel},
        {.property = "initialThumbBorderColour", .type = Type::Colour, .defaultValue = rgb(255, 255, 255),
         .archiveKey = "TSInitialThumbBorderColourKey", .actionNameKey = key("InitialThumbBorderColour"),
         .actionName = "Initial Thumbnail Border Color", .liveUpdate = code(U::InitialThumbRules),
         .panel = TSInitialThumbPanel},
        {.property = "initialThumbBorderSize", .type = Type::Integer, .defaultValue = integer(2),
         .archiveKey = "TSInitialThumbBorderSizeKey", .actionNameKey = key("InitialThumbBorderSize"),
         .actionName = "Initial Thumbnail Border Size", .liveUpdate = code(U::InitialThumbSize),
         .panel = TSInitialThumbPanel, .maximum = Border},
        {.property = "initialThumbShadowColour", .type = Type::Colour,
         .defaultValue = QVariant::fromValue(QColor::fromRgbF(190 / 255.0, 190 / 255.0, 190 / 255.0)),
         .archiveKey = "TSInitialThumbShadowColourKey", .actionNameKey = key("InitialThumbShadowColour"),
         .actionName = "Initial Thumbnail Shadow Color", .liveUpdate = code(U::InitialThumbRules),
         .panel = TSInitialThumbPanel},
        {.property = "initialThumbShadowAngle", .type = Type::Integer, .defaultValue = integer(180),
         .archiveKey = "TSInitialThumbShadowAngleKey", .actionNameKey = key("InitialThumbShadowAngle"),
         .actionName = "Initial Thumbnail Shadow Angle", .liveUpdate = code(U::InitialThumbRules),
         .panel = TSInitialThumbPanel, .maximum = Angle},
        {.property = "initialThumbShadowOffset", .type = Type::Integer, .defaultValue = integer(1),
         .archiveKey = "TSInitialThumbShadowOffsetKey", .actionNameKey = key("InitialThumbShadowOffset"),
         .actionName = "Initial Thumbnail Shadow Offset", .liveUpdate = code(U::InitialThumbRules),
         .panel = TSInitialThumbPanel, .maximum = Offset},
        {.property = "initialThumbShadowBlur", .type = Type::Integer, .defaultValue = integer(3),
         .archiveKey = "TSInitialThumbShadowBlurKey", .actionNameKey = key("InitialThumbShadowBlur"),
         .actionName = "Initial Thumbnail Shadow Blur", .liveUpdate = code(U::InitialThumbRules),
         .panel = TSInitialThumbPanel, .maximum = Blur},
        // The two switches live in the section headers, not in a panel.
        {.property = "showThumbs", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "TSShowThumbsKey", .whenAbsent = Absent::KeepCurrent, .actionNameKey = lxKey("ShowThumbs"),
         .actionName = "Skip Thumbnails", .liveUpdate = code(U::ShowThumbs)},
        {.property = "showImages", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "TSShowImagesKey", .whenAbsent = Absent::KeepCurrent, .actionNameKey = lxKey("ShowImages"),
         .actionName = "Skip Images", .liveUpdate = code(U::ShowImages)},
        {.property = "thumbBorderSize", .type = Type::Integer, .defaultValue = integer(2),
         .archiveKey = "TSThumbBorderSizeKey", .whenAbsent = Absent::UseAbsentValue, .absentValue = integer(15),
         .actionNameKey = key("ThumbBorderSize"), .actionName = "Thumbnail Border Size",
         .liveUpdate = code(U::ThumbRulesAndBorderWidth), .panel = TSThumbPanel, .maximum = Border},
        {.property = "thumbBorderRadius", .type = Type::Integer, .defaultValue = integer(0),
         .archiveKey = "TSThumbBorderRadiusKey", .actionNameKey = key("ThumbBorderRadius"),
         .actionName = "Thumbnail Border Radius", .liveUpdate = code(U::ThumbRules), .panel = TSThumbPanel,
         .maximum = Radius},
        {.property = "thumbBorderColour", .type = Type::Colour, .defaultValue = hex("#FAFAFF"),
         .archiveKey = "TSThumbBorderColourKey", .whenAbsent = Absent::KeepCurrent,
         .actionNameKey = key("ThumbBorderColour"), .actionName = "Thumbnail Border Color",
         .liveUpdate = code(U::ThumbRules), .panel = TSThumbPanel},
        {.property = "thumbTitlesEnabled", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "TSThumbTitlesEnabledKey", .whenAbsent = Absent::KeepCurrent,
         .actionNameKey = lxKey("ThumbTitlesEnabled"), .actionName = "Enable Thumbnail Titles",
         .liveUpdate = code(U::ThumbTitles), .panel = TSThumbPanel},
        {.property = "thumbTitleFont", .type = Type::Font, .defaultValue = QVariant(QStringLiteral("Palatino")),
         .archiveKey = "TSThumbTitleFontKey", .actionNameKey = key("ThumbTitleFont"),
         .actionName = "Thumbnail Title Font", .liveUpdate = code(U::ThumbTitleFont), .panel = TSThumbPanel},
        {.property = "thumbTitleFontSize", .type = Type::Integer, .defaultValue = integer(20),
         .archiveKey = "TSThumbTitleFontSizeKey", .actionNameKey = key("ThumbTitleFontSize"),
         .actionName = "Thumbnail Title Font Size", .liveUpdate = code(U::ThumbRulesAndBorderWidth),
         .panel = TSThumbPanel, .minimum = 6, .maximum = FontSize},
        {.property = "thumbTitleFontColour", .type = Type::Colour, .defaultValue = hex("#858081"),
         .archiveKey = "TSThumbTitleFontColourKey", .actionNameKey = key("ThumbTitleFontColour"),
         .actionName = "Thumbnail Title Font Color", .liveUpdate = code(U::ThumbRules), .panel = TSThumbPanel},
        {.property = "imageBackgroundColour", .type = Type::Colour, .defaultValue = hex("FAFAFF"),
         .archiveKey = "TSImageBackgroundColourKey", .actionNameKey = key("ImageBackgroundColour"),
         .actionName = "Image Background Color", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel},
        {.property = "imageBorderSize", .type = Type::Integer, .defaultValue = integer(2),
         .archiveKey = "TSImageBorderSizeKey", .whenAbsent = Absent::UseAbsentValue, .absentValue = integer(15),
         .actionNameKey = key("ImageBorderSize"), .actionName = "Image Border Size",
         .liveUpdate = code(U::ImageRulesAndBorderWidth), .panel = TSImagePanel, .maximum = Border},
        {.property = "imageBorderRadius", .type = Type::Integer, .defaultValue = integer(0),
         .archiveKey = "TSImageBorderRadiusKey", .actionNameKey = key("ImageBorderRadius"),
         .actionName = "Image Border Radius", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel,
         .maximum = Radius},
        {.property = "imageShadowColour", .type = Type::Colour, .defaultValue = hex("#DDD"),
         .archiveKey = "TSImageShadowColourKey", .actionNameKey = key("ImageShadowColour"),
         .actionName = "Image Shadow Color", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel},
        {.property = "imageShadowAngle", .type = Type::Integer, .defaultValue = integer(180),
         .archiveKey = "TSImageShadowAngleKey", .actionNameKey = key("ImageShadowAngle"),
         .actionName = "Image Shadow Angle", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel,
         .maximum = Angle},
        {.property = "imageShadowOffset", .type = Type::Integer, .defaultValue = integer(1),
         .archiveKey = "TSImageShadowOffsetKey", .actionNameKey = key("ImageShadowOffset"),
         .actionName = "Image Shadow Offset", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel,
         .maximum = Offset},
        {.property = "imageShadowBlur", .type = Type::Integer, .defaultValue = integer(3),
         .archiveKey = "TSImageShadowBlurKey", .actionNameKey = key("ImageShadowBlur"),
         .actionName = "Image Shadow Blur", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel,
         .maximum = Blur},
        {.property = "imageDescriptionsEnabled", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "TSImageDescriptionsEnabledKey", .whenAbsent = Absent::KeepCurrent,
         .actionNameKey = lxKey("ImageDescriptionsEnabled"), .actionName = "Enable Image Captions",
         .liveUpdate = code(U::ImageDescriptions), .panel = TSImagePanel},
        {.property = "imageDescriptionBackgroundColour", .type = Type::Colour, .defaultValue = hex("EDECE9"),
         .archiveKey = "TSImageDescriptionBackgroundColourKey", .actionNameKey = key("ImageCaptionBackgroundColour"),
         .actionName = "Image Caption Background Color", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel},
        {.property = "imageDescriptionFont", .type = Type::Font, .defaultValue = QVariant(QStringLiteral("Palatino")),
         .archiveKey = "TSImageDescriptionFontKey", .actionNameKey = key("ImageCaptionFont"),
         .actionName = "Image Caption Font", .liveUpdate = code(U::ImageDescriptionFont), .panel = TSImagePanel},
        {.property = "imageDescriptionFontSize", .type = Type::Integer, .defaultValue = integer(16),
         .archiveKey = "TSImageDescriptionFontSizeKey", .actionNameKey = key("ImageCaptionFontSize"),
         .actionName = "Image Caption Font Size", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel,
         .minimum = 6, .maximum = FontSize},
        {.property = "imageDescriptionFontColour", .type = Type::Colour, .defaultValue = rgb(100, 126, 113),
         .archiveKey = "TSImageDescriptionFontColourKey", .actionNameKey = key("ImageCaptionFontColour"),
         .actionName = "Image Caption Font Color", .liveUpdate = code(U::ImageRules), .panel = TSImagePanel},
    };
    // Catches a row or an enumerator added without its partner: 41 rows against a TSSettingCount
    // of 40 stop here. Two swapped rows have the right count and pass, so the order has to be
    // compared by eye. Builds with QT_NO_DEBUG leave the check out.
    Q_ASSERT(table.size() == TSSettingCount);
    return table;
}
