/*
 * Holds one row per Pebblo setting: its property name, value type, default, archive key, undo name
 * and the kind of live update that a change calls for. The table is built on the first call of
 * pbSettingsTable() and shared by later callers, so rows are looked up and not edited. A row's
 * position is its PBSetting number, which ties the order of the rows to the enum. The helpers
 * before the table turn short names and update kinds into the strings and codes the rows store.
 */
#include "PBSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Absent = VTThemeSetting::WhenAbsent;
using Undo = VTThemeSetting::UndoForm;

// White and Black are namespace constants that the rows copy when the table is first built. They
// have to be initialised by then, so pbSettingsTable() must not be called from the static
// initialisers of another source file, whose order relative to this one is not fixed.
const QVariant White = QVariant::fromValue(QColor(Qt::white));
// The three components are integers while the alpha is a fraction, so 1.0 here means fully opaque.
// The overlay's and the controls' opacity are settings of their own, which is why their colour
// rows can default to this opaque black.
const QVariant Black = QVariant::fromValue(VTColorAdditions::colorWithIntegerDeviceRed(0, 0, 0, 1.0));

// The action-name keys carry the prefix of the theme these settings first appeared in; string
// tables and stored undo names rely on them as they are, the doubled "ColorColor" included.
QString key(const char *action)
{
    // key("ThumbBorderSize") gives "mqPlugIn.setThumbBorderSizeActionName". The argument is a free
    // string, not taken from the property name, so renaming a property leaves its key as it was.
    return QStringLiteral("mqPlugIn.set%1ActionName").arg(QLatin1String(action));
}

// Completes a sentence, so the argument carries its own article where it needs one: "the title
// font" gives "undo/redo action name when changing the title font".
QString comment(const char *what)
{
    // QLatin1String reads the argument byte by byte as Latin-1, so the text passed in must stay
    // within that character set.
    return QStringLiteral("undo/redo action name when changing %1").arg(QLatin1String(what));
}

// A scoped enum does not convert to int by itself, and the row's liveUpdate field is filled with
// an int. The number is the enumerator's position, from 0 for Reload to 9 for CaptionFont, so
// whoever reads it back must cast to this same enum.
int code(PBLiveUpdate update)
{
    return int(update);
}

// Upper bound of both opacity rows, whose lower bound is 0. Their defaults, 0.8 and 0.5, are
// fractions of one and not percentages.
constexpr double Opacity = 1.0;
// Shared by the thumbnail and the image border, so changing it moves the limit of both. A border
// may be 0, which the minimum in those rows allows.
constexpr double Border = 50;
constexpr double Padding = 100;
// Shared by the title and caption sizes. These two rows start at 1 where the other bounded rows
// start at 0, so the range leaves out text of no size.
constexpr double FontSize = 72;

} // namespace

