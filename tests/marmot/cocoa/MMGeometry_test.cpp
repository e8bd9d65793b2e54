/*
 * Tests points, sizes, rectangles, affine transforms and the memory layout of the vertex types.
 * Most cases stand in tables and go through the same comparison, often for several types at once.
 * Results of trigonometry are compared with a tolerance of their own, while equals allows only
 * about one float epsilon. The layout checks hold the byte offsets of the vertex data in place.
 */
#include "marmot/cocoa/MMGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMAffineTransform.h"

namespace marmot {
namespace {

TEST(GeometryTest, EqualityWithinFloatEpsilon)
{
    // The limit is near 1.19e-7. Adding 1e-8 to 1 is lost in rounding, 1e-6 is too far, and around
    // zero 1e-7 passes while 2e-7 does not. NaN fails each comparison, so it is not equal even to
    // itself.
    struct Case {
        MMPoint a, b;
        bool equal;
    } cases[] = {
        {MMPoint(1, 2), MMPoint(1 + 1e-8f, 2), true},
        {MMPoint(1, 2), MMPoint(1 + 1e-6f, 2), false},
        {MMPoint(0, 0), MMPoint(0, 1e-7f), true},
        {MMPoint(0, 0), MMPoint(0, 2e-7f), false},
        {MMPoint(NAN, 0), MMPoint(NAN, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a.equals(c.b)) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.equal, MMSize(c.a).equals(MMSize(c.b)));
        EXPECT_EQ(c.equal, MMRect(c.a.x, c.a.y, 5, 5).equals(MMRect(c.b.x, c.b.y, 5, 5)));
    }
}

TEST(GeometryTest, ContainmentAndIntersectionIncludeEdges)
{
    // The edges belong to the rectangle, so 10 is inside and 10.0001 is not.
    const MMRect r(0, 0, 10, 10);
    struct PointCase {
        MMPoint p;
        bool inside;
    } points[] = {
        {MMPoint(10, 10), true}, {MMPoint(0, 0), true},       {MMPoint(5, 5), true},
        {MMPoint(10.0001f, 5), false}, {MMPoint(-0.0001f, 5), false}, {MMPoint(5, 10.001f), false},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(c.inside, r.containsPoint(c.p)) << c.p.x << "," << c.p.y;
    }

    // Touching is enough: a rectangle that starts at x = 10 or ends in the corner (0, 0) still
    // intersects, while a gap of 0.5 does not.
    struct RectCase {
        MMRect other;
        bool intersects;
    } rects[] = {
        {MMRect(10, 0, 5, 5), true},    {MMRect(10.5f, 0, 5, 5), false}, {MMRect(-5, -5, 5, 5), true},
        {MMRect(2, 2, 1, 1), true},     {MMRect(0, 10.5f, 5, 5), false}, {MMRect(-3, 4, 20, 1), true},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(c.intersects, r.intersectsRect(c.other)) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.intersects, c.other.intersectsRect(r));
    }

