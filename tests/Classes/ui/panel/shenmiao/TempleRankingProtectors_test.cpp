// The temple screen's merit ranking and protector slots on the real panel
// host against the stand-in game server: the ranking popup from
// "TempleRanks" (rows, own rank, countdown, claim gate, friend requests),
// the protector layer from "UITempleAssistants" (slots by temple level,
// locked taps, the inactive links) and the team choice over it (candidates,
// selection, sort, confirm and close).

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_protect.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rankContent.h"
#include "Classes/ui/panel/shenmiao/TempleTeamCell.h"
#include "Classes/ui/panel/shenmiao/TempleTeamPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/actions/MMActionManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

using screentest::ScreenTest;
using screentest::pt;

namespace {

namespace P = Vx::Protocol;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;
enum : int { kTempleRanks = 217, kTempleAssistants = 218 };

std::string text(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

// The four countdown labels, joined by ",".
std::string clock(TempleRun_rank* popup)
{
    std::string out;
    for (int tag = 0; tag < 4; ++tag) out += (tag ? "," : "") + text(popup->getTimeNode()->getChildByTag(tag));
    return out;
}

bool shows(marmot::MMNode* image, const char* frameName)
{
    auto* sprite = dynamic_cast<marmot::MMSprite*>(image);
    marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    return sprite && frame && sprite->isFrameDisplayed(frame);
}

P::TempleRanks ranks(int entries, int gained, int needed)
{
    P::TempleRanks reply;
    for (int i = 0; i < entries; ++i) {
        P::TempleRankData* row = reply.add_list();
        row->set_id(9001 + i);
        row->set_name("玩家" + std::to_string(i + 1));
        row->set_believer(5000 - i * 100);
        row->set_rank(i + 1);
        row->set_factor(i == 0 ? 12.9 : 3.0);
        row->set_templelevel(10 - i);
    }
    reply.set_remainingseconds(90061);
    reply.set_addbeliever(gained);
    reply.set_awardstr("7:40001:5");
    reply.set_hastakenaward(false);
    reply.set_awardbelievernum(needed);
    return reply;
}

// Hero (10001) and a lineup companion of 10002, whose type-1 link "同心"
// wants 10003 or 10004 together with 10005; on the bench, in this order:
// 10005 (battle power 500), 10006 (in no link), 10004 (already guarding),
// 10003 (battle power 300).
std::vector<P::Npc> companions()
{
    std::vector<P::Npc> list;
    P::Npc hero = playermodel::npc(7001, 10001, 1, 900);
    hero.set_ismain(true);
    list.push_back(hero);
    list.push_back(playermodel::npc(7002, 10002, 2, 800));
    list.push_back(playermodel::npc(7102, 10005, 0, 500));
    list.push_back(playermodel::npc(7103, 10006, 0, 700));
    P::Npc guarding = playermodel::npc(7104, 10004, 0, 600);
    guarding.set_inhufa(true);
    list.push_back(guarding);
    list.push_back(playermodel::npc(7101, 10003, 0, 300));
    return list;
}

class TempleRankingTest : public ScreenTest {
protected:
    TempleRankingTest()
        : ScreenTest(observedNames())
    {
        registerTempleFeature();
        files.writeResource("config/XLevelTemple.csv",
                            "id,taskType,name,code,request,response1,response2,enemyTypeId,cutType,shakeType\n"
                            "1,3,村长,rw001,多谢少侠,不客气。,改日,0,,\n");
        files.writeResource("config/XTempleExp.csv",
                            "level,name,code,believerRequirement,backgroundPeople,rewardStr\n1,一级,t,500,0,\n");
        TempleManager::shareManager()->initTempleTask(nullptr, nullptr);
        TempleManager::shareManager()->initTempleLevel(nullptr, nullptr);
    }
    ~TempleRankingTest() override
    {
        Singleton<TipManager>::getInstance()->removeAllTips();
        frames();
        TempleRunHooks::reset();
        TempleManager::destroyForTests();
        TempleRun_protect::protectPosition = -1;
    }
    static std::vector<std::string> observedNames()
    {
        std::vector<std::string> names = defaultObserved();
        for (const char* name : {"TempleRanks", "UITempleAssistants", "uiChangePanel", "UIShowNPCInfo"})
            names.push_back(name);
        return names;
    }
    // The temple screen as the panel host shows it, at temple level `level`.
    TempleRun* openTemple(int level, std::vector<P::Npc> team = companions())
    {
        if (!signInWith(20, std::move(team)) || !openHost()) return nullptr;
        PersonManager::shareManager()->getMe()->templeLevel = std::to_string(level);
        switchTo(TempleRun::kPanelType);
        frames(2);
        markCommands();
        return panel<TempleRun>();
    }
    void push(int typeId, const google::protobuf::MessageLite& message, const char* name)
    {
        const int before = h.count(name);
        h.server.push(typeId, message);
        h.runUntil(name, before + 1);
        frames();
    }
    // Scripted time in steps of a tenth of a second.
    void seconds(double s)
    {
        for (int i = 0, n = static_cast<int>(s * 10 + 0.5); i < n; ++i) h.kit.frame(0.1);
    }
    TempleRun_rank* rankingPopup()
    {
        marmot::MMArray* children = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* popup = dynamic_cast<TempleRun_rank*>(children->objectAtIndex(i))) return popup;
        return nullptr;
    }
    TempleRun_protect* protectLayer(TempleRun* screen)
    {
        marmot::MMArray* children = screen->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* layer = dynamic_cast<TempleRun_protect*>(children->objectAtIndex(i))) return layer;
        return nullptr;
    }
    TempleTeamPanel* teamPanel(TempleRun_protect* layer)
    {
        marmot::MMArray* children = layer ? layer->getChildren() : nullptr;
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* found = dynamic_cast<TempleTeamPanel*>(children->objectAtIndex(i))) return found;
        return nullptr;
    }
    // The row of entry `entry` (tag 20 - (entry + 1)).
    static TempleRun_rankContent* row(TempleRun_rank* popup, int entry)
    {
        marmot::extension::MMScrollView* list = popup->getList();
        if (list == nullptr) return nullptr;
        return dynamic_cast<TempleRun_rankContent*>(list->getContainer()->getChildByTag(20 - (entry + 1)));
    }
    // Ids of the candidates in list order.
    static Texts ids(TempleTeamPanel* panel)
    {
        Texts out;
        marmot::MMArray* list = panel->getCandidates();
        for (unsigned i = 0; list && i < list->count(); ++i)
            out.push_back(static_cast<NPC*>(static_cast<marmot::MMObject*>(list->objectAtIndex(i)))->instanceId);
        return out;
    }
    void screenshot(const std::string& name)
    {
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/temple";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }
};

