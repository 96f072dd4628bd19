/*
 * Checks the text form of points, sizes and rectangles in both directions: exact strings on the
 * way out, tolerant reading on the way in, and then both chained together.
 */
#include "platform/VTGeometryStrings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VTGeometryStrings, FormatsWholeNumbersWithoutFractionAndOthersShortest)
{
    struct Case { QString actual; const char *expected; };
    // Shortest means the fewest digits that still read back as the same double. 266.66666666666669
    // therefore loses a digit, while 0.3f widened to double needs all of 0.30000001192092896.
    // Minus zero drops its sign.
    const Case cases[] = {
        {VTStringFromPoint({0, 0}), "{0, 0}"},
        {VTStringFromPoint({-0.0, 3}), "{0, 3}"},
        {VTStringFromPoint({1.5, -2}), "{1.5, -2}"},
        {VTStringFromPoint({0.1, 100000}), "{0.1, 100000}"},
        {VTStringFromSize({400, 266.66666666666669}), "{400, 266.6666666666667}"},
        {VTStringFromRect({1, 2, 3, 4.25}), "{{1, 2}, {3, 4.25}}"},
        {VTStringFromSize({double(0.3f), 0}), "{0.30000001192092896, 0}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, QString::fromLatin1(c.expected));
}

TEST(VTGeometryStrings, ParsingIsLenientAndRoundTrips)
{
    EXPECT_EQ(VTPointFromString("{12.5, -3}"), QPointF(12.5, -3));
    EXPECT_EQ(VTPointFromString("{1,2}"), QPointF(1, 2));
    EXPECT_EQ(VTPointFromString("{7}"), QPointF(7, 0));         // missing numbers read as 0
    EXPECT_EQ(VTPointFromString(""), QPointF());
    EXPECT_EQ(VTPointFromString("not a point"), QPointF());
    EXPECT_EQ(VTPointFromString("{1e999, 2}"), QPointF(0, 2));  // out of range is not a number
    EXPECT_EQ(VTRectFromString("{{1, 2}, {3, 4}}"), QRectF(1, 2, 3, 4));
    EXPECT_EQ(VTSizeFromString("{+5, .5}"), QSizeF(5, 0.5));

    // Each magnitude passes through with both signs, as x is v and y is -v.
    for (double v : {0.1, 1.0 / 3, -1e-7, 1e300, 123456789.125}) {
        const QPointF p(v, -v);
        EXPECT_EQ(VTPointFromString(VTStringFromPoint(p)), p) << VTStringFromPoint(p).toStdString();
    }
}
