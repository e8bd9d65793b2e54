// The equipment list, its decompose modes, the strengthen popup, the
// equipment detail and the choice list, against the stand-in server.

#include "tests/Classes/ui/panel/ItemScreenTest.h"

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/commonLayer/CommonCell.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "Classes/ui/panel/equip/EquipStrengthenInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"

using namespace itemscreens;

namespace {

std::vector<std::string> ids(marmot::MMArray* list)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        out.push_back(static_cast<Equipe*>(list->objectAtIndex(i))->instanceId);
    }
    return out;
}

class EquipScreens : public ItemScreenTest {
protected:
    EquipScreens()
    {
        // id → type, slot, wearer, level, attack, defense, battle power.
        world.pieces = {{7001, {30001, 1, 9001, 12, 80, 0, 90}},  {7002, {30001, 1, 0, 3, 35, 0, 40}},
                        {7003, {30002, 2, 0, 2, 0, 30, 45}},      {7004, {30003, 1, 0, 1, 100, 0, 120}},
                        {7005, {30004, 3, 9002, 30, 0, 200, 80}}, {7006, {30004, 3, 0, 25, 0, 150, 70}},
                        {7007, {30005, 3, 0, 1, 0, 40, 10}}};
    }

    EquipPanels* openList()
    {
        return show(EquipPanels::create());
    }
    EquipCell* rowOf(EquipPanels* panel, const char* id)
    {
        Equipe* piece = PersonManager::shareManager()->getMe()->getEquipByID(id);
        return rowFor<EquipCell, Equipe>(panel->getTableViewLayer(), panel->listOf(panel->getCurrentTab()), piece,
                                         [](EquipCell* row) { return row->getPiece(); });
    }
    void tapRow(EquipCell* row, marmot::SEL_MenuHandler selector) { tapNode(itemCalling(row, row, selector)); }
    void bottomButton(EquipPanels* panel, int tag)
    {
        marmot::MMNode* bar = panel->getChildByTag(MMPanel::kBottomBarTag);
        ASSERT_NE(bar, nullptr);
        panel->callBackBottonButton(bar->getChildByTag(tag));
        h.kit.frame();
    }
    void selectTab(EquipPanels* panel, int tab)
    {
        panel->getListHead()->menuClick(tab, true);
        h.kit.frame();
    }
};

}  // namespace

