/*
 * Runs actions that finish in a single step, showing or hiding a node and calling back in four
 * shapes, and checks what they leave behind. The fixture gives each test a fresh manager and node,
 * and time moves only when a test calls update on the manager, so a test can look at the state
 * just before and just after a pass. Receiver records what the selectors are handed, for
 * comparison afterwards. The later tests follow reference counts: what a call-back keeps alive,
 * what it forgets when an object dies first, and what copies and reverses take over.
 */
#include <gtest/gtest.h>

#include "marmot/actions/MMActionManager.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMCallFuncND.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMHide.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMShow.h"
#include "marmot/base_nodes/MMNode.h"

#include <vector>

using namespace marmot;

namespace {

// Leaves one trace per selector shape. The recorded pointers are not retained, so they are good
// for comparing while the objects live but do not keep them alive.
class Receiver : public MMObject {
public:
    void plain() { ++calls; }
    void withNode(MMNode* n) { nodes.push_back(n); }
    void withData(MMNode* n, void* d)
    {
        nodes.push_back(n);
        data = d;
    }
    void withObject(MMObject* o) { objects.push_back(o); }
    // Takes the node the action runs on out of its parent.
    void removeNode(MMNode* n) { n->removeFromParentAndCleanup(true); }

    int calls = 0;
    std::vector<MMNode*> nodes;
    std::vector<MMObject*> objects;
    void* data = nullptr;
};

class InstantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new MMActionManager();
        node = MMNode::create();
        // Paired with the release in TearDown, so the node lasts through the test even when a
        // parent lets go of it.
        node->retain();
        node->setActionManager(manager);
    }
    void TearDown() override
    {
        // The fixture still holds the manager while it gives up the node, so the manager is there
        // if the node's end reaches for its actions.
        node->release();
        manager->release();
    }
    MMActionManager* manager = nullptr;
    MMNode* node = nullptr;
};

} // namespace

TEST_F(InstantTest, ShowTakesEffectAtTheNextPassAndIsGoneAfterIt)
{
    node->setVisible(false);
    // The node has to be running: actions given to a node that has not entered stay paused and the
    // pass would skip them.
    node->onEnter();
    node->runAction(MMShow::create());
    EXPECT_FALSE(node->isVisible());
    // The action is merely queued here, so it is counted while the node is still hidden. One pass
    // then performs it and removes it.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    manager->update(0.016f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->runAction(MMHide::create());
    manager->update(0.016f);
    EXPECT_FALSE(node->isVisible());
    node->onExit();
}

TEST_F(InstantTest, CallBacksOfEveryShapeReachTheirSelectors)
{
    Receiver* r = new Receiver();
    MMObject* payload = new MMObject();
    int data = 0;
    node->onEnter();
    // The closing nullptr ends the variadic list; without it create would read past the last
    // action.
    node->runAction(MMSequence::create(MMCallFunc::create(r, callfunc_selector(Receiver::plain)),
                                       MMCallFuncN::create(r, callfuncN_selector(Receiver::withNode)),
                                       MMCallFuncND::create(r, callfuncND_selector(Receiver::withData), &data),
                                       MMCallFuncO::create(r, callfuncO_selector(Receiver::withObject), payload),
                                       nullptr));
    // Nested zero-length sequences: the inner pairs share the first step's
    // time 0, the rest come with time 1 at the second step.
    manager->update(0);
    manager->update(0.1f);
    EXPECT_EQ(r->calls, 1);
    // Two entries for one node: the node-only shape adds the first and the node-with-data shape
    // the second. The object shape passes the payload and not the node.
    EXPECT_EQ(r->nodes, (std::vector<MMNode*>{node, node}));
    EXPECT_EQ(r->data, &data);
    EXPECT_EQ(r->objects, (std::vector<MMObject*>{payload}));
    node->onExit();
    payload->release();
    r->release();
}

