/*
 * Offers each viewport event to the shared catchEvent() first and lets QScrollArea handle only
 * what that declines, the wheel included.
 */
#include "app/window/VTCatchMouseEventsScrollView.h"

#include "app/window/VTCatchMouseEventsView.h"

VTCatchMouseEventsScrollView::VTCatchMouseEventsScrollView(QWidget *parent) : QScrollArea(parent) {}

bool VTCatchMouseEventsScrollView::viewportEvent(QEvent *event)
{
    return VTCatchMouseEventsView::catchEvent(this, event, false) || QScrollArea::viewportEvent(event);
}
