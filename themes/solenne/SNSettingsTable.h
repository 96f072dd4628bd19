#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// Solenne's settings, in archive order: the index of each row of snSettingsTable().
enum SNSetting : int {
    SNContainerBackgroundColour,
    SNContainerBorderColour,
    SNContainerBorderSize,
    SNContainerShadowColour,
    SNContainerShadowAngle,
    SNContainerShadowOffset,
    SNContainerShadowBlur,
    SNImageSlideshow,
    SNImageSlideshowDuration,
    SNImageBorderColour,
    SNImageBorderSize,
    SNImageShadowColour,
    SNImageShadowAngle,
    SNImageShadowOffset,
    SNImageShadowBlur,
    SNTitleFont,
    SNTitleFontColour,
    SNTitleFontSize,
    SNDescriptionFont,
    SNDescriptionFontColour,
    SNDescriptionFontSize,
    SNSettingCount
};

// What a change of a setting does to the live preview page.
enum class SNLiveUpdate : int {
    Container,
    Image,
    Title,
    TitleFont,       // swap the web-font link, then the title rule
    Description,
    DescriptionFont, // swap the web-font link, then the description rule
    Reload,          // the start script changes: a new page at once
    DeferredReload,  // one new page after the last change of this event-loop turn
};

// The settings panels, in the order createViews() answers them.
enum SNPanel : int { SNContainerPanel, SNImagePanel, SNCaptionsPanel, SNSlideshowPanel };

const std::vector<VTThemeSetting> &snSettingsTable();
