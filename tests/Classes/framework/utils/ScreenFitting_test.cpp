// Screen fitting: the virtual screen and design resolution of SmartRes, the
// global offset of AutoLayer and its moves, on 640 x 960 and 640 x 1136
// windows set up in the application's start-up order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/game/GameResourceFixture.h"

using namespace marmot;

namespace {

// Each test opens a window of its own size. The helpers measured here are singletons that keep
// what they computed, so they are destroyed after each test.
class ScreenFittingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SmartRes::destroyForTests();
        // AutoLayer measures its offset once. Left alive, it would carry the -88 of the 640 x 1136
        // window into the next test.
        AutoLayer::destroyForTests();
        GameInfo::destroyInstanceForTests();
        harness.reset();
    }

    void open(int width, int height)
    {
        // The hooks are installed before the harness creates its view and director. A scene is
        // then run and one frame drawn before a test measures anything.
        GameManager::installLowerLayerHooks();
        harness.reset(new test::HeadlessHarness(width, height));
        ASSERT_TRUE(harness->ok());
        harness->director()->runWithScene(MMScene::create());
        harness->frame(1.0 / 60);
    }

    // What the application delegate does at start-up.
    void startUp()
    {
        MMEGLView* view = harness->view();
        const MMSize frame = view->getFrameSize();
        // Short side over long side, whichever way the window is turned. 640 x 960 gives exactly
        // the float 0.6666667 and takes the show-all branch thanks to >=; 640 x 1136 gives about
        // 0.563 and takes the fixed-width one.
        const float r = std::min(frame.width, frame.height) / std::max(frame.width, frame.height);
        if (r >= 0.6666667f) {
            SmartRes::sharedRes()->setVirtualScreenWidth(640, false);
            view->setDesignResolutionSize(640, 960, kResolutionShowAll);
        } else {
            // The second argument true makes SmartRes ignore the ShowScreenMode key, so the design
            // resolution set on the next line is the one that counts.
            SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
            view->setDesignResolutionSize(640, 960, kResolutionFixedWidth);
        }
        // Has to follow setDesignResolutionSize: the offset is derived from the design area and
        // measured at the first request, so an earlier call would fix a wrong value for good.
        SmartRes::sharedRes()->setGlobalHeigthOffset(AutoLayer::shared()->getGlobalOffset());
    }

    // Every child gets x = 10, so a test can tell that a layout moved y and left x alone.
    MMNode* child(MMNode* parent, float y, int tag = -1)
    {
        MMNode* node = MMNode::create();
        node->setPosition(MMPoint(10, y));
        parent->addChild(node, 0, tag);
        return node;
    }

    test::GameResourceFixture files;
    std::unique_ptr<test::HeadlessHarness> harness;
};

}  // namespace

