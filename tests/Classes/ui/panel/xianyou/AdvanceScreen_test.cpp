// The rank-up screen (panel 21) and its result popup against the stand-in
// server: stats now and after, what the next rank unlocks, the item slots,
// the three answers of the advance button, and the result of a rank-up.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "Classes/ui/panel/xianyou/XianyouAdvanceSuccess.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMScreenshot.h"

using namespace companiontest;

namespace {

class AdvanceScreen : public CompanionScreenTest {
protected:
    // 4001: quality 2, rank 0; rank 1 costs two 40031 (20 ingots each) and one 40032 (50).
    void sword(int potential = 0)
    {
        standin::StandInCompanions::Companion c;
        c.typeId = 10021;
        c.quality = 2;
        c.potential = potential;
        c.maxhp = 500;
        c.attack = 100;
        c.defense = 80;
        c.magic = 60;
        world.companions[4001] = c;
        standin::StandInCompanions::Companion hero;
        hero.typeId = 10901;
        hero.quality = 3;
        hero.isMain = true;
        hero.position = 1;
        world.companions[4000] = hero;
        world.rankCosts[10021] = {{{40031, 2}, {40032, 1}}, {{40031, 1}}};
        world.prices = {{40031, 20}, {40032, 50}};
    }
    // The rank-up screen of 4001, opened from its row.
    XianyouAdvancePanel* openAdvance()
    {
        openOn(PanelType_Xianyou);
        auto* list = panel<XianyouPanel>();
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return nullptr;
        list->callbackFromSubUI(2, PersonManager::shareManager()->getMe()->getNpcByID("4001"));
        frames();
        return panel<XianyouAdvancePanel>();
    }
    // The rank-up screen of 4001 at rank 0, signed in with the items rank 1 takes.
    XianyouAdvancePanel* openAffordableAdvance()
    {
        sword();
        world.items[7001] = {40031, 5};
        world.items[7002] = {40032, 2};
        signIn(20, 0);
        return openAdvance();
    }
    static Texts block(XianyouAdvancePanel* screen, int which)
    {
        marmot::MMNode* node = screen->getInfoNode()->getChildByTag(which);
        Texts out{static_cast<marmot::MMLabelTTF*>(node->getChildByTag(0))->getString()};
        marmot::MMArray* values = node->getChildByTag(1)->getChildren();
        for (unsigned int i = 0; i < values->count(); ++i)
            out.push_back(static_cast<marmot::MMLabelTTF*>(values->objectAtIndex(i))->getString());
        return out;
    }
    // The visible menu item under `root` that calls `selector` of the
    // layout-built `owner`.
    template <typename T>
    static marmot::MMNode* itemCalling(marmot::MMNode* root, T* owner, const char* selector)
    {
        const marmot::SEL_MenuHandler handler = owner->onResolveCCBCCMenuItemSelector(owner, selector);
        auto* item = dynamic_cast<marmot::MMMenuItem*>(root);
        if (handler && item && item->isVisible() && item->getTarget() == owner && item->getSelector() == handler)
            return item;
        marmot::MMArray* children = root->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (marmot::MMNode* found = itemCalling(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), owner, selector))
                return found;
        return nullptr;
    }
    static std::string slotCount(XianyouAdvancePanel* screen, int slot)
    {
        return static_cast<marmot::MMLabelTTF*>(screen->getNeedNode()->getChildByTag(slot)->getChildByTag(2))
            ->getString();
    }
};

}  // namespace

TEST_F(AdvanceScreen, ShowsTheNextRank)
{
    sword();
    world.items[7001] = {40031, 1};
    signIn(20, 0);
    XianyouAdvancePanel* screen = openAdvance();
    ASSERT_NE(screen, nullptr);
    // Rank 0: the title is the name alone; the gains are the level-1 row itself.
    EXPECT_EQ(block(screen, 0), (Texts{"铁剑客", "500", "100", "80", "60"}));
    EXPECT_EQ(block(screen, 1), (Texts{"铁剑客+1", "550", "110", "88", "68"}));
    EXPECT_EQ(std::string(screen->getInbornLabel()->getString()), "解锁天赋：【剑心】");
    // Two entries: slots 0 and 1 at -60 and 196, slot 2 hidden; counts owned/needed.
    marmot::MMNode* need = screen->getNeedNode();
    EXPECT_TRUE(need->isVisible());
    EXPECT_FLOAT_EQ(need->getChildByTag(0)->getPositionX(), -60);
    EXPECT_FLOAT_EQ(need->getChildByTag(1)->getPositionX(), 196);
    EXPECT_FALSE(need->getChildByTag(2)->isVisible());
    EXPECT_EQ(slotCount(screen, 0), "1/2");
    EXPECT_EQ(slotCount(screen, 1), "0/1");
}