TEST_F(EquipScreens, TabsRowsAndStrengthenReadiness)
{
    GameInfo::getInstance()->setEquipSubIndex(0);
    Person* me = signIn();
    ASSERT_NE(me, nullptr);
    EquipPanels* panel = openList();
    ASSERT_EQ(panel->getCurrentTab(), 0) << "the first tab selection fills the list";
    // Worn pieces first, then by quality and level.
    EXPECT_EQ(ids(panel->listOf(0)), (Texts{"7005", "7001", "7004", "7006", "7003", "7002", "7007"}));
    EXPECT_EQ(ids(panel->listOf(1)), (Texts{"7001", "7004", "7002"}));
    EXPECT_EQ(ids(panel->listOf(2)), (Texts{"7003"}));
    EXPECT_EQ(ids(panel->listOf(3)), (Texts{"7005", "7006", "7007"}));
    EXPECT_FALSE(rowsOf<EquipCell>(panel->getTableViewLayer()).empty());

    // Worn: the wearer's name and the strengthen group; unworn: the decompose group.
    EquipCell* worn = rowOf(panel, "7001");
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(std::string(worn->getEquipToLabel()->getString()), "主角");
    EXPECT_TRUE(worn->getStrengthenNode()->isVisible());
    EXPECT_FALSE(worn->getResolveNode()->isVisible());
    EXPECT_TRUE(worn->isLevelAllowed());
    EquipCell* spare = rowOf(panel, "7002");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->getEquipToLabel()->isVisible());
    EXPECT_TRUE(spare->getResolveNode()->isVisible());
    panel->getTableViewLayer()->setInitContenOffSetMax(false);
    screenshot("equipment.png");

    // A piece without a talent shows no talent plate, also on a row that
    // showed another piece's talent before.
    for (EquipCell* row : rowsOf<EquipCell>(panel->getTableViewLayer()))
        EXPECT_FALSE(row->getTalentPlate()->isVisible()) << row->getPiece()->instanceId;
    Singleton<TalentManager>::getInstance()->initTalent(nullptr, nullptr);
    for (const char* talent : {"601", "0"}) {
        me->getEquipByID("7002")->talentTypeId = talent;
        panel->setData();
        h.kit.frame();
        spare = rowOf(panel, "7002");
        ASSERT_NE(spare, nullptr);
        EXPECT_EQ(spare->getTalentPlate()->isVisible(), std::string(talent) != "0") << talent;
    }

    // At the hero's level: disabled, and a tap explains.
    EquipCell* top = rowOf(panel, "7005");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isLevelAllowed());
    tapRow(top, menu_selector(EquipCell::qianghua));
    EXPECT_EQ(h.toast(), "强化等级不能高于主角等级");
    EXPECT_EQ(h.count("uiQiHuaEquip"), 0);

    // Silver short of one step (12 × 2 multiple × 100 = 200).
    me->coin = "199";
    panel->setData();
    h.kit.frame();
    worn = rowOf(panel, "7001");
    EXPECT_FALSE(worn->isSilverEnough());
    tapRow(worn, menu_selector(EquipCell::qianghua));
    EXPECT_EQ(h.toast(), "银两不足");
    me->coin = "200";
    panel->setData();
    h.kit.frame();
    worn = rowOf(panel, "7001");
    EXPECT_TRUE(worn->isSilverEnough()) << "exactly the cost is enough";
    tapRow(worn, menu_selector(EquipCell::qianghua));
    EXPECT_EQ(h.count("uiQiHuaEquip"), 1);
    EXPECT_EQ(GameInfo::getInstance()->getQianghuaEquip(), "7001");
    auto* popup = topPopup<EquipStrengthenInfo>();
    ASSERT_NE(popup, nullptr) << "the list opens the strengthen popup";
    EXPECT_EQ(popup->getPiece(), me->getEquipByID("7001"));

    // The tab is remembered for the next opening.
    selectTab(panel, 3);
    EXPECT_EQ(GameInfo::getInstance()->getEquipSubIndex(), 3);
    EXPECT_EQ(rowsOf<EquipCell>(panel->getTableViewLayer()).size(), 3u);
}

TEST_F(EquipScreens, SingleDecomposeAsksWithTheGradeWords)
{
    Person* me = signIn();
    GameInfo::getInstance()->setEquipSubIndex(1);
    EquipPanels* panel = openList();
    ASSERT_EQ(panel->getCurrentTab(), 1);

    // A worn piece cannot be dismantled.
    panel->callbackFromSubUI(2, me->getEquipByID("7001"));
    EXPECT_EQ(h.toast(), word("DecomposeCantEquip"));
    EXPECT_EQ(h.boxCount(), 0u);

    // Quality 5: the plain text; quality 2: the format filled twice with quality 3's grade.
    panel->callbackFromSubUI(2, me->getEquipByID("7004"));
    EXPECT_TRUE(h.hasBox(word("DecomposeEquipAward1")));
    clearScreen();
    tapRow(rowOf(panel, "7002"), menu_selector(EquipCell::callBackLeftBtn));
    const std::string grade = me->getEquipByID("7002")->getQualityIntro("3");
    ASSERT_FALSE(grade.empty());
    std::string expected = word("DecomposeEquipAward2");
    for (int i = 0; i < 2; ++i) expected.replace(expected.find("%s"), 2, grade);
    EXPECT_TRUE(h.hasBox(expected)) << expected;
    const size_t before = commandCount();
    confirmBox();
    EXPECT_EQ(commandsAfter(before, 1, "UIUpdateEquip").back(), "DessembleEquip 7002");
    EXPECT_EQ(me->getEquipByID("7002"), nullptr);
    EXPECT_EQ(ids(panel->listOf(1)), (Texts{"7001", "7004"})) << "the reply rebuilds and re-sorts the tab";
}

