/*
 * Steps actions that last for a time and checks what reaches the node, or a probe, at each step.
 * An action is added to the manager or started directly on the node; the first manager step after
 * adding delivers time 0 whatever its delta, so many tests spend one update on that before the
 * steps that count. ActionProbe takes the place of a real action where the delivered times, from 0
 * to 1, and the order of starts and stops matter. Composite actions are checked through the log
 * their children write, property actions through the values they leave on the node. The remaining
 * tests cover copies, reverses and a change of manager.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "marmot/actions/ExtraAction.h"
#include "marmot/actions/MMActionManager.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMEaseElasticOut.h"
#include "marmot/actions/MMFadeTo.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMRotateBy.h"
#include "marmot/actions/MMRotateTo.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMShow.h"
#include "marmot/actions/MMSkewTo.h"
#include "marmot/actions/MMSpawn.h"
#include "marmot/actions/MMTintTo.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"

#include <algorithm>
#include <cfloat>
#include <functional>

using namespace marmot;
using marmot::test::ActionProbe;

namespace {

// The node is not entered and, except in the last test, not given the manager, so the tests add
// actions to the manager themselves instead of going through runAction.
class IntervalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new MMActionManager();
        node = MMNodeRGBA::create();
        node->retain();
    }
    void TearDown() override
    {
        manager->release();
        node->release();
    }
    // The last argument is the paused flag. It has to be false, because nothing would resume the
    // action on a node that does not enter.
    void run(MMAction* a) { manager->addAction(a, node, false); }
    MMActionManager* manager = nullptr;
    MMNodeRGBA* node = nullptr;
};

} // namespace

TEST_F(IntervalTest, FirstStepIgnoresItsDeltaAndTheFinishingStepDeliversOne)
{
    run(MMMoveBy::create(1.0f, MMPoint(100, 0)));
    // Steps of 0.4 on a one-second move of 100: the first counts as 0, then 0.4 and 0.8 give 40
    // and 80, and 1.2 is held at 1 and gives 100.
    const float expected[] = {0, 40, 80, 100};
    for (float x : expected) {
        manager->update(0.4f);
        EXPECT_FLOAT_EQ(node->getPositionX(), x);
    }
    // The step that delivers 1 also removes the action; no further pass is needed.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalTest, ZeroDurationActionGetsZeroThenOne)
{
    ActionProbe* p = ActionProbe::create(0);
    // Zero is replaced by the smallest float step above 1, so dividing the elapsed time by the
    // duration stays defined. On the second step 0.1 divided by it is far above 1 and is held at
    // 1.
    EXPECT_FLOAT_EQ(p->getDuration(), FLT_EPSILON);
    run(p);
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(p->updates, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalTest, SequenceOfOneIsPaddedAndNullFirstGivesNull)
{
    ActionProbe* a = ActionProbe::create(2);
    MMSequence* s = MMSequence::create(a, nullptr);
    ASSERT_NE(s, nullptr);
    // The padding that fills the second place adds no noticeable time, so the sequence lasts as
    // long as its one real action.
    EXPECT_FLOAT_EQ(s->getDuration(), 2);
    // A list that ends before its first action and an empty array both give null, so callers have
    // to check the result before running it.
    EXPECT_EQ(MMSequence::create(static_cast<MMFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(MMSequence::create(MMArray::create()), nullptr);
    MMArray* one = MMArray::create();
    one->addObject(ActionProbe::create(1.5f));
    EXPECT_FLOAT_EQ(MMSequence::create(one)->getDuration(), 1.5f);
}

TEST_F(IntervalTest, InstantFirstInASequenceRunsExactlyOnce)
{
    node->setVisible(false);
    std::vector<std::string> log;
    ActionProbe* wait = ActionProbe::create(1, &log, "wait");
    int shows = 0;
    // Counts updates through a pointer to a local of the test, then does what MMShow does.
    struct CountingShow : public MMShow {
        int* n = nullptr;
        void update(float t) override
        {
            ++*n;
            MMShow::update(t);
        }
    };
    // Built with new because create would give a plain MMShow; autorelease then hands the
    // reference over as create does.
    CountingShow* show = new CountingShow();
    show->n = &shows;
    show->autorelease();
    run(MMSequence::create(show, wait, nullptr));
    // Elapsed times are 0, 0.3, 0.6, 0.9 and 1.2, which passes the end of the one-second sequence.
    // The show takes up no time, so later steps must not find it unfinished and run it again.
    for (int i = 0; i < 5; ++i)
        manager->update(0.3f);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalTest, SequenceGoingBackPastTheSplitRestartsTheFirstChild)
{
    std::vector<std::string> log;
    // Two children of one second split the sequence at 0.5, so sequence time 0.25 is 0.5 for the
    // first child and 0.75 is 0.5 for the second.
    MMSequence* s = MMSequence::createWithTwoActions(ActionProbe::create(1, &log, "a"), ActionProbe::create(1, &log, "b"));
    s->startWithTarget(node);
    s->update(0.25f);
    s->update(0.75f);
    // Going back sets the second child to 0 and stops it before the first starts again, so the
    // effect of the second is undone before the first writes its own.
    s->update(0.25f);
    // Reaches the child that is active at this moment, which is "a" again; "b" already had its
    // stop.
    s->stop();
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a update 0.500", "a update 1.000", "a stop", "b start",
                                             "b update 0.500", "b update 0.000", "b stop", "a start",
                                             "a update 0.500", "a stop"}));
}

TEST_F(IntervalTest, SequenceSkippingTheFirstChildPlaysItThrough)
{
    std::vector<std::string> log;
    MMSequence* s = MMSequence::createWithTwoActions(ActionProbe::create(1, &log, "a"), ActionProbe::create(1, &log, "b"));
    s->startWithTarget(node);
    // Jumps over the first child in one step. It still gets its start, its final 1 and its stop
    // before the second child starts, so the second begins from the state the first leaves behind.
    s->update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a update 1.000", "a stop", "b start", "b update 1.000"}));
}

TEST_F(IntervalTest, SpawnPadsTheShorterChildAndBothSeeTheSameTime)
{
    ActionProbe* shortOne = ActionProbe::create(1);
    ActionProbe* longOne = ActionProbe::create(3);
    MMSpawn* spawn = MMSpawn::createWithTwoActions(shortOne, longOne);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3);
    run(spawn);
    // The first step counts as 0, so four steps of one second are needed to reach the end of
    // three.
    for (int i = 0; i < 4; ++i)
        manager->update(1.0f);
    // The short child sits in a sequence with a 2-second delay: it finishes at a third.
    EXPECT_EQ(longOne->updates, (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3, 1.0f}));
    // At spawn time 1/3 the probe's sequence is at its own split, so the probe receives 1 and is
    // stopped. The later steps go to the delay, which leaves just two updates.
    EXPECT_EQ(shortOne->updates, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(shortOne->stops, 1);
    EXPECT_EQ(longOne->stops, 1);
}

TEST_F(IntervalTest, RepeatForeverCarriesTheOverrunIntoTheNextRound)
{
    ActionProbe* inner = ActionProbe::create(1);
    MMRepeatForever* r = MMRepeatForever::create(inner);
    // An endless action has no length to report; isDone stays false further down for the same
    // reason.
    EXPECT_FLOAT_EQ(r->getDuration(), 0);
    run(r);
    std::vector<float> elapsed;
    for (int i = 0; i < 5; ++i) {
        manager->update(0.3f);
        elapsed.push_back(inner->getElapsed());
    }
    EXPECT_FLOAT_EQ(elapsed[3], 0.9f);
    // Fifth step: 1.2 finishes the round, the restart starts at 0.2.
    EXPECT_NEAR(elapsed[4], 0.2f, 1e-5);
    // One start from adding and one from the new round. A first step after a start drops its
    // delta, so the overrun of 0.2 counts only if the restart takes a step before it.
    EXPECT_EQ(inner->starts, 2);
    EXPECT_FALSE(r->isDone());
    // The action does not end by itself, so the test has to take it out.
    manager->removeAllActions();
}

TEST_F(IntervalTest, PropertyActionsCaseTable)
{
    // One row per property: before sets the starting value, make builds a one-second action, and
    // read picks the value compared with atHalf after 0.5 and with atEnd after 1.
    struct Case {
        const char* name;
        std::function<void(MMNodeRGBA*)> before;
        std::function<MMFiniteTimeAction*()> make;
        std::function<float(MMNodeRGBA*)> read;
        float atHalf;
        float atEnd;
    };
    // Angles are reduced first and then take the shorter way. From 350 to 10 the difference -340
    // becomes 20, so the values are 360 and 370. A start of -370 becomes -10, and 100 more leads
    // over 40 to 90. Skew x 200 becomes 20 and passes 30 on the way to 40, while skew y keeps 200
    // and comes down by 160, passing 120. Opacity and color are cut to whole numbers: 150.5 reads
    // as 150 and 127.5 as 127.
    const Case cases[] = {
        {"rotate-to the short way", [](MMNodeRGBA* n) { n->setRotation(350); },
         [] { return MMRotateTo::create(1, 10); }, [](MMNodeRGBA* n) { return n->getRotationX(); }, 360, 370},
        {"rotate-to from a negative angle", [](MMNodeRGBA* n) { n->setRotation(-370); },
         [] { return MMRotateTo::create(1, 90); }, [](MMNodeRGBA* n) { return n->getRotationY(); }, 40, 90},
        {"rotate-by", [](MMNodeRGBA* n) { n->setRotation(10); }, [] { return MMRotateBy::create(1, 30, 60); },
         [](MMNodeRGBA* n) { return n->getRotationY(); }, 40, 70},
        {"skew-to wraps x by 180", [](MMNodeRGBA* n) { n->setSkewX(200); },
         [] { return MMSkewTo::create(1, 40, 0); }, [](MMNodeRGBA* n) { return n->getSkewX(); }, 30, 40},
        {"skew-to wraps y by 360", [](MMNodeRGBA* n) { n->setSkewY(200); },
         [] { return MMSkewTo::create(1, 0, 40); }, [](MMNodeRGBA* n) { return n->getSkewY(); }, 120, 40},
        {"scale-to", [](MMNodeRGBA* n) { n->setScale(1); }, [] { return MMScaleTo::create(1, 3, 5); },
         [](MMNodeRGBA* n) { return n->getScaleY(); }, 3, 5},
        {"move-to", [](MMNodeRGBA* n) { n->setPosition(10, 10); },
         [] { return MMMoveTo::create(1, MMPoint(30, -10)); }, [](MMNodeRGBA* n) { return n->getPositionY(); }, 0,
         -10},
        {"fade-to", [](MMNodeRGBA* n) { n->setOpacity(100); }, [] { return MMFadeTo::create(1, 201); },
         [](MMNodeRGBA* n) { return float(n->getOpacity()); }, 150, 201},
        {"tint-to", [](MMNodeRGBA* n) { n->setColor(mmc3(0, 0, 0)); },
         [] { return MMTintTo::create(1, 255, 0, 0); }, [](MMNodeRGBA* n) { return float(n->getColor().r); }, 127,
         255},
        {"delay changes nothing", [](MMNodeRGBA* n) { n->setPosition(1, 2); },
         [] { return MMDelayTime::create(1); }, [](MMNodeRGBA* n) { return n->getPositionY(); }, 2, 2},
    };
    for (const Case& c : cases) {
        // A fresh node for each row, so one row's values cannot leak into the next.
        MMNodeRGBA* n = MMNodeRGBA::create();
        c.before(n);
        manager->addAction(c.make(), n, false);
        // Uses up the step that delivers 0, so the two halves that follow count in full.
        manager->update(0);
        manager->update(0.5f);
        EXPECT_NEAR(c.read(n), c.atHalf, 1e-3) << c.name;
        manager->update(0.5f);
        EXPECT_NEAR(c.read(n), c.atEnd, 1e-3) << c.name;
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u) << c.name;
    }
}

TEST_F(IntervalTest, MoveByAddsUpWithOtherMovements)
{
    run(MMMoveBy::create(1, MMPoint(100, 0)));
    run(MMMoveBy::create(1, MMPoint(0, 50)));
    manager->update(0);
    manager->update(0.5f);
    // Shifts the node by hand between two steps. A move adds its progress to where it finds the
    // node, so 50 + 1000 + 50 gives 1100 and the shift is not overwritten.
    node->setPosition(node->getPositionX() + 1000, node->getPositionY());
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
}

TEST_F(IntervalTest, CopiesStartFreshAndRunIndependently)
{
    MMMoveBy* move = MMMoveBy::create(1, MMPoint(100, 0));
    move->setTag(5);
    run(move);
    manager->update(0);
    manager->update(0.5f);
    // Taken at half-way: the tag and the distance carry over, the target and the elapsed time do
    // not.
    MMMoveBy* copy = static_cast<MMMoveBy*>(move->copy());
    copy->autorelease();
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getElapsed(), 0);

    MMNode* other = MMNode::create();
    manager->addAction(copy, other, false);
    manager->update(0.25f);  // first step of the copy
    // The same pass brings the original from 0.5 to 0.75, while the copy is still at its starting
    // step and leaves its node at 0.
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
    manager->removeAllActions();

    // Composite copies carry copies of their children.
    ActionProbe* inner = ActionProbe::create(1);
    MMSequence* seq = MMSequence::createWithTwoActions(inner, MMDelayTime::create(1));
    MMSequence* seqCopy = static_cast<MMSequence*>(seq->copy());
    seqCopy->startWithTarget(node);
    seqCopy->update(0.25f);
    // An empty record shows that the step went to the copied child; a shared child would have
    // logged it here.
    EXPECT_TRUE(inner->updates.empty());
    seqCopy->release();
}

TEST_F(IntervalTest, ReversesTable)
{
    node->setPosition(0, 0);
    MMSequence* seq =
        MMSequence::create(MMMoveBy::create(1, MMPoint(10, 0)), MMRotateBy::create(1, 90), nullptr);
    // Reverses the order as well as the children: first the rotation by -90, then the move by -10.
    // Starting from the end state of the forward sequence, this leads back to zero.
    MMSequence* back = static_cast<MMSequence*>(seq->reverse());
    ASSERT_NE(back, nullptr);
    node->setRotation(90);
    node->setPosition(10, 0);
    manager->addAction(back, node, false);
    // One step to start and one second for each of the two children.
    for (int i = 0; i < 3; ++i)
        manager->update(1);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);

    // No reverse anywhere inside gives no reverse, not a broken sequence.
    EXPECT_EQ(MMRotateTo::create(1, 10)->reverse(), nullptr);
    EXPECT_EQ(MMSequence::createWithTwoActions(MMScaleTo::create(1, 2), MMDelayTime::create(1))->reverse(), nullptr);
    EXPECT_EQ(MMSpawn::createWithTwoActions(MMScaleTo::create(1, 2), MMDelayTime::create(1))->reverse(), nullptr);

    MMMoveTo* to = MMMoveTo::create(1, MMPoint(30, 0));
    MMMoveBy* toBack = static_cast<MMMoveBy*>(to->reverse());
    MMNode* n = MMNode::create();
    toBack->startWithTarget(n);
    toBack->update(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);  // before any start the distance is zero

    EXPECT_NE(dynamic_cast<ExtraAction*>(ExtraAction::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<MMRepeatForever*>(MMRepeatForever::create(MMMoveBy::create(1, MMPoint(1, 1)))->reverse()),
              nullptr);
}

TEST_F(IntervalTest, SequenceUnderAnOvershootingEaseReentersTheFirstChild)
{
    std::vector<std::string> log;
    MMSequence* seq =
        MMSequence::createWithTwoActions(ActionProbe::create(0.9f, &log, "a"), ActionProbe::create(0.1f, &log, "b"));
    // The ease goes beyond 1 and then swings back, so the sequence is driven backward across its
    // split by ordinary forward steps of the manager.
    run(MMEaseElasticOut::create(seq));
    // Eased times at 0.1, 0.2, 0.3: 1.25, 1.125, 0.875; the split is at 0.9.
    for (int i = 0; i < 4; ++i)
        manager->update(0.1f);
    // The reset to 0 marks the moment of going back; the entries right after it are the ones of
    // interest.
    auto at = std::find(log.begin(), log.end(), "b update 0.000");
    ASSERT_NE(at, log.end());
    // Three more entries must exist before they are read below.
    ASSERT_LT(at + 3, log.end());
    EXPECT_EQ(*(at + 1), "b stop");
    EXPECT_EQ(*(at + 2), "a start");
    // Compares just the beginning, since the exact time handed to the first child does not matter
    // here.
    EXPECT_EQ((at + 3)->substr(0, 8), "a update");
    manager->removeAllActions();
}

TEST_F(IntervalTest, SpawnFromAnArrayPadsASingleActionAndEmptyGivesNull)
{
    EXPECT_EQ(MMSpawn::create(MMArray::create()), nullptr);
    MMArray* one = MMArray::create();
    ActionProbe* p = ActionProbe::create(2);
    one->addObject(p);
    MMSpawn* spawn = MMSpawn::create(one);
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    run(spawn);
    manager->update(0);
    manager->update(1);
    // The padding leaves the length at 2, so one second after the starting step the probe is at
    // 0.5.
    EXPECT_EQ(p->updates, (std::vector<float>{0.0f, 0.5f}));
    manager->removeAllActions();
}

TEST_F(IntervalTest, ChangingTheNodesActionManagerDropsItsActionsFromTheOldOne)
{
    node->setActionManager(manager);
    node->runAction(ActionProbe::create(1));
    // The node has not entered, so the action is paused, yet it counts as held by the manager.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    MMActionManager* other = new MMActionManager();
    // Actions do not move along with the node: the old manager drops them and the new one starts
    // with none.
    node->setActionManager(other);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    node->runAction(ActionProbe::create(1));
    EXPECT_EQ(other->numberOfRunningActionsInTarget(node), 1u);
    // Puts the node back on the fixture's manager before the test gives up its hold on the other
    // one.
    node->setActionManager(manager);
    other->release();
}
