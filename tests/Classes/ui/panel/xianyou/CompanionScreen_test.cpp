// The companion screen (panel 12) through the panel host against the stand-in
// server: the four lists and their orders, the rank captions and counts, the
// rank-down round trip, the way to and back from the rank-up screen, and the
// spirit-stone rows.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"

#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/framework/PanelType.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "marmot/cocoa/MMString.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "Classes/ui/panel/xianyou/XianyouCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/panel/xianyou/XianyouSoulCell.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"

using namespace companiontest;

namespace {

Texts idsOf(marmot::MMArray* list)
{
    Texts out;
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        marmot::MMObject* entry = list->objectAtIndex(i);
        if (auto* npc = dynamic_cast<Character*>(entry)) out.push_back(npc->instanceId);
        else if (auto* recipe = dynamic_cast<CombineBuddaData*>(entry)) out.push_back(recipe->id);
    }
    return out;
}

class CompanionScreen : public CompanionScreenTest {
protected:
    // Hero 4000 in the lineup, 4001 (quality 2) and 4002 (quality 1) on the bench.
    void threeCompanions()
    {
        standin::StandInCompanions::Companion hero;
        hero.typeId = 10901;
        hero.quality = 3;
        hero.isMain = true;
        hero.position = 1;
        hero.battlePower = 900;
        world.companions[4000] = hero;
        standin::StandInCompanions::Companion sword;
        sword.typeId = 10021;
        sword.quality = 2;
        sword.battlePower = 2000;
        world.companions[4001] = sword;
        standin::StandInCompanions::Companion ranger;
        ranger.typeId = 10011;
        ranger.quality = 1;
        ranger.battlePower = 3000;
        world.companions[4002] = ranger;
    }
    XianyouPanel* screen() { return panel<XianyouPanel>(); }
    void tab(int index)
    {
        screen()->getListHead()->menuClick(index, true);
        frames();
    }
    XianyouCell* rowOf(const std::string& id)
    {
        for (XianyouCell* row : rowsOf<XianyouCell>(screen()->getTableView()))
            if (row->getNpc() && row->getNpc()->instanceId == id) return row;
        return nullptr;
    }
};

}  // namespace

TEST_F(CompanionScreen, ListsOrdersAndFusionFilters)
{
    threeCompanions();
    world.stones[3001] = {10002, 10, 30};
    world.stones[3002] = {10021, 40, 30};  // its companion is owned
    world.stones[3003] = {10012, 25, 20};  // recruitable
    signIn(20, 0);
    // A new player (nothing reaches the server while the guide runs).
    GameInfo::getInstance()->setIsNew(true);
    openOn(PanelType_Xianyou);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getCurrentTab(), 0);

    // Lineup first, then quality, battle power, type id; the hero leads evolution for a new player.
    EXPECT_EQ(idsOf(screen()->listOf(0)), (Texts{"4000", "4001", "4002"}));
    EXPECT_EQ(idsOf(screen()->listOf(2)), (Texts{"4000", "4001"}));
    // Recruitable stones of companions not owned first, then by quality.
    Texts stones;
    for (unsigned int i = 0; i < screen()->listOf(1)->count(); ++i)
        stones.push_back(static_cast<SoulNPC*>(screen()->listOf(1)->objectAtIndex(i))->typeId);
    EXPECT_EQ(stones, (Texts{"10012", "10021", "10002"}));
    // Fusion: 1 (target owned), 2 (level 30), 3 (VIP 3), 4 (prerequisite not
    // owned) and 5 (empty prerequisite) are out; 7's ingredients are all held.
    EXPECT_EQ(idsOf(screen()->listOf(3)), (Texts{"7", "6"}));
    GameInfo::getInstance()->setIsNew(false);
}

