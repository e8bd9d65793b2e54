// The magic item list, detail, choice list and the feeding screen, against
// the stand-in server.

#include "tests/Classes/ui/panel/ItemScreenTest.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/wugongs/MagicCell.h"
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"
#include "Classes/ui/panel/wugongs/MagicNewLvUpPanel.h"
#include "Classes/ui/panel/wugongs/MagicPanel.h"
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/support/MMNotificationCenter.h"

using namespace itemscreens;

namespace {

// Flattens a list into instance ids so that content and order can be compared in one assertion. A
// null list gives an empty vector. The cast is unchecked, so the array must hold nothing but
// MagicWeapon objects.
std::vector<std::string> ids(marmot::MMArray* list)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        out.push_back(static_cast<MagicWeapon*>(list->objectAtIndex(i))->instanceId);
    }
    return out;
}

// Fixture for the magic item screens. A test either shows one panel on its own or calls host(),
// which builds the real panel host so that panel changes and the way back can be followed. The
// seeded items are shared by all the tests here, so the expected lists and sums depend on them;
// changing one item shifts results in several tests.
class MagicScreens : public ItemScreenTest {
protected:
    MagicScreens()
    {
        // id → type, wearer, slot, level, experience, quality.
        world.magics = {{8001, {20010, 9001, 1, 2, 0, 2}}, {8002, {20011, 9001, 2, 3, 300, 4}},
                        {8003, {20010, 0, 0, 1, 0, 2}},    {8004, {20012, 0, 0, 1, 0, 1}},
                        {8005, {20013, 0, 0, 2, 10, 0}},   {8006, {20001, 0, 0, 1, 0, 0}},
                        {8007, {20014, 9002, 2, 10, 1000, 5}}, {8008, {20013, 0, 0, 1, 0, 0}}};
    }
    ~MagicScreens() override
    {
        // Tests that never called host() leave m_host null and skip this. The host is removed and
        // a frame run before the registrations and hooks it was built on are cleared, so nothing
        // registered here carries over into the next test.
        if (m_host) {
            m_host->removeFromParentAndCleanup(true);
            h.kit.frame();
            HelpPage::clearRegistrationsForTests();
            MainSceneHooks::reset();
            LineupHooks::reset();
            AllInfoLayer::clearPopups();
        }
    }