TEST_F(TempleRankingTest, RankingShowsTheRepliedRowsAndGatesTheClaim)
{
    TempleRun* screen = openTemple(3);
    ASSERT_NE(screen, nullptr);
    h.server.onCommand("GetTempleRanks", {Step::makeReply(kTempleRanks, ranks(10, 99, 100))});
    screen->paihang(nullptr);
    h.runUntil("TempleRanks");
    frames();
    EXPECT_EQ(commandsAfterLogin(1), (Texts{"GetTempleRanks"}));
    TempleRun_rank* popup = rankingPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup->getRankLabel()), "20名开外");
    EXPECT_EQ(text(popup->getBelieverLabel()), "99");
    EXPECT_EQ(text(popup->getCountLabel()), "数量：5");
    EXPECT_EQ(text(popup->getBelieverNode()->getChildByTag(1)), "100");

    // Ten rows, entry 0 on top: 126 points apart in a 550 x 1250 container.
    ASSERT_NE(popup->getList(), nullptr);
    EXPECT_EQ(popup->getList()->getContainer()->getChildrenCount(), 10u);
    EXPECT_EQ(pt(popup->getList()->getContainer()->getContentSize()), "550,1250");
    TempleRun_rankContent* first = row(popup, 0);
    TempleRun_rankContent* fourth = row(popup, 3);
    ASSERT_TRUE(first && fourth && row(popup, 9));
    EXPECT_EQ(pt(first->getPosition()), "0,1134");
    EXPECT_EQ(pt(row(popup, 9)->getPosition()), "0,0");
    EXPECT_EQ(text(first->getNameLabel()), "玩家1");
    EXPECT_EQ(text(first->getAwardLabel()), "12");  // 12.9 cut toward zero
    EXPECT_EQ(text(first->getLevelLabel()), "Lv.10");
    EXPECT_TRUE(first->getMedal()->isVisible());
    EXPECT_FALSE(first->getRankAnchor()->isVisible());
    EXPECT_FALSE(fourth->getMedal()->isVisible());
    EXPECT_TRUE(fourth->getRankAnchor()->isVisible());
    EXPECT_EQ(fourth->getRankAnchor()->getChildrenCount(), 1u);  // the picture number
    screenshot("temple-ranking.png");

    // The countdown: 90061 s is a day, an hour, a minute and a second.
    EXPECT_EQ(clock(popup), "1,1,1,1");
    EXPECT_TRUE(popup->isCountingDown());
    seconds(1.0);
    EXPECT_EQ(clock(popup), "1,1,1,0");

    // One believer short: the disabled look, a toast, nothing sent.
    EXPECT_TRUE(shows(popup->getClaimButton()->getNormalImage(), "bt_disable_007.png"));
    tapNode(popup->getClaimButton());
    EXPECT_EQ(h.toast(), "条件不满足，无法领取奖励");
    EXPECT_TRUE(commandsAfterLogin().size() == 1u);

    // A row's button asks for a friend (the list takes taps over the popup).
    tapNode(first->getButton());
    EXPECT_EQ(commandsAfterLogin(2).back(), "AddFriend 9001");

    // At the threshold: the normal look and the claim goes out. The reply
    // replaces the list and restarts the countdown from the new value.
    P::TempleRanks reached = ranks(1, 100, 100);
    reached.set_yesterdaytemplerank(1);
    push(kTempleRanks, reached, "TempleRanks");
    EXPECT_EQ(text(popup->getRankLabel()), "1");
    EXPECT_EQ(popup->getList()->getContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(pt(popup->getList()->getContainer()->getContentSize()), "550,116");
    EXPECT_EQ(pt(row(popup, 0)->getPosition()), "0,0");
    EXPECT_EQ(clock(popup), "1,1,1,1");
    EXPECT_TRUE(shows(popup->getClaimButton()->getNormalImage(), "bt_normal_007.png"));
    tapNode(popup->getClaimButton());
    EXPECT_EQ(commandsAfterLogin(3).back(), "TakeBelieverRankAward");

    // A ranking whose bytes are cut short (an empty list, a rank of 0 and no
    // countdown as far as it read) leaves the page as it was.
    {
        P::TempleRanks empty = ranks(0, 0, 0);
        empty.set_remainingseconds(0);
        const int before = h.count("TempleRanks");
        testing::internal::CaptureStdout();
        h.server.push(kTempleRanks, empty.SerializePartialAsString() + std::string("\x7a\x0a", 2) + "ab");
        h.runUntil("TempleRanks", before + 1);
        frames();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("TempleRun_rank::setData: reply refused, the body does not parse"), std::string::npos)
            << log;
        EXPECT_EQ(text(popup->getRankLabel()), "1");
        EXPECT_EQ(popup->getList()->getContainer()->getChildrenCount(), 1u);
        EXPECT_EQ(text(popup->getBelieverLabel()), "100");
        EXPECT_TRUE(shows(popup->getClaimButton()->getNormalImage(), "bt_normal_007.png"));
    }

    // Taken, no rows, a rank of 0: the stamp, no list, "20名开外".
    P::TempleRanks taken = ranks(0, 100, 100);
    taken.set_hastakenaward(true);
    taken.set_yesterdaytemplerank(0);
    taken.set_remainingseconds(2);
    push(kTempleRanks, taken, "TempleRanks");
    EXPECT_EQ(popup->getList(), nullptr);
    EXPECT_EQ(text(popup->getRankLabel()), "20名开外");
    EXPECT_FALSE(popup->getClaimButton()->isVisible());
    EXPECT_FALSE(popup->getBtnLabel()->isVisible());
    EXPECT_TRUE(popup->getTakenStamp()->isVisible());
    EXPECT_FLOAT_EQ(popup->getTakenStamp()->getRotation(), 24.5f);
    seconds(3.1);
    EXPECT_FALSE(popup->isCountingDown());
    EXPECT_EQ(clock(popup), "0,0,0,0");

    // The close button removes the popup.
    popup->onClosedClick();
    frames();
    EXPECT_EQ(rankingPopup(), nullptr);
}

