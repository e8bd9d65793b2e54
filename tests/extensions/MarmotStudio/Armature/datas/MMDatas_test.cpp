/*
 * Checks the armature's data records by themselves, without a GL context or a running armature. It
 * covers the difference between two poses, what a copy takes over and leaves, colour packing, and
 * lookup by name. Records made with create() are let go when the fixture empties the autorelease
 * pool after each test; those on the stack or made with new are outside it and end with the test
 * body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDictionary.h"

using namespace marmot::extension;

namespace {

const float kTwoPi = 6.2831855f;

// Shares nothing but its name with the record builder in armature_node_support.h; the unnamed
// namespace keeps the two apart.
class ArmatureRecords : public ::testing::Test {
protected:
    void TearDown() override { marmot::MMPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(ArmatureRecords, NewFrameHasTheDocumentedDefaults)
{
    MMFrameData* frame = MMFrameData::create();
    EXPECT_EQ(frame->duration, 1);
    EXPECT_TRUE(frame->isTween);
    EXPECT_EQ(frame->blendFunc.src, 1u);
    EXPECT_EQ(frame->blendFunc.dst, 771u);
    EXPECT_EQ(frame->displayIndex, 0);
    EXPECT_EQ(frame->a, 255);
    EXPECT_EQ(frame->r, 255);
    EXPECT_EQ(frame->g, 255);
    EXPECT_EQ(frame->b, 255);
    EXPECT_FALSE(frame->useColorInfo);
    EXPECT_EQ(frame->easingParams, nullptr);
    EXPECT_EQ(frame->copyWithZone(nullptr), nullptr);
}

TEST_F(ArmatureRecords, SubtractColourOnlyWhenOneSideUsesIt)
{
    MMBaseData from, to, between;
    to.r = 100;
    // Neither side uses colour yet, so red 100 against the default 255 is ignored and the
    // differences are 0.
    between.subtract(&from, &to, false);
    EXPECT_FALSE(between.useColorInfo);
    EXPECT_EQ(between.r, 0);
    EXPECT_EQ(between.a, 0);

    // One side is enough: 100 - 255 gives -155 for red, and equal alphas give 0.
    to.useColorInfo = true;
    between.subtract(&from, &to, false);
    EXPECT_TRUE(between.useColorInfo);
    EXPECT_EQ(between.r, -155);
    EXPECT_EQ(between.a, 0);
}

TEST_F(ArmatureRecords, SubtractLimitsSkewsByOneTurn)
{
    struct Case {
        float difference;
        float expected;
    };
    // Past half a turn, one whole turn is taken off or added: 4 becomes about -2.28. It happens
    // once, so 10 becomes about 3.72, still over half a turn, and 3 stays as it is.
    const Case cases[] = {{4.0f, 4.0f - kTwoPi}, {-4.0f, -4.0f + kTwoPi}, {10.0f, 10.0f - kTwoPi}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        MMBaseData from, to, between;
        to.skewX = c.difference;
        to.skewY = c.difference;
        between.subtract(&from, &to, true);
        EXPECT_FLOAT_EQ(between.skewX, c.expected) << c.difference;
        EXPECT_FLOAT_EQ(between.skewY, c.expected) << c.difference;
        between.subtract(&from, &to, false);
        EXPECT_FLOAT_EQ(between.skewX, c.difference);
    }
}

TEST_F(ArmatureRecords, TweenRotationAddsWholeTurns)
{
    MMBaseData from, to, between;
    to.x = 3;
    to.scaleX = 2;
    to.tweenRotation = 1;
    // Set beforehand to show that subtract leaves the z-order alone.
    between.zOrder = 7;
    between.subtract(&from, &to, true);
    EXPECT_FLOAT_EQ(between.x, 3);
    EXPECT_FLOAT_EQ(between.scaleX, 1);
    // The turn enters the two skews with opposite signs, which is how a rotation is stored.
    EXPECT_NEAR(between.skewX, 2 * M_PI, 1e-5);
    EXPECT_NEAR(between.skewY, -2 * M_PI, 1e-5);
    EXPECT_EQ(between.zOrder, 7);
}

TEST_F(ArmatureRecords, FrameCopyTakesExactlyTheSourceParameters)
{
    MMFrameData source, target;
    const float three[] = {0.1f, 0.2f, 0.3f};
    const float five[] = {9, 9, 9, 9, 9};
    source.setEasingParams(three, 3);
    // More parameters than the source has, so leftovers would show in the count.
    target.setEasingParams(five, 5);
    source.duration = 4;
    source.frameIndex = 12;
    source.eventName = "hit";
    source.displayIndex = -1;
    source.isTween = false;
    source.x = 5;
    target.copy(&source);
    ASSERT_EQ(target.easingParamCount, 3);
    EXPECT_FLOAT_EQ(target.easingParams[2], 0.3f);
    // A separate array, so the copy doesn't depend on the source's storage.
    EXPECT_NE(target.easingParams, source.easingParams);
    EXPECT_EQ(target.duration, 4);
    EXPECT_EQ(target.displayIndex, -1);
    EXPECT_FALSE(target.isTween);
    EXPECT_FLOAT_EQ(target.x, 5);
    // Track position and event name stay behind: the target keeps its defaults.
    EXPECT_EQ(target.frameIndex, 0);
    EXPECT_EQ(target.eventName, "");

    MMFrameData empty;
    target.copy(&empty);
    EXPECT_EQ(target.easingParamCount, 0);
    EXPECT_EQ(target.easingParams, nullptr);

    // A plain MMBaseData brings the pose but no frame fields, so duration stays 6.
    MMBaseData plain;
    plain.x = 8;
    target.duration = 6;
    target.copy(&plain);
    EXPECT_FLOAT_EQ(target.x, 8);
    EXPECT_EQ(target.duration, 6);
}

TEST_F(ArmatureRecords, SpriteDisplayCopyTakesTheSkin)
{
    MMSpriteDisplayData source, target;
    source.displayName = "a.png";
    source.skinData.x = 3;
    source.skinData.skewY = 0.5f;
    target.copy(&source);
    EXPECT_EQ(target.displayName, "a.png");
    EXPECT_FLOAT_EQ(target.skinData.x, 3);
    EXPECT_FLOAT_EQ(target.skinData.skewY, 0.5f);

    MMDisplayData plain;
    plain.displayName = "b";
    target.copy(&plain);
    EXPECT_EQ(target.displayName, "b");
    EXPECT_EQ(target.displayType, DISPLAY_NONE);
    EXPECT_FLOAT_EQ(target.skinData.x, 3);
}

TEST_F(ArmatureRecords, ColourBytesAreCutToEightBits)
{
    MMBaseData data;
    // Just the low eight bits survive: 263 becomes 7 and -1 becomes 255.
    data.r = 256 + 7;
    data.g = -1;
    const marmot::mmColor4B color = data.getColor();
    EXPECT_EQ(color.r, 7);
    EXPECT_EQ(color.g, 255);
    data.setColor(marmot::mmc4(1, 2, 3, 4));
    EXPECT_EQ(data.a, 4);
    // Setting a colour leaves the flag off, and subtract ignores the colour until a side has it
    // set.
    EXPECT_FALSE(data.useColorInfo);
}

TEST_F(ArmatureRecords, RepeatedMovementNameKeepsTheSecondAndListsBoth)
{
    MMAnimationData* animation = MMAnimationData::create();
    MMMovementData* first = MMMovementData::create();
    first->name = "run";
    MMMovementData* second = MMMovementData::create();
    second->name = "run";
    animation->addMovement(first);
    animation->addMovement(second);
    // The later record replaces the first under the name, while movementNames grows with each
    // call; its size 2 is therefore not the movement count 1.
    EXPECT_EQ(animation->getMovement("run"), second);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"run", "run"}));
    EXPECT_EQ(animation->getMovementCount(), 1);
}

TEST_F(ArmatureRecords, MissingNamesGiveNull)
{
    MMArmatureData* armature = MMArmatureData::create();
    MMBoneData* bone = MMBoneData::create();
    bone->name = "body";
    armature->addBoneData(bone);
    EXPECT_EQ(armature->getBoneData("body"), bone);
    EXPECT_EQ(armature->getBoneData("arm"), nullptr);
    EXPECT_EQ(MMAnimationData::create()->getMovement("idle"), nullptr);
    EXPECT_EQ(MMMovementData::create()->getMovementBoneData("body"), nullptr);
    EXPECT_EQ(bone->getDisplayData(0), nullptr);
}

TEST_F(ArmatureRecords, ParentsOwnTheirChildren)
{
    MMBoneData* bone = new MMBoneData();
    bone->init();
    bone->name = "body";
    MMArmatureData* armature = new MMArmatureData();
    armature->init();
    armature->addBoneData(bone);
    // One reference comes from new, one from addBoneData. After the test's release the armature
    // holds the last one.
    EXPECT_EQ(bone->retainCount(), 2u);
    bone->release();
    armature->release();
}

}  // namespace
