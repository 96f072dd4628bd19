#pragma once

#include "themes/common/VTThemePrincipal.h"

// The PhotoSwipe theme: a thumbnail grid whose images open in a full-screen overlay, every image
// trimmed to one aspect ratio the user picks.
class PhotoSwipePrincipal : public VTThemePrincipal
{
    Q_OBJECT

public:
    PhotoSwipePrincipal();

    static const VTThemePrincipalValues &staticValues();
    std::shared_ptr<VTPlugInDocument> createPlugInDocument() override;
};