TEST_F(EquipScreens, BatchDecomposeTicksSelectAllAndUntick)
{
    Person* me = signIn();
    GameInfo::getInstance()->setEquipSubIndex(0);
    EquipPanels* panel = openList();
    bottomButton(panel, 1);
    ASSERT_TRUE(panel->isDecomposeMode());
    // Worn pieces are absent from every tab; the rows are tick boxes.
    EXPECT_EQ(ids(panel->listOf(0)), (Texts{"7004", "7006", "7003", "7002", "7007"}));
    EXPECT_EQ(ids(panel->listOf(3)), (Texts{"7006", "7007"}));
    auto tickRow = [&](const char* id) {
        auto* row = dynamic_cast<EquipDecomposeCell*>(rowOf(panel, id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->getResolveNode()->isVisible());
        tapNode(itemCalling(row, row, menu_selector(EquipDecomposeCell::onChoice)));
    };

    // Nothing ticked: a warning box, nothing sent.
    size_t before = commandCount();
    bottomButton(panel, 2);
    EXPECT_TRUE(h.hasBox(word("DecomposeEquipWarn1")));
    clearScreen();

    // Three ticked pieces in "All", one of them quality 4: the extra warning.
    tickRow("7003");
    tickRow("7006");
    tickRow("7007");
    EXPECT_EQ(panel->getDecomposeList(), (Texts{"7003", "7006", "7007"}));
    EXPECT_TRUE(panel->dessemHasHighEquip());
    bottomButton(panel, 2);
    ASSERT_EQ(h.boxCount(), 1u);
    confirmBox();
    EXPECT_EQ(commandsAfter(before, 1, "UIUpdateEquip").back(), "DessembleEquip 0 false 7003,7006,7007");
    EXPECT_TRUE(panel->isDecomposeMode()) << "the mode survives the reply";
    EXPECT_TRUE(panel->getDecomposeList().empty());
    EXPECT_EQ(ids(panel->listOf(0)), (Texts{"7004", "7002"}));

    // Select-all on the weapons tab sends the tab.
    selectTab(panel, 1);
    bottomButton(panel, 3);
    ASSERT_TRUE(panel->isSelectAll());
    EXPECT_EQ(panel->getDecomposeList(), (Texts{"7002", "7004"})) << "the tab's list order (unsorted)";
    // Unticking one turns select-all off and keeps the other.
    tickRow("7004");
    EXPECT_FALSE(panel->isSelectAll());
    EXPECT_EQ(panel->getDecomposeList(), (Texts{"7002"}));
    EXPECT_FALSE(panel->dessemHasHighEquip());
    bottomButton(panel, 3);
    before = commandCount();
    bottomButton(panel, 2);
    EXPECT_TRUE(h.hasBox(word("DecomposeEquipAward3")));
    confirmBox();
    EXPECT_EQ(commandsAfter(before, 1, "UIUpdateEquip").back(), "DessembleEquip 1 true null");
    EXPECT_EQ(me->getEquipByID("7004"), nullptr);
    EXPECT_EQ(me->getEquipByID("7001")->equiptorid, "9001") << "the worn weapon stays";

    // Back to normal mode: worn pieces again, nothing ticked.
    bottomButton(panel, 1);
    EXPECT_FALSE(panel->isDecomposeMode());
    EXPECT_EQ(ids(panel->listOf(1)), (Texts{"7001"}));
}

TEST_F(EquipScreens, StrengthenCostsStepsAndTheReply)
{
    Person* me = signIn(30, "2100");
    GameInfo::getInstance()->setEquipSubIndex(0);
    EquipPanels* panel = openList();
    Singleton<TalentManager>::getInstance()->initTalent(nullptr, nullptr);
    me->getEquipByID("7001")->talentTypeId = "601";
    ItemScreens::openEquipStrengthen(me->getEquipByID("7001"), panel);
    h.kit.frame();
    EquipStrengthenInfo* popup = topPopup<EquipStrengthenInfo>();
    ASSERT_NE(popup, nullptr);
    screenshot("equipment-strengthen.png");
    // What the player reads of it: the talent on its plate, and the marked
    // choice's caption beside its mark, not under it.
    marmot::MMRect talent, caption, mark;
    EXPECT_TRUE(h.kit.inkBox(popup->getTalentLabel(), talent)) << "the talent's text does not show on its plate";
    ASSERT_TRUE(h.kit.inkBox(popup->getStrengthCount(), caption));
    ASSERT_TRUE(h.kit.inkBox(popup->getSelectSprite(), mark));
    EXPECT_FALSE(mark.intersectsRect(caption)) << "the mark lies over \"" << popup->getStrengthCount()->getString()
                                               << "\"";

    // Player 30, piece 12: ten steps, levels 12 to 21 (9 × 2 + 3) × 100.
    EXPECT_EQ(std::string(popup->getStrengthCount()->getString()), "强化10次");
    EXPECT_EQ(popup->getTimes(), 10);
    EXPECT_EQ(popup->getCost(), 2100);
    EXPECT_EQ(popup->getResultValue(), 80 + 5 * 10);
    popup->callBackLeftBtn(nullptr);
    EXPECT_EQ(popup->getTimes(), 1);
    EXPECT_EQ(popup->getCost(), 200);
    EXPECT_EQ(popup->getResultValue(), 85);
    popup->callBackRightBtn(nullptr);

    // The command with the list's scroll position kept across the reply.
    GameInfo::getInstance()->setIsSetChangeOffSet(false);
    const marmot::MMPoint offset = panel->getTableViewLayer()->getContentOffSet();
    const size_t before = commandCount();
    popup->callBackStrength(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "UIQianghuaUpdate").back(), "LvUpEquip 7001 10");
    settle(3);
    EXPECT_EQ(h.toast(), "恭喜英雄，强化成功!");
    EXPECT_EQ(me->getEquipByID("7001")->level, "22");
    EXPECT_EQ(panel->getTableViewLayer()->getContentOffSet().y, offset.y);
    // The popup redrew for level 22 with the same option: eight steps left.
    EXPECT_TRUE(popup->isSeveral());
    EXPECT_EQ(popup->getTimes(), 8);
    EXPECT_EQ(std::string(popup->getStrengthCount()->getString()), "强化8次");
    EXPECT_EQ(popup->getCost(), 8 * 3 * 100);
    popup->callBackStrength(nullptr);
    EXPECT_EQ(h.toast(), "银两不足") << "the silver was not given back by the stand-in";

    // Player 30, piece 25: five steps; a piece at the player's level: one, refused.
    popup->setData(me->getEquipByID("7006"));
    EXPECT_EQ(std::string(popup->getStrengthCount()->getString()), "强化5次");
    EXPECT_EQ(popup->getTimes(), 5);
    EXPECT_EQ(popup->getCost(), 5 * 3 * 300);
    popup->setData(me->getEquipByID("7005"));
    EXPECT_EQ(std::string(popup->getStrengthCount()->getString()), "强化1次");
    EXPECT_FALSE(popup->isLevelAllowed());
    const size_t sent = commandCount();
    popup->callBackStrength(nullptr);
    EXPECT_EQ(h.toast(), "强化等级不能超过主角等级");
    EXPECT_EQ(commandCount(), sent);
    popup->callBackClose(nullptr);
    EXPECT_EQ(topPopup<EquipStrengthenInfo>(), nullptr);
}

