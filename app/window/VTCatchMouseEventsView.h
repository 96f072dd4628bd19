#pragma once

#include <QWidget>

// A view that keeps mouse, wheel and gesture events from what lies behind it. A swipe up or
// down still reaches the window (the next panel); a sideways swipe goes nowhere.
class VTCatchMouseEventsView : public QWidget
{
    Q_OBJECT

public:
    explicit VTCatchMouseEventsView(QWidget *parent = nullptr);

    // Shared with VTCatchMouseEventsScrollView: true when `event` was taken (swallowed or passed
    // to the window), false to let the widget handle it. Wheel events are taken only when
    // `swallowWheel`.
    static bool catchEvent(QWidget *view, QEvent *event, bool swallowWheel);

protected:
    bool event(QEvent *event) override;
};
