// The lineup screen, another player's lineup and the battle-power figure on
// the real panel host: members switched by head taps and swipes, the screen
// shown a second time still following "UIUpdateNPC", the empty slots and
// the replace button, the experience text and bar without a division by
// zero; another player's lineup from a filled viewed-player store; a second
// battle-power change replacing the figure still on screen.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <memory>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/character/BattlePowerChangeLayer.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/character/PlayerInfo.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/AllEffectLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

using namespace marmot;
using screentest::ScreenTest;

namespace {

bool shows(MMSprite* sprite, const char* frame)
{
    return sprite && sprite->isFrameDisplayed(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
}

std::string text(MMLabelTTF* label)
{
    return label ? label->getString() : "?";
}

// The viewed-player data as the arena's store would keep it.
class Store : public ViewedTeamStore {
public:
    Store()
    {
        for (MMArray** list : {&npcs, &equips, &magics, &horses}) {
            *list = MMArray::create();
            (*list)->retain();
        }
    }
    ~Store() override
    {
        for (MMArray* list : {npcs, equips, magics, horses}) list->release();
    }
    void setViewedExp(const std::string& e, const std::string& n) override
    {
        exp = e;
        next = n;
    }
    void releaseNpcList() override { npcs->removeAllObjects(); }
    void addNpc(NPC* npc) override { npcs->addObject(npc); }
    void releaseEquipList() override { equips->removeAllObjects(); }
    void addEquip(Equipe* equip) override { equips->addObject(equip); }
    void releaseWugongList() override { magics->removeAllObjects(); }
    void addWugong(MagicWeapon* magic) override { magics->addObject(magic); }
    void releaseHorse() override { horses->removeAllObjects(); }
    void addHorse(HorseOne* horse) override { horses->addObject(horse); }
    MMArray* getNpcList() override { return npcs; }
    Equipe* getEquipedByType(int type, const std::string& id) override
    {
        for (unsigned int i = 0; i < equips->count(); ++i) {
            auto* e = static_cast<Equipe*>(equips->objectAtIndex(i));
            if (e->equiptorid == id && std::atoi(e->type.c_str()) == type) return e;
        }
        return nullptr;
    }
    std::string getViewedExp() override { return exp; }
    std::string getViewedNextLevelExp() override { return next; }

    MMArray* npcs = nullptr;
    MMArray* equips = nullptr;
    MMArray* magics = nullptr;
    MMArray* horses = nullptr;
    std::string exp, next;
};

class Lineup : public ScreenTest {
protected:
    RenwuPanel* open(int members, const std::string& subValue = "0")
    {
        if (!signInWith(20, lineupOf(members)) || !openHost()) return nullptr;
        GameInfo::getInstance()->setSubValue(subValue);
        switchTo(PanelType_RenWu);
        return panel<RenwuPanel>();
    }
    static NPC* member(int i)
    {
        return static_cast<NPC*>(PersonManager::shareManager()->getMe()->getEquipNpcList(false, 1)->objectAtIndex(i));
    }
};

}  // namespace

TEST_F(Lineup, HeadTapsAndSwipesSwitchTheMember)
{
    RenwuPanel* screen = open(3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCurrentIndex(), 0);
    EXPECT_EQ(text(screen->view().name), member(0)->name);
    EXPECT_FALSE(screen->getReplaceMenu()->isVisible());  // the hero stays

    DiziListLayer* strip = screen->getStrip();
    ASSERT_NE(strip, nullptr);
    tapNode(strip->getHead(1));
    EXPECT_EQ(screen->getCurrentIndex(), 1);
    EXPECT_EQ(text(screen->view().name), member(1)->name);
    EXPECT_EQ(GameInfo::getInstance()->getSubValue(), "1");
    EXPECT_TRUE(screen->getReplaceMenu()->isVisible());

    // A swipe to the left over the figure turns one page on.
    drag(400, 500, -300, 0);
    frames(30);
    EXPECT_EQ(screen->getCurrentIndex(), 2);
    EXPECT_EQ(text(screen->view().name), member(2)->name);
    EXPECT_EQ(GameInfo::getInstance()->getSubValue(), "2");
    EXPECT_FALSE(screen->isClick());  // the swipe was no tap on the figure
}

// The member's detail opens from a tap on its figure, under the figure's own
// rule (a drag of more than 5 points is a swipe, not a tap), and from a tap on
// its class, name and level: no button lies over the figure to take its taps.
TEST_F(Lineup, TheDetailOpensFromTheFigureAndTheNameButNotFromADrag)
{
    struct Asks : MMObject {
        int count = 0;
        void on(MMObject*) { ++count; }
    };
    RenwuPanel* screen = open(3);
    ASSERT_NE(screen, nullptr);
    Asks asks;
    MMNotificationCenter::sharedNotificationCenter()->addObserver(&asks, callfuncO_selector(Asks::on), "UIShowNPCInfo",
                                                                  nullptr);
    const MMPoint figure(320, 505);
    drag(figure.x, figure.y, 8, 0);
    frames(30);
    EXPECT_EQ(screen->getCurrentIndex(), 0);
    EXPECT_EQ(asks.count, 0) << "a drag over the figure opened the detail";

    h.kit.tap(figure.x, figure.y);
    frames();
    EXPECT_EQ(asks.count, 1) << "a tap on the figure";

    tapNode(screen->view().name);
    EXPECT_EQ(asks.count, 2) << "a tap on the member's name";
    MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&asks);
    Singleton<TipManager>::getInstance()->removeAllTips();
}

