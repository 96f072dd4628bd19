#include "app/window/VTToolbar.h"

#include <QUuid>

VTToolbar::VTToolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("VTToolbar-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}
