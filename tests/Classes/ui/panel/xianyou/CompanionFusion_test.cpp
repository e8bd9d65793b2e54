// The fusion rows (cell 21) and the fusion screen (panel 24) against the
// stand-in server: the row captions, the requirement slots, the fusion
// button's decision table with its answers, the commands and the reveal.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"
#include "tests/Classes/ui/panel/xianyou/TaggedButtons.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/xianyou/XianyouCombinePanel.h"
#include "Classes/ui/panel/xianyou/XianyouFitCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"

using namespace companiontest;

namespace {

constexpr int64_t kPills = 7100;

class CompanionFusion : public CompanionScreenTest {
protected:
    CompanionFusion()
    {
        world.recipes[9001] = {10051, {10021, 10011, 10001, 10031}, 2, 300};
        world.items[kPills] = {40020, 2};
    }
    void companion(int64_t id, int64_t type, int quality)
    {
        standin::StandInCompanions::Companion c;
        c.typeId = type;
        c.quality = quality;
        world.companions[id] = c;
    }
    // 10021, 10011 and 10001 held; 10031 (300 ingots to force) missing.
    void threeOfFour()
    {
        companion(4001, 10021, 2);
        companion(4002, 10011, 1);
        companion(4003, 10001, 0);
    }
    XianyouCombinePanel* fusion(const std::string& target)
    {
        GameInfo::getInstance()->setNPCID(target);
        // The host keeps a panel of the type asked for: leave it first.
        if (panel<XianyouCombinePanel>()) switchTo(PanelType_Xianyou);
        switchTo(PanelType_CombinePanel);
        return panel<XianyouCombinePanel>();
    }
};

}  // namespace

TEST_F(CompanionFusion, RowsCountEveryMatchingCompanion)
{
    threeOfFour();
    signIn(95, 0);
    openOn(PanelType_Xianyou);
    panel<XianyouPanel>()->getListHead()->menuClick(3, true);
    frames();
    XianyouFitCell* row = nullptr;
    for (XianyouFitCell* shown : rowsOf<XianyouFitCell>(panel<XianyouPanel>()->getTableView()))
        if (shown->getRecipe() && shown->getRecipe()->id == "9001") row = shown;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->getExplainLabel()->getString()), "合成");
    EXPECT_TRUE(row->getFitCount()->isVisible());
    EXPECT_EQ(std::string(row->getFitCount()->getString()), "3/4");
}

