#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class VTPlugInInterface;

// The themes a document can have: what the model asks of the installed themes. The plug-in
// manager is the application's catalogue; a test may hand a document a small one of its own.
//
// Read from any thread once made; an implementation must answer constants.
class VTThemeCatalog
{
public:
    virtual ~VTThemeCatalog() = default;

    // Every theme's identifier, in the order the theme selector lists them. The first is the
    // theme new documents get; themes that did not load come after every theme that did.
    virtual QStringList themeIdentifiers() const = 0;
    // The principal of the theme with that identifier, or null when no such theme is installed
    // or it did not load. It lives for the process.
    virtual VTPlugInInterface *themeWithIdentifier(const QString &identifier) const = 0;

    // The catalogue used where none is given: the installed themes. The plug-in manager installs
    // itself as the default when the library loads; without one, an empty catalogue answers.
    static const VTThemeCatalog &defaultCatalog();
    using DefaultCatalogProvider = std::function<const VTThemeCatalog &()>;
    static void setDefaultCatalogProvider(DefaultCatalogProvider provider);
    // `catalog`, or the default when it is null.
    static const VTThemeCatalog &orDefault(const VTThemeCatalog *catalog)
    {
        return catalog ? *catalog : defaultCatalog();
    }
};