    // Not normalised: a negative width keeps its sign.
    MMRect neg(10, 0, -5, 5);
    // The right edge is origin plus width, 10 - 5 = 5, and so lies left of the origin.
    EXPECT_FLOAT_EQ(5, neg.getMaxX());
}

TEST(GeometryTest, PointOperations)
{
    EXPECT_TRUE(MMPoint(3, 4).normalize().equals(MMPoint(0.6f, 0.8f)));
    // A zero vector has no direction; the result is then the unit vector along x, which avoids
    // dividing by zero.
    EXPECT_TRUE(MMPoint(0, 0).normalize().equals(MMPoint(1, 0)));
    EXPECT_FLOAT_EQ(5, MMPoint(3, 4).getLength());
    // Seen from the pivot (1, 1) the point is (1, 0). A quarter turn makes it (0, 1), and adding
    // the pivot gives (1, 2).
    MMPoint r = MMPoint(2, 1).rotateByAngle(MMPoint(1, 1), (float)M_PI / 2);
    EXPECT_NEAR(1, r.x, 1e-6);
    EXPECT_NEAR(2, r.y, 1e-6);
    EXPECT_TRUE((MMPoint(1, 2) + MMPoint(3, 4) - MMPoint(1, 1)).equals(MMPoint(3, 5)));
    EXPECT_TRUE((MMPoint(1, 2) * 2 / 4).equals(MMPoint(0.5f, 1)));
    EXPECT_TRUE(MMSize(MMPoint(7, 8)).equals(MMSize(7, 8)));
    EXPECT_TRUE((MMSize(1, 2) + MMSize(1, 1)).equals(MMSize(2, 3)));
}

TEST(AffineTransformTest, Table)
{
    const MMAffineTransform id = MMAffineTransformMakeIdentity();
    EXPECT_TRUE(MMAffineTransformEqualToTransform(id, MMAffineTransformIdentity));

    // Translate then scale: (1, 0) -> (6, 0) -> (12, 0).
    MMAffineTransform t =
        MMAffineTransformConcat(MMAffineTransformTranslate(id, 5, 0), MMAffineTransformScale(id, 2, 2));
    EXPECT_TRUE(MMPointApplyAffineTransform(MMPoint(1, 0), t).equals(MMPoint(12, 0)));

    // The quarter turn maps (x, y) to (-y, x), so x runs from -20 to 0 and y from 0 to 10. The
    // result is the upright box around the turned corners.
    MMRect rotated = MMRectApplyAffineTransform(MMRect(0, 0, 10, 20), MMAffineTransformRotate(id, (float)M_PI / 2));
    EXPECT_NEAR(-20, rotated.origin.x, 1e-5);
    EXPECT_NEAR(0, rotated.origin.y, 1e-5);
    EXPECT_NEAR(20, rotated.size.width, 1e-5);
    EXPECT_NEAR(10, rotated.size.height, 1e-5);

    MMAffineTransform m = MMAffineTransformMake(2, 1, -1, 3, 4, -2);
    MMAffineTransform inv = MMAffineTransformInvert(m);
    // The determinant is 2 * 3 + 1 * 1 = 7, so an inverse exists. The point (3, 7) goes to (3, 22)
    // and back.
    MMPoint p = MMPointApplyAffineTransform(MMPointApplyAffineTransform(MMPoint(3, 7), m), inv);
    EXPECT_NEAR(3, p.x, 1e-5);
    EXPECT_NEAR(7, p.y, 1e-5);

    // Sizes ignore the translation.
    MMSize s = MMSizeApplyAffineTransform(MMSize(1, 1), m);
    // Width is 2 - 1 = 1 and height 1 + 3 = 4. Adding the translation would give (5, 2).
    EXPECT_TRUE(s.equals(MMSize(1, 4)));

    // The determinant is 1 * 4 - 2 * 2 = 0, so no inverse exists and the result is not finite.
    MMAffineTransform singular = MMAffineTransformInvert(MMAffineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(ValueTypesTest, LayoutOfVertexData)
{
    EXPECT_EQ(3u, sizeof(mmColor3B));
    EXPECT_EQ(4u, sizeof(mmColor4B));
    EXPECT_EQ(16u, sizeof(mmColor4F));
    // Position takes 12 bytes, colour 4 and texture coordinates 8, with no padding. A new or moved
    // field shifts the offsets below.
    EXPECT_EQ(24u, sizeof(mmV3F_C4B_T2F));
    EXPECT_EQ(12u, offsetof(mmV3F_C4B_T2F, colors));
    EXPECT_EQ(16u, offsetof(mmV3F_C4B_T2F, texCoords));
    // Four vertices of 24 bytes each, with bl second and tr third.
    EXPECT_EQ(96u, sizeof(mmV3F_C4B_T2F_Quad));
    EXPECT_EQ(24u, offsetof(mmV3F_C4B_T2F_Quad, bl));
    EXPECT_EQ(48u, offsetof(mmV3F_C4B_T2F_Quad, tr));
    EXPECT_EQ(8u, sizeof(mmBlendFunc));
    mmColor4B c = mmc4(1, 2, 3, 4);
    EXPECT_EQ(4, c.a);
    EXPECT_TRUE(mmc3BEqual(mmc3(255, 255, 255), mmWHITE));
    EXPECT_FLOAT_EQ(0.5f, mmc4f(0.5f, 0, 0, 1).r);
}

}  // namespace
}  // namespace marmot
