#pragma once

#include "themes/common/VTThemePrincipal.h"

// The Marquel theme's principal: a responsive slideshow with a reel of thumbnails.
class MarquelPrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    MarquelPrincipal();

    static const VTThemePrincipalValues &staticValues();

    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
