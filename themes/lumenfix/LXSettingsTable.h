#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// Lumenfix's settings, in archive order: the index of each row of lxSettingsTable().
enum LXSetting : int {
    LXControlStyle,
    LXBackgroundOverlayColour,
    LXBackgroundOverlayOpacity,
    LXThumbAndImageSettingsLinked,
    LXThumbStackShown,
    LXThumbBorderColour,
    LXThumbBorderSize,
    LXThumbShadowColour,
    LXThumbShadowAngle,
    LXThumbShadowOffset,
    LXThumbShadowBlur,
    LXImageBorderColour,
    LXImageBorderSize,
    LXImageShadowColour,
    LXImageShadowAngle,
    LXImageShadowOffset,
    LXImageShadowBlur,
    LXCaptions,
    LXCaptionsAutohide,
    LXTitleBackgroundColour,
    LXTitleBackgroundOpacity,
    LXTitleFont,
    LXTitleColour,
    LXTitleSize,
    LXCaptionBackgroundColour,
    LXCaptionBackgroundOpacity,
    LXCaptionFont,
    LXCaptionColour,
    LXCaptionSize,
    LXSettingCount
};

// What a change of a setting does to the live preview page.
enum class LXLiveUpdate : int {
    None,
    ControlStyle,
    OverlayRule,
    ThumbStack,
    ThumbRule,
    ThumbSizeAndRule, // the container width from the first thumbnail, then the thumbnail rule
    ImageRule,
    Captions,
    CaptionsAutohide,
    TitleRule,
    TitleFont,        // swap the web-font link, then the title rule
    CaptionRule,
    CaptionFont,
};

// The settings panels, in the order createViews() answers them.
enum LXPanel : int { LXGeneralPanel, LXThumbPanel, LXImagePanel, LXCaptionsPanel };

// The control style codes.
enum LXControlStyleCode : qint32 { LXControlStyleLight = 0, LXControlStyleDark = 1 };

const std::vector<VTThemeSetting> &lxSettingsTable();

// The border and shadow settings come in pairs, one for the thumbnail and one for the large
// image. The other side's row of `index`, or -1 for a setting that has no twin.
int lxLinkedTwin(int index);
// The six thumbnail style rows in the order the link-checkbox actions copy them.
const std::vector<int> &lxThumbStyleRows();
