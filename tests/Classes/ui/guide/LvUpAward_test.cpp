// The level-up congratulation on the real panel host: shown a second after
// the level-up notice, its VIP advert and bonus, the awards of the level's
// row in its slots, and what closing it posts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/framework/utils/AwardData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tests/Classes/ui/panel/ScreenTest.h"

namespace {

using Texts = std::vector<std::string>;

// Notes the name of a notification each time it is posted. One object serves one name, because a
// second listen() would overwrite m_name and the first subscription would then be logged under the
// wrong name.
class Posts : public marmot::MMObject {
public:
    void on(marmot::MMObject*) { seen.push_back(m_name); }
    void listen(const char* name)
    {
        m_name = name;
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(Posts::on), name,
                                                                              nullptr);
    }
    Texts seen;
    std::string m_name;
};

class LvUpAward : public screentest::ScreenTest {
protected:
    LvUpAward()
    {
        registerGuideFeature();
        // Level 5: two awards; level 15: more than the four slots, "40002" twice.
        files.writeResource("config/XPlayer.csv",
                            "id,upgradeNeed,rewardStr\n"
                            "5,100,7:40001:3|7:40002:1000\n"
                            "15,300,7:40001:1|7:40002:1000|7:40002:1000|7:40001:123456|7:40001:5\n"
                            "16,400,7:40001:1\n");
        // Loaded after the file above is written, so the tables hold these rows. Awards in a row
        // are split by "|" and have three fields parted by ":", the last being the count:
        // "7:40002:1000" stands for 1000 of 40002.
        playermodel::loadCharacterTables();
    }
    ~LvUpAward() override
    {
        for (Posts* posts : {&fun, &vipLing}) marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(posts);
        // The sources are static and would keep the functions a test puts in, giving the next test
        // rewards it expects to be absent.
        LvUpAwardSources::reset();
    }

    // The player at `level` and `vip` levels up: the host's panel, one
    // second later.
    LvUpAwardPanel* levelUp(int level, int vip)
    {
        // Returns null when sign-in or the host fails, so callers assert on the result before
        // using the panel.
        if (!signInWith(level, lineupOf(2)) || openHost() == nullptr) return nullptr;
        // Has to follow the sign-in, which supplies the player, and precede the notice, since the
        // panel's bonus depends on it.
        PersonManager::shareManager()->getMe()->vip = std::to_string(vip);
        GameInfo::getInstance()->setIsCharacterLvUp(true);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiLevelUpAward");
        // Runs enough frames to get past the one-second delay; looked up right after the notice,
        // the panel would not be there yet.
        for (int i = 0; i < 40; ++i) frames();
        return dynamic_cast<LvUpAwardPanel*>(Singleton<TipManager>::getInstance()->getTipByTag(501));
    }
    // A missing label becomes "?", so the comparison fails with a readable message instead of
    // crashing on null.
    static std::string text(marmot::MMLabelTTF* label) { return label != nullptr ? label->getString() : "?"; }

    Posts fun;
    Posts vipLing;
};

TEST_F(LvUpAward, VipAdvertAndBonusByVipLevel)
{
    struct Case {
        int vip;
        const char* bonus;
        bool top;
        const char* count;
    };
    // The paid count grows by 10% of 1000 per VIP level: 1500 at level 5, 2400 at 14. From level 5
    // up the advertised figure is ten points above the paid one, 60% against 50%. Level 0 is paid
    // nothing extra but reads 30%. At 15 the top-level label replaces the explanation.
    for (const Case c : {Case{0, "30%", false, "1000"}, Case{5, "60%", false, "1500"}, Case{7, "80%", false, "1700"},
                         Case{14, "150%", false, "2400"}, Case{15, "160%", true, "2500"}}) {
        SCOPED_TRACE(c.vip);
        LvUpAwardPanel* panel = levelUp(5, c.vip);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(text(panel->getLevelLabel()), "5");
        EXPECT_EQ(text(panel->getBonusLabel()), c.bonus);
        EXPECT_EQ(panel->getMaxVipLabel()->isVisible(), c.top);
        EXPECT_EQ(panel->getExplainNode()->isVisible(), !c.top);
        ASSERT_EQ(panel->getAwards()->count(), 2u);
        EXPECT_EQ(static_cast<AwardData*>(panel->getAwards()->objectAtIndex(1))->count, c.count);
        // Two awards: the other slots hide.
        EXPECT_TRUE(panel->getSlotButton(1)->isVisible());
        // Slots count from 0, so two awards fill slots 0 and 1 and leave 2 and 3 hidden.
        EXPECT_FALSE(panel->getSlotButton(2)->isVisible());
        EXPECT_FALSE(panel->getSlotText(3)->isVisible());
        Singleton<TipManager>::getInstance()->removeAllTips();
        host->removeFromParentAndCleanup(true);
        // The removed host must not be used again; with the pointer cleared, the next round opens
        // a new one. The frames after it let the removal finish.
        host = nullptr;
        frames();
    }
}

