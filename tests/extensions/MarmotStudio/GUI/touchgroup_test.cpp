/*
 * Checks which widget of a touch group receives a touch, what happens to it until the touch ends,
 * and how widgets are looked up by tag. A begin picks a widget and puts it in the group's selected
 * list; later moves and ends go to that list, and an end empties it. Tests build targets with
 * box() and read the outcome from event logs, where 0 is began, 1 moved, 2 ended and 3 canceled. A
 * touch that the group does not claim goes on to handlers behind it, which Catcher counts.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/GUI/System/UIHelper.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// A lower-priority handler that counts the touches reaching it.
class Catcher : public MMLayer {
public:
    static Catcher* create()
    {
        Catcher* c = new Catcher();
        c->init();
        // The caller gets an autoreleased object and must not delete it.
        c->autorelease();
        return c;
    }
    int began = 0;
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        ++began;
        // True claims the touch, so a tap that falls through the group adds exactly one to the
        // count.
        return true;
    }
};

// A widget that takes itself out of the tree when its touch ends.
class Leaver : public MMObject {
public:
    void onTouch(MMObject* sender, TouchEventType type)
    {
        // Removes the sender while its own listener is still being called, so the caller has to
        // keep the widget alive until this returns.
        if (type == kTouchEventEnded) static_cast<Widget*>(sender)->removeFromParent();
    }
};

class TouchGroupTest : public test::WidgetTest {
protected:
    Widget* box(float x, float y, float w, float h, test::EventLog* log, const char* name)
    {
        Widget* b = Widget::create();
        // Has to be off, or the widget would follow its content instead of the size set next.
        b->ignoreContentAdaptWithSize(false);
        b->setSize(MMSize(w, h));
        // Widgets are anchored at their middle by default, so x and y name the centre of the box.
        b->setPosition(MMPoint(x, y));
        b->setTouchEnabled(true);
        b->setName(name);
        // Without a log the box has no listener, and a test may attach its own.
        if (log) b->setTouchEventListener(log, toucheventselector(test::EventLog::onTouch));
        return b;
    }
};

} // namespace

TEST_F(TouchGroupTest, LaterSiblingWinsAndAnEmptySpotFallsThrough)
{
    Catcher* catcher = Catcher::create();
    catcher->setTouchMode(kMMTouchesOneByOne);
    // Places the catcher behind the group, so it sees only what the group leaves.
    catcher->setTouchPriority(10);
    catcher->setTouchEnabled(true);
    scene->addChild(catcher);

    test::EventLog first, second, parentLog;
    Layout* parent = Layout::create();
    parent->setSize(MMSize(200, 200));
    parent->setTouchEnabled(true);
    parent->setTouchEventListener(&parentLog, toucheventselector(test::EventLog::onTouch));
    parent->addChild(box(100, 100, 60, 60, &first, "first"));
    parent->addChild(box(110, 110, 60, 60, &second, "second"));
    group->addWidget(parent);
    frame();

    // The point lies in both boxes, 70..130 and 80..140, so only their order decides.
    tap(105, 105);
    EXPECT_EQ(second.joined(), "touch:0 touch:2");
    EXPECT_TRUE(first.events.empty());
    EXPECT_TRUE(parentLog.events.empty());
    EXPECT_EQ(catcher->began, 0);

    // A higher z-order puts the first on top once the children are sorted.
    static_cast<Widget*>(parent->getChildByName("first"))->setZOrder(3);
    frame();
    second.clear();
    tap(105, 105);
    EXPECT_EQ(first.joined(), "touch:0 touch:2");
    EXPECT_TRUE(second.events.empty());

    // The parent takes what no child takes; outside everything the touch goes on.
    tap(190, 20);
    // (190, 20) is inside the parent's 0..200 square but outside both boxes.
    EXPECT_EQ(parentLog.joined(), "touch:0 touch:2");
    tap(300, 300);
    EXPECT_EQ(catcher->began, 1);
    // A finished tap must leave nothing selected, or a later touch on an empty spot would still be
    // claimed.
    EXPECT_EQ(group->getSelectedWidgets()->count(), 0u);
}

TEST_F(TouchGroupTest, AChildOfAWidgetWithoutTouchStillTakesTouches)
{
    test::EventLog log;
    Widget* outer = box(100, 100, 100, 100, nullptr, "outer");
    outer->setTouchEnabled(false);
    // The child's position counts from the outer widget's centre, so at (0, 0) it covers 80..120
    // in the world.
    outer->addChild(box(0, 0, 40, 40, &log, "inner"));
    group->addWidget(outer);
    tap(100, 100);
    EXPECT_EQ(log.joined(), "touch:0 touch:2");
    // Inside the outer widget's 50..150, but outside the inner one.
    tap(140, 140);  // the outer widget alone does not take it
    EXPECT_EQ(log.joined(), "touch:0 touch:2");
}

TEST_F(TouchGroupTest, SecondFingerSharesTheSelectedListAndEitherEndEndsAll)
{
    test::EventLog log;
    group->addWidget(box(100, 100, 50, 50, &log, "held"));
    touch(kBegin, 100, 100, 1);
    // Lands on nothing, but the list is not empty: the group still claims it.
    touch(kBegin, 250, 250, 2);
    // Finger 2 is nowhere near the box, yet its move goes to every widget in the shared list.
    touch(kMove, 252, 250, 2);
    EXPECT_EQ(log.joined(), "touch:0 touch:1");
    touch(kEnd, 252, 250, 2);
    // The end lies outside the box, so it reports canceled (3), not ended (2).
    EXPECT_EQ(log.joined(), "touch:0 touch:1 touch:3");
    EXPECT_EQ(group->getSelectedWidgets()->count(), 0u);
    // The list is already empty, so the first finger's own end reports nothing more.
    touch(kEnd, 100, 100, 1);
    EXPECT_EQ(log.joined(), "touch:0 touch:1 touch:3");
}

TEST_F(TouchGroupTest, AWidgetThatLeavesTheTreeOnItsEndStaysAliveThroughTheCall)
{
    Leaver leaver;
    Widget* w = box(100, 100, 50, 50, nullptr, "leaver");
    w->setTouchEventListener(&leaver, toucheventselector(Leaver::onTouch));
    group->addWidget(w);
    tap(100, 100);
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
    // A frame after the removal checks that the scene still runs without the widget.
    frame();
}

TEST_F(TouchGroupTest, ClearKeepsTheRootAndLookUpsSearchAsTheyShould)
{
    Widget* a = box(0, 0, 10, 10, nullptr, "a");
    Widget* a1 = box(0, 0, 10, 10, nullptr, "a1");
    Widget* b = box(0, 0, 10, 10, nullptr, "b");
    a->addChild(a1);
    a1->setActionTag(7);
    b->setActionTag(7);
    group->addWidget(a);
    group->addWidget(b);
    Widget* root = group->getRootWidget();
    root->setActionTag(1);
    // The search goes down into a before it looks at b, so the deeper a1 wins although both carry
    // tag 7.
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 7), a1);
    // The widget the search starts from can itself be the match.
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 1), root);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 8), nullptr);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(nullptr, 7), nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(nullptr, "x"), nullptr);

    group->clear();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(group->getRootWidget(), root);
    // The pointer taken before clear() still names the group's root, still attached, so widgets
    // can be added again.
    EXPECT_EQ(root->getParent(), group);
}
