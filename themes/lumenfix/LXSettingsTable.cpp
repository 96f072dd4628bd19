/*
 * Holds the theme's settings as data: one row per setting with its type, default, archive key,
 * undo texts, live-update code and, where it has them, panel and numeric range. The rows are built
 * on the first call of lxSettingsTable() and pass through clampedWhenRead() before they become
 * constant. Callers find a row by its LXSetting value, so the row order here and the enumerators
 * in the header have to change together. lxLinkedTwin() rests on the same numbering and gets from
 * a thumbnail setting to its image counterpart by arithmetic alone, while lxThumbStyleRows() lists
 * thumbnail rows in an order of its own.
 */
#include "LXSettingsTable.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Absent = VTThemeSetting::WhenAbsent;
using Undo = VTThemeSetting::UndoForm;
using Control = VTThemeSetting::Control;
using U = LXLiveUpdate;

QVariant rgb(double red, double green, double blue)
{
    return QVariant::fromValue(QColor::fromRgbF(float(red), float(green), float(blue), 1.0f));
}

// White and ShadowGrey are initialised when the library is loaded, and the table copies them into
// its rows on its first use. A static initialiser in another source file must not ask for the
// table: it could run before these two, and the rows would keep invalid variants from then on.
const QVariant White = rgb(1, 1, 1);
// The divisor is written 255.0 because 190 / 255 in whole numbers is 0, which would turn the grey
// into black.
const QVariant ShadowGrey = rgb(190 / 255.0, 190 / 255.0, 190 / 255.0);