TEST_F(LvUpAward, FourSlotsTheFirstBonusAndClosing)
{
    LvUpAwardPanel* panel = levelUp(15, 5);
    ASSERT_NE(panel, nullptr);
    // The lineup size at the new level and the milestone event 3.
    EXPECT_EQ(text(panel->getLineupLabel()), std::to_string(UIHelper::getUpNumByLv(15)));
    const Texts& lines = AnalyticsRecorder::shared()->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tracking event 3"), lines.end());
    // The bonus goes to the first "40002" only; a long count is shortened.
    marmot::MMArray* awards = panel->getAwards();
    // The list keeps all five awards although the panel has four slots; the fifth is simply not
    // shown.
    ASSERT_EQ(awards->count(), 5u);
    // VIP 5 adds half: 1000 becomes 1500 here, while the second "40002" keeps its 1000.
    EXPECT_EQ(static_cast<AwardData*>(awards->objectAtIndex(1))->count, "1500");
    EXPECT_EQ(static_cast<AwardData*>(awards->objectAtIndex(2))->count, "1000");
    for (int i = 0; i < LvUpAwardPanel::kSlots; ++i) EXPECT_TRUE(panel->getSlotButton(i)->isVisible()) << i;
    // The fourth award of row 15 has the count 123456. The text after the "X" is compared with the
    // shared shortening helper, so the test does not fix the format.
    const std::string fourth = text(panel->getSlotText(3));
    EXPECT_EQ(fourth.substr(fourth.find('X') + 1), UIHelper::getNumberOfLabel("123456"));
    // The menus answer before the panel.
    EXPECT_LT(panel->getCloseMenu()->getTouchPriority(), panel->getTouchPriority());

    fun.listen("UIShowNewFunAfterLvUp");
    vipLing.listen("VIPLING_DATA_REQUEST");
    Texts order;
    // Writes both notifications into one list. Separate listeners could show that each was posted,
    // but not which came first.
    struct Both : marmot::MMObject {
        Texts* order = nullptr;
        void a(marmot::MMObject*) { order->push_back("UIShowNewFunAfterLvUp"); }
        void b(marmot::MMObject*) { order->push_back("VIPLING_DATA_REQUEST"); }
    } both;
    both.order = &order;
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(&both, callfuncO_selector(Both::a), "UIShowNewFunAfterLvUp", nullptr);
    centre->addObserver(&both, callfuncO_selector(Both::b), "VIPLING_DATA_REQUEST", nullptr);
    panel->close(nullptr);
    centre->removeAllObservers(&both);
    EXPECT_EQ(order, (Texts{"UIShowNewFunAfterLvUp", "VIPLING_DATA_REQUEST"}));
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getTipByTag(501), nullptr);
}

TEST_F(LvUpAward, TempleAndAlchemyKindsWaitForTheirFeatures)
{
    ASSERT_TRUE(signInWith(16, lineupOf(2)));
    struct Case {
        int type;
        bool filled;
    };
    // The unfilled cases come first because the sources, once set, stay set for the rounds that
    // follow.
    for (const Case c : {Case{2, false}, Case{3, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.filled ? " filled" : ""));
        if (c.filled) {
            // The reward functions answer for one level alone, 7 here and 9 below. If the panel
            // asked with the player's level 16, it would get an empty string and the award count
            // would be 0.
            LvUpAwardSources::templeLevel = [] { return 7; };
            LvUpAwardSources::templeRewards = [](int level) { return level == 7 ? "7:40001:2" : ""; };
            LvUpAwardSources::alchemyLevel = [] { return 9; };
            LvUpAwardSources::alchemyRewards = [](int level) { return level == 9 ? "7:40001:4|7:40002:10" : ""; };
        }
        // Built directly, without the host or the delayed notice, since these kinds are chosen by
        // the type given to setData().
        LvUpAwardPanel* panel = dynamic_cast<LvUpAwardPanel*>(
            UIHelper::getCCBLayer("mmb/", "LvUpAwardPanel", LvUpAwardPanelLoader::loader(), nullptr));
        ASSERT_NE(panel, nullptr);
        panel->setData(c.type, nullptr);
        EXPECT_FALSE(panel->getLineupLabel()->isVisible());
        EXPECT_EQ(text(panel->getLevelLabel()), c.filled ? (c.type == 2 ? "7" : "9") : " ");
        // Filled, type 2 yields one award and type 3 two, which is type - 1. Unfilled, it must be
        // 0: a panel falling back to the row of level 16 would show one.
        EXPECT_EQ(panel->getAwards()->count(), c.filled ? static_cast<unsigned>(c.type - 1) : 0u);
        // Checks the unfilled cases, where even the first slot must be hidden; filled cases pass
        // whatever the slot does.
        EXPECT_FALSE(panel->getSlotButton(0)->isVisible() && !c.filled);
    }
}

}  // namespace
