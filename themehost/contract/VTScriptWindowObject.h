#pragma once

#include <QString>

class QObject;

// The window object of a freshly cleared preview page, as a theme sees it before the page's
// scripts run: the theme may publish an object of its own under a name, and the page's scripts
// then reach that object's invokable methods as window.<name>. The application implements this
// over its web channel.
class VTScriptWindowObject
{
public:
    virtual ~VTScriptWindowObject() = default;

    virtual void setValue(QObject *object, const QString &key) = 0;
};
