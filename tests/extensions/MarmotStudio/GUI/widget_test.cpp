/*
 * Covers the behaviour that widgets share: defaults, sizing against a parent, cloning, enabling,
 * touches, child lists, layout parameters and creation by name. Tests build small trees with
 * create(), and adding a tree to the group puts it in the running scene, where percentages are
 * resolved and touches arrive. Results are read back from getters, event logs and, after frame(),
 * from pixels. ProbeWidget hooks into clone() to record how far the copy has got when its class's
 * own properties are copied.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// Records what a clone looks like when its class's own properties are copied.
class ProbeWidget : public Widget {
public:
    static ProbeWidget* create()
    {
        ProbeWidget* w = new ProbeWidget();
        // The object joins the autorelease pool only if init() succeeds; otherwise it is deleted
        // here and the caller gets null.
        if (w->init()) {
            w->autorelease();
            return w;
        }
        delete w;
        return nullptr;
    }
    std::string seenName;
    // The starting values 99 and -1 cannot be mistaken for the expected results, so a
    // copySpecialProperties that never ran would show.
    unsigned int seenChildren = 99;
    int seenSizeType = -1;
    int special = 0;

protected:
    // clone() gets its new object from here. It has to be a ProbeWidget, since the test casts the
    // result to that type without a check.
    Widget* createCloneInstance() override { return ProbeWidget::create(); }
    // Runs on the copy, with model as the source: the seen fields record the copy's own state so
    // far, and only special is read from the model.
    void copySpecialProperties(Widget* model) override
    {
        seenName = getName();
        seenChildren = getChildrenCount();
        seenSizeType = getSizeType();
        special = static_cast<ProbeWidget*>(model)->special;
    }
};

class WidgetBaseTest : public test::WidgetTest {};

} // namespace

TEST_F(WidgetBaseTest, NewWidgetDefaults)
{
    Widget* w = Widget::create();
    EXPECT_STREQ(w->getName(), "default");
    EXPECT_EQ(w->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(w->getAnchorPoint().y, 0.5f);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isBright());
    EXPECT_FALSE(w->isTouchEnabled());
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_EQ(w->getColor().r, 255);
    EXPECT_EQ(w->getBrightStyle(), kBrightStyleNormal);
    EXPECT_EQ(w->getDescription(), "Widget");
    // A plain widget has no separate renderer and returns itself.
    EXPECT_EQ(w->getVirtualRenderer(), w);
    EXPECT_EQ(w->getChildrenCount(), 0u);

    Layout* l = Layout::create();
    // Unlike a plain widget, a layout is anchored at its edge and keeps its own size, so it
    // extends from its position instead of around it.
    EXPECT_EQ(l->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(l->getSize().width, 0.0f);
    EXPECT_FALSE(l->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(l->getWidgetType(), kWidgetTypeContainer);
    EXPECT_FALSE(l->isClippingEnabled());
    EXPECT_EQ(l->getBackGroundImage(), nullptr);
}

TEST_F(WidgetBaseTest, PercentSizeAndPositionFollowTheParent)
{
    Layout* parent = Layout::create();
    parent->setSize(MMSize(200, 100));
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(kSizePercent);
    child->setSize(MMSize(10, 10));
    // Not in the running scene: the custom size stays until the child enters.
    child->setSizePercent(MMPoint(0.5f, 0.5f));
    EXPECT_EQ(child->getCustomSize().width, 10);
    child->setPositionType(kPositionPercent);
    child->setPositionPercent(MMPoint(0.25f, 0.5f));
    parent->addChild(child);
    // Entering the running scene is what resolves the percentages.
    group->addWidget(parent);
    // Half of 200 x 100 is 100 x 50; the position is 0.25 * 200 = 50 and 0.5 * 100 = 50.
    EXPECT_EQ(child->getSize().width, 100);
    EXPECT_EQ(child->getSize().height, 50);
    EXPECT_EQ(child->getPosition().x, 50);
    EXPECT_EQ(child->getPosition().y, 50);

    // Resizing the parent applies the stored percentages again: 0.5 * 400 = 200 wide and 0.25 *
    // 400 = 100 across.
    parent->setSize(MMSize(400, 60));
    EXPECT_EQ(child->getSize().width, 200);
    EXPECT_EQ(child->getSize().height, 30);
    EXPECT_EQ(child->getPosition().x, 100);
    EXPECT_EQ(child->getPosition().y, 30);

    // A parent of no size gives zero, not a division by zero.
    parent->setSize(MMSize(0, 60));
    EXPECT_EQ(child->getSize().width, 0);
    EXPECT_EQ(child->getPosition().x, 0);

    // Absolute types keep the custom size and position; only the percentages follow.
    Widget* fixed = Widget::create();
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setSize(MMSize(40, 20));
    // On an absolute widget this does not set the size, and the 0.5 is replaced once there is a
    // parent to measure against.
    fixed->setSizePercent(MMPoint(0.5f, 0.5f));
    fixed->setPosition(MMPoint(30, 10));
    parent->setSize(MMSize(200, 100));
    parent->addChild(fixed);
    EXPECT_EQ(fixed->getSize().width, 40);
    // Worked out from the parent's width of 200: 40 / 200 = 0.2 for the size and 30 / 200 = 0.15
    // for the position.
    EXPECT_FLOAT_EQ(fixed->getSizePercent().x, 0.2f);
    EXPECT_FLOAT_EQ(fixed->getPositionPercent().x, 0.15f);
    parent->setSize(MMSize(400, 100));
    EXPECT_EQ(fixed->getPosition().x, 30);
    // With the parent at 400 the same 30 and 40 make 0.075 and 0.1.
    EXPECT_FLOAT_EQ(fixed->getPositionPercent().x, 0.075f);
    EXPECT_FLOAT_EQ(fixed->getSizePercent().x, 0.1f);
}

TEST_F(WidgetBaseTest, CloneCopiesCommonThenOwnPropertiesThenWidgetChildren)
{
    ProbeWidget* model = ProbeWidget::create();
    model->special = 7;
    model->setName("model");
    model->setTag(12);
    model->setActionTag(33);
    model->ignoreContentAdaptWithSize(false);
    model->setSize(MMSize(30, 40));
    model->setSizeType(kSizePercent);
    model->setColor(mmColor3B{10, 20, 30});
    model->setOpacity(99);
    model->setPosition(MMPoint(5, 6));
    model->setTouchEnabled(true);
    LinearLayoutParameter* lp = LinearLayoutParameter::create();
    lp->setGravity(kLinearGravityRight);
    lp->setMargin(Margin(1, 2, 3, 4));
    model->setLayoutParameter(lp);
    Widget* child = Widget::create();
    child->setName("child");
    model->addChild(child);
    // A plain node on the model, there to show that clone() leaves such nodes behind.
    model->addNode(MMSprite::create());
    test::EventLog log;
    model->setTouchEventListener(&log, toucheventselector(test::EventLog::onTouch));

    ProbeWidget* copy = static_cast<ProbeWidget*>(model->clone());
    // The name is already there, so common properties are copied before the class's own.
    EXPECT_EQ(copy->seenName, "model");
    // No children yet: they are cloned after the class's own properties.
    EXPECT_EQ(copy->seenChildren, 0u);
    // The model's percent type arrives later, as the check on the finished copy shows. Until then
    // copySpecialProperties works on a copy with an absolute size.
    EXPECT_EQ(copy->seenSizeType, kSizeAbsolute);
    EXPECT_EQ(copy->special, 7);
    EXPECT_STREQ(copy->getName(), "model");
    EXPECT_EQ(copy->getTag(), 12);
    EXPECT_EQ(copy->getActionTag(), 33);
    EXPECT_EQ(copy->getSize().width, 30);
    EXPECT_EQ(copy->getSizeType(), kSizePercent);
    EXPECT_EQ(copy->getColor().g, 20);
    EXPECT_EQ(copy->getOpacity(), 99);
    EXPECT_EQ(copy->getPosition().x, 5);
    EXPECT_TRUE(copy->isTouchEnabled());
    LinearLayoutParameter* clp = dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter(kLayoutParameterLinear));
    ASSERT_NE(clp, nullptr);
    // The parameter is cloned, not shared, so changing the copy's layout leaves the model's alone.
    EXPECT_NE(clp, lp);
    EXPECT_EQ(clp->getGravity(), kLinearGravityRight);
    // Margin takes left, top, right, bottom, so the bottom is the fourth value.
    EXPECT_EQ(clp->getMargin().bottom, 4);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_STREQ(static_cast<Widget*>(copy->getChildren()->objectAtIndex(0))->getName(), "child");
    // A child of the same name but a different object: the clone goes down through the widget
    // children.
    EXPECT_NE(copy->getChildren()->objectAtIndex(0), child);
    EXPECT_EQ(copy->getNodes()->count(), 0u);

    // No listener came along: a touch the clone takes reports nothing.
    copy->setSizeType(kSizeAbsolute);
    copy->setPosition(MMPoint(100, 100));
    group->addWidget(copy);
    tap(100, 100);
    // Shows that the tap did reach the clone, so the empty log means a missing listener and not a
    // miss.
    EXPECT_TRUE(copy->isHitted());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(WidgetBaseTest, DisabledWidgetsAreNeitherDrawnNorTouchedInvisibleOnesStillTakeTouches)
{
    std::string red = solidPng("w/red.png", 64, 32, 255, 0, 0);
    Layout* parent = Layout::create();
    parent->setSize(MMSize(320, 320));
    ImageView* image = ImageView::create();
    image->loadTexture(red.c_str());
    image->setPosition(MMPoint(100, 100));
    image->setTouchEnabled(true);
    test::EventLog log;
    image->setTouchEventListener(&log, toucheventselector(test::EventLog::onTouch));
    parent->addChild(image);
    group->addWidget(parent);
    frame();
    EXPECT_EQ(pixelAt(100, 100), "255,0,0");

    parent->setEnabled(false);
    // isEnabled() takes the ancestors into account: only the parent was switched off, yet the
    // image answers false.
    EXPECT_FALSE(image->isEnabled());
    frame();
    EXPECT_EQ(pixelAt(100, 100), "0,0,0");
    // The same spot takes touches again later, so it is the disabled parent that blocks this tap.
    tap(100, 100);
    EXPECT_TRUE(log.events.empty());

    parent->setEnabled(true);
    // Hiding stops only the drawing; the image keeps its place in the touch search.
    image->setVisible(false);
    frame();
    EXPECT_EQ(pixelAt(100, 100), "0,0,0");
    tap(100, 100);
    // Both entries come from the last tap, since the log was still empty before it.
    EXPECT_EQ(log.joined(), "touch:0 touch:2");
}

TEST_F(WidgetBaseTest, TouchSequenceFollowsTheFingerAndStopsAtClippingAncestors)
{
    Layout* clip = Layout::create();
    // The layout extends from its position, so it covers 50..150 both ways.
    clip->setSize(MMSize(100, 100));
    clip->setPosition(MMPoint(50, 50));
    clip->setClippingEnabled(true);
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setSize(MMSize(80, 80));
    w->setPosition(MMPoint(100, 50));  // world x 110..190: partly outside the layout (50..150)
    w->setTouchEnabled(true);
    test::EventLog log;
    w->setTouchEventListener(&log, toucheventselector(test::EventLog::onTouch));
    clip->addChild(w);
    group->addWidget(clip);

    // Began inside, left the widget, ended outside: began, moved, canceled.
    touch(kBegin, 130, 100);
    EXPECT_TRUE(w->isFocused());
    EXPECT_EQ(w->getBrightStyle(), kBrightStyleHighlight);
    // 105 is left of the widget's edge at 110: the move is still reported, but focus and highlight
    // are dropped.
    touch(kMove, 105, 100);
    EXPECT_FALSE(w->isFocused());
    EXPECT_EQ(w->getBrightStyle(), kBrightStyleNormal);
    touch(kEnd, 105, 100);
    // Without focus at the end the widget reports canceled (3) and not ended (2).
    EXPECT_EQ(log.joined(), "touch:0 touch:1 touch:3");

    // Inside the widget but outside its clipping ancestor: not taken.
    log.clear();
    // 170 is within the widget's 110..190 but past the layout's edge at 150, where it is clipped
    // away.
    touch(kBegin, 170, 100);
    touch(kEnd, 170, 100);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(w->isAffectByClipping());

    // Cancelled by the system: canceled, whatever the focus.
    touch(kBegin, 120, 100);
    // The finger is still on the widget, so an ordinary end would have reported 2.
    touch(kCancel, 120, 100);
    EXPECT_EQ(log.joined(), "touch:0 touch:3");
}

TEST_F(WidgetBaseTest, WidgetChildrenAndPlainNodesAreKeptApart)
{
    Widget* w = Widget::create();
    Widget* a = Widget::create();
    a->setTag(5);
    a->setName("a");
    MMSprite* sprite = MMSprite::create();
    // The same tag as the widget child, so the lookups below can tell the two lists apart.
    sprite->setTag(5);
    w->addChild(a);
    w->addChild(sprite);  // a plain node given to addChild goes with the nodes
    // The last two arguments are the z-order and the tag, and the 9 is used for the removal below.
    w->addNode(MMSprite::create(), 0, 9);
    EXPECT_EQ(w->getChildrenCount(), 1u);
    EXPECT_EQ(w->getNodes()->count(), 2u);
    EXPECT_EQ(w->getChildByTag(5), a);
    EXPECT_EQ(w->getNodeByTag(5), sprite);
    EXPECT_EQ(w->getChildByName("a"), a);
    EXPECT_EQ(w->getChildByName("b"), nullptr);

    // Clears the widget list only; plain nodes stay attached and have to be removed on their own.
    w->removeAllChildren();
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(w->getNodes()->count(), 2u);
    EXPECT_EQ(sprite->getParent(), w);
    w->removeNodeByTag(9);
    EXPECT_EQ(w->getNodes()->count(), 1u);
    // removeChild also finds a plain node, just as addChild accepted one.
    w->removeChild(sprite);
    EXPECT_EQ(w->getNodes()->count(), 0u);
}

TEST_F(WidgetBaseTest, LayoutParametersCloneUnplacedAndCopyOnlyTheMarginAcrossKinds)
{
    EXPECT_EQ(MarginZero.left, 0);
    EXPECT_EQ(MarginZero.top, 0);
    EXPECT_EQ(MarginZero.right, 0);
    EXPECT_EQ(MarginZero.bottom, 0);

    RelativeLayoutParameter* r = RelativeLayoutParameter::create();
    EXPECT_EQ(r->getAlign(), kRelativeAlignNone);
    EXPECT_STREQ(r->getRelativeName(), "");
    EXPECT_FALSE(r->isPlaced());
    r->setAlign(kRelativeAlignBelowCenter);
    r->setRelativeName("me");
    r->setRelativeToWidgetName("you");
    r->setMargin(Margin(1, 2, 3, 4));
    r->setPlaced(true);
    RelativeLayoutParameter* rc = static_cast<RelativeLayoutParameter*>(r->clone());
    // Being placed belongs to one layout pass of the original, so the clone starts unplaced
    // although the rest is copied.
    EXPECT_FALSE(rc->isPlaced());
    EXPECT_EQ(rc->getAlign(), kRelativeAlignBelowCenter);
    EXPECT_STREQ(rc->getRelativeName(), "me");
    EXPECT_STREQ(rc->getRelativeToWidgetName(), "you");
    EXPECT_EQ(rc->getMargin().right, 3);

    LinearLayoutParameter* l = LinearLayoutParameter::create();
    EXPECT_EQ(l->getGravity(), kLinearGravityNone);
    // Across kinds only the margin is common: the gravity stays at none while the top margin
    // becomes 2.
    l->copyProperties(r);
    EXPECT_EQ(l->getGravity(), kLinearGravityNone);
    EXPECT_EQ(l->getMargin().top, 2);

    // One parameter per type: a second of the same type replaces the first.
    Widget* w = Widget::create();
    // Null has to be tolerated and must not disturb the parameters set after it.
    w->setLayoutParameter(nullptr);
    w->setLayoutParameter(l);
    w->setLayoutParameter(r);
    LinearLayoutParameter* l2 = LinearLayoutParameter::create();
    w->setLayoutParameter(l2);
    // l2 takes the place of l because both are linear; r is kept under its own type.
    EXPECT_EQ(w->getLayoutParameter(kLayoutParameterLinear), l2);
    EXPECT_EQ(w->getLayoutParameter(kLayoutParameterRelative), r);
    EXPECT_EQ(w->getLayoutParameter(kLayoutParameterNone), nullptr);
}

TEST_F(WidgetBaseTest, EveryWidgetClassIsMadeByNameThroughTheObjectFactory)
{
    using extension::ObjectFactory;
    for (const char* name : {"Layout", "ImageView", "Button", "CheckBox", "Label", "LabelAtlas", "LabelBMFont",
                             "LoadingBar", "Slider", "TextField", "ScrollView", "ListView", "PageView"}) {
        // The cast gives null both when the factory knows no such name and when it makes something
        // that is not a widget.
        Widget* w = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(w, nullptr) << name;
        // The description has to equal the name the class is registered under.
        EXPECT_EQ(w->getDescription(), name);
        // The object is already in an autorelease pool, so the caller has no reference to give up.
        EXPECT_GT(w->autoreleaseCount(), 0u) << name;
    }
    // createGUI accepts a name that differs from the class name: "Panel" yields a Layout.
    EXPECT_EQ(dynamic_cast<Layout*>(ObjectFactory::getInstance()->createGUI("Panel"))->getDescription(), "Layout");
    // Names the factory does not know give null, and that includes the base class itself.
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("Widget"), nullptr);
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("RichText"), nullptr);
}