    // The panel host with the item feature's panels, showing `type`.
    HelpPage* host(int type)
    {
        // Hooks and registrations are cleared before they are made again, so the host starts from
        // the same state whatever ran earlier. Both features are registered before the host is
        // created, and the change to the wanted panel comes last.
        MainSceneHooks::reset();
        HelpPage::clearRegistrationsForTests();
        LineupHooks::reset();
        registerLineupFeature();
        registerItemFeature();
        m_host = HelpPage::create();
        h.kit.scene()->addChild(m_host);
        h.kit.frame();
        // The host asks for the top-up goods, which the item world leaves unanswered.
        h.server.waitForCommands(1);
        // No reply will come to take the loading cover away, so it is removed by hand before the
        // panel is changed.
        Singleton<UILoading>::getInstance()->removeLoading();
        changePanel(type);
        return m_host;
    }
    // Goes through the same notification the screens post themselves. The frame afterwards lets
    // the host finish the switch, so getCurPanel() can be read straight after the call.
    void changePanel(int type)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                  marmot::MMInteger::create(type));
        h.kit.frame();
    }
    // The row is found by matching the item against the panel's current list, so the id must
    // belong to the tab that is showing.
    MagicCell* rowOf(MagicPanel* panel, const char* id)
    {
        MagicWeapon* magic = PersonManager::shareManager()->getMe()->getMagicByID(id);
        return rowFor<MagicCell, MagicWeapon>(panel->getTableViewLayer(), panel->getCurrentList(), magic,
                                              [](MagicCell* row) { return row->getMagic(); });
    }
    void selectTab(MagicPanel* panel, int tab)
    {
        panel->getListHead()->menuClick(tab, true);
        h.kit.frame();
    }
    // A tap on a material's slot in the feeding grid.
    void tapMaterial(MagicNewLvUpPanel* screen, const char* id)
    {
        for (MagicLevelUpCell* row : rowsOf<MagicLevelUpCell>(screen->getTableViewLayer())) {
            for (int i = 0; i < MagicLevelUpCell::kSlots; ++i) {
                if (row->materialAt(i) && row->materialAt(i)->instanceId == id) {
                    tapNode(itemCalling(row->slotNode(i), row, menu_selector(MagicLevelUpCell::callBackBtn)));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no material " << id << " on screen";
    }

    HelpPage* m_host = nullptr;
};

}  // namespace

// Runs the list panel without a host: requests for other panels are counted as "uiChangePanel"
// notifications and do not replace the panel under test. The counts build up through the test,
// from 1 after strengthening to 2 after the alchemy button.
TEST_F(MagicScreens, ListTabsRowsAndActions)
{
    Person* me = signIn();
    ASSERT_NE(me, nullptr);
    MagicPanel* panel = show(MagicPanel::create());
    // Never a first-slot item nor the kinds 20001 and 20002; worn first, then quality and level.
    EXPECT_EQ(ids(panel->listOf(0)), (Texts{"8007", "8002", "8003", "8004", "8005", "8008"}));
    // The later tabs filter by kind: 20010 and 20013 fall under the first, 20011 under the second
    // and 20012 under the third. 8007, of kind 20014, shows up in none of them.
    EXPECT_EQ(ids(panel->listOf(1)), (Texts{"8003", "8005", "8008"}));
    EXPECT_EQ(ids(panel->listOf(2)), (Texts{"8002"}));
    EXPECT_EQ(ids(panel->listOf(3)), (Texts{"8004"})) << "scope 5 only under the first tab";

    MagicCell* worn = rowOf(panel, "8002");
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(std::string(worn->getCaption()->getString()), "强化");
    EXPECT_EQ(std::string(worn->getWearerLabel()->getString()), "主角");
    EXPECT_EQ(worn->statSlotsShown(), 3) << "power, the kind's main stat as buff, magic power";
    EXPECT_EQ(std::string(worn->getStatValue(1)->getString()), "30%");
    EXPECT_EQ(std::string(worn->getStatValue(2)->getString()), "30%");
    EXPECT_EQ(std::string(worn->getStatValue(3)->getString()), "0");
    // The worn item at the level cap: a toast.
    MagicCell* capped = rowOf(panel, "8007");
    // qianghua is the one handler behind both captions. A worn item such as 8002 or 8007 is
    // strengthened, while an unworn one such as 8004 is dismantled, so the same selector leads to
    // different refusals here.
    tapNode(itemCalling(capped, capped, menu_selector(MagicCell::qianghua)));
    EXPECT_TRUE(capped->isAtCap());
    EXPECT_EQ(h.toast(), "该法宝已强化到最高等级!");
    // An item that cannot be dismantled.
    MagicCell* kept = rowOf(panel, "8004");
    EXPECT_EQ(std::string(kept->getCaption()->getString()), "分解");
    tapNode(itemCalling(kept, kept, menu_selector(MagicCell::qianghua)));
    EXPECT_EQ(h.toast(), "该法宝不能分解!");
    // Both refusals answer with a toast alone; neither 8007 nor 8004 may bring up a confirmation
    // box.
    EXPECT_EQ(h.boxCount(), 0u);

    // Strengthen: the item is handed over and the feeding screen asked for.
    worn = rowOf(panel, "8002");
    tapNode(itemCalling(worn, worn, menu_selector(MagicCell::qianghua)));
    // The id travels through GameInfo, not through the notification. The feeding screen takes its
    // target from there, so it has to be stored by the time that screen opens.
    EXPECT_EQ(GameInfo::getInstance()->getQianghuaMagic(), "8002");
    EXPECT_EQ(objectsOf("uiChangePanel").size(), 1u);
    // The icon: the detail with the close button only.
    tapNode(itemCalling(worn, worn, menu_selector(MagicCell::callBackIconBtn)));
    auto* info = topPopup<MagicInfoPanel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getInfo()->getInfoBtnType(), 1);
    info->callBackClose();

    // Dismantle from the single tab: the grade word of quality 2, the command, the tab refreshed.
    selectTab(panel, 1);
    MagicCell* spare = rowOf(panel, "8003");
    tapNode(itemCalling(spare, spare, menu_selector(MagicCell::qianghua)));
    EXPECT_TRUE(h.hasBox(MagicPanel::decomposeText("2")));
    // The box is compared with decomposeText() itself, which would pass for any wording, so this
    // line pins the actual text for quality 2.
    EXPECT_NE(MagicPanel::decomposeText("2").find("甲级法宝碎片，可以用来炼制甲级法宝"), std::string::npos);
    const size_t before = commandCount();
    confirmBox();
    EXPECT_EQ(commandsAfter(before, 1, "UIUpdateMagic").back(), "DessembleMagic 8003");
    // 8003 is gone and the filter is kept. A refresh that fell back to the first tab would list
    // 8007 and 8002 again.
    EXPECT_EQ(ids(panel->getCurrentList()), (Texts{"8005", "8008"})) << "still the single tab";

    // The alchemy button opens the trials hub from level 20.
    panel->callBackBottonButton(nullptr);
    EXPECT_EQ(objectsOf("uiChangePanel").size(), 2u);
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 3);
    // Levels are held as strings. 19 is the last value below the limit, and the unchanged count of
    // 2 shows that no panel was requested this time.
    me->level = "19";
    panel->callBackBottonButton(nullptr);
    EXPECT_EQ(h.toast(), "20级开启炼金工厂玩法，可以炼制强力法宝");
    EXPECT_EQ(objectsOf("uiChangePanel").size(), 2u);
}