// Puts the action into the middle of the string-table key: key("ThumbBorderSize") gives
// "lxPlugIn.setThumbBorderSizeActionName". The argument need not be the property's name with a
// capital: thumbAndImageSettingsLinked goes with "ThumbImageSettingsLinked". Deriving the key from
// the property would therefore change that one.
QString key(const char *action)
{
    return QStringLiteral("lxPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// LXLiveUpdate is a scoped enumeration and does not turn into an int by itself, while the rows
// give liveUpdate a plain number. code(U::None) is 0 and code(U::ControlStyle) is 1, so whoever
// reads the number back has to cast it to the same enumeration.
int code(LXLiveUpdate update)
{
    return int(update);
}

// Upper ends of the ranges, with the lower end written in the row, except for the two font sizes,
// which form a pair. Opacity is a fraction, so 1.0 is fully opaque.
constexpr double Opacity = 1.0;
constexpr double Border = 50;
// A turn of 360 would point the same way as 0, so ending at 359 leaves each whole-degree direction
// one value.
constexpr double Angle = 359;
constexpr double Offset = 50;
constexpr double Blur = 50;
// The text sizes are the ranges here that do not start at 0: a stored size of 2 is read as 6, and
// one of 100 as 72.
constexpr double MinimumFontSize = 6;
constexpr double MaximumFontSize = 72;

// The title and caption settings only matter while captions are shown; a file written without
// them (captions off) leaves them as they are when it is read.
constexpr Absent TextStyle = Absent::KeepCurrent;

// Numbers read from a file are brought into the range their panel offers: a 60-pixel border is
// the widest border, not none.
std::vector<VTThemeSetting> clampedWhenRead(std::vector<VTThemeSetting> rows)
{
    // The flag follows from the range and overwrites whatever a row says about it.
    // thumbBorderSize, from 0 to 50, gets true; a row whose maximum does not exceed its minimum
    // has no range to be brought into and gets false. A new numeric row therefore needs both ends
    // right before its read values are clamped.
    for (VTThemeSetting &row : rows)
        row.clampedWhenRead = row.maximum > row.minimum;
    return rows;
}

} // namespace

// Position is identity: the row of LXCaptions has to stand at index 17, because the enumerator is
// the index. A row added in the middle moves the later ones along, so its enumerator goes in at
// the same place in LXSetting. The callers share one constant vector, and references to its rows
// stay good because it is not rebuilt.
const std::vector<VTThemeSetting> &lxSettingsTable()
{
    // Each defaultValue is written in the C++ type that goes with the row's type: qint32 for
    // Int32, qint64 for Integer, float for Float, QString for Font. A bare 1 would make a variant
    // holding int, which QVariant treats as another type than qint64, so keep the casts.
    // Designated initialisers must follow the order in which VTThemeSetting declares its fields,
    // so a field added to a row goes in at its declared place and not simply at the end.
    static const std::vector<VTThemeSetting> table = clampedWhenRead({
        {.property = "controlStyle", .type = Type::Int32, .defaultValue = qint32(LXControlStyleLight),
         .archiveKey = "LXControlStyleKey", .actionNameKey = key("ControlStyle"), .actionName = "Control Style",
         .liveUpdate = code(U::ControlStyle), .panel = LXGeneralPanel, .control = Control::Choice,
         .choices = {{LXControlStyleLight, "lxPlugIn.controlStyleLight", "Light"},
                     {LXControlStyleDark, "lxPlugIn.controlStyleDark", "Dark"}}},
        {.property = "backgroundOverlayColour", .type = Type::Colour, .defaultValue = rgb(0.8, 0.8, 0.8),
         .archiveKey = "LXBackgroundOverlayColourKey", .actionNameKey = key("BackgroundOverlayColour"),
         .actionName = "Background Overlay Color", .liveUpdate = code(U::OverlayRule), .panel = LXGeneralPanel},
        // The one key spelled "lxPlugin.", kept as stored string tables have it.
        {.property = "backgroundOverlayOpacity", .type = Type::Float, .defaultValue = 1.0f,
         .archiveKey = "LXBackgroundOverlayOpacityKey",
         .actionNameKey = "lxPlugin.setBackgroundOverlayOpacityActionName", .actionName = "BackgroundOverlayOpacity",
         .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = "undo/redo action name when changing the background overlay opacity",
         .liveUpdate = code(U::OverlayRule), .panel = LXGeneralPanel, .minimum = 0, .maximum = Opacity},
        {.property = "thumbAndImageSettingsLinked", .type = Type::Bool, .defaultValue = false,
         .archiveKey = "LXThumbAndImageSettingsLinkedKey", .actionNameKey = key("ThumbImageSettingsLinked"),
         .actionName = "Link Settings", .liveUpdate = code(U::None), .panel = LXThumbPanel},
        {.property = "thumbStackShown", .type = Type::Bool, .defaultValue = true, .archiveKey = "LXThumbStackShownKey",
         .actionNameKey = key("ThumbStackShown"), .actionName = "Show Thumbnail Stack",
         .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = "undo/redo action name when changing the show thumbnail stack setting",
         .liveUpdate = code(U::ThumbStack), .panel = LXThumbPanel},

        {.property = "thumbBorderColour", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "LXThumbBorderColourKey", .actionNameKey = key("ThumbBorderColour"),
         .actionName = "Thumbnail Border Color", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbRule),
         .panel = LXThumbPanel},
        {.property = "thumbBorderSize", .type = Type::Integer, .defaultValue = qint64(1),
         .archiveKey = "LXThumbBorderSizeKey", .actionNameKey = key("ThumbBorderSize"),
         .actionName = "Thumbnail Border Size", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbSizeAndRule),
         .panel = LXThumbPanel, .minimum = 0, .maximum = Border},
        {.property = "thumbShadowColour", .type = Type::Colour, .defaultValue = ShadowGrey,
         .archiveKey = "LXThumbShadowColourKey", .actionNameKey = key("ThumbShadowColour"),
         .actionName = "Thumbnail Shadow Color", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbRule),
         .panel = LXThumbPanel},
        {.property = "thumbShadowAngle", .type = Type::Integer, .defaultValue = qint64(180),
         .archiveKey = "LXThumbShadowAngleKey", .actionNameKey = key("ThumbShadowAngle"),
         .actionName = "Thumbnail Shadow Angle", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbRule),
         .panel = LXThumbPanel, .minimum = 0, .maximum = Angle},
        {.property = "thumbShadowOffset", .type = Type::Integer, .defaultValue = qint64(1),
         .archiveKey = "LXThumbShadowOffsetKey", .actionNameKey = key("ThumbShadowOffset"),
         .actionName = "Thumbnail Shadow Offset", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbRule),
         .panel = LXThumbPanel, .minimum = 0, .maximum = Offset},
        {.property = "thumbShadowBlur", .type = Type::Integer, .defaultValue = qint64(3),
         .archiveKey = "LXThumbShadowBlurKey", .actionNameKey = key("ThumbShadowBlur"),
         .actionName = "Thumbnail Shadow Blur", .ignoresEqualValue = true, .liveUpdate = code(U::ThumbRule),
         .panel = LXThumbPanel, .minimum = 0, .maximum = Blur},

        {.property = "imageBorderColour", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "LXImageBorderColourKey", .actionNameKey = key("ImageBorderColour"),
         .actionName = "Image Border Color", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel},
        {.property = "imageBorderSize", .type = Type::Integer, .defaultValue = qint64(1),
         .archiveKey = "LXImageBorderSizeKey", .actionNameKey = key("ImageBorderSize"),
         .actionName = "Image Border Size", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel, .minimum = 0, .maximum = Border},
        {.property = "imageShadowColour", .type = Type::Colour, .defaultValue = ShadowGrey,
         .archiveKey = "LXImageShadowColourKey", .actionNameKey = key("ImageShadowColour"),
         .actionName = "Image Shadow Color", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel},
        {.property = "imageShadowAngle", .type = Type::Integer, .defaultValue = qint64(180),
         .archiveKey = "LXImageShadowAngleKey", .actionNameKey = key("ImageShadowAngle"),
         .actionName = "Image Shadow Angle", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel, .minimum = 0, .maximum = Angle},
        {.property = "imageShadowOffset", .type = Type::Integer, .defaultValue = qint64(1),
         .archiveKey = "LXImageShadowOffsetKey", .actionNameKey = key("ImageShadowOffset"),
         .actionName = "Image Shadow Offset", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel, .minimum = 0, .maximum = Offset},
        {.property = "imageShadowBlur", .type = Type::Integer, .defaultValue = qint64(3),
         .archiveKey = "LXImageShadowBlurKey", .actionNameKey = key("ImageShadowBlur"),
         .actionName = "Image Shadow Blur", .ignoresEqualValue = true, .liveUpdate = code(U::ImageRule),
         .panel = LXImagePanel, .minimum = 0, .maximum = Blur},

        // Shown by the section's own checkbox, so in no panel.
        {.property = "captions", .type = Type::Bool, .defaultValue = true, .archiveKey = "LXCaptionsKey",
         .actionNameKey = key("Captions"), .actionName = "Captions", .liveUpdate = code(U::Captions)},
        {.property = "captionsAutohide", .type = Type::Bool, .defaultValue = true,
         .archiveKey = "LXCaptionsAutohideKey", .whenAbsent = TextStyle, .actionNameKey = key("CaptionsAutohide"),
         .actionName = "Captions Autohide", .liveUpdate = code(U::CaptionsAutohide), .panel = LXCaptionsPanel},
        {.property = "titleBackgroundColour", .type = Type::Colour, .defaultValue = rgb(1.0, 82 / 255.0, 0.0),
         .archiveKey = "LXTitleBackgroundColourKey", .whenAbsent = TextStyle,
         .actionNameKey = key("TitleBackgroundColour"), .actionName = "Title Background Color",
         .liveUpdate = code(U::TitleRule), .panel = LXCaptionsPanel},
        {.property = "titleBackgroundOpacity", .type = Type::Float, .defaultValue = 0.5f,
         .archiveKey = "LXTitleBackgroundOpacityKey", .whenAbsent = TextStyle,
         .actionNameKey = key("TitleBackgroundOpacity"), .actionName = "Title Background Opacity",
         .liveUpdate = code(U::TitleRule), .panel = LXCaptionsPanel, .minimum = 0, .maximum = Opacity},
        {.property = "titleFont", .type = Type::Font, .defaultValue = QStringLiteral("Helvetica Neue"),
         .archiveKey = "LXTitleFontKey", .whenAbsent = TextStyle, .actionNameKey = key("TitleFont"),
         .actionName = "Title Font", .liveUpdate = code(U::TitleFont), .panel = LXCaptionsPanel},
        {.property = "titleColour", .type = Type::Colour, .defaultValue = White, .archiveKey = "LXTitleColourKey",
         .whenAbsent = TextStyle, .actionNameKey = key("TitleColour"), .actionName = "Title Color",
         .liveUpdate = code(U::TitleRule), .panel = LXCaptionsPanel},
        {.property = "titleSize", .type = Type::Integer, .defaultValue = qint64(26), .archiveKey = "LXTitleSizeKey",
         .whenAbsent = TextStyle, .actionNameKey = key("TitleSize"), .actionName = "Title Size",
         .liveUpdate = code(U::TitleRule), .panel = LXCaptionsPanel, .minimum = MinimumFontSize,
         .maximum = MaximumFontSize},
        {.property = "captionBackgroundColour", .type = Type::Colour, .defaultValue = rgb(0, 0, 0),
         .archiveKey = "LXCaptionBackgroundColourKey", .whenAbsent = TextStyle,
         .actionNameKey = key("CaptionBackgroundColour"), .actionName = "Caption Background Color",
         .liveUpdate = code(U::CaptionRule), .panel = LXCaptionsPanel},
        {.property = "captionBackgroundOpacity", .type = Type::Float, .defaultValue = 0.6f,
         .archiveKey = "LXCaptionBackgroundOpacityKey", .whenAbsent = TextStyle,
         .actionNameKey = key("CaptionBackgroundOpacity"), .actionName = "Caption Background Opacity",
         .liveUpdate = code(U::CaptionRule), .panel = LXCaptionsPanel, .minimum = 0, .maximum = Opacity},
        {.property = "captionFont", .type = Type::Font, .defaultValue = QStringLiteral("Helvetica Neue"),
         .archiveKey = "LXCaptionFontKey", .whenAbsent = TextStyle, .actionNameKey = key("CaptionFont"),
         .actionName = "Caption Font", .liveUpdate = code(U::CaptionFont), .panel = LXCaptionsPanel},
        {.property = "captionColour", .type = Type::Colour, .defaultValue = White, .archiveKey = "LXCaptionColourKey",
         .whenAbsent = TextStyle, .actionNameKey = key("CaptionColour"), .actionName = "Caption Color",
         .liveUpdate = code(U::CaptionRule), .panel = LXCaptionsPanel},
        {.property = "captionSize", .type = Type::Integer, .defaultValue = qint64(16), .archiveKey = "LXCaptionSizeKey",
         .whenAbsent = TextStyle, .actionNameKey = key("CaptionSize"), .actionName = "Caption Size",
         .liveUpdate = code(U::CaptionRule), .panel = LXCaptionsPanel, .minimum = MinimumFontSize,
         .maximum = MaximumFontSize},
    });
    return table;
}

