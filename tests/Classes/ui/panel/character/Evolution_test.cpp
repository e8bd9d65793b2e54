// The evolution screen (panel 22) against the stand-in server: costs and
// their questions, one command at a time, the answers, and the change of body.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/character/HuashenPanel.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"

using namespace companiontest;

namespace {

class Evolution : public CompanionScreenTest {
protected:
    // 4001 (10021, evolves into 10031 over three levels) at `level`; the hero in the lineup.
    void sword(int level)
    {
        standin::StandInCompanions::Companion hero;
        hero.typeId = 10901;
        hero.quality = 3;
        hero.isMain = true;
        hero.position = 1;
        world.companions[4000] = hero;
        standin::StandInCompanions::Companion c;
        c.typeId = 10021;
        c.quality = 2;
        c.evolveLevel = level;
        world.companions[4001] = c;
        // Each pair is pills and merit, indexed by the current level: level 1 reads entry 1 and
        // needs 4 pills and 1000 merit. Level 3 lies past the end, as the last step is the change
        // of body and has no such cost.
        world.evolveCosts = {{3, 500}, {4, 1000}, {5, 1500}};
        world.evolveTargets[10021] = 10031;
    }
    HuashenPanel* openEvolution()
    {
        openOn(PanelType_Xianyou);
        auto* list = panel<XianyouPanel>();
        if (list == nullptr) return nullptr;
        // Selects the list whose rows carry the evolve button. If the row for 4001 is not found
        // nothing is tapped, and the caller gets null for the screen.
        list->getListHead()->menuClick(2, true);
        frames();
        for (XianyouHuashenCell* row : rowsOf<XianyouHuashenCell>(list->getTableView())) {
            if (row->getNpc()->instanceId != "4001") continue;
            EXPECT_EQ(std::string(row->getEvolveLevelLabel()->getString()),
                      row->getNpc()->evolvelevel + "/3");
            tapNode(buttonOf(row));
        }
        return panel<HuashenPanel>();
    }
    // The row's evolve button: the menu item on the right.
    static marmot::MMNode* buttonOf(marmot::MMNode* root)
    {
        marmot::MMNode* found = nullptr;
        // A lambda can call itself by name only through a variable such as this std::function. The
        // search covers the whole subtree and the last match wins; it stays null when no image
        // item lies right of x 0.
        std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            auto* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
                if (dynamic_cast<marmot::MMMenuItemImage*>(child) && child->getPositionX() > 0) found = child;
                walk(child);
            }
        };
        walk(root);
        return found;
    }
    // The panel is looked up anew at each call, so this keeps working after the screen has been
    // reopened, but the screen must be open.
    std::string text(const char* member) { return panel<HuashenPanel>()->labelNamed(member)->getString(); }
    // Calls the handler without a touch, so a disabled button would not stop it.
    void tapEvolve() { panel<HuashenPanel>()->callBackRightBtn(nullptr); }
};

}  // namespace

TEST_F(Evolution, PillsBeforeMeritThenEqualCountsSend)
{
    sword(1);
    world.items[7001] = {40019, 3};
    world.merit = 0;
    Person* me = signIn(20, 0);
    HuashenPanel* screen = openEvolution();
    ASSERT_NE(screen, nullptr) << "the evolve row opens panel 22";
    EXPECT_EQ(GameInfo::getInstance()->getNPCID(), "4001");
    EXPECT_EQ(text("m_pHuaDanCount"), "3");
    EXPECT_EQ(text("m_lHuashenExp"), "1/3");
    EXPECT_EQ(text("m_pCurrentAttack"), "20%");
    EXPECT_EQ(text("m_pNextAttack"), "40%");
    EXPECT_EQ(text("m_pNeedCount"), "4");
    EXPECT_EQ(text("m_pNeedGongdeCount"), "1000");
    EXPECT_FALSE(screen->isDrugEnough());
    EXPECT_FALSE(screen->isGongdeEnough());
    EXPECT_TRUE(screen->getHuashenButton()->isEnabled()) << "greyed, yet it explains";

    // Both short: the pill box only; its confirm opens the shop on tab 1.
    tapEvolve();
    // Merit is short as well (0 of 1000), but the pill check comes first and ends the attempt.
    EXPECT_EQ(boxes(), Texts{word("EvolvePillNoB")});
    clearScreen();
    screen->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(GameInfo::getInstance()->getMacketSubIndex(), 1);
    EXPECT_EQ(objectsOf("uiChangePanel").back(), "6");
    EXPECT_EQ(commands(), Texts{});

    // Pills enough (equal), merit one short: the merit box asks for the temple task.
    GameInfo::getInstance()->setNPCID("4001");
    switchTo(PanelType_Huashen);
    // Only the client's copies change here, so setData() is needed to make the screen read them
    // again: 4 pills of 4 pass, 999 merit of 1000 does not.
    me->getItemByType("40019")->count = "4";
    me->merit = "999";
    panel<HuashenPanel>()->setData();
    tapEvolve();
    EXPECT_EQ(boxes(), Texts{word("XiaYiNB")});
    clearScreen();
    panel<HuashenPanel>()->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(commands(1), Texts{"GetCurrentTempleTask"});

    // Equal counts are enough: a double tap sends once; the answer shows the new level.
    world.lock(), world.items[7001].count = 4, world.merit = 1000;
    me->merit = "1000";
    panel<HuashenPanel>()->setData();
    EXPECT_TRUE(panel<HuashenPanel>()->isDrugEnough());
    EXPECT_TRUE(panel<HuashenPanel>()->isGongdeEnough());
    tapEvolve();
    tapEvolve();
    // The command list grows over the whole test, so the temple request is still in it; the second
    // tap added nothing because the screen was already waiting.
    EXPECT_EQ(commands(2), (Texts{"GetCurrentTempleTask", "EvolveLevel 4001"}));
    waitFor("UIEvolveLevel", 1);
    EXPECT_EQ(objectsOf("UIEvolveLevel"), Texts{"true"});
    EXPECT_FALSE(panel<HuashenPanel>()->isWaiting());
    EXPECT_EQ(text("m_lHuashenExp"), "2/3");
    // The whole stock is spent: 4 - 4 pills and 1000 - 1000 merit, both as the server's answer
    // reports them.
    EXPECT_EQ(text("m_pHuaDanCount"), "0");
    EXPECT_EQ(me->merit, "0");
}

