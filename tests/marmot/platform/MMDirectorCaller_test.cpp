#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "support/HeadlessHarness.h"

#include <SDL.h>
#include <vector>

using namespace marmot;
using marmot::test::HeadlessHarness;

// The frame timer runs real frames (1/60 s apart); a short run is enough to see
// it stop by itself.
TEST(FrameTimer, FrameLimitEndsTheDirectorAndTheLoop)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    h.director()->runWithScene(MMScene::create());
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->setFrameLimit(3);
    std::vector<unsigned int> seen;
    caller->setFrameCallback([&](unsigned int n) { seen.push_back(n); });
    caller->startMainLoop();

    // Three drawn frames, then the tick that tears the director down.
    EXPECT_EQ(seen, (std::vector<unsigned int>{0, 1, 2, 3}));
    EXPECT_FALSE(MMEGLView::sharedOpenGLView()->isOpenGLReady());
    EXPECT_EQ(MMDirector::sharedDirector()->getTotalFrames(), 0u); // a fresh director
}

TEST(FrameTimer, QuitEventEndsTheLoop)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    h.director()->runWithScene(MMScene::create());
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    unsigned int frames = 0;
    caller->setFrameCallback([&](unsigned int n) {
        frames = n + 1;
        if (n == 1) {
            SDL_Event quit;
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    caller->startMainLoop();
    EXPECT_EQ(frames, 3u);
    EXPECT_FALSE(MMEGLView::sharedOpenGLView()->isOpenGLReady());
}

TEST(FrameTimer, IntervalIsInDisplayRefreshes)
{
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    struct Case {
        double seconds;
        int interval;
    } cases[] = {{1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {0.001, 1}};
    for (const Case& c : cases) {
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->interval(), c.interval) << c.seconds;
    }
    MMDirectorCaller::destroy();
}

// A frame driven from outside the loop (as tests and embedders do) in which the
// director tears itself down: the caller it destroys finishes that frame, its
// after-frame task included, and only then goes.
TEST(FrameTimer, AFrameThatPurgesTheDirectorOutsideTheLoopFinishesFirst)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    h.director()->runWithScene(MMScene::create());
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    int afterFrames = 0;
    caller->setAfterFrameTask([&] { ++afterFrames; });
    h.director()->end();
    caller->doCaller();
    EXPECT_EQ(afterFrames, 1);
    EXPECT_FALSE(MMEGLView::sharedOpenGLView()->isOpenGLReady());
    // The next frame runs on a fresh caller, without the old one's task.
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    EXPECT_EQ(afterFrames, 1);
}
