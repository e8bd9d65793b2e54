// Movement playback driven by scripted 1/30 s ticks (two data frames each):
// when the movement events arrive, the pose between key frames, jumps, speed,
// and event delivery to targets that are destroyed or that drop the armature.

#include <climits>
#include <cmath>

#include "armature_node_support.h"
#include "extensions/MarmotStudio/Armature/animation/MMTween.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {
namespace test {
namespace {

using extension::MOVEMENT_COMPLETE;
using extension::MOVEMENT_LOOP_COMPLETE;
using extension::MOVEMENT_START;

class Playback : public ArmatureRuntimeTest {
protected:
    // Armature "walker": bone "root" at rest (10, 20) with one movement "move" of
    // 20 frames whose track runs x from 0 to 20.
    MMArmature* walker(int durationTo, int durationTween, bool loop)
    {
        ArmatureRecords records("walker");
        records.bone("root", "", 10, 20);
        MMMovementData* move = records.movement("move", 20, durationTo, durationTween, loop);
        MMMovementBoneData* track = ArmatureRecords::track(move, "root");
        ArmatureRecords::key(track, 0, 0, 0);
        ArmatureRecords::key(track, 19, 20, 0);
        records.registerWithManager();
        return make("walker");
    }

    // Armature "swinger": movement "swing" of 21 frames played over 20 (one data frame
    // per frame of played time), key frames at 0 (x 0), 8 (x 16) and 20 (x 40).
    MMArmature* swinger(int middleEasing = 0)
    {
        ArmatureRecords records("swinger");
        records.bone("root", "", 10, 20);
        MMMovementData* swing = records.movement("swing", 21, 0, 20, false);
        MMMovementBoneData* track = ArmatureRecords::track(swing, "root");
        ArmatureRecords::key(track, 0, 0, 0);
        ArmatureRecords::key(track, 8, 16, 0, 0, 0, middleEasing);
        ArmatureRecords::key(track, 20, 40, 0);
        // A held pose to blend from: the root at x = 100.
        MMMovementData* rest = records.movement("rest", 1, 0, 1, false);
        ArmatureRecords::key(ArmatureRecords::track(rest, "root"), 0, 100, 0);
        records.registerWithManager();
        return make("swinger");
    }

