/*
 * Sets up a fixed, icon-only toolbar under a random object name, the key QMainWindow saves toolbar
 * state by.
 */
#include "app/window/VTToolbar.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QUuid>

VTToolbar::VTToolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("VTToolbar-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

const QIcon &VTToolbar::stopIcon()
{
    // Made on the first call, which needs the application object for the fallback icon.
    static const QIcon icon =
        QIcon::fromTheme(QStringLiteral("process-stop"), qApp->style()->standardIcon(QStyle::SP_BrowserStop));
    return icon;
}
