#pragma once

#include "themes/common/VTThemePrincipal.h"

// The Tessal theme's principal: a lightbox style thumbnail gallery.
class TessalPrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    TessalPrincipal();

    static const VTThemePrincipalValues &staticValues();

    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