    static std::vector<std::pair<int, int>> timeline(const EventLog& log)
    {
        std::vector<std::pair<int, int>> out;
        for (const LoggedEvent& e : log.events) out.emplace_back(e.tick, e.type);
        return out;
    }
};

TEST_F(Playback, MovementEventsArriveAtTheirFrames)
{
    typedef std::vector<std::pair<int, int>> Events;
    struct Case {
        const char* what;
        int durationTo;
        int durationTween;
        bool loop;
        float speed;
        Events expected;  // (tick, type) over 30 ticks; tick 0 is during play
    };
    const Case cases[] = {
        {"looping, no transition", 0, 20, true, 1,
         {{0, MOVEMENT_START}, {10, MOVEMENT_LOOP_COMPLETE}, {20, MOVEMENT_LOOP_COMPLETE}, {30, MOVEMENT_LOOP_COMPLETE}}},
        {"once, no transition", 0, 20, false, 1, {{0, MOVEMENT_START}, {10, MOVEMENT_COMPLETE}}},
        {"once, tween length 0 means the duration", 0, 0, false, 1, {{0, MOVEMENT_START}, {10, MOVEMENT_COMPLETE}}},
        {"once, 4-frame transition", 4, 20, false, 1, {{2, MOVEMENT_START}, {12, MOVEMENT_COMPLETE}}},
        {"looping, 4-frame transition", 4, 20, true, 1,
         {{2, MOVEMENT_START}, {12, MOVEMENT_LOOP_COMPLETE}, {22, MOVEMENT_LOOP_COMPLETE}}},
        {"once at double speed", 0, 20, false, 2, {{0, MOVEMENT_START}, {5, MOVEMENT_COMPLETE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MMArmature* armature = walker(c.durationTo, c.durationTween, c.loop);
        ASSERT_NE(armature, nullptr);
        EventLog log;
        log.listen(armature);
        armature->getAnimation()->setSpeedScale(c.speed);
        armature->getAnimation()->play("move");
        tick(armature, &log, 30);
        EXPECT_EQ(timeline(log), c.expected);
        for (const LoggedEvent& e : log.events) EXPECT_EQ(e.movement, "move");
        EXPECT_EQ(log.lastArmature, armature);
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
        armature->release();
        MMPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(Playback, OncePlayedMovementEndsCompleteOnItsLastPose)
{
    MMArmature* armature = walker(0, 20, false);
    armature->getAnimation()->play("move");
    tick(armature, nullptr, 12);
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
    EXPECT_FALSE(armature->getAnimation()->getIsPlaying());
    EXPECT_FLOAT_EQ(armature->getBone("root")->getTweenData()->x, 20);
    EXPECT_FLOAT_EQ(armature->getBone("root")->getWorldInfo()->x, 30);
    armature->release();
}

// A file's bone scale stretches the tween length; past the int range the
// length saturates instead of wrapping to a negative one that ends the
// transition at once.
TEST_F(Playback, BoneScaleStretchesTheTweenLengthWithinTheIntRange)
{
    struct Case {
        float scale;
        int expected;
    };
    const Case cases[] = {
        {1, 20}, {0.5f, 10}, {1e30f, INT_MAX}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ArmatureRecords records("stretched");
        records.bone("root", "", 10, 20);
        MMMovementData* move = records.movement("move", 20, 4, 20, false);
        MMMovementBoneData* track = ArmatureRecords::track(move, "root");
        ArmatureRecords::key(track, 0, 0, 0);
        ArmatureRecords::key(track, 19, 20, 0);
        track->scale = c.scale;
        records.registerWithManager();
        MMArmature* armature = make("stretched");
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("move");
        EXPECT_EQ(armature->getBone("root")->getTween()->getDurationTween(), c.expected);
        armature->release();
        MMPoolManager::sharedPoolManager()->pop();
    }
}

// A movement whose speed scale is past the float range (a damaged file) runs
// through at once, each time it is played: its events report real times and
// its pose stays a number.
TEST_F(Playback, AnEndlesslyFastMovementRunsThroughWithRealTimesAndPoses)
{
    ArmatureRecords records("endless");
    records.bone("root", "", 0, 0);
    MMMovementData* move = records.movement("move", 20, 0, 20, true);
    MMMovementBoneData* track = ArmatureRecords::track(move, "root");
    ArmatureRecords::key(track, 0, 0, 0, 0, 0, 0, "start");
    ArmatureRecords::key(track, 19, 20, 0, 0, 0, 0, "end");
    move->scale = INFINITY;
    records.registerWithManager();
    MMArmature* armature = make("endless");
    ASSERT_NE(armature, nullptr);
    EventLog log;
    armature->getAnimation()->setFrameEventCallFunc(&log, frameEvent_selector(EventLog::onFrame));
    armature->getAnimation()->play("move");
    for (int i = 0; i < 40; ++i) armature->update(1.0f / 30);
    ASSERT_FALSE(log.frameTimes.empty());
    for (int time : log.frameTimes) EXPECT_TRUE(time >= 0 && time < 20) << time;
    EXPECT_TRUE(std::isfinite(armature->getBone("root")->getTweenData()->x));
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, AFrameLongerThanASecondAdvancesNothing)
{
    MMArmature* armature = walker(0, 20, true);
    EventLog log;
    log.listen(armature);
    armature->getAnimation()->play("move");
    tick(armature, &log, 3);
    const float x = armature->getBone("root")->getTweenData()->x;
    tick(armature, &log, 1, 1.5f);
    EXPECT_FLOAT_EQ(armature->getBone("root")->getTweenData()->x, x);
    EXPECT_EQ(log.events.size(), 1u);  // only the start
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, PoseBetweenKeyFramesUsesTheEasingOfTheEarlierFrame)
{
    struct Case {
        int ticks;
        int middleEasing;
        float x;
    };
    const Case cases[] = {
        {2, 0, 8},                                 // played time 4: halfway from frame 0 to frame 8
        {7, 0, 28},                                // played time 14: halfway from frame 8 to frame 20
        {7, extension::Quad_EaseIn, 16 + 0.25f * 24},  // frame 8 eases in: half the time, a quarter of the way
        {2, extension::Quad_EaseIn, 8},            // frame 0 is linear whatever frame 8 does
        {10, 0, 40},                               // the end
        // Played time 12: a third of the way from frame 8 eases in and out to a quarter.
        {6, extension::Sine_EaseInOut, 16 + 0.25f * 24},
        {6, 100000, 16 + 0.25f * 24},  // an unknown number, past the type's range
        {6, INT_MIN, 16 + 0.25f * 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, easing " << c.middleEasing);
        MMArmature* armature = swinger(c.middleEasing);
        armature->getAnimation()->play("swing");
        tick(armature, nullptr, c.ticks);
        MMBone* root = armature->getBone("root");
        EXPECT_NEAR(root->getTweenData()->x, c.x, 1e-4);
        // Composed with the rest pose (10, 20) from version 0.3 on.
        EXPECT_NEAR(root->getWorldInfo()->x, 10 + c.x, 1e-4);
        EXPECT_NEAR(root->nodeToArmatureTransform().tx, 10 + c.x, 1e-4);
        armature->release();
        MMPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(Playback, TransitionBlendsFromTheCurrentPoseWithAQuarterSine)
{
    MMArmature* armature = swinger(extension::Quad_EaseIn);
    armature->getAnimation()->play("rest");
    tick(armature, nullptr, 2);
    ASSERT_NEAR(armature->getBone("root")->getTweenData()->x, 100, 1e-4);
    // A 4-frame transition from x = 100 to the first key frame (x = 0) of "swing".
    armature->getAnimation()->play("swing", 4, -1, -1, extension::Quad_EaseIn);
    tick(armature, nullptr, 1);  // 2 of 4 frames: sin(0.5 * pi / 2) of the way, whatever the easing
    EXPECT_NEAR(armature->getBone("root")->getTweenData()->x, 100 - 100 * std::sin(0.5 * 1.5707963267948966), 1e-3);
    tick(armature, nullptr, 1);
    EXPECT_NEAR(armature->getBone("root")->getTweenData()->x, 0, 1e-4);
    armature->release();
}

TEST_F(Playback, GotoAndPlayToTheLastFrameCompletesBeforeItReturns)
{
    MMArmature* armature = swinger();
    EventLog log;
    log.listen(armature);
    armature->getAnimation()->gotoAndPlay(5);  // before any movement: ignored
    EXPECT_TRUE(log.events.empty());

    armature->getAnimation()->play("swing");
    ASSERT_EQ(log.events.size(), 1u);
    armature->getAnimation()->gotoAndPlay(21);  // outside the movement: ignored
    armature->getAnimation()->gotoAndPlay(-1);
    EXPECT_EQ(log.events.size(), 1u);

    armature->getAnimation()->gotoAndPlay(20);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].type, MOVEMENT_COMPLETE);
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
    EXPECT_NEAR(armature->getBone("root")->getTweenData()->x, 40, 1e-4);

    // Jumping into the middle plays on from there.
    armature->getAnimation()->gotoAndPlay(8);
    EXPECT_NEAR(armature->getBone("root")->getTweenData()->x, 16, 1e-4);
    tick(armature, &log, 3);
    EXPECT_NEAR(armature->getBone("root")->getTweenData()->x, 16 + 6 * 2, 1e-4);
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, FrameEventsPassedInOneLongUpdateArriveInFrameOrder)
{
    ArmatureRecords records("drummer");
    records.bone("stick", "", 0, 0);
    MMMovementData* beat = records.movement("beat", 17, 0, 16, false);
    MMMovementBoneData* track = ArmatureRecords::track(beat, "stick");
    ArmatureRecords::key(track, 0, 0, 0, 0, 0, 0, "a");
    ArmatureRecords::key(track, 4, 1, 0, 0, 0, 0, "b");
    ArmatureRecords::key(track, 8, 2, 0, 0, 0, 0, "c");
    ArmatureRecords::key(track, 16, 3, 0);
    records.registerWithManager();
    MMArmature* armature = make("drummer");
    EventLog log;
    armature->getAnimation()->setFrameEventCallFunc(&log, frameEvent_selector(EventLog::onFrame));
    armature->getAnimation()->play("beat");
    EXPECT_EQ(log.frameEvents, std::vector<std::string>({"a@0"}));
    armature->update(10.0f / 60);
    EXPECT_EQ(log.frameEvents, std::vector<std::string>({"a@0", "b@4", "c@8"}));
    // A jump reports nothing.
    armature->getAnimation()->gotoAndPlay(9);
    armature->getAnimation()->gotoAndPlay(2);
    EXPECT_EQ(log.frameEvents.size(), 3u);
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, MovementListPlaysEachOnceAndStartsTheNextBeforeTheCompleteIsDelivered)
{
    ArmatureRecords records("dancer");
    records.bone("root", "", 0, 0);
    for (const char* name : {"one", "two"}) {
        MMMovementData* m = records.movement(name, 10, 0, 10, true);
        MMMovementBoneData* track = ArmatureRecords::track(m, "root");
        ArmatureRecords::key(track, 0, 0, 0);
        ArmatureRecords::key(track, 9, 5, 0);
    }
    records.registerWithManager();
    MMArmature* armature = make("dancer");
    EventLog log;
    log.listen(armature);
    std::vector<std::string> current;
    log.onEvent = [&](int) { current.push_back(armature->getAnimation()->getCurrentMovementID()); };
    armature->getAnimation()->playWithNames({"one", "two"}, -1, false);
    tick(armature, &log, 12);
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[0].movement, "one");
    EXPECT_EQ(log.events[1].movement, "one");
    EXPECT_EQ(log.events[1].type, MOVEMENT_COMPLETE);
    EXPECT_EQ(log.events[1].tick, 5);
    EXPECT_EQ(current[1], "two");  // already playing when the complete of "one" arrives
    EXPECT_EQ(log.events[2].movement, "two");
    EXPECT_EQ(log.events[2].type, MOVEMENT_START);
    EXPECT_EQ(log.events[3].type, MOVEMENT_COMPLETE);
    EXPECT_EQ(log.events[3].tick, 10);
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, KeyFrameColourIsTweenedAndMultipliedWithTheArmatureColour)
{
    ArmatureRecords records("lamp");
    ArmatureRecords::addSkin(records.bone("bulb", "", 0, 0), "");
    MMMovementData* glow = records.movement("glow", 9, 0, 8, false);
    MMMovementBoneData* track = ArmatureRecords::track(glow, "bulb");
    MMFrameData* bright = ArmatureRecords::key(track, 0, 0, 0);
    MMFrameData* dim = ArmatureRecords::key(track, 8, 0, 0);
    bright->useColorInfo = dim->useColorInfo = true;
    bright->setColor(mmColor4B{255, 255, 255, 255});
    dim->setColor(mmColor4B{55, 155, 255, 55});  // r, g, b, a
    records.registerWithManager();
    MMArmature* armature = make("lamp");
    MMBone* bulb = armature->getBone("bulb");
    auto* skin = dynamic_cast<MMRGBAProtocol*>(bulb->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);

    armature->getAnimation()->play("glow");
    tick(armature, nullptr, 2);  // halfway
    EXPECT_EQ(bulb->getTweenData()->r, 155);
    EXPECT_EQ(bulb->getTweenData()->a, 155);
    EXPECT_EQ(skin->getColor().r, 155);
    EXPECT_EQ(skin->getColor().g, 205);
    EXPECT_EQ(skin->getColor().b, 255);
    EXPECT_EQ(skin->getOpacity(), 155);

    // The armature's colour and opacity reach the skin multiplied with the frame's.
    armature->setColor(mmc3(128, 255, 0));
    armature->setOpacity(128);
    EXPECT_EQ(skin->getColor().r, 155 * 128 / 255);
    EXPECT_EQ(skin->getColor().b, 0);
    EXPECT_EQ(skin->getOpacity(), 128 * 155 / 255);
    armature->release();
}

// A custom curve may carry the percent far past 1; the tweened channel then
// saturates at the end of the int range instead of wrapping round.
TEST_F(Playback, ColourEasedFarPastItsKeyFrameSaturates)
{
    ArmatureRecords records("flare");
    ArmatureRecords::addSkin(records.bone("bulb", "", 0, 0), "");
    MMMovementData* burst = records.movement("burst", 9, 0, 8, false);
    MMMovementBoneData* track = ArmatureRecords::track(burst, "bulb");
    MMFrameData* dark = ArmatureRecords::key(track, 0, 0, 0);
    MMFrameData* lit = ArmatureRecords::key(track, 8, 0, 0);
    dark->useColorInfo = lit->useColorInfo = true;
    dark->setColor(mmColor4B{55, 55, 55, 255});
    lit->setColor(mmColor4B{255, 55, 55, 255});
    dark->tweenEasing = extension::TWEEN_CUSTOM_EASING;
    const float curve[8] = {0, 0, 0, 1e12f, 0, 1e12f, 0, 1};  // about 7.5e11 halfway
    dark->setEasingParams(curve, 8);
    records.registerWithManager();
    MMArmature* armature = make("flare");
    armature->getAnimation()->play("burst");
    tick(armature, nullptr, 2);  // halfway
    EXPECT_EQ(armature->getBone("bulb")->getTweenData()->r, INT_MAX);
    EXPECT_EQ(armature->getBone("bulb")->getTweenData()->g, 55);
    // What is drawn saturates too: full red, not a wrapped product.
    auto* shown = dynamic_cast<MMRGBAProtocol*>(armature->getBone("bulb")->getDisplayRenderNode());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getColor().r, 255);
    EXPECT_EQ(shown->getColor().g, 55);
    armature->release();
}

TEST_F(Playback, CallbackThatPlaysAgainGetsTheNewStartInTheSameUpdate)
{
    MMArmature* armature = walker(0, 20, false);
    EventLog log;
    log.listen(armature);
    int restarts = 0;
    log.onEvent = [&](int type) {
        if (type == MOVEMENT_COMPLETE && restarts++ == 0) armature->getAnimation()->play("move");
    };
    armature->getAnimation()->play("move");
    tick(armature, &log, 20);
    typedef std::vector<std::pair<int, int>> Events;
    EXPECT_EQ(timeline(log), (Events{{0, MOVEMENT_START},
                                     {10, MOVEMENT_COMPLETE},
                                     {10, MOVEMENT_START},
                                     {20, MOVEMENT_COMPLETE}}));
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

// Counts its calls; used to see that a destroyed target is never called.
class CountingTarget : public MMObject {
public:
    static int calls;
    void onMovement(MMArmature*, extension::MovementEventType, const char*) { ++calls; }
};
int CountingTarget::calls = 0;

// Destroys another object from inside its frame-event callback.
class Destroyer : public MMObject {
public:
    MMObject* victim = nullptr;
    void onFrame(MMBone*, const char*, int, int)
    {
        if (victim) victim->release();
        victim = nullptr;
    }
};

TEST_F(Playback, DestroyedTargetsAreNeverCalled)
{
    MMArmature* armature = walker(0, 20, true);
    CountingTarget::calls = 0;
    CountingTarget* target = new CountingTarget();
    armature->getAnimation()->setMovementEventCallFunc(target, movementEvent_selector(CountingTarget::onMovement));
    armature->getAnimation()->play("move");
    EXPECT_EQ(CountingTarget::calls, 1);
    target->release();  // gone before the loop completes
    tick(armature, nullptr, 25);
    EXPECT_EQ(CountingTarget::calls, 1);
    armature->release();
}

TEST_F(Playback, TargetDestroyedAfterItsEventWasQueuedIsNotCalled)
{
    ArmatureRecords records("clapper");
    records.bone("hand", "", 0, 0);
    MMMovementData* clap = records.movement("clap", 10, 0, 10, false);
    MMMovementBoneData* track = ArmatureRecords::track(clap, "hand");
    ArmatureRecords::key(track, 0, 0, 0, 0, 0, 0, "clap");
    ArmatureRecords::key(track, 9, 1, 0);
    records.registerWithManager();
    MMArmature* armature = make("clapper");

    CountingTarget::calls = 0;
    CountingTarget* target = new CountingTarget();
    Destroyer destroyer;
    destroyer.victim = target;
    // The start and the frame event are queued in the same update; frame events go first.
    armature->getAnimation()->setMovementEventCallFunc(target, movementEvent_selector(CountingTarget::onMovement));
    armature->getAnimation()->setFrameEventCallFunc(&destroyer, frameEvent_selector(Destroyer::onFrame));
    armature->getAnimation()->play("clap");
    EXPECT_EQ(destroyer.victim, nullptr);
    EXPECT_EQ(CountingTarget::calls, 0);
    tick(armature, nullptr, 6);
    EXPECT_EQ(CountingTarget::calls, 0);
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);
    armature->release();
}

TEST_F(Playback, ArmatureStaysAliveWhileItDeliversAnEvent)
{
    MMArmature* armature = walker(0, 20, true);
    MMPoolManager::sharedPoolManager()->pop();
    ASSERT_EQ(armature->retainCount(), 1u);
    EventLog log;
    log.listen(armature);
    armature->getAnimation()->play("move");
    bool checked = false;
    log.onEvent = [&](int type) {
        if (type != MOVEMENT_LOOP_COMPLETE || checked) return;
        checked = true;
        armature->release();  // the last reference the game holds
        EXPECT_GE(armature->retainCount(), 1u);
        EXPECT_EQ(armature->getName(), "walker");
        armature->getAnimation()->stop();
    };
    tick(armature, &log, 10);
    EXPECT_TRUE(checked);
    // Released with the pool at the end of the frame.
    MMPoolManager::sharedPoolManager()->pop();
}

TEST_F(Playback, NoTargetQueuesNothingAndALaterTargetGetsOnlyLaterEvents)
{
    MMArmature* armature = walker(0, 20, true);
    armature->getAnimation()->play("move");
    tick(armature, nullptr, 10);  // the start and a loop complete, unheard
    EventLog log;
    log.listen(armature);
    tick(armature, &log, 1);
    EXPECT_TRUE(log.events.empty());
    tick(armature, &log, 9);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].type, MOVEMENT_LOOP_COMPLETE);
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

}  // namespace
}  // namespace test
}  // namespace marmot