// Relies on the six thumbnail rows and the six image rows being two unbroken runs of LXSetting in
// the same order: border colour, border size, shadow colour, angle, offset, blur. A setting added
// to one run needs its counterpart at the same place in the other, or the pairs after it no longer
// match. Asking for the twin of a twin gives back the first index.
int lxLinkedTwin(int index)
{
    // This is 11 - 5 = 6 with the present enumeration. Taken from the enumerators, it stays right
    // when rows are added before the two runs or between them.
    constexpr int Distance = LXImageBorderColour - LXThumbBorderColour;
    // Both ends belong to the run: the thumbnail shadow blur, 10, gives 16, the image shadow blur,
    // while LXThumbStackShown, 4, falls through to -1.
    if (index >= LXThumbBorderColour && index <= LXThumbShadowBlur)
        return index + Distance;
    // The way back: the image shadow colour, 13, gives 7. The two runs do not overlap, so the
    // order of the two tests does not matter.
    if (index >= LXImageBorderColour && index <= LXImageShadowBlur)
        return index - Distance;
    // Negative indexes and those past the last setting end here too, so a caller need not check
    // the range first, but it has to test for -1 before using the answer as a row index.
    return -1;
}

const std::vector<int> &lxThumbStyleRows()
{
    // The indexes are 5, 6, 7, 8, 10, 9: blur comes before offset here, the other way round from
    // LXSetting. Counting from the first thumbnail row to the last would therefore give another
    // copying order. The list names the thumbnail side only, and lxLinkedTwin() gives the image
    // row for each entry.
    static const std::vector<int> rows{LXThumbBorderColour, LXThumbBorderSize, LXThumbShadowColour,
                                       LXThumbShadowAngle,  LXThumbShadowBlur, LXThumbShadowOffset};
    return rows;
}
