#pragma once

#include "themehost/html/VTHTMLFontManager.h"

// An object that hands out the process's font manager, for code that is given objects rather
// than calling class operations.
class VTSharedHTMLFontManager
{
public:
    const VTHTMLFontManager &sharedFontManager() const { return VTHTMLFontManager::sharedFontManager(); }
};