TEST_F(InstantTest, CallBackWhoseTargetWasDestroyedIsNotCalled)
{
    int calls = 0;
    MMCallFunc* action = nullptr;
    MMCallFuncO* withObject = nullptr;
    {
        // Not owned through its count: lives on the stack and dies with the scope.
        struct StackReceiver : public MMObject {
            // Points at a counter outside the object, so the number of calls can still be read
            // once the object is gone.
            int* calls = nullptr;
            void plain() { ++*calls; }
        } target;
        target.calls = &calls;
        action = MMCallFunc::create(&target, callfunc_selector(StackReceiver::plain));
        // Keeps the action beyond the scope in which its target lives.
        action->retain();
        MMObject* payload = new MMObject();
        Receiver* r = new Receiver();
        withObject = MMCallFuncO::create(r, callfuncO_selector(Receiver::withObject), payload);
        withObject->retain();
        // The object is deleted from under the action.
        delete payload;
        // Gives up the test's own reference; the one withObject took on its target keeps r alive.
        // The payload had no such luck, and the call-back must now report null for it.
        r->release();
        EXPECT_EQ(withObject->getObject(), nullptr);
    }
    EXPECT_EQ(action->getTargetCallback(), nullptr);
    node->onEnter();
    // Runs the action with no target left: the pass has to get through it without a call, so calls
    // stays 0.
    node->runAction(action);
    manager->update(0);
    EXPECT_EQ(calls, 0);
    node->onExit();
    // Releasing must not touch the dead target.
    action->release();
    withObject->release();
}

TEST_F(InstantTest, CallBackRemovingItsOwnNodeIsSafe)
{
    MMNode* parent = MMNode::create();
    parent->onEnter();
    // The parent is already running, so adding the node enters it and its actions may advance
    // without an onEnter here.
    parent->addChild(node);
    Receiver* r = new Receiver();
    node->runAction(MMSequence::create(MMCallFuncN::create(r, callfuncN_selector(Receiver::removeNode)),
                                       MMDelayTime::create(1), nullptr));
    // The call-back takes the node away with cleanup while the manager is still working on that
    // very sequence. The one-second delay would otherwise keep the sequence alive, so a count of 0
    // shows that the whole sequence went.
    manager->update(0);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    parent->onExit();
    r->release();
}

TEST_F(InstantTest, ReversesAndCopiesOfCallBacks)
{
    Receiver* r = new Receiver();
    MMObject* payload = new MMObject();
    // Baseline taken before the action exists, so the later check measures just what the action
    // adds.
    unsigned int targetRefs = r->retainCount();
    MMCallFuncO* o = MMCallFuncO::create(r, callfuncO_selector(Receiver::withObject), payload);
    o->setTag(3);
    EXPECT_EQ(payload->retainCount(), 2u);
    EXPECT_EQ(r->retainCount(), targetRefs + 1);

    // The copy takes its own reference to the payload: 1 from new, 1 from o, 1 from c makes 3, and
    // releasing c brings it back to 2.
    MMCallFuncO* c = static_cast<MMCallFuncO*>(o->copy());
    EXPECT_EQ(c->getTag(), 3);
    EXPECT_EQ(c->getTargetCallback(), r);
    EXPECT_EQ(c->getObject(), payload);
    EXPECT_EQ(payload->retainCount(), 3u);
    c->execute();
    EXPECT_EQ(r->objects.size(), 1u);
    c->release();
    EXPECT_EQ(payload->retainCount(), 2u);

    o->setObject(payload);  // same object: nothing changes
    EXPECT_EQ(payload->retainCount(), 2u);

    // The reverse is a separate action with the same target, selector and payload, so executing it
    // adds a second entry for the same receiver.
    MMCallFuncO* rev = dynamic_cast<MMCallFuncO*>(o->reverse());
    ASSERT_NE(rev, nullptr);
    EXPECT_NE(rev, o);
    rev->execute();
    EXPECT_EQ(r->objects.size(), 2u);

    EXPECT_NE(dynamic_cast<MMHide*>(MMShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<MMShow*>(MMHide::create()->reverse()), nullptr);

    // The argument-taking call-backs share the type id of the plain one.
    MMCallFuncN* n = MMCallFuncN::create(r, callfuncN_selector(Receiver::withNode));
    MMCallFuncND* nd = MMCallFuncND::create(r, callfuncND_selector(Receiver::withData), nullptr);
    EXPECT_EQ(n->getClassTypeInfo(), o->getClassTypeInfo());
    EXPECT_EQ(nd->getClassTypeInfo(), o->getClassTypeInfo());
    // The id is the hash of the plain class's name, so code that chooses by this id cannot tell
    // the shapes apart.
    EXPECT_EQ(o->getClassTypeInfo(), static_cast<long>(getHashCodeByString(typeid(MMCallFunc).name())));

    payload->release();
    r->release();
}
