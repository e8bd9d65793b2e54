/*
 * Drives menus with simulated mouse input in a 100 x 100 headless window and checks which item
 * fires, how items look and who gets the touch. Listeners and the layer beneath the menus append
 * to one shared log, so a test reads the outcome and its order from a list of strings. The fixture
 * runs a scene, the helpers build items and menus in it, and a frame follows before input is sent.
 * Tests clear the log between steps, since entries otherwise pile up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/actions/MMAction.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemFont.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemLabel.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

// Shared by Listener and Below; SetUp clears it so that no test sees the entries of another.
std::vector<std::string> g_log;

class Listener : public MMObject {
public:
    explicit Listener(const char* name) : m_name(name) {}
    void tapped(MMObject* sender)
    {
        // A null sender or one that is not a node is logged with -1 instead of a tag.
        MMNode* n = dynamic_cast<MMNode*>(sender);
        g_log.push_back(m_name + " tapped " + std::to_string(n ? n->getTag() : -1));
    }

private:
    std::string m_name;
};

// A layer below the menus (priority 0) that records what reaches it.
class Below : public MMLayer {
public:
    static Below* make()
    {
        Below* b = new Below();
        b->init();
        b->setTouchMode(kMMTouchesOneByOne);
        b->setTouchEnabled(true);
        b->autorelease();
        return b;
    }
    // Returning true claims the touch. Only the beginning is logged, so one press and release that
    // gets through leaves a single entry.
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        g_log.push_back("below began");
        return true;
    }
};

// A 20x20 plain sprite (the white texture stretched).
MMSprite* box()
{
    MMSprite* s = MMSprite::create();
    s->setTextureRect(MMRectMake(0, 0, 20, 20));
    return s;
}

// Gives each test a new window, a running empty scene and a listener owned by the fixture through
// a plain reference.
class MenuTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessHarness> harness;
    MMScene* scene = nullptr;
    Listener* listener = nullptr;

    void SetUp() override
    {
        g_log.clear();
        harness.reset(new HeadlessHarness(100, 100));
        ASSERT_TRUE(harness->ok());
        MMTextureCache::purgeSharedTextureCache();
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);
        listener = new Listener("L");
    }
    void TearDown() override
    {
        // A test that destroys the listener sets the pointer to null, which keeps this release
        // from running twice.
        if (listener) listener->release();
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
    }

    // A sprite item centred at (x, y) in GL coordinates, tagged.
    MMMenuItemSprite* item(float x, float y, int tag, bool withSelected = true)
    {
        // Without a selected image the slot is null, which the visibility test relies on. The box
        // is 20 x 20, so an item at 30 covers 20 to 40.
        MMMenuItemSprite* i = MMMenuItemSprite::create(box(), withSelected ? box() : nullptr, listener,
                                                       menu_selector(Listener::tapped));
        i->setPosition(x, y);
        i->setTag(tag);
        return i;
    }
    // The menu sits at the window's origin so item positions are window positions.
    MMMenu* menuWith(std::initializer_list<MMMenuItem*> items, MMNode* parent = nullptr)
    {
        MMMenu* m = MMMenu::create();
        for (MMMenuItem* i : items) m->addChild(i);
        m->setPosition(0, 0);
        (parent ? parent : scene)->addChild(m);
        return m;
    }
    // Window points have their origin at the top left.
    void down(int x, int y) { harness->mouseDown(x, 100 - y); }
    // 100 is the window height, so a GL y of 30 is sent as window y 70.
    void move(int x, int y) { harness->mouseMove(x, 100 - y); }
    void up(int x, int y) { harness->mouseUp(x, 100 - y); }
};

} // namespace

// Pressing only highlights: it swaps the images and starts tracking. The callback runs on release,
// after which the menu waits again.
TEST_F(MenuTest, ClickActivatesTheItemUnderTheFinger)
{
    MMMenuItemSprite* a = item(30, 30, 1);
    MMMenuItemSprite* b = item(70, 30, 2);
    MMMenu* m = menuWith({a, b});
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(m->getTouchPriority(), static_cast<int>(kMMMenuHandlerPriority));
    harness->frame(1.0 / 60);

    down(32, 28);
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(m->getState(), kMMMenuStateTrackingTouch);
    EXPECT_TRUE(g_log.empty());
    up(32, 28);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 1"});
    EXPECT_EQ(m->getState(), kMMMenuStateWaiting);

    // The item spans 20..40: just outside it nothing is claimed.
    g_log.clear();
    down(42, 30);
    EXPECT_EQ(m->getState(), kMMMenuStateWaiting);
    up(42, 30);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MenuTest, DraggingOffCancelsAndOntoAnotherItemSwitches)
{
    MMMenuItemSprite* a = item(30, 30, 1);
    MMMenuItemSprite* b = item(70, 30, 2);
    menuWith({a, b});
    harness->frame(1.0 / 60);

    // Off every item: nothing fires.
    down(30, 30);
    move(30, 60);
    EXPECT_FALSE(a->isSelected());
    up(30, 60);
    EXPECT_TRUE(g_log.empty());

    // Sliding onto the other item moves the highlight and that item fires.
    down(30, 30);
    // x = 50 lies in the gap between the items, which cover 20 to 40 and 60 to 80, so the drag
    // passes through a state with nothing selected.
    move(50, 30);
    move(70, 30);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    up(70, 30);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 2"});

    // Back onto the first item before lifting: the first one fires.
    g_log.clear();
    down(30, 30);
    move(30, 70);
    move(31, 31);
    up(31, 31);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 1"});
}

// Each case makes the item under the press unavailable in a different way, and the layer must then
// receive the touch; undo restores the tree so that the cases stay independent.
TEST_F(MenuTest, HiddenDisabledAndMissingItemsLeaveTheTouchToLowerHandlers)
{
    scene->addChild(Below::make());
    // The menu hangs under its own holder so that a hidden ancestor can be tested without hiding
    // the layer below.
    MMNode* holder = MMNode::create();
    scene->addChild(holder);
    MMMenuItemSprite* a = item(30, 30, 1);
    MMMenuItemSprite* b = item(70, 30, 2);
    MMMenu* m = menuWith({a, b}, holder);
    harness->frame(1.0 / 60);

    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"hidden parent", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"hidden menu", [&] { m->setVisible(false); }, [&] { m->setVisible(true); }},
        {"disabled menu", [&] { m->setEnabled(false); }, [&] { m->setEnabled(true); }},
        {"disabled item", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"hidden item", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        c.apply();
        down(30, 30);
        up(30, 30);
        EXPECT_EQ(g_log, std::vector<std::string>{"below began"});
        c.undo();
    }
    // Outside every item.
    g_log.clear();
    down(50, 80);
    up(50, 80);
    EXPECT_EQ(g_log, std::vector<std::string>{"below began"});
    // A claimed touch is swallowed.
    g_log.clear();
    down(70, 30);
    up(70, 30);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 2"});
}

// Both items cover the same spot and their menus share the default priority. A single log entry
// shows that the later menu took the touch and the earlier one got nothing.
TEST_F(MenuTest, NewerMenuOfEqualPriorityGoesFirstAndSwallows)
{
    MMMenuItemSprite* older = item(50, 50, 1);
    menuWith({older});
    harness->frame(1.0 / 60);
    MMMenuItemSprite* newer = item(50, 50, 2);
    menuWith({newer});
    harness->frame(1.0 / 60);
    down(50, 50);
    up(50, 50);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 2"});
}

TEST_F(MenuTest, RemovedItemDestroyedListenerAndLeavingTheSceneFireNothing)
{
    MMMenuItemSprite* a = item(30, 30, 1);
    MMMenuItemSprite* b = item(70, 30, 2);
    MMMenu* m = menuWith({a, b});
    harness->frame(1.0 / 60);

    // The pressed item goes away while tracked.
    down(30, 30);
    m->removeChild(a, true);
    // Removal must also clear the tracked selection, or the release would act on an item no longer
    // in the menu.
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    up(30, 30);
    EXPECT_TRUE(g_log.empty());

    // The listener is destroyed before the item fires.
    listener->release();
    listener = nullptr;
    down(70, 30);
    up(70, 30);
    EXPECT_TRUE(g_log.empty());
    // The item does not keep its target alive: once the listener is gone it reports null, and a
    // tap calls nothing.
    EXPECT_EQ(b->getTarget(), nullptr);

    // A new listener of the same item works; leaving the scene while tracking unselects.
    listener = new Listener("M");
    b->setTarget(listener, menu_selector(Listener::tapped));
    down(70, 30);
    EXPECT_TRUE(b->isSelected());
    // Holds the menu through its removal, since the state and the release are still checked
    // afterwards.
    m->retain();
    m->removeFromParentAndCleanup(false);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(m->getState(), kMMMenuStateWaiting);
    up(70, 30);
    EXPECT_TRUE(g_log.empty());
    m->release();
}

TEST_F(MenuTest, SpriteAndImageItemVisibility)
{
    // The last argument leaves out the selected image, so disabling or selecting has nothing to
    // swap in and the normal image must stay.
    MMMenuItemSprite* noDisabled = item(30, 30, 1, false);
    noDisabled->setEnabled(false);
    EXPECT_TRUE(noDisabled->getNormalImage()->isVisible());
    noDisabled->selected();
    EXPECT_TRUE(noDisabled->getNormalImage()->isVisible());

    MMSprite* disabled = box();
    MMMenuItemSprite* withDisabled = MMMenuItemSprite::create(box(), box(), disabled);
    withDisabled->setEnabled(false);
    EXPECT_FALSE(withDisabled->getNormalImage()->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    withDisabled->setEnabled(true);
    EXPECT_TRUE(withDisabled->getNormalImage()->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    // Setting the same node again never makes it a child twice.
    withDisabled->setDisabledImage(disabled);
    EXPECT_EQ(withDisabled->getChildrenCount(), 3u);

    MMMenuItemImage* image = MMMenuItemImage::create();
    EXPECT_EQ(image->getNormalImage(), nullptr);
    MMTexture2D* white = MMSprite::create()->getTexture();
    image->setNormalSpriteFrame(MMSpriteFrame::createWithTexture(white, MMRectMake(0, 0, 30, 12)));
    EXPECT_TRUE(image->getContentSize().equals(MMSizeMake(30, 12)));
    image->setNormalSpriteFrame(MMSpriteFrame::createWithTexture(white, MMRectMake(0, 0, 8, 40)));
    EXPECT_TRUE(image->getContentSize().equals(MMSizeMake(8, 40)));
    EXPECT_EQ(image->getChildrenCount(), 1u);
    image->setSelectedSpriteFrame(MMSpriteFrame::createWithTexture(white, MMRectMake(0, 0, 8, 40)));
    image->selected();
    EXPECT_FALSE(image->getNormalImage()->isVisible());
    EXPECT_TRUE(image->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, LabelItemZoomsOnceAndGreysOut)
{
    MMSprite* label = box();
    label->setColor(mmc3(10, 200, 30));
    MMMenuItemLabel* li = MMMenuItemLabel::create(label, listener, menu_selector(Listener::tapped));
    li->setTag(5);
    li->setPosition(50, 50);
    EXPECT_TRUE(li->getContentSize().equals(MMSizeMake(20, 20)));
    menuWith({li});
    harness->frame(1.0 / 60);

    // Pressed, released half-way through the zoom and pressed again: the zoom
    // still aims at 1.2 times the scale from before the first press.
    down(50, 50);
    harness->frame(0.05);
    harness->frame(0.05);
    // The label covers 40 to 60, so y = 90 drops the highlight before the zoom is done.
    move(50, 90);
    harness->frame(0.05);
    move(50, 50);
    // Half a second is enough for the zoom to settle. Taking the interrupted scale as the base
    // could end above 1.2.
    for (int i = 0; i < 10; ++i) harness->frame(0.05);
    EXPECT_NEAR(li->getScale(), 1.2f, 1e-4);
    up(50, 50);
    // Activation ends the zoom at once: the scale is back at 1 without another frame and no action
    // is left.
    EXPECT_FLOAT_EQ(li->getScale(), 1.0f);
    EXPECT_EQ(li->numberOfRunningActions(), 0u);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 5"});

    li->setEnabled(false);
    // The disabled colour replaces the label's own (10, 200, 30), which must be remembered and put
    // back on enabling.
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    li->setEnabled(true);
    EXPECT_EQ(label->getColor().g, 200);
    EXPECT_EQ(label->getColor().b, 30);
}

// Changing the font size builds a new label instead of altering the old one. The text must carry
// over, the old child must go, and the item must take the new label's size.
TEST_F(MenuTest, FontItemMakesItsOwnLabelAndRemakesItWithItsText)
{
    MMMenuItemFont* item = MMMenuItemFont::create("Play", listener, menu_selector(Listener::tapped));
    EXPECT_EQ(item->fontSizeObj(), 32u);
    EXPECT_STREQ(item->fontNameObj(), "Marker Felt");
    MMLabelTTF* first = dynamic_cast<MMLabelTTF*>(item->getLabel());
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getString(), "Play");
    EXPECT_TRUE(item->getContentSize().equals(first->getContentSize()));

    item->setFontSizeObj(16);
    MMLabelTTF* second = dynamic_cast<MMLabelTTF*>(item->getLabel());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_STREQ(second->getString(), "Play");
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_TRUE(item->getContentSize().equals(second->getContentSize()));
    EXPECT_LT(second->getContentSize().height, first->getContentSize().height);

    // Shows that the disabled colour reaches the new label, not the discarded one.
    item->setEnabled(false);
    EXPECT_EQ(second->getColor().r, 126);

    item->setTag(9);
    item->setPosition(50, 50);
    menuWith({item});
    harness->frame(1.0 / 60);
    // Enabled again before the press, as a disabled item would let it pass.
    item->setEnabled(true);
    down(50, 50);
    up(50, 50);
    EXPECT_EQ(g_log, std::vector<std::string>{"L tapped 9"});
}
