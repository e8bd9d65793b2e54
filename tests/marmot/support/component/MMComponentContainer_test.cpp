/*
 * Checks how a node takes, updates and gives up its components, and what removing them does to the
 * node's own scheduled update. Probe components write their enter, exit and update calls to g_log,
 * so a test can compare the whole order at once. Updated counts the updates that reach the node
 * from the scheduler.
 */
#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/support/component/MMComponent.h"

#include <string>
#include <vector>

using namespace marmot;

namespace {

std::vector<std::string> g_log;

class Probe : public MMComponent {
public:
    static Probe* make(const char* name)
    {
        Probe* p = new Probe();
        p->setName(name);
        // The reference from new stays with the autorelease pool, so a probe can still be read
        // after its node has dropped it.
        p->autorelease();
        return p;
    }
    void onEnter() override { g_log.push_back(std::string("enter ") + getName()); }
    void onExit() override { g_log.push_back(std::string("exit ") + getName()); }
    void update(float dt) override
    {
        // Logs whole milliseconds, so a step of 0.5 appears as 500.
        g_log.push_back(std::string("update ") + getName() + " " + std::to_string(static_cast<int>(dt * 1000)));
    }
};

class Updated : public MMNode {
public:
    int updates = 0;
    void update(float dt) override
    {
        ++updates;
        // The base class passes the update on to the components.
        MMNode::update(dt);
    }
};

} // namespace

TEST(ComponentContainer, AddRemoveAndVisitInOrder)
{
    g_log.clear();
    MMNode* node = MMNode::create();
    node->retain();
    Probe* a = Probe::make("a");
    Probe* b = Probe::make("b");
    EXPECT_TRUE(node->addComponent(a));
    EXPECT_TRUE(node->addComponent(b));
    EXPECT_EQ(a->getOwner(), node);

    // The name is taken: the second one is refused and left alone.
    Probe* dup = Probe::make("a");
    // A refused component gets no owner and no onEnter(), so the log below has a single "enter a".
    EXPECT_FALSE(node->addComponent(dup));
    EXPECT_EQ(dup->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("a"), a);
    EXPECT_EQ(node->getComponent(nullptr), nullptr);

    b->setEnabled(false); // disabled ones are updated too
    node->update(0.5f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter a", "enter b", "update a 500", "update b 500"}));

    g_log.clear();
    EXPECT_FALSE(node->removeComponent("zzz"));
    // dup is also named "a", yet removal by pointer leaves the real a in place for the next line
    // to remove.
    EXPECT_TRUE(node->removeComponent(dup)); // absent, but the container exists
    EXPECT_TRUE(node->removeComponent("a"));
    EXPECT_EQ(g_log, std::vector<std::string>{"exit a"});
    EXPECT_EQ(a->getOwner(), nullptr);
    node->release();
}

// Once a container has held a component, emptying it also stops the owner's update, even though
// the node scheduled that itself.
TEST(ComponentContainer, RemoveAllUnschedulesTheOwnersUpdate)
{
    Updated* node = new Updated();
    // The node is in no scene, so the test makes the enter, exit and cleanup calls by hand.
    node->onEnter();
    node->scheduleUpdate();
    MMScheduler* scheduler = MMDirector::sharedDirector()->getScheduler();
    scheduler->update(0.1f);
    int before = node->updates;
    EXPECT_GE(before, 1);

    // A container that never had a component does nothing.
    node->removeAllComponents();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, before + 1);

    node->addComponent(Probe::make("p"));
    node->removeAllComponents();
    scheduler->update(0.1f);
    // The count has not moved since the last check: this tick no longer reached the node.
    EXPECT_EQ(node->updates, before + 1);
    node->onExit();
    node->cleanup();
    node->release();
}
