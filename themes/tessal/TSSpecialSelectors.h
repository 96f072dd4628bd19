#pragma once

#include "themes/common/VTThemeStyleSheet.h"

#include <QString>

// The special selectors by which the live page finds the rules of "tessal-styles.css" it edits;
// the style sheet strips the same ones from an export. Three of them predate the common pattern
// and stay as the template spells them.
namespace TSSpecialSelectors {

inline QString settings(const char *role)
{
    return VTThemeStyleSheet::specialSelector(QStringLiteral("TS"), QLatin1String(role));
}

inline const QString GridColour = settings("GRID_COLOUR");
inline const QString HeaderColour = settings("HEADER_COLOUR");
inline const QString HeaderButtonColour = settings("HEADER_BUTTON_COLOUR");
inline const QString HeaderButtonBackgroundColour = settings("HEADER_BUTTON_BACKGROUND_COLOUR");
inline const QString HeaderButtonHoverColour = settings("HEADER_BUTTON_HOVER_COLOUR");
inline const QString HeaderButtonDisabledColour = settings("HEADER_BUTTON_DISABLED_COLOUR");
inline const QString HeaderFont = settings("HEADER_FONT");
inline const QString ThumbSize = settings("THUMB_SIZE");
inline const QString InitialThumbSettings = QStringLiteral("#__TS_INITIAL_THUMB_SETTINGS");
inline const QString DivContainer = QStringLiteral("#__TS_DIV_CONTAINER__");
inline const QString ThumbContainer = QStringLiteral("#__ts_thumb_container__");
inline const QString ThumbSettings = settings("THUMB");
inline const QString ThumbTitleFont = settings("THUMB_TITLE_FONT");
inline const QString ThumbBorderRadius = settings("THUMB_BORDER_RADIUS");
inline const QString ThumbImageBorderRadius = settings("THUMB_IMAGE_BORDER_RADIUS");
inline const QString ThumbImageBorderRadiusWithTitle = settings("THUMB_IMAGE_BORDER_RADIUS_WITH_TITLE");
inline const QString ImageSettings = settings("IMAGE");
inline const QString ImageImageSettings = settings("IMAGE_IMAGE");
inline const QString ImageDescriptionBackgroundColour = settings("IMAGE_DESCRIPTION_BACKGROUND_COLOUR");
inline const QString ImageDescriptionFont = settings("IMAGE_DESCRIPTION_FONT");
inline const QString DescriptionButtonColour = settings("DESCRIPTION_BUTTON_COLOUR");

} // namespace TSSpecialSelectors
