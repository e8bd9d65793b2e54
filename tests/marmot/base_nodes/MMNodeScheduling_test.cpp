/*
 * Drives the shared director's scheduler frame by frame and checks when timers, updates and
 * actions of a node advance: they run between onEnter and onExit, wait outside that span, and end
 * with cleanup. The scheduler outlives a single test, so the scheduling tests take their nodes out
 * again before they end. The remaining tests look at the order of children under equal and changed
 * z-orders, and at opacity and color passed down from a parent.
 */
#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"

#include <string>
#include <vector>

using namespace marmot;

namespace {

// Keeps a separate counter for each way of being called, so the tests can tell a repeated timer, a
// one-time timer and the per-frame update apart.
class Ticking : public MMNode {
public:
    static Ticking* make()
    {
        Ticking* t = new Ticking();
        t->autorelease();
        return t;
    }
    void tick(float) { ++ticks; }
    void once(float) { ++onces; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int onces = 0;
    int updates = 0;
};

// Advances the scheduler alone, with a chosen delta: no drawing and no real clock are involved.
void frame(float dt)
{
    MMDirector::sharedDirector()->getScheduler()->update(dt);
}

std::vector<std::string> drawOrder(MMNode* parent)
{
    // Names ride in the tags: the order the children are visited.
    std::vector<std::string> order;
    // Sorts explicitly, as nothing in these tests visits the parent, and then reads the array from
    // front to back.
    parent->sortAllChildren();
    MMObject* o = nullptr;
    MMARRAY_FOREACH(parent->getChildren(), o)
    {
        order.push_back(std::to_string(static_cast<MMNode*>(o)->getTag()));
    }
    return order;
}

} // namespace

TEST(NodeScheduling, CallbacksWaitUntilTheNodeRunsAndPauseWhenItLeaves)
{
    Ticking* n = Ticking::make();
    n->retain();
    n->schedule(schedule_selector(Ticking::tick));
    n->scheduleOnce(schedule_selector(Ticking::once), 0);
    n->scheduleUpdate();
    n->runAction(MMMoveBy::create(1, MMPoint(10, 0)));
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    EXPECT_EQ(n->ticks, 0);
    EXPECT_EQ(n->onces, 0);
    EXPECT_EQ(n->updates, 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);

    n->onEnter();
    // Timers start their clock on their first tick.
    frame(0.1f);
    frame(0.1f);
    // Two frames, three results: the timer spends the first starting its clock and fires once, the
    // plain update runs in both, and the move spends the first on time 0, so 0.1 of 10 gives 1.
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(n->onces, 1);
    EXPECT_EQ(n->updates, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 1);

    n->onExit();
    frame(0.1f);
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(n->updates, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 1);

    // Entering again resumes where it stopped.
    n->onEnter();
    frame(0.1f);
    // One frame is enough this time. The timer's clock had already started and was merely paused,
    // and the move goes on from 0.1 to 0.2.
    EXPECT_EQ(n->ticks, 2);
    EXPECT_EQ(n->updates, 3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 2);
    EXPECT_EQ(n->onces, 1);

    // Cleanup ends them for good.
    n->cleanup();
    // Entering again tells a removed callback from a paused one: a paused one would resume in the
    // next frame.
    n->onEnter();
    frame(0.1f);
    EXPECT_EQ(n->ticks, 2);
    EXPECT_EQ(n->updates, 3);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    n->onExit();
    n->release();
}

TEST(NodeScheduling, RemovalWithoutCleanupKeepsActionsForTheNextEntry)
{
    MMNode* parent = MMNode::create();
    parent->onEnter();
    MMNode* child = MMNode::create();
    parent->addChild(child);
    child->runAction(MMMoveBy::create(1, MMPoint(10, 0)));
    frame(0.1f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(child->getPositionX(), 5);
    // Removing the child drops the parent's reference, so the test needs its own to add the child
    // back.
    child->retain();
    parent->removeChild(child, false);
    frame(0.5f);
    // The half second spent outside does not count. The remaining half runs after the child is
    // added again and brings it from 5 to 10.
    EXPECT_FLOAT_EQ(child->getPositionX(), 5);
    parent->addChild(child);
    frame(0.5f);
    EXPECT_FLOAT_EQ(child->getPositionX(), 10);
    // With cleanup the node's actions go with it.
    child->runAction(MMMoveBy::create(1, MMPoint(10, 0)));
    parent->removeChild(child, true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    child->release();
    parent->onExit();
}

TEST(NodeScheduling, ActionsRunBeforeOtherUpdatesOfTheFrame)
{
    // An update at a very low priority still sees this frame's action step.
    class Watcher : public MMNode {
    public:
        MMNode* watched = nullptr;
        std::vector<float> seen;
        void update(float) override { seen.push_back(watched->getPositionX()); }
    };
    Watcher* w = new Watcher();
    MMNode* n = MMNode::create();
    w->watched = n;
    w->onEnter();
    n->onEnter();
    // Lower numbers run earlier, and this leaves a single value below it for the actions to go
    // first.
    w->scheduleUpdateWithPriority(INT_MIN + 1);
    n->runAction(MMMoveBy::create(1, MMPoint(100, 0)));
    frame(0);
    frame(0.5f);
    // The second frame moves the node to 50 before the watcher looks; the other way round it would
    // still see 0.
    EXPECT_EQ(w->seen, (std::vector<float>{0, 50}));
    w->unscheduleUpdate();
    n->onExit();
    w->onExit();
    w->release();
}

TEST(NodeOrder, ZOrderAndArrivalDecideTheDrawingOrder)
{
    MMNode* parent = MMNode::create();
    MMNode* a = MMNode::create();
    MMNode* b = MMNode::create();
    MMNode* c = MMNode::create();
    parent->addChild(a, 0, 1);
    parent->addChild(b, 0, 2);
    parent->addChild(c, -1, 3);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"3", "1", "2"}));
    a->setZOrder(5);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"3", "2", "1"}));
    a->setZOrder(0);  // re-entering a z-order places it after its equals
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"3", "2", "1"}));
    // Coming from -1, the child joins the others at 0 as the latest arrival and so goes last.
    c->setZOrder(0);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"2", "1", "3"}));

    MMNode* lone = MMNode::create();
    // Without a parent there is nothing to reorder, but the value must still be stored.
    lone->setZOrder(7);
    EXPECT_EQ(lone->getZOrder(), 7);
}

TEST(NodeProperties, GettersAndCascadingOpacity)
{
    MMNode* n = MMNode::create();
    n->setScale(2, 3);
    // With different factors the x factor is the one returned.
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    n->setRotation(30);
    EXPECT_FLOAT_EQ(n->getRotationY(), 30);
    EXPECT_EQ(n->getCamera(), n->getCamera());

    MMNodeRGBA* parent = MMNodeRGBA::create();
    MMNodeRGBA* child = MMNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The child's own flag matters too: with it on, 255 * 128 / 255 shows as 128; with it off, the
    // 255 it is given shows unchanged.
    child->setCascadeOpacityEnabled(false);
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    child->setColor(mmc3(200, 100, 255));
    // Set after the child's color, so the change has to be passed down. The child's own color
    // stays as it was set.
    parent->setColor(mmc3(128, 255, 0));
    EXPECT_EQ(child->getDisplayedColor().r, 100);  // (int)(200 * 128 / 255.0)
    EXPECT_EQ(child->getDisplayedColor().g, 100);
    EXPECT_EQ(child->getDisplayedColor().b, 0);
    EXPECT_EQ(child->getColor().r, 200);
}
