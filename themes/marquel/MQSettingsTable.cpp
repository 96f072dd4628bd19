/*
 * Builds the table that describes each Marquel setting: its property, type, default, archive key,
 * undo texts, live update and control range. styling() expands one compact line into a full row,
 * and mqSettingsTable() lists those rows and appends the reel's switch. A row's position is its
 * identity, since the MQSetting values are indexes into this vector and the archive follows the
 * same order. Inserting or moving a row here therefore needs the same change in the enum.
 */
#include "MQSettingsTable.h"

#include "model/VTColorAdditions.h"

#include <QColor>

namespace {

using Type = VTThemeSetting::Type;
using U = MQLiveUpdate;

// Ranges of the panel controls; an archive value outside them is brought back in when read.
struct Range
{
    double minimum = 0;
    double maximum = 0;
};
// Equal bounds mean that a setting has no range: styling() turns clamping on only where the
// maximum lies above the minimum, so colours and fonts pass through unclamped.
constexpr Range NoRange{};
constexpr Range BorderWidth{0, 20};
constexpr Range Opacity{0, 1};
constexpr Range Padding{0, 50};
constexpr Range TextSize{6, 72};

QVariant hexColour(const char *hex)
{
    // The 1.0 is the alpha, so a default given as hex is opaque. The slideshow background's
    // translucency is held in an opacity row of its own.
    return QVariant::fromValue(VTColorAdditions::colorWithDeviceHex(QLatin1String(hex), 1.0));
}

// One styling setting. Its archive key is "MQ" and the property with a capital, then "Key"; its
// undo name's key "mqPlugIn.set", `actionWord` and "ActionName" (the action word is the property
// with a capital, but for the slideshow colour, whose key doubles "Color": stored undo names and
// string tables use the keys as they stand).
VTThemeSetting styling(const char *property, Type type, QVariant defaultValue, const char *actionWord,
                       const char *englishName, const char *what, U update, MQPanel panel, Range range = NoRange)
{
    // Only the first letter is raised: "thumbBorderSize" gives the archive key
    // "MQThumbBorderSizeKey", while "UIPadding" already starts with a capital and gives
    // "MQUIPaddingKey". The property must not be empty, because its first character is written to.
    QString capitalised = QLatin1String(property);
    capitalised[0] = capitalised[0].toUpper();
    VTThemeSetting row;
    row.property = property;
    row.type = type;
    row.defaultValue = std::move(defaultValue);
    row.archiveKey = QStringLiteral("MQ%1Key").arg(capitalised);
    // The action word is passed in and not derived, because "SlideshowBackgroundColorColor" has to
    // give "mqPlugIn.setSlideshowBackgroundColorColorActionName", which the capitalised property
    // would not.
    row.actionNameKey = QStringLiteral("mqPlugIn.set%1ActionName").arg(QLatin1String(actionWord));
    row.actionName = QLatin1String(englishName);
    row.undoForm = VTThemeSetting::UndoForm::UndoManagerAddition;
    row.actionNameComment = QStringLiteral("undo/redo action name when changing %1").arg(QLatin1String(what));
    // Stored as a plain int, because the row type is common to the themes while MQLiveUpdate is
    // Marquel's own. Code that reads it has to cast it back.
    row.liveUpdate = int(update);
    row.panel = panel;
    row.minimum = range.minimum;
    row.maximum = range.maximum;
    // For example, BorderWidth{0, 20} switches clamping on, and NoRange leaves it off because 0 is
    // not greater than 0.
    row.clampedWhenRead = range.maximum > range.minimum;
    return row;
}

} // namespace