TEST_F(Evolution, ARefusalOrSilenceLeavesTheButtonUsable)
{
    sword(1);
    // More than the 4 pills and 1000 merit needed, so the local checks pass and the refusal can
    // only come from the server.
    world.items[7001] = {40019, 9};
    world.merit = 5000;
    world.refuseEvolveLevel = true;
    signIn(20, 0);
    ASSERT_NE(openEvolution(), nullptr);
    tapEvolve();
    EXPECT_EQ(commands(1), Texts{"EvolveLevel 4001"});
    waitFor("UIEvolveLevel", 1);
    EXPECT_EQ(objectsOf("UIEvolveLevel"), Texts{"false"});
    EXPECT_EQ(h.toast(), word("EvolveFail"));
    EXPECT_FALSE(panel<HuashenPanel>()->isWaiting());
    EXPECT_EQ(text("m_lHuashenExp"), "1/3");

    // No answer at all: the request's time-out frees the button.
    h.server.onCommand("EvolveLevel", std::vector<standin::StandInGameServer::Step>{});
    h.kit.frame(UILoading::kPressSeconds);  // the player presses again, later than a double click
    tapEvolve();
    EXPECT_EQ(commands(2), (Texts{"EvolveLevel 4001", "EvolveLevel 4001"}));
    EXPECT_TRUE(panel<HuashenPanel>()->isWaiting());
    // 150 frames are enough for the request to time out; the check before this shows that it was
    // still waiting.
    frames(30 * 5);
    EXPECT_FALSE(panel<HuashenPanel>()->isWaiting());
}

TEST_F(Evolution, LastLevelChangesBody)
{
    sword(3);
    signIn(20, 0);
    HuashenPanel* screen = openEvolution();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->getIsHuashenReady());
    // There is no level after the last, so the next figures are dashes and the cost labels are
    // hidden.
    EXPECT_EQ(text("m_pNextAttack"), "--");
    EXPECT_EQ(text("m_pNextHP"), "--");
    EXPECT_EQ(text("m_pRightBtnFont"), word("ChangeBody"));
    EXPECT_FALSE(screen->labelNamed("m_pNeedCount")->isVisible());
    EXPECT_FALSE(screen->labelNamed("m_pNeedLabel")->isVisible());
    EXPECT_TRUE(screen->getHuashenButton()->isEnabled());

    // The change of body goes without cost checks; the new form is shown and the screen leaves.
    tapEvolve();
    // Without any pills set up the command still goes out, and it is "Evolve", not the
    // "EvolveLevel" of the earlier steps.
    EXPECT_EQ(commands(1), Texts{"Evolve 4001"});
    waitFor("UI_HuashenOk", 1);
    Person* me = PersonManager::shareManager()->getMe();
    // The old instance is removed and the new form arrives under another id, so it has to be
    // looked up by type.
    EXPECT_EQ(me->getNpcByID("4001"), nullptr);
    ASSERT_NE(me->getNpcByTypeID("10031"), nullptr);
    EXPECT_EQ(objectsOf("UIShowHuashenBudda"), Texts{"10031"});
    EXPECT_NE(panel<XianyouPanel>(), nullptr) << "back to the companion screen";
}

TEST_F(Evolution, LastLevelWithTheTargetOwnedIsDisabled)
{
    sword(3);
    standin::StandInCompanions::Companion owned;
    // This is the form that 10021 would turn into, already owned as 4005.
    owned.typeId = 10031;
    owned.quality = 3;
    world.companions[4005] = owned;
    signIn(20, 0);
    GameInfo::getInstance()->setNPCID("4001");
    openOn(PanelType_Huashen);
    auto* screen = panel<HuashenPanel>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text("m_pRightBtnFont"), word("ChangeBody"));
    // Really disabled, in contrast to the button that is only greyed when pills or merit are short
    // and still explains itself.
    EXPECT_FALSE(screen->getHuashenButton()->isEnabled());
    EXPECT_FALSE(screen->labelNamed("m_pNeedCount")->isVisible());
}