// Returns a reference to the one table, which lives until the program ends, so callers may keep
// the reference or pointers to its rows.
const std::vector<VTThemeSetting> &pbSettingsTable()
{
    using U = PBLiveUpdate;
    // Designated initialisers must follow the declaration order of VTThemeSetting's fields, and a
    // field left out keeps the default given there. Archive keys need not match property names:
    // overlayBackgroundColor is stored under PBSlideshowBackgroundColorKey, so a key must not be
    // rebuilt from the property. Only showImages names a value for an archive that lacks its key,
    // and only it asks for a full reload. A font row asks for TitleFont where its size row asks
    // for Title, since only a new font needs another web-font link.
    static const std::vector<VTThemeSetting> table = {
        {.property = "showImages", .type = Type::Bool, .defaultValue = true, .archiveKey = "PBShowImagesKey",
         .whenAbsent = Absent::UseAbsentValue, .absentValue = true, .actionNameKey = key("ShowImages"),
         .actionName = "Show Images", .undoForm = Undo::UndoManagerAddition, .actionNameComment = comment("show images"),
         .liveUpdate = code(U::Reload)},
        {.property = "thumbBorderSize", .type = Type::Integer, .defaultValue = qint64(1),
         .archiveKey = "PBThumbBorderSizeKey", .actionNameKey = key("ThumbBorderSize"),
         .actionName = "Thumbnail Border Size", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the thumbnail border size"), .liveUpdate = code(U::ThumbBorders),
         .panel = PBThumbStylePanel, .minimum = 0, .maximum = Border},
        {.property = "thumbBorderColor", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "PBThumbBorderColorKey", .actionNameKey = key("ThumbBorderColor"),
         .actionName = "Thumbnail Border Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the thumbnail border color"), .liveUpdate = code(U::ThumbBorders),
         .panel = PBThumbStylePanel},
        {.property = "thumbHoverBorderColor", .type = Type::Colour,
         .defaultValue = QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QStringLiteral("#FF592A"), 1.0)),
         .archiveKey = "PBThumbHoverBorderColorKey", .actionNameKey = key("ThumbHoverBorderColor"),
         .actionName = "Thumbnail Hover Border Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the thumbnail hover border color"), .liveUpdate = code(U::ThumbBorders),
         .panel = PBThumbStylePanel},
        {.property = "overlayBackgroundColor", .type = Type::Colour, .defaultValue = Black,
         .archiveKey = "PBSlideshowBackgroundColorKey", .actionNameKey = key("OverlayBackgroundColorColor"),
         .actionName = "Overlay Background Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the overlay background color"), .liveUpdate = code(U::Overlay),
         .panel = PBImageStylePanel},
        {.property = "overlayBackgroundOpacity", .type = Type::Float, .defaultValue = 0.8f,
         .archiveKey = "PBSlideshowBackgroundOpacityKey", .actionNameKey = key("OverlayBackgroundOpacity"),
         .actionName = "Overlay Background Opacity", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the overlay background opacity"), .liveUpdate = code(U::Overlay),
         .panel = PBImageStylePanel, .minimum = 0, .maximum = Opacity},
        {.property = "imageBorderSize", .type = Type::Integer, .defaultValue = qint64(4),
         .archiveKey = "PBImageBorderSizeKey", .actionNameKey = key("ImageBorderSize"),
         .actionName = "Image Border Size", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the image border size"), .liveUpdate = code(U::ImageBorder),
         .panel = PBImageStylePanel, .minimum = 0, .maximum = Border},
        {.property = "imageBorderColor", .type = Type::Colour, .defaultValue = White,
         .archiveKey = "PBImageBorderColorKey", .actionNameKey = key("ImageBorderColor"),
         .actionName = "Image Border Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the image border color"), .liveUpdate = code(U::ImageBorder),
         .panel = PBImageStylePanel},
        {.property = "UIBackgroundColor", .type = Type::Colour, .defaultValue = Black,
         .archiveKey = "PBUIBackgroundColorKey", .actionNameKey = key("UIBackgroundColor"),
         .actionName = "UI Background Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the UI background color"), .liveUpdate = code(U::Controls),
         .panel = PBGeneralPanel},
        {.property = "UIBackgroundOpacity", .type = Type::Float, .defaultValue = 0.5f,
         .archiveKey = "PBUIBackgroundOpacityKey", .actionNameKey = key("UIBackgroundOpacity"),
         .actionName = "UI Background Opacity", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the UI background opacity"), .liveUpdate = code(U::Controls),
         .panel = PBGeneralPanel, .minimum = 0, .maximum = Opacity},
        {.property = "UIPadding", .type = Type::Integer, .defaultValue = qint64(15), .archiveKey = "PBUIPaddingKey",
         .actionNameKey = key("UIPadding"), .actionName = "UI Padding", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the UI padding"), .liveUpdate = code(U::Controls), .panel = PBGeneralPanel,
         .minimum = 0, .maximum = Padding},
        {.property = "UITextColor", .type = Type::Colour, .defaultValue = White, .archiveKey = "PBUITextColorKey",
         .actionNameKey = key("UITextColor"), .actionName = "UI Text Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the UI text color"), .liveUpdate = code(U::Controls), .panel = PBGeneralPanel},
        {.property = "UIInfoTextFont", .type = Type::Font, .defaultValue = QStringLiteral("Helvetica Neue"),
         .archiveKey = "PBUIInfoTextFontKey", .actionNameKey = key("UIInfoTextFont"),
         .actionName = "UI Info Text Font", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the UI info text font"), .liveUpdate = code(U::InfoFont),
         .panel = PBGeneralPanel},
        {.property = "titleFont", .type = Type::Font, .defaultValue = QStringLiteral("Helvetica Neue"),
         .archiveKey = "PBTitleFontKey", .actionNameKey = key("TitleFont"), .actionName = "Title Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = comment("the title font"),
         .liveUpdate = code(U::TitleFont), .panel = PBCaptionsPanel},
        {.property = "titleFontSize", .type = Type::Integer, .defaultValue = qint64(13),
         .archiveKey = "PBTitleFontSizeKey", .actionNameKey = key("TitleFontSize"), .actionName = "Title Font Size",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = comment("the title font size"),
         .liveUpdate = code(U::Title), .panel = PBCaptionsPanel, .minimum = 1, .maximum = FontSize},
        {.property = "titleColor", .type = Type::Colour, .defaultValue = White, .archiveKey = "PBTitleColorKey",
         .actionNameKey = key("TitleColor"), .actionName = "Title Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the title color"), .liveUpdate = code(U::Title), .panel = PBCaptionsPanel},
        {.property = "captionFont", .type = Type::Font, .defaultValue = QStringLiteral("Helvetica Neue"),
         .archiveKey = "PBCaptionFontKey", .actionNameKey = key("CaptionFont"), .actionName = "Caption Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = comment("the caption font"),
         .liveUpdate = code(U::CaptionFont), .panel = PBCaptionsPanel},
        {.property = "captionFontSize", .type = Type::Integer, .defaultValue = qint64(12),
         .archiveKey = "PBCaptionFontSizeKey", .actionNameKey = key("CaptionFontSize"),
         .actionName = "Caption Font Size", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the caption font size"), .liveUpdate = code(U::Caption),
         .panel = PBCaptionsPanel, .minimum = 1, .maximum = FontSize},
        {.property = "captionColor", .type = Type::Colour, .defaultValue = White, .archiveKey = "PBCaptionColorKey",
         .actionNameKey = key("CaptionColor"), .actionName = "Caption Color", .undoForm = Undo::UndoManagerAddition,
         .actionNameComment = comment("the caption color"), .liveUpdate = code(U::Caption), .panel = PBCaptionsPanel},
    };
    // The rows are numbered 0 to 18, which agrees with PBSettingCount at 19. A row inserted at 4
    // would push overlayBackgroundColor to 5 and each later row up by one, so the enum needs the
    // same insertion.
    return table;
}
