#pragma once

// The application object of a program that drives the application's own documents and windows
// without a screen (benchmarks, page checks): offscreen and without the sandbox unless the
// environment says otherwise, the preview scheme registered before the object exists, the
// application's defaults, and settings, recent files and recovery copies in a scratch location
// rather than the user's.

#include "model/VTApplicationDefaults.h"
#include "preview/VTPreviewScheme.h"

#include <QApplication>
#include <QStandardPaths>

namespace VTBench {

class HeadlessApplication : public QApplication
{
public:
    HeadlessApplication(int &argc, char **argv, const QString &organisation, const QString &name)
        : QApplication(prepared(argc), argv)
    {
        setOrganizationName(organisation);
        setApplicationName(name);
        VTRegisterApplicationDefaults();
    }

private:
    static int &prepared(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        VTPreviewScheme::registerScheme();
        QStandardPaths::setTestModeEnabled(true);
        return argc;
    }
};

} // namespace VTBench
