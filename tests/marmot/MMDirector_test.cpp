#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/textures/MMTexture2D.h"
#include "support/HeadlessHarness.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

std::vector<std::string> g_events;

// Counts its own destruction, to see the pool drain after each frame.
class Tracked : public MMObject {
public:
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// Ticked by the scheduler every frame; leaves one autoreleased object per tick.
class Ticker : public MMObject {
public:
    std::vector<float> deltas;
    int deaths = 0;
    int liveAtTick = -1;
    void update(float dt) override
    {
        deltas.push_back(dt);
        g_events.push_back("tick");
        liveAtTick = static_cast<int>(deltas.size()) - 1 - deaths;
        (new Tracked(&deaths))->autorelease();
    }
};

class RecordingScene : public MMScene {
public:
    static RecordingScene* create()
    {
        RecordingScene* s = new RecordingScene();
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        g_events.push_back("enter");
        MMScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        g_events.push_back("enterFinished");
        MMScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        g_events.push_back("exitStarted");
        MMScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        g_events.push_back("exit");
        MMScene::onExit();
    }
    void cleanup() override
    {
        g_events.push_back("cleanup");
        MMScene::cleanup();
    }
    void visit() override
    {
        g_events.push_back("visit");
        MMScene::visit();
    }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
};

} // namespace

TEST_F(DirectorTest, ThreeFramesTickTheSchedulerAndDrainThePool)
{
    HeadlessHarness h(320, 480, 320, 480);
    ASSERT_TRUE(h.ok());
    MMDirector* director = h.director();
    Ticker* ticker = new Ticker();
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    director->runWithScene(RecordingScene::create());

    const float deltas[] = {0.016f, 0.033f, 0.050f};
    for (float dt : deltas) {
        h.frame(dt);
        // Whatever the frame autoreleased is gone once the frame is over.
        EXPECT_EQ(ticker->deaths, static_cast<int>(ticker->deltas.size()));
    }
    ASSERT_EQ(ticker->deltas.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ticker->deltas[i], deltas[i], 1e-5) << "frame " << i;
        EXPECT_NEAR(director->getDeltaTime(), deltas[2], 1e-5);
    }
    EXPECT_EQ(director->getTotalFrames(), 3u);
    // First frame: the tick runs before the pending scene enters, and the scene
    // enters before it is visited.
    std::vector<std::string> firstFrame(g_events.begin(), g_events.begin() + 4);
    EXPECT_EQ(firstFrame, (std::vector<std::string>{"tick", "enter", "enterFinished", "visit"}));

    director->getScheduler()->unscheduleUpdateForTarget(ticker);
    ticker->release();
}

TEST_F(DirectorTest, PauseKeepsDrawingWithoutTicksAndResumeRestartsTiming)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    MMDirector* director = h.director();
    Ticker* ticker = new Ticker();
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    director->runWithScene(RecordingScene::create());
    h.frame(0.02);
    ASSERT_EQ(ticker->deltas.size(), 1u);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    director->pause(); // a second pause keeps the first saved interval
    g_events.clear();
    h.frame(0.25);
    EXPECT_EQ(ticker->deltas.size(), 1u);
    EXPECT_NEAR(director->getDeltaTime(), 0.25, 1e-5);
    EXPECT_EQ(g_events, std::vector<std::string>{"visit"});

    // Time spent paused does not reach the first frame after resume.
    HeadlessHarness::advanceClock(10);
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    h.frame(0.04);
    ASSERT_EQ(ticker->deltas.size(), 2u);
    EXPECT_NEAR(ticker->deltas[1], 0.04, 1e-5);

    director->getScheduler()->unscheduleUpdateForTarget(ticker);
    ticker->release();
}

