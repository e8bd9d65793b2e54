// Touch sprites: a tap against the movement of the list the sprite sits in
// (a third of its smaller side, whole points), the visible rectangle, the
// tap-on-release mode, the textures a sprite drops when it goes; drag
// sprites that swap with a sibling covering more than 30 % of them, or slide
// back, and decline touches while sliding.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/framework/uiControl/MMSpriteDrag.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"
#include "tests/support/DestructionWatch.h"
#include "tests/support/ImageWriter.h"

using namespace marmot;

namespace {

class Taps : public MMObject {
public:
    void onTap(MMObject* sender) { taps.push_back(sender); }
    std::vector<MMObject*> taps;
};

class SpriteTest : public uicontrol::UiControlTest {
protected:
    // A sprite of `w` x `h` points whose lower left corner is at (x, y) of `parent`.
    template <typename T>
    T* place(MMNode* parent, float x, float y, float w, float h)
    {
        T* sprite = T::create();
        sprite->initWithSpriteFrameName("bt_999.png");
        sprite->setContentSize(MMSize(w, h));
        sprite->setAnchorPoint(MMPoint(0, 0));
        sprite->setPosition(MMPoint(x, y));
        parent->addChild(sprite);
        return sprite;
    }
    extool::MMSpriteEx* tappable(MMNode* parent, float w, float h, Taps& taps, bool onRelease = false)
    {
        auto* sprite = place<extool::MMSpriteEx>(parent, 100, 100, w, h);
        sprite->setSelectorWithTarget(&taps, (extool::MMSpriteEx::TapSelector)(&Taps::onTap), onRelease);
        return sprite;
    }
};

}  // namespace

TEST_F(SpriteTest, AReleaseIsATapWhileTheListMovedLessThanAThirdOfTheSmallerSide)
{
    open();
    auto* list = extension::MMScrollView::create(MMSize(640, 960));
    list->setContentSize(MMSize(640, 2000));
    list->setTouchEnabled(false);
    scene->addChild(list);
    Taps taps;
    extool::MMSpriteEx* sprite = tappable(list->getContainer(), 90, 60, taps);  // limit 20
    sprite->setParentScrollView(list, MMRect(0, 0, 0, 0));
    frame();
    const struct {
        float moved;
        bool tap;
    } cases[] = {{0, true}, {19.9f, true}, {-19.9f, true}, {20, false}, {-25, false}};
    for (const auto& c : cases) {
        taps.taps.clear();
        list->setContentOffset(MMPoint(0, 0));
        touch(kBegin, 130, 130);
        list->setContentOffset(MMPoint(0, c.moved));
        touch(kEnd, 130, 130 + c.moved);
        EXPECT_EQ(taps.taps.size(), c.tap ? 1u : 0u) << c.moved;
    }

    // Smaller than 3 points: the limit is 0 and no release is a tap.
    Taps tiny;
    extool::MMSpriteEx* dot = tappable(scene, 2, 40, tiny);
    dot->setPosition(MMPoint(300, 300));
    frame();
    tap(301, 310);
    EXPECT_TRUE(tiny.taps.empty());
    dot->setSelectorWithTarget(&tiny, (extool::MMSpriteEx::TapSelector)(&Taps::onTap), true);
    tap(301, 310);
    EXPECT_EQ(tiny.taps.size(), 1u);
}

TEST_F(SpriteTest, TheVisibleRectangleAndTheTapOnReleaseMode)
{
    open();
    Taps taps;
    extool::MMSpriteEx* sprite = tappable(scene, 120, 90, taps);
    sprite->setParentScrollView(nullptr, MMRect(0, 0, 640, 150));
    frame();
    tap(150, 120);
    EXPECT_EQ(taps.taps.size(), 1u);
    EXPECT_EQ(taps.taps[0], sprite);
    tap(150, 170);  // inside the sprite, outside the rectangle
    EXPECT_EQ(taps.taps.size(), 1u);
    touch(kBegin, 50, 50);  // begun outside the sprite: declined
    touch(kEnd, 150, 120);
    EXPECT_EQ(taps.taps.size(), 1u);

    sprite->setSelectorWithTarget(&taps, (extool::MMSpriteEx::TapSelector)(&Taps::onTap), true);
    tap(150, 170);  // the rectangle does not matter in this mode
    EXPECT_EQ(taps.taps.size(), 2u);
    scene->setPositionX(50);  // the parent moved during the touch: still a tap
    touch(kBegin, 200, 120);
    scene->setPositionX(0);
    touch(kEnd, 150, 120);
    EXPECT_EQ(taps.taps.size(), 3u);
    touch(kBegin, 150, 120);
    touch(kEnd, 400, 400);  // released outside the sprite
    EXPECT_EQ(taps.taps.size(), 3u);

    sprite->setVisible(false);
    tap(150, 120);
    EXPECT_EQ(taps.taps.size(), 3u);
}