// A list pushed while the strengthen popup is open no longer holds its
// piece: 强化 says so, closes the popup and sends nothing for the piece.
TEST_F(EquipScreens, StrengthenOfAPieceNoLongerHeldSaysSoAndSendsNothing)
{
    Person* me = signIn(30, "100000");
    GameInfo::getInstance()->setEquipSubIndex(0);
    EquipPanels* panel = openList();
    EquipCell* row = rowOf(panel, "7001");  // worn: its row offers 强化
    ASSERT_NE(row, nullptr);
    tapRow(row, menu_selector(EquipCell::qianghua));
    EquipStrengthenInfo* popup = topPopup<EquipStrengthenInfo>();
    ASSERT_NE(popup, nullptr);
    tapNode(itemCalling(popup, popup, menu_selector(EquipStrengthenInfo::callBackRightBtn)));
    EXPECT_EQ(popup->getTimes(), 10);
    {
        auto guard = world.lock();
        world.pieces.erase(7001);
    }
    world.pushAll(h.server);
    for (int i = 0; i < 300 && me->getEquipByID("7001") != nullptr; ++i) {
        h.waitQuiet();
        h.frame();
    }
    ASSERT_EQ(me->getEquipByID("7001"), nullptr);
    ASSERT_EQ(topPopup<EquipStrengthenInfo>(), popup);
    const size_t before = commandCount();
    tapNode(popup->getInfo()->getBtnByType(CommonInfo_BtnRight));
    settle(3);
    EXPECT_EQ(h.toast(), "该装备已不存在");
    EXPECT_EQ(topPopup<EquipStrengthenInfo>(), nullptr);
    EXPECT_EQ(commandCount(), before) << "no LvUpEquip for a piece no longer held";
}