const std::vector<VTThemeSetting> &mqSettingsTable()
{
    // The lambda runs once, at the first call. Later calls return the same vector, so a reference
    // to it or to one of its rows stays valid while the program runs.
    static const std::vector<VTThemeSetting> table = [] {
        const QVariant white = QVariant::fromValue(QColor(Qt::white));
        const QVariant black = QVariant::fromValue(VTColorAdditions::colorWithIntegerDeviceRed(0, 0, 0, 1.0));
        const QVariant helvetica = QStringLiteral("Helvetica Neue");
        // thumbBorderSize is row 0 (MQThumbBorderSize) and captionColor is row 17
        // (MQCaptionColor). The literals fix the type held by each default: qint64(2) is a 64-bit
        // integer and 0.0f a float, where a bare 2 would be stored as an int and 0.0 as a double.
        std::vector<VTThemeSetting> rows{
            styling("thumbBorderSize", Type::Integer, qint64(2), "ThumbBorderSize", "Thumbnail Border Size",
                    "the thumbnail border size", U::ThumbBorders, MQThumbStylePanel, BorderWidth),
            styling("thumbBorderColor", Type::Colour, white, "ThumbBorderColor", "Thumbnail Border Color",
                    "the thumbnail border color", U::ThumbBorders, MQThumbStylePanel),
            styling("thumbHoverBorderColor", Type::Colour, hexColour("#00AFFF"), "ThumbHoverBorderColor",
                    "Thumbnail Hover Border Color", "the thumbnail hover border color", U::ThumbBorders,
                    MQThumbStylePanel),
            styling("slideshowBackgroundColor", Type::Colour, hexColour("#09181D"), "SlideshowBackgroundColorColor",
                    "Slideshow Background Color", "the slideshow background color", U::SlideshowBackground,
                    MQImageStylePanel),
            styling("slideshowBackgroundOpacity", Type::Float, 0.0f, "SlideshowBackgroundOpacity",
                    "Slideshow Background Opacity", "the slideshow background opacity", U::SlideshowBackground,
                    MQImageStylePanel, Opacity),
            styling("imageBorderSize", Type::Integer, qint64(0), "ImageBorderSize", "Image Border Size",
                    "the image border size", U::ImageBorder, MQImageStylePanel, BorderWidth),
            styling("imageBorderColor", Type::Colour, white, "ImageBorderColor", "Image Border Color",
                    "the image border color", U::ImageBorder, MQImageStylePanel),
            styling("UIBackgroundColor", Type::Colour, black, "UIBackgroundColor", "UI Background Color",
                    "the UI background color", U::UI, MQGeneralPanel),
            styling("UIBackgroundOpacity", Type::Float, 0.5f, "UIBackgroundOpacity", "UI Background Opacity",
                    "the UI background opacity", U::UI, MQGeneralPanel, Opacity),
            styling("UIPadding", Type::Integer, qint64(10), "UIPadding", "UI Padding", "the UI padding", U::UI,
                    MQGeneralPanel, Padding),
            styling("UITextColor", Type::Colour, white, "UITextColor", "UI Text Color", "the UI text color", U::UI,
                    MQGeneralPanel),
            styling("UIInfoTextFont", Type::Font, helvetica, "UIInfoTextFont", "UI Info Text Font",
                    "the UI info text font", U::UIFont, MQGeneralPanel),
            styling("titleFont", Type::Font, helvetica, "TitleFont", "Title Font", "the title font", U::TitleFont,
                    MQCaptionsPanel),
            styling("titleFontSize", Type::Integer, qint64(13), "TitleFontSize", "Title Font Size",
                    "the title font size", U::Title, MQCaptionsPanel, TextSize),
            styling("titleColor", Type::Colour, white, "TitleColor", "Title Color", "the title color", U::Title,
                    MQCaptionsPanel),
            styling("captionFont", Type::Font, helvetica, "CaptionFont", "Caption Font", "the caption font",
                    U::CaptionFont, MQCaptionsPanel),
            styling("captionFontSize", Type::Integer, qint64(12), "CaptionFontSize", "Caption Font Size",
                    "the caption font size", U::Caption, MQCaptionsPanel, TextSize),
            styling("captionColor", Type::Colour, white, "CaptionColor", "Caption Color", "the caption color",
                    U::Caption, MQCaptionsPanel),
        };
        // The reel's switch is the Thumbnails section's checkbox. It is archived after the
        // styling settings, so turning the reel off survives reopening; an archive without the
        // key shows the reel. Its undo name keeps the key it has always had.
        VTThemeSetting showThumbs;
        // Filled in by hand, since styling() would set the "mqPlugIn." prefix, an explicit undo
        // form and a panel. This row sets neither undo form nor panel, and keeps what the row type
        // starts with.
        showThumbs.property = "showThumbs";
        showThumbs.type = Type::Bool;
        showThumbs.defaultValue = true;
        showThumbs.archiveKey = QStringLiteral("MQShowThumbsKey");
        showThumbs.whenAbsent = VTThemeSetting::WhenAbsent::UseAbsentValue;
        showThumbs.absentValue = true;
        showThumbs.actionNameKey = QStringLiteral("lxPlugIn.setShowThumbsActionName");
        showThumbs.actionName = QStringLiteral("Show/Hide Thumbnails");
        showThumbs.liveUpdate = int(U::ThumbReel);
        // Landing after the eighteen styling rows gives it index 18, which is MQShowThumbs, and
        // brings the table to 19 rows, which is MQSettingCount.
        rows.push_back(showThumbs);
        return rows;
    }();
    return table;
}