TEST_F(CompanionFusion, SlotsAndTheDecisionTable)
{
    threeOfFour();
    world.dollar = 299;
    Person* me = signIn(95, 6);
    openHost();
    XianyouCombinePanel* screen = fusion("10051");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCurrentCount(), 3);
    EXPECT_EQ(screen->getCombineCount(), 4);
    std::vector<int> states;
    for (int k = 0; k < 8; ++k) states.push_back(screen->getSlotState(k));
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 0, 2, 2, 2, 2}));
    EXPECT_FALSE(screen->getFrameNode()->getChildByTag(4)->isVisible());
    EXPECT_EQ(std::string(screen->getCountLabel()->getString()), "2/2");
    markCommands();

    // One missing at VIP 6: the 300-ingot question; 299 ingots ask to top up.
    screen->onCombine(nullptr);
    EXPECT_EQ(boxes(), Texts{"伙伴不足，是否花费300元宝强制合成伙伴？"});
    clearScreen();
    screen->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(boxes(), Texts{"元宝不足，请充值！"});
    clearScreen();
    screen->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(h.count("UIChangeToRecharge"), 1);
    EXPECT_EQ(commands(), Texts{});
    // The host left for the top-up screen.
    screen = fusion("10051");

    // VIP below 6: the top-up question instead.
    me->vip = "5";
    screen->onCombine(nullptr);
    EXPECT_EQ(boxes(), Texts{"VIP6级就可以强行融合，是否去充值？"});
    clearScreen();
    me->vip = "6";

    // A required companion in the lineup: refused.
    me->getNpcByID("4002")->position = "2";
    screen = fusion("10051");
    screen->onCombine(nullptr);
    EXPECT_EQ(h.kit.toastText(), "用于融合的伙伴不能上阵");
    me->getNpcByID("4002")->position = "0";

    // A protector: asked first; cancel asks again; confirm goes on to the price.
    me->getNpcByID("4001")->inhufa = true;
    screen = fusion("10051");
    screen->onCombine(nullptr);
    EXPECT_EQ(boxes(), Texts{"融合需要的伙伴有在护法中，是否强制融合？"});
    clearScreen();
    screen->msgBoxCallBackCancel(nullptr);
    EXPECT_FALSE(screen->isForced());
    screen->onCombine(nullptr);
    EXPECT_EQ(boxes(), Texts{"融合需要的伙伴有在护法中，是否强制融合？"});
    clearScreen();
    screen->msgBoxCallBackOK(nullptr);
    EXPECT_TRUE(screen->isForced());
    EXPECT_EQ(boxes(), Texts{"伙伴不足，是否花费300元宝强制合成伙伴？"});
    clearScreen();
    me->getNpcByID("4001")->inhufa = false;

    // Pills short: asked before anything else, the shop on its second tab.
    me->getItemByType("40020")->count = "1";
    screen = fusion("10051");
    screen->onCombine(nullptr);
    EXPECT_EQ(boxes(), Texts{"融合丹不足，是否去商城购买融合丹？"});
    clearScreen();
    me->getItemByType("40020")->count = "2";

    // Two missing: refused even at VIP 6.
    NPC* gone = me->getNpcByID("4003");
    gone->retain();
    me->getNpcList()->removeObject(gone);
    screen = fusion("10051");
    screen->onCombine(nullptr);
    EXPECT_EQ(h.kit.toastText(), "伙伴不足，无法融合！");
    me->getNpcList()->addObject(gone);
    gone->release();

    // A missing companion of quality 4 or 5 cannot be forced.
    for (auto [target, text] : {std::pair<const char*, const char*>{"10052", "缺少的伙伴品质为圣级，不能强制合成！"},
                                {"10053", "缺少的伙伴品质为神级，不能强制合成！"}}) {
        screen = fusion(target);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->isForceAllowed());
        screen->onCombine(nullptr);
        EXPECT_EQ(h.kit.toastText(), text) << target;
    }
    EXPECT_EQ(commands(), Texts{});

    // 300 ingots: the forced fusion carries the recipe id, then the reveal.
    {
        auto guard = world.lock();
        world.dollar = 300;
    }
    me->dollar = "300";
    screen = fusion("10051");
    screen->onCombine(nullptr);
    clearScreen();
    screen->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(commands(1), Texts{"CombineBudda 9001 true"});
    waitFor("UI_ShowCombineBudda", 1);
    EXPECT_NE(me->getNpcByTypeID("10051"), nullptr);
    EXPECT_EQ(me->getNpcByID("4001"), nullptr) << "consumed";
    EXPECT_EQ(me->dollar, "0");
}

TEST_F(CompanionFusion, PlainFusionCarriesTheRecipeId)
{
    threeOfFour();
    companion(4004, 10031, 3);
    signIn(95, 0);
    openHost();
    XianyouCombinePanel* screen = fusion("10051");
    ASSERT_NE(screen, nullptr);
    markCommands();
    screen->onCombine(nullptr);
    EXPECT_EQ(commands(1), Texts{"CombineBudda 9001 false"});
    waitFor("UI_ShowCombineBudda", 1);
    Person* me = PersonManager::shareManager()->getMe();
    EXPECT_NE(me->getNpcByTypeID("10051"), nullptr);
    EXPECT_EQ(me->getNpcByID("4004"), nullptr);
}
