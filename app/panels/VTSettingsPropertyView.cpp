/*
 * Wraps a panel widget, keeps its width in step with the section and diverts the wheel from
 * unfocused pop-ups and sliders. The constructor adopts the panel and installs this object as
 * event filter on those controls. Later width changes, from a resize or a new scroll bar
 * reduction, end in fitView(), which never touches the panel's height.
 */
#include "app/panels/VTSettingsPropertyView.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QPainter>

#include <algorithm>

VTSettingsPropertyView::VTSettingsPropertyView(QWidget *view, const QRect &frame, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("settingsPropertyView"));
    setGeometry(frame);
    if (view) {
        // Setting a parent hides a widget, hence the show() that follows.
        view->setParent(this);
        view->show();
        leaveUnfocusedWheelToSettings(view);
    }
}

void VTSettingsPropertyView::leaveUnfocusedWheelToSettings(QWidget *view)
{
    // Searches at all depths, but once: a pop-up or slider added to the panel later keeps its
    // usual wheel behaviour.
    for (QWidget *control : view->findChildren<QWidget *>()) {
        if (!qobject_cast<QComboBox *>(control) && !qobject_cast<QAbstractSlider *>(control))
            continue;
        // A pop-up takes the focus from the wheel by default, and with it the next notch.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
}

bool VTSettingsPropertyView::eventFilter(QObject *watched, QEvent *event)
{
    // Ignored and filtered out, the wheel goes on to the control's parents up to the scroll area.
    if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
        // Returning true alone would leave the event accepted and stop it here.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int VTSettingsPropertyView::panelHeightForWidth(QWidget *panel, int width)
{
    const int height = panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height();
    // A hint of 30 under a minimum height of 40 gives 40.
    return std::clamp(height, panel->minimumHeight(), panel->maximumHeight());
}

void VTSettingsPropertyView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0xC7, 0xC7, 0xC7));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void VTSettingsPropertyView::setViewWidthReduction(double reduction)
{
    m_viewWidthReduction = int(reduction);
    fitView();
}

void VTSettingsPropertyView::resizeEvent(QResizeEvent *)
{
    fitView();
}

void VTSettingsPropertyView::fitView()
{
    // With a width of 300, a panel at x 10 and a reduction of 15, the panel gets 275.
    if (m_view)
        m_view->resize(width() - m_view->x() - m_viewWidthReduction, m_view->height());
}
