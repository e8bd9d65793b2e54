// One veil over the screen: of the dark colours over the whole screen that
// the scene shows (popups' dimmings, the guide's), only the topmost is
// drawn; those under it come back when it goes. A light colour, a small one
// and an opaque ground are left alone; the loading indicator's veil yields to
// any other.
#include <gtest/gtest.h>

#include <cstdint>

#include "Classes/ui/uiMain/ScreenVeils.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;

namespace {

class ScreenVeilsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ScreenVeils::restoreAll();
        uikit::KitScreen::resetKit();
    }
    // A popup: a layer holding a veil over the whole 640 x 960 screen.
    MMLayer* popup(uint8_t alpha, const mmColor3B& colour = mmc3(0, 0, 0))
    {
        MMLayer* layer = MMLayer::create();
        layer->addChild(MMLayerColor::create(mmc4(colour.r, colour.g, colour.b, alpha), 640, 960));
        kit.scene()->addChild(layer);
        return layer;
    }
    static MMNode* veilOf(MMLayer* layer) { return static_cast<MMNode*>(layer->getChildren()->objectAtIndex(0)); }
    test::GameResourceFixture files;
    uikit::KitScreen kit{files};
};

TEST_F(ScreenVeilsTest, OnlyTheTopmostVeilIsDrawnAndTheOthersComeBackWhenItGoes)
{
    ASSERT_TRUE(kit.ok());
    MMLayer* settings = popup(150);
    MMLayer* award = popup(150);
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_FALSE(veilOf(settings)->isVisible());
    EXPECT_TRUE(veilOf(award)->isVisible());

    // A third over both (the guide's): it alone dims.
    MMLayer* guide = popup(120);
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_FALSE(veilOf(settings)->isVisible());
    EXPECT_FALSE(veilOf(award)->isVisible());
    EXPECT_TRUE(veilOf(guide)->isVisible());

    // Each closes in turn; the one under it dims again.
    guide->removeFromParent();
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_TRUE(veilOf(award)->isVisible());
    EXPECT_FALSE(veilOf(settings)->isVisible());
    MMNode* awardVeil = veilOf(award);
    award->removeFromParent();
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_TRUE(veilOf(settings)->isVisible());
    EXPECT_TRUE(awardVeil->isVisible());
}

TEST_F(ScreenVeilsTest, WhatIsNoVeilIsLeftAlone)
{
    ASSERT_TRUE(kit.ok());
    struct Case {
        const char* what;
        uint8_t alpha;
        mmColor3B colour;
        float width;
    };
    const Case cases[] = {
        {"a light colour over the screen", 150, mmc3(240, 230, 200), 640},
        {"an opaque ground", 255, mmc3(0, 0, 0), 640},
        {"a dark strip, not the whole screen", 150, mmc3(0, 0, 0), 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MMLayer* under = popup(150);
        MMLayer* layer = MMLayer::create();
        layer->addChild(MMLayerColor::create(mmc4(c.colour.r, c.colour.g, c.colour.b, c.alpha), c.width, 960));
        kit.scene()->addChild(layer);
        ScreenVeils::keepTopmost(kit.scene());
        EXPECT_TRUE(veilOf(under)->isVisible());
        EXPECT_TRUE(veilOf(layer)->isVisible());
        layer->removeFromParent();
        under->removeFromParent();
    }

    // The loading indicator's veil comes and goes with each request: over a
    // popup it yields, the popup keeps its own; alone it dims.
    MMLayer* under = popup(150);
    UILoading::getInstance()->addLoading(false, false, false);
    ASSERT_TRUE(UILoading::getInstance()->isShowing());
    MMNode* loadingVeil = UILoading::getInstance()->getChildByTag(UILoading::kVeilTag);
    ASSERT_NE(loadingVeil, nullptr);
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_TRUE(veilOf(under)->isVisible());
    EXPECT_FALSE(loadingVeil->isVisible());
    under->removeFromParent();
    ScreenVeils::keepTopmost(kit.scene());
    EXPECT_TRUE(loadingVeil->isVisible());
    UILoading::getInstance()->removeLoading();
}

}  // namespace