TEST_F(AdvanceScreen, AdvanceButtonAnswers)
{
    struct Case {
        int vip;
        int dollar;
        std::vector<std::pair<int64_t, int>> held;
        Texts box;       // the question asked ("" none)
        Texts sent;      // after confirming
        Texts shortage;  // a second box
    };
    const Case cases[] = {
        // Every item held: sent at once.
        {0, 0, {{40031, 2}, {40032, 1}}, {}, {"upgradeActorRank 4001 false"}, {}},
        // One short at VIP 4: the shop.
        {4, 500, {{40031, 2}}, {"道具不足无法进阶，是否前往商城购买？"}, {}, {}},
        // VIP 5: two of 20 and one of 50 missing cost 90.
        {5, 90, {}, {"道具不足无法进阶，是否花费90元宝强制进阶？"}, {"upgradeActorRank 4001 true"}, {}},
        {5, 89, {}, {"道具不足无法进阶，是否花费90元宝强制进阶？"}, {}, {"英雄，你的元宝不足，通过充值可以获得元宝。"}},
    };
    sword();
    Person* me = signIn(20, 0);
    ASSERT_NE(me, nullptr);
    openAdvance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip * 1000 + c.dollar);
        me->vip = std::to_string(c.vip);
        me->dollar = std::to_string(c.dollar);
        me->releaseItemList();
        for (const auto& item : c.held) {
            sClient::Item* stack = ItemManager::shareManager()->copyItemByType(std::to_string(item.first));
            stack->instanceId = std::to_string(item.first + 1000);
            stack->count = std::to_string(item.second);
            me->addItem(stack);
            stack->release();
        }
        if (panel<XianyouAdvancePanel>() == nullptr) {
            // The shop is not built in this test: the host showed its toast; back to the rank-up screen.
            switchTo(PanelType_Advance);
            panel<XianyouAdvancePanel>()->setData(me->getNpcByID("4001"));
        }
        auto* screen = panel<XianyouAdvancePanel>();
        ASSERT_NE(screen, nullptr);
        markCommands();
        const int answers = h.count("UI_AdvanceResult");
        screen->onAdvance(nullptr);
        EXPECT_EQ(boxes(), c.box);
        if (!c.box.empty()) {
            GameInfo::getInstance()->setMacketSubIndex(0);
            clearScreen();
            screen->msgBoxCallBackOK(nullptr);
            frames();
            if (c.vip < 5) {
                EXPECT_EQ(GameInfo::getInstance()->getMacketSubIndex(), 1);
                EXPECT_EQ(objectsOf("uiChangePanel").back(), "6") << "the shop";
            }
        }
        EXPECT_EQ(boxes(), c.shortage);
        if (!c.shortage.empty()) {
            EXPECT_EQ(screen->getMessageBoxCase(), 1);
            clearScreen();
            screen->msgBoxCallBackOK(nullptr);
            frames();
            EXPECT_EQ(objectsOf("uiChangePanel").back(), "6") << "the shortage's confirm opens the shop";
        }
        clearScreen();
        if (!c.sent.empty()) {
            EXPECT_EQ(commands(1), c.sent);
            waitFor("UI_AdvanceResult", answers + 1);
            clearScreen();
        } else {
            EXPECT_EQ(commands(), Texts{});
        }
    }
}

TEST_F(AdvanceScreen, ResultPopupOnlyOnSuccess)
{
    XianyouAdvancePanel* screen = openAffordableAdvance();
    ASSERT_NE(screen, nullptr);

    // The server refuses: a toast, the screen as it was, no popup.
    world.lock(), world.refuseRankUp = true;
    screen->onAdvance(nullptr);
    waitFor("UI_AdvanceResult", 1);
    EXPECT_EQ(objectsOf("UI_AdvanceResult"), Texts{"false"});
    EXPECT_EQ(h.toast(), word("Partner_AdvanceFail"));
    EXPECT_EQ(topPopup<XianyouAdvanceSuccess>(), nullptr);
    EXPECT_EQ(block(panel<XianyouAdvancePanel>(), 0)[0], "铁剑客");

    // Success: the companion update came first, so the popup shows rank 1.
    world.lock(), world.refuseRankUp = false;
    h.kit.frame(UILoading::kPressSeconds);  // the player presses again, later than a double click
    panel<XianyouAdvancePanel>()->onAdvance(nullptr);
    waitFor("UI_AdvanceResult", 2);
    auto* result = topPopup<XianyouAdvanceSuccess>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNpc()->potential, "1");
    const std::pair<const char*, const char*> shown[] = {
        {"hpValue1", "550"}, {"hpValue2", "+50"}, {"attackValue1", "110"}, {"attackValue2", "+10"},
        {"defenseValue1", "88"}, {"defenseValue2", "+8"}, {"magicValue1", "68"}, {"magicValue2", "+8"},
        {"inbornLabel", "激活天赋：【剑心】"}};
    for (const auto& label : shown)
        EXPECT_EQ(std::string(result->labelNamed(label.first)->getString()), label.second) << label.first;
    clearScreen();
    frames(3);
    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/companions");
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/companions/rank-up-result.png");

    // Going on: the screen reads the companion again, now at rank 1.
    result->callBackRightBtn(nullptr);
    frames();
    EXPECT_EQ(topPopup<XianyouAdvanceSuccess>(), nullptr);
    auto* again = panel<XianyouAdvancePanel>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(block(again, 0), (Texts{"铁剑客+1", "550", "110", "88", "68"}));
    EXPECT_EQ(block(again, 1), (Texts{"铁剑客+2", "610", "125", "98", "78"}));
    EXPECT_EQ(std::string(again->getInbornLabel()->getString()), "解锁秘法：【疾风剑法】");
    EXPECT_FLOAT_EQ(again->getNeedNode()->getChildByTag(0)->getPositionX(), 68);
    EXPECT_FALSE(again->getNeedNode()->getChildByTag(1)->isVisible());
}