TEST_F(TempleRankingTest, CountdownShowsWholeDaysPastAMonth)
{
    auto* popup = dynamic_cast<TempleRun_rank*>(UIHelper::getCCBLayer(
        "mmb/", "TempleRun_rank", TempleRun_rankLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(popup, nullptr);
    const std::pair<long, const char*> cases[] = {
        {0, "0,0,0,0"}, {59, "0,0,0,59"}, {86399, "0,23,59,59"}, {90061, "1,1,1,1"},
        {31L * 86400, "31,0,0,0"}, {45L * 86400 + 3661, "45,1,1,1"}, {-5, "0,0,0,0"}};
    for (const auto& c : cases) {
        popup->setTimeLabel(c.first);
        EXPECT_EQ(clock(popup), c.second) << c.first;
    }
}

TEST_F(TempleRankingTest, SlotsOpenEveryOtherTempleLevel)
{
    const std::pair<int, int> open[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2},  {4, 2},
                                        {5, 3},  {6, 3}, {12, 6}, {13, 7}, {14, 7}, {15, 8}, {99, 8}};
    for (const auto& c : open) EXPECT_EQ(TempleRun_protect::assistantNumber(c.first), c.second) << c.first;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(TempleRun_protect::openNumber(k), 2 * k + 1);
}

TEST_F(TempleRankingTest, ProtectorSlotsFollowTheReplyAndTheTempleLevel)
{
    TempleRun* screen = openTemple(5);
    ASSERT_NE(screen, nullptr);
    P::TempleAssistants two;
    two.add_list(7101);
    two.add_list(7102);
    h.server.onCommand("TempleAssistants", {Step::makeReply(kTempleAssistants, two)});
    screen->hufa(nullptr);
    h.runUntil("UITempleAssistants");
    frames();
    EXPECT_EQ(commandsAfterLogin(1), (Texts{"TempleAssistants"}));
    TempleRun_protect* layer = protectLayer(screen);
    ASSERT_NE(layer, nullptr);
    auto frameShown = [&](int slot) { return layer->getSlotNode(slot)->getChildByTag(1)->isVisible(); };
    auto caption = [&](int slot) {
        marmot::MMNode* label = layer->getSlotNode(slot)->getChildByTag(2);
        return label->isVisible() ? text(label) : std::string();
    };
    auto blinking = [&](int slot) {
        marmot::MMNode* icon = layer->getSlotNode(slot)->getChildByTag(0);
        return icon->getActionManager()->numberOfRunningActionsInTarget(icon) > 0;
    };
    // Level 5: two companions, slot 2 open and blinking, slots 3 to 7 locked.
    EXPECT_TRUE(frameShown(0));
    EXPECT_TRUE(frameShown(1));
    EXPECT_FALSE(frameShown(2));
    EXPECT_TRUE(blinking(2));
    EXPECT_EQ(caption(2), "");
    const Texts locked{"7级开启", "9级开启", "11级开启", "13级开启", "15级开启"};
    for (int slot = 3; slot < 8; ++slot) EXPECT_EQ(caption(slot), locked[slot - 3]) << slot;
    // The lineup companion's inactive link is the list's one row; the hero adds none.
    ASSERT_EQ(layer->getRecords()->count(), 1u);
    EXPECT_EQ(layer->getList()->getTableView()->getContainer()->getChildrenCount(), 1u);
    screenshot("temple-protectors.png");

    // A locked slot tells its level and opens nothing.
    tapNode(layer->getSlotButton(3));
    ASSERT_FALSE(h.kit.boxTexts().empty());
    EXPECT_EQ(h.kit.boxTexts().back(), "历练7级以上开放");
    EXPECT_EQ(teamPanel(layer), nullptr);
    EXPECT_EQ(TempleRun_protect::protectPosition, 4);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    frames();

    // An id naming no companion keeps its slot; more than eight fill eight.
    P::TempleAssistants odd;
    odd.add_list(424242);
    push(kTempleAssistants, odd, "UITempleAssistants");
    EXPECT_TRUE(frameShown(0));
    EXPECT_FALSE(frameShown(1));  // open again: the reply lists one id
    PersonManager::shareManager()->getMe()->templeLevel = "15";
    P::TempleAssistants many;
    for (int i = 0; i < 10; ++i) many.add_list(i % 2 ? 7101 : 7102);
    push(kTempleAssistants, many, "UITempleAssistants");
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_TRUE(frameShown(slot)) << slot;
        EXPECT_EQ(caption(slot), "") << slot;
    }

    // A damaged reply leaves the slots as they are: cut inside its last id,
    // or carrying its field in another wire type (another message's body).
    P::TempleAssistants one;
    one.add_list(7101);
    one.add_list(7102);
    const std::string cut = one.SerializeAsString();
    const std::string cases[] = {cut.substr(0, cut.size() - 1), cut + std::string("\x09\x01\0\0\0\0\0\0\0", 9)};
    for (const std::string& body : cases) {
        testing::internal::CaptureStdout();
        deliverBytes("UITempleAssistants", body);
        frames();
        const std::string log = testing::internal::GetCapturedStdout();
        for (int slot = 0; slot < 8; ++slot) EXPECT_TRUE(frameShown(slot)) << slot << ", " << body.size();
        EXPECT_NE(log.find("TempleRun_protect::setdata: reply refused"), std::string::npos) << log;
    }
    // A field a newer server adds is skipped: its two protectors fill two slots.
    deliverBytes("UITempleAssistants", cut + std::string("\x10\x01", 2));
    frames();
    EXPECT_TRUE(frameShown(1));
    EXPECT_FALSE(frameShown(2));

    // An empty reply at level 0: slot 0 drawn open, yet a tap tells level 1.
    PersonManager::shareManager()->getMe()->templeLevel = "0";
    push(kTempleAssistants, P::TempleAssistants(), "UITempleAssistants");
    EXPECT_TRUE(blinking(0));
    EXPECT_EQ(caption(1), "3级开启");
    tapNode(layer->getSlotButton(0));
    EXPECT_EQ(h.kit.boxTexts().back(), "历练1级以上开放");

    layer->onCloseClick();
    frames();
    EXPECT_EQ(protectLayer(screen), nullptr);
}