TEST(MagicTexts, DecomposeTextByQuality)
{
    EXPECT_NE(MagicPanel::decomposeText("0").find("丙级法宝碎片，可以用来炼制丙级法宝"), std::string::npos);
    EXPECT_NE(MagicPanel::decomposeText("4").find("神级法宝碎片，可以用来炼制神级法宝"), std::string::npos);
    // Quality 5 yields treasure maps instead of fragments, so the whole sentence is compared and
    // not just the grade word.
    EXPECT_EQ(MagicPanel::decomposeText("5"),
              "分解此法宝，可以得到100个藏宝图，可以用来兑换宝物。（强化消耗的法宝经验会通过邮件返还）");
}

TEST_F(MagicScreens, DetailRowsShowTypesAndTemplate)
{
    Person* me = signIn();
    MagicWeapon* item = me->getMagicByID("8004");
    // Only a buff: row 1 with a leading "+".
    item->power = "0";
    item->buffType = 2;
    item->buffValue = "15";
    ItemScreens::openMagicInfo(item);
    auto* info = topPopup<MagicInfoPanel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rowsShown(), 1);
    EXPECT_EQ(info->rowText(1), "+15%");
    // Type 0 hides the buff even though buffValue still holds "15". The popup keeps what it last
    // drew, so setData has to run again before the rows are counted.
    item->buffType = 0;
    info->setData(item);
    EXPECT_EQ(info->rowsShown(), 0);
    info->callBackClose();

    HelpPage* page = host(14);
    ASSERT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr) << "panel type 14 is the magic item list";
    // Show type 2: close and strengthen; the left button only closes.
    auto* slotOne = dynamic_cast<MagicInfoPanel*>(UIHelper::getCCBLayer(
        "mmb/", "MagicInfoPanel", MagicInfoPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(slotOne, nullptr);
    slotOne->setShowType(2);
    slotOne->setData(me->getMagicByID("8001"));
    Singleton<TipManager>::getInstance()->addTip(slotOne);
    EXPECT_EQ(slotOne->getInfo()->getInfoBtnType(), 2);
    EXPECT_EQ(std::string(slotOne->getInfo()->getCaption(CommonInfo_BtnLeft)->getString()), "关闭");
    slotOne->callBackLeft();
    EXPECT_EQ(topPopup<MagicInfoPanel>(), nullptr);
    EXPECT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr);

    // Show type 1: the change button opens the choice list for the stored slot.
    auto* slotTwo = dynamic_cast<MagicInfoPanel*>(UIHelper::getCCBLayer(
        "mmb/", "MagicInfoPanel", MagicInfoPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    slotTwo->setShowType(1);
    // The wearer and slot are passed on to the choice list when the change button is pressed. That
    // is why 8002, which 9001 already carries in slot 2, is missing from the list below.
    slotTwo->setNpcID("9001", 2);
    slotTwo->setData(me->getMagicByID("8002"));
    Singleton<TipManager>::getInstance()->addTip(slotTwo);
    EXPECT_EQ(std::string(slotTwo->getInfo()->getCaption(CommonInfo_BtnLeft)->getString()), "更换法宝");
    slotTwo->callBackLeft();
    h.kit.frame();
    auto* choice = dynamic_cast<MagicSelectPanel*>(page->getCurPanel());
    ASSERT_NE(choice, nullptr) << "panel type 28 is the choice list";
    EXPECT_EQ(topPopup<MagicInfoPanel>(), nullptr);
    // Unworn items come first by quality and then level, so 8005 at level 2 precedes 8008 at level
    // 1. 8007 comes last despite quality 5 because 9002 wears it. The first-slot item 8001 and
    // 8006 of kind 20001 are left out.
    EXPECT_EQ(ids(choice->getList()), (Texts{"8003", "8004", "8005", "8008", "8007"}));

    // A template: "Lv.1", base power, main base stat and base magic power.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowTemplateMagicInfo",
                                                                              marmot::MMString::create("20011"));
    h.kit.frame();
    info = topPopup<MagicInfoPanel>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->getLevelLabel()->getString()), "Lv.1");
    EXPECT_EQ(info->getInfo()->getInfoBtnType(), 1);
    EXPECT_EQ(info->rowsShown(), 3);
    EXPECT_EQ(info->rowText(1), "+120%");
    EXPECT_EQ(info->rowText(2), "+30%");
    EXPECT_EQ(info->rowText(3), "20");
}

