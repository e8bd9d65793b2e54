// The companion detail popup: the four fills through the panel host's
// "UIShowNPCInfo", another player's companion, the magic item's lines, the
// destiny and talent sections and the scroll layout.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"

#include <filesystem>

#include "Classes/framework/PanelType.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"

using namespace companiontest;

namespace {

class CompanionDetail : public CompanionScreenTest {
protected:
    // The hero (relation mask 5, rank 2) and 4001 in the lineup, 4002 on the bench.
    Person* lineup(int level = 20)
    {
        // The map keys below (4000 to 4002) are the instance ids that lookups and commands use,
        // while typeId names the template. The bench companion leaves its position unset, which
        // keeps it out of the lineup.
        standin::StandInCompanions::Companion hero;
        hero.typeId = 10901;
        hero.quality = 3;
        hero.isMain = true;
        hero.position = 1;
        hero.potential = 2;
        hero.relation = 5;
        world.companions[4000] = hero;
        standin::StandInCompanions::Companion sword;
        sword.typeId = 10021;
        sword.quality = 2;
        sword.position = 2;
        sword.potential = 4;
        world.companions[4001] = sword;
        standin::StandInCompanions::Companion bench;
        bench.typeId = 10011;
        bench.quality = 1;
        world.companions[4002] = bench;
        // The level belongs to the player, not to the companions: with the default of 20 the hero
        // still shows Lv.10. The world is filled before signing in so that the signed-in Person
        // already has these companions.
        Person* me = signIn(level, 0);
        openOn(PanelType_Xianyou);
        return me;
    }
    NPCInfo* show(int type, const std::string& id, int index = 0)
    {
        // Older popups go first, so that topPopup finds the one this call opens, or null if none
        // opens. A popup pointer from an earlier show() must not be used after this.
        Singleton<TipManager>::getInstance()->removeAllTips();
        // Type 0 picks a lineup member by its index and gets an empty id; type 1 takes an instance
        // id and type 2 a template id. The notification carries no arguments, so all three values
        // have to be set before it is posted.
        PersonManager::shareManager()->setShowNPCInfoType(type);
        PersonManager::shareManager()->setShowNPCInfoID(id);
        PersonManager::shareManager()->setShowNPCInfoIndex(index);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowNPCInfo");
        frames();
        return topPopup<NPCInfo>();
    }
    static std::string caption(NPCInfo* popup, CommonInfo_BtnType which)
    {
        return popup->getInfo()->getCaption(which)->getString();
    }
    static std::string label(NPCInfo* popup, const char* member) { return popup->labelNamed(member)->getString(); }
    static marmot::MMNode* section(NPCInfo* popup, int tag)
    {
        // The sections are direct children of the scroll container and are told apart by tag
        // alone; a section that was not built gives null.
        return popup->getScrollView()->getContainer()->getChildByTag(tag);
    }
    static std::string colour(marmot::MMNode* row)
    {
        // The cast is unchecked, so the row must be a text label. to_string prints the colour
        // bytes as numbers, which gives "252,255,0" for a lit row and "255,255,255" for an unlit
        // one.
        const marmot::mmColor3B c = static_cast<marmot::MMLabelTTF*>(row)->getColor();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
};

}  // namespace

TEST_F(CompanionDetail, TheFourFills)
{
    Person* me = lineup();
    // The lineup's hero: evolve and rank up.
    NPCInfo* hero = show(0, "", 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getBtnType(), 2);
    EXPECT_EQ(caption(hero, CommonInfo_BtnLeft), "进化");
    EXPECT_EQ(caption(hero, CommonInfo_BtnRight), "进阶");
    EXPECT_EQ(label(hero, "m_pName"), "少侠");
    // The grade is the companion's potential, set to 2 in lineup().
    EXPECT_EQ(label(hero, "grade"), "+2");
    EXPECT_EQ(label(hero, "m_pLv"), "Lv.10");
    EXPECT_EQ(label(hero, "m_pAttack"), "100");
    EXPECT_EQ(label(hero, "m_pExpLabel"), "50%");
    EXPECT_FLOAT_EQ(hero->getExpBar()->getPercentage(), 50);
    // Showing a lineup member also leaves its instance id in GameInfo, where the evolution screen
    // looks for the companion to work on.
    EXPECT_EQ(GameInfo::getInstance()->getNPCID(), "4000");

    // Another lineup member at its limit: replace and a refused rank-up.
    NPCInfo* sword = show(0, "", 1);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(caption(sword, CommonInfo_BtnLeft), "更换");
    // Potential 4 is this companion's limit, so the handler answers with a toast and returns
    // without closing the popup or changing the screen.
    sword->callBackRightBtn(nullptr);
    EXPECT_EQ(h.toast(), "该伙伴已满阶");
    EXPECT_EQ(topPopup<NPCInfo>(), sword) << "the popup stays";

    // An owned companion and a template: the close button only.
    NPCInfo* owned = show(1, "4002");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getBtnType(), 0);
    // These are two separate settings: the popup's own button type is 0, while the common frame
    // inside it has its own numbering, in which this layout is 1.
    EXPECT_EQ(owned->getInfo()->getInfoBtnType(), 1);
    EXPECT_EQ(label(owned, "m_pName"), "游侠");
    NPCInfo* form = show(2, "10021");
    ASSERT_NE(form, nullptr);
    // A template has no instance behind it, so it shows level 1 and its experience text and bar
    // are hidden rather than shown as zero.
    EXPECT_EQ(label(form, "m_pLv"), "Lv.1");
    EXPECT_EQ(label(form, "m_pAttack"), "120");
    EXPECT_FALSE(form->getExpBar()->isVisible());
    EXPECT_FALSE(form->labelNamed("m_pExpLabel")->isVisible());