TEST_F(SpriteTest, ARectangleOfTheDesignHeightStandsForTheWindow)
{
    open(1136);
    auto* sprite = extool::MMSpriteEx::create();
    sprite->setParentScrollView(nullptr, MMRect(0, 0, 640, 960));
    EXPECT_FLOAT_EQ(sprite->getVisibleRect().size.height, 1136);
    sprite->setParentScrollView(nullptr, MMRect(0, 0, 640, 959));
    EXPECT_FLOAT_EQ(sprite->getVisibleRect().size.height, 959);
}

TEST_F(SpriteTest, ASpriteDropsOnlyTheTextureItLoadedItself)
{
    open();
    files->writeResource("image/own.png", test::encodePng(test::solidRGBA(8, 8, 255, 0, 0, 255), 8, 8, true));
    MMTextureCache* cache = MMTextureCache::sharedTextureCache();
    auto* own = extool::MMSpriteEx::create();
    own->retain();
    ASSERT_TRUE(own->initWithFile("image/own.png"));
    ASSERT_NE(cache->textureForKey("image/own.png"), nullptr);
    auto* sheet = extool::MMSpriteEx::create();
    sheet->retain();
    ASSERT_TRUE(sheet->initWithSpriteFrameName("bt_999.png"));
    MMTexture2D* sheetTexture = sheet->getTexture();
    // A second sprite of an image already cached did not load it.
    auto* second = extool::MMSpriteEx::create();
    second->retain();
    ASSERT_TRUE(second->initWithFile("image/own.png"));
    MMPoolManager::sharedPoolManager()->pop();  // only the test's references remain

    second->release();
    EXPECT_NE(cache->textureForKey("image/own.png"), nullptr);
    own->release();
    EXPECT_EQ(cache->textureForKey("image/own.png"), nullptr);
    sheet->release();
    EXPECT_EQ(cache->textureForKey("image/ui/common/commonUI.png"), sheetTexture);
}

TEST_F(SpriteTest, DragSpritesSwapWhenOneCoversMoreThanThirtyPercentOfTheOther)
{
    open();
    MMNode* slots = MMNode::create();
    scene->addChild(slots);
    auto* a = place<extool::MMSpriteDrag>(slots, 100, 100, 100, 100);
    auto* b = place<extool::MMSpriteDrag>(slots, 300, 100, 100, 100);
    auto* c = place<extool::MMSpriteDrag>(slots, 500, 100, 100, 100);
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    frame();
    const int z = a->getZOrder();

    // Dropped so that b covers exactly 30 %: back to its place.
    touch(kBegin, 150, 150);
    touch(kMove, 420, 150);  // a spans 370 to 470: b covers 30 of its 100
    EXPECT_EQ(a->getZOrder(), z + 1);
    touch(kEnd, 420, 150);
    EXPECT_TRUE(a->isAnimating());
    touch(kBegin, 420, 150);  // on a during its slide: declined
    touch(kEnd, 420, 150);
    EXPECT_FALSE(b->isDragging());
    frame(12);
    EXPECT_FALSE(a->isAnimating());
    EXPECT_EQ(uicontrol::pt(a->getPosition()), "100,100");
    EXPECT_EQ(a->getZOrder(), z + 1);

    // 31 %: they swap places, tags and order.
    MMArray* order = slots->getChildren();
    const unsigned int aAt = order->indexOfObject(a);
    const unsigned int bAt = order->indexOfObject(b);
    touch(kBegin, 150, 150);
    touch(kMove, 419, 150);
    EXPECT_EQ(a->getZOrder(), z + 2);
    touch(kEnd, 419, 150);
    EXPECT_EQ(order->indexOfObject(a), bAt);
    EXPECT_EQ(order->indexOfObject(b), aAt);
    EXPECT_EQ(a->getZOrder(), z + 1);  // its value when this drag began
    EXPECT_EQ(a->getTag(), 2);
    EXPECT_EQ(b->getTag(), 1);
    frame(10);
    EXPECT_EQ(uicontrol::pt(a->getPosition()), "300,100");
    EXPECT_EQ(uicontrol::pt(b->getPosition()), "100,100");

    // The swap leaves no reference behind: off the screen, both go.
    test::DestructionWatch gone;
    gone.watch(a);
    gone.watch(b);
    slots->removeFromParentAndCleanup(true);
    frame();
    EXPECT_TRUE(gone.destroyed(a));
    EXPECT_TRUE(gone.destroyed(b));

    MMRect unit(0, 0, 10, 10);
    MMRect half(5, 0, 10, 10);
    MMRect apart(20, 0, 10, 10);
    MMRect empty(0, 0, 0, 10);
    EXPECT_FLOAT_EQ(extool::MMSpriteDrag::TowRectIntersection(unit, half), 0.5f);
    EXPECT_FLOAT_EQ(extool::MMSpriteDrag::TowRectIntersection(unit, apart), 0);
    EXPECT_FLOAT_EQ(extool::MMSpriteDrag::TowRectIntersection(empty, unit), 0);
}
