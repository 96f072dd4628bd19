/*
 * Finds a theme's icon in the bundle of its class on first request, then answers from the slot
 * given to the constructor.
 */
#include "themes/common/VTThemePrincipal.h"

#include "platform/VTBundle.h"

// Both arguments are kept, not copied, so they must outlive the principal.
VTThemePrincipal::VTThemePrincipal(const VTThemePrincipalValues &values, QImage *iconCache)
    : m_values(values), m_iconCache(iconCache)
{
}

QImage VTThemePrincipal::plugInIcon()
{
    if (m_iconCache->isNull()) {
        if (const std::shared_ptr<VTBundle> bundle = plugInBundle())
            *m_iconCache = bundle->imageForResource(m_values.iconResource);
    }
    return *m_iconCache;
}

std::shared_ptr<VTBundle> VTThemePrincipal::plugInBundle() const
{
    // metaObject() is virtual, so a derived theme class that declares Q_OBJECT finds its own
    // bundle, not this base class's.
    return VTBundle::bundleForClass(metaObject());
}
