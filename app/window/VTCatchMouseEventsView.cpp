/*
 * Decides in one static function which events stop at a view, so that plain views and scroll areas
 * share the same rules. Returning true ends the handling; false hands the event to the widget's
 * base class.
 */
#include "app/window/VTCatchMouseEventsView.h"

#include <QApplication>
#include <QNativeGestureEvent>

VTCatchMouseEventsView::VTCatchMouseEventsView(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
}

bool VTCatchMouseEventsView::catchEvent(QWidget *view, QEvent *event, bool swallowWheel)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (!swallowWheel)
            return false;
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        event->accept();
        return true;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // A vertical swipe is the window's (next panel); anything else ends here.
        if (gesture->gestureType() == Qt::SwipeNativeGesture && gesture->delta().y() != 0 && view->window() != view)
            QApplication::sendEvent(view->window(), event);
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

bool VTCatchMouseEventsView::event(QEvent *event)
{
    return catchEvent(this, event, true) || QWidget::event(event);
}
