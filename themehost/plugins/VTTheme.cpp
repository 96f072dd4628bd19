/*
 * Pairs a theme identifier with the document that acts for that theme. The constructors delegate
 * to the last one, which keeps a document it is handed and otherwise asks a manager to create one;
 * the default constructor throws instead.
 */
#include "themehost/plugins/VTTheme.h"

#include "platform/VTException.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"

VTTheme::VTTheme()
{
    throw VTException::invalidInitializerException(QStringLiteral("init"), QStringLiteral("VTTheme"));
}

VTTheme::VTTheme(const QString &themeId) : VTTheme(themeId, nullptr) {}

VTTheme::VTTheme(const QString &themeId, const VTPlugInManager &manager) : VTTheme(themeId, nullptr, manager) {}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument)
    // Only a theme without a document needs the installed themes, so only then are they loaded.
    : VTTheme(themeId, themeDocument, themeDocument ? nullptr : &VTPlugInManager::sharedPlugInManager())
{
}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument,
                 const VTPlugInManager &manager)
    : VTTheme(themeId, std::move(themeDocument), &manager)
{
}

VTTheme::VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument,
                 const VTPlugInManager *manager)
    : m_themeId(themeId), m_themeDocument(std::move(themeDocument))
{
    // A document handed in wins over the manager's, even when the manager lists the same
    // identifier.
    if (m_themeDocument || !manager)
        return;
    // An identifier the manager does not list leaves m_themeDocument null.
    if (const auto plugIn = manager->themeForIdentifier(themeId))
        m_themeDocument = plugIn->createPlugInDocument();
}
