#include "app/window/VTWindowActivation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long after being shown a window is still the one that should have the keys: Qt remakes it
// when the preview's first page starts loading, a turn or two after it appears.
constexpr qint64 JustShownMs = 10000;

bool takesActivation(const QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
           && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

bool keysAreTaken()
{
    return takesActivation(QApplication::activeWindow()) || QApplication::activePopupWidget();
}

} // namespace

VTWindowActivation::VTWindowActivation(QObject *parent) : QObject(parent)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (QWidget *active = QApplication::activeWindow(); takesActivation(active))
            m_lastActive = active;
    });
}

void VTWindowActivation::widgetHidden(QWidget *widget, bool spontaneous)
{
    // Only while the keys are ours: a window that goes while the user works in another program (a
    // job's progress window at the job's end) leaves them there.
    if (spontaneous || !widget->isWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive
        || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return;
    // Chosen now, among the windows shown now: one that appears later took the keys itself.
    m_next = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    if (!takesActivation(m_next) && m_lastActive != widget)
        m_next = m_lastActive;
    if (!takesActivation(m_next)) {
        m_next = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != widget && qobject_cast<QMainWindow *>(window) && takesActivation(window))
                m_next = window;
        }
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    // On the next turn: a dialog closing is often followed at once by another one (a question,
    // then a file dialog), which takes the keys itself.
    QTimer::singleShot(0, this, &VTWindowActivation::activateIfNoneActive);
}

void VTWindowActivation::widgetShown(QWidget *widget, bool spontaneous)
{
    if (spontaneous || !widget->isWindow() || !takesActivation(widget))
        return;
    m_lastShown = widget;
    m_sinceLastShown.start();
}

void VTWindowActivation::nativeWindowChanged(QWidget *widget)
{
    // The new native window, not the old one going, of a window already shown.
    if (!widget->isWindow() || !widget->internalWinId() || !takesActivation(widget))
        return;
    // Once the window is up again.
    QTimer::singleShot(0, widget, [this, widget] { activateRemadeWindow(widget); });
}

void VTWindowActivation::activateRemadeWindow(QWidget *window)
{
    const QWidget *active = QApplication::activeWindow();
    const bool justShown = window == m_lastShown && m_sinceLastShown.elapsed() < JustShownMs;
    const QWidget *modal = QApplication::activeModalWidget();
    if (takesActivation(window) && (!active || active == window || justShown)
        && !QApplication::activePopupWidget() && (!modal || modal == window))
        window->activateWindow();
}

void VTWindowActivation::activateIfNoneActive()
{
    m_scheduled = false;
    if (keysAreTaken())
        return;
    QWidget *target = QApplication::activeModalWidget();
    if (!takesActivation(target))
        target = m_next;
    if (takesActivation(target))
        target->activateWindow();
}