// The close button stands below the last row of slots: its top lies under
// every slot caption and picture and under the list of inactive links.
TEST_F(TempleRankingTest, TheCloseButtonStandsClearOfTheLastSlotRow)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    h.server.onCommand("TempleAssistants", {Step::makeReply(kTempleAssistants, P::TempleAssistants())});
    screen->hufa(nullptr);
    h.runUntil("UITempleAssistants");
    frames();
    TempleRun_protect* layer = protectLayer(screen);
    ASSERT_NE(layer, nullptr);
    const marmot::SEL_MenuHandler closing = layer->onResolveCCBCCMenuItemSelector(layer, "onCloseClick");
    marmot::MMMenuItem* close = nullptr;
    marmot::MMArray* items = layer->getSlotButton(0)->getParent()->getChildren();
    for (unsigned i = 0; items && i < items->count(); ++i) {
        auto* item = static_cast<marmot::MMMenuItem*>(items->objectAtIndex(i));
        if (item->getSelector() == closing) close = item;
    }
    ASSERT_NE(close, nullptr);
    auto worldBox = [](marmot::MMNode* node) {
        const marmot::MMRect box = node->boundingBox();
        const marmot::MMPoint low = node->getParent()->convertToWorldSpace(box.origin);
        const marmot::MMPoint high = node->getParent()->convertToWorldSpace(
            marmot::MMPoint(box.origin.x + box.size.width, box.origin.y + box.size.height));
        return std::make_pair(low.y, high.y);
    };
    const float closeTop = worldBox(close).second;
    for (int slot = 0; slot < 8; ++slot) {
        for (marmot::MMNode* part : {static_cast<marmot::MMNode*>(layer->getSlotButton(slot)),
                                     layer->getSlotNode(slot)->getChildByTag(2)}) {
            if (!part->isVisible()) continue;
            EXPECT_LT(closeTop, worldBox(part).first) << "slot " << slot << " part " << part->getTag();
        }
    }
    const marmot::MMPoint list = layer->getList()->convertToWorldSpace(layer->getList()->getTableView()->getPosition());
    EXPECT_LE(closeTop, list.y + 1);
}

