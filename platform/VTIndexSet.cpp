/*
 * Keeps distinct indexes in one sorted list, so that lookups are binary searches and the first and
 * last elements are the extremes. The constructors build it through add, which upholds the order;
 * range fills the list directly.
 */
#include "platform/VTIndexSet.h"

#include "platform/VTArrayAdditions.h"

#include <QStringList>

#include <algorithm>

VTIndexSet::VTIndexSet(std::initializer_list<qsizetype> indexes)
{
    for (qsizetype index : indexes)
        add(index);
}

VTIndexSet::VTIndexSet(const QList<qsizetype> &indexes)
{
    for (qsizetype index : indexes)
        add(index);
}

VTIndexSet VTIndexSet::range(qsizetype start, qsizetype count)
{
    VTIndexSet set;
    set.m_indexes.reserve(count);
    // Consecutive values arrive sorted and distinct, so add is not needed: start 4 and count 3
    // give {4, 5, 6}.
    for (qsizetype i = 0; i < count; ++i)
        set.m_indexes.append(start + i);
    return set;
}

void VTIndexSet::add(qsizetype index)
{
    // Finds the first element not below `index`: adding 2 to {1, 3} stops at 3 and inserts before
    // it, while adding 3 changes nothing.
    const auto at = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
    if (at == m_indexes.end() || *at != index)
        m_indexes.insert(at, index);
}

bool VTIndexSet::contains(qsizetype index) const
{
    return std::binary_search(m_indexes.begin(), m_indexes.end(), index);
}

qsizetype VTIndexSet::firstIndex() const
{
    return m_indexes.isEmpty() ? VTNotFound : m_indexes.first();
}

qsizetype VTIndexSet::lastIndex() const
{
    return m_indexes.isEmpty() ? VTNotFound : m_indexes.last();
}

qsizetype VTIndexSet::countOfIndexesBelow(qsizetype index) const
{
    // The insertion point equals the number of smaller elements: in {1, 3, 5}, asking for 4 gives
    // 2, though 4 is not a member.
    return std::lower_bound(m_indexes.begin(), m_indexes.end(), index) - m_indexes.begin();
}

QString VTIndexSet::toString() const
{
    QStringList parts;
    for (qsizetype index : m_indexes)
        parts.append(QString::number(index));
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
