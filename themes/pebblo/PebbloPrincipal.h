#pragma once

#include "themes/common/VTThemePrincipal.h"

// The Pebblo theme's principal: a responsive thumbnail grid with an overlay.
class PebbloPrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    PebbloPrincipal();

    static const VTThemePrincipalValues &staticValues();

    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
