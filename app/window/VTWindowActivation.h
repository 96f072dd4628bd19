#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives the keys back to a window of ours when something the program does to its windows leaves
// none of them active. A window manager does this itself; without one (a bare X server) the
// focus falls to the root window when the focused window goes, Qt deactivates every window, and
// the user's shortcuts do nothing while plain keys still reach whichever widget had the focus in
// the window under the pointer. Two things do it:
// - a dialog or window the program closes while the keys are ours: they go to the modal dialog
//   still up, else to the window below the closed one, else the one active last, else any main
//   window, chosen among those shown when it closed;
// - a shown window whose native window Qt makes anew (the first web view in it needs another
//   kind of surface), the old one taking the keys, or the request for them, with it: the window
//   itself, when it had the keys or had just been shown.
// Only what the program does counts: a window the user minimises, a window that goes while
// another program has the keys, or another program taking them, leaves them where the desktop
// puts them.
class VTWindowActivation : public QObject
{
public:
    explicit VTWindowActivation(QObject *parent);

    // Hears every hide event the application delivers.
    void widgetHidden(QWidget *widget, bool spontaneous);
    // Hears every show event the application delivers.
    void widgetShown(QWidget *widget, bool spontaneous);
    // Hears every change of a widget's native window.
    void nativeWindowChanged(QWidget *widget);

private:
    void activateIfNoneActive();
    void activateRemadeWindow(QWidget *window);

    QPointer<QWidget> m_next;
    QPointer<QWidget> m_lastActive;
    bool m_scheduled = false;
    QPointer<QWidget> m_lastShown;
    QElapsedTimer m_sinceLastShown;
};