TEST_F(EquipScreens, DetailByShowTypeAndTemplate)
{
    Person* me = signIn();
    // A row's icon: information only.
    GameInfo::getInstance()->setEquipSubIndex(0);
    EquipPanels* panel = openList();
    tapNode(itemCalling(rowOf(panel, "7002"), rowOf(panel, "7002"), menu_selector(EquipCell::callBackIconBtn)));
    auto* info = topPopup<EquipInfoPanel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getInfo()->getInfoBtnType(), 1);
    EXPECT_EQ(std::string(info->getValueLabel()->getString()), "+35");
    info->close();

    // The lineup's slot: change and strengthen; at the player's level only a toast.
    ItemScreens::openEquipInfo(me->getEquipByID("7005"), 0);
    info = topPopup<EquipInfoPanel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getInfo()->getInfoBtnType(), 2);
    EXPECT_FALSE(info->canStrengthen());
    info->qianghua();
    EXPECT_EQ(h.toast(), "装备等级不能超过主角等级");
    ASSERT_EQ(topPopup<EquipInfoPanel>(), info);
    info->setData(me->getEquipByID("7006"));
    EXPECT_TRUE(info->canStrengthen());
    info->qianghua();
    auto* strengthen = topPopup<EquipStrengthenInfo>();
    ASSERT_NE(strengthen, nullptr) << "the strengthen popup replaces the detail";
    EXPECT_EQ(strengthen->getPosition().x, 320);
    EXPECT_EQ(strengthen->getPosition().y, 480);
    strengthen->callBackClose(nullptr);
    EXPECT_EQ(topPopup<EquipInfoPanel>(), nullptr);

    // A template: "Lv.1" and the first positive base stat (hp 120 of 30004).
    registerItemFeature();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowTemplateEquipeInfo",
                                                                              marmot::MMString::create("30004"));
    h.kit.frame();
    info = topPopup<EquipInfoPanel>();
    ASSERT_NE(info, nullptr) << "start-up registers the template popup";
    EXPECT_EQ(std::string(info->getLevelLabel()->getString()), "Lv.1");
    EXPECT_EQ(std::string(info->getValueLabel()->getString()), "+120");
    EXPECT_EQ(info->getInfo()->getInfoBtnType(), 1);
    ASSERT_NE(info->getPiece(), nullptr);
    EXPECT_EQ(info->getPiece()->name, "玉佩") << "the popup keeps the template copy it shows";
    info->close();
    HelpPage::clearRegistrationsForTests();
    MainSceneHooks::reset();
    AllInfoLayer::clearPopups();
}

// The companion's karma piece goes first unless the other piece is of
// quality 5; worn pieces after unworn ones; then quality and level.
TEST_F(EquipScreens, ChoiceListPutsTheKarmaPieceFirst)
{
    world.pieces = {{7002, {30001, 1, 0, 3, 35, 0, 40}},  {7004, {30003, 1, 0, 1, 100, 0, 120}},
                    {7008, {30001, 1, 0, 9, 60, 0, 60}},  {7009, {30001, 1, 9002, 2, 30, 0, 35}},
                    {7010, {30006, 1, 0, 1, 45, 0, 50}}};
    Person* me = signIn();
    auto* choice = show(EquipChoicePanel::create());
    choice->setEquipType(1, "9001");
    EXPECT_EQ(ids(choice->getList()), (Texts{"7004", "7010", "7008", "7002", "7009"})) << "no karma";

    // The hero, shown on the lineup, asks for the kind 30001 in its weapon relation.
    NPC* hero = me->getNpcByID("9001");
    hero->karmaDemandTypeInt[2] = "3";
    hero->karmaDemandId[2] = "30001";
    me->currentNpc = hero;
    choice->setEquipType(1, "9001");
    EXPECT_EQ(Person::getNPCKarmaTypeId(), "30001");
    EXPECT_EQ(ids(choice->getList()), (Texts{"7004", "7008", "7002", "7009", "7010"}));
    me->currentNpc = nullptr;
}

