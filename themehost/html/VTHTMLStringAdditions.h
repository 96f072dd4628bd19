#pragma once

#include <QString>

// Appending helpers for strings being built line by line.
inline void qls_appendNewline(QString &string)
{
    string.append(QLatin1Char('\n'));
}

inline void qls_appendTabs(QString &string, unsigned int count)
{
    string.append(QString(qsizetype(count), QLatin1Char('\t')));
}
