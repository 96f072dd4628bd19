/*
 * Maps a real-valued range onto an integer slider and hangs a drag's work on the slider's own
 * signals. The press opens an undo group and remembers its manager; value changes go out as floats
 * and move the bubble if one is in use; the release removes the bubble and closes the group on
 * that remembered manager. The destructor closes it when no release came.
 */
#include "browser/VTSliderCell.h"

#include "browser/VTInfoBubbleView.h"
#include "platform/VTUndoManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include <cmath>

namespace {

bool isTextEditor(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

QWidget *firstFocusableParent(const QWidget *view)
{
    for (QWidget *parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (parent->focusPolicy() != Qt::NoFocus)
            return parent;
    }
    return nullptr;
}

// The space between the knob and the bubble below it.
constexpr int BubbleGap = 2;

} // namespace

VTSliderCell::VTSliderCell(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTracking(true);
    // A click does not focus the slider, so startTracking() has to move the focus itself.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QSlider::sliderPressed, this, &VTSliderCell::startTracking);
    connect(this, &QSlider::sliderReleased, this, &VTSliderCell::stopTracking);
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (m_sliderTracking)
            showOrMoveBubble();
        emit floatValueChanged(floatValue());
    });
}

VTSliderCell::~VTSliderCell()
{
    // A slider taken away in the middle of a drag still closes the drag's undo step.
    if (m_dragUndoManager && m_dragUndoManager->groupingLevel() > 0)
        m_dragUndoManager->endUndoGrouping();
    // The bubble is the window's child, so it would outlive the slider; the pointer is already
    // null if the window deleted it first.
    delete m_infoPopover;
}

void VTSliderCell::setFloatRange(double minimum, double maximum)
{
    // A range of 1.0 to 5.0 becomes 100 to 500, with steps of 10 (0.1) and pages of 100 (1.0).
    setRange(int(std::lround(minimum * StepsPerUnit)), int(std::lround(maximum * StepsPerUnit)));
    setSingleStep(StepsPerUnit / 10);
    setPageStep(StepsPerUnit);
}

void VTSliderCell::setFloatValue(double value)
{
    // Also silences floatValueChanged, which is emitted from valueChanged, so a value set by code
    // is not reported as the user's.
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(value * StepsPerUnit)));
}

void VTSliderCell::startTracking()
{
    // A title still being typed is committed as its own step before the drag begins its own.
    QWidget *focused = QApplication::focusWidget();
    if (focused && isTextEditor(focused) && focused->window() == window()) {
        if (QWidget *responder = firstFocusableParent(this))
            responder->setFocus(Qt::OtherFocusReason);
        else
            focused->clearFocus();
    }
    if (VTUndoManager *undo = m_undoManagerProvider ? m_undoManagerProvider() : nullptr) {
        undo->closeAllGroups();
        undo->beginUndoGrouping();
        m_dragUndoManager = undo;
    }
    // Stays false in a drag without a bubble, so sliderTracking() does not report every drag.
    if (m_shouldDisplayInfoPopover)
        m_sliderTracking = true;
    if (m_shouldSendStartStopNotifications && m_startStopDelegate)
        m_startStopDelegate->sliderStartedTracking(this);
    if (m_sliderTracking)
        showOrMoveBubble();
}

void VTSliderCell::stopTracking()
{
    if (m_infoPopover) {
        m_infoPopover->hide();
        m_infoPopover->deleteLater();
        m_infoPopover = nullptr;
    }
    m_sliderTracking = false;
    if (m_shouldSendStartStopNotifications && m_startStopDelegate)
        m_startStopDelegate->sliderStoppedTracking(this);
    // Ended after the delegate's call, so an undoable change made there still joins the drag's
    // step.
    if (m_dragUndoManager) {
        if (m_dragUndoManager->groupingLevel() > 0)
            m_dragUndoManager->endUndoGrouping();
        m_dragUndoManager = nullptr;
    }
}

QRect VTSliderCell::knobRectInWindow() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect knob = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return QRect(mapTo(window(), knob.topLeft()), knob.size());
}

void VTSliderCell::showOrMoveBubble()
{
    QWidget *host = window();
    // A slider that is its own window has nowhere to put the bubble.
    if (!host || host == this)
        return;
    if (!m_infoPopover) {
        m_infoPopover = new VTInfoBubbleView(m_popoverValueDecimalPlaces, m_popoverValueIsPercentage, host);
        m_infoPopover->setObjectName(QStringLiteral("sliderValueBubble"));
    }
    m_infoPopover->setValue(floatValue());
    const QRect knob = knobRectInWindow();
    // bottom() is the knob's last pixel row: with 30 there, the bubble starts at 33, leaving rows
    // 31 and 32 free.
    QPoint at(knob.center().x() - VTInfoBubbleView::BubbleWidth / 2, knob.bottom() + 1 + BubbleGap);
    // Below the knob when there is room, above it at the window's bottom edge.
    if (at.y() + VTInfoBubbleView::BubbleHeight > host->height())
        at.setY(knob.top() - BubbleGap - VTInfoBubbleView::BubbleHeight);
    // The inner max keeps the upper bound from falling below 0 in a window narrower than the
    // bubble, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), 0, std::max(0, host->width() - VTInfoBubbleView::BubbleWidth)));
    m_infoPopover->move(at);
    m_infoPopover->show();
    m_infoPopover->raise();
}
