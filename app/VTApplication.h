#pragma once

#include <QApplication>

// The application object. Quitting asks every document to close first.
class VTApplication : public QApplication
{
    Q_OBJECT

public:
    VTApplication(int &argc, char **argv);
};
