#pragma once

// The recipe theme (tests/fixtures/RecipeTheme), loaded by the plug-in manager from its own
// plug-ins folder.

#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QStringList>

#include <memory>

namespace RecipeTest {

inline const QString RecipeId = QStringLiteral("app.vistrel.theme.recipe-fixture");

inline VTPlugInManager &recipePlugIns()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_RECIPE_THEME_DIR)});
    return manager;
}

inline VTPlugInInterface *recipePrincipal()
{
    const VTPlugInManager::PlugInPtr plugIn = recipePlugIns().themeForIdentifier(RecipeId);
    return plugIn ? plugIn->principalInstance() : nullptr;
}

inline std::shared_ptr<VTPlugInDocument> newRecipeDocument()
{
    VTPlugInInterface *principal = recipePrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

} // namespace RecipeTest
