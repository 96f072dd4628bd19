#pragma once

#include "themes/common/VTThemeSetting.h"

#include <vector>

// PhotoSwipe's settings, in archive order: the index of each row of psSettingsTable().
enum PSSetting : int {
    PSLinkBackgroundForegroundColors,
    PSBackgroundColor,
    PSBackgroundOpacity,
    PSForegroundColor,
    PSForegroundOpacity,
    PSAspectRatio,
    PSGalleryClosing,
    PSIconColor,
    PSEnableCounter,
    PSEnableZoom,
    PSEnableFullscreen,
    PSEnableShare,
    PSEnableClose,
    PSEnableTitle,
    PSEnableCaption,
    PSCounterTextFont,
    PSCounterTextFontSize,
    PSCounterTextColor,
    PSShareTextFont,
    PSShareTextFontSize,
    PSShareTextColor,
    PSShareTextHoverColor,
    PSShareTextBackgroundColor,
    PSShareTextBackgroundHoverColor,
    PSTitleTextFont,
    PSTitleTextFontSize,
    PSTitleTextColor,
    PSCaptionTextFont,
    PSCaptionTextFontSize,
    PSCaptionTextColor,
    PSSettingCount
};

// What a change of a setting does to the live preview page.
enum class PSLiveUpdate : int {
    LinkColours,  // when switched on, the foreground takes the background colour
    Background,   // the background rule; linked, the foreground follows
    Foreground,   // the three bar rules
    AspectRatio,  // the host trims every image anew and the page reloads (PSDocument::setAspectRatio)
    GalleryClosing,
    IconColor,
    ButtonOption, // the row's overlay option, on the page's gallery and its options object
    Captions,
    CounterText,
    ShareText,
    ShareTextHover, // shown with the share menu's hover state
    TitleText,
    CaptionText,
};

// The settings panels, in the order createViews() answers them.
enum PSPanel : int { PSGeneralPanel, PSThumbsAndImagesPanel, PSButtonsElementsPanel, PSTextPanel };

// The values of the two choices of the general panel.
enum PSGalleryClosingChoice : qint32 { PSGalleryClosable = 0, PSGalleryNeverCloses = 1 };
enum PSIconColorChoice : qint32 { PSWhiteIcons = 0, PSBlackIcons = 1 };

const std::vector<VTThemeSetting> &psSettingsTable();
// The overlay option a ButtonOption row sets ("counterEl", ...).
QString psButtonOptionName(int index);