TEST_F(MagicScreens, ChoiceListRefusesTheSameKindAndEquips)
{
    Person* me = signIn();
    // The item list is opened before the choice list so that the reply to the equip request has a
    // panel to go back to.
    HelpPage* page = host(14);
    changePanel(28);
    auto* choice = dynamic_cast<MagicSelectPanel*>(page->getCurPanel());
    ASSERT_NE(choice, nullptr);
    choice->setNpcID("9001", 2);
    h.kit.frame();
    std::vector<MagicTeamCell*> rows = rowsOf<MagicTeamCell>(choice->getTableViewLayer());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::string(rows[4]->getPersonLabel()->getString()), "伙伴") << "another companion's item, last";
    EXPECT_FALSE(rows[0]->getPersonLabel()->isVisible());

    // 8003 is the kind the companion carries in slot 1.
    tapNode(itemCalling(rows[0], rows[0], menu_selector(MagicTeamCell::callBackSelected)));
    EXPECT_EQ(choice->getSelectedId(), "8003");
    // The count is taken once for both attempts. The refusal sends nothing, so the single command
    // awaited further down can only be the accepted request.
    size_t before = commandCount();
    choice->makeSureChange();
    EXPECT_EQ(h.toast(), "身上已经有同类法宝");
    EXPECT_EQ(commandCount(), before);

    rows = rowsOf<MagicTeamCell>(choice->getTableViewLayer());
    tapNode(itemCalling(rows[1], rows[1], menu_selector(MagicTeamCell::callBackSelected)));
    // The rows are collected again after the tap, so the check reads the cells the table holds
    // now. Choosing 8004 must also clear the earlier mark on 8003.
    rows = rowsOf<MagicTeamCell>(choice->getTableViewLayer());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->showsSelection(), i == 1) << i;
    choice->makeSureChange();
    // The request names the wearer, the item and the slot. Equipping into an occupied slot also
    // frees its former item, so 8002 ends with wearer "0" without a request of its own.
    EXPECT_EQ(commandsAfter(before, 1, "uiBackPanel").back(), "EquipMagic 9001 8004 2");
    h.kit.frame();
    EXPECT_EQ(me->getMagicByID("8004")->equippart, "2");
    EXPECT_EQ(me->getMagicByID("8002")->equiptorid, "0");
    EXPECT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr) << "the reply returns to the list";
}

