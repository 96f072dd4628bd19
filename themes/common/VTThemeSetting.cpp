#include "themes/common/VTThemeSetting.h"

#include <QColor>

QVariant VTThemeSetting::zeroValue() const
{
    switch (type) {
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
