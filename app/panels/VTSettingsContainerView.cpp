/*
 * Runs one section of the settings stack: opening and closing it, fitting its panel and switching
 * its controls. The header asks for a toggle through showHideProperties(), and setSectionOpen()
 * then moves m_heightConstant to the opened or closed height, at once or by animation. Each step
 * passes through setHeightConstant(), which makes the stack lay out its sections again. The
 * checkbox takes two paths: a change of state switches the controls, and a user's click also
 * reports to the stack. The opened and closed heights have to be set before a toggle, as both
 * start at 0.
 */
#include "app/panels/VTSettingsContainerView.h"

#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsViewDocumentView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVariantAnimation>

namespace {
// Shared by all sections; a value of 0 or less makes them open and close without animation.
int s_animationDuration = 200;

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// Walks the widget tree but stops at each control, because Qt passes the enabled state on to a
// control's own children. Plain containers are only descended into and stay enabled themselves.
void enableControls(QWidget *parent, bool enabled)
{
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (isControl(child)) {
            child->setEnabled(enabled);
        } else if (auto *label = qobject_cast<QLabel *>(child)) {
            // A label is recoloured, not disabled. The colour comes from the Text role, which is
            // never overwritten here, so the normal colour can still be read when the section is
            // switched on again.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText,
                             label->palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            label->setPalette(palette);
        } else {
            enableControls(child, enabled);
        }
    }
}
} // namespace

int VTSettingsContainerView::animationDuration()
{
    return s_animationDuration;
}

void VTSettingsContainerView::setAnimationDuration(int milliseconds)
{
    s_animationDuration = milliseconds;
}

VTSettingsContainerView::VTSettingsContainerView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsContainer"));
    setGeometry(frame);
    // The section starts at the height of its frame; the stack's layout is not asked for yet.
    m_heightConstant = frame.height();
}

// Must be called once per header, since each call adds another pair of connections to its
// checkbox.
void VTSettingsContainerView::setHeaderView(VTSettingsHeaderView *headerView)
{
    m_headerView = headerView;
    QCheckBox *checkbox = headerView ? headerView->checkbox() : nullptr;
    if (!checkbox)
        return;
    // Any change of the box (the theme's binding, an undo, another box the theme couples it with)
    // switches the controls; only the user's clicks reach the theme.
    connect(checkbox, &QCheckBox::toggled, this, [this](bool checked) {
        m_checkboxChangedState = checked;
        enableDisablePropertiesWithBOOL(checked, false);
    });
    // Qt emits toggled before clicked, so the box already has its new state here. A click
    // therefore switches the controls twice with the same value, and reports once.
    connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { enableDisableProperties(checkbox); });
}

void VTSettingsContainerView::setHeightConstant(int height)
{
    m_heightConstant = height;
    if (m_settingsDocumentView)
        m_settingsDocumentView->layoutContainers();
}

// Header and panel both have to stop short of the same strip at the right, so the value goes to
// both.
void VTSettingsContainerView::setViewWidthReduction(double reduction)
{
    m_viewWidthReduction = reduction;
    if (m_headerView)
        m_headerView->setViewWidthReduction(reduction);
    if (m_propertyView)
        m_propertyView->setViewWidthReduction(reduction);
}

bool VTSettingsContainerView::visible() const
{
    return m_settingsDocumentView && m_settingsDocumentView->visible();
}

void VTSettingsContainerView::fitPanelHeight()
{
    QWidget *panel = m_propertyView ? m_propertyView->view() : nullptr;
    if (!panel)
        return;
    // A hidden stack gets its resize events only when shown: the widths are set here, so that the
    // height is measured at the width the panel will have, not at the one it had.
    fitWidths();
    // Reads the panel's width after fitWidths() has set it, because wrapped rows make the height
    // depend on it.
    const int panelHeight = VTSettingsPropertyView::panelHeightForWidth(panel, panel->width());
    const int opened = panelHeight + VTSettingsHeaderView::Height;
    // With a panel of 200 and a header of 34 the opened height is 234. If the panel then needs
    // 250, a section standing at 234 goes to 284, while one closed or in mid-animation keeps its
    // present height.
    if (opened == m_openedHeight)
        return;
    // A section showing whole stays whole.
    if (m_heightConstant == m_openedHeight)
        m_heightConstant = opened;
    m_openedHeight = opened;
    panel->resize(panel->width(), panelHeight);
    m_propertyView->resize(m_propertyView->width(), panelHeight);
}

void VTSettingsContainerView::showHideProperties()
{
    setSectionOpen(!m_open);
}

// Sets the state first, since showPanelWhileOpen() and the header read it, and tells the stack
// last, when the movement has begun.
void VTSettingsContainerView::setSectionOpen(bool open)
{
    m_open = open;
    if (m_headerView)
        m_headerView->setOpen(open);
    // Stopping a running animation before its end emits no finished signal, so a section reopened
    // while closing does not get its panel hidden by the old run.
    const int target = open ? m_openedHeight : m_closedHeight;
    if (m_animation)
        m_animation->stop();
    // The panel shows while it opens and until it has closed.
    if (open)
        showPanelWhileOpen();
    // Without a movement there is no finished signal either, so the panel's visibility is settled
    // here directly.
    if (s_animationDuration <= 0 || m_heightConstant == target) {
        setHeightConstant(target);
        showPanelWhileOpen();
    } else {
        // Created on first use and kept, so that the signals are connected only once.
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            m_animation->setEasingCurve(QEasingCurve::InOutQuad);
            connect(m_animation, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant &value) { setHeightConstant(value.toInt()); });
            connect(m_animation, &QVariantAnimation::finished, this, &VTSettingsContainerView::showPanelWhileOpen);
        }
        m_animation->setDuration(s_animationDuration);
        // Starts from the present height, not from the opposite end: a section reversed at 120
        // runs on from 120 without a jump.
        m_animation->setStartValue(m_heightConstant);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    if (open && m_settingsDocumentView)
        m_settingsDocumentView->sectionOpening(this);
}

void VTSettingsContainerView::showPanelWhileOpen()
{
    // A closed section's controls are out of sight under the next section, but would still be
    // in the window's Tab order: keys would go to fields nobody sees.
    if (m_propertyView)
        m_propertyView->setVisible(m_open);
}

// A sender that is not a button counts as unchecked and switches the controls off.
void VTSettingsContainerView::enableDisableProperties(QObject *sender)
{
    const auto *checkbox = qobject_cast<QAbstractButton *>(sender);
    setCheckboxChangedState(checkbox && checkbox->isChecked());
}

void VTSettingsContainerView::setCheckboxChangedState(bool state)
{
    m_checkboxChangedState = state;
    enableDisablePropertiesWithBOOL(state);
}

void VTSettingsContainerView::enableDisablePropertiesWithBOOL(bool enabled, bool report)
{
    // Only the property view is walked; the header and its checkbox stay usable, or the section
    // could not be switched on again.
    if (m_propertyView)
        enableControls(m_propertyView, enabled);
    if (report && m_settingsDocumentView)
        m_settingsDocumentView->sectionCheckboxChangedState(enabled, this);
}

void VTSettingsContainerView::resizeEvent(QResizeEvent *)
{
    fitWidths();
}

void VTSettingsContainerView::fitWidths()
{
    // The panel keeps its own height.
    if (m_headerView)
        m_headerView->resize(width(), m_headerView->height());
    if (m_propertyView) {
        m_propertyView->resize(width(), m_propertyView->height());
        // Called directly because resizing to an unchanged size sends no resize event, and a
        // hidden view gets its event late.
        m_propertyView->fitView();
    }
}