TEST_F(CompanionScreen, RankCaptionsCountsAndTheWayBack)
{
    threeCompanions();
    world.companions[4002].potential = 3;  // quality 1: its limit
    world.companions[4001].potential = 0;
    world.items[7001] = {40031, 10};  // 10 held, 2 needed: counts 2
    Person* me = signIn(20, 0);
    ASSERT_NE(me, nullptr);
    openOn(PanelType_Xianyou);
    XianyouCell* sword = rowOf("4001");
    XianyouCell* ranger = rowOf("4002");
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(ranger, nullptr);
    EXPECT_EQ(std::string(sword->getButtonCaption()->getString()), "进阶");
    EXPECT_FALSE(sword->getGradeLabel()->isVisible());
    EXPECT_EQ(std::string(sword->getNeedCount()->getString()), "2/3");
    EXPECT_EQ(std::string(ranger->getButtonCaption()->getString()), "降阶");
    EXPECT_TRUE(ranger->getGradeLabel()->isVisible());
    EXPECT_EQ(std::string(ranger->getGradeLabel()->getString()), "+3");
    EXPECT_TRUE(rowOf("4000")->getTeamMark()->isVisible());
    EXPECT_FALSE(sword->getTeamMark()->isVisible());

    // Another tab is remembered; the rank button leaves for the rank-up
    // screen with the companion, and coming back restores tab and offset.
    tab(2);
    tab(0);
    EXPECT_EQ(GameInfo::getInstance()->getXianyouSubIndex(), 0);
    screen()->getTableView()->setContentOffSet(marmot::MMPoint(0, -20));
    const marmot::MMPoint offset = screen()->getTableView()->getContentOffSet();
    tapNode(rowOf("4001")->getRankButton());
    auto* advance = panel<XianyouAdvancePanel>();
    ASSERT_NE(advance, nullptr) << "the rank button opens panel 21";
    EXPECT_EQ(advance->getNpc(), me->getNpcByID("4001"));
    advance->onClose(nullptr);
    frames();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getCurrentTab(), 0);
    EXPECT_EQ(pt(screen()->getTableView()->getContentOffSet()), pt(offset));
    // The remembered offset serves once: another tab starts at its first rows.
    tab(2);
    EXPECT_NE(pt(screen()->getTableView()->getContentOffSet()), pt(offset));
}

TEST_F(CompanionScreen, RankDownAsksSendsAndRebuilds)
{
    threeCompanions();
    // 4001 at quality 2's limit of 4; ranking down returns rank 3's items.
    world.companions[4001].potential = 4;
    world.rankCosts[10021] = {{{40031, 2}}, {{40031, 1}}, {{40031, 2}}, {{40032, 1}}};
    signIn(20, 0);
    openOn(PanelType_Xianyou);
    XianyouCell* sword = rowOf("4001");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(std::string(sword->getButtonCaption()->getString()), "降阶");
    tapNode(sword->getRankButton());
    EXPECT_EQ(boxes(), Texts{word("Partner_Down")});
    EXPECT_EQ(screen()->getReduceNpcId(), "4001");
    EXPECT_EQ(commands(), Texts{}) << "nothing before the answer";
    screen()->msgBoxCallBackCancel(nullptr);
    EXPECT_EQ(commands(), Texts{});
    clearScreen();

    screen()->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(commands(1), Texts{"ReduceActorRank 4001"});
    waitFor("UIReduceActor", 1);
    EXPECT_EQ(PersonManager::shareManager()->getMe()->getNpcByID("4001")->potential, "3");
    EXPECT_EQ(objectsOf("UIGetAwardRemind").size(), 1u) << "the returned items are shown";
    XianyouCell* again = rowOf("4001");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again->getButtonCaption()->getString()), "进阶");
    EXPECT_EQ(std::string(again->getGradeLabel()->getString()), "+3");
    EXPECT_EQ(screen()->getCurrentTab(), 0);

    // An empty reply rebuilds the list; a cut one is refused with a log
    // line and changes nothing; no crash.
    deliver("DataReduceActorRank");
    deliver("DataUpgradeActorRank");
    Msg* cut = new Msg();
    cut->setName("DataReduceActorRank");
    char* bytes = new char[3]{0x08, 0x01, 0x22};
    cut->setBody(bytes, 3);
    MessageHandler::shareMessageHandler()->postAndRelease(cut);
    frames(2);
    EXPECT_EQ(h.count("UIReduceActor"), 2);
    EXPECT_EQ(objectsOf("UI_AdvanceResult"), Texts{"false"});
}

