#include "app/VTApplication.h"

VTApplication::VTApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Vistrel"));
    setApplicationName(QStringLiteral("Vistrel"));
    setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    setDesktopFileName(QStringLiteral("vistrel"));
}
