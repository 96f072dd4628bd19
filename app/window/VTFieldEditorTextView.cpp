#include "app/window/VTFieldEditorTextView.h"

#include "platform/VTUserDefaults.h"

#include <QApplication>

namespace {
// Read from the user defaults when the first editor is made, not before: the defaults are
// registered by then.
std::optional<bool> &sharedFlag()
{
    static std::optional<bool> flag;
    return flag;
}

bool sharedValue()
{
    if (!sharedFlag())
        sharedFlag() = VTUserDefaults::standardUserDefaults().boolForKey(VTContinuousSpellCheckingEnabledKey);
    return *sharedFlag();
}
} // namespace

VTFieldEditorTextView::VTFieldEditorTextView(QWidget *parent) : QTextEdit(parent)
{
    setProperty("continuousSpellChecking", sharedValue());
}

bool VTFieldEditorTextView::isContinuousSpellCheckingEnabled()
{
    return sharedValue();
}

void VTFieldEditorTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    sharedFlag() = enabled;
    VTUserDefaults::standardUserDefaults().setBool(enabled, VTContinuousSpellCheckingEnabledKey);
    for (QWidget *window : QApplication::topLevelWidgets())
        applySharedSetting(window);
}

void VTFieldEditorTextView::applySharedSetting(QWidget *window)
{
    if (!window)
        return;
    const bool enabled = sharedValue();
    for (VTFieldEditorTextView *editor : window->findChildren<VTFieldEditorTextView *>())
        editor->setProperty("continuousSpellChecking", enabled);
}
