#pragma once

#include <QObject>
#include <QVariant>

// What a theme publishes to its preview page as "themex": one method, log(value), which writes
// the value to the application's log. The page can reach nothing else of the theme, so this is
// a separate object rather than the theme document with all its properties.
class VTThemeScriptObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static inline const QString WindowKey = QStringLiteral("themex");

    Q_INVOKABLE void log(const QVariant &value) const;
};
