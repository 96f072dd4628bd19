/*
 * Holds a section's parts and reads its widget from the controller at each call.
 */
#include "themehost/contract/VTPlugInSettingsSection.h"

#include <QObject>
#include <QVariant>

VTPlugInSettingsSection::VTPlugInSettingsSection(QString title, std::shared_ptr<QObject> view,
                                                 bool wantsSectionCheckbox)
    : m_title(std::move(title)), m_view(std::move(view)), m_wantsSectionCheckbox(wantsSectionCheckbox)
{
}

QObject *VTPlugInSettingsSection::contentView() const
{
    // An absent property gives an invalid QVariant, whose value here is null.
    return m_view ? m_view->property(ViewPropertyName).value<QObject *>() : nullptr;
}
