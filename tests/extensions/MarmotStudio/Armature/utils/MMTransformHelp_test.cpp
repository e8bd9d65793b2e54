/*
 * Checks the conversion between a bone pose (position, two skew angles in radians, two scales) and
 * an affine matrix, and the arithmetic on poses built on it. Poses come from pose() and are
 * compared by expectPose() with a tolerance, since the values pass through float trigonometry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"
#include "extensions/MarmotStudio/Armature/utils/MMTransformHelp.h"

using marmot::MMAffineTransform;
using marmot::extension::MMBaseData;
using marmot::extension::MMTransformHelp;

namespace {

MMBaseData pose(float x, float y, float skewX, float skewY, float scaleX = 1, float scaleY = 1)
{
    MMBaseData data;
    data.x = x;
    data.y = y;
    data.skewX = skewX;
    data.skewY = skewY;
    data.scaleX = scaleX;
    data.scaleY = scaleY;
    return data;
}

// Compares the six pose fields only; order, colour and tween rotation need checks of their own.
void expectPose(const MMBaseData& actual, const MMBaseData& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.skewX, expected.skewX, 1e-4);
    EXPECT_NEAR(actual.skewY, expected.skewY, 1e-4);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-4);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-4);
}

TEST(MMTransformHelp, RotationBecomesARotationMatrix)
{
    MMAffineTransform m;
    // Opposite skews of equal size make a plain rotation. The x scale goes into a and b, the y
    // scale into c and d: b is 2 * sin(-0.5), about -0.959, and c is 3 * sin(0.5), about 1.438.
    MMTransformHelp::nodeToMatrix(pose(3, 4, 0.5f, -0.5f, 2, 3), m);
    EXPECT_NEAR(m.a, 2 * std::cos(0.5), 1e-6);
    EXPECT_NEAR(m.b, -2 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(m.c, 3 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(m.d, 3 * std::cos(0.5), 1e-6);
    EXPECT_FLOAT_EQ(m.tx, 3);
    EXPECT_FLOAT_EQ(m.ty, 4);
}

TEST(MMTransformHelp, MatrixRoundTripKeepsThePose)
{
    // The second pose has unequal skews and scales, so swapped axes would show. Angles stay small
    // and scales positive because a matrix cannot tell a full turn from none, or a negative scale
    // from a half turn.
    const MMBaseData poses[] = {pose(1, 2, 0.3f, -0.3f), pose(-5, 7, 0.2f, 0.4f, 1.5f, 0.5f), pose(0, 0, 0, 0)};
    for (const MMBaseData& p : poses) {
        MMAffineTransform m;
        MMTransformHelp::nodeToMatrix(p, m);
        MMBaseData back;
        MMTransformHelp::matrixToNode(m, back);
        expectPose(back, p);
    }
}

TEST(MMTransformHelp, TransformFromParentUndoesTheParent)
{
    // A child at (10, 0) under a parent turned a quarter and moved to (5, 5) sits at (5, 15) in the world.
    MMBaseData world = pose(5, 15, 0.0f, 0.0f);
    const float quarter = 1.5707964f;
    MMBaseData parent = pose(5, 5, -quarter, quarter);
    // Works in place on the first argument. Taking off the move leaves (0, 10), and turning that
    // back a quarter gives (10, 0); the unrotated world pose becomes a quarter turn the other way.
    MMTransformHelp::transformFromParent(world, parent);
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 0, 1e-4);
    EXPECT_NEAR(world.skewX, quarter, 1e-4);
    EXPECT_NEAR(world.skewY, -quarter, 1e-4);
}

TEST(MMTransformHelp, ConcatAndSubLeaveOrderRotationAndColour)
{
    MMBaseData target = pose(1, 2, 0.1f, 0.2f, 1, 1);
    target.zOrder = 3;
    target.r = 9;
    MMBaseData source = pose(10, 20, 1, 2, 0.5f, 0.25f);
    source.zOrder = 100;
    source.tweenRotation = 4;
    MMTransformHelp::nodeConcat(target, source);
    // Scales are added like the other fields, not multiplied: 1 + 0.5 gives 1.5, which is why
    // nodeSub can restore the target exactly enough.
    expectPose(target, pose(11, 22, 1.1f, 2.2f, 1.5f, 1.25f));
    MMTransformHelp::nodeSub(target, source);
    expectPose(target, pose(1, 2, 0.1f, 0.2f, 1, 1));
    EXPECT_EQ(target.zOrder, 3);
    EXPECT_EQ(target.r, 9);
    EXPECT_EQ(target.tweenRotation, 0);
}

}  // namespace
