#include "model/VTThemeCatalog.h"

namespace {

class EmptyThemeCatalog : public VTThemeCatalog
{
public:
    QStringList themeIdentifiers() const override { return {}; }
    VTPlugInInterface *themeWithIdentifier(const QString &) const override { return nullptr; }
};

VTThemeCatalog::DefaultCatalogProvider &defaultProvider()
{
    // Function-local, so that a provider installed from another file's static initialiser
    // always finds it constructed.
    static VTThemeCatalog::DefaultCatalogProvider provider;
    return provider;
}

} // namespace

const VTThemeCatalog &VTThemeCatalog::defaultCatalog()
{
    static const EmptyThemeCatalog empty;
    const DefaultCatalogProvider &provider = defaultProvider();
    return provider ? provider() : empty;
}

void VTThemeCatalog::setDefaultCatalogProvider(DefaultCatalogProvider provider)
{
    defaultProvider() = std::move(provider);
}
