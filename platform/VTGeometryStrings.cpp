/*
 * Converts numbers, points, sizes and rectangles to text and back. Writing nests: a rectangle is
 * put together from its point and size strings, and these from single numbers. Reading ignores
 * that nesting: one scanner collects two or four numbers in order, so braces and commas act only
 * as separators.
 */
#include "platform/VTGeometryStrings.h"

#include <charconv>
#include <cmath>
#include <string>

QString VTStringFromGeometryNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    char buffer[400];
    // Plain notation reads best for the values geometry holds; exponents only for extremes.
    const double magnitude = std::fabs(value);
    // 0.00001 is still written plainly, while 1e16 becomes "1e+16"; the bounds also keep plain
    // output far shorter than the buffer.
    const auto format = (magnitude >= 1e16 || magnitude < 1e-5) ? std::chars_format::general
                                                                : std::chars_format::fixed;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString VTStringFromPoint(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(VTStringFromGeometryNumber(point.x()),
                                          VTStringFromGeometryNumber(point.y()));
}

QString VTStringFromSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(VTStringFromGeometryNumber(size.width()),
                                          VTStringFromGeometryNumber(size.height()));
}

QString VTStringFromRect(const QRectF &rect)
{
    return QStringLiteral("{%1, %2}").arg(VTStringFromPoint(rect.topLeft()), VTStringFromSize(rect.size()));
}

// Scans up to `count` numbers in order; characters that cannot start a number are skipped.
static int scanNumbers(const QString &string, double *out, int count)
{
    const std::string text = string.toStdString();
    const char *p = text.data();
    const char *end = p + text.size();
    int found = 0;
    while (p < end && found < count) {
        const char c = *p;
        // The letters n and i let "nan" and "inf" be read back as they were written.
        const bool canStart = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'n'
                              || c == 'i';
        if (!canStart) {
            ++p;
            continue;
        }
        if (c == '+')
            ++p; // from_chars takes no leading plus
        double value = 0;
        const auto result = std::from_chars(p, end, value);
        // A lone sign, or an n or i that begins no number, is stepped over: in "width 5" the i
        // fails here and the scan goes on to find 5.
        if (result.ec == std::errc::invalid_argument) {
            ++p;
            continue;
        }
        // Out of range: from_chars leaves the value alone but tells where the token ends.
        out[found++] = result.ec == std::errc() ? value : 0;
        // An out-of-range token such as "1e400" still fills its slot, with 0, so the numbers after
        // it keep their positions.
        p = result.ptr;
    }
    // The callers pass uninitialized arrays and ignore the count returned, so every slot must be
    // set here.
    for (int i = found; i < count; ++i)
        out[i] = 0;
    return found;
}

QPointF VTPointFromString(const QString &string)
{
    double v[2];
    scanNumbers(string, v, 2);
    return {v[0], v[1]};
}

QSizeF VTSizeFromString(const QString &string)
{
    double v[2];
    scanNumbers(string, v, 2);
    return {v[0], v[1]};
}

QRectF VTRectFromString(const QString &string)
{
    double v[4];
    scanNumbers(string, v, 4);
    return {v[0], v[1], v[2], v[3]};
}
