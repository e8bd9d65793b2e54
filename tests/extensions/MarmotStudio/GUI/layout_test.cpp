/*
 * Drives layouts through a test window and checks where children land, what gets clipped and how
 * backgrounds are painted. The fixture builds fixed-size widgets and coloured layouts; most tests
 * add them to the group, run a frame and compare positions, node state or pixels read back from
 * the screen. Placement that needs no drawing is tested by calling doLayout() directly. The
 * expected numbers rest on two anchors: a plain widget's position is its centre, a layout's is its
 * bottom-left corner. Default parameters exist only once a child has been added, so margins and
 * alignments are set after that.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/misc_nodes/MMClippingNode.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

class LayoutTest : public test::WidgetTest {
protected:
    // Content adaption goes off before the size is set, so that the widget keeps w x h and the
    // expected positions can be worked out by hand.
    Widget* child(float w, float h)
    {
        Widget* c = Widget::create();
        c->ignoreContentAdaptWithSize(false);
        c->setSize(MMSize(w, h));
        return c;
    }
    Layout* layout(float w, float h, LayoutType type)
    {
        Layout* l = Layout::create();
        l->setSize(MMSize(w, h));
        l->setLayoutType(type);
        return l;
    }
    // The cast relies on the lookup by kind: what is stored under the linear kind is a
    // LinearLayoutParameter. The result is null for a child that has none, as in an absolute
    // layout.
    LinearLayoutParameter* linear(Widget* w)
    {
        return static_cast<LinearLayoutParameter*>(w->getLayoutParameter(kLayoutParameterLinear));
    }
    RelativeLayoutParameter* relative(Widget* w)
    {
        return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter(kLayoutParameterRelative));
    }
    // A colour layout of w x h at (x, y), colour c.
    Layout* panel(float x, float y, float w, float h, mmColor3B c)
    {
        // The position is the bottom-left corner, so panel(250, 250, 20, 20, c) added to the group
        // fills 250..270 both ways.
        Layout* l = Layout::create();
        l->setSize(MMSize(w, h));
        l->setPosition(MMPoint(x, y));
        l->setBackGroundColorType(kLayoutColorSolid);
        l->setBackGroundColor(c);
        return l;
    }
};

} // namespace

// Children stack from the top edge down and sit at the left without a gravity. Here a takes y
// 200..300 (centre 250) and b takes 100..200 (centre 150). The gap before a child is the previous
// one's bottom margin plus its own top margin.
TEST_F(LayoutTest, LinearVerticalPlacesTopDownWithGravityAndMargins)
{
    Layout* l = layout(200, 300, kLayoutLinearVertical);
    Widget* a = child(40, 100);
    Widget* b = child(40, 100);
    Widget* c = child(40, 20);
    Widget* d = child(40, 20);
    l->addChild(a);
    l->addChild(b);
    l->addChild(c);
    l->addChild(d);
    // Fatal on failure, because the lines below dereference the parameters.
    ASSERT_NE(linear(a), nullptr);  // supplied on adding
    // Margin takes left, top, right, bottom, so this is 7 points below b.
    linear(b)->setMargin(Margin(0, 0, 0, 7));
    linear(c)->setGravity(kLinearGravityRight);
    linear(c)->setMargin(Margin(10, 5, 0, 0));
    linear(d)->setGravity(kLinearGravityCenterHorizontal);
    group->addWidget(l);
    frame();
    // The frame itself carried out the pending layout; nothing here calls doLayout().
    EXPECT_FALSE(l->isLayoutDirty());
    EXPECT_EQ(a->getPosition().x, 20);
    EXPECT_EQ(a->getPosition().y, 250);
    EXPECT_EQ(b->getPosition().y, 150);
    // The right gravity keeps the left margin: 10 points past the right edge.
    EXPECT_EQ(c->getPosition().x, 200 - 20 + 10);
    // b ends at y 100. Less b's bottom margin 7, c's top margin 5 and half of c's height 10, the
    // centre is 78 and c ends at 68.
    EXPECT_EQ(c->getPosition().y, 100 - 7 - 5 - 10);
    EXPECT_EQ(d->getPosition().x, 100);
    // No margin lies between c and d, so d's centre is 68 less half its height, 58.
    EXPECT_EQ(d->getPosition().y, 78 - 10 - 10);
}

TEST_F(LayoutTest, LinearHorizontalPlacesLeftToRight)
{
    Layout* l = layout(300, 100, kLayoutLinearHorizontal);
    Widget* a = child(50, 40);
    Widget* b = child(50, 40);
    Widget* c = child(50, 40);
    l->addChild(a);
    l->addChild(b);
    l->addChild(c);
    linear(a)->setMargin(Margin(0, 3, 6, 0));
    linear(b)->setMargin(Margin(4, 0, 0, 0));
    linear(b)->setGravity(kLinearGravityBottom);
    linear(c)->setGravity(kLinearGravityCenterVertical);
    group->addWidget(l);
    frame();
    EXPECT_EQ(a->getPosition().x, 25);
    // Without a gravity the child hangs from the top: 100 less half its height 20 and its top
    // margin 3 is 77.
    EXPECT_EQ(a->getPosition().y, 100 - 20 - 3);
    // Previous right edge + its right margin + own left margin.
    EXPECT_EQ(b->getLeftInParent(), 50 + 6 + 4);
    EXPECT_EQ(b->getPosition().y, 20);
    // b spans 60..110, and neither b's right margin nor c's left margin is set, so c starts where
    // b ends.
    EXPECT_EQ(c->getLeftInParent(), 110);
    EXPECT_EQ(c->getPosition().y, 50);
}

TEST_F(LayoutTest, RelativePlacementTable)
{
    // A sibling 40 x 20 at the centre of a 200 x 100 layout (edges 80, 120, 40,
    // 60); the child is 20 x 10 with margins left 1, top 2, right 3, bottom 4.
    struct Case {
        RelativeAlign align;
        float left, bottom;  // the child's edges before the margin
        float dx, dy;        // what the margin adds
    };
    // The margin that counts is the one on the aligned side: left adds 1, right takes 3, top takes
    // 2, bottom adds 4, and a centred axis uses none. Next to a sibling it is the side facing it,
    // so "above" uses the bottom margin and "left of" the right one. For kRelativeAlignAboveLeft
    // the edges are 80 and 60, and the centre lands at 80 + 10 + 1 = 91 and 60 + 5 + 4 = 69.
    const Case cases[] = {
        {kRelativeAlignNone, 0, 90, 1, -2},
        {kRelativeAlignParentTopLeft, 0, 90, 1, -2},
        {kRelativeAlignParentTopCenterHorizontal, 90, 90, 0, -2},
        {kRelativeAlignParentTopRight, 180, 90, -3, -2},
        {kRelativeAlignParentLeftCenterVertical, 0, 45, 1, 0},
        {kRelativeAlignParentCenter, 90, 45, 0, 0},
        {kRelativeAlignParentRightCenterVertical, 180, 45, -3, 0},
        {kRelativeAlignParentLeftBottom, 0, 0, 1, 4},
        {kRelativeAlignParentBottomCenterHorizontal, 90, 0, 0, 4},
        {kRelativeAlignParentRightBottom, 180, 0, -3, 4},
        {kRelativeAlignAboveLeft, 80, 60, 1, 4},
        {kRelativeAlignAboveCenter, 90, 60, 0, 4},
        {kRelativeAlignAboveRight, 100, 60, -3, 4},
        {kRelativeAlignLeftOfTop, 60, 50, -3, -2},
        {kRelativeAlignLeftOfCenter, 60, 45, -3, 0},
        {kRelativeAlignLeftOfBottom, 60, 40, -3, 4},
        {kRelativeAlignRightOfTop, 120, 50, 1, -2},
        {kRelativeAlignRightOfCenter, 120, 45, 1, 0},
        {kRelativeAlignRightOfBottom, 120, 40, 1, 4},
        {kRelativeAlignBelowLeft, 80, 30, 1, -2},
        {kRelativeAlignBelowCenter, 90, 30, 0, -2},
        {kRelativeAlignBelowRight, 100, 30, -3, -2},
    };
    for (const Case& k : cases) {
        // Built anew for each case, so that no placement or placed mark carries over from the case
        // before.
        Layout* l = layout(200, 100, kLayoutRelative);
        Widget* c = child(20, 10);
        Widget* s = child(40, 20);
        l->addChild(c);  // the sibling comes later in the array
        l->addChild(s);
        relative(s)->setRelativeName("s");
        relative(s)->setAlign(kRelativeAlignParentCenter);
        // Set for the parent alignments too, where naming a sibling must not change the result.
        relative(c)->setRelativeToWidgetName("s");
        relative(c)->setAlign(k.align);
        relative(c)->setMargin(Margin(1, 2, 3, 4));
        // Called directly because this layout is in no group and a frame would not reach it. The
        // child stands before its sibling in the array, so its place can be found only after the
        // sibling further on has been placed.
        l->doLayout();
        // Half of the child's 20 x 10 size turns the edges in the table into the centre that
        // getPosition() gives.
        EXPECT_EQ(c->getPosition().x, k.left + 10 + k.dx) << "align " << k.align;
        EXPECT_EQ(c->getPosition().y, k.bottom + 5 + k.dy) << "align " << k.align;
        EXPECT_TRUE(relative(c)->isPlaced());
    }
}

// Here a and b refer to each other, self refers to itself and lost to a name no sibling has, so
// none of them has a placed sibling to start from. doLayout() must return all the same, leaving
// them at the origin moved by the margins that their alignment uses.
TEST_F(LayoutTest, RelativeCyclesAndMissingSiblingsEndAtTheMargins)
{
    Layout* l = layout(200, 100, kLayoutRelative);
    Widget* a = child(20, 10);
    Widget* b = child(20, 10);
    Widget* self = child(20, 10);
    Widget* lost = child(20, 10);
    l->addChild(a);
    l->addChild(b);
    l->addChild(self);
    l->addChild(lost);
    relative(a)->setRelativeName("a");
    relative(a)->setRelativeToWidgetName("b");
    relative(a)->setAlign(kRelativeAlignBelowLeft);
    relative(a)->setMargin(Margin(5, 6, 0, 0));
    relative(b)->setRelativeName("b");
    relative(b)->setRelativeToWidgetName("a");
    relative(b)->setAlign(kRelativeAlignAboveLeft);
    relative(self)->setRelativeName("self");
    relative(self)->setRelativeToWidgetName("self");
    relative(self)->setAlign(kRelativeAlignRightOfCenter);
    relative(lost)->setRelativeToWidgetName("nobody");
    relative(lost)->setAlign(kRelativeAlignAboveLeft);
    relative(lost)->setMargin(Margin(7, 0, 0, 8));
    l->doLayout();
    EXPECT_EQ(a->getPosition().x, 5);
    // The top margin pushes down from 0, hence -6. No half size is added, unlike in a placement
    // that was resolved.
    EXPECT_EQ(a->getPosition().y, -6);
    EXPECT_EQ(b->getPosition().x, 0);
    EXPECT_EQ(self->getPosition().y, 0);
    EXPECT_EQ(lost->getPosition().x, 7);
    // Aligning above uses the bottom margin, which pushes up.
    EXPECT_EQ(lost->getPosition().y, 8);
    // Widgets in a cycle count as placed as well, so they do not stay pending.
    EXPECT_TRUE(relative(a)->isPlaced());
    EXPECT_TRUE(relative(self)->isPlaced());
}

TEST_F(LayoutTest, ChangingTheLayoutTypeSuppliesParametersAndKeepsExistingOnes)
{
    Layout* l = layout(100, 100, kLayoutAbsolute);
    Widget* a = child(10, 10);
    Widget* b = child(10, 10);
    LinearLayoutParameter* own = LinearLayoutParameter::create();
    own->setGravity(kLinearGravityRight);
    b->setLayoutParameter(own);
    l->addChild(a);
    l->addChild(b);
    // An absolute layout places nothing by parameters and supplies none on adding.
    EXPECT_EQ(linear(a), nullptr);
    l->setLayoutType(kLayoutLinearVertical);
    EXPECT_NE(linear(a), nullptr);
    // Compares pointers: the parameter set beforehand, with its right gravity, must survive and
    // not be replaced by a default one.
    EXPECT_EQ(linear(b), own);
    l->setLayoutType(kLayoutRelative);
    EXPECT_NE(relative(a), nullptr);
}

// The clipping layout covers 50..150 both ways and its red child 0..300, so red beyond those edges
// means that the clipping failed. Both ways of clipping have to give the same pixels.
TEST_F(LayoutTest, StencilAndScissorClippingByPixels)
{
    for (LayoutClippingType type : {kLayoutClippingStencil, kLayoutClippingScissor}) {
        // Removes the widgets of the round before, so that the second type is judged by its own
        // drawing.
        group->clear();
        Layout* clip = Layout::create();
        clip->setSize(MMSize(100, 100));
        clip->setPosition(MMPoint(50, 50));
        clip->setClippingType(type);
        clip->setClippingEnabled(true);
        clip->addChild(panel(-50, -50, 300, 300, mmColor3B{255, 0, 0}));
        group->addWidget(clip);
        group->addWidget(panel(250, 250, 20, 20, mmColor3B{0, 255, 0}));  // drawn after, unclipped
        frame();
        EXPECT_EQ(pixelAt(60, 60), "255,0,0") << type;
        EXPECT_EQ(pixelAt(148, 148), "255,0,0") << type;
        EXPECT_EQ(pixelAt(40, 100), "0,0,0") << type;
        EXPECT_EQ(pixelAt(160, 100), "0,0,0") << type;
        EXPECT_EQ(pixelAt(100, 170), "0,0,0") << type;
        // The green panel lies outside the clipping rectangle, so it would vanish if the clipping
        // stayed on after its layout was drawn.
        EXPECT_EQ(pixelAt(260, 260), "0,255,0") << type;
    }
    EXPECT_EQ(Layout::getStencilBits(), 8);
}

TEST_F(LayoutTest, NestedScissorIsCutToTheOuterAndLeavesTheTestToIt)
{
    Layout* outer = Layout::create();
    outer->setSize(MMSize(200, 200));
    outer->setPosition(MMPoint(20, 20));
    outer->setClippingType(kLayoutClippingScissor);
    outer->setClippingEnabled(true);
    Layout* inner = Layout::create();
    inner->setSize(MMSize(100, 100));
    inner->setPosition(MMPoint(150, -30));  // reaches past the outer's right and bottom
    inner->setClippingType(kLayoutClippingScissor);
    inner->setClippingEnabled(true);
    inner->addChild(panel(-100, -100, 400, 400, mmColor3B{255, 0, 0}));
    outer->addChild(inner);
    // Drawn after the inner layout: clipped by the outer only.
    Layout* after = panel(0, 150, 300, 20, mmColor3B{0, 0, 255});
    after->setZOrder(1);
    outer->addChild(after);
    group->addWidget(outer);
    frame();

    // On screen the inner layout spans x 170..270 and y -10..90, the outer one 20..220 both ways.
    // What they share is 170..220 by 20..90, which is 50 x 70.
    MMRect r = inner->getClippingRect();
    EXPECT_EQ(r.origin.x, 170);
    EXPECT_EQ(r.origin.y, 20);
    EXPECT_EQ(r.size.width, 50);
    EXPECT_EQ(r.size.height, 70);
    EXPECT_EQ(pixelAt(175, 25), "255,0,0");
    EXPECT_EQ(pixelAt(165, 25), "0,0,0");
    EXPECT_EQ(pixelAt(175, 95), "0,0,0");
    EXPECT_EQ(pixelAt(230, 50), "0,0,0");
    // Blue here shows that the inner rectangle is no longer in force. The black pixel at x 230
    // below shows that the scissor test is still on, with the outer rectangle.
    EXPECT_EQ(pixelAt(30, 180), "0,0,255");
    EXPECT_EQ(pixelAt(210, 180), "0,0,255");
    EXPECT_EQ(pixelAt(230, 180), "0,0,0");

    // Moving the outer layout moves the rectangles with it.
    outer->setPosition(MMPoint(40, 20));
    frame();
    // The outer layout's new x 40 plus the inner one's 150.
    EXPECT_EQ(inner->getClippingRect().origin.x, 190);
    EXPECT_EQ(pixelAt(195, 25), "255,0,0");
}

TEST_F(LayoutTest, StencilNestedDeeperThanTheBitsDrawsTheDeepestUnclipped)
{
    // Nine layouts inside each other, each 10 points smaller on every side.
    Layout* parent = nullptr;
    Layout* deepest = nullptr;
    for (int i = 0; i < 9; ++i) {
        Layout* l = Layout::create();
        // Layout i spans 60 + 10 * i to 260 - 10 * i on screen: the first 60..260, the eighth (i =
        // 7) 130..190.
        float size = 200 - 20 * i;
        l->setSize(MMSize(size, size));
        l->setPosition(i == 0 ? MMPoint(60, 60) : MMPoint(10, 10));
        // With no type set the layout clips by stencil, one bit for each level. Eight bits serve
        // eight levels, which leaves none for the ninth.
        l->setClippingEnabled(true);
        if (parent) {
            parent->addChild(l);
        } else {
            group->addWidget(l);
        }
        parent = l;
        deepest = l;
    }
    // The ninth layout spans 140..180; its child reaches 135..195, past the
    // eighth (130..190) too.
    deepest->addChild(panel(-5, -5, 60, 60, mmColor3B{255, 0, 0}));
    frame();
    EXPECT_EQ(pixelAt(160, 160), "255,0,0");
    EXPECT_EQ(pixelAt(185, 160), "255,0,0");  // outside the ninth: unclipped by it
    EXPECT_EQ(pixelAt(137, 160), "255,0,0");
    EXPECT_EQ(pixelAt(192, 160), "0,0,0");    // outside the eighth: still clipped

    // With one layout less every level clips.
    Layout* eighth = static_cast<Layout*>(deepest->getParent());
    // This reference keeps the ninth layout alive while it is taken out; the release() at the end
    // of the test gives it back.
    deepest->retain();
    eighth->removeChild(deepest);
    eighth->addChild(panel(5, 5, 60, 60, mmColor3B{0, 255, 0}));  // 135..195 in the eighth (130..190)
    frame();
    EXPECT_EQ(pixelAt(185, 160), "0,255,0");
    EXPECT_EQ(pixelAt(192, 160), "0,0,0");
    deepest->release();
}

TEST_F(LayoutTest, ClippingRectangleStartsAtTheParentsBottomAndStencilFollowsTheSwitch)
{
    Layout* outer = Layout::create();
    outer->setSize(MMSize(100, 100));
    outer->setPosition(MMPoint(50, 50));
    outer->setClippingEnabled(true);  // stencil: the inner still has to cut its rectangle
    Layout* inner = Layout::create();
    inner->setSize(MMSize(50, 50));
    inner->setPosition(MMPoint(10, -20));
    inner->setClippingType(kLayoutClippingScissor);
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    group->addWidget(outer);
    frame();
    // The inner layout spans y 30..80 on screen and the outer one starts at 50, so the lower 20
    // points are cut off and 30 remain.
    MMRect r = inner->getClippingRect();
    EXPECT_EQ(r.origin.x, 60);
    EXPECT_EQ(r.origin.y, 50);
    EXPECT_EQ(r.size.height, 30);

    MMDrawNode* stencil = outer->getClippingStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_TRUE(stencil->isRunning());
    // Held by the test so that the stencil can still be examined after the layout has dropped it.
    stencil->retain();
    outer->setClippingEnabled(false);
    EXPECT_EQ(outer->getClippingStencil(), nullptr);
    EXPECT_FALSE(stencil->isRunning());
    // Only the test's own reference is left, so switching off released what the layout held.
    EXPECT_EQ(stencil->retainCount(), 1u);
    stencil->release();
    outer->setClippingEnabled(true);
    ASSERT_NE(outer->getClippingStencil(), nullptr);
    // No frame has run since the switch, so enabling on a running layout has to start the new
    // stencil at once.
    EXPECT_TRUE(outer->getClippingStencil()->isRunning());
}

TEST_F(LayoutTest, BackgroundColourSolidThenGradientAndImage)
{
    Layout* l = Layout::create();
    l->setSize(MMSize(100, 100));
    l->setPosition(MMPoint(10, 10));
    // The colours and the vector are given before any type is chosen, so they have to be kept
    // until the renderer for that type is made. One colour serves the solid type, the pair serves
    // the gradient.
    l->setBackGroundColor(mmColor3B{0, 0, 255});
    l->setBackGroundColor(mmColor3B{255, 0, 0}, mmColor3B{0, 255, 0});
    l->setBackGroundColorVector(MMPoint(0, 1));
    l->setBackGroundColorType(kLayoutColorSolid);
    group->addWidget(l);
    frame();
    EXPECT_EQ(pixelAt(50, 50), "0,0,255");
    EXPECT_NE(l->getColorRenderer(), nullptr);

    // Retained across the change of type, so that its parent can be read after the layout has let
    // it go.
    MMLayerColor* solid = l->getColorRenderer();
    solid->retain();
    l->setBackGroundColorType(kLayoutColorGradient);
    EXPECT_EQ(l->getColorRenderer(), nullptr);
    EXPECT_EQ(solid->getParent(), nullptr);
    solid->release();
    MMLayerGradient* gradient = l->getGradientRenderer();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getZOrder(), -2);
    frame();
    // Vector (0, 1): the start colour (red) at the bottom, the end (green) at the top.
    EXPECT_GT(harness->pixel(60, 12)[0], 200);
    EXPECT_GT(harness->pixel(60, 108)[1], 200);

    std::string img = solidPng("w/yellow.png", 20, 20, 255, 255, 0);
    l->setBackGroundImage(img.c_str());
    l->setBackGroundImage("");  // ignored
    frame();
    // A 20 x 20 image centred in the layout covers 50..70, which leaves x 30 outside it.
    EXPECT_EQ(pixelAt(60, 60), "255,255,0");  // centred, its own size
    EXPECT_NE(pixelAt(30, 60), "255,255,0");
    l->setBackGroundImageScale9Enabled(true);
    frame();
    EXPECT_EQ(pixelAt(15, 60), "255,255,0");  // stretched to the layout
    l->setBackGroundColorType(kLayoutColorNone);
    EXPECT_EQ(l->getGradientRenderer(), nullptr);
}

TEST_F(LayoutTest, StencilLayoutInsideAClippingNodeIsClippedByBoth)
{
    // The clipping node keeps the left half of the window; the layout 100..220.
    MMDrawNode* shape = MMDrawNode::create();
    MMPoint half[4] = {MMPoint(0, 0), MMPoint(160, 0), MMPoint(160, 320), MMPoint(0, 320)};
    shape->drawPolygon(half, 4, mmc4f(1, 1, 1, 1), 0, mmc4f(1, 1, 1, 1));
    MMClippingNode* clipper = MMClippingNode::create(shape);
    Layout* l = Layout::create();
    l->setSize(MMSize(120, 100));
    l->setPosition(MMPoint(100, 100));
    l->setClippingEnabled(true);
    l->addChild(panel(-100, -100, 400, 400, mmColor3B{255, 0, 0}));
    clipper->addChild(l);
    // Drawn after the layout, still inside the clipping node.
    Layout* after = panel(0, 250, 320, 20, mmColor3B{0, 0, 255});
    after->setZOrder(1);
    clipper->addChild(after);
    // The clipping node is no widget, so it goes into the scene and not into the group.
    scene->addChild(clipper);
    frame();
    EXPECT_EQ(pixelAt(120, 150), "255,0,0");
    EXPECT_EQ(pixelAt(180, 150), "0,0,0");
    EXPECT_EQ(pixelAt(90, 150), "0,0,0");
    EXPECT_EQ(pixelAt(100, 260), "0,0,255");
    // The blue panel reaches x 320, so black here shows that the clipping node's own mask is in
    // force again after the nested layout has used the stencil.
    EXPECT_EQ(pixelAt(200, 260), "0,0,0");
}
