#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// Tessal's settings, in archive order: the index of each row of tsSettingsTable().
enum TSSetting : int {
    TSGridBackgroundColour,
    TSGridBackgroundOpacity,
    TSHeaderBackgroundColour,
    TSHeaderBackgroundOpacity,
    TSHeaderButtonColour,
    TSHeaderButtonBackgroundColour,
    TSHeaderButtonBackgroundOpacity,
    TSHeaderButtonHoverColour,
    TSHeaderButtonDisabledColour,
    TSHeaderFont,
    TSHeaderFontSize,
    TSHeaderFontColour,
    TSInitialThumbStackShown,
    TSInitialThumbBorderColour,
    TSInitialThumbBorderSize,
    TSInitialThumbShadowColour,
    TSInitialThumbShadowAngle,
    TSInitialThumbShadowOffset,
    TSInitialThumbShadowBlur,
    TSShowThumbs,
    TSShowImages,
    TSThumbBorderSize,
    TSThumbBorderRadius,
    TSThumbBorderColour,
    TSThumbTitlesEnabled,
    TSThumbTitleFont,
    TSThumbTitleFontSize,
    TSThumbTitleFontColour,
    TSImageBackgroundColour,
    TSImageBorderSize,
    TSImageBorderRadius,
    TSImageShadowColour,
    TSImageShadowAngle,
    TSImageShadowOffset,
    TSImageShadowBlur,
    TSImageDescriptionsEnabled,
    TSImageDescriptionBackgroundColour,
    TSImageDescriptionFont,
    TSImageDescriptionFontSize,
    TSImageDescriptionFontColour,
    TSSettingCount
};

// What a change of a setting does to the live preview page.
enum class TSLiveUpdate : int {
    GridRules,
    HeaderRules,
    HeaderFont,               // swap the web-font link, then the header rules
    ThumbStack,               // add or remove the stack image
    InitialThumbRules,
    InitialThumbSize,         // size rules from the first thumbnail, then the initial-thumb rule
    ShowThumbs,
    ShowImages,
    ThumbRules,
    ThumbRulesAndBorderWidth, // thumbnail rules, then the page's thumbnail border width
    ThumbTitles,
    ThumbTitleFont,
    ImageRules,
    ImageRulesAndBorderWidth,
    ImageDescriptions,
    ImageDescriptionFont,
};

// The settings panels, in the order createViews() answers them.
enum TSPanel : int { TSInitialThumbPanel, TSGridPanel, TSHeaderPanel, TSThumbPanel, TSImagePanel };

const std::vector<VTThemeSetting> &tsSettingsTable();
