#pragma once

#include <QApplication>
#include <QPointer>

#include <functional>

class QMessageBox;
class VTWindowActivation;

// The application object. Quitting asks every document to close first.
//
// Every event is delivered inside a guard: an exception that escapes a handler (a programming
// error raised as VTException, or anything else thrown) ends that one action, not the program.
// Its text is logged and the user is told in an alert that the last action could not be
// completed; the documents stay open with their undo history and their recovery copies.
//
// A menu item's shortcut that is no text-editing key reaches the menu even while a text field
// has the focus and has a binding of its own for it. A dialog or window closed by the program
// leaves the keys with a window of ours (VTWindowActivation), with or without a window manager.
class VTApplication : public QApplication
{
    Q_OBJECT

public:
    VTApplication(int &argc, char **argv);

    // Quit: when exports, archives or imports run, asks once whether to cancel them all ("No"
    // keeps everything running and the application open); then asks about each document's unsaved
    // changes. Only when every question has been answered are the jobs cancelled and waited for
    // (bounded, answering their questions), so nothing half-built stays behind, and the
    // documents closed; a Cancel anywhere closes nothing and cancels nothing. False when
    // quitting stopped.
    static bool terminate();

    bool notify(QObject *receiver, QEvent *event) override;

    // Hears the text of each contained exception, after it is logged and before the user is told.
    // Test programs install one that fails the running test, so the guard hides no fault there.
    using ContainedExceptionObserver = std::function<void(const QString &text)>;
    static void setContainedExceptionObserver(ContainedExceptionObserver observer);
    // The alert of the last contained exception while it is shown; null otherwise.
    static QMessageBox *containedExceptionAlert();

private:
    void containException(const QString &text);
    void showContainedExceptionAlert(const QString &text);

    QPointer<QMessageBox> m_alert;
    VTWindowActivation *m_windowActivation;
};