// Follows the feeding sums from preview to reply. The target starts at 300 experience, and in this
// range level n begins at n times 100. Materials give 25, 100 or 400 for quality 0, 1 or 2, plus
// any experience of their own.
TEST_F(MagicScreens, FeedingPreviewsModesAndTheReply)
{
    Person* me = signIn();
    // A target without a buff row.
    me->getMagicByID("8002")->buffType = 0;
    GameInfo::getInstance()->setQianghuaMagic("8002");
    HelpPage* page = host(14);
    changePanel(20);
    auto* screen = dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel());
    ASSERT_NE(screen, nullptr) << "panel type 20 is the feeding screen";
    ASSERT_EQ(screen->getTarget(), me->getMagicByID("8002"));
    // Power and magic power: the hidden buff row takes no place.
    EXPECT_TRUE(screen->rowShown(1));
    EXPECT_FALSE(screen->rowShown(2));
    EXPECT_TRUE(screen->rowShown(3));
    // The visible rows sit 28 apart in neighbouring places, so row 3 has moved up into the place
    // row 2 would have taken.
    EXPECT_EQ(screen->rowPosition(1).y, 4);
    EXPECT_EQ(screen->rowPosition(3).y, -24);
    EXPECT_EQ(screen->expText(), "300/400");
    // Quality 2 first; the unworn low-quality items only.
    ASSERT_EQ(screen->getMaterials()->count(), 5u);
    EXPECT_EQ(static_cast<MagicWeapon*>(screen->getMaterials()->objectAtIndex(0))->instanceId, "8003");
    EXPECT_EQ(static_cast<MagicWeapon*>(screen->getMaterials()->objectAtIndex(1))->instanceId, "8004");
    // Five materials fill one row of four and leave a single item in the second, so slot 1 of that
    // row is already empty.
    EXPECT_EQ(screen->getRows()->count(), 2u) << "four to a row";
    std::vector<MagicLevelUpCell*> rows = rowsOf<MagicLevelUpCell>(screen->getTableViewLayer());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[1]->slotNode(1)->isVisible()) << "the short last row hides its empty slots";

    // Nothing chosen: the request is refused.
    size_t before = commandCount();
    screen->callBackOK();
    EXPECT_EQ(h.toast(), "请选择法宝原料");

    // One quality-1 item (100): exactly the next level; the bar against the level after.
    tapMaterial(screen, "8004");
    EXPECT_EQ(screen->getGained(), 100);
    // 300 + 100 = 400 reaches level 4 exactly, so a threshold that is just met counts as passed.
    EXPECT_EQ(screen->levelText(), "Lv.4");
    EXPECT_EQ(screen->expText(), "400/500");
    // The kind's level-1 values are 120% and 20. Level 4 is three steps further at 6% and 2 a
    // step, giving 138% and 26; level 8 in the automatic preview gives 20 + 7 * 2 = 34.
    EXPECT_EQ(screen->previewText(1), "+138%");
    EXPECT_EQ(screen->previewText(3), "+26");
    EXPECT_TRUE(screen->confirmShown());
    tapMaterial(screen, "8005");
    EXPECT_EQ(screen->getSelectedIds(), (Texts{"8004", "8005"}));
    EXPECT_EQ(screen->getGained(), 135) << "25 and the item's own 10";
    // The bar takes its picture's size (a timer ignores the sprite's scale):
    // it stays a bar below the item's name, not a block over it.
    auto onScreen = [](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        // Each node's own box is taken through its full world transform, so scaling by its parents
        // is included and two nodes with different parents can be compared.
        return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                  node->nodeToWorldTransform());
    };
    ASSERT_NE(screen->expBar(), nullptr);
    ASSERT_NE(screen->nameLabel(), nullptr);
    const marmot::MMRect bar = onScreen(screen->expBar());
    EXPECT_LE(bar.size.height, 24) << "a bar, not a block";
    EXPECT_LE(bar.getMaxY(), onScreen(screen->nameLabel()).getMinY()) << "below the name";
    clearScreen();
    screenshot("feeding.png");

    // The automatic modes: up to 丙 (a second tap does nothing), then up to 乙.
    screen->swallowAll();
    EXPECT_EQ(screen->getSelectedBtnType(), 1);
    // Qualities 0 and 1 together: 100 for 8004, 35 for 8005 and 25 each for 8006 and 8008. 300 +
    // 185 = 485 stays short of 500, so the level remains 4.
    EXPECT_EQ(screen->getGained(), 185);
    EXPECT_EQ(screen->levelText(), "Lv.4");
    screen->swallowAll();
    EXPECT_EQ(screen->getSelectedBtnType(), 1);
    screen->swallowPart();
    // 8003 adds 400 to the 185, and 300 + 585 = 885 lies between 800 and 900, hence level 8. The
    // mode replaces the earlier selection instead of adding to it.
    EXPECT_EQ(screen->getGained(), 585);
    EXPECT_EQ(screen->levelText(), "Lv.8");
    EXPECT_EQ(screen->previewText(3), "34") << "no plus in the automatic preview";
    // A tap on a material goes back to picking by hand.
    tapMaterial(screen, "8004");
    EXPECT_EQ(screen->getSelectedBtnType(), 0);
    // The tap starts a fresh selection holding this item alone. It does not take 8004 out of the
    // automatic choice, which had included it.
    EXPECT_EQ(screen->getSelectedIds(), Texts{"8004"});
    tapMaterial(screen, "8005");
    screen->callBackOK();
    // The ids are joined with commas in the order they were tapped.
    EXPECT_EQ(commandsAfter(before, 1, "UIMagicWeaponExpAward").back(), "LvUpMagic 8002 8004,8005");
    h.kit.frame();
    EXPECT_EQ(h.toast(), "恭喜英雄，强化成功!");
    EXPECT_EQ(me->getMagicByID("8004"), nullptr);
    EXPECT_EQ(me->getMagicByID("8005"), nullptr);
    EXPECT_EQ(screen->getMaterials()->count(), 3u) << "the fed items left the grid";
    // The reply brings the target to 300 + 135 = 435, still level 4, and the selection and mode
    // are back at their starting state.
    EXPECT_EQ(screen->levelText(), "Lv.4");
    EXPECT_EQ(screen->getSelectedBtnType(), 0);
    EXPECT_FALSE(screen->confirmShown());

    // The automatic request carries the mode only.
    screen->swallowPart();
    screen->callBackOK();
    // The count still runs from the first request, so two commands are awaited. Mode 2 names no
    // ids; the remaining 400 + 25 + 25 bring 435 to 885, the level the preview promised.
    EXPECT_EQ(commandsAfter(before, 2, "UIMagicWeaponExpAward").back(), "LvUpMagicAll 8002 2");
    h.kit.frame();
    EXPECT_EQ(me->getMagicByID("8002")->level, "8");
    EXPECT_EQ(screen->getMaterials()->count(), 0u);
    screen->swallowAll();
    EXPECT_EQ(h.toast(), "没有法宝可以超度");
}

