#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// Marquel's settings in archive order: the index of each row of mqSettingsTable(). The switch
// of the thumbnail reel comes last, after the eighteen styling settings.
enum MQSetting : int {
    MQThumbBorderSize,
    MQThumbBorderColor,
    MQThumbHoverBorderColor,
    MQSlideshowBackgroundColor,
    MQSlideshowBackgroundOpacity,
    MQImageBorderSize,
    MQImageBorderColor,
    MQUIBackgroundColor,
    MQUIBackgroundOpacity,
    MQUIPadding,
    MQUITextColor,
    MQUIInfoTextFont,
    MQTitleFont,
    MQTitleFontSize,
    MQTitleColor,
    MQCaptionFont,
    MQCaptionFontSize,
    MQCaptionColor,
    MQShowThumbs,
    MQSettingCount
};

// What a change of a setting does to the live page.
enum class MQLiveUpdate : int {
    ThumbBorders,
    SlideshowBackground,
    ImageBorder,
    UI,
    UIFont, // swap the info font's web-font link, then the UI rules
    Title,
    TitleFont,
    Caption,
    CaptionFont,
    ThumbReel, // the page script shows or hides the reel
};

// The settings sections, in the order createViews() answers them.
enum MQPanel : int { MQGeneralPanel, MQThumbStylePanel, MQImageStylePanel, MQCaptionsPanel };

const std::vector<VTThemeSetting> &mqSettingsTable();
