/*
 * Keeps a copy of one user default: the first query reads it, later ones answer from memory.
 */
#include "browser/VTContinuousSpellChecking.h"

#include "platform/VTUserDefaults.h"

VTContinuousSpellChecking &VTContinuousSpellChecking::shared()
{
    static VTContinuousSpellChecking setting;
    return setting;
}

bool VTContinuousSpellChecking::isEnabled()
{
    if (m_enabled < 0)
        m_enabled = VTUserDefaults::standardUserDefaults().boolForKey(VTContinuousSpellCheckingEnabledKey) ? 1 : 0;
    return m_enabled == 1;
}

void VTContinuousSpellChecking::setEnabled(bool enabled)
{
    VTUserDefaults::standardUserDefaults().setBool(enabled, VTContinuousSpellCheckingEnabledKey);
    // While unread, -1 matches neither 0 nor 1, so a first call signals even an unchanged value.
    if (m_enabled == int(enabled))
        return;
    m_enabled = int(enabled);
    emit enabledChanged(enabled);
}
