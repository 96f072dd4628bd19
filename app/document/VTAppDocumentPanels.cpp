// The document's panels: switching between thumbnails, list and preview (with its notifications
// and the focus gate), and the side area beside the preview: the theme selector and the settings
// stack, wired to the model.

#include "app/document/VTAppDocument.h"

#include "browser/VTThumbnailViewGridView.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/panels/VTThemeSelectorViewDocumentView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTViewAdditions.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "platform/VTBinding.h"
#include "platform/VTNotificationCenter.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// These two values belong to the process, not to a document: a change through
// setPanelAnimationDurations applies to all open documents from their next slide or toggle on.
int g_panelSlideDuration = 350;
int g_sideToggleDuration = 150;

bool isPanelTag(qint32 tag)
{
    return tag == VTDocumentPanelPreview || tag == VTDocumentPanelList || tag == VTDocumentPanelThumbnails;
}

qint32 panelTagOf(const VTNotification &notification)
{
    // Reads the key that postPanelNotifications writes. A notification without it would give 0,
    // because toInt of an invalid variant is 0.
    return notification.userInfo().value(VTDocumentPanelChangeNotificationPanelTypeKey).toInt();
}

void fill(QWidget *area, QWidget *panel)
{
    // The first call for an area creates its layout, without margins so that the panel reaches the
    // edges; later calls reuse it.
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the widget also makes the area its parent, and so its owner. The side panels are
    // created without a parent and rely on this.
    layout->addWidget(panel);
}
} // namespace

void VTAppDocument::setPanelAnimationDurations(int slide, int toggle)
{
    // Negative durations become 0: a call with -5 and 200 stores 0 and 200.
    g_panelSlideDuration = qMax(0, slide);
    g_sideToggleDuration = qMax(0, toggle);
}

int VTAppDocument::panelSlideDuration()
{
    return g_panelSlideDuration;
}

int VTAppDocument::sideToggleDuration()
{
    return g_sideToggleDuration;
}

void VTAppDocument::showDocumentPanel(qint32 tag)
{
    // An unknown tag leads to the preview here, whereas switchDocumentPanel ignores it and keeps
    // the current panel.
    setVisibleDocumentPanel(tag == VTDocumentPanelList || tag == VTDocumentPanelThumbnails ? tag
                                                                                          : VTDocumentPanelPreview);
}

void VTAppDocument::showNextDocumentPanel()
{
    // The cycle runs preview, list, thumbnails and back to the preview. It starts from the stored
    // tag, so after a refused switch the next call tries the same step again.
    switch (m_visibleDocumentPanel) {
    case VTDocumentPanelPreview:
        setVisibleDocumentPanel(VTDocumentPanelList);
        break;
    case VTDocumentPanelList:
        setVisibleDocumentPanel(VTDocumentPanelThumbnails);
        break;
    case VTDocumentPanelThumbnails:
        setVisibleDocumentPanel(VTDocumentPanelPreview);
        break;
    default:
        break;
    }
}

void VTAppDocument::setVisibleDocumentPanel(qint32 tag)
{
    // The visible tag is stored by an accepted switch; whatever happened, the toolbar's control
    // shows it, so a refused switch puts the control back.
    switchDocumentPanel(tag);
    // For example, with the list visible and thumbnails clicked, an edit that refuses to end
    // leaves the control on thumbnails and the stored tag on the list; the control then goes back
    // to the list. The comparison avoids selecting a segment that is already selected.
    if (m_window && m_window->selectedPanelSegment() != m_visibleDocumentPanel)
        m_window->selectPanelSegment(m_visibleDocumentPanel);
}

