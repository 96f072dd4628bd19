/*
 * Gives a settings row its typed values: the zero of its type, a loose QVariant converted to that
 * type, and a number held within the row's range. The three methods switch on the row's type
 * without a default label, so a compiler that checks switches can point out a type added later.
 */
#include "themes/common/VTThemeSetting.h"

#include <QColor>

#include <algorithm>
#include <cmath>

QVariant VTThemeSetting::zeroValue() const
{
    switch (type) {
    // A default QColor is invalid, which stands for no colour; it is not black.
    case Type::Colour: return QVariant::fromValue(QColor());
    case Type::Font: return QVariant(QString());
    case Type::Float: return QVariant(0.0f);
    case Type::Integer: return QVariant(qint64(0));
    case Type::Int32: return QVariant(qint32(0));
    case Type::Bool: return QVariant(false);
    case Type::Size: return QVariant(QSizeF(0, 0));
    }
    Q_UNREACHABLE();
}

QVariant VTThemeSetting::normalised(const QVariant &value) const
{
    switch (type) {
    case Type::Colour: return QVariant::fromValue(value.value<QColor>());
    case Type::Font: return QVariant(value.toString());
    case Type::Float: return QVariant(value.toFloat());
    case Type::Integer: return QVariant(value.toLongLong());
    case Type::Int32: return QVariant(qint32(value.toLongLong()));
    case Type::Bool: return QVariant(value.toBool());
    case Type::Size: return QVariant(value.toSizeF());
    }
    Q_UNREACHABLE();
}

QVariant VTThemeSetting::withinRange(const QVariant &value) const
{
    // std::clamp needs its lower bound not to exceed the upper, so a reversed range means no
    // limit. Equal ends do limit: a row that leaves both at 0 turns a number into 0.
    if (maximum < minimum)
        return value;
    switch (type) {
    case Type::Float: {
        // Infinity takes the same way as NaN, so even positive infinity gives the minimum, not the
        // maximum.
        const float number = value.toFloat();
        // Not finite reads as the lower end: NaN would pass through std::clamp unchanged.
        return QVariant(std::isfinite(number) ? std::clamp(number, float(minimum), float(maximum)) : float(minimum));
    }
    case Type::Integer: return QVariant(std::clamp(value.toLongLong(), qint64(minimum), qint64(maximum)));
    case Type::Int32: return QVariant(std::clamp(qint32(value.toLongLong()), qint32(minimum), qint32(maximum)));
    case Type::Colour:
    case Type::Font:
    case Type::Bool:
    case Type::Size: return value;
    }
    Q_UNREACHABLE();
}
