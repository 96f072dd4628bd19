/*
 * Converts between hexadecimal strings and QColor, and makes opaque random colours. Parsing runs
 * from colorWithDeviceHex through scanHexColor, which brings the string to six characters and
 * reads them in pairs, to colorWithIntegerDeviceRed. deviceHex goes the other way, starting from
 * QColor's 16-bit components. Nothing is kept between calls except the sequence behind std::rand,
 * which the whole process shares.
 */
#include "model/VTColorAdditions.h"

#include <QRgba64>

#include <cstdlib>

namespace {

// The leading hexadecimal digits of `pair` after any white space; 0 when there are none.
quint32 scanHexPair(QStringView pair)
{
    qsizetype i = 0;
    while (i < pair.size() && pair.at(i).isSpace())
        ++i;
    quint32 value = 0;
    for (; i < pair.size(); ++i) {
        const char16_t c = pair.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // Reading stops at the first other character and keeps what came before it: "1g" gives 1,
        // " f" gives 15 and "g1" gives 0.
        if (digit < 0)
            break;
        value = value * 16 + quint32(digit);
    }
    return value;
}

// A 16-bit component as a 0-255 value cut off, not rounded: 255/65535 is exactly 1/257, so
// every colour made from 8-bit components gives back the same integers.
int truncatedEightBit(quint16 component)
{
    return int(double(component) / 257.0);
}

} // namespace

namespace VTColorAdditions {

QColor colorWithIntegerDeviceRed(int red, int green, int blue, double alpha)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

void scanHexColor(const QString &hex, quint32 *red, quint32 *green, quint32 *blue)
{
    QString digits = hex;
    digits.remove(QLatin1Char('#'));
    if (digits.size() == 3)
        digits = QString(digits.at(0)) + digits.at(0) + digits.at(1) + digits.at(1) + digits.at(2) + digits.at(2);
    // This counts characters, not valid digits, so "12345g" passes and its last pair reads as 5.
    // On a wrong length the outputs are still written, so a caller does not read them unset.
    if (digits.size() != 6) {
        *red = *green = *blue = 0;
        return;
    }
    const QStringView view(digits);
    *red = scanHexPair(view.mid(0, 2));
    *green = scanHexPair(view.mid(2, 2));
    *blue = scanHexPair(view.mid(4, 2));
}

QColor colorWithDeviceHex(const QString &hex, double alpha)
{
    quint32 red = 0, green = 0, blue = 0;
    scanHexColor(hex, &red, &green, &blue);
    return colorWithIntegerDeviceRed(int(red), int(green), int(blue), alpha);
}

QString deviceHex(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("ffffff");
    const QColor rgb = color.toRgb();
    if (!rgb.isValid() || rgb.alphaF() == 0.0f)
        return QStringLiteral("ffffff");
    // An 8-bit 199 is held here as 199 * 257 = 51143, which divides back to exactly 199 and prints
    // as "c7".
    const QRgba64 components = rgb.rgba64();
    return QString::asprintf("%02x%02x%02x", truncatedEightBit(components.red()),
                             truncatedEightBit(components.green()), truncatedEightBit(components.blue()));
}

QColor randomColor()
{
    const float scale = 4.656613e-10f; // 1 / 2^31, so rand() maps into [0, 1)
    const float red = float(std::rand()) * scale;
    const float green = float(std::rand()) * scale;
    const float blue = float(std::rand()) * scale;
    return QColor::fromRgbF(red, green, blue, 1.0f);
}

} // namespace VTColorAdditions
