#pragma once

#include <QList>

#include <initializer_list>
#include <limits>

// The "not found" index, as large as an index can be.
inline constexpr qsizetype VTNotFound = std::numeric_limits<qsizetype>::max();

// Index of the last element, or VTNotFound for an empty list.
template <typename T>
qsizetype qls_lastIndex(const QList<T> &list)
{
    return list.isEmpty() ? VTNotFound : list.size() - 1;
}

// A new list with the elements of every list in order.
template <typename T>
QList<T> qls_arrayWithArrays(std::initializer_list<QList<T>> lists)
{
    QList<T> result;
    for (const QList<T> &list : lists)
        result.append(list);
    return result;
}

// Inserts `objects` as one block so that the first of them lands at `index`.
template <typename T>
void qls_insertObjects(QList<T> &list, const QList<T> &objects, qsizetype index)
{
    Q_ASSERT(index >= 0 && index <= list.size());
    list.insert(index, objects.size(), T());
    for (qsizetype i = 0; i < objects.size(); ++i)
        list[index + i] = objects.at(i);
}