TEST_F(AdvanceScreen, AtTheLimitTheResultLeavesAndAGoneCompanionSendsBack)
{
    sword(3);
    world.rankCosts[10021] = {{}, {}, {}, {}};
    world.items[7001] = {40031, 5};
    world.items[7002] = {40032, 5};
    signIn(20, 0);
    XianyouAdvancePanel* screen = openAdvance();
    ASSERT_NE(screen, nullptr);
    screen->onAdvance(nullptr);
    EXPECT_EQ(commands(1), Texts{"upgradeActorRank 4001 false"});
    waitFor("UI_AdvanceResult", 1);
    auto* result = topPopup<XianyouAdvanceSuccess>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNpc()->potential, "4");
    // The limit reached: going on returns to the companion screen.
    result->callBackRightBtn(nullptr);
    frames();
    EXPECT_NE(panel<XianyouPanel>(), nullptr);
    EXPECT_EQ(h.count("UI_AdvancePanelRefresh"), 0);

    // A companion that is gone sends the player back on the next refresh.
    panel<XianyouPanel>()->callbackFromSubUI(2, nullptr);
    switchTo(PanelType_Advance);
    auto* screen2 = panel<XianyouAdvancePanel>();
    ASSERT_NE(screen2, nullptr);
    NPC* doomed = PersonManager::shareManager()->getMe()->getNpcByID("4000");
    screen2->setData(doomed);
    PersonManager::shareManager()->getMe()->removeNpc(doomed);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_AdvancePanelRefresh");
    frames();
    EXPECT_NE(panel<XianyouPanel>(), nullptr);
}

// The companion leaves the player's list while its result popup shows:
// going on (the popup's right button) brings the player back to the
// companion screen and says why.
TEST_F(AdvanceScreen, GoingOnAfterTheCompanionLeftSendsBackWithWords)
{
    XianyouAdvancePanel* screen = openAffordableAdvance();
    ASSERT_NE(screen, nullptr);
    tapNode(itemCalling(screen, screen, "onAdvance"));
    waitFor("UI_AdvanceResult", 1);
    auto* result = topPopup<XianyouAdvanceSuccess>();
    ASSERT_NE(result, nullptr);
    Vx::Protocol::DeleteNpc gone;
    gone.add_npcids(4001);
    h.server.push(standin::StandInCompanions::kDataDeleteNpc, gone);
    ASSERT_TRUE(h.deliverAll());
    ASSERT_EQ(PersonManager::shareManager()->getMe()->getNpcByID("4001"), nullptr);

    frames();
    tapNode(itemCalling(result, result, "callBackRightBtn"));
    frames();
    EXPECT_EQ(topPopup<XianyouAdvanceSuccess>(), nullptr);
    EXPECT_NE(panel<XianyouPanel>(), nullptr);
    EXPECT_EQ(h.toast(), word("CompanionGone"));
}

TEST_F(AdvanceScreen, TheUnlockRuleSplitsAt80000)
{
    sword();
    signIn(20, 0);
    XianyouAdvancePanel* screen = openAdvance();
    ASSERT_NE(screen, nullptr);
    NPC* npc = PersonManager::shareManager()->getMe()->getNpcByID("4001");
    const std::pair<const char*, const char*> cases[] = {
        {"80000", "解锁天赋：【】"}, {"80001", "解锁秘法：【疾风剑法】"}, {"602", "解锁天赋：【铁壁】"}};
    for (const auto& c : cases) {
        npc->arcaneTalentId[0] = c.first;
        screen->refreshInbornLabel(npc);
        EXPECT_EQ(std::string(screen->getInbornLabel()->getString()), c.second) << c.first;
    }
}
