#pragma once

#include "themes/common/VTThemePrincipal.h"

// The Solenne theme's principal: an animated slider, one slide per image, without thumbnails.
class SolennePrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    SolennePrincipal();

    static const VTThemePrincipalValues &staticValues();

    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
