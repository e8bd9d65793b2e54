// Building an armature from its records: the bone tree, the set-up pose in
// armature and world space, nested armatures following their parent bone,
// and changes to the bone tree.

#include <cmath>

#include "armature_node_support.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

namespace marmot {
namespace test {
namespace {

class ArmatureNode : public ArmatureRuntimeTest {
protected:
    // "rig": "arm" at (10, 20) turned 0.5 rad, "hand" under it at (5, 0) turned 0.25,
    // "finger" under the hand at (2, 0). The hand's record comes before its parent's.
    // The first movement "pose" holds every bone at its rest pose; "wave" moves only the arm.
    MMArmature* rig(float version = 1.0f)
    {
        ArmatureRecords records("rig", version);
        records.bone("hand", "arm", 5, 0, 0.25f, 1);
        records.bone("arm", "", 10, 20, 0.5f, 0);
        records.bone("finger", "hand", 2, 0, 0, 2);
        for (const char* bone : {"hand", "arm", "finger"}) {
            ArmatureRecords::addSkin(records.armature->getBoneData(bone), "");
        }
        MMMovementData* pose = records.movement("pose", 1, 0, 1, false);
        for (const char* bone : {"hand", "arm", "finger"}) {
            MMFrameData* key = ArmatureRecords::key(ArmatureRecords::track(pose, bone), 0, 0, 0);
            key->zOrder = 0;
        }
        MMMovementData* wave = records.movement("wave", 11, 0, 10, true);
        MMMovementBoneData* arm = ArmatureRecords::track(wave, "arm");
        ArmatureRecords::key(arm, 0, 0, 0);
        ArmatureRecords::key(arm, 10, 10, 0, 0.5f);
        records.registerWithManager();
        return make("rig");
    }

    static void expectTransform(const MMAffineTransform& t, double a, double b, double c, double d, double tx,
                                double ty)
    {
        EXPECT_NEAR(t.a, a, 1e-5);
        EXPECT_NEAR(t.b, b, 1e-5);
        EXPECT_NEAR(t.c, c, 1e-5);
        EXPECT_NEAR(t.d, d, 1e-5);
        EXPECT_NEAR(t.tx, tx, 1e-4);
        EXPECT_NEAR(t.ty, ty, 1e-4);
    }
};

TEST_F(ArmatureNode, SetUpPoseComposesRestPosesDownTheBoneTree)
{
    MMArmature* armature = rig();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "rig");

    MMBone* arm = armature->getBone("arm");
    MMBone* hand = armature->getBone("hand");
    MMBone* finger = armature->getBone("finger");
    ASSERT_TRUE(arm && hand && finger);

    // Parents are created, and become node children, before their children.
    EXPECT_EQ(armature->getChildren()->objectAtIndex(0), arm);
    EXPECT_EQ(armature->getChildren()->objectAtIndex(1), hand);
    ASSERT_EQ(armature->getTopBoneList()->count(), 1u);
    EXPECT_EQ(armature->getTopBoneList()->objectAtIndex(0), arm);
    EXPECT_EQ(hand->getParentBone(), arm);
    EXPECT_EQ(finger->getParentBone(), hand);
    EXPECT_EQ(arm->getChildBones()->count(), 1u);

    // A positive rotation turns clockwise: the x axis goes to (cos r, -sin r).
    const double r1 = 0.5, r2 = 0.75;
    expectTransform(arm->nodeToArmatureTransform(), std::cos(r1), -std::sin(r1), std::sin(r1), std::cos(r1), 10, 20);
    const double handX = 10 + 5 * std::cos(r1), handY = 20 - 5 * std::sin(r1);
    expectTransform(hand->nodeToArmatureTransform(), std::cos(r2), -std::sin(r2), std::sin(r2), std::cos(r2), handX,
                    handY);
    expectTransform(finger->nodeToArmatureTransform(), std::cos(r2), -std::sin(r2), std::sin(r2), std::cos(r2),
                    handX + 2 * std::cos(r2), handY - 2 * std::sin(r2));
    EXPECT_NEAR(hand->getWorldInfo()->skewX, r2, 1e-6);
    EXPECT_NEAR(hand->getWorldInfo()->skewY, -r2, 1e-6);

    // World space adds the armature's own node transform.
    armature->setPosition(100, 50);
    MMAffineTransform world = hand->nodeToWorldTransform();
    EXPECT_NEAR(world.tx, 100 + handX, 1e-4);
    EXPECT_NEAR(world.ty, 50 + handY, 1e-4);
    EXPECT_NEAR(hand->convertToWorldSpace(MMPoint(0, 0)).x, 100 + handX, 1e-3);

