/*
 * Checks the layer classes by their vertex and colour arrays, by pixels read back from a headless
 * frame, and by the input callbacks they receive. The input tests use a MMLayer subclass that
 * appends a line to one shared log for each callback it overrides, so an expected list fixes both
 * which layer was reached and in what order. Since that log outlives a test, it is cleared before
 * the input whose result is compared. Mouse positions count y from the top of the window, while
 * node positions and the pixels read back count it from the bottom.
 */
#include <gtest/gtest.h>

#include "tests/support/GLTestContext.h"
#include "tests/support/HeadlessHarness.h"
#include "marmot/MMDirector.h"
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerMultiplex.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/touch_dispatcher/MMTouch.h"

#include <cmath>
#include <string>
#include <vector>

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

// Order matters here: the tests compare the whole list, so an extra or swapped callback fails
// them.
std::vector<std::string> g_touches;

// The all-at-once mode logs only the start of a touch, because no matching end callback is
// overridden.
class Recorder : public MMLayer {
public:
    // `claim` becomes the answer of mmTouchBegan: true takes the touch, so its end comes to this
    // layer too. The result is autoreleased, so a caller that needs it beyond its parent's hold
    // must retain it.
    static Recorder* make(const char* name, bool claim = true)
    {
        Recorder* r = new Recorder();
        r->init();
        r->m_name = name;
        r->m_claim = claim;
        r->autorelease();
        return r;
    }
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        g_touches.push_back(m_name + " began");
        return m_claim;
    }
    void mmTouchEnded(MMTouch* t, MMEvent*) override
    {
        // Rounded to whole numbers so that the log can be compared as text, free of float noise.
        MMPoint p = convertTouchToNodeSpace(t);
        g_touches.push_back(m_name + " ended " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)));
    }
    void mmTouchesBegan(MMSet*, MMEvent*) override { g_touches.push_back(m_name + " touches began"); }
    void keyBackClicked() override { g_touches.push_back(m_name + " back"); }

private:
    std::string m_name;
    bool m_claim = true;
};

// Compares red, green and blue only; alpha is ignored. The bytes widen to int before the
// subtraction, so a channel below its target gives a negative difference rather than wrapping.
bool near(const std::array<std::uint8_t, 4>& px, int r, int g, int b, int tolerance = 3)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

std::string str(const std::array<std::uint8_t, 4>& px)
{
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

} // namespace

TEST(LayerColor, SquareFollowsColourOpacityAndSize)
{
    // The layer takes its shader program from the cache.
    ASSERT_TRUE(marmot::test::ensureGLContext());
    // No size is given, so the layer takes the window's.
    MMLayerColor* layer = MMLayerColor::create(mmc4(0, 0, 0, 128));
    MMSize win = MMDirector::sharedDirector()->getWinSize();
    EXPECT_FLOAT_EQ(layer->getContentSize().width, win.width);
    // 128 / 255 = 0.50196: the byte opacity is stored as a fraction.
    EXPECT_NEAR(layer->getSquareColors()[3].a, 0.50196f, 1e-5);
    EXPECT_EQ(layer->getBlendFunc().src, MM_GL_SRC_ALPHA);
    EXPECT_EQ(layer->getBlendFunc().dst, MM_GL_ONE_MINUS_SRC_ALPHA);
    layer->setContentSize(MMSize(100, 50));
    // Corner order: 1 is bottom right, 2 top left, 3 top right.
    const mmVertex2F* v = layer->getSquareVertices();
    EXPECT_FLOAT_EQ(v[1].x, 100);
    EXPECT_FLOAT_EQ(v[2].y, 50);
    EXPECT_FLOAT_EQ(v[3].x, 100);
    EXPECT_FLOAT_EQ(v[3].y, 50);
    layer->setColor(mmc3(255, 0, 0));
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].r, 1);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
}

