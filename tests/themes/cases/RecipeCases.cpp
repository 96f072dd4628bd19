// The recipe theme's seven settings (tests/fixtures/RecipeTheme) as a user meets them, written
// apart from its settings table.

#include "themes/ThemeConformanceCase.h"

#include <QColor>

namespace {

using namespace ThemeCaseValues;

ThemeConformanceCase recipeCases()
{
    const QVariant noColour = QVariant::fromValue(QColor());
    return {
        "Recipe",
        QStringLiteral("app.vistrel.theme.recipe-fixture"),
        QStringLiteral(VISTREL_RECIPE_THEME_DIR),
        QStringLiteral("RCDocumentVersionKey"),
        1,
        {
            {"backgroundColour", colour("#202020"), colour("#123456"), "Background Color", "RCBackgroundColourKey",
             noColour},
            {"frameWidth", QVariant(qint64(4)), QVariant(qint64(9)), "Frame Width", "RCFrameWidthKey", QVariant(qint64(0))},
            {"controlStyle", QVariant(qint32(0)), QVariant(qint32(1)), "Control Style", "RCControlStyleKey",
             QVariant(qint32(0))},
            // Switched from the caption section's header, not from a control of its own.
            {"captions", QVariant(true), QVariant(false), "Captions", "RCCaptionsKey", QVariant(false), false},
            {"captionFont", QVariant(QStringLiteral("Arial")), QVariant(QStringLiteral("Georgia")), "Caption Font",
             "RCCaptionFontKey", QVariant(QString())},
            {"captionSize", QVariant(qint64(14)), QVariant(qint64(30)), "Caption Size", "RCCaptionSizeKey",
             QVariant(qint64(0))},
            {"captionColour", colour("#ffffff"), colour("#ff8000"), "Caption Color", "RCCaptionColourKey", noColour},
        },
    };
}

} // namespace

VT_THEME_CONFORMANCE_CASES(Recipe, recipeCases());