TEST_F(Lineup, AStoredIndexOutOfRangeShowsTheFirstMember)
{
    RenwuPanel* screen = open(2, "9");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCurrentIndex(), 0);
    EXPECT_EQ(GameInfo::getInstance()->getSubValue(), "0");
}

TEST_F(Lineup, TheScreenShownASecondTimeStillFollowsCompanionUpdates)
{
    RenwuPanel* screen = open(2);
    ASSERT_NE(screen, nullptr);
    screen->retain();
    screen->removeFromParentAndCleanup(false);
    host->addChild(screen, 0, HelpPage::kPanelTag);
    frames();
    member(0)->level = "33";
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateNPC");
    EXPECT_EQ(text(screen->view().lv), "Lv.33");
    screen->release();
}

TEST_F(Lineup, EmptySlotsShowTheirPlaceholdersAndNoLevels)
{
    RenwuPanel* screen = open(1);
    ASSERT_NE(screen, nullptr);
    const LineupView& v = screen->view();
    const char* equip[] = {"ic_zhenrong_003.png", "ic_zhenrong_004.png", "ic_zhenrong_001.png"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shows(v.equipIcons[i], equip[i])) << i;
        EXPECT_TRUE(shows(v.magicIcons[i], "ic_zhenrong_002.png")) << i;
    }
    EXPECT_TRUE(shows(v.horseIcon, "ic_zhenrong_005.png"));
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(v.levelLabels[i]->isVisible()) << i;
        EXPECT_FALSE(v.addIcons[i]->isVisible()) << i;  // nothing owned that fits
    }
    EXPECT_EQ(text(v.exp), "50%");
}

TEST_F(Lineup, ExperienceTextAndBarNeverDivideByZero)
{
    const struct {
        const char* exp;
        const char* next;
        const char* text;
        float bar;
    } cases[] = {{"150", "300", "50%", 50}, {"150", "100", "150%", 100}, {"7", "0", "700%", 100},
                 {"0", "", "0%", 0},        {"3", "-5", "300%", 100}};
    MMSprite* picture = MMSprite::createWithSpriteFrameName("bg_054.png");
    MMProgressTimer* bar = MMProgressTimer::create(picture);
    for (const auto& c : cases) {
        EXPECT_EQ(LineupView::expText(c.exp, c.next), c.text) << c.exp << "/" << c.next;
        LineupView::setExpPercent(bar, c.exp, c.next);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.bar) << c.exp << "/" << c.next;
    }
}

// Frames from the server that would take the lineup away (another
// message's body, a cut list, a list without the main hero under "AllNpc")
// leave every member on the screen; a level below 1 shows as 1 while the
// model keeps what came.
TEST_F(Lineup, AWrongCompanionListKeepsTheLineupAndLowLevelsShowSanely)
{
    RenwuPanel* screen = open(3);
    ASSERT_NE(screen, nullptr);
    h.observe("AllNpc");
    h.observe("NpcUpProperty");
    Person* me = PersonManager::shareManager()->getMe();
    const unsigned int companions = me->getNpcList()->count();
    ASSERT_EQ(companions, 3u);
    Vx::Protocol::AllItem bag;
    *bag.add_itemlist() = playermodel::item(6001, 40001, 3);
    Vx::Protocol::AllNpc lineup;
    Vx::Protocol::AllNpc noHero;
    for (const Vx::Protocol::Npc& record : lineupOf(3)) {
        *lineup.add_npclist() = record;
        if (!record.ismain()) *noHero.add_npclist() = record;
    }
    const std::string whole = lineup.SerializeAsString();
    int frames401 = 0;
    for (const std::string& body : {bag.SerializeAsString(), whole.substr(0, whole.size() - 4),
                                    noHero.SerializeAsString(), std::string()}) {
        h.server.push(401, body);
        ASSERT_TRUE(h.runUntil("AllNpc", ++frames401));
        frames();
        EXPECT_EQ(me->getNpcList()->count(), companions) << body.size() << " bytes";
        EXPECT_EQ(text(screen->view().name), member(0)->name) << body.size() << " bytes";
    }

    Vx::Protocol::UpdateNpcProperty update;
    *update.mutable_npc() = lineupOf(3)[0];
    update.mutable_npc()->set_level(-3);
    h.server.push(9, update);
    ASSERT_TRUE(h.runUntil("NpcUpProperty"));
    frames();
    EXPECT_EQ(member(0)->level, "-3");
    EXPECT_EQ(text(screen->view().lv), "Lv.1");
}

