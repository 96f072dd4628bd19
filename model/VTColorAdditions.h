#pragma once

#include <QColor>
#include <QString>

// Colours from and to the hexadecimal strings that themes store ("#C7C7C7", "fff").
namespace VTColorAdditions {

// Components 0 to 255, each divided by 255.
QColor colorWithIntegerDeviceRed(int red, int green, int blue, double alpha);

// "#" anywhere is ignored; three digits double up ("fff" is "ffffff"); any length other than
// three or six digits gives black. A pair that does not start with a hex digit reads as 0.
QColor colorWithDeviceHex(const QString &hex, double alpha);
void scanHexColor(const QString &hex, quint32 *red, quint32 *green, quint32 *blue);

// Six lower-case hex digits of the colour's RGB components (truncated, not rounded);
// "ffffff" for a fully transparent or invalid colour.
QString deviceHex(const QColor &color);

QColor randomColor();

} // namespace VTColorAdditions
