/*
 * Pairs a theme identifier with its theme document. The constructors that take an identifier end
 * in the private one, which keeps a document it is given and otherwise asks a catalogue for a
 * fresh one.
 */
#include "model/VTTheme.h"

#include "model/VTThemeCatalog.h"
#include "platform/VTException.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"

VTTheme::VTTheme()
{
    throw VTException::invalidInitializerException(QStringLiteral("init"), QStringLiteral("VTTheme"));
}

VTTheme::VTTheme(const QString &themeId) : VTTheme(themeId, nullptr) {}

VTTheme::VTTheme(const QString &themeId, const VTThemeCatalog &catalog) : VTTheme(themeId, nullptr, catalog) {}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument)
    // Only a theme without a document needs the installed themes, so only then are they loaded.
    : VTTheme(themeId, themeDocument, themeDocument ? nullptr : &VTThemeCatalog::defaultCatalog())
{
}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument,
                 const VTThemeCatalog &catalog)
    : VTTheme(themeId, std::move(themeDocument), &catalog)
{
}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument,
                 const VTThemeCatalog *catalog)
    : m_themeId(themeId), m_themeDocument(std::move(themeDocument))
{
    // A given document wins, even when a catalogue came with it, and the catalogue is then not
    // asked.
    if (m_themeDocument || !catalog)
        return;
    // An identifier the catalogue does not know is still kept, with a null document, so callers
    // must test themeDocument().
    if (VTPlugInInterface *theme = catalog->themeWithIdentifier(themeId))
        m_themeDocument = theme->createPlugInDocument();
}
