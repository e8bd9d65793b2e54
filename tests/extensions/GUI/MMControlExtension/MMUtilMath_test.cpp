/*
 * Checks, mostly from tables, the maths behind layouts and animation: stored positions and scales
 * turned into absolute ones according to a unit, the bounce and Bezier curves, and the test for a
 * point inside a sprite. The layout tests take the resolution scale from the reader at run time,
 * so their expectations do not depend on its value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "extensions/GUI/MMControlExtension/MMUtilMath.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBRelativePositioning.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

using namespace marmot;
using namespace marmot::extension;

TEST(LayoutPositions, EveryUnitOfTheTable)
{
    // Units 1 to 3 measure from other corners: 1 flips y (960 - 20 = 940), 3 flips x (640 - 10 =
    // 630) and 2 flips both. Unit 4 is a percentage of the container and 5 multiplies by s. Units
    // outside the table, here 6 and -1, give the origin.
    const float s = MMBReader::getResolutionScale();
    struct Case {
        int unit;
        MMPoint stored;
        MMSize container;
        MMPoint expect;
    } cases[] = {
        {0, MMPoint(10, 20), MMSize(640, 960), MMPoint(10, 20)},
        {1, MMPoint(10, 20), MMSize(640, 960), MMPoint(10, 940)},
        {2, MMPoint(10, 20), MMSize(640, 960), MMPoint(630, 940)},
        {3, MMPoint(10, 20), MMSize(640, 960), MMPoint(630, 20)},
        {4, MMPoint(50, 25), MMSize(333, 101), MMPoint(166, 25)},     // 166.5 and 25.25 truncated
        {4, MMPoint(-50, -25), MMSize(333, 101), MMPoint(-166, -25)}, // towards zero
        {5, MMPoint(3, -4), MMSize(1, 1), MMPoint(3 * s, -4 * s)},
        {6, MMPoint(10, 20), MMSize(640, 960), MMPoint(0, 0)},
        {-1, MMPoint(10, 20), MMSize(640, 960), MMPoint(0, 0)},
    };
    for (const Case& c : cases) {
        MMPoint p = getAbsolutePosition(c.stored, c.unit, c.container, "position");
        EXPECT_TRUE(p.equals(c.expect)) << "unit " << c.unit << ": " << p.x << "," << p.y;
    }
}

TEST(LayoutScales, UnitOneTimesTheResolutionScaleOthersAsStored)
{
    const float s = MMBReader::getResolutionScale();
    MMNode* node = new MMNode();
    node->init();
    // Each call overwrites the scale left by the one before, so one node serves all units.
    for (int unit : {0, 1, 2, 7}) {
        setRelativeScale(node, 2, 3, unit, "scale");
        float f = unit == 1 ? s : 1.0f;
        EXPECT_FLOAT_EQ(node->getScaleX(), 2 * f) << unit;
        EXPECT_FLOAT_EQ(node->getScaleY(), 3 * f) << unit;
    }
    node->release();
}

TEST(EasingCurves, BounceTouchesOneAtEveryThresholdAndEnds)
{
    // The shared implementation answers under both namespaces.
    float (*shared)(float) = &::marmot::bounceTime;
    float (*here)(float) = &::marmot::extension::bounceTime;
    // Comparing addresses, not results, shows that both names lead to one function and not to two
    // equal copies.
    EXPECT_EQ(shared, here);

    // The rows 0.75, 0.9375 and 0.984375 are the lowest points of the three later pieces, each
    // midway between two touches of 1.
    struct Case {
        float t, expect;
    } cases[] = {
        {0.0f, 0.0f},
        {0.2f, 7.5625f * 0.04f},
        {1.5f / 2.75f, 0.75f},
        {2.25f / 2.75f, 0.9375f},
        {2.625f / 2.75f, 0.984375f},
        {1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bounceTime(c.t), c.expect, 1e-6) << c.t;
    // Both pieces meet at 1 at each threshold (approached from below).
    for (double th : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        // The nearest float below the threshold still belongs to the earlier piece, at the end of
        // its rise.
        float below = std::nextafter(static_cast<float>(th), 0.0f);
        EXPECT_NEAR(bounceTime(below), 1.0f, 1e-5) << th;
        // Just past the threshold the next piece has already begun to fall, so this side gets the
        // wider tolerance.
        EXPECT_NEAR(bounceTime(static_cast<float>(th) + 1e-6f), 1.0f - 0.0f, 1e-4) << th;
    }
    // The curve never leaves [0, 1] on [0, 1].
    for (int i = 0; i <= 1000; ++i) {
        float v = bounceTime(i / 1000.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(EasingCurves, BezierOfFourControlValues)
{
    // At t 0 and 1 the curve returns w0 and w3 themselves. The last row isolates w1: 3 * t * (1 -
    // t)^2 * w1 = 3 * 1/3 * 4/9 * 3 = 4/3.
    struct Case {
        float w0, w1, w2, w3, t, expect;
    } cases[] = {
        {2, 7, -3, 5, 0, 2},
        {2, 7, -3, 5, 1, 5},
        {0, 0, 1, 1, 0.5f, 0.5f},
        {0, 1, 1, 0, 0.5f, 0.75f},
        {1, 1, 1, 1, 0.3f, 1},
        {0, 3, 0, 0, 1.0f / 3, 3 * (1.0f / 3) * (4.0f / 9) * 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bezieratFunction(c.w0, c.w1, c.w2, c.w3, c.t), c.expect, 1e-5) << c.t;
}

TEST(SpriteHitTest, EdgesCountAndTheOutPointIsAlwaysFilled)
{
    ASSERT_TRUE(test::spriteGL());
    MMSprite* s = MMSprite::create();
    s->setTextureRect(MMRect(0, 0, 20, 10));
    s->setAnchorPoint(MMPointZero);
    s->setPosition(100, 50);
    s->setScale(2);
    // The local point is (world - position) / scale: (140, 70) becomes (20, 10), the far corner,
    // which still counts as inside, while (141, 60) becomes (20.5, 5), past the width of 20.
    struct Case {
        MMPoint world;
        bool inside;
        MMPoint local;
    } cases[] = {
        {MMPoint(100, 50), true, MMPoint(0, 0)},
        {MMPoint(140, 70), true, MMPoint(20, 10)},
        {MMPoint(120, 60), true, MMPoint(10, 5)},
        {MMPoint(141, 60), false, MMPoint(20.5f, 5)},
        {MMPoint(90, 40), false, MMPoint(-5, -5)},
    };
    for (const Case& c : cases) {
        // Starts from a value no row expects, so an output left unwritten on a miss would be
        // noticed.
        MMPoint out(-999, -999);
        EXPECT_EQ(isSpriteContainPoint(s, c.world, out), c.inside) << c.world.x << "," << c.world.y;
        EXPECT_TRUE(out.equals(c.local)) << out.x << "," << out.y;
    }
    MMPoint out;
    // Without a sprite there is no local space: the answer is false and the world point is handed
    // back unchanged.
    EXPECT_FALSE(isSpriteContainPoint(nullptr, MMPoint(1, 2), out));
    EXPECT_TRUE(out.equals(MMPoint(1, 2)));
}
