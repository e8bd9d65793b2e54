// UI effects on a headless screen with the staged effect exports: an effect
// loads its file once, plays its sound through the sound hook, sits where its
// number says and removes itself when it has played; looping effects stay;
// effects 7 and 12 live in a popup of their own; a caller's callback keeps
// the armature; the grey background; the UI helper's flowing light through
// the seam start-up fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;
using marmot::extension::MMArmature;

namespace {

// Effects are started on a node of a headless scene, the scene is stepped by a number of frames,
// and the tests look at which armatures are still there and where. An effect is a child of the
// node it was given, of that node's parent, or of a popup in the tip container, depending on its
// number and on the flags. Without a caller's callback a finished effect that does not loop
// removes itself. This layer is the node the tests play on, and it also records the movement
// events when a test passes its callback.
class Holder : public MMLayer {
public:
    static Holder* create()
    {
        auto* h = new Holder();
        h->init();
        h->autorelease();
        return h;
    }
    void onMovement(MMArmature* armature, extension::MovementEventType type, const char*)
    {
        events.push_back(type);
        last = armature;
    }
    std::vector<int> events;
    MMArmature* last = nullptr;
};

class EffectsTest : public uicontrol::UiControlTest {
protected:
    void SetUp() override
    {
        open();
        // Sounds are recorded instead of played, in call order and with repeats. The hook captures
        // this fixture and is set again for each test.
        UIEffectsManager::setSoundPlayer([this](int sound) { sounds.push_back(sound); });
        // Effects 7 and 12 and the grey background go into this container. It has to be in the
        // scene for its popups to be stepped by frame().
        scene->addChild(Singleton<TipManager>::getInstance()->getContainer(), 800);
        holder = Holder::create();
        scene->addChild(holder);
        frame();
    }
    void TearDown() override
    {
        // The container leaves the scene before its manager is released, and the base class takes
        // its own setup down last.
        Singleton<TipManager>::getInstance()->removeContainer();
        Singleton<TipManager>::release();
        UIEffectsManager::destroyForTests();
        extension::MMArmatureDataManager::purge();
        uicontrol::UiControlTest::TearDown();
    }
    static MMArmature* effectOn(MMNode* node, int number)
    {
        // An effect's tag is its number. The result is null both when no child has the tag and
        // when the child is not an armature.
        return dynamic_cast<MMArmature*>(node->getChildByTag(number));
    }
    static unsigned int popups() { return Singleton<TipManager>::getInstance()->getContainer()->getChildrenCount(); }

    UIEffectsManager* effects() { return UIEffectsManager::shareManager(); }
    std::vector<int> sounds;
    Holder* holder = nullptr;
};

}  // namespace

TEST_F(EffectsTest, AnEffectLoadsOncePlaysItsSoundAndGoesWhenItHasPlayed)
{
    effects()->playEffect(1, holder, nullptr, false, false);
    MMArmature* armature = effectOn(holder, 1);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "eft_jiemian_jinhuachenggong");
    // The centre is at 320,480 and the effect adds 250 to y, which gives 730.
    EXPECT_EQ(uicontrol::pt(armature->getPosition()), "320,730");  // the centre raised by 250
    EXPECT_EQ(armature->getZOrder(), 810);
    EXPECT_EQ(sounds, (std::vector<int>{9}));
    // 90 frames are enough for this effect to end and take itself off the holder.
    frame(90);
    EXPECT_EQ(effectOn(holder, 1), nullptr);

    effects()->playEffect(1, holder, nullptr, false, false);
    effects()->playEffect(18, holder, nullptr, false, false);  // the reveal again: kind 0, sound 0
    // Effect 1 has been played twice but its kind is listed once, because the file is not loaded
    // again. Kinds stand in the order of their first load, so the 0 from effect 18 follows the 1.
    EXPECT_EQ(effects()->getLoadedKinds(), (std::vector<int>{1, 0}));
    // The sound, unlike the file, is asked for on every play, and sound 0 reaches the hook like
    // any other number.
    EXPECT_EQ(sounds, (std::vector<int>{9, 9, 0}));
    EXPECT_EQ(effectOn(holder, 18)->getName(), "eft_jiemian_huodekapai");
    EXPECT_EQ(effects()->fullName("x"), "image/effects/x/x.ExportJson");

    effects()->playEffect(5, holder, nullptr, false, false);  // not an effect
    effects()->playEffect(20, holder, nullptr, false, false);
    // The two children are effects 1 and 18 from above, still playing; the two unknown numbers
    // added nothing and caused no failure.
    EXPECT_EQ(holder->getChildrenCount(), 2u);
}

