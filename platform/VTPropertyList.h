#pragma once

// Property-list values as QVariants: dictionaries become QVariantMap, arrays QVariantList,
// strings QString, data QByteArray, dates QDateTime (UTC), booleans bool, integers qint64 and
// reals double. XML and binary property lists read the same.

#include "platform/VTError.h"
#include "platform/VTPlist.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <plist/plist.h>

namespace VTPropertyList {

// Parses XML or binary property-list bytes. An invalid QVariant and a filled error on bytes
// that are not a property list or hold a value with no QVariant form (a keyed-archive UID).
QVariant fromData(const QByteArray &data, VTError *error = nullptr);

// Reads and parses a file; the error names the file.
QVariant fromFile(const QString &path, VTError *error = nullptr);

// Converts an already parsed node; invalid on an unsupported value or nesting deeper than a
// property list written by a program would ever go.
QVariant fromNode(plist_t node, VTError *error = nullptr);

// The other way: a value of the kinds above (a QVariantMap, QVariantList, QString, QByteArray,
// bool, integer or real) as a node the caller owns; null when the value or anything inside it is
// of another kind, so that nothing is silently left out.
VTPlistPtr toNode(const QVariant &value);

// The value as binary property-list bytes; empty when toNode() cannot convert it. Equal texts and
// data are stored once when short (a title many items share), and written at every use when
// longer than LongestSharedText bytes (a description many items share): a reader copies a shared
// value at every use, and readers allow what sharing adds only in proportion to the file (at most
// 64 times its size, VTPlist::BinaryLimits); sharing nothing longer keeps any value well within it.
QByteArray toBinaryData(const QVariant &value);
inline constexpr qsizetype LongestSharedText = 32;

} // namespace VTPropertyList