TEST_F(MagicScreens, FeedingATargetLostMeanwhileDropsTheMaterialsAndLeaves)
{
    Person* me = signIn();
    GameInfo::getInstance()->setQianghuaMagic("8002");
    HelpPage* page = host(14);
    changePanel(20);
    auto* screen = dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel());
    ASSERT_NE(screen, nullptr);
    tapMaterial(screen, "8004");
    tapMaterial(screen, "8005");
    const size_t before = commandCount();
    screen->callBackOK();
    // The target leaves the player's list before the reply comes (the screen
    // still holds it, as it would until it hears of the loss).
    MagicWeapon* target = me->getMagicByID("8002");
    // Removing the item from the player's list may drop the last reference to it while the screen
    // still points at it. This extra reference keeps it alive until the screen has left, and the
    // release at the end balances it.
    target->retain();
    // This has to happen after the request is sent and before commandsAfter waits for the reply,
    // or the reply would still find its target.
    me->removeMagicByID("8002");
    EXPECT_EQ(commandsAfter(before, 1, "UIMagicWeaponExpAward").back(), "LvUpMagic 8002 8004,8005");
    EXPECT_EQ(me->getMagicByID("8004"), nullptr);
    EXPECT_EQ(me->getMagicByID("8005"), nullptr);
    // The screen may leave a few frames after the reply rather than within it, so several frames
    // run before the current panel is read.
    for (int i = 0; i < 3; ++i) h.kit.frame();
    EXPECT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr) << "the screen left with its stale materials";
    target->release();
}

