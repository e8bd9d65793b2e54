/*
 * Checks the point helpers, the line and segment intersection tests and the rounding to powers of
 * two against small tables of values worked out by hand. The tests share no state and can run in
 * any order.
 */
#include "marmot/support/MMPointExtension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "marmot/support/mmUtils.h"

namespace marmot {
namespace {

TEST(PointExtensionTest, ArithmeticAndClamp)
{
    // A zero vector has no direction and gives (1, 0) instead of a division by zero. (3, 4) has
    // length 5, hence (0.6, 0.8).
    EXPECT_TRUE(mmpNormalize(MMPoint(0, 0)).equals(MMPoint(1, 0)));
    EXPECT_TRUE(mmpNormalize(MMPoint(3, 4)).equals(MMPoint(0.6f, 0.8f)));
    EXPECT_TRUE(mmpMidpoint(MMPoint(0, 0), MMPoint(2, 4)).equals(MMPoint(1, 2)));
    EXPECT_FLOAT_EQ(5, mmpDistance(MMPoint(1, 1), MMPoint(4, 5)));
    EXPECT_FLOAT_EQ((float)M_PI / 2, mmpToAngle(MMPoint(0, 3)));
    EXPECT_TRUE(mmpLerp(MMPoint(0, 0), MMPoint(10, 20), 0.25f).equals(MMPoint(2.5f, 5)));
    EXPECT_TRUE(mmpFromSize(MMSize(3, 4)).equals(MMPoint(3, 4)));

    // The bounds may come in either order: {-5, 10, 0, 0} is clamped to the range 0 to 10 and
    // gives 0.
    struct Case {
        float v, lo, hi, out;
    } cases[] = {{5, 10, 0, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {10, 0, 10, 10}, {3, 0, 10, 3}, {-5, 10, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.out, clampf(c.v, c.lo, c.hi)) << c.v << " in " << c.lo << ".." << c.hi;
    }
    EXPECT_TRUE(mmpClamp(MMPoint(-1, 11), MMPoint(0, 0), MMPoint(10, 10)).equals(MMPoint(0, 10)));
}

TEST(PointExtensionTest, LineIntersection)
{
    // s is the position of the crossing along a-b and t along c-d, as fractions of their lengths.
    // In the fourth row the lines cross at (1, 0), a quarter of the way to (4, 0) and halfway from
    // (1, -1) to (1, 1), so s is 0.25 and t is 0.5.
    struct Case {
        MMPoint a, b, c, d;
        bool hit;
        float s, t;
    } cases[] = {
        {MMPoint(0, 0), MMPoint(2, 2), MMPoint(0, 2), MMPoint(2, 0), true, 0.5f, 0.5f},
        {MMPoint(0, 0), MMPoint(1, 0), MMPoint(0, 1), MMPoint(1, 1), false, 0, 0},  // parallel, distinct
        {MMPoint(0, 0), MMPoint(1, 0), MMPoint(2, 0), MMPoint(3, 0), true, 0, 0},   // same line
        {MMPoint(0, 0), MMPoint(4, 0), MMPoint(1, -1), MMPoint(1, 1), true, 0.25f, 0.5f},
        {MMPoint(0, 0), MMPoint(1, 0), MMPoint(5, -1), MMPoint(5, 1), true, 5, 0.5f},  // beyond the segment
    };
    for (const Case& c : cases) {
        float s = -99, t = -99;
        EXPECT_EQ(c.hit, mmpLineIntersect(c.a, c.b, c.c, c.d, &s, &t));
        // Lines that coincide have no single crossing, so that row checks only the result, not s
        // and t.
        if (c.hit && (c.s != 0 || c.t != 0)) {
            EXPECT_FLOAT_EQ(c.s, s);
            EXPECT_FLOAT_EQ(c.t, t);
        }
    }
    float s = -99, t = -99;
    EXPECT_FALSE(mmpLineIntersect(MMPoint(1, 1), MMPoint(1, 1), MMPoint(0, 0), MMPoint(1, 0), &s, &t));
    EXPECT_EQ(-99, s);  // untouched for a degenerate segment
    // The lines of both pairs cross, but a segment hit also needs s and t within 0 to 1. The
    // second pair has s = 5 and fails.
    EXPECT_TRUE(mmpSegmentIntersect(MMPoint(0, 0), MMPoint(4, 0), MMPoint(1, -1), MMPoint(1, 1)));
    EXPECT_FALSE(mmpSegmentIntersect(MMPoint(0, 0), MMPoint(1, 0), MMPoint(5, -1), MMPoint(5, 1)));
}

TEST(UtilsTest, NextPowerOfTwo)
{
    // Powers of two stay as they are and 0 stays 0. The last row is 2 to the power 32, which needs
    // a 64-bit unsigned long and shows that the upper bits are kept.
    struct Case {
        unsigned long in, out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {1025, 2048}, {4294967296ul, 4294967296ul}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, mmNextPOT(c.in)) << c.in;
    }
}

}  // namespace
}  // namespace marmot