TEST_F(TempleRankingTest, TeamChoiceOffersBenchCompanionsThatCompleteALink)
{
    TempleRun* screen = openTemple(5);
    ASSERT_NE(screen, nullptr);
    h.server.onCommand("TempleAssistants", {Step::makeReply(kTempleAssistants, P::TempleAssistants())});
    screen->hufa(nullptr);
    h.runUntil("UITempleAssistants");
    frames();
    TempleRun_protect* layer = protectLayer(screen);
    ASSERT_NE(layer, nullptr);

    // Slot 1 (the button with tag 2) opens the choice.
    tapNode(layer->getSlotButton(1));
    TempleTeamPanel* panel = teamPanel(layer);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPanelType(), 26);
    // Bench only, no protector, only who completes a link; bench order.
    EXPECT_EQ(ids(panel), (Texts{"7102", "7101"}));
    const int n = 2;
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(panel->getCell(i), nullptr);
        EXPECT_EQ(panel->getCell(i)->getPosition().y, 152 * n - 76 - 152 * i) << i;
    }
    EXPECT_EQ(panel->getList()->getContainer()->getContentSize().height, 152 * n);
    // Each candidate completes one link of the lineup: one caption, lowered.
    TempleTeamCell* cell = panel->getCell(1);
    EXPECT_TRUE(cell->getCaptionNode(0)->isVisible());
    EXPECT_FALSE(cell->getCaptionNode(1)->isVisible());
    EXPECT_EQ(pt(cell->getCaptionNode(0)->getPosition()), "19,-12");
    marmot::MMNode* box = cell->getCaptionNode(0)->getChildByTag(1);
    EXPECT_EQ(text(box->getChildByTag(0)), "剑仙");
    EXPECT_EQ(text(box->getChildByTag(1)), "（同心）");
    screenshot("temple-team-choice.png");

    // Row 1 then row 0: one mark, on row 0; sorting (ascending first) keeps
    // the marked row and re-points the choice at what it now shows.
    const unsigned bare = panel->getCell(0)->getChildrenCount();
    tapNode(panel->getTapSprite(1));
    EXPECT_EQ(panel->getSelectedRow(), 1);
    EXPECT_EQ(panel->getCell(1)->getChildrenCount(), bare + 1);
    tapNode(panel->getTapSprite(0));
    EXPECT_EQ(panel->getSelectedRow(), 0);
    EXPECT_EQ(panel->getSelected()->instanceId, "7102");
    EXPECT_EQ(panel->getCell(0)->getChildrenCount(), bare + 1);
    EXPECT_EQ(panel->getCell(1)->getChildrenCount(), bare);
    panel->sortCallBack(nullptr, marmot::MMString::create("0"));
    EXPECT_EQ(ids(panel), (Texts{"7101", "7102"}));
    EXPECT_EQ(panel->getCell(0)->getNpc()->instanceId, "7101");
    EXPECT_EQ(panel->getSelected()->instanceId, "7101");

    // Confirm hands it to the layer, which sends the slot and the id; the
    // slots change with the answer only.
    P::TempleAssistants set;
    set.add_list(7101);
    h.server.onCommand("SetAssistant", {Step::makeReply(kTempleAssistants, set)});
    const int answers = h.count("UITempleAssistants");
    panel->makeSureChange();
    frames();
    EXPECT_EQ(teamPanel(layer), nullptr);
    EXPECT_EQ(commandsAfterLogin(2).back(), "SetAssistant 1 7101");
    h.runUntil("UITempleAssistants", answers + 1);
    frames();
    EXPECT_TRUE(layer->getSlotNode(0)->getChildByTag(1)->isVisible());

    // Close after a selection, and confirm without one, send nothing.
    for (bool confirm : {false, true}) {
        tapNode(layer->getSlotButton(0));
        panel = teamPanel(layer);
        ASSERT_NE(panel, nullptr);
        if (!confirm) tapNode(panel->getTapSprite(0));
        confirm ? panel->makeSureChange() : panel->cancelChange();
        frames();
        EXPECT_EQ(teamPanel(layer), nullptr);
    }
    EXPECT_EQ(commandsAfterLogin().size(), 2u);
}