TEST_F(DirectorTest, EndTearsDownAtTheNextTick)
{
    int deaths = 0;
    {
        HeadlessHarness h(320, 480);
        ASSERT_TRUE(h.ok());
        MMDirector* director = h.director();
        director->runWithScene(RecordingScene::create());
        h.frame(0.016);
        director->end();
        // The frame that was under way is not stopped by end().
        EXPECT_EQ(director->getTotalFrames(), 1u);
        (new Tracked(&deaths))->autorelease();
        g_events.clear();
    } // the harness runs the tick that purges
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStarted", "exit", "cleanup"}));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(MMEGLView::sharedOpenGLView()->isOpenGLReady());
    // A later director is a fresh one.
    EXPECT_EQ(MMDirector::sharedDirector()->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, ConvertToGLFlipsIntoTheDesignArea)
{
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    MMDirector* director = h.director();
    EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 960);
    struct Case {
        float ux, uy, gx, gy;
    } cases[] = {{0, 0, 0, 960}, {640, 960, 640, 0}, {10, 93.75f, 10, 866.25f}, {320, 480, 320, 480}};
    // The 3D projection's near plane at 0.1 leaves single-precision depth a
    // point of slack at the corners on the z = 0 plane.
    for (mmDirectorProjection projection : {kMMDirectorProjection2D, kMMDirectorProjection3D}) {
        director->setProjection(projection);
        const double tolerance = projection == kMMDirectorProjection2D ? 0.01 : 1.0;
        for (const Case& c : cases) {
            MMPoint gl = director->convertToGL(MMPoint(c.ux, c.uy));
            EXPECT_NEAR(gl.x, c.gx, tolerance) << projection;
            EXPECT_NEAR(gl.y, c.gy, tolerance) << projection;
            MMPoint ui = director->convertToUI(gl);
            EXPECT_NEAR(ui.x, c.ux, tolerance);
            EXPECT_NEAR(ui.y, c.uy, tolerance);
        }
    }
}

TEST(DirectorTypeInfo, HashIsStableAndCaseFolded)
{
    EXPECT_EQ(getHashCodeByString("abc"), getHashCodeByString("ABC"));
    // h = ((0 * 16777619) ^ 'A') * 16777619 ^ 'B'
    unsigned int expected = (static_cast<unsigned int>('A') * 16777619u) ^ static_cast<unsigned int>('B');
    EXPECT_EQ(getHashCodeByString("ab"), expected);
    EXPECT_EQ(MMDirector::sharedDirector()->getClassTypeInfo(), MMDirector::sharedDirector()->getClassTypeInfo());
}

namespace {

// A solid texture for the letterbox decoration.
MMTexture2D* solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    MMTexture2D* texture = new MMTexture2D();
    texture->initWithData(pixels.data(), kMMTexture2DPixelFormat_RGBA8888, 16, 16, MMSize(16, 16));
    texture->autorelease();
    return texture;
}

} // namespace

TEST_F(DirectorTest, EdgeDecorationFillsTheShowAllBars)
{
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    MMDirector* director = h.director();
    director->runWithScene(MMScene::create());
    MMSpriteBatchNode* edge = MMSpriteBatchNode::createWithTexture(solidTexture(0, 255, 0));
    director->setEdgeSp(edge, 2, true);
    ASSERT_EQ(director->getEdgeBatchNode(), edge);
    EXPECT_FLOAT_EQ(director->getEdgeScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(director->getEdgeScaleY(), 1.2f);
    // 42-pixel bars of 16-pixel tiles lying on their side: a = 42 / 16, 25 tiles a bar.
    EXPECT_EQ(edge->getChildrenCount(), 50u);

    h.frame(1 / 60.0);
    const std::array<std::uint8_t, 4> green = {0, 255, 0, 255};
    const std::array<std::uint8_t, 4> black = {0, 0, 0, 255};
    for (int y : {2, 300, 700, 1021}) {
        EXPECT_EQ(h.pixel(1, y), green) << y;
        EXPECT_EQ(h.pixel(40, y), green) << y;
        EXPECT_EQ(h.pixel(727, y), green) << y;
        EXPECT_EQ(h.pixel(766, y), green) << y;
        EXPECT_EQ(h.pixel(384, y), black) << y;
    }
    // The scene's own viewport is back for the next frame.
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 42);
    EXPECT_EQ(vp[2], 682);
}

