// The announcements of functions opened at a level and their guides, on the
// real panel host against the stand-in game server: what each announcement
// shows and where "前往" leads, the temple's one-step guide and the
// level-award guide's five steps with the one command they send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/guide/GuideData.h"
#include "Classes/ui/guide/NewFunPanel.h"
#include "Classes/ui/guide/NewFunStep.h"
#include "Classes/ui/guide/NewGuideFunPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/Classes/ui/panel/ScreenTest.h"

namespace {

using Texts = std::vector<std::string>;

// The panel changes asked for, with the force flag as it stood.
class PanelChanges : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        // A post without an integer object is recorded as -1, so it still shows up in the list. A
        // forced change to panel 5 is kept as "5!", an unforced change to 0 as "0".
        auto* type = dynamic_cast<marmot::MMInteger*>(object);
        // The force flag lives in the shared GameInfo and is not part of the post, so it has to be
        // read while the post is being handled; by the time a test looks, it may have changed.
        asked.push_back(std::to_string(type ? type->getValue() : -1) +
                        (GameInfo::getInstance()->getIsForceChangePanel() ? "!" : ""));
    }
    Texts asked;
};

// Depth-first search that tests the node itself before its children and returns the first match. A
// null root or a tree without a T gives null, which the tests use to see that a panel or guide is
// gone.
template <typename T>
T* findIn(marmot::MMNode* root)
{
    if (root == nullptr) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        if (T* found = findIn<T>(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

class NewFunction : public screentest::ScreenTest {
protected:
    NewFunction()
    {
        registerGuideFeature();
        // The observer is a member of the fixture, so the destructor takes it off again; a later
        // post would otherwise reach a destroyed object.
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            &changes, callfuncO_selector(PanelChanges::on), "uiChangePanel", nullptr);
    }
    ~NewFunction() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&changes);
        // A test that stops at a failed assertion can leave its guide on the scene. The guide and
        // the id in the shared GameInfo are both cleared here so that neither carries over into
        // the next test.
        if (NewFunStep* step = guideLayer()) step->removeFromParentAndCleanup(true);
        GameInfo::getInstance()->NewFunId = -1;
    }
    // False when the sign-in fails or the host does not open; callers assert on it, because the
    // rest of a test needs both.
    bool start(int level)
    {
        if (!signInWith(level, lineupOf(2))) return false;
        return openHost() != nullptr;
    }
    NewFunStep* guideLayer() { return findIn<NewFunStep>(h.kit.scene()); }
    NewFunPanel* announcement() { return findIn<NewFunPanel>(h.kit.scene()); }
    // The host's new-function step, as after a level-up display.
    void announce(int type)
    {
        // The id has to be set before the posts, as neither of them carries it.
        GameInfo::getInstance()->NewFunId = type;
        post("uiNewFun");
        post("UIShowNewFunAfterLvUp");
        frames();
    }
    static void post(const char* name)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name);
    }
    // Needs a guide on the scene: the layer is used without a null check, so callers assert its
    // presence first.
    void tapGuideButton()
    {
        tapNode(guideLayer()->getOverlay().m_pGuideButton);
        // Answered or not, the request's indicator goes before the next tap.
        Singleton<UILoading>::getInstance()->removeLoading();
    }

    PanelChanges changes;
};

TEST_F(NewFunction, AnnouncementsShowTheFunctionAndLeadThere)
{
    ASSERT_TRUE(start(30));
    struct Case {
        int type;
        const char* name;
        Texts asked;
        int page;
    };
    // Type 1 leads to panel 5 and has no page to check, hence -1. The other four all ask for panel
    // 3, so only the page index tells their destinations apart.
    const Case cases[] = {{1, "竞技场", {"5!"}, -1},
                          {2, "炼金工厂", {"3!"}, 2},
                          {3, "六道轮回", {"3!"}, 1},
                          {4, "降妖", {"3!"}, 5},
                          {5, "论道", {"3!"}, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        announce(c.type);
        NewFunPanel* popup = announcement();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), host);
        EXPECT_EQ(std::string(popup->getNameLabel()->getString()), c.name);
        EXPECT_EQ(std::string(popup->getLineLabel()->getString()), NewFunPanel::lineOf(c.type));
        // Cleared just before the tap, so the list holds only what this case's button asks for.
        changes.asked.clear();
        tapNode(popup->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
        EXPECT_EQ(changes.asked, c.asked);
        if (c.page >= 0) EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), c.page);
        EXPECT_EQ(announcement(), nullptr);
        // Shown once: the pending mark is spent.
        post("UIShowNewFunAfterLvUp");
        EXPECT_EQ(announcement(), nullptr);
    }
}

