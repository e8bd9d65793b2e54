/*
 * Checks the order in which a tree of nodes draws, the moment a child enters a running parent, and
 * conversion between node and world coordinates. Named nodes write their draws and entries into
 * one global log, which the visiting tests clear before each part and compare as a whole.
 */
#include <gtest/gtest.h>

#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

#include <string>
#include <vector>

using namespace marmot;

namespace {

std::vector<std::string> g_drawn;

class Named : public MMNode {
public:
    explicit Named(const char* name) : m_name(name) {}
    static Named* make(const char* name)
    {
        Named* n = new Named(name);
        n->autorelease();
        return n;
    }
    void draw() override { g_drawn.push_back(m_name); }
    void onEnter() override
    {
        // Logged before the base class runs, because that call enters the children; a parent's
        // entry therefore comes before theirs.
        g_drawn.push_back("enter " + m_name);
        MMNode::onEnter();
    }

private:
    std::string m_name;
};

} // namespace

TEST(NodeVisit, NegativeZFirstThenSelfThenTheRestInArrival)
{
    g_drawn.clear();
    Named* parent = Named::make("parent");
    Named* a = Named::make("a");
    Named* b = Named::make("b");
    Named* c = Named::make("c");
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->visit();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"b", "parent", "a", "c"}));

    // Reordering at the same z sends the child behind its siblings.
    g_drawn.clear();
    parent->reorderChild(a, 0);
    parent->visit();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"b", "parent", "c", "a"}));

    // An invisible node draws nothing, children included.
    g_drawn.clear();
    parent->setVisible(false);
    parent->visit();
    EXPECT_TRUE(g_drawn.empty());
}

TEST(NodeVisit, AddingToARunningParentEntersAtOnce)
{
    g_drawn.clear();
    Named* parent = Named::make("parent");
    parent->retain();
    parent->onEnter();
    Named* child = Named::make("child");
    parent->addChild(child);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());
    // Keeps the child alive past its removal so that its state can still be read.
    child->retain();
    parent->removeChild(child, true);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    parent->onExit();
    parent->release();
}

TEST(NodeTransform, AnchorLandsOnThePosition)
{
    MMNode* node = MMNode::create();
    node->setContentSize(MMSize(100, 50));
    node->setAnchorPoint(MMPoint(0.5f, 0.5f));
    node->setPosition(200, 300);
    // The point (50, 25) is half of 100 by 50, the anchor itself, so it lands on the position.
    MMPoint world = node->convertToWorldSpace(MMPoint(50, 25));
    EXPECT_NEAR(world.x, 200, 1e-4);
    EXPECT_NEAR(world.y, 300, 1e-4);
    node->setScale(2);
    // Scaling works around the anchor: the corner lies at 200 - 50 * 2 = 100 and 300 - 25 * 2 =
    // 250.
    world = node->convertToWorldSpace(MMPoint(0, 0));
    EXPECT_NEAR(world.x, 100, 1e-4);
    EXPECT_NEAR(world.y, 250, 1e-4);
    MMPoint back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    node->setRotation(30);
    EXPECT_FLOAT_EQ(node->getRotationY(), 30);
    // Lets go of the autoreleased objects, so the node must not be used after this.
    MMPoolManager::sharedPoolManager()->pop();
}