    // A hero form's template takes the hero's name and links; the next form shifts the mask.
    NPCInfo* heroForm = show(2, "10941");
    ASSERT_NE(heroForm, nullptr);
    EXPECT_EQ(label(heroForm, "m_pName"), "少侠");
    EXPECT_EQ(heroForm->getShownNpc()->relation, "5");
    // The flag asks for the form after the given one. The hero's mask 5 is 101 in binary; moved up
    // one place with the lowest bit set it becomes 1011, which is 11. The flag serves one popup
    // only: showing it clears the flag, as the last check of this part proves.
    PersonManager::shareManager()->setIsShowNPCInfoNext(true);
    NPCInfo* next = show(2, "10941");
    EXPECT_EQ(next->getShownNpc()->relation, "11");
    EXPECT_FALSE(PersonManager::shareManager()->getIsShowNPCInfoNext());

    // Another player's companion: its own figures, the close button only.
    NPC* other = static_cast<NPC*>(PersonManager::shareManager()->copyNpcByType("10021", NPC_TYPE_NPC));
    // The copy belongs to the test, hence the release at the end. Its level and attack are set to
    // values the template does not have (Lv.1 and 120 above), so the labels can only match if they
    // are read from this object.
    other->instanceId = "88001";
    other->level = "33";
    other->attack = "999";
    auto* stranger = dynamic_cast<NPCInfo*>(UIHelper::getCCBLayer("mmb/", "NPCInfo", NPCInfoLoader::loader(), nullptr,
                                                                  "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(stranger, nullptr);
    stranger->setDataOfPlayerInfo(other);
    EXPECT_EQ(stranger->getBtnType(), 0);
    EXPECT_EQ(label(stranger, "m_pLv"), "Lv.33");
    EXPECT_EQ(label(stranger, "m_pAttack"), "999");
    // No worn signature item is known for this companion, so the magic lines fall back on the
    // template's item.
    EXPECT_TRUE(stranger->isTemplateMagic());
    other->release();
    (void)me;
}

TEST_F(CompanionDetail, ButtonsOfTheLineupFills)
{
    lineup(5);
    // Below the hero's evolution level: the greyed button answers with the level toast.
    NPCInfo* hero = show(0, "", 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->canEvolve());
    // The handler is called directly, so what is tested is its own level check and not whether the
    // greyed button lets a touch through.
    hero->callBackLeftBtn(nullptr);
    EXPECT_EQ(h.toast(), "等级达到10级才能进化");
    EXPECT_EQ(topPopup<NPCInfo>(), hero);
    // Rank up: the rank-up screen with the hero, the popup gone.
    hero->callBackRightBtn(nullptr);
    // The panel change needs frames to take effect. The popup goes with it, so `hero` must not be
    // used from here on.
    frames();
    auto* advance = panel<XianyouAdvancePanel>();
    ASSERT_NE(advance, nullptr);
    EXPECT_EQ(advance->getNpc()->instanceId, "4000");
    EXPECT_EQ(topPopup<NPCInfo>(), nullptr);
}

TEST_F(CompanionDetail, MagicLinesSectionsAndScroll)
{
    Person* me = lineup();
    // A worn signature item with power "0" and a defence buff: the buff takes the first line.
    MagicWeapon* worn = ItemManager::shareManager()->copyMagicByType("20001");
    worn->instanceId = "8001";
    // The wearer's instance id is what ties the item to the hero. It has to be in place before
    // show(), or the popup would fall back on the template's item.
    worn->equiptorid = "4000";
    worn->power = "0";
    worn->buffType = 2;
    worn->buffValue = "15";
    worn->magicpower = "12";
    me->addWugong(worn);
    // Balances the reference held from copyMagicByType; the player's list keeps the item alive
    // after this.
    worn->release();
    NPCInfo* popup = show(0, "", 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isTemplateMagic());
    // Power "0" counts as no attack line at all. The lines are packed without gaps, so the buff
    // moves up to 130 and the magic attack follows 40 lower, at 90.
    EXPECT_FALSE(popup->spriteNamed("m_sAttackSprite")->isVisible());
    marmot::MMSprite* buff = popup->spriteNamed("m_sBuffSprite");
    EXPECT_TRUE(buff->isVisible());
    EXPECT_EQ(label(popup, "m_lBuffFont"), "15%");
    EXPECT_FLOAT_EQ(buff->getPositionY(), 130) << "the first line's place";
    EXPECT_TRUE(popup->spriteNamed("m_sMagicAttackSprite")->isVisible());
    // The next line an icon's height and a gap lower.
    EXPECT_FLOAT_EQ(popup->spriteNamed("m_sMagicAttackSprite")->getPositionY(), 90);
    EXPECT_EQ(label(popup, "m_lMagicAttackFont"), "12");

    // Destiny mask 5: links 1 and 3 lit; links 4 to 6 have no name and no row.
    marmot::MMNode* destiny = section(popup, NPCInfo::kDestinyTag);
    ASSERT_NE(destiny, nullptr);
    EXPECT_EQ(colour(destiny->getChildByTag(0)), "252,255,0");
    EXPECT_EQ(colour(destiny->getChildByTag(1)), "255,255,255");
    EXPECT_EQ(colour(destiny->getChildByTag(2)), "252,255,0");
    EXPECT_FALSE(destiny->getChildByTag(3)->isVisible());
    EXPECT_EQ(std::string(static_cast<marmot::MMLabelTTF*>(destiny->getChildByTag(0))->getString()),
              "[同心]攻击提升10%");

    // Potential 2 of three: two lit, the secret art locked until grade 3.
    marmot::MMNode* talents = section(popup, NPCInfo::kTalentTag);
    ASSERT_NE(talents, nullptr);
    EXPECT_EQ(colour(talents->getChildByTag(0)), "252,255,0");
    EXPECT_EQ(colour(talents->getChildByTag(1)), "252,255,0");
    EXPECT_EQ(colour(talents->getChildByTag(2)), "255,255,255");
    EXPECT_EQ(std::string(static_cast<marmot::MMLabelTTF*>(talents->getChildByTag(2))->getString()),
              "[疾风剑法]攻击时有几率追加一次攻击(伙伴3阶激活)");

    // Heights: sections measured from their rows; the content opens at its top.
    const int total = popup->getBaseInfoHeight() + popup->getTianmingInfoHeight() + popup->getTalentInfoHeight();
    EXPECT_EQ(popup->getBaseInfoHeight(), 500);
    EXPECT_GT(popup->getTianmingInfoHeight(), 25);
    EXPECT_GT(popup->getTalentInfoHeight(), 10);
    EXPECT_FLOAT_EQ(popup->getScrollView()->getContainer()->getContentSize().height, total);
    EXPECT_FLOAT_EQ(popup->getScrollView()->getContentOffset().y, 650 - total);
    EXPECT_FLOAT_EQ(section(popup, NPCInfo::kBaseTag)->getPositionY(), total - 500);
    EXPECT_FLOAT_EQ(destiny->getPositionY(), total - 500 - popup->getTianmingInfoHeight());
    EXPECT_FLOAT_EQ(talents->getPositionY(), 0);

    clearScreen();
    frames(3);
    expectMagicIconsApart(popup);
    // The folder has to exist before the picture is written; create_directories does nothing when
    // it is already there.
    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/companions");
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/companions/detail.png");
}

TEST_F(CompanionDetail, UnknownTalentsAndNoLinks)
{
    Person* me = lineup();
    NPC* bench = me->getNpcByID("4002");
    // The id is changed on the client's own object, and initTalent() has to run again before the
    // popup opens so that the talent data follows the new id.
    bench->arcaneTalentId[0] = "699";
    bench->initTalent();
    NPCInfo* popup = show(1, "4002");
    ASSERT_NE(popup, nullptr);
    marmot::MMNode* talents = section(popup, NPCInfo::kTalentTag);
    EXPECT_EQ(talents->getChildByTag(0), nullptr) << "an unknown talent has no row";
    marmot::MMNode* destiny = section(popup, NPCInfo::kDestinyTag);
    // Unlike the unknown talent, which gets no node, the six link rows are built in any case and
    // merely hidden, so getChildByTag is expected to return a node here.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(destiny->getChildByTag(i)->isVisible());
}

namespace {

// Another player's lineup as the viewed-player store keeps it: one member
// wearing its signature item in slot 1.
class ViewedStore : public ViewedTeamStore {
public:
    ViewedStore()
    {
        // create() returns an autoreleased array; without the retain it would be gone once the
        // pool is drained while the store still points to it.
        npcs = marmot::MMArray::create();
        npcs->retain();
    }
    ~ViewedStore() override
    {
        npcs->release();
        // The store owns one reference to the worn item. The test hands over the one it got from
        // copyMagicByType and must not release it itself.
        if (worn) worn->release();
    }
    // The filling methods do nothing, because the test writes npcs and worn directly.
    void setViewedExp(const std::string&, const std::string&) override {}
    void releaseNpcList() override {}
    void addNpc(NPC*) override {}
    void releaseEquipList() override {}
    void addEquip(Equipe*) override {}
    void releaseWugongList() override {}
    void addWugong(MagicWeapon*) override {}
    void releaseHorse() override {}
    void addHorse(HorseOne*) override {}
    marmot::MMArray* getNpcList() override { return npcs; }
    MagicWeapon* getMagicByType(const std::string& part, const std::string& npcId) override
    {
        // Only slot "1" on the item's own wearer matches; another slot, another companion or an
        // empty store gives null. The caller gets a borrowed pointer.
        return worn && part == "1" && worn->equiptorid == npcId ? worn : nullptr;
    }
    // 40 of 80 is where the popup's "50%" comes from.
    std::string getViewedExp() override { return "40"; }
    std::string getViewedNextLevelExp() override { return "80"; }

    marmot::MMArray* npcs = nullptr;
    MagicWeapon* worn = nullptr;
};

}  // namespace

TEST_F(CompanionDetail, FromTheLineupScreensAndToTheFormation)
{
    lineup();
    // The own lineup's member opens its detail through the host.
    switchTo(PanelType_RenWu);
    auto* renwu = panel<RenwuPanel>();
    ASSERT_NE(renwu, nullptr);
    renwu->mmbShowInfo(nullptr);
    frames();
    NPCInfo* own = topPopup<NPCInfo>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getBtnType(), 2);
    EXPECT_EQ(own->getShownNpc()->instanceId, "4000");

    // Replace: the formation screen, told which lineup place to fill.
    NPCInfo* sword = show(0, "", 1);
    ASSERT_NE(sword, nullptr);
    sword->callBackLeftBtn(nullptr);
    frames();
    auto* team = panel<TeamPanel>();
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->getShowType(), TeamPanel::Show_Replace);
    // The place counts from 0, like the index given to show(), whereas the same companion's
    // position in the world is 2.
    EXPECT_EQ(team->getReplacePosition(), 1);
    EXPECT_EQ(topPopup<NPCInfo>(), nullptr);

