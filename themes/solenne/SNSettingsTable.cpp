/*
 * Describes each Solenne setting as one row of data: its property, type, default, archive key,
 * undo name, panel, range and effect on the live page. The small helpers above the table only
 * shorten the rows. Other code reaches a row by its position, so the rows must stand in exactly
 * the order of SNSetting; SNLivePage::settingDidChange() then reads the row's liveUpdate code to
 * choose what to refresh. A new setting needs a row here and an enumerator at the same place
 * there.
 */
#include "SNSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Undo = VTThemeSetting::UndoForm;
using U = SNLiveUpdate;

// Makes a fully opaque default colour; the second argument, 1.0, is the opacity. Transparency seen
// in the page, such as that of the shadows, is added later by SNStyleSheet and is no part of the
// stored default.
QVariant hex(const char *value)
{
    return QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QLatin1String(value), 1.0));
}

// These shared defaults are set up when the program starts, while the table is built on its first
// use. The table must therefore not be asked for by the static initialisation of another source
// file, where these values might not exist yet.
const QVariant White = QVariant::fromValue(QColor(Qt::white));
const QVariant Black = QVariant::fromValue(QColor(Qt::black));
// One default for both caption fonts, stored as the plain font name, the form in which the export
// later looks up a font's style sheet.
const QVariant Helvetica = QStringLiteral("Helvetica Neue");