// False means that an edit refused to end. A request that was ignored as needless returns true, so
// true does not prove that a slide was started.
bool VTAppDocument::switchDocumentPanel(qint32 tag)
{
    // The visible panel again, or no panel at all: nothing to do, and the focus stays.
    if (!isPanelTag(tag) || tag == m_visibleDocumentPanel)
        return true;
    // An edit that cannot end keeps its panel.
    if (m_window && !m_window->endEditing())
        return false;

    switch (tag) {
    case VTDocumentPanelThumbnails:
        m_shouldHandleFileImportDrags = false;
        break;
    case VTDocumentPanelList:
        // The list's answer depends on the number of items at the moment of the switch; without
        // contents it is false.
        m_shouldHandleFileImportDrags = m_itemViewContents && m_itemViewContents->itemCount() > 0;
        break;
    default:
        m_shouldHandleFileImportDrags = true;
        break;
    }

    // The old tag is kept because the did-notifications still need it after the slide. The new one
    // is stored before anything is announced, so handlers that read the visible panel already see
    // the new one.
    const qint32 from = m_visibleDocumentPanel;
    m_visibleDocumentPanel = tag;
    // Raised before the will-notifications and lowered in panelSwitchEnded. In between,
    // focusSideArea only records the wish for the focus.
    setPanelSwitchingInProgress(true);
    postPanelNotifications(from, tag, true);
    emit documentPanelChanged(tag);
    // The slide may finish after the document is gone; the guarded pointer is then null and the
    // ending is dropped.
    QPointer<VTAppDocument> document(this);
    const auto completed = [document, from, tag] {
        // The flag clears, the commands validate again and the did-notifications go on the next
        // turn of the event loop, on every path, also when the slide was cut short.
        QTimer::singleShot(0, document, [document, from, tag] {
            if (document)
                document->panelSwitchEnded(from, tag);
        });
    };
    // Without a window there is nothing to slide, but the ending must still be scheduled, or the
    // in-progress flag would stay set.
    if (m_window)
        m_window->slideToPanel(tag, g_panelSlideDuration, completed);
    else
        completed();
    return true;
}

void VTAppDocument::panelSwitchEnded(qint32 from, qint32 to)
{
    // The flag is cleared before the did-notifications, so their observers find the switch
    // finished. It must also be clear before focusSideArea below, which would otherwise postpone
    // itself again.
    setPanelSwitchingInProgress(false);
    postPanelNotifications(from, to, false);
    // After the new panel's own key widget took the focus.
    if (std::exchange(m_focusSideAreaAfterPanelSwitch, false) && to == VTDocumentPanelPreview)
        focusSideArea();
}

void VTAppDocument::setPanelSwitchingInProgress(bool switching)
{
    // Returning on an unchanged value keeps both signals to real changes.
    if (m_panelSwitchingInProgress == switching)
        return;
    m_panelSwitchingInProgress = switching;
    emit panelSwitchingInProgressChanged(switching);
    emit commandStateChanged();
}

void VTAppDocument::postPanelNotifications(qint32 from, qint32 to, bool isPrior)
{
    VTNotificationCenter &center = VTNotificationCenter::defaultCenter();
    // The hide notification goes out before the show notification in both phases. Each carries its
    // own panel's tag under the same key, with the document as sender.
    center.post(isPrior ? VTDocumentPanelWillHideNotification : VTDocumentPanelDidHideNotification,
                VTNotificationSender(this), {{VTDocumentPanelChangeNotificationPanelTypeKey, from}});
    center.post(isPrior ? VTDocumentPanelWillShowNotification : VTDocumentPanelDidShowNotification,
                VTNotificationSender(this), {{VTDocumentPanelChangeNotificationPanelTypeKey, to}});
}

void VTAppDocument::documentPanelWillShow(const VTNotification &notification)
{
    const qint32 tag = panelTagOf(notification);
    if (m_window)
        vrl_documentPanelWillBecomeVisible(m_window->panel(tag));
    // The grid is a browser view and knows nothing of the window's panels: it is told here.
    if (auto *grid = qobject_cast<VTThumbnailViewGridView *>(itemViewForPanel(tag)))
        grid->documentPanelWillBecomeVisible();
}

void VTAppDocument::documentPanelDidShow(const VTNotification &notification)
{
    const qint32 tag = panelTagOf(notification);
    if (m_window)
        vrl_documentPanelDidBecomeVisible(m_window->panel(tag));
    VTPlugInDocument *theme = themeDocument();
    // The theme hears of the preview only, and only if it says that it implements this optional
    // operation. It is told once the slide has ended, while previewWillHide goes out before the
    // slide begins.
    if (tag == VTDocumentPanelPreview && theme && theme->answersOptionalOperation(VTPlugInDocument::PreviewDidShow))
        theme->previewDidShow();
}

void VTAppDocument::documentPanelWillHide(const VTNotification &notification)
{
    const qint32 tag = panelTagOf(notification);
    if (m_window)
        vrl_documentPanelWillBecomeHidden(m_window->panel(tag));
    if (auto *grid = qobject_cast<VTThumbnailViewGridView *>(itemViewForPanel(tag)))
        grid->documentPanelWillBecomeHidden();
    VTPlugInDocument *theme = themeDocument();
    if (tag == VTDocumentPanelPreview && theme && theme->answersOptionalOperation(VTPlugInDocument::PreviewWillHide))
        theme->previewWillHide();
}

