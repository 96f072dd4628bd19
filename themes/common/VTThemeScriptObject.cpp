/*
 * Writes a value passed to log() as plain text, without QDebug's quotes and escapes.
 */
#include "themes/common/VTThemeScriptObject.h"

#include <QDebug>

void VTThemeScriptObject::log(const QVariant &value) const
{
    qInfo().noquote() << value.toString();
}
