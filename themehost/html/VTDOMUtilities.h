#pragma once

#include <QString>

class VTDOMUtilities
{
public:
    VTDOMUtilities() = delete;

    // The CSS id selector "#<identifier>".
    static QString idSelectorForId(const QString &identifier)
    {
        return QLatin1Char('#') + identifier;
    }
};