void VTAppDocument::documentPanelDidHide(const VTNotification &notification)
{
    if (m_window)
        vrl_documentPanelDidBecomeHidden(m_window->panel(panelTagOf(notification)));
}

void VTAppDocument::setInFileImportDrag(bool dragging)
{
    if (m_inFileImportDrag == dragging)
        return;
    m_inFileImportDrag = dragging;
    emit commandStateChanged();
}

// ---- The side area

void VTAppDocument::showThemes()
{
    // The side area shows either the themes or the settings. If the themes are already chosen,
    // only the preview and the focus are missing; otherwise the toggle takes care of panel,
    // visibility and focus together.
    if (themeSelectorVisible()) {
        if (m_visibleDocumentPanel != VTDocumentPanelPreview)
            setVisibleDocumentPanel(VTDocumentPanelPreview);
        focusSideArea();
    } else {
        showHideThemesSettings();
    }
}

void VTAppDocument::showSettings()
{
    // The mirror image of showThemes: the settings are the state in which the theme selector is
    // not visible.
    if (!themeSelectorVisible()) {
        if (m_visibleDocumentPanel != VTDocumentPanelPreview)
            setVisibleDocumentPanel(VTDocumentPanelPreview);
        focusSideArea();
    } else {
        showHideThemesSettings();
    }
}

void VTAppDocument::focusSideArea()
{
    // Whoever asks for the themes or the settings, by keys above all, goes on in them: the current
    // theme's row, or the first section's header.
    if (!m_window || m_visibleDocumentPanel != VTDocumentPanelPreview)
        return;
    // During a slide the new panel's key widget has yet to take the focus and would take it away
    // again. The wish is kept for panelSwitchEnded.
    if (m_panelSwitchingInProgress) {
        m_focusSideAreaAfterPanelSwitch = true;
        return;
    }
    if (themeSelectorVisible()) {
        if (m_themeSelectorView)
            m_themeSelectorView->documentView()->focusSelectedSection();
    } else if (m_settingsView) {
        m_settingsView->documentView()->focusFirstSection();
    }
}

void VTAppDocument::showHideThemesSettings()
{
    // Asked before anything changes, so a refusal leaves both the panel and the side area as they
    // were.
    if (m_window && !m_window->endEditing())
        return;
    // Coming from another panel, this starts a slide, and the focusSideArea call at the end is
    // then postponed until the slide is over.
    if (m_visibleDocumentPanel != VTDocumentPanelPreview)
        setVisibleDocumentPanel(VTDocumentPanelPreview);
    const bool visible = !themeSelectorVisible();
    // Stored before the signals and before focusSideArea, which reads it to choose between the
    // theme's row and the section header.
    setThemeSelectorVisible(visible);
    emit themeSelectorVisibleChanged(visible);
    emit commandStateChanged();
    if (m_window) {
        m_window->setThemeSelectorVisible(visible, g_sideToggleDuration);
        focusSideArea();
    }
}

// ---- The theme selector and the settings stack in the side area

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
    // An existing selector means that the side panels are already installed; a second call would
    // otherwise add another pair to the same areas.
    if (!m_window || m_themeSelectorView)
        return;
    QWidget *selectorArea = m_window->themeSelectorArea();
    m_themeSelectorView = new VTThemeSelectorView(QRect(QPoint(0, 0), selectorArea->size()), plugInManager(),
                                                  [this](const QString &themeId) {
                                                      // The new theme's settings replace the panels a
                                                      // number may still be typed in.
                                                      if (commitEditing())
                                                          userChangedThemeToThemeWithId(themeId);
                                                  });
    fill(selectorArea, m_themeSelectorView);
    m_settingsView = new VTSettingsView;
    m_settingsView->setDocument(this);
    fill(m_window->settingsArea(), m_settingsView);
}

void VTAppDocument::bindSidePanels()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // Without data there is nothing to bind to. The panels must have been installed before, since
    // a missing one is skipped here and gets no binding.
    if (!data)
        return;
    if (m_themeSelectorView) {
        // The read-only state comes from the document, the theme id from its data.
        VTBinding::bind(m_themeSelectorView->documentView(), QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
        VTBinding::bind(m_themeSelectorView->documentView(), QStringLiteral("themeId"), data.get(),
                        QStringLiteral("themeId"));
    }
    if (m_settingsView) {
        VTBinding::bind(m_settingsView, QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
        // Built now and rebuilt with each theme.
        QPointer<VTSettingsView> view = m_settingsView;
        // The observation is stored in the document. A shared pointer in its callback would keep
        // the data alive for as long as the observation exists.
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
