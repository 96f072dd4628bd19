// Vistrel's entry point.

#include "app/VTAppDelegate.h"
#include "app/VTApplication.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTPreviewEnvironment.h"
#include "platform/VTProcessEnd.h"
#include "preview/VTPreviewScheme.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char **argv)
{
    std::srand(unsigned(std::time(nullptr)));
    // The web engine reads its schemes once, when it starts: before the application object.
    VTPreviewScheme::registerScheme();
    VTApplication application(argc, argv);

    VTAppDelegate::applicationWillFinishLaunching();
    // Without a theme no gallery can be shown: say where themes were looked for and stop.
    if (const QString problem = VTAppDelegate::themeProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "vistrel: %s\n", qPrintable(problem));
        VTAppDelegate::showFatalError(problem);
        return EXIT_FAILURE;
    }

    QStringList paths = application.arguments().mid(1);
    QTimer::singleShot(0, &application, [paths] { VTAppDelegate::applicationDidFinishLaunching(paths); });
    const int status = application.exec();

    // Pages go before the profile they were made with.
    VTDocumentController::shared().discardAllDocuments();
    VTPreviewEnvironment::release();
    // A thread still blocked on a file that does not answer must not keep the process alive.
    return VTProcessEnd::finish(status);
}