    // Another player's member, from the viewed-player store.
    ViewedStore store;
    NPC* other = static_cast<NPC*>(PersonManager::shareManager()->copyNpcByType("10021", NPC_TYPE_NPC));
    other->instanceId = "88001";
    other->level = "33";
    store.npcs->addObject(other);
    // The array holds its own reference after addObject, so the test gives up the one from the
    // copy.
    other->release();
    store.worn = ItemManager::shareManager()->copyMagicByType("20001");
    store.worn->instanceId = "8801";
    store.worn->equiptorid = "88001";
    store.worn->equippart = "1";
    store.worn->power = "7";
    // The hook is a global pointer to a local object, so it is set just for this call and cleared
    // before the store goes out of scope.
    CharacterHooks::viewedTeam = &store;
    auto* viewed = dynamic_cast<NPCInfo*>(LineupHooks::viewedCompanionInfo(0));
    CharacterHooks::viewedTeam = nullptr;
    ASSERT_NE(viewed, nullptr);
    EXPECT_EQ(viewed->getBtnType(), 0);
    EXPECT_EQ(label(viewed, "m_pLv"), "Lv.33");
    EXPECT_EQ(label(viewed, "m_pExpLabel"), "50%");
    // With an item worn in the store, the lines come from that item: its power "7" is shown as
    // "7%".
    EXPECT_FALSE(viewed->isTemplateMagic());
    EXPECT_EQ(label(viewed, "m_lAttackFont"), "7%");
    EXPECT_EQ(LineupHooks::viewedCompanionInfo(5), nullptr) << "no such member";
}
