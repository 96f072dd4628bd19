/*
 * Makes documents of the recipe theme for tests: the manager finds the plug-in by identifier, its
 * principal instance creates the document, and a failed lookup passes down that chain as null.
 */
#pragma once

// The recipe theme (tests/fixtures/RecipeTheme), loaded by the plug-in manager from its own
// plug-ins folder.

#include "ThemeConformanceSupport.h"

#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QStringList>

#include <memory>

namespace RecipeTest {

inline const QString RecipeId = QStringLiteral("app.vistrel.theme.recipe-fixture");

inline const VTPlugInManager &recipePlugIns()
{
    // The macro must expand to a string literal, as QStringLiteral accepts nothing else.
    return ThemeTest::plugInManager(QStringLiteral(VISTREL_RECIPE_THEME_DIR));
}

inline VTPlugInInterface *recipePrincipal()
{
    const VTPlugInManager::PlugInPtr plugIn = recipePlugIns().themeForIdentifier(RecipeId);
    return plugIn ? plugIn->principalInstance() : nullptr;
}

inline std::shared_ptr<VTPlugInDocument> newRecipeDocument()
{
    VTPlugInInterface *principal = recipePrincipal();
    // Empty without a principal, so tests assert the document before using it.
    return principal ? principal->createPlugInDocument() : nullptr;
}

} // namespace RecipeTest
