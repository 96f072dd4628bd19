/*
 * Keeps a section's controller alive by shared ownership and finds its panel through the
 * controller's "view" property; no controller, or a property holding no widget, gives null.
 */
#include "app/panels/VTSettingsSection.h"

#include "app/panels/VTSettingsContainerView.h"

#include <QVariant>
#include <QWidget>

VTSettingsSection::VTSettingsSection(std::shared_ptr<QObject> viewController, QString title, bool hasSectionCheckbox)
    : m_viewController(std::move(viewController)), m_title(std::move(title)), m_hasSectionCheckbox(hasSectionCheckbox)
{
}

QWidget *VTSettingsSection::view() const
{
    return m_viewController ? qobject_cast<QWidget *>(m_viewController->property("view").value<QObject *>()) : nullptr;
}