    // Draw order: the bone's z-order from its record.
    EXPECT_EQ(arm->getZOrder(), 0);
    EXPECT_EQ(hand->getZOrder(), 1);
    EXPECT_EQ(finger->getZOrder(), 2);
    armature->release();
}

TEST_F(ArmatureNode, BeforeVersion03PosesAreNotCombinedWithTheRestPose)
{
    MMArmature* armature = rig(0.2f);
    ASSERT_NE(armature, nullptr);
    expectTransform(armature->getBone("arm")->nodeToArmatureTransform(), 1, 0, 0, 1, 0, 0);
    // Once a key frame is reached the z-order is the key frame's alone.
    EXPECT_EQ(armature->getBone("finger")->getZOrder(), 2);
    armature->getAnimation()->play("pose");
    EXPECT_EQ(armature->getBone("finger")->getZOrder(), 0);
    armature->release();
}

TEST_F(ArmatureNode, EmptyNameMakesAnEmptyArmatureAndAnUnknownNameNone)
{
    MMArmature* empty = MMArmature::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "new_armature");
    EXPECT_EQ(empty->getBoneDic()->count(), 0u);
    extension::MMArmatureDataManager* manager = extension::MMArmatureDataManager::sharedArmatureDataManager();
    EXPECT_EQ(manager->getArmatureData("new_armature"), empty->getArmatureData());
    EXPECT_NE(manager->getAnimationData("new_armature"), nullptr);