TEST_F(NewFunction, TheTempleStepSendsOneRequestAndGoes)
{
    ASSERT_TRUE(start(12));
    announce(0);
    ASSERT_NE(announcement(), nullptr);
    tapNode(announcement()->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    NewFunStep* step = guideLayer();
    ASSERT_NE(step, nullptr);
    // The home screen first (forced), then the one step with its bubble.
    EXPECT_EQ(changes.asked, Texts{"0!"});
    EXPECT_EQ(step->getOverlay().m_pGuideButton->getContentSize().width, 594);
    EXPECT_TRUE(step->getOverlay().m_pTalkLayer->isVisible());
    EXPECT_EQ(std::string(step->getOverlay().m_pLabel->getString()), "师徒四人到哪了，我们赶紧去帮助他们吧。");
    marmot::MMNode* hole = step->getOverlay().m_pHoleStencil->getChildByTag(0);
    ASSERT_NE(hole, nullptr);
    // The step's own 70 plus 480 gives 550. The level-award guide below computes its hole with the
    // window offset instead.
    EXPECT_EQ(hole->getPosition().y, 70 + 480);  // no window offset for this step

    tapGuideButton();
    // The single tap both sends the request and ends the guide.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetCurrentTempleTask"});
    EXPECT_EQ(guideLayer(), nullptr);
}

TEST_F(NewFunction, TheLevelAwardGuideClaimsOnceAndEndsOnTheLineup)
{
    ASSERT_TRUE(start(5));
    announce(NewGuideFunPanel::kLevelAwardGuide);
    auto* offer = findIn<NewGuideFunPanel>(h.kit.scene());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(std::string(offer->getGuideLabel()->getString()), "有新的等级礼包可以领取哦！更有VIP相送，快去看看吧！");
    // "跳过" starts nothing.
    tapNode(offer->getInfo()->getBtnByType(CommonInfo_BtnRight));
    EXPECT_EQ(findIn<NewGuideFunPanel>(h.kit.scene()), nullptr);
    EXPECT_EQ(guideLayer(), nullptr);
    EXPECT_TRUE(changes.asked.empty());

    // The skipped offer is gone, so a second one is opened, this time directly and without the
    // host's posts.
    offer = NewGuideFunPanel::addNewGuide(NewGuideFunPanel::kLevelAwardGuide);
    ASSERT_NE(offer, nullptr);
    frames();
    tapNode(offer->getInfo()->getBtnByType(CommonInfo_BtnLeft));
    NewFunStep* step = guideLayer();
    ASSERT_NE(step, nullptr);
    // No "!" here: unlike the temple's step, this guide goes to the home screen without forcing
    // the change.
    EXPECT_EQ(changes.asked, Texts{"0"});
    EXPECT_EQ(step->getOverlay().m_pGuideButton->getContentSize().width, 121);
    const float off = AutoLayer::shared()->getGlobalOffset();
    marmot::MMNode* hole = step->getOverlay().m_pHoleStencil->getChildByTag(0);
    ASSERT_NE(hole, nullptr);
    // The offset is added and taken away again, so the expected height is -434 + 480 = 46 up to
    // float rounding, whatever the window's offset is.
    EXPECT_FLOAT_EQ(hole->getPosition().y, -434 + off + 480 - off);

    // Steps count from 0, so the talk bubble is expected only at the fifth and last one, step 4.
    // The same layer serves all five steps and goes away after the last tap.
    for (int tap = 0; tap < 5; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_EQ(guideLayer(), step);
        EXPECT_EQ(step->getStep(), tap);
        // One hole at a time.
        EXPECT_EQ(step->getOverlay().m_pHoleStencil->getChildrenCount(), 1u);
        EXPECT_EQ(step->getOverlay().m_pTalkLayer->isVisible(), tap == 4);
        tapGuideButton();
    }
    EXPECT_EQ(guideLayer(), nullptr);
    // The first "0" came from accepting the offer, the other three from the five taps, so not
    // every step changes the panel. The parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(changes.asked, (Texts{"0", "4", "0", "1"}));
    EXPECT_EQ(GameInfo::getInstance()->getAdventrueSubIndex(), 20);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeLevelAchievementAward 0"});

    // Another guide number only closes the offer; its callback does nothing.
    changes.asked.clear();
    // Both button values are tried with an unknown guide number. The command list still holds the
    // one claim from before, so an extra request would show as a second entry.
    NewGuideFunPanel::doCallback(-3, 0);
    NewGuideFunPanel::doCallback(-3, 1);
    EXPECT_TRUE(changes.asked.empty());
    EXPECT_EQ(commandsAfterLogin(), Texts{"TakeLevelAchievementAward 0"});
}

}  // namespace
