/*
 * Sorts a QVariant into a kind by its exact metatype, and bases the number test and equality on
 * that sorting. kindOf is the one place that maps types to kinds, so a type added there changes
 * isNumber and equal with it. Null and no value stay distinct throughout: the first is a valid
 * variant holding VTNullObject, the second an invalid one.
 */
#include "platform/VTValue.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

namespace VTValue {

Kind kindOf(const QVariant &value)
{
    if (!value.isValid())
        return Kind::NoValue;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Bool;
    // QChar is not among these and ends up as Other.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    case QMetaType::Float:
        return Kind::Float;
    case QMetaType::Double:
        return Kind::Double;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QPointF:
    case QMetaType::QPoint:
        return Kind::Point;
    case QMetaType::QSizeF:
    case QMetaType::QSize:
        return Kind::Size;
    case QMetaType::QRectF:
    case QMetaType::QRect:
        return Kind::Rect;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::List;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::Map;
    default:
        break;
    }
    // The id of a declared type is given out at run time, so it cannot be a case label above.
    if (value.metaType() == QMetaType::fromType<VTNullObject>())
        return Kind::Null;
    return Kind::Other;
}

QVariant null()
{
    return QVariant::fromValue(VTNullObject{});
}

// False for an invalid variant, unlike QVariant::isNull.
bool isNull(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<VTNullObject>();
}

QVariant orNull(const QVariant &value)
{
    return value.isValid() ? value : null();
}

QVariant withoutNull(const QVariant &value)
{
    return isNull(value) ? QVariant() : value;
}

// Goes by type, not content: the string "5" is not a number, so text needs parsing first.
bool isNumber(const QVariant &value)
{
    switch (kindOf(value)) {
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Float:
    case Kind::Double:
        return true;
    default:
        return false;
    }
}

static bool isWholeNumber(const QVariant &value)
{
    const Kind kind = kindOf(value);
    return kind == Kind::Bool || kind == Kind::Integer;
}

bool equal(const QVariant &a, const QVariant &b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    // Comes before the kind test, so that true, 1 and 1.0 are equal to each other.
    if (isNumber(a) && isNumber(b)) {
        // Whole numbers are compared as integers because a double holds them all exactly only up
        // to 2^53: 9007199254740993 and 9007199254740992 would come out equal.
        if (isWholeNumber(a) && isWholeNumber(b)) {
            if (a.metaType().id() == QMetaType::ULongLong || b.metaType().id() == QMetaType::ULongLong)
                return a.toULongLong() == b.toULongLong();
            return a.toLongLong() == b.toLongLong();
        }
        return a.toDouble() == b.toDouble();
    }
    if (ka != kb)
        return false;
    switch (ka) {
    case Kind::NoValue:
    case Kind::Null:
        return true;
    // One kind covers the integer and the floating type, so both sides are widened: QPoint(1, 2)
    // equals QPointF(1, 2).
    case Kind::Point:
        return a.toPointF() == b.toPointF();
    case Kind::Size:
        return a.toSizeF() == b.toSizeF();
    case Kind::Rect:
        return a.toRectF() == b.toRectF();
    case Kind::List: {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        // Elements recurse, so [1, true] equals [1.0, 1].
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!equal(la.at(i), lb.at(i)))
                return false;
        return true;
    }
    case Kind::Map: {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        // With equal sizes, finding each key of one map in the other proves the key sets the same.
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            auto other = mb.constFind(it.key());
            if (other == mb.cend() || !equal(it.value(), other.value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace VTValue
