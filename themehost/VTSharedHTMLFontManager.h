#pragma once

#include "themehost/VTHTMLFontManager.h"

// An object that hands out the process's font manager, for code that is given objects rather
// than calling class operations.
class VTSharedHTMLFontManager
{
public:
    const VTHTMLFontManager &sharedFontManager() const { return VTHTMLFontManager::sharedFontManager(); }
};