TEST_F(MagicScreens, FeedingStopsAtTheTableAndLeavesWithoutATarget)
{
    Person* me = signIn();
    // The last level: a preview stays there, and the request is refused.
    GameInfo::getInstance()->setQianghuaMagic("8007");
    HelpPage* page = host(14);
    changePanel(20);
    auto* screen = dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel());
    ASSERT_NE(screen, nullptr);
    tapMaterial(screen, "8008");
    EXPECT_EQ(screen->levelText(), "Lv.10");
    EXPECT_EQ(h.toast(), "已达到最大等级！");
    // The preview sets this flag on the shared ItemManager, and the confirm that follows is
    // refused without sending a command.
    EXPECT_TRUE(ItemManager::shareManager()->getMagicWeaponLevelMax());
    const size_t before = commandCount();
    screen->callBackOK();
    EXPECT_EQ(h.toast(), "已满级");
    EXPECT_EQ(commandCount(), before);
    // Only quality-2 materials: the first mode finds none.
    for (const char* id : {"8004", "8005", "8006", "8008"}) me->removeMagicByID(id);
    // The items were removed behind the screen's back, so the grid is built again from the
    // player's list before the modes are tried.
    screen->initUI("8007");
    screen->swallowAll();
    EXPECT_EQ(h.toast(), "没有丙级及其以下法宝 可以吞噬");
    screen->swallowPart();
    // A target at its last level does not stop the selection itself: the second mode still picks
    // 8003, the one material left.
    EXPECT_EQ(screen->getSelectedIds(), Texts{"8003"});

    // The exit button returns to the list; an id that names no owned magic item goes back too.
    screen->callBackExit();
    h.kit.frame();
    ASSERT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr);
    GameInfo::getInstance()->setQianghuaMagic("9999");
    changePanel(20);
    // The panel does open for the unknown id and leaves by itself during the next frames, so both
    // states are checked.
    ASSERT_NE(dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel()), nullptr);
    for (int i = 0; i < 3; ++i) h.kit.frame();
    EXPECT_NE(dynamic_cast<MagicPanel*>(page->getCurPanel()), nullptr);
}

