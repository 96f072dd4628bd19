#pragma once

// Boxed values. The system keeps distinctions that QVariant alone blurs: a 32-bit float is
// not a double, an integer is not a bool, and the null object (a placeholder stored where a
// collection cannot hold "nothing") is not the same as no value at all (an invalid QVariant).

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

// The null object. Stored in change notifications and dictionaries for a nil old or new value.
struct VTNullObject {
    bool operator==(const VTNullObject &) const { return true; }
};
Q_DECLARE_METATYPE(VTNullObject)

namespace VTValue {

enum class Kind {
    NoValue,    // invalid QVariant: "nothing here"
    Null,       // the null object
    Bool,
    Integer,    // any signed or unsigned integer width
    Float,      // 32-bit real
    Double,     // 64-bit real
    String,
    Data,
    Point,
    Size,
    Rect,
    List,
    Map,
    Other,
};

Kind kindOf(const QVariant &value);

QVariant null();
bool isNull(const QVariant &value);
// Turns "no value" into the null object, for storing in collections and user info.
QVariant orNull(const QVariant &value);
// Turns the null object back into "no value".
QVariant withoutNull(const QVariant &value);

inline QVariant fromFloat(float v) { return QVariant::fromValue(v); }
inline QVariant fromDouble(double v) { return QVariant::fromValue(v); }
inline QVariant fromInteger(qint64 v) { return QVariant::fromValue(v); }
inline QVariant fromBool(bool v) { return QVariant::fromValue(v); }
inline QVariant fromPoint(const QPointF &v) { return QVariant::fromValue(v); }
inline QVariant fromSize(const QSizeF &v) { return QVariant::fromValue(v); }
inline QVariant fromRect(const QRectF &v) { return QVariant::fromValue(v); }

bool isNumber(const QVariant &value); // Bool, Integer, Float or Double

// Equality as the platform's value objects define it: numbers (booleans included) compare by
// numeric value whatever their width, the null object equals only itself, no value equals only
// no value, everything else compares with QVariant's own equality.
bool equal(const QVariant &a, const QVariant &b);

} // namespace VTValue