TEST_F(TempleRankingTest, TeamChoiceWithoutCandidatesLeadsToTheMarket)
{
    // On the bench only companions that no link of the lineup names.
    std::vector<P::Npc> team = companions();
    team.resize(4);
    team[2] = playermodel::npc(7105, 10009, 0, 400);
    ASSERT_NE(openTemple(5, team), nullptr);
    EXPECT_TRUE(HelpPage::hasPanelBuilder(26));  // the host can show it as a panel too
    // A layer of its own on the scene: the market replaces the temple screen.
    auto* layer = dynamic_cast<TempleRun_protect*>(
        UIHelper::getCCBLayer("mmb/", "TempleRun_protect", TempleRun_protectLoader::loader(), nullptr));
    ASSERT_NE(layer, nullptr);
    layer->setPosition(marmot::MMPoint(320, 480));
    h.kit.scene()->addChild(layer, 600);
    frames();
    tapNode(layer->getSlotButton(0));
    TempleTeamPanel* panel = teamPanel(layer);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getCandidates()->count(), 0u);
    EXPECT_EQ(panel->getList(), nullptr);
    const int before = h.count("uiChangePanel");
    panel->makeSureChange();
    frames();
    EXPECT_EQ(h.count("uiChangePanel"), before + 1);
    EXPECT_EQ(host->getCurrentPanelType(), 6);
    EXPECT_EQ(teamPanel(layer), panel);  // the panel switch takes it away, not the panel
    EXPECT_TRUE(commandsAfterLogin().empty());
    layer->removeFromParentAndCleanup(true);
    frames();
}

}  // namespace
