/*
 * Checks three small helpers: a value wrapper over QVariant that keeps number kinds and a null
 * object apart, list functions that join and insert blocks, and an exception carrying a name, a
 * reason and user info. Kinds stay distinct when asked for, yet equality compares numbers by
 * value, so both sides of that rule are covered.
 */
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"
#include "platform/VTValue.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(VTValue, KeepsFloatDoubleIntegerAndBoolApart)
{
    EXPECT_EQ(VTValue::kindOf(VTValue::fromFloat(1.5f)), VTValue::Kind::Float);
    EXPECT_EQ(VTValue::kindOf(VTValue::fromDouble(1.5)), VTValue::Kind::Double);
    EXPECT_EQ(VTValue::kindOf(VTValue::fromInteger(3)), VTValue::Kind::Integer);
    EXPECT_EQ(VTValue::kindOf(VTValue::fromBool(true)), VTValue::Kind::Bool);
    EXPECT_EQ(VTValue::kindOf(VTValue::null()), VTValue::Kind::Null);
    EXPECT_EQ(VTValue::kindOf(QVariant()), VTValue::Kind::NoValue);
}

TEST(VTValue, NullObjectIsNotNoValue)
{
    // orNull() turns a missing value into the null object and withoutNull() goes the other way, so
    // a null can stand in where an invalid QVariant would not do.
    EXPECT_TRUE(VTValue::isNull(VTValue::orNull(QVariant())));
    EXPECT_FALSE(VTValue::withoutNull(VTValue::null()).isValid());
    EXPECT_FALSE(VTValue::equal(VTValue::null(), QVariant()));
    EXPECT_TRUE(VTValue::equal(VTValue::null(), VTValue::null()));
}

TEST(VTValue, EqualityComparesNumbersByValue)
{
    struct Case { QVariant a, b; bool equal; };
    // Numeric comparison also applies inside containers: the lists holding 1 and 1.0 are equal. A
    // point and a size with the same numbers are not, nor are the string "2" and the integer 2.
    const Case cases[] = {
        {VTValue::fromFloat(0.5f), VTValue::fromDouble(0.5), true},
        {VTValue::fromFloat(0.1f), VTValue::fromDouble(0.1), false}, // a float is not the double it rounds from
        {VTValue::fromInteger(1), VTValue::fromBool(true), true},
        {VTValue::fromInteger(2), VTValue::fromDouble(2.0), true},
        {QVariant(QStringLiteral("2")), VTValue::fromInteger(2), false},
        {VTValue::fromPoint({1, 2}), VTValue::fromPoint({1, 2}), true},
        {VTValue::fromPoint({1, 2}), VTValue::fromSize({1, 2}), false},
        {QVariantList{1, VTValue::null()}, QVariantList{1.0, VTValue::null()}, true},
        {QVariantMap{{"a", 1}}, QVariantMap{{"a", 2}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VTValue::equal(c.a, c.b), c.equal) << c.a.typeName() << " vs " << c.b.typeName();
        // Checked with the operands swapped as well, since equality must not depend on which side
        // holds the wider type.
        EXPECT_EQ(VTValue::equal(c.b, c.a), c.equal);
    }
}

TEST(QLSArrayAdditions, LastIndexJoinAndBlockInsert)
{
    // An empty list has no last index, so callers must compare with VTNotFound before using the
    // result.
    EXPECT_EQ(qls_lastIndex(QStringList{}), VTNotFound);
    EXPECT_EQ(qls_lastIndex(QStringList{"a"}), 0);

    const QStringList joined = qls_arrayWithArrays<QString>({{"a", "b"}, {"c"}});
    EXPECT_EQ(joined, (QStringList{"a", "b", "c"}));

    QStringList list{"a", "d"};
    qls_insertObjects(list, QStringList{"b", "c"}, 1);
    EXPECT_EQ(list, (QStringList{"a", "b", "c", "d"}));
    // An index equal to the size is valid and appends.
    qls_insertObjects(list, QStringList{"e"}, list.size());
    EXPECT_EQ(list.last(), "e");
}

TEST(VTException, InvalidInitializerNamesSelectorAndClass)
{
    const VTException e = VTException::invalidInitializerException("init", "VTDocumentData");
    EXPECT_EQ(e.name(), VTInternalInconsistencyException);
    EXPECT_EQ(e.reason(), "init not a valid initializer for class VTDocumentData");
    EXPECT_TRUE(e.userInfo().isEmpty());
    EXPECT_THROW(e.raise(), VTException);
}
