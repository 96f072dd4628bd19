#pragma once

#include "themes/common/VTThemeStyleSheet.h"

#include <QString>

// The special selectors by which the live page finds the rules of "lumenfix-styles.css" it
// edits; the export strips the same ones. The container rule is the page's own, not the sheet's.
namespace LXSpecialSelectors {

inline QString settings(const char *role)
{
    return VTThemeStyleSheet::specialSelector(QStringLiteral("LX"), QLatin1String(role));
}

inline const QString Overlay = settings("OVERLAY");
inline const QString Thumb = settings("THUMB");
inline const QString ThumbSize = settings("THUMB_SIZE");
inline const QString Image = settings("IMAGE");
inline const QString Title = settings("TITLE");
inline const QString Caption = settings("CAPTION");
inline const QString ControlsImagePath = QStringLiteral("#__LX_CONTROLS_IMAGE_PATH__");
inline const QString RetinaControlsImagePath = QStringLiteral("#__LX_RETINA_CONTROLS_IMAGE_PATH__");
inline const QString DivContainer = QStringLiteral("#__LX_DIV_CONTAINER__");
// The bullet navigation's bar, its bullets and the active bullet, coloured by the control style.
inline const QString BulletBar = settings("BULLET_BAR");
inline const QString Bullet = settings("BULLET");
inline const QString ActiveBullet = settings("ACTIVE_BULLET");

} // namespace LXSpecialSelectors