TEST_F(DirectorTest, EdgeDecorationNeedsBars)
{
    HeadlessHarness h(640, 960, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    MMSpriteBatchNode* edge = MMSpriteBatchNode::createWithTexture(solidTexture(0, 255, 0));
    h.director()->setEdgeSp(edge, 0, true);
    EXPECT_EQ(h.director()->getEdgeBatchNode(), nullptr);
    EXPECT_EQ(edge->getChildrenCount(), 0u);
}

TEST_F(DirectorTest, EdgeDecorationFillsTheBarsAboveAndBelow)
{
    // 1125 x 2436 with fixed width: the design area stops at 640 x 1280 and
    // leaves 93-pixel bars at the bottom and the top.
    HeadlessHarness h(1125, 2436, 640, 960, kResolutionFixedWidth);
    ASSERT_TRUE(h.ok());
    h.director()->runWithScene(MMScene::create());
    MMSpriteBatchNode* edge = MMSpriteBatchNode::createWithTexture(solidTexture(255, 0, 0));
    h.director()->setEdgeSp(edge, 1, true);
    EXPECT_EQ(edge->getChildrenCount(), 26u); // a = 93 / 16: 13 tiles a bar
    h.frame(1 / 60.0);
    const std::array<std::uint8_t, 4> red = {255, 0, 0, 255};
    const std::array<std::uint8_t, 4> black = {0, 0, 0, 255};
    // The 3D projection's eye distance (height / 1.1566) draws the z = 0 plane
    // a hair smaller than the viewport: the bars' inner edges are 2 pixels in.
    for (int x : {1, 500, 1123}) {
        EXPECT_EQ(h.pixel(x, 2), red) << x;
        EXPECT_EQ(h.pixel(x, 88), red) << x;
        EXPECT_EQ(h.pixel(x, 2434), red) << x;
        EXPECT_EQ(h.pixel(x, 2348), red) << x;
        EXPECT_EQ(h.pixel(x, 1200), black) << x;
    }
}

TEST_F(DirectorTest, OverlayIsDrawnAboveEveryRunningSceneAndLeavesWhenCleared)
{
    HeadlessHarness h(64, 64, 64, 64);
    ASSERT_TRUE(h.ok());
    MMDirector* director = h.director();
    director->runWithScene(RecordingScene::create());
    h.frame(1 / 60.0);
    g_events.clear();

    RecordingScene* overlay = RecordingScene::create();
    director->setOverlayNode(overlay);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter", "enterFinished"}));
    g_events.clear();
    h.frame(1 / 60.0);
    // The running scene first, the overlay on top of it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"visit", "visit"}));

    EXPECT_EQ(director->getOverlayNode(), overlay);

    g_events.clear();
    director->setOverlayNode(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exitStarted", "exit", "cleanup"}));
    g_events.clear();
    h.frame(1 / 60.0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"visit"}));
}

// Tests that read few pictures have their frames drawn into a target of one
// pixel: the frame runs whole (ticks, scene changes, the scene visited and
// drawn), the window's picture stays, and a read draws the scene into the
// window then, the letterbox decoration with it, without running a frame.
TEST_F(DirectorTest, FramesDrawnOutOfSightAreDrawnAgainWhenTheirPictureIsRead)
{
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    h.drawFramesOnlyWhenRead();
    MMDirector* director = h.director();
    Ticker* ticker = new Ticker();
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    RecordingScene* scene = RecordingScene::create();
    MMLayerColor* layer = MMLayerColor::create(mmc4(255, 0, 0, 255));
    scene->addChild(layer);
    director->runWithScene(scene);
    director->setEdgeSp(MMSpriteBatchNode::createWithTexture(solidTexture(0, 255, 0)), 2, true);
    auto visits = [] { return std::count(g_events.begin(), g_events.end(), "visit"); };

    h.frames(3, 1 / 30.0);
    EXPECT_EQ(ticker->deltas.size(), 3u);
    EXPECT_EQ(director->getTotalFrames(), 3u);
    EXPECT_EQ(visits(), 3);
    std::vector<std::uint8_t> window;
    ASSERT_TRUE(h.view()->readPixels(384, 512, 1, 1, window));
    EXPECT_NE(window[0], 255) << "a frame filled the window";

    const std::array<std::uint8_t, 4> green = {0, 255, 0, 255};
    const std::array<std::uint8_t, 4> red = {255, 0, 0, 255};
    const std::array<std::uint8_t, 4> blue = {0, 0, 255, 255};
    EXPECT_EQ(h.pixel(1, 300), green);
    EXPECT_EQ(h.pixel(384, 300), red);
    EXPECT_EQ(h.lastFrame().size(), 768u * 1024u * 4u);
    EXPECT_EQ(visits(), 4);
    EXPECT_EQ(ticker->deltas.size(), 3u);
    EXPECT_EQ(director->getTotalFrames(), 3u);

    layer->setColor(mmc3(0, 0, 255));
    h.frame(1 / 30.0);
    EXPECT_EQ(visits(), 5);
    ASSERT_TRUE(h.view()->readPixels(384, 512, 1, 1, window));
    EXPECT_EQ(window[0], 255) << "a frame filled the window";
    EXPECT_EQ(h.pixel(384, 512), blue);
    EXPECT_EQ(h.pixel(766, 1021), green);
    EXPECT_EQ(visits(), 6);

    director->getScheduler()->unscheduleUpdateForTarget(ticker);
    ticker->release();
}
