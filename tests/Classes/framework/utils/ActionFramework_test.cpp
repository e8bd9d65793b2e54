// The action helpers of the battle players: the zoom-and-fade that removes
// its node, armatures that go at the end of their first loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/framework/utils/ActionFramework.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tools/resourcekit/EffectExport.h"

using namespace marmot;

namespace {

// Runs each test with its own window, scene and ActionFramework. The framework is made with new,
// so the fixture holds that reference and releases it in TearDown.
class ActionFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.reset(new test::HeadlessHarness(320, 480));
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);
        framework = new ActionFramework();
    }
    void TearDown() override
    {
        // Nodes go first, and one frame runs while the framework and the harness both still exist;
        // the harness has to be last because it drives that frame.
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        framework->release();
        // Both managers are shared by the whole process, so they are purged to keep effects
        // registered by one test out of the next.
        extension::MMArmatureDataManager::purge();
        extension::MMDataReaderHelper::purge();
        harness.reset();
    }

    // Builds an effect with a single movement, "play", of duration 12 and one white 8 x 8 picture,
    // then registers it. "spin" ends up as fx/spin/spin.ExportJson, and createArmature can then be
    // asked for "spin".
    void effect(const std::string& name, bool loop)
    {
        const std::string text = std::string("movement play duration=12 ") + (loop ? "loop=true" : "loop=false") +
                                 "\nframe " + name + "_0.png size=8x8 fill=#FFFFFF border=none\n";
        std::string error;
        // A failed assertion leaves only this helper, not the calling test; the registration below
        // is then skipped.
        ASSERT_TRUE(tools::buildEffect(files.resourcePath("fx/" + name), name, text, name, error)) << error;
        extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
            ("fx/" + name + "/" + name + ".ExportJson").c_str());
    }

    test::GameResourceFixture files;
    std::unique_ptr<test::HeadlessHarness> harness;
    MMScene* scene = nullptr;
    ActionFramework* framework = nullptr;
};

TEST_F(ActionFrameworkTest, ZoomActionEndsSmallTransparentAndGone)
{
    MMSprite* number = MMSprite::create();
    // The zoom takes the sprite out of the scene, which drops the scene's reference. This one
    // keeps the sprite readable for the checks afterwards.
    number->retain();
    number->setTextureRect(MMRect(0, 0, 8, 8));
    scene->addChild(number);
    MMSequence* zoom = framework->createZoomAction(number);
    EXPECT_NEAR(zoom->getDuration(), 0.81f, 1e-4);
    number->runAction(zoom);
    // 48 frames stop just short of the 0.81 s total, so the sprite must have reached its final
    // scale but still be in the scene.
    harness->frames(48, 1.0 / 60);  // 0.8 s
    ASSERT_EQ(number->getParent(), scene);
    EXPECT_NEAR(number->getScale(), 0.8f, 0.001f);
    // 51 frames make 0.85 s, past the end of the sequence.
    harness->frames(3, 1.0 / 60);
    EXPECT_EQ(number->getParent(), nullptr);
    EXPECT_EQ(number->getOpacity(), 0);
    number->release();

    // Not a node: nothing happens.
    MMCallFuncO* over = framework->createActionOverFunc(MMInteger::create(3));
    // No expectation follows: the step passes if the call returns without harm.
    over->execute();
    MMNode* node = MMNode::create();
    node->retain();
    scene->addChild(node);
    framework->onActionOver(node);
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
}

TEST_F(ActionFrameworkTest, ArmaturesGoAtTheirFirstLoopOnlyWhenAsked)
{
    effect("spin", true);
    effect("once", false);
    // The three armatures cover the cases: a loop with removal asked for, a loop without it, and a
    // single run with it.
    extension::MMArmature* looping = framework->createArmature("spin", true);
    extension::MMArmature* kept = framework->createArmature("spin", false);
    extension::MMArmature* once = framework->createArmature("once", true);
    ASSERT_NE(looping, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(once, nullptr);
    // Only this armature is expected to leave the scene, so only this one needs an extra reference
    // to be read afterwards.
    looping->retain();
    scene->addChild(looping);
    scene->addChild(kept);
    scene->addChild(once);
    // Only the end of a loop takes an armature away.
    framework->onArmatureOver(looping, extension::MOVEMENT_START, "play");
    framework->onArmatureOver(looping, extension::MOVEMENT_COMPLETE, "play");
    EXPECT_EQ(looping->getParent(), scene);
    // 14 frames go past the movement's duration of 12, so the first loop has ended for both
    // looping armatures.
    harness->frames(14, 1.0 / 60);
    EXPECT_EQ(looping->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(once->getParent(), scene);  // a movement that plays once stays
    // No effect was registered under this name, so null is expected and callers have to check the
    // result.
    EXPECT_EQ(framework->createArmature("missing", true), nullptr);
    EXPECT_EQ(framework->createArmature("", true), nullptr);
    looping->release();
}

}  // namespace
