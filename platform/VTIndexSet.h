#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <initializer_list>

// An ascending set of distinct indexes: which items of an ordered list an insertion, removal or
// move concerns. Iteration runs from the lowest index upwards.
class VTIndexSet
{
public:
    using const_iterator = QList<qsizetype>::const_iterator;

    VTIndexSet() = default;
    VTIndexSet(std::initializer_list<qsizetype> indexes);
    explicit VTIndexSet(const QList<qsizetype> &indexes);

    // The `count` indexes starting at `start`.
    static VTIndexSet range(qsizetype start, qsizetype count);

    void add(qsizetype index);

    qsizetype count() const { return m_indexes.size(); }
    bool isEmpty() const { return m_indexes.isEmpty(); }
    bool contains(qsizetype index) const;
    // VTNotFound for an empty set.
    qsizetype firstIndex() const;
    qsizetype lastIndex() const;
    // How many of the indexes are below `index`.
    qsizetype countOfIndexesBelow(qsizetype index) const;

    const QList<qsizetype> &toList() const { return m_indexes; }
    const_iterator begin() const { return m_indexes.cbegin(); }
    const_iterator end() const { return m_indexes.cend(); }

    // "{1, 3}" for messages and test output.
    QString toString() const;

    bool operator==(const VTIndexSet &) const = default;

private:
    QList<qsizetype> m_indexes;
};
Q_DECLARE_METATYPE(VTIndexSet)