TEST_F(ScreenFittingTest, Window640x960)
{
    open(640, 960);
    startUp();
    SmartRes* res = SmartRes::sharedRes();
    EXPECT_FLOAT_EQ(res->getScale(), 1);
    EXPECT_FLOAT_EQ(res->getSize().width, 640);
    EXPECT_FLOAT_EQ(res->getSize().height, 960);
    // Top and right are the last coordinates inside the virtual screen, one less than its size:
    // 960 - 1 and 640 - 1.
    EXPECT_FLOAT_EQ(res->getTop(), 959);
    EXPECT_FLOAT_EQ(res->getRight(), 639);
    EXPECT_FLOAT_EQ(AutoLayer::shared()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(AutoLayer::shared()->getGlobalOffset(), 0);
    EXPECT_FLOAT_EQ(res->getCenter().x, 320);
    EXPECT_FLOAT_EQ(res->getCenter().y, 480);
    EXPECT_FLOAT_EQ(GameInfo::getInstance()->WinSize.height, 960);

    // Nothing moves on the design's own screen.
    MMNode* panel = MMNode::create();
    MMNode* up = child(panel, 100);
    MMNode* down = child(panel, -100);
    EXPECT_TRUE(AutoLayer::shared()->setAutoLayout(panel, AutoLayer::shared()->getScaleX(), 960));
    EXPECT_FLOAT_EQ(up->getPositionY(), 100);
    EXPECT_FLOAT_EQ(down->getPositionY(), -100);
}

TEST_F(ScreenFittingTest, Window640x1136)
{
    open(640, 1136);
    startUp();
    SmartRes* res = SmartRes::sharedRes();
    // The scale is the long side over 960: 1136 / 960 = 1.18333. The virtual width is 640 /
    // 1.18333 = 540.845, and the right edge lies one below that.
    EXPECT_NEAR(res->getScale(), 1.1833333, 1e-5);
    EXPECT_NEAR(res->getSize().width, 540.8451, 1e-3);
    EXPECT_FLOAT_EQ(res->getSize().height, 960);
    EXPECT_FLOAT_EQ(res->getTop(), 959);
    EXPECT_NEAR(res->getRight(), 539.8451, 1e-3);
    EXPECT_FLOAT_EQ(GameInfo::getInstance()->WinSize.height, 1136);

    // The fixed-width design area is 640 x 1136: the offset is -88 and the
    // centre moves to the middle of the taller area.
    EXPECT_FLOAT_EQ(harness->director()->getWinSize().height, 1136);
    // The inverse of the SmartRes scale, 960 / 1136. The offset is half the missing height, (960 -
    // 1136) / 2 = -88, and the centre rises by the same amount, 480 + 88 = 568.
    EXPECT_NEAR(AutoLayer::shared()->getScaleX(), 0.8450704, 1e-6);
    EXPECT_NEAR(AutoLayer::shared()->getGlobalOffset(), -88, 1e-3);
    EXPECT_FLOAT_EQ(res->getCenter().x, 320);
    EXPECT_NEAR(res->getCenter().y, 568, 1e-3);

    MMNode* panel = MMNode::create();
    MMNode* up = child(panel, 100);
    MMNode* down = child(panel, -100);
    MMNode* still = child(panel, 0);
    MMNode* container = child(panel, 0, 134);
    MMNode* inner = child(container, 40);
    MMNode* lifted = child(panel, 0.5f, 134);
    MMNode* liftedInner = child(lifted, 40);
    const float scale = AutoLayer::shared()->getScaleX();
    // The sign of y decides the direction: 100 goes up by 88 to 188, -100 goes down by 88 to -188,
    // and 0 stays.
    EXPECT_TRUE(AutoLayer::shared()->setAutoLayout(panel, scale, 960));
    EXPECT_NEAR(up->getPositionY(), 188, 1e-3);
    EXPECT_NEAR(down->getPositionY(), -188, 1e-3);
    EXPECT_FLOAT_EQ(still->getPositionY(), 0);
    EXPECT_FLOAT_EQ(container->getPositionY(), 0);
    EXPECT_NEAR(inner->getPositionY(), 128, 1e-3);  // a container at 0 tagged 134 lays out its own children
    EXPECT_NEAR(lifted->getPositionY(), 88.5, 1e-3);  // not at 0: moved as a whole
    // Its parent already moved by 88 and carries it along, so moving the child as well would shift
    // it twice on screen.
    EXPECT_FLOAT_EQ(liftedInner->getPositionY(), 40);
    EXPECT_FLOAT_EQ(up->getPositionX(), 10);

    // autoPos on its own; autoSize does nothing.
    MMNode* single = MMNode::create();
    single->setPosition(MMPoint(0, -1));
    // -1 is enough to count as the lower half: -1 - 88 = -89.
    AutoLayer::shared()->autoPos(single, scale, 960);
    EXPECT_NEAR(single->getPositionY(), -89, 1e-3);
    single->setContentSize(MMSize(5, 5));
    AutoLayer::shared()->autoSize(single, scale, 100, 100);
    EXPECT_FLOAT_EQ(single->getContentSize().width, 5);

    // The offset was measured once: a later design resolution does not change it.
    harness->view()->setDesignResolutionSize(640, 960, kResolutionShowAll);
    // Show all would give a design height of 960 and thus an offset of 0 if it were measured
    // again.
    EXPECT_NEAR(AutoLayer::shared()->getGlobalOffset(), -88, 1e-3);
}

TEST_F(ScreenFittingTest, LandscapeWindow)
{
    open(1024, 768);
    SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
    // Here the width is the long side: 1024 / 960 = 1.06667, and the virtual height is 768 /
    // 1.06667 = 720. The requested 640 does not show in the virtual size.
    EXPECT_NEAR(SmartRes::sharedRes()->getScale(), 1.0666667, 1e-5);
    EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getSize().width, 960);
    EXPECT_NEAR(SmartRes::sharedRes()->getSize().height, 720, 1e-3);
    EXPECT_NEAR(SmartRes::sharedRes()->getTop(), 719, 1e-3);
}

TEST_F(ScreenFittingTest, ShowScreenModeChoosesTheDesignResolution)
{
    // Mode 1: exact fit of 640 x the virtual height.
    files.writeResource("game.cfg", "ShowScreenMode=1\n");
    open(1024, 768);
    // With false the key is honoured, so this call itself sets the policy and design size on the
    // view, and the centre is half of 640 x 720.
    SmartRes::sharedRes()->setVirtualScreenWidth(640, false);
    EXPECT_EQ(harness->view()->getResolutionPolicy(), kResolutionExactFit);
    EXPECT_FLOAT_EQ(harness->view()->getDesignResolutionSize().width, 640);
    EXPECT_NEAR(harness->view()->getDesignResolutionSize().height, 720, 1e-3);
    EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getCenter().x, 320);
    EXPECT_NEAR(SmartRes::sharedRes()->getCenter().y, 360, 1e-3);

    // The skip flag ignores the key: show all, 640 x 960.
    SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
    EXPECT_EQ(harness->view()->getResolutionPolicy(), kResolutionShowAll);
    EXPECT_FLOAT_EQ(harness->view()->getDesignResolutionSize().height, 960);
    EXPECT_EQ(harness->director()->getEdgeBatchNode(), nullptr);
}

TEST_F(ScreenFittingTest, ModeTwoDecoratesTheLetterbox)
{
    files.writeResource("game.cfg", "ShowScreenMode=2\n");
    open(640, 1136);
    // Without its picture the bars stay plain.
    SmartRes::sharedRes()->setVirtualScreenWidth(640, false);
    // A missing picture still leaves the mode usable. The next call looks for the file again, so
    // the picture written in between is found without a restart.
    EXPECT_EQ(harness->director()->getEdgeBatchNode(), nullptr);

    files.writeResource("edge.png", test::encodePng(test::solidRGBA(8, 8, 200, 100, 0, 255), 8, 8, true));
    SmartRes::sharedRes()->setVirtualScreenWidth(640, false);
    EXPECT_EQ(harness->view()->getResolutionPolicy(), kResolutionShowAll);
    EXPECT_FLOAT_EQ(harness->view()->getDesignResolutionSize().height, 960);
    EXPECT_NE(harness->director()->getEdgeBatchNode(), nullptr);
    harness->frame(1.0 / 60);
    // The bars above and below the design area show the edge picture.
    auto bar = harness->pixel(320, 1130);
    EXPECT_EQ(bar[0], 200);
    EXPECT_EQ(bar[1], 100);
}
