#pragma once

#include "themes/common/VTThemePrincipal.h"

// The Lumenfix theme's principal: a lightbox style sliding gallery, the theme of new documents.
class LumenfixPrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    LumenfixPrincipal();

    static const VTThemePrincipalValues &staticValues();

    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