TEST_F(Lineup, AnotherPlayersLineupComesFromTheViewedStore)
{
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    ASSERT_NE(openHost(), nullptr);
    Store store;
    CharacterHooks::viewedTeam = &store;
    Vx::Protocol::TeamInfo team;
    Vx::Protocol::AllInfo* info = team.mutable_info();
    info->set_exp(40);
    info->set_nextlevelexp(0);
    Vx::Protocol::Npc first = playermodel::npc(9101, 10002, 1, 5000);
    first.set_relation(5);
    *info->add_npclist() = first;
    *info->add_npclist() = playermodel::npc(9102, 10003, 2, 4000);
    deliver("DataViewTeam", team);
    frames();
    CharacterHooks::viewedTeam = nullptr;

    AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
    ASSERT_EQ(popups->getChildrenCount(), 1u);
    auto* popup = dynamic_cast<PlayerInfo*>(static_cast<MMNode*>(popups->getChildren()->objectAtIndex(0)));
    ASSERT_NE(popup, nullptr);
    frames();
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/lineup/other-player.png");
    EXPECT_EQ(text(popup->getPosLabel()), "位置1");
    EXPECT_EQ(text(popup->view().bp), "5000");
    EXPECT_EQ(text(popup->view().exp), "4000%");
    // Relations 0 and 2 of the mask 5 are active.
    NPC* shown = static_cast<NPC*>(store.npcs->objectAtIndex(0));
    for (int i = 0; i < 6; ++i) {
        MMLabelTTF* label = popup->view().yuanLabels[i];
        const bool named = !shown->relationName[i].empty() && shown->relationName[i] != "0";
        EXPECT_EQ(label->isVisible(), named) << i;
        if (!named) continue;
        const mmColor3B c = label->getColor();
        const bool yellow = c.r == 252 && c.g == 255 && c.b == 0;
        EXPECT_EQ(yellow, i == 0 || i == 2) << i;
    }
    ASSERT_EQ(popup->getHeads()->count(), 2u);
    popup->buttonClick(static_cast<MMObject*>(popup->getHeads()->objectAtIndex(1)));
    EXPECT_EQ(popup->getCurrentIndex(), 1);
    EXPECT_EQ(text(popup->getPosLabel()), "位置2");
    EXPECT_EQ(text(popup->view().bp), "4000");
    // An empty slot opens nothing; the store is only read.
    popup->zhuangbeiS(popup->view().equipBtns[0]);
    EXPECT_EQ(popups->getChildrenCount(), 1u);
    EXPECT_EQ(store.npcs->count(), 2u);
    popup->callBackClose(nullptr);
    EXPECT_EQ(popups->getChildrenCount(), 0u);
}

