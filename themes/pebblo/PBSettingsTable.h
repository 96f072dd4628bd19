#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// Pebblo's settings, in archive order: the index of each row of pbSettingsTable().
enum PBSetting : int {
    PBShowImages,
    PBThumbBorderSize,
    PBThumbBorderColor,
    PBThumbHoverBorderColor,
    PBOverlayBackgroundColor,
    PBOverlayBackgroundOpacity,
    PBImageBorderSize,
    PBImageBorderColor,
    PBUIBackgroundColor,
    PBUIBackgroundOpacity,
    PBUIPadding,
    PBUITextColor,
    PBUIInfoTextFont,
    PBTitleFont,
    PBTitleFontSize,
    PBTitleColor,
    PBCaptionFont,
    PBCaptionFontSize,
    PBCaptionColor,
    PBSettingCount
};

// What a change of a setting does to the live preview page.
enum class PBLiveUpdate : int {
    Reload,
    ThumbBorders,
    Overlay,
    ImageBorder,
    Controls,
    InfoFont, // swap the web-font link, then the controls
    Title,
    TitleFont, // swap the web-font link, then the title
    Caption,
    CaptionFont, // swap the web-font link, then the caption
};

// The settings panels, in the order createViews() answers them.
enum PBPanel : int { PBGeneralPanel, PBThumbStylePanel, PBImageStylePanel, PBCaptionsPanel };

const std::vector<VTThemeSetting> &pbSettingsTable();
