#pragma once

#include <QApplication>

// The application object. Quitting asks every document to close first.
class VTApplication : public QApplication
{
    Q_OBJECT

public:
    VTApplication(int &argc, char **argv);

    // Quit: when exports or archives run, asks once whether to cancel them all ("No" keeps
    // everything running and the application open); on "Yes" cancels each and waits for them
    // (bounded, answering their questions), so nothing half-built stays behind, then closes the
    // documents as usual, asking about unsaved changes, and quits. False when quitting stopped.
    static bool terminate();
};