// The member's full-length portrait stands on his page between the position
// plate and the stats row, whole inside the carousel's view; a tap on it
// through the window opens his detail, a drag across it does not.
TEST_F(Lineup, AnotherPlayersPortraitShowsAndATapOpensHisDetail)
{
    registerCompanionFeature();
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    ASSERT_NE(openHost(), nullptr);
    Store store;
    // The store the detail reads too; let go whatever the test's end.
    std::unique_ptr<ViewedTeamStore, void (*)(ViewedTeamStore*)> hook(
        CharacterHooks::viewedTeam = &store, [](ViewedTeamStore*) { CharacterHooks::viewedTeam = nullptr; });
    Vx::Protocol::TeamInfo team;
    *team.mutable_info()->add_npclist() = playermodel::npc(9101, 10002, 1, 5000);
    *team.mutable_info()->add_npclist() = playermodel::npc(9102, 10003, 2, 4000);
    deliver("DataViewTeam", team);
    frames();
    AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
    ASSERT_EQ(popups->getChildrenCount(), 1u);
    auto* popup = dynamic_cast<PlayerInfo*>(static_cast<MMNode*>(popups->getChildren()->objectAtIndex(0)));
    ASSERT_NE(popup, nullptr);
    frames();

    extool::MMScrollView* carousel = popup->getCarousel();
    ASSERT_NE(carousel, nullptr);
    auto* menu = dynamic_cast<MMMenu*>(carousel->getContainer()->getChildByTag(PlayerInfo::kPortraitMenuTag));
    ASSERT_NE(menu, nullptr);
    MMNode* portrait = menu->getChildByTag(0);
    ASSERT_NE(portrait, nullptr);
    MMRect view;
    ASSERT_TRUE(carousel->clipRect(view));
    const MMSize size = portrait->getContentSize();
    const MMRect box =
        MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), portrait->nodeToWorldTransform());
    EXPECT_TRUE(view.containsPoint(box.origin) && view.containsPoint(MMPoint(box.getMaxX(), box.getMaxY())))
        << "portrait " << screentest::pt(box.origin) << " to " << screentest::pt(MMPoint(box.getMaxX(), box.getMaxY()))
        << ", view " << screentest::pt(view.origin) << " to " << screentest::pt(MMPoint(view.getMaxX(), view.getMaxY()));
    MMSprite* plate = popup->getPosPlate();
    ASSERT_NE(plate, nullptr);
    const MMRect under = MMRectApplyAffineTransform(plate->boundingBox(), plate->getParent()->nodeToWorldTransform());
    EXPECT_LT(box.getMaxY(), under.getMinY()) << "the portrait reaches the position plate and the name row above it";
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/lineup/other-player-portrait.png");

    // A drag across the portrait is a swipe, not a tap.
    drag(box.getMidX() - 30, box.getMidY(), 60, 0);
    frames(10);
    EXPECT_EQ(popups->getChildrenCount(), 1u) << "a drag opened the detail";
    ASSERT_EQ(popup->getCurrentIndex(), 0);
    tapNode(menu->getChildByTag(0));
    frames();
    ASSERT_EQ(popups->getChildrenCount(), 2u) << "the tap on the portrait opened nothing";
    EXPECT_NE(dynamic_cast<NPCInfo*>(static_cast<MMNode*>(popups->getChildren()->objectAtIndex(1))), nullptr);
    Singleton<TipManager>::getInstance()->removeAllTips();
    frames();
}

// Another player's head strip follows the member swiped to: it moves so the
// head before his stands at its left edge, kept inside the strip's range (the
// engine's animated move goes wherever it is asked): two heads, narrower than
// the strip, stay at its start; six end with the last head at its right end.
TEST_F(Lineup, AnotherPlayersHeadStripFollowsTheSwipesInsideItsRange)
{
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    ASSERT_NE(openHost(), nullptr);
    Store store;
    std::unique_ptr<ViewedTeamStore, void (*)(ViewedTeamStore*)> hook(
        CharacterHooks::viewedTeam = &store, [](ViewedTeamStore*) { CharacterHooks::viewedTeam = nullptr; });
    for (int members : {2, 6}) {
        SCOPED_TRACE(std::to_string(members) + " members");
        Vx::Protocol::TeamInfo team;
        for (int i = 0; i < members; ++i)
            *team.mutable_info()->add_npclist() = playermodel::npc(9101 + i, 10002 + i % 2, 1 + i, 5000 - i);
        deliver("DataViewTeam", team);
        frames();
        AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
        ASSERT_EQ(popups->getChildrenCount(), 1u);
        auto* popup = dynamic_cast<PlayerInfo*>(static_cast<MMNode*>(popups->getChildren()->objectAtIndex(0)));
        ASSERT_NE(popup, nullptr);
        frames();
        extool::MMScrollView* carousel = popup->getCarousel();
        ASSERT_NE(carousel, nullptr);
        MMRect view;
        ASSERT_TRUE(carousel->clipRect(view));
        for (int turn = 1; turn < members; ++turn) {
            drag(view.getMidX() + 150, view.getMidY(), -300, 0);
            frames(30);
            ASSERT_EQ(popup->getCurrentIndex(), turn) << "the swipe turned no page";
        }
        marmot::extension::MMScrollView* strip = popup->getStrip();
        ASSERT_NE(strip, nullptr);
        const float at = strip->getContentOffset().x;
        EXPECT_LE(at, strip->maxContainerOffset().x);
        EXPECT_GE(at, std::min(strip->minContainerOffset().x, strip->maxContainerOffset().x));
        EXPECT_FLOAT_EQ(at, members == 2 ? 0.0f : strip->minContainerOffset().x);
        Singleton<TipManager>::getInstance()->removeAllTips();
        frames();
    }
}