TEST_F(EffectsTest, TheFlowingLightLoopsSlowlyAtItsCornerThroughTheHelpersSeam)
{
    MMNode* icon = MMNode::create();
    holder->addChild(icon);
    UIHelper::runLiuguangEffect(icon, true);
    MMArmature* light = effectOn(icon, 9);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getName(), "eft_xitong_daojukguang");
    EXPECT_EQ(uicontrol::pt(light->getPosition()), "1,0");
    EXPECT_FLOAT_EQ(light->getAnimation()->getSpeedScale(), 0.8f);
    // Longer than the 90 frames after which the effects that do not loop are gone in the other
    // tests, so the light is there because it loops.
    frame(120);
    EXPECT_EQ(effectOn(icon, 9), light);  // still there
    // A looping effect does not end by itself; passing false is what takes it off the icon.
    UIHelper::runLiuguangEffect(icon, false);
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(EffectsTest, EffectsSevenAndTwelveLiveInAPopupOfTheirOwn)
{
    MMNode* source = MMNode::create();
    source->setPosition(MMPoint(100, 200));
    holder->setPosition(MMPoint(10, 20));
    holder->addChild(source);
    // Popups are counted from here, as the container may already hold some. The same number is
    // later the index of the first new popup.
    const unsigned int before = popups();
    effects()->playEffect(7, source, nullptr, false, false);
    effects()->playEffect(12, holder, nullptr, false, false);
    ASSERT_EQ(popups(), before + 2);
    MMNode* seven = static_cast<MMNode*>(Singleton<TipManager>::getInstance()->getContainer()->getChildren()->objectAtIndex(before));
    ASSERT_NE(effectOn(seven, 7), nullptr);
    // The source sits at 100,200 in a holder at 10,20, so its world position is 110,220. The
    // armature is no child of the source and would appear in the wrong place with the local
    // position.
    EXPECT_EQ(uicontrol::pt(effectOn(seven, 7)->getPosition()), "110,220");  // the node in world coordinates
    frame(90);
    // Each popup goes together with its effect, so none is left behind in the container.
    EXPECT_EQ(popups(), before);
}

TEST_F(EffectsTest, ACallersCallbackKeepsTheArmatureAndOnParentPlacesItBesideTheNode)
{
    // With a callback given, the effect no longer removes itself, and whoever passed the callback
    // has to take the armature off.
    effects()->playEffect(0, holder, movementEvent_selector(Holder::onMovement), false, false);
    frame(90);
    ASSERT_NE(effectOn(holder, 0), nullptr);
    EXPECT_EQ(holder->last, effectOn(holder, 0));
    // back() on an empty vector is undefined, so the test stops here if no event arrived.
    ASSERT_FALSE(holder->events.empty());
    EXPECT_EQ(holder->events.back(), extension::MOVEMENT_COMPLETE);

    MMNode* box = MMNode::create();
    box->setContentSize(MMSize(100, 60));
    box->setPosition(MMPoint(200, 300));
    holder->addChild(box);
    effects()->playEffect(16, box, nullptr, true, true);  // at the content centre (50, 30)
    // Looked up on the holder, not on the box: the effect is a sibling of its node, so its
    // position is in the holder's coordinates and matches the box's own 200,300.
    MMArmature* beside = effectOn(holder, 16);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(uicontrol::pt(beside->getPosition()), "200,300");
}

TEST_F(EffectsTest, TheGreyBackgroundComesAndGoes)
{
    effects()->removeGrayBg();  // none yet: nothing
    effects()->addGrayBg();
    // The background is an ordinary tip in the tip manager, and its fixed tag is how it is found
    // again.
    EXPECT_NE(Singleton<TipManager>::getInstance()->getTipByTag(UIEffectsManager::kGrayBgTag), nullptr);
    effects()->removeGrayBg();
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getTipByTag(UIEffectsManager::kGrayBgTag), nullptr);
}