TEST_F(EquipScreens, ChoiceListOrderSelectionAndTheCommand)
{
    Person* me = signIn();
    // One more unworn weapon of quality 2 at a higher level, and one the companion wears.
    {
        auto guard = world.lock();
        world.pieces[7008] = {30001, 1, 0, 9, 60, 0, 60};
        world.pieces[7009] = {30001, 1, 9002, 2, 30, 0, 35};
    }
    world.pushAll(h.server);
    for (int i = 0; i < 200 && me->getEquipList()->count() < 9; ++i) settle(1);
    ASSERT_EQ(me->getEquipList()->count(), 9u);

    MainSceneHooks::reset();
    HelpPage::clearRegistrationsForTests();
    registerItemFeature();
    HelpPage* host = HelpPage::create();
    h.kit.scene()->addChild(host);
    h.kit.frame();
    // The host asks for the top-up goods, which the item world leaves unanswered.
    h.server.waitForCommands(1);
    Singleton<UILoading>::getInstance()->removeLoading();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(13));
    h.kit.frame();
    ASSERT_NE(dynamic_cast<EquipPanels*>(host->getCurPanel()), nullptr) << "panel type 13 is the equipment list";

    // The hero's slot-1 piece opens the detail, whose change button switches to the list.
    ItemScreens::openEquipInfo(me->getEquipByID("7001"), 0);
    auto* info = topPopup<EquipInfoPanel>();
    ASSERT_NE(info, nullptr);
    info->setEquipType(1, "9001");
    info->huanzhuang();
    h.kit.frame();
    auto* choice = dynamic_cast<EquipChoicePanel*>(host->getCurPanel());
    ASSERT_NE(choice, nullptr) << "panel type 27 is the choice list";
    EXPECT_EQ(topPopup<EquipInfoPanel>(), nullptr);
    // Not the hero's own piece; unworn first, then quality, then level.
    EXPECT_EQ(ids(choice->getList()), (Texts{"7004", "7008", "7002", "7009"}));
    std::vector<EquipTeamCell*> rows = rowsOf<EquipTeamCell>(choice->getTableViewLayer());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::string(rows[3]->getPersonLabel()->getString()), "伙伴");
    EXPECT_TRUE(rows[3]->getPersonLabel()->isVisible());
    EXPECT_FALSE(rows[0]->getPersonLabel()->isVisible());

    // Confirm without a selection goes back without a command.
    size_t before = commandCount();
    choice->makeSureChange();
    h.kit.frame();
    EXPECT_EQ(commandCount(), before);
    EXPECT_NE(dynamic_cast<EquipPanels*>(host->getCurPanel()), nullptr) << "back to the equipment list";

    ItemScreens::openEquipInfo(me->getEquipByID("7001"), 0);
    info = topPopup<EquipInfoPanel>();
    info->setEquipType(1, "9001");
    info->huanzhuang();
    h.kit.frame();
    choice = dynamic_cast<EquipChoicePanel*>(host->getCurPanel());
    ASSERT_NE(choice, nullptr);
    rows = rowsOf<EquipTeamCell>(choice->getTableViewLayer());
    tapNode(itemCalling(rows[1], rows[1], menu_selector(EquipTeamCell::callBackSelected)));
    EXPECT_EQ(choice->getSelectedId(), "7008");
    rows = rowsOf<EquipTeamCell>(choice->getTableViewLayer());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->showsSelection(), i == 1) << i;
    before = commandCount();
    choice->makeSureChange();
    EXPECT_EQ(commandsAfter(before, 1, "uiBackPanel").back(), "Equip 9001 7008");
    h.kit.frame();
    EXPECT_EQ(me->getEquipByID("7008")->equiptorid, "9001");
    EXPECT_EQ(me->getEquipByID("7001")->equiptorid, "0");
    EXPECT_NE(dynamic_cast<EquipPanels*>(host->getCurPanel()), nullptr) << "the reply returns";

    host->removeFromParentAndCleanup(true);
    h.kit.frame();
    HelpPage::clearRegistrationsForTests();
    MainSceneHooks::reset();
    AllInfoLayer::clearPopups();
}
