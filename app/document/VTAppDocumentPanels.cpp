// The side panels beside the preview: the theme choice and the settings stack, wired to the model.

#include "app/document/VTAppDocument.h"

#include "app/panels/VTSettingsView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "platform/VTBinding.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QVBoxLayout>

namespace {
void fill(QWidget *area, QWidget *panel)
{
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(panel);
}
} // namespace

VTThemeSelectorView *VTAppDocument::themeSelectorView() const
{
    return m_themeSelectorView;
}

VTSettingsView *VTAppDocument::settingsView() const
{
    return m_settingsView;
}

void VTAppDocument::installSidePanels()
{
    if (!m_window || m_themeSelectorView)
        return;
    QWidget *selectorArea = m_window->themeSelectorArea();
    m_themeSelectorView = new VTThemeSelectorView(QRect(QPoint(0, 0), selectorArea->size()), plugInManager(),
                                                  [this](const QString &themeId) { userChangedThemeToThemeWithId(themeId); });
    fill(selectorArea, m_themeSelectorView);
    m_settingsView = new VTSettingsView;
    m_settingsView->setDocument(this);
    fill(m_window->settingsArea(), m_settingsView);
}

void VTAppDocument::bindSidePanels()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data)
        return;
    if (m_themeSelectorView) {
        VTBinding::bind(m_themeSelectorView->documentView(), QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
        VTBinding::bind(m_themeSelectorView->documentView(), QStringLiteral("themeId"), data.get(),
                        QStringLiteral("themeId"));
    }
    if (m_settingsView) {
        VTBinding::bind(m_settingsView, QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
        // Built now and rebuilt with each theme.
        QPointer<VTSettingsView> view = m_settingsView;
        std::weak_ptr<VTDocumentData> weakData = data;
        m_observations.push_back(VTKeyValueObservation::observe(
            data.get(), QStringLiteral("themeDocument"),
            [view, weakData](const QVariant &) {
                if (const std::shared_ptr<VTDocumentData> current = weakData.lock(); current && view)
                    view->themeDocumentChanged(current->themeDocument());
            },
            VTKeyValueObservation::Delivery::InitialAndChanges));
    }
}
