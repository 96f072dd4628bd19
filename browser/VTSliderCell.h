#pragma once

#include "browser/VTInfoBubbleView.h"

#include <QPointer>
#include <QSlider>

#include <functional>

class VTSliderCell;
class VTUndoManager;

// Hears when the user takes hold of a slider's knob and lets it go.
class VTStartStopNotifyingSliderDelegate
{
public:
    virtual ~VTStartStopNotifyingSliderDelegate() = default;
    virtual void sliderStartedTracking(VTSliderCell *) {}
    virtual void sliderStoppedTracking(VTSliderCell *) {}
};

// A horizontal slider over a real-valued range (the control strip's zoom, 1.0 to 5.0) that can
// show its value in a bubble below the knob while the knob is dragged, and that tells a delegate
// when a drag starts and stops.
//
// A drag is one edit: when it starts, a text field being edited in the same window commits its
// text first (focus moves to the slider's nearest focusable parent), an undo step still open is
// closed, and every change the drag makes until release goes into one undo step of its own.
//
// The bubble is a child of the window (not a free window, which some window systems would not
// let us place), so it is clipped by the window's edges.
class VTSliderCell : public QSlider
{
    Q_OBJECT

public:
    // The float range is mapped onto integer steps of a hundredth.
    static constexpr int StepsPerUnit = 100;

    explicit VTSliderCell(QWidget *parent = nullptr);
    ~VTSliderCell() override;

    void setFloatRange(double minimum, double maximum);
    double floatValue() const { return double(value()) / StepsPerUnit; }
    void setFloatValue(double value);

    bool shouldDisplayInfoPopover() const { return m_shouldDisplayInfoPopover; }
    void setShouldDisplayInfoPopover(bool display) { m_shouldDisplayInfoPopover = display; }
    int popoverValueDecimalPlaces() const { return m_popoverValueDecimalPlaces; }
    void setPopoverValueDecimalPlaces(int places) { m_popoverValueDecimalPlaces = places; }
    bool popoverValueIsPercentage() const { return m_popoverValueIsPercentage; }
    void setPopoverValueIsPercentage(bool percent) { m_popoverValueIsPercentage = percent; }
    bool shouldSendStartStopNotifications() const { return m_shouldSendStartStopNotifications; }
    void setShouldSendStartStopNotifications(bool send) { m_shouldSendStartStopNotifications = send; }
    VTStartStopNotifyingSliderDelegate *startStopDelegate() const { return m_startStopDelegate; }
    void setStartStopDelegate(VTStartStopNotifyingSliderDelegate *delegate) { m_startStopDelegate = delegate; }
    // The undo history the drag is one step of; asked at the start of each drag.
    void setUndoManagerProvider(std::function<VTUndoManager *()> provider) { m_undoManagerProvider = std::move(provider); }

    bool sliderTracking() const { return m_sliderTracking; }
    // The bubble while it shows, else null.
    VTInfoBubbleView *infoPopover() const { return m_infoPopover; }

signals:
    // The value the user set, as a float.
    void floatValueChanged(double value);

private:
    void startTracking();
    void stopTracking();
    void showOrMoveBubble();
    QRect knobRectInWindow() const;

    bool m_shouldDisplayInfoPopover = false;
    int m_popoverValueDecimalPlaces = 0;
    bool m_popoverValueIsPercentage = false;
    bool m_shouldSendStartStopNotifications = false;
    VTStartStopNotifyingSliderDelegate *m_startStopDelegate = nullptr;
    std::function<VTUndoManager *()> m_undoManagerProvider;
    QPointer<VTUndoManager> m_dragUndoManager;
    bool m_sliderTracking = false;
    QPointer<VTInfoBubbleView> m_infoPopover;
};