// Builds the key under which an undo action name is looked up: "ContainerShadowAngle" becomes
// "snPlugIn.setContainerShadowAngleActionName". The argument is written out in each row rather
// than derived from the property, since the border-size keys differ from their property names.
// Changing an argument breaks the match with existing string tables.
QString key(const char *action)
{
    return QStringLiteral("snPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// An enum class does not convert to int by itself, and the row keeps its code as an int.
// SNLivePage casts it back to SNLiveUpdate, so the number must come from that enum.
int code(SNLiveUpdate update)
{
    return int(update);
}

// Upper limits shared by the container rows and the image rows, so a change here moves both
// panels' ranges. The lower limit is written in each row and is 0 for borders, angles, offsets and
// blurs.
constexpr double Border = 50;
// The range ends one short of a full turn, since 360 degrees would be the same direction as 0.
constexpr double Angle = 359;
constexpr double Offset = 50;
constexpr double Blur = 50;
// The title and the description share this range; their defaults, 52 and 30, lie inside it.
constexpr double MinimumFontSize = 6;
constexpr double MaximumFontSize = 100;

} // namespace

// The enumerators are the indexes: SNImageSlideshowDuration is 8, and at(8) is the duration row.
// Inserting a row in the middle without its enumerator would shift each later lookup by one. The
// list has SNSettingCount rows, 21 in all. The displayed action names need not follow the property
// names: the description rows say "Caption".
const std::vector<VTThemeSetting> &snSettingsTable()
{
    // Built once, on the first call. Named fields must keep the order in which VTThemeSetting
    // declares them, and fields left out keep that type's defaults. QVariant remembers the exact
    // type it is given, so the whole-number defaults are written as qint64 and the duration as a
    // float. The duration row alone asks for clamping when read: with its range of 0.5 to 60, a
    // stored 0 becomes 0.5 and a stored 90 becomes 60.
    static const std::vector<VTThemeSetting> table = {
        {.property = "containerBackgroundColour", .type = Type::Colour, .defaultValue = hex("#DDDDDD"),
         .archiveKey = "SNContainerBackgroundColourKey", .actionNameKey = key("ContainerBackgroundColour"),
         .actionName = "Container Background Color", .liveUpdate = code(U::Container), .panel = SNContainerPanel},
        {.property = "containerBorderColour", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "SNContainerBorderColourKey", .actionNameKey = key("ContainerBorderColour"),
         .actionName = "Container Border Color", .liveUpdate = code(U::Container), .panel = SNContainerPanel},
        // The two border-size keys say "SizeSize": string tables carry them so.
        {.property = "containerBorderSize", .type = Type::Integer, .defaultValue = qint64(10),
         .archiveKey = "SNContainerBorderSizeKey", .actionNameKey = key("ContainerBorderSizeSize"),
         .actionName = "Container Border Size", .liveUpdate = code(U::Container), .panel = SNContainerPanel,
         .minimum = 0, .maximum = Border},
        {.property = "containerShadowColour", .type = Type::Colour, .defaultValue = Black,
         .archiveKey = "SNContainerShadowColourKey", .actionNameKey = key("ContainerShadowColour"),
         .actionName = "Container Shadow Color", .liveUpdate = code(U::Container), .panel = SNContainerPanel},
        {.property = "containerShadowAngle", .type = Type::Integer, .defaultValue = qint64(180),
         .archiveKey = "SNContainerShadowAngleKey", .actionNameKey = key("ContainerShadowAngle"),
         .actionName = "Container Shadow Angle", .liveUpdate = code(U::Container), .panel = SNContainerPanel,
         .minimum = 0, .maximum = Angle},
        {.property = "containerShadowOffset", .type = Type::Integer, .defaultValue = qint64(2),
         .archiveKey = "SNContainerShadowOffsetKey", .actionNameKey = key("ContainerShadowOffset"),
         .actionName = "Container Shadow Offset", .liveUpdate = code(U::Container), .panel = SNContainerPanel,
         .minimum = 0, .maximum = Offset},
        {.property = "containerShadowBlur", .type = Type::Integer, .defaultValue = qint64(6),
         .archiveKey = "SNContainerShadowBlurKey", .actionNameKey = key("ContainerShadowBlur"),
         .actionName = "Container Shadow Blur", .liveUpdate = code(U::Container), .panel = SNContainerPanel,
         .minimum = 0, .maximum = Blur},

        // Shown by the Slideshow section's own checkbox, so in no panel.
        {.property = "imageSlideshow", .type = Type::Bool, .defaultValue = false, .archiveKey = "SNImageSlideshowKey",
         .actionNameKey = key("ImageSlideshow"), .actionName = "Image Slideshow",
         .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = "undo/redo action name when changing the image slideshow setting",
         .liveUpdate = code(U::Reload)},
        // A duration that is no positive number would run the slideshow without a pause: what a
        // file holds is brought into the panel's range.
        {.property = "imageSlideshowDuration", .type = Type::Float, .defaultValue = 5.0f,
         .archiveKey = "SNImageSlideshowDurationKey", .actionNameKey = key("ImageSlideshowDuration"),
         .actionName = "Image Slideshow Duration", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = "undo/redo action name when changing the image slideshow duration setting",
         .liveUpdate = code(U::DeferredReload), .panel = SNSlideshowPanel, .minimum = 0.5, .maximum = 60,
         .clampedWhenRead = true},

        {.property = "imageBorderColour", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "SNImageBorderColourKey", .actionNameKey = key("ImageBorderColour"),
         .actionName = "Image Border Color", .liveUpdate = code(U::Image), .panel = SNImagePanel},
        {.property = "imageBorderSize", .type = Type::Integer, .defaultValue = qint64(0),
         .archiveKey = "SNImageBorderSizeKey", .actionNameKey = key("ImageBorderSizeSize"),
         .actionName = "Image Border Size", .liveUpdate = code(U::Image), .panel = SNImagePanel, .minimum = 0,
         .maximum = Border},
        {.property = "imageShadowColour", .type = Type::Colour, .defaultValue = hex("#6F6F6F"),
         .archiveKey = "SNImageShadowColourKey", .actionNameKey = key("ImageShadowColour"),
         .actionName = "Image Shadow Color", .liveUpdate = code(U::Image), .panel = SNImagePanel},
        {.property = "imageShadowAngle", .type = Type::Integer, .defaultValue = qint64(180),
         .archiveKey = "SNImageShadowAngleKey", .actionNameKey = key("ImageShadowAngle"),
         .actionName = "Image Shadow Angle", .liveUpdate = code(U::Image), .panel = SNImagePanel, .minimum = 0,
         .maximum = Angle},
        {.property = "imageShadowOffset", .type = Type::Integer, .defaultValue = qint64(2),
         .archiveKey = "SNImageShadowOffsetKey", .actionNameKey = key("ImageShadowOffset"),
         .actionName = "Image Shadow Offset", .liveUpdate = code(U::Image), .panel = SNImagePanel, .minimum = 0,
         .maximum = Offset},
        {.property = "imageShadowBlur", .type = Type::Integer, .defaultValue = qint64(5),
         .archiveKey = "SNImageShadowBlurKey", .actionNameKey = key("ImageShadowBlur"),
         .actionName = "Image Shadow Blur", .liveUpdate = code(U::Image), .panel = SNImagePanel, .minimum = 0,
         .maximum = Blur},

        {.property = "titleFont", .type = Type::Font, .defaultValue = Helvetica, .archiveKey = "SNTitleFontKey",
         .actionNameKey = key("TitleFont"), .actionName = "Title Font", .liveUpdate = code(U::TitleFont),
         .panel = SNCaptionsPanel},
        {.property = "titleFontColour", .type = Type::Colour, .defaultValue = hex("#4D4D4D"),
         .archiveKey = "SNTitleFontColourKey", .actionNameKey = key("TitleFontColour"),
         .actionName = "Title Font Color", .liveUpdate = code(U::Title), .panel = SNCaptionsPanel},
        {.property = "titleFontSize", .type = Type::Integer, .defaultValue = qint64(52),
         .archiveKey = "SNTitleFontSizeKey", .actionNameKey = key("TitleFontSize"), .actionName = "Title Font Size",
         .liveUpdate = code(U::Title), .panel = SNCaptionsPanel, .minimum = MinimumFontSize,
         .maximum = MaximumFontSize},
        {.property = "descriptionFont", .type = Type::Font, .defaultValue = Helvetica,
         .archiveKey = "SNDescriptionFontKey", .actionNameKey = key("DescriptionFont"), .actionName = "Caption Font",
         .liveUpdate = code(U::DescriptionFont), .panel = SNCaptionsPanel},
        {.property = "descriptionFontColour", .type = Type::Colour, .defaultValue = hex("#7D7D7D"),
         .archiveKey = "SNDescriptionFontColourKey", .actionNameKey = key("DescriptionFontColour"),
         .actionName = "Caption Font Color", .liveUpdate = code(U::Description), .panel = SNCaptionsPanel},
        {.property = "descriptionFontSize", .type = Type::Integer, .defaultValue = qint64(30),
         .archiveKey = "SNDescriptionFontSizeKey", .actionNameKey = key("DescriptionFontSize"),
         .actionName = "Caption Font Size", .liveUpdate = code(U::Description), .panel = SNCaptionsPanel,
         .minimum = MinimumFontSize, .maximum = MaximumFontSize},
    };
    // The same table is handed out on each call and lives until the program ends, so callers may
    // keep references to its rows.
    return table;
}
