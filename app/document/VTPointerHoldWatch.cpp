/*
 * Keeps one flag, set by a press on a widget the predicate accepts and cleared by a release that
 * leaves no button down. isHeld() reads the flag together with the live button state, so both must
 * agree.
 */
#include "app/document/VTPointerHoldWatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

VTPointerHoldWatch::VTPointerHoldWatch(std::function<bool(const QWidget *)> counts, QObject *parent)
    : QObject(parent), m_counts(std::move(counts))
{
    // The application's filter: a press reaches the widget under the pointer, at any depth, which
    // a filter on the window would not see.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

VTPointerHoldWatch::~VTPointerHoldWatch()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool VTPointerHoldWatch::isHeld() const
{
    return m_held && QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool VTPointerHoldWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The application's filter also sees events for objects that are not widgets, so the type
        // check has to come before the cast.
        if (watched->isWidgetType() && m_counts(static_cast<const QWidget *>(watched)))
            m_held = true;
        break;
    case QEvent::MouseButtonRelease:
        // On a release, buttons() holds those still down: with left and right pressed, letting go
        // of right leaves left, and the hold goes on.
        if (static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_held = false;
        break;
    default:
        break;
    }
    return false;
}