TEST(LayerGradient, CornerColoursFollowTheVector)
{
    ASSERT_TRUE(marmot::test::ensureGLContext());
    MMLayerGradient* g = MMLayerGradient::create(mmc4(255, 0, 0, 255), mmc4(0, 0, 255, 255), MMPoint(1, 0));
    // The pointer is kept across the setters below, so the checks rely on the layer rewriting its
    // colours in place.
    const mmColor4F* c = g->getSquareColors();
    // Left corners (0 and 2) start, right corners (1 and 3) end.
    EXPECT_NEAR(c[0].r, 1, 1e-6);
    EXPECT_NEAR(c[2].r, 1, 1e-6);
    EXPECT_NEAR(c[1].b, 1, 1e-6);
    EXPECT_NEAR(c[3].b, 1, 1e-6);
    g->setVector(MMPoint(0, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(c[i].r, 1, 1e-6) << i;  // flat start colour
    g->setVector(MMPoint(0, -1));
    EXPECT_NEAR(c[0].b, 1, 1e-6);  // bottom: end colour
    EXPECT_NEAR(c[2].r, 1, 1e-6);  // top: start colour
    // The vector still points down, so the bottom corners hold the end colour and they alone turn
    // transparent.
    g->setEndOpacity(0);
    EXPECT_NEAR(c[0].a, 0, 1e-6);
    EXPECT_NEAR(c[2].a, 1, 1e-6);
}

TEST(LayerPixels, ColourAndGradientLayersReadBack)
{
    HeadlessHarness h(100, 100);
    ASSERT_TRUE(h.ok());
    MMScene* scene = MMScene::create();
    // Left half: opaque red. Right half: half-transparent blue over black.
    scene->addChild(MMLayerColor::create(mmc4(255, 0, 0, 255), 50, 100));
    MMLayerColor* blue = MMLayerColor::create(mmc4(0, 0, 255, 128), 50, 50);
    blue->setPosition(50, 0);
    scene->addChild(blue);
    // Top right quarter: gradient from white (top) to black (bottom).
    MMLayerGradient* grad = MMLayerGradient::create(mmc4(255, 255, 255, 255), mmc4(0, 0, 0, 255));
    grad->setContentSize(MMSize(50, 50));
    grad->setPosition(50, 50);
    scene->addChild(grad);
    h.director()->runWithScene(scene);
    h.frame(1.0 / 60);

    EXPECT_TRUE(near(h.pixel(25, 50), 255, 0, 0)) << str(h.pixel(25, 50));
    // Blue at opacity 128 over black: 255 * 128 / 255 = 128.
    EXPECT_TRUE(near(h.pixel(75, 25), 0, 0, 128)) << str(h.pixel(75, 25));
    // The gradient spans y 50 to 100, so y 98 is close to its white end, 75 is the middle and 52
    // is close to black. The wider tolerance covers the step between rows, about 5 levels each
    // (255 / 50).
    EXPECT_TRUE(near(h.pixel(75, 98), 250, 250, 250, 8)) << str(h.pixel(75, 98));
    EXPECT_TRUE(near(h.pixel(75, 75), 128, 128, 128, 8)) << str(h.pixel(75, 75));
    EXPECT_TRUE(near(h.pixel(75, 52), 8, 8, 8, 8)) << str(h.pixel(75, 52));

    // Draw order follows z: a green layer at z -1 stays behind the red one.
    MMLayerColor* green = MMLayerColor::create(mmc4(0, 255, 0, 255), 100, 100);
    scene->addChild(green, -1);
    h.frame(1.0 / 60);
    EXPECT_TRUE(near(h.pixel(25, 50), 255, 0, 0)) << str(h.pixel(25, 50));
    // The green now lies under the blue and shows through by the remaining share: 255 * (1 - 128 /
    // 255) = 127.
    EXPECT_TRUE(near(h.pixel(75, 25), 0, 127, 128)) << str(h.pixel(75, 25));
    green->setZOrder(1);
    h.frame(1.0 / 60);
    EXPECT_TRUE(near(h.pixel(25, 50), 0, 255, 0)) << str(h.pixel(25, 50));
    // Invisible: not drawn.
    green->setVisible(false);
    h.frame(1.0 / 60);
    EXPECT_TRUE(near(h.pixel(25, 50), 255, 0, 0)) << str(h.pixel(25, 50));
}

TEST(LayerTouch, RegistrationFollowsTheRunningStateAndPriority)
{
    HeadlessHarness h(100, 100);
    ASSERT_TRUE(h.ok());
    MMScene* scene = MMScene::create();
    h.director()->runWithScene(scene);
    // After this frame the scene is running, so a layer added to it later starts to run inside
    // addChild, with no further frame.
    h.frame(1.0 / 60);

    Recorder* parent = Recorder::make("parent");
    parent->setTouchMode(kMMTouchesOneByOne);
    parent->setTouchPriority(-10);
    parent->setTouchEnabled(true);
    Recorder* child = Recorder::make("child");
    child->setTouchMode(kMMTouchesOneByOne);
    child->setTouchPriority(-10);
    child->setTouchEnabled(true);
    // The parent is not in the scene yet, so this does not make the child run either.
    parent->addChild(child);

    // Nothing registered before the layers run.
    g_touches.clear();
    h.mouseDown(10, 10);
    h.mouseUp(10, 10);
    EXPECT_TRUE(g_touches.empty());

    scene->addChild(parent);
    g_touches.clear();
    h.mouseDown(10, 20);
    h.mouseUp(10, 20);
    // The child registered last at the same priority: it is asked first and swallows.
    EXPECT_EQ(g_touches, (std::vector<std::string>{"child began", "child ended 10,80"}));

    // The lower number is asked first: -20 now goes before the child's -10. The change takes
    // effect on a layer that is already registered.
    parent->setTouchPriority(-20);
    g_touches.clear();
    h.mouseDown(10, 20);
    h.mouseUp(10, 20);
    EXPECT_EQ(g_touches, (std::vector<std::string>{"parent began", "parent ended 10,80"}));

    // All at once: a standard handler, whatever the priority.
    parent->setTouchEnabled(false);
    // The parent was disabled first, or it would claim the touch ahead of the child.
    child->setTouchMode(kMMTouchesAllAtOnce);
    g_touches.clear();
    h.mouseDown(10, 20);
    h.mouseUp(10, 20);
    EXPECT_EQ(g_touches, (std::vector<std::string>{"child touches began"}));

    // Leaving the scene unregisters.
    child->setTouchMode(kMMTouchesOneByOne);
    // Both layers are enabled again before the removal, so the empty log below comes from leaving
    // the scene and not from a disabled layer.
    parent->setTouchEnabled(true);
    scene->removeChild(parent, true);
    g_touches.clear();
    h.mouseDown(10, 20);
    h.mouseUp(10, 20);
    EXPECT_TRUE(g_touches.empty());
}

TEST(LayerKeypad, RegisteredOnlyWhileRunning)
{
    MMKeypadDispatcher* keypad = MMDirector::sharedDirector()->getKeypadDispatcher();
    // The dispatcher belongs to the shared director and may already hold delegates, so the counts
    // are compared with this start value.
    unsigned int before = keypad->delegateCount();
    MMScene* scene = MMScene::create();
    // Entered by hand, as no harness runs the scene here; the onExit at the end pairs with it.
    scene->onEnter();
    Recorder* layer = Recorder::make("layer");
    layer->setKeypadEnabled(true);
    EXPECT_EQ(keypad->delegateCount(), before);
    scene->addChild(layer);
    EXPECT_EQ(keypad->delegateCount(), before + 1);
    g_touches.clear();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(g_touches, std::vector<std::string>{"layer back"});
    layer->setKeypadEnabled(false);
    EXPECT_EQ(keypad->delegateCount(), before);
    layer->setKeypadEnabled(true);
    // The keypad is still enabled at this point, so it is the removal that has to unregister the
    // layer.
    scene->removeChild(layer, true);
    EXPECT_EQ(keypad->delegateCount(), before);
    // Touch settings of a layer that is not running are only stored.
    Recorder* idle = Recorder::make("idle");
    idle->setTouchEnabled(true);
    idle->setTouchPriority(-20);
    EXPECT_EQ(idle->getTouchPriority(), -20);
    scene->onExit();
}

TEST(LayerMultiplex, ShowsOneLayerAtATime)
{
    MMLayer* a = Recorder::make("a");
    MMLayer* b = Recorder::make("b");
    // The nullptr ends the list of layers. The first one starts as the only child; the other waits
    // in the set without a parent.
    MMLayerMultiplex* m = MMLayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(a->getParent(), m);
    EXPECT_EQ(b->getParent(), nullptr);
    m->switchTo(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), m);
    m->switchTo(5);  // out of range: nothing
    EXPECT_EQ(m->getEnabledLayer(), 1u);
    // These references keep both layers alive for the checks after the multiplex lets go of them;
    // the releases at the end balance them.
    a->retain();
    b->retain();
    // Taken while b is the shown layer, so it counts one reference from the children and one from
    // the set. Both go in the next call.
    unsigned int bRefs = b->retainCount();
    m->switchToAndReleaseMe(0);
    EXPECT_EQ(a->getParent(), m);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->retainCount(), bRefs - 2);  // neither a child nor in the set
    m->switchTo(1);  // the let-go slot holds an empty layer
    EXPECT_EQ(m->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
    b->release();
}