// The lineup's slots: a filled slot opens the detail acting for it, an empty
// one the choice list for the slot and the member.
TEST_F(MagicScreens, LineupSlotsOpenTheDetailOrTheChoice)
{
    world.pieces = {{7001, {30001, 1, 9001, 12, 80, 0, 90}}, {7002, {30001, 1, 0, 3, 35, 0, 40}},
                    {7003, {30002, 2, 0, 2, 0, 30, 45}}};
    Person* me = signIn();
    GameInfo::getInstance()->setSubValue("0");
    HelpPage* page = host(PanelType_RenWu);
    auto* lineup = dynamic_cast<RenwuPanel*>(page->getCurPanel());
    ASSERT_NE(lineup, nullptr);

    // The hero's weapon: change and strengthen, acting for slot 1 of the hero.
    lineup->zhuangbeiS(lineup->view().equipBtns[0]);
    auto* piece = topPopup<EquipInfoPanel>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPiece(), me->getEquipByID("7001"));
    EXPECT_EQ(piece->getInfo()->getInfoBtnType(), 2);
    piece->huanzhuang();
    h.kit.frame();
    auto* equipChoice = dynamic_cast<EquipChoicePanel*>(page->getCurPanel());
    ASSERT_NE(equipChoice, nullptr);
    ASSERT_EQ(equipChoice->getList()->count(), 1u) << "the hero's own weapon is not offered";
    EXPECT_EQ(static_cast<Equipe*>(equipChoice->getList()->objectAtIndex(0))->instanceId, "7002");
    equipChoice->cancelChange();
    h.kit.frame();
    // The panel is fetched again after each return, as the pointer from before the change may no
    // longer be the one on display.
    lineup = dynamic_cast<RenwuPanel*>(page->getCurPanel());
    ASSERT_NE(lineup, nullptr);

    // The empty armour slot: the choice list of slot 2 for the hero.
    lineup->zhuangbeiS(lineup->view().equipBtns[1]);
    h.kit.frame();
    equipChoice = dynamic_cast<EquipChoicePanel*>(page->getCurPanel());
    ASSERT_NE(equipChoice, nullptr);
    ASSERT_EQ(equipChoice->getList()->count(), 1u);
    EXPECT_EQ(static_cast<Equipe*>(equipChoice->getList()->objectAtIndex(0))->instanceId, "7003");
    equipChoice->cancelChange();
    h.kit.frame();
    lineup = dynamic_cast<RenwuPanel*>(page->getCurPanel());
    ASSERT_NE(lineup, nullptr);

    // Magic slot 2 holds 8002: exchangeable; slot 1 (8001): close and strengthen.
    lineup->wugongS(lineup->view().magicBtns[1]);
    auto* magic = topPopup<MagicInfoPanel>();
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(std::string(magic->getInfo()->getCaption(CommonInfo_BtnLeft)->getString()), "更换法宝");
    magic->callBackLeft();
    h.kit.frame();
    auto* magicChoice = dynamic_cast<MagicSelectPanel*>(page->getCurPanel());
    ASSERT_NE(magicChoice, nullptr);
    EXPECT_EQ(ids(magicChoice->getList()), (Texts{"8003", "8004", "8005", "8008", "8007"}));
    magicChoice->cancelChange();
    h.kit.frame();
    lineup = dynamic_cast<RenwuPanel*>(page->getCurPanel());
    ASSERT_NE(lineup, nullptr);
    lineup->wugongS(lineup->view().magicBtns[0]);
    magic = topPopup<MagicInfoPanel>();
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(std::string(magic->getInfo()->getCaption(CommonInfo_BtnLeft)->getString()), "关闭");
    magic->callBackRight();
    h.kit.frame();
    EXPECT_EQ(GameInfo::getInstance()->getQianghuaMagic(), "8001");
    ASSERT_NE(dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel()), nullptr) << "strengthen opens feeding";
    // The same exit led to the item list in the earlier test. It goes back to whichever panel came
    // before, which here is the lineup.
    dynamic_cast<MagicNewLvUpPanel*>(page->getCurPanel())->callBackExit();
    h.kit.frame();
    lineup = dynamic_cast<RenwuPanel*>(page->getCurPanel());
    ASSERT_NE(lineup, nullptr) << "feeding returns to the lineup";

    // The empty magic slot 3: the choice list for slot 3.
    lineup->wugongS(lineup->view().magicBtns[2]);
    h.kit.frame();
    magicChoice = dynamic_cast<MagicSelectPanel*>(page->getCurPanel());
    ASSERT_NE(magicChoice, nullptr);
    // 8002 is offered this time because its wearer carries it in slot 2, not in the slot being
    // filled. It follows 8007, as quality 4 ranks below 5.
    EXPECT_EQ(ids(magicChoice->getList()), (Texts{"8003", "8004", "8005", "8008", "8007", "8002"}))
        << "carried items last, the higher quality first";
}
