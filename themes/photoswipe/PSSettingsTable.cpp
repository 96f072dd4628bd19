/*
 * Holds the PhotoSwipe theme's settings as one table of rows, each giving a setting's type,
 * default, archive key, undo texts, live-update code and panel. Small helpers wrap the defaults in
 * QVariant and build the repeated key strings. psSettingsTable() builds the table on its first
 * call and hands out the same one from then on. Callers find a row by position, as PSRatioControl
 * does with PSAspectRatio, so the row order has to agree with the index constants.
 * psButtonOptionName() takes the same kind of index and gives the PhotoSwipe option behind a
 * button switch.
 */
#include "PSSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using Undo = VTThemeSetting::UndoForm;
using Control = VTThemeSetting::Control;

// The default of backgroundColor, foregroundColor and shareTextColor. As the link switch is on by
// default, a new document starts with its two linked colours equal; changing the default of one
// alone would break that.
QVariant black()
{
    // QVariant has no constructor for QColor, which belongs to Qt Gui, so fromValue() stores it.
    // The explicit QColor matters: fromValue(Qt::black) would hold a Qt::GlobalColor, and the
    // variant's type would no longer be that of a colour.
    return QVariant::fromValue(QColor(Qt::black));
}

// Shared by five rows: the counter, title and caption text, the share text's background and the
// share text under the pointer. A change here moves these five defaults together; to move one,
// edit its row. The share text relies on the contrast with black(), its colour at rest.
QVariant white()
{
    return QVariant::fromValue(QColor(Qt::white));
}

// Builds a colour default that has no Qt::GlobalColor constant. The digits are written without a
// leading '#', as in FF6E6E for the share text's hover background: red 255, green 110, blue 110.
QVariant hex(const char *hex)
{
    return QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QLatin1String(hex), 1.0));
}

// Gives the font sizes as 64-bit values. The qint64 parameter does the widening: QVariant(13)
// would hold an int, while integer(13) holds a qlonglong, in line with the qint64 size that
// PSLivePage::updateTextRule takes. The two choice settings are of Type::Int32 and wrap a qint32
// in their rows instead.
QVariant integer(qint64 value)
{
    return QVariant(value);
}

// The default is a family name held as a QString, not a QFont; the size is a setting of its own,
// in the row after each font row. The counter, share, title and caption fonts start from this one
// value, so a change here moves four defaults.
QVariant font()
{
    return QVariant(QStringLiteral("Helvetica Neue"));
}

// Builds the string-table key of a row's undo action name: key("BackgroundColor") gives
// psPlugIn.setBackgroundColorActionName. The argument is the property name with its first letter
// in upper case, so it is typed apart from the row's .property and has to be kept in step with it
// by hand.
QString key(const char *property)
{
    return QStringLiteral("psPlugIn.set%1ActionName").arg(QLatin1String(property));
}

// Turns the kind of update into the plain int that a row's liveUpdate holds, so code that compares
// it with PSLiveUpdate has to convert one of the two. Rows may share a kind: backgroundColor and
// backgroundOpacity both give Background, while the share text's two hover colours have
// ShareTextHover, apart from ShareText.
int code(PSLiveUpdate update)
{
    return int(update);
}

} // namespace