    EXPECT_EQ(MMArmature::create("nobody"), nullptr);
}

// Each empty armature registers its own "new_armature" data in place of the
// last one's; the earlier armature keeps the data it shows.
TEST_F(ArmatureNode, AnEmptyArmatureKeepsItsDataWhenAnotherReplacesTheRegistration)
{
    MMArmature* first = MMArmature::create();
    ASSERT_NE(first, nullptr);
    first->retain();
    extension::MMArmatureData* data = first->getArmatureData();
    data->retain();  // the test's own hold, to look at it afterwards
    MMArmature* second = MMArmature::create();
    ASSERT_NE(second, nullptr);
    MMPoolManager::sharedPoolManager()->pop();
    extension::MMArmatureDataManager* manager = extension::MMArmatureDataManager::sharedArmatureDataManager();
    EXPECT_NE(manager->getArmatureData("new_armature"), data);
    EXPECT_EQ(first->getArmatureData(), data);
    EXPECT_EQ(data->retainCount(), 2u);  // the test's and the first armature's
    first->release();
    EXPECT_EQ(data->retainCount(), 1u);
    data->release();
}

TEST_F(ArmatureNode, BoneHoldingItsPoseFollowsAMovingParentWithoutDrifting)
{
    MMArmature* armature = rig();
    MMBone* arm = armature->getBone("arm");
    MMBone* hand = armature->getBone("hand");
    hand->setIgnoreMovementBoneData(true);
    armature->getBone("finger")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("wave");
    for (int i = 0; i < 8; ++i) {
        tick(armature);
        const MMAffineTransform p = arm->nodeToArmatureTransform();
        EXPECT_NEAR(hand->getWorldInfo()->x, 5 * p.a + arm->getWorldInfo()->x, 1e-4) << "tick " << i;
        EXPECT_NEAR(hand->getWorldInfo()->y, 5 * p.b + arm->getWorldInfo()->y, 1e-4) << "tick " << i;
        EXPECT_NEAR(hand->getWorldInfo()->skewX, arm->getWorldInfo()->skewX + 0.25f, 1e-5);
    }
    // The arm's own track moved it: 16 data frames, one loop of 10 and 6 frames of x + 10.
    EXPECT_NEAR(arm->getWorldInfo()->x, 16, 1e-4);
    armature->release();
}

TEST_F(ArmatureNode, DetachedBoneIsNoLongerUpdated)
{
    MMArmature* armature = rig();
    MMBone* arm = armature->getBone("arm");
    MMBone* hand = armature->getBone("hand");
    const float handX = hand->getWorldInfo()->x;
    armature->changeBoneParent(hand, nullptr);
    EXPECT_EQ(hand->getParentBone(), nullptr);
    EXPECT_EQ(arm->getChildBones()->count(), 0u);
    EXPECT_FALSE(armature->getTopBoneList()->containsObject(hand));
    armature->getAnimation()->play("wave");
    tick(armature, nullptr, 3);
    EXPECT_FLOAT_EQ(hand->getWorldInfo()->x, handX);

    // Re-parenting to a name that is not a bone makes it a top bone.
    armature->changeBoneParent(hand, "nobody");
    EXPECT_TRUE(armature->getTopBoneList()->containsObject(hand));
    armature->changeBoneParent(hand, "arm");
    EXPECT_FALSE(armature->getTopBoneList()->containsObject(hand));
    EXPECT_EQ(hand->getParentBone(), arm);
    armature->release();
}

TEST_F(ArmatureNode, RemovingABoneWithItsSubtreeHidesEveryDisplay)
{
    MMArmature* armature = rig();
    MMBone* arm = armature->getBone("arm");
    MMBone* hand = armature->getBone("hand");
    MMBone* finger = armature->getBone("finger");
    hand->retain();
    finger->retain();
    ASSERT_NE(finger->getDisplayRenderNode(), nullptr);
    ASSERT_NE(hand->getDisplayRenderNode(), nullptr);

    armature->removeBone(hand, true);
    EXPECT_EQ(armature->getBone("hand"), nullptr);
    EXPECT_EQ(hand->getParentBone(), nullptr);
    EXPECT_EQ(finger->getParentBone(), nullptr);
    EXPECT_EQ(hand->getChildBones()->count(), 0u);
    EXPECT_EQ(arm->getChildBones()->count(), 0u);
    EXPECT_EQ(hand->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(finger->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(hand->getArmature(), nullptr);
    EXPECT_FALSE(armature->getChildren()->containsObject(hand));
    // The finger was not removed from the armature, only taken off the tree.
    EXPECT_EQ(armature->getBone("finger"), finger);
    tick(armature, nullptr, 2);
    hand->release();
    finger->release();
    armature->release();
}

TEST_F(ArmatureNode, BoneParentLoopInDamagedRecordsIsRefused)
{
    ArmatureRecords records("loop");
    records.bone("a", "b", 1, 0);
    records.bone("b", "a", 2, 0);
    records.movement("still", 1, 0, 1, false);
    records.registerWithManager();
    MMArmature* armature = make("loop");
    ASSERT_NE(armature, nullptr);
    EXPECT_NE(armature->getBone("a"), nullptr);
    EXPECT_NE(armature->getBone("b"), nullptr);
    tick(armature, nullptr, 2);
    armature->release();
}

TEST_F(ArmatureNode, NestedArmatureFollowsItsParentBone)
{
    ArmatureRecords inner("blade");
    inner.bone("edge", "", 0, 10);
    ArmatureRecords::key(ArmatureRecords::track(inner.movement("still", 1, 0, 1, false), "edge"), 0, 0, 0);
    inner.registerWithManager();

    ArmatureRecords outer("knight");
    MMBoneData* armData = outer.bone("arm", "", 30, 0);
    ArmatureRecords::addNested(armData, "blade");
    MMMovementData* wave = outer.movement("wave", 11, 0, 10, true);
    MMMovementBoneData* arm = ArmatureRecords::track(wave, "arm");
    ArmatureRecords::key(arm, 0, 0, 0);
    ArmatureRecords::key(arm, 10, 10, 0, 0.5f);
    outer.registerWithManager();

    MMArmature* knight = make("knight");
    ASSERT_NE(knight, nullptr);
    MMBone* armBone = knight->getBone("arm");
    MMArmature* blade = armBone->getChildArmature();
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(armBone->getDisplayRenderNodeType(), extension::DISPLAY_ARMATURE);
    EXPECT_EQ(blade->getParentBone(), armBone);
    MMBone* edge = blade->getBone("edge");
    // The edge's rest (0, 10) inside the arm at (30, 0).
    EXPECT_NEAR(edge->nodeToArmatureTransform().tx, 30, 1e-4);
    EXPECT_NEAR(edge->nodeToArmatureTransform().ty, 10, 1e-4);

    knight->getAnimation()->play("wave");
    tick(knight, nullptr, 2);  // 4 of 10 frames: the arm at x 34, turned 0.2
    const double r = 0.2;
    EXPECT_NEAR(edge->nodeToArmatureTransform().tx, 34 + 10 * std::sin(r), 1e-4);
    EXPECT_NEAR(edge->nodeToArmatureTransform().ty, 10 * std::cos(r), 1e-4);
    EXPECT_NEAR(edge->getWorldInfo()->skewX, r, 1e-5);

    // Hiding the arm's display lets go of the nested armature.
    blade->retain();
    armBone->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(armBone->getChildArmature(), nullptr);
    EXPECT_EQ(blade->getParentBone(), nullptr);

    // Shown again, then outliving its parent armature: it forgets the bone.
    armBone->changeDisplayWithIndex(0, true);
    EXPECT_EQ(blade->getParentBone(), armBone);
    knight->release();
    MMPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(blade->getParentBone(), nullptr);
    blade->update(kTick);
    blade->release();
}

TEST_F(ArmatureNode, ArmatureThatShowsItselfIsNotNestedForEver)
{
    ArmatureRecords records("mirror");
    ArmatureRecords::addNested(records.bone("glass", "", 0, 0), "mirror");
    ArmatureRecords::key(ArmatureRecords::track(records.movement("still", 1, 0, 1, false), "glass"), 0, 0, 0);
    records.registerWithManager();
    MMArmature* armature = make("mirror");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBone("glass")->getDisplayRenderNode(), nullptr);
    armature->release();
}

}  // namespace
}  // namespace test
}  // namespace marmot
