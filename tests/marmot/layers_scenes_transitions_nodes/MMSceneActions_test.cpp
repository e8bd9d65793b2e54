/*
 * Steps a scene through fixed quarter-second frames in a headless harness and compares timers,
 * moves, rotations and eased scaling with precomputed rows. Four child nodes each carry one action
 * tree while the scene itself counts its timer callbacks. Scheduling comes first, then the scene
 * is run, then two warm-up frames pass before time counts. The rows are cumulative, so each one
 * depends on the frames played for those before it.
 */
#include <gtest/gtest.h>

#include "tests/support/HeadlessHarness.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMEaseIn.h"
#include "marmot/actions/MMEaseSineOut.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMRotateBy.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMSpawn.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

// Counts callbacks so that the test can tell how often each timer fired.
class TimedScene : public MMScene {
public:
    // Pairs init() with autorelease(), so the caller gets an initialized scene it does not own and
    // must not release.
    static TimedScene* make()
    {
        TimedScene* s = new TimedScene();
        s->init();
        s->autorelease();
        return s;
    }
    void everyHalf(float) { ++halves; }
    void once(float) { ++onces; }
    int halves = 0;
    int onces = 0;
};

} // namespace

// Every node runs its actions from the frame after the scene entered; the
// values after each frame are those of the table.
TEST(SceneActions, TimersAndActionsAdvanceToTheTable)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    TimedScene* scene = TimedScene::make();
    MMNode* seq = MMNode::create();
    MMNode* spawn = MMNode::create();
    MMNode* spin = MMNode::create();
    MMNode* eased = MMNode::create();
    for (MMNode* n : {seq, spawn, spin, eased})
        scene->addChild(n);
    // Scheduled and run before the scene runs: they wait for its entry.
    scene->schedule(schedule_selector(TimedScene::everyHalf), 0.5f);
    scene->scheduleOnce(schedule_selector(TimedScene::once), 1.0f);
    seq->runAction(MMSequence::create(MMMoveBy::create(1, MMPoint(100, 0)), MMMoveBy::create(1, MMPoint(0, 100)),
                                      nullptr));
    spawn->runAction(MMSpawn::createWithTwoActions(MMMoveTo::create(2, MMPoint(200, 0)), MMRotateBy::create(1, 90)));
    spin->runAction(MMRepeatForever::create(MMRotateBy::create(1, 360)));
    // The ease-in squares the time fraction: at 0.25 s of 2 s it is 0.125, giving 0.015625 * 100 =
    // 1.5625. The scale grows from 1 to 3 along a sine: 1 + 2 * sin(pi / 16) = 1.39018.
    eased->runAction(MMSpawn::createWithTwoActions(MMEaseIn::create(MMMoveBy::create(2, MMPoint(100, 0)), 2),
                                                   MMEaseSineOut::create(MMScaleTo::create(2, 3))));

    h.director()->runWithScene(scene);
    h.frame(0.25);  // the scene enters after this frame's tick
    h.frame(0.25);  // first step: the clocks start

    struct Row {
        float elapsed;
        float seqX, seqY, spawnX, spawnRot, spinRot, easedX, easedScale;
        int halves, onces;
    };
    const Row table[] = {
        {0.25f, 25, 0, 25, 22.5f, 90, 1.5625f, 1.3901806f, 0, 0},
        {0.5f, 50, 0, 50, 45, 180, 6.25f, 1.7653669f, 1, 0},
        {1.0f, 100, 0, 100, 90, 360, 25, 2.4142137f, 2, 1},
        {1.5f, 100, 50, 150, 90, 540, 56.25f, 2.8477591f, 3, 1},
        {2.0f, 100, 100, 200, 90, 720, 100, 3, 4, 1},
        {2.5f, 100, 100, 200, 90, 900, 100, 3, 5, 1},
    };
    float elapsed = 0;
    for (const Row& r : table) {
        // Quarters are exact in float, so the sum meets each row's time exactly; rows half a
        // second apart take two frames.
        while (elapsed < r.elapsed) {
            h.frame(0.25);
            elapsed += 0.25f;
        }
        EXPECT_FLOAT_EQ(seq->getPositionX(), r.seqX) << "at " << r.elapsed;
        EXPECT_FLOAT_EQ(seq->getPositionY(), r.seqY) << "at " << r.elapsed;
        EXPECT_FLOAT_EQ(spawn->getPositionX(), r.spawnX) << "at " << r.elapsed;
        EXPECT_FLOAT_EQ(spawn->getRotation(), r.spawnRot) << "at " << r.elapsed;
        // Rotation is not wrapped at 360, so spin reaches 900 after 2.5 turns.
        EXPECT_FLOAT_EQ(spin->getRotation(), r.spinRot) << "at " << r.elapsed;
        EXPECT_NEAR(eased->getPositionX(), r.easedX, 1e-4) << "at " << r.elapsed;
        EXPECT_NEAR(eased->getScale(), r.easedScale, 1e-5) << "at " << r.elapsed;
        EXPECT_EQ(scene->halves, r.halves) << "at " << r.elapsed;
        EXPECT_EQ(scene->onces, r.onces) << "at " << r.elapsed;
    }
    // Finished actions are gone; the endless one stays.
    EXPECT_EQ(seq->numberOfRunningActions(), 0u);
    EXPECT_EQ(spin->numberOfRunningActions(), 1u);
}