// Rows are looked up by index constant, so a row inserted in the middle shifts those after it
// unless the constants move too. Fields left out of a row keep VTThemeSetting's defaults; the
// opacity rows, for instance, name only a maximum, 1.0. The named fields must follow their order
// of declaration in VTThemeSetting, or the row does not compile. The archiveKey strings name saved
// values, so renaming one cuts off what was stored under the old name. The 6 x 4 ratio stands in
// defaultValue, in absentValue and in PSRatioControl's m_aspectRatio; change the three together.
const std::vector<VTThemeSetting> &psSettingsTable()
{
    using U = PSLiveUpdate;
    // The link switch keeps its action-name key without the usual suffix: string tables hold it so.
    static const std::vector<VTThemeSetting> table = {
        {.property = "linkBackgroundForegroundColors", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSLinkBackgroundForegroundColorsKey", .actionNameKey = "psPlugIn.setLinkBackgroundForegroundColors", .actionName = "Link Background and Foreground Colors",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when linking/unlinking the background and foreground colors",
         .liveUpdate = code(U::LinkColours), .panel = PSGeneralPanel},
        {.property = "backgroundColor", .type = Type::Colour, .defaultValue = black(),
         .archiveKey = "PSBackgroundColorKey", .actionNameKey = key("BackgroundColor"), .actionName = "Background Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the background color",
         .liveUpdate = code(U::Background), .panel = PSGeneralPanel},
        {.property = "backgroundOpacity", .type = Type::Float, .defaultValue = QVariant(1.0f),
         .archiveKey = "PSBackgroundOpacityKey", .actionNameKey = key("BackgroundOpacity"), .actionName = "Background Opacity",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the background opacity",
         .liveUpdate = code(U::Background), .panel = PSGeneralPanel, .maximum = 1.0},
        {.property = "foregroundColor", .type = Type::Colour, .defaultValue = black(),
         .archiveKey = "PSForegroundColorKey", .actionNameKey = key("ForegroundColor"), .actionName = "Foreground Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the foreground color",
         .liveUpdate = code(U::Foreground), .panel = PSGeneralPanel},
        {.property = "foregroundOpacity", .type = Type::Float, .defaultValue = QVariant(0.3f),
         .archiveKey = "PSForegroundOpacityKey", .actionNameKey = key("ForegroundOpacity"), .actionName = "Foreground Opacity",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the foreground opacity",
         .liveUpdate = code(U::Foreground), .panel = PSGeneralPanel, .maximum = 1.0},
        // Missing from an archive, the ratio is the one a new document has: 0 x 0 would leave
        // the host nothing to trim to. Each side is a whole number from 1 to 30 (PSRatioControl).
        {.property = "aspectRatio", .type = Type::Size, .defaultValue = QVariant(QSizeF(6, 4)),
         .archiveKey = "PSAspectRatioKey", .whenAbsent = VTThemeSetting::WhenAbsent::UseAbsentValue,
         .absentValue = QVariant(QSizeF(6, 4)), .actionNameKey = key("AspectRatio"), .actionName = "Aspect Ratio",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the aspect ratio",
         .liveUpdate = code(U::AspectRatio), .panel = PSThumbsAndImagesPanel, .minimum = 1, .maximum = 30},
        {.property = "galleryClosing", .type = Type::Int32, .defaultValue = QVariant(qint32(PSGalleryClosable)),
         .archiveKey = "PSGalleryClosingKey", .actionNameKey = key("GalleryClosing"), .actionName = "Gallery Closing",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the gallery closing",
         .liveUpdate = code(U::GalleryClosing), .panel = PSGeneralPanel,
         .control = Control::Choice,
         .choices = {{PSGalleryClosable, "psPlugIn.GalleryClosingClosable", "Thumbnail grid, overlay closes"},
                     {PSGalleryNeverCloses, "psPlugIn.GalleryClosingNever", "Overlay only, never closes"}}},
        {.property = "iconColor", .type = Type::Int32, .defaultValue = QVariant(qint32(PSWhiteIcons)),
         .archiveKey = "PSIconColorKey", .actionNameKey = key("IconColor"), .actionName = "Icon Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the icon color",
         .liveUpdate = code(U::IconColor), .panel = PSButtonsElementsPanel,
         .control = Control::Choice,
         .choices = {{PSWhiteIcons, "psPlugIn.IconColorWhite", "White"}, {PSBlackIcons, "psPlugIn.IconColorBlack", "Black"}}},
        {.property = "enableCounter", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableCounterKey", .actionNameKey = key("EnableCounter"), .actionName = "Enable/Disable Image Counter Button",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the image counter",
         .liveUpdate = code(U::ButtonOption), .panel = PSButtonsElementsPanel},
        {.property = "enableZoom", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableZoomKey", .actionNameKey = key("EnableZoom"), .actionName = "Enable/Disable Zoom Button",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the zoom button",
         .liveUpdate = code(U::ButtonOption), .panel = PSButtonsElementsPanel},
        {.property = "enableFullscreen", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableFullscreenKey", .actionNameKey = key("EnableFullscreen"), .actionName = "Enable/Disable Fullscreen Button",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the fullscreen button",
         .liveUpdate = code(U::ButtonOption), .panel = PSButtonsElementsPanel},
        {.property = "enableShare", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableShareKey", .actionNameKey = key("EnableShare"), .actionName = "Enable/Disable Share Button",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the share button",
         .liveUpdate = code(U::ButtonOption), .panel = PSButtonsElementsPanel},
        {.property = "enableClose", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableCloseKey", .actionNameKey = key("EnableClose"), .actionName = "Enable/Disable Close Button",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the close button",
         .liveUpdate = code(U::ButtonOption), .panel = PSButtonsElementsPanel},
        {.property = "enableTitle", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableTitleKey", .actionNameKey = key("EnableTitle"), .actionName = "Enable/Disable Title",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the title",
         .liveUpdate = code(U::Captions), .panel = PSButtonsElementsPanel},
        {.property = "enableCaption", .type = Type::Bool, .defaultValue = QVariant(true),
         .archiveKey = "PSEnableCaptionKey", .actionNameKey = key("EnableCaption"), .actionName = "Enable/Disable Caption",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when enabling/disabling the caption",
         .liveUpdate = code(U::Captions), .panel = PSButtonsElementsPanel},
        {.property = "counterTextFont", .type = Type::Font, .defaultValue = font(),
         .archiveKey = "PSCounterTextFontKey", .actionNameKey = key("CounterTextFont"), .actionName = "Counter Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the counter font",
         .liveUpdate = code(U::CounterText), .panel = PSTextPanel},
        {.property = "counterTextFontSize", .type = Type::Integer, .defaultValue = integer(13),
         .archiveKey = "PSCounterTextFontSizeKey", .actionNameKey = key("CounterTextFontSize"), .actionName = "Counter Font Size",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the counter font size",
         .liveUpdate = code(U::CounterText), .panel = PSTextPanel, .minimum = 6, .maximum = 72},
        {.property = "counterTextColor", .type = Type::Colour, .defaultValue = white(),
         .archiveKey = "PSCounterTextColorKey", .actionNameKey = key("CounterTextColor"), .actionName = "Counter Text Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the counter color",
         .liveUpdate = code(U::CounterText), .panel = PSTextPanel},
        {.property = "shareTextFont", .type = Type::Font, .defaultValue = font(),
         .archiveKey = "PSShareTextFontKey", .actionNameKey = key("ShareTextFont"), .actionName = "Share Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share font",
         .liveUpdate = code(U::ShareText), .panel = PSTextPanel},
        {.property = "shareTextFontSize", .type = Type::Integer, .defaultValue = integer(14),
         .archiveKey = "PSShareTextFontSizeKey", .actionNameKey = key("ShareTextFontSize"), .actionName = "Share Font Size",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share font size",
         .liveUpdate = code(U::ShareText), .panel = PSTextPanel, .minimum = 6, .maximum = 72},
        {.property = "shareTextColor", .type = Type::Colour, .defaultValue = black(),
         .archiveKey = "PSShareTextColorKey", .actionNameKey = key("ShareTextColor"), .actionName = "Share Text Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share color",
         .liveUpdate = code(U::ShareText), .panel = PSTextPanel},
        {.property = "shareTextHoverColor", .type = Type::Colour, .defaultValue = white(),
         .archiveKey = "PSShareTextHoverColorKey", .actionNameKey = key("ShareTextHoverColor"), .actionName = "Share Text Hover Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share hover color",
         .liveUpdate = code(U::ShareTextHover), .panel = PSTextPanel},
        {.property = "shareTextBackgroundColor", .type = Type::Colour, .defaultValue = white(),
         .archiveKey = "PSShareTextBackgroundColorKey", .actionNameKey = key("ShareTextBackgroundColor"), .actionName = "Share Text Background Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share background color",
         .liveUpdate = code(U::ShareText), .panel = PSTextPanel},
        {.property = "shareTextBackgroundHoverColor", .type = Type::Colour, .defaultValue = hex("FF6E6E"),
         .archiveKey = "PSShareTextBackgroundHoverColorKey", .actionNameKey = key("ShareTextBackgroundHoverColor"), .actionName = "Share Text Background Hover Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the share background hover color",
         .liveUpdate = code(U::ShareTextHover), .panel = PSTextPanel},
        {.property = "titleTextFont", .type = Type::Font, .defaultValue = font(),
         .archiveKey = "PSTitleTextFontKey", .actionNameKey = key("TitleTextFont"), .actionName = "Title Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the title font",
         .liveUpdate = code(U::TitleText), .panel = PSTextPanel},
        {.property = "titleTextFontSize", .type = Type::Integer, .defaultValue = integer(12),
         .archiveKey = "PSTitleTextFontSizeKey", .actionNameKey = key("TitleTextFontSize"), .actionName = "Title Font Size",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the title font size",
         .liveUpdate = code(U::TitleText), .panel = PSTextPanel, .minimum = 6, .maximum = 72},
        {.property = "titleTextColor", .type = Type::Colour, .defaultValue = white(),
         .archiveKey = "PSTitleTextColorKey", .actionNameKey = key("TitleTextColor"), .actionName = "Title Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the title color",
         .liveUpdate = code(U::TitleText), .panel = PSTextPanel},
        {.property = "captionTextFont", .type = Type::Font, .defaultValue = font(),
         .archiveKey = "PSCaptionTextFontKey", .actionNameKey = key("CaptionTextFont"), .actionName = "Caption Font",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the caption font",
         .liveUpdate = code(U::CaptionText), .panel = PSTextPanel},
        {.property = "captionTextFontSize", .type = Type::Integer, .defaultValue = integer(15),
         .archiveKey = "PSCaptionTextFontSizeKey", .actionNameKey = key("CaptionTextFontSize"), .actionName = "Caption Font Size",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the caption font size",
         .liveUpdate = code(U::CaptionText), .panel = PSTextPanel, .minimum = 6, .maximum = 72},
        {.property = "captionTextColor", .type = Type::Colour, .defaultValue = white(),
         .archiveKey = "PSCaptionTextColorKey", .actionNameKey = key("CaptionTextColor"), .actionName = "Caption Color",
         .undoForm = Undo::UndoManagerAddition, .actionNameComment = "undo/redo action name when changing the caption color",
         .liveUpdate = code(U::CaptionText), .panel = PSTextPanel},
    };
    // The table is a function-local static: the first call builds it, and C++ makes concurrent
    // callers wait for that build. It then lives until the program ends, so a reference to a row,
    // such as the one componentField() takes, stays valid after the call. Returning it as const
    // keeps callers from adding or moving rows, which would break both those references and the
    // lookup by index.
    return table;
}

// Maps a setting's index to the PhotoSwipe UI option that shows or hides the button. The cases are
// the five rows whose live update is ButtonOption; a new row of that kind needs a case here too,
// or it gets the default branch's null string. The names are PhotoSwipe's own and must match it
// letter for letter, as JavaScript property names are case-sensitive.
QString psButtonOptionName(int index)
{
    switch (index) {
    case PSEnableCounter: return QStringLiteral("counterEl");
    case PSEnableZoom: return QStringLiteral("zoomEl");
    case PSEnableFullscreen: return QStringLiteral("fullscreenEl");
    case PSEnableShare: return QStringLiteral("shareEl");
    case PSEnableClose: return QStringLiteral("closeEl");
    // An index outside the five cases ends here, a negative or too large one included. So do the
    // rows enableTitle and enableCaption: they share the buttons' panel, but their live update is
    // Captions. A caller can tell from isEmpty() that the setting has no button option.
    default: return QString();
    }
}