TEST_F(Lineup, ASecondBattlePowerChangeReplacesTheFigure)
{
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    ASSERT_NE(openHost(), nullptr);
    AllEffectLayer* effects = nullptr;
    for (unsigned int i = 0; i < host->getChildrenCount(); ++i)
        if (!effects) effects = dynamic_cast<AllEffectLayer*>(static_cast<MMNode*>(host->getChildren()->objectAtIndex(i)));
    ASSERT_NE(effects, nullptr);
    Person* me = PersonManager::shareManager()->getMe();

    const int before = h.count("UIUpdateBattlePower");
    marmot::test::StandInPlayerState::pushBattlePower(h.server, 1234);
    ASSERT_TRUE(h.runUntil("UIUpdateBattlePower", before + 1));
    frames();
    auto* first = dynamic_cast<BattlePowerChangeLayer*>(effects->getChildByTag(AllEffectLayer::kFigureTag));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAmount(), 234);
    EXPECT_TRUE(first->isRising());
    EXPECT_EQ(me->oldBattlePower, me->newBattlePower);
    first->retain();

    marmot::test::StandInPlayerState::pushBattlePower(h.server, 1000);
    ASSERT_TRUE(h.runUntil("UIUpdateBattlePower", before + 2));
    frames();
    auto* second = dynamic_cast<BattlePowerChangeLayer*>(effects->getChildByTag(AllEffectLayer::kFigureTag));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getAmount(), 234);
    EXPECT_FALSE(second->isRising());
    first->release();
    // The figure goes by itself after its dip and its second.
    frames(45);
    EXPECT_EQ(effects->getChildByTag(AllEffectLayer::kFigureTag), nullptr);

    // During a fight nothing shows and the previous value waits for the
    // fight's end.
    me->newBattlePower = "1500";
    GameInfo::getInstance()->setIsFightStart(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateBattlePower");
    EXPECT_EQ(effects->getChildByTag(AllEffectLayer::kFigureTag), nullptr);
    EXPECT_EQ(me->oldBattlePower, "1000");
    GameInfo::getInstance()->setIsFightStart(false);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateFightResult");
    auto* after = dynamic_cast<BattlePowerChangeLayer*>(effects->getChildByTag(AllEffectLayer::kFigureTag));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getAmount(), 500);
    EXPECT_EQ(me->oldBattlePower, "1500");

    // From one end of the wire's range to the other: the largest figure, not
    // one wrapped round to a fall.
    me->oldBattlePower = "-2147483648";
    me->newBattlePower = "2147483647";
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateFightResult");
    auto* widest = dynamic_cast<BattlePowerChangeLayer*>(effects->getChildByTag(AllEffectLayer::kFigureTag));
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->getAmount(), 2147483647);
    EXPECT_TRUE(widest->isRising());
}

// The lineup as a player sees it, with worn equipment and magic items: the
// screen check (run with the screenshot) finds no text over another, no
// hidden or unreachable button and nothing to tap outside the screen.
TEST_F(Lineup, AsAPlayerSeesIt)
{
    Vx::Protocol::AllInfo lists;
    *lists.add_equiplist() = playermodel::equip(8001, 30001, 7001);
    *lists.add_equiplist() = playermodel::equip(8002, 30002, 7001);
    *lists.add_magiclist() = playermodel::magic(8101, 20007, 7001, 1);
    ASSERT_TRUE(signInWith(20, lineupOf(3), lists));
    ASSERT_NE(openHost(), nullptr);
    switchTo(PanelType_RenWu);
    RenwuPanel* screen = panel<RenwuPanel>();
    ASSERT_NE(screen, nullptr);
    const LineupView& v = screen->view();
    ASSERT_FALSE(shows(v.equipIcons[0], "ic_zhenrong_003.png"));  // worn
    // The experience bar lies where its picture was laid out, under the
    // battle power, and grows from the picture's left end.
    auto* bar = dynamic_cast<MMProgressTimer*>(v.nodeSubHead->getChildByTag(LineupView::kExpBarTag));
    ASSERT_NE(bar, nullptr);
    const MMRect laid = v.expPic->boundingBox();
    const MMRect drawn = bar->boundingBox();
    EXPECT_NEAR(drawn.getMinX(), laid.getMinX(), 1);
    EXPECT_NEAR(drawn.getMinY(), laid.getMinY(), 1);
    EXPECT_NEAR(drawn.getMaxX(), laid.getMaxX(), 1);
    frames(30);
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/lineup/lineup.png");
}