TEST_F(CompanionScreen, SpiritStoneRows)
{
    threeCompanions();
    world.stones[3001] = {10002, 30, 30};
    world.stones[3002] = {10031, 10, 30};
    world.stones[3003] = {10021, 40, 30};  // its companion is owned
    Person* me = signIn(20, 0);
    openOn(PanelType_Xianyou);
    tab(1);
    ASSERT_NE(screen()->getChildByTag(XianyouPanel::kSoulCaptionTag), nullptr);
    std::map<std::string, XianyouSoulCell*> rows;
    for (XianyouSoulCell* row : rowsOf<XianyouSoulCell>(screen()->getTableView()))
        rows[row->getStones()->instanceId] = row;
    ASSERT_EQ(rows.size(), 3u);

    XianyouSoulCell* few = rows["3002"];
    EXPECT_EQ(std::string(few->getStateLabel()->getString()), "再获得20可召唤");
    EXPECT_FALSE(few->getRecruitButton()->isVisible());
    EXPECT_FALSE(few->getRecruitButton()->isEnabled());
    EXPECT_FLOAT_EQ(few->getStateBackground()->getPreferredSize().width,
                    few->getStateLabel()->getContentSize().width + 18);
    EXPECT_EQ(std::string(rows["3003"]->getStateLabel()->getString()), "已拥有该伙伴");
    XianyouSoulCell* enough = rows["3001"];
    EXPECT_TRUE(enough->getRecruitButton()->isVisible());
    EXPECT_FALSE(enough->getStateLabel()->isVisible());
    EXPECT_EQ(std::string(enough->getCountLabel()->getString()), "30");

    // A recruit (equal is enough); then the same row, its button still shown, only tells.
    tapNode(enough->getRecruitButton());
    EXPECT_EQ(commands(1), Texts{"RecruitBySpirit 3001"});
    waitFor("UICharacterShowNPC", 1);
    ASSERT_NE(me->getNpcByTypeID("10002"), nullptr);
    // The host's reveal of the new companion is not this screen's.
    Singleton<TipManager>::getInstance()->removeAllTips();
    frames();
    h.kit.frame(UILoading::kPressSeconds);  // the player presses again, later than a double click
    tapNode(enough->getRecruitButton());
    EXPECT_EQ(boxes(), Texts{"已经有该伙伴，不能再召唤！"});
    EXPECT_EQ(commands(), Texts{"RecruitBySpirit 3001"});
    clearScreen();

    // The portrait asks for the stones' companion by type in show type 3.
    tapNode(few->getIconButton());
    EXPECT_EQ(PersonManager::shareManager()->getShowNPCInfoType(), 3);
    EXPECT_EQ(PersonManager::shareManager()->getShowNPCInfoID(), "10031");
    EXPECT_NE(topPopup<NPCInfo>(), nullptr);
}

TEST_F(CompanionScreen, TheGuidesEvolutionStepOpensTheFirstCompanion)
{
    threeCompanions();
    signIn(20, 0);
    GameInfo::getInstance()->setIsNew(true);
    openOn(PanelType_Xianyou);
    // The guide retains the value for the screen, which releases it.
    marmot::MMString* value = marmot::MMString::create("1");
    value->retain();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UINewPlayerXianyou", value);
    frames();
    EXPECT_EQ(GameInfo::getInstance()->getNPCID(), "4001");
    EXPECT_EQ(objectsOf("uiChangePanel").back(), "22");
    GameInfo::getInstance()->setIsNew(false);
}
