/*
 * Drives an action manager by hand, one update call per pass, and checks who holds actions and
 * targets and what happens when the lists change in the middle of a pass. HookAction runs a
 * callback inside its own step to make such changes, while ActionProbe records the calls an
 * interval action receives. Ownership is read from retain counts and from a death counter, which
 * needs the autorelease pool out of the way first; ScopedPool does that. The fixture gives each
 * test its own manager and node.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "marmot/actions/MMActionManager.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

#include <functional>

using namespace marmot;
using marmot::test::ActionProbe;

namespace {

// Holds the sum of isDone and stop calls of the last HookAction destroyed, because the object
// itself can no longer be read by then. It is -1 until one has died.
int g_askedOrStoppedAtDeath = -1;

// Runs a hook inside its own step, then counts as finished after `steps` steps.
class HookAction : public MMAction {
public:
    // The action keeps the deaths pointer and writes through it in its destructor, so the counter
    // must outlive the action. A null hook gives an action that only counts its steps.
    static HookAction* create(std::function<void(HookAction*)> hook, int* deaths = nullptr)
    {
        HookAction* a = new HookAction();
        a->m_hook = std::move(hook);
        a->m_deaths = deaths;
        a->autorelease();
        return a;
    }
    ~HookAction() override
    {
        if (m_deaths)
            ++*m_deaths;
        g_askedOrStoppedAtDeath = doneAsked + stops;
    }
    void step(float) override
    {
        ++steps;
        if (m_hook)
            m_hook(this);
    }
    // The answer is false on every call, so a HookAction never finishes by itself and stays with
    // the manager until it is removed or the manager goes.
    bool isDone() override
    {
        ++doneAsked;
        return false;
    }
    void stop() override
    {
        ++stops;
        MMAction::stop();
    }
    int steps = 0;
    int doneAsked = 0;
    int stops = 0;

private:
    std::function<void(HookAction*)> m_hook;
    int* m_deaths = nullptr;
};

// Objects autoreleased inside are released when it ends.
struct ScopedPool {
    // Objects created inside the scope lose their pool reference at its end. What the manager
    // retained is then held by the manager alone, so a removal shows up at once as a death.
    ScopedPool() { MMPoolManager::sharedPoolManager()->push(); }
    ~ScopedPool() { MMPoolManager::sharedPoolManager()->pop(); }
};

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new MMActionManager();
        node = MMNode::create();
        // The extra reference keeps the node valid until TearDown, whatever the manager releases
        // in between.
        node->retain();
    }
    void TearDown() override
    {
        manager->release();
        node->release();
    }
    MMActionManager* manager = nullptr;
    MMNode* node = nullptr;
};

} // namespace

// With the pool closed, the manager holds the only reference, so removing the action from its own
// step could destroy the object whose code is running. The manager has to keep it alive until step
// returns and then drop it without calling isDone or stop, which is why the recorded sum must be
// 0.
TEST_F(ActionManagerTest, ActionRemovingItselfIsReleasedAfterItsStepAndNeitherAskedNorStopped)
{
    int deaths = 0;
    MMActionManager* m = manager;
    {
        ScopedPool pool;
        HookAction* a = HookAction::create(
            [m, &deaths](HookAction* self) {
                m->removeAction(self);
                // Still alive until the step returns.
                EXPECT_EQ(deaths, 0);
            },
            &deaths);
        manager->addAction(a, node, false);
    }
    EXPECT_EQ(deaths, 0);
    manager->update(0.1f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(g_askedOrStoppedAtDeath, 0);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

// The first action empties the list that the manager is walking. Both actions must die, including
// the second, which did not ask for its removal.
TEST_F(ActionManagerTest, StopAllActionsFromInsideAStepIsSafe)
{
    int deaths = 0;
    MMActionManager* m = manager;
    MMNode* n = node;
    {
        ScopedPool pool;
        manager->addAction(HookAction::create([m, n](HookAction*) { m->removeAllActionsFromTarget(n); }, &deaths),
                           node, false);
        manager->addAction(HookAction::create(nullptr, &deaths), node, false);
    }
    // This count is taken while the manager's entry still holds the node, so losing the entry must
    // lower it by exactly one.
    unsigned int before = node->retainCount();
    manager->update(0.1f);
    EXPECT_EQ(deaths, 2);
    // The entry went at the end of the turn and let the node go.
    EXPECT_EQ(node->retainCount(), before - 1);
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDuringAStepSkipsNothing)
{
    MMActionManager* m = manager;
    HookAction* first = HookAction::create(nullptr);
    HookAction* third = HookAction::create(nullptr);
    // Removing the action at index 0 during the step at index 1 moves the third action from index
    // 2 to index 1. A pass that simply went on to index 2 would miss it.
    HookAction* second = HookAction::create([m, first](HookAction*) { m->removeAction(first); });
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);
    manager->addAction(third, node, false);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 1);
    EXPECT_EQ(second->steps, 1);
    EXPECT_EQ(third->steps, 1);
    manager->update(0.1f);
    EXPECT_EQ(second->steps, 2);
    EXPECT_EQ(third->steps, 2);
}

TEST_F(ActionManagerTest, ActionsAddedDuringThePassRunInThatPass)
{
    MMNode* other = MMNode::create();
    ActionProbe* sameTarget = ActionProbe::create(1);
    ActionProbe* newTarget = ActionProbe::create(1);
    MMActionManager* m = manager;
    MMNode* n = node;
    HookAction* adder = HookAction::create([&, m, n](HookAction* self) {
        // The count goes up before the hook runs, so 1 means the first step. The guard keeps later
        // passes from adding the same probes again.
        if (self->steps == 1) {
            m->addAction(sameTarget, n, false);
            m->addAction(newTarget, other, false);
        }
    });
    manager->addAction(adder, node, false);
    manager->update(0.5f);
    // Their first step only starts the clock.
    ASSERT_EQ(sameTarget->updates.size(), 1u);
    // The pass delta of 0.5 is not counted for a newly started action: its first update receives
    // 0.
    EXPECT_FLOAT_EQ(sameTarget->updates[0], 0.0f);
    ASSERT_EQ(newTarget->updates.size(), 1u);
    EXPECT_FLOAT_EQ(newTarget->updates[0], 0.0f);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, FinishedActionIsStoppedAndItsTargetLetGo)
{
    unsigned int before = node->retainCount();
    ActionProbe* p = ActionProbe::create(0.2f);
    p->retain();
    manager->addAction(p, node, false);
    EXPECT_EQ(node->retainCount(), before + 1);
    manager->update(0.1f);  // clock starts
    manager->update(0.1f);
    EXPECT_EQ(p->stops, 0);
    // The first pass set the elapsed time to 0, and the next two add 0.1 each. The total of 0.2
    // reaches the duration, so this pass stops the action and drops the entry with its hold on the
    // node.
    manager->update(0.1f);
    EXPECT_EQ(p->stops, 1);
    EXPECT_EQ(node->retainCount(), before);
    EXPECT_EQ(p->getTarget(), nullptr);
    // Stopping clears the current target but leaves the start target readable.
    EXPECT_EQ(p->getStartTarget(), node);
    // Stopping a finished action does nothing.
    manager->removeAction(p);
    p->release();
}

TEST_F(ActionManagerTest, RemovalDoesNotStopAndPausedFlagCountsOnlyForNewEntries)
{
    ActionProbe* a = ActionProbe::create(1);
    manager->addAction(a, node, false);
    ActionProbe* b = ActionProbe::create(1);
    manager->addAction(b, node, true);  // the entry exists and runs
    manager->update(0.1f);
    EXPECT_EQ(b->updates.size(), 1u);
    // The manager gives up its reference on removal, so the test takes its own to inspect the
    // action afterwards.
    a->retain();
    manager->removeAction(a);
    EXPECT_EQ(a->stops, 0);
    // Removal leaves the target set because stop, which would clear it, is not called.
    EXPECT_EQ(a->getTarget(), node);
    a->release();

    manager->pauseTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(b->updates.size(), 1u);
    manager->resumeTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(b->updates.size(), 2u);
    manager->removeAllActionsFromTarget(node);
}

TEST_F(ActionManagerTest, ByTagRemovesOnlyTheFirstMatchOfThatStartTarget)
{
    MMNode* other = MMNode::create();
    ActionProbe* elsewhere = ActionProbe::create(1);
    elsewhere->setTag(7);
    // Registered under `node` but started on `other`.
    manager->addAction(elsewhere, node, false);
    // Starting it again by hand changes its start target to `other`, while the manager still lists
    // it under `node`.
    elsewhere->startWithTarget(other);
    ActionProbe* a = ActionProbe::create(1);
    a->setTag(7);
    ActionProbe* b = ActionProbe::create(1);
    b->setTag(7);
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);

    // Lookup goes by the tag within the node's entry and ignores the start target, so it finds
    // this one first.
    EXPECT_EQ(manager->getActionByTag(7, node), elsewhere);
    // Removal also compares the start target, so it passes over `elsewhere` and takes `a`, leaving
    // two of three. The second call takes `b` and leaves one.
    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 2u);
    EXPECT_EQ(manager->getActionByTag(7, node), elsewhere);
    manager->removeActionByTag(7, node);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    // An unknown tag and a null target are both ignored, so the count stays at 1.
    manager->removeActionByTag(99, node);
    manager->removeActionByTag(7, nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesEveryTarget)
{
    MMActionManager* local = new MMActionManager();
    MMNode* other = MMNode::create();
    other->retain();
    unsigned int n0 = node->retainCount();
    unsigned int o0 = other->retainCount();
    local->addAction(ActionProbe::create(1), node, false);
    // This entry is created paused, to show that a paused entry gives its target back as well.
    local->addAction(ActionProbe::create(1), other, true);
    EXPECT_EQ(node->retainCount(), n0 + 1);
    local->release();
    EXPECT_EQ(node->retainCount(), n0);
    EXPECT_EQ(other->retainCount(), o0);
    other->release();
}
