// Figures from the server at and past the ends of their range, through the
// client's own reply road: the character state and the companion list as
// the socket delivers them to the stand-in world's signed-in player. The top
// bar, the home screen, the lineup and the companion list show each figure
// in range and inside its room, the screen check passes on each, and the
// lineup keeps every companion the server lists. Then the figures that must
// agree: the rank-up's silver and the top bar's, one battle power on the
// home screen, the arena and the lineup, and the evolution tab after an
// evolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/activitys/TreasureBowlPanel.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/activitys/VIPShopPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPCanbaiPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "tests/support/game/ReplyCases.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "ReplyRoadTest.h"
#include "tests/Classes/main/replies/NodeChildren.h"
#include "tests/support/game/ReplyRoad.h"
#include "standin/StandInCompanions.h"
#include "tests/support/game/TableRows.h"

using marmot::test::ReplyRoad;
using standin::StandInCompanions;
namespace P = Vx::Protocol;

namespace {

constexpr int kLogin = 1;
constexpr int kCharacterUpProperty = 8;
constexpr int kArenaData = 20;
constexpr int kAllNpc = 401;

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// The cases of a figure: 0, -1, the ends of the wire's int32 and one past
// the figure's cap (the last row of its table, the pool's maximum; for an
// uncapped figure one past the room a label has for digits, 99999).
enum class Case { Zero, MinusOne, Lowest, Highest, PastCap };

const char* caseName(Case c)
{
    switch (c) {
    case Case::Zero: return "0";
    case Case::MinusOne: return "-1";
    case Case::Lowest: return "int32-min";
    case Case::Highest: return "int32-max";
    case Case::PastCap: return "past-cap";
    }
    return "?";
}

int32_t valueOf(Case c, int32_t cap)
{
    switch (c) {
    case Case::Zero: return 0;
    case Case::MinusOne: return -1;
    case Case::Lowest: return kLowest;
    case Case::Highest: return kHighest;
    case Case::PastCap: return cap + 1;
    }
    return 0;
}

constexpr int32_t kNoCap = 99999;

using replytest::childrenOf;

// The visible labels under `node`, in tree order.
void visibleLabels(marmot::MMNode* node, std::vector<marmot::MMLabelTTF*>& out)
{
    if (node == nullptr || !node->isVisible()) return;
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) out.push_back(label);
    for (marmot::MMNode* child : childrenOf(node)) visibleLabels(child, out);
}

// What a picture number under `node` reads: its digits and its unit signs
// ("万", "亿"), from the frames its sprites show.
std::string pictureText(marmot::MMNode* node)
{
    std::string out;
    if (node == nullptr) return out;
    if (auto* sprite = dynamic_cast<marmot::MMSprite*>(node)) {
        marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        for (int style : {1, 2, 3, 7}) {
            for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
                const std::string name = "ft_" + std::to_string(k) + "_" + std::to_string(style) + ".png";
                marmot::MMSpriteFrame* frame = frames->spriteFrameByName(name.c_str());
                if (frame == nullptr || !sprite->isFrameDisplayed(frame)) continue;
                out += k == 10 ? "万" : k == 13 ? "亿" : std::to_string(k);
            }
        }
    }
    for (marmot::MMNode* child : childrenOf(node)) out += pictureText(child);
    return out;
}

// What is wrong with the figures the screen shows, one line each: a
// negative figure, a level below 1, a figure of six digits or more (past the
// room the units keep it to), a label that runs past the window's sides.
std::vector<std::string> figureFaults(const std::string& screen)
{
    static const std::regex negative("-[0-9]");
    static const std::regex longFigure("[0-9]{6,}");
    static const std::regex noLevel("Lv\\.?\\s*0(?![0-9])");
    std::vector<std::string> faults;
    std::vector<marmot::MMLabelTTF*> labels;
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    visibleLabels(director->getRunningScene(), labels);
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    for (marmot::MMLabelTTF* label : labels) {
        const std::string text = label->getString() ? label->getString() : "";
        const marmot::MMSize size = label->getContentSize();
        const marmot::MMRect box = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                                      label->nodeToWorldTransform());
        const std::string line = screen + ": \"" + text + "\"";
        if (std::regex_search(text, negative)) faults.push_back(line + " is negative");
        if (std::regex_search(text, longFigure)) faults.push_back(line + " is not shortened");
        if (std::regex_search(text, noLevel)) faults.push_back(line + " is a level below 1");
        if (!text.empty() && text != " " && (box.origin.x < left - 2 || box.origin.x + box.size.width > right + 2))
            faults.push_back(line + " runs past the window's side");
    }
    return faults;
}

class ShownFigures : public ReplyRoadTest {
protected:
    // The world's character record with `change` applied, as a character
    // update frame.
    template <typename Change>
    static void deliverCharacter(Change change)
    {
        P::Login login;
        ASSERT_TRUE(login.ParseFromString(road->validBody(kLogin)));
        P::UpdateCharacterProperty update;
        *update.mutable_character() = login.character();
        change(*update.mutable_character());
        road->deliver(kCharacterUpProperty, update.SerializeAsString());
    }
    // The world's companion list with `change` applied to each record.
    template <typename Change>
    static void deliverCompanions(Change change)
    {
        P::AllNpc all;
        ASSERT_TRUE(all.ParseFromString(road->validBody(kAllNpc)));
        for (int i = 0; i < all.npclist_size(); ++i) change(i, *all.mutable_npclist(i));
        road->deliver(kAllNpc, all.SerializeAsString());
    }
    template <typename T>
    static T* shown()
    {
        return dynamic_cast<T*>(road->shownPanel());
    }
    static std::string topBarCoins()
    {
        marmot::MMNode* normal = TopMenu::getInstance()->getLayer()->getNormalNode();
        marmot::MMNode* group = normal ? normal->getChildByTag(1) : nullptr;
        auto* label = group ? dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(0)) : nullptr;
        return label && label->getString() ? label->getString() : "";
    }
};

}  // namespace

TEST_F(ShownFigures, CharacterAndCompanionsAtTheEndsOfTheirRange)
{
    for (Case c : {Case::Zero, Case::MinusOne, Case::Lowest, Case::Highest, Case::PastCap}) {
        SCOPED_TRACE(caseName(c));
        road->restore();
        // The character: level (cap 60, the level table's last row), VIP
        // (15), the pools (60, 30, 30), temple level (36), the rest uncapped.
        deliverCharacter([c](P::CharacterInfo& hero) {
            hero.set_level(valueOf(c, 60));
            hero.set_vip(valueOf(c, 15));
            hero.set_stamina(valueOf(c, 60));
            hero.set_qi(valueOf(c, 30));
            hero.set_godstamina(valueOf(c, 30));
            hero.set_templelevel(valueOf(c, 36));
            for (auto set : {&P::CharacterInfo::set_exp, &P::CharacterInfo::set_nextlevelexp,
                             &P::CharacterInfo::set_dollar, &P::CharacterInfo::set_coin, &P::CharacterInfo::set_merit,
                             &P::CharacterInfo::set_believernumber, &P::CharacterInfo::set_battlepower})
                (hero.*set)(valueOf(c, kNoCap));
        });
        // The companions: level (60), rank (7), evolution level (5, the
        // evolution table's last row), stats and battle power uncapped; the
        // lineup keeps its places, the bench companion's place is the case's
        // (the lineup's places end at 8).
        deliverCompanions([c](int, P::Npc& npc) {
            npc.set_level(valueOf(c, 60));
            npc.set_potential(valueOf(c, 7));
            npc.set_evolvelevel(valueOf(c, 5));
            for (auto set : {&P::Npc::set_attack, &P::Npc::set_defense, &P::Npc::set_maxhp, &P::Npc::set_magic,
                             &P::Npc::set_battlepower})
                (npc.*set)(valueOf(c, kNoCap));
            if (npc.position() < 1) npc.set_position(valueOf(c, 8));
        });
        road->steps(2);
        ASSERT_EQ(road->modelProblem(), "");
        Person* player = me();
        ASSERT_NE(player, nullptr);
        // The model keeps what the server sent.
        EXPECT_EQ(player->level, std::to_string(valueOf(c, 60)));

        // Every companion is in the lineup or on the bench, the lineup the
        // world's three.
        const unsigned int owned = player->getNpcList()->count();
        marmot::MMArray* lineup = player->getEquipNpcList(false, 1);
        EXPECT_EQ(lineup->count(), 3u);
        EXPECT_EQ(lineup->count() + player->getUnEquipNpcList(false, 1)->count(), owned);

        const struct {
            int panel;
            const char* name;
        } screens[] = {{0, "home"}, {1, "lineup"}, {12, "companions"}};
        for (const auto& screen : screens) {
            const std::string name = std::string("figures-") + screen.name + "-" + caseName(c);
            ASSERT_EQ(road->openPanel(screen.panel), screen.panel) << name;
            road->frames(2);
            road->screenshot("screenshots/figures/" + name + ".png");
            for (const std::string& fault : figureFaults(name)) ADD_FAILURE() << fault;
        }

        // The top bar: the level as shown, never below 1; the VIP picture.
        TopMenuLayer* bar = TopMenu::getInstance()->getLayer();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(std::string(bar->getLevelLabel()->getString()), UIHelper::shownFigure(player->level, 1));
        EXPECT_EQ(pictureText(bar->getNormalNode()), UIHelper::shownFigure(player->vip));

        // The lineup: a head for each member, none of them behind the lock.
        ASSERT_EQ(road->openPanel(1), 1);
        auto* lineupScreen = shown<RenwuPanel>();
        ASSERT_NE(lineupScreen, nullptr);
        DiziListLayer* strip = lineupScreen->getStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getMemberCount(), 3);
        // The lock, when there is one, stands after the members.
        EXPECT_GE(strip->getOpenCount(), 3);
        EXPECT_EQ(pictureText(lineupScreen->view().bp), UIHelper::shownFigure(std::to_string(valueOf(c, kNoCap))));

        // The home screen's battle power picture.
        ASSERT_EQ(road->openPanel(0), 0);
        auto* home = shown<MainInterface>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(pictureText(home->label("powerTTF")), UIHelper::shownFigure(player->battlePower));
    }
}

// The lineup's places from the server: a companion at a place the lineup
// does not have, a gap, or a place another took later is on the bench or in
// the lineup, never gone; the strip shows every member.
TEST_F(ShownFigures, TheLineupKeepsEveryCompanionTheServerLists)
{
    const struct {
        const char* what;
        std::vector<int32_t> places;  // of the world's companions after the hero
        unsigned int inLineup;        // the hero included
    } cases[] = {
        {"-2 and 99", {-2, 99, 0}, 1},
        {"a gap", {3, 5, 0}, 3},
        {"two at one place", {2, 2, 0}, 2},
        {"past the eighth", {9, kHighest, kLowest}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        road->restore();
        deliverCharacter([](P::CharacterInfo& hero) { hero.set_level(-3); });
        deliverCompanions([&c](int i, P::Npc& npc) {
            if (!npc.ismain() && i - 1 < static_cast<int>(c.places.size())) npc.set_position(c.places[i - 1]);
        });
        road->steps(2);
        Person* player = me();
        ASSERT_NE(player, nullptr);
        const unsigned int owned = player->getNpcList()->count();
        ASSERT_EQ(owned, 4u);
        EXPECT_EQ(player->getEquipNpcList(false, 1)->count(), c.inLineup);
        EXPECT_EQ(player->getEquipNpcList(false, 1)->count() + player->getUnEquipNpcList(false, 1)->count(), owned);
        ASSERT_EQ(road->openPanel(1), 1);
        road->frames(1);
        DiziListLayer* strip = shown<RenwuPanel>()->getStrip();
        EXPECT_EQ(strip->getMemberCount(), static_cast<int>(c.inLineup));
        EXPECT_GE(strip->getOpenCount(), static_cast<int>(c.inLineup));
        std::string slug = c.what;
        std::replace(slug.begin(), slug.end(), ' ', '-');
        road->screenshot("screenshots/figures/figures-places-" + slug + ".png");
        road->openPanel(0);
    }
}

// The rank-up screen asks only for items, which it counts in the bag, and
// the top bar shows the player's silver beside it, at any amount.
TEST_F(ShownFigures, TheRankUpsNeedsAreItemsBesideTheTopBarsSilver)
{
    for (int32_t silver : {1200, 0, -1, 1234567, kHighest}) {
        SCOPED_TRACE(silver);
        road->restore();
        deliverCharacter([silver](P::CharacterInfo& hero) { hero.set_coin(silver); });
        road->steps(2);
        ASSERT_EQ(road->openPanel(12), 12);
        NPC* companion = nullptr;
        marmot::MMArray* companions = me()->getNpcList();
        for (unsigned int i = 0; i < companions->count() && companion == nullptr; ++i) {
            auto* npc = dynamic_cast<NPC*>(companions->objectAtIndex(i));
            if (npc && !npc->ismain) companion = npc;
        }
        ASSERT_NE(companion, nullptr);
        ASSERT_EQ(road->openPanel(21), 21);
        auto* rankUp = shown<XianyouAdvancePanel>();
        ASSERT_NE(rankUp, nullptr);
        rankUp->setData(companion);
        road->frames(1);
        marmot::MMArray* needs = rankUp->getNeedArray();
        ASSERT_GT(needs->count(), 0u);
        for (unsigned int i = 0; i < needs->count(); ++i)
            EXPECT_EQ(static_cast<AwardData*>(needs->objectAtIndex(i))->kind, 7) << "need " << i << " is no bag item";
        EXPECT_EQ(topBarCoins(), UIHelper::getNumberOfLabel(std::to_string(silver)));
        road->screenshot("screenshots/figures/figures-rank-up-" + std::to_string(silver) + ".png");
        road->openPanel(0);
    }
}

// The world's player: the home screen, the arena's own row and the lineup's
// members show one battle power (the members' figures add up to it).
TEST_F(ShownFigures, OneBattlePowerOnTheHomeScreenTheArenaAndTheLineup)
{
    // Of a level the arena is open to.
    deliverCharacter([](P::CharacterInfo& hero) {
        hero.clear_battlepower();
        hero.set_level(30);
    });
    road->steps(2);
    Person* player = me();
    ASSERT_NE(player, nullptr);
    const std::string power = player->battlePower;
    EXPECT_NE(power, "0");

    ASSERT_EQ(road->openPanel(0), 0);
    EXPECT_EQ(pictureText(shown<MainInterface>()->label("powerTTF")), power);

    ASSERT_EQ(road->openPanel(5), 5);
    road->deliver(kArenaData, road->validBody(kArenaData));
    road->frames(2);
    auto* arena = shown<PKPanel>();
    ASSERT_NE(arena, nullptr);
    std::string arenaPower;
    for (PKMeCell* row : marmot::test::tableRows<PKMeCell>(arena->getTableLayer()))
        if (row->getData() && row->getData()->m_name == player->name) arenaPower = row->powerLabel()->getString();
    EXPECT_EQ(arenaPower, power);

    ASSERT_EQ(road->openPanel(1), 1);
    auto* lineup = shown<RenwuPanel>();
    ASSERT_NE(lineup, nullptr);
    long long sum = 0;
    const int members = static_cast<int>(player->getEquipNpcList(false, 1)->count());
    for (int i = 0; i < members; ++i) {
        lineup->changeNpcIndex(i);
        const std::string shownPower = pictureText(lineup->view().bp);
        ASSERT_FALSE(shownPower.empty()) << "member " << i;
        sum += std::stoll(shownPower);
    }
    EXPECT_EQ(std::to_string(sum), power);
}

// After an evolution level, and after the change of body at the last one,
// the evolution tab holds the evolved companion.
TEST_F(ShownFigures, TheEvolutionTabHoldsTheEvolvedCompanion)
{
    // A player of level 30 (the start kit's companions evolve from 10).
    deliverCharacter([](P::CharacterInfo& hero) {
        hero.set_level(30);
        hero.set_merit(5000);
    });
    road->steps(2);
    Person* player = me();
    NPC* evolving = player->getNpcByTypeID("10002");
    ASSERT_NE(evolving, nullptr);

    // The world's answers, from the model as it is.
    standin::StandInCompanions world;
    world.characterId = std::stoll(player->id);
    world.merit = 5000;
    world.items[1] = {40019, 10};
    world.evolveCosts = {{1, 500}, {2, 1000}};
    world.evolveTargets = {{10002, 10012}};
    marmot::MMArray* companions = player->getNpcList();
    for (unsigned int i = 0; i < companions->count(); ++i) {
        auto* npc = static_cast<NPC*>(companions->objectAtIndex(i));
        standin::StandInCompanions::Companion record;
        record.typeId = std::stoll(npc->typeId);
        record.quality = std::stoi(npc->quality);
        record.level = std::stoi(npc->level);
        record.position = std::stoi(npc->position);
        record.isMain = npc->ismain;
        world.companions[std::stoll(npc->instanceId)] = record;
    }
    const auto answer = [&](const std::string& verb, const std::string& id) {
        standin::StandInGameServer::Command command;
        command.verb = verb;
        command.line = "-1 " + verb + " " + id;
        for (const auto& step : world.answer(command)) road->deliver(step.reply.typeId, step.reply.body);
        road->steps(2);
    };
    const auto evolveTab = [&] {
        std::vector<std::string> shown;
        // Built afresh, as a player coming back to it sees it.
        road->openPanel(0);
        if (road->openPanel(12) != 12) return shown;
        auto* screen = ShownFigures::shown<XianyouPanel>();
        screen->getListHead()->menuClick(2, true);
        road->frames(2);
        for (XianyouHuashenCell* row : marmot::test::tableRows<XianyouHuashenCell>(screen->getTableView()))
            shown.push_back(row->getNpc()->typeId + " " + row->getEvolveLevelLabel()->getString());
        return shown;
    };
    const std::string id = evolving->instanceId;
    EXPECT_EQ(evolveTab(), (std::vector<std::string>{"10002 0/2", "10001 0/2", "10003 0/2"}));
    for (const char* level : {"1", "2"}) {
        answer("EvolveLevel", id);
        ASSERT_NE(player->getNpcByID(id), nullptr);
        EXPECT_EQ(player->getNpcByID(id)->evolvelevel, level);
        const std::vector<std::string> tab = evolveTab();
        ASSERT_FALSE(tab.empty()) << "after evolution level " << level;
        EXPECT_EQ(tab.front(), std::string("10002 ") + level + "/2");
    }
    // The change of body: the new form, which evolves in its turn.
    answer("Evolve", id);
    ASSERT_EQ(player->getNpcByID(id), nullptr);
    const std::vector<std::string> after = evolveTab();
    EXPECT_NE(std::find(after.begin(), after.end(), "10012 0/3"), after.end());
    // The home screen the tab was built afresh from asked for the ranked
    // event's status, which no wire carries here: taken as answered.
    Singleton<UILoading>::getInstance()->removeLoading();
    road->screenshot("screenshots/figures/figures-evolution.png");
    road->openPanel(0);
}

namespace {

// The texts of the visible labels under `node`.
std::vector<std::string> labelTexts(marmot::MMNode* node)
{
    std::vector<marmot::MMLabelTTF*> labels;
    visibleLabels(node, labels);
    std::vector<std::string> out;
    for (marmot::MMLabelTTF* label : labels) out.push_back(label->getString() ? label->getString() : "");
    return out;
}

// A page of a hub loaded from its layout onto the running scene, where its
// hub shows it; removed again by the caller.
template <typename Page>
Page* loadPage(const char* layout, marmot::extension::MMNodeLoader* loader, const char* cell = "",
               marmot::extension::MMNodeLoader* cellLoader = nullptr)
{
    auto* page = dynamic_cast<Page*>(UIHelper::getCCBLayer("mmb/", layout, loader, nullptr, cell, cellLoader,
                                                           "CommonInfo", CommonInfoLoader::loader()));
    if (page == nullptr) return nullptr;
    page->setPosition(marmot::MMPoint(320, 480));
    marmot::MMDirector::sharedDirector()->getRunningScene()->addChild(page, 10);
    return page;
}

}  // namespace

// Replies whose figures are past the ends of their range, on the screens that
// show them (tests/support/game/ReplyCases.h): what the player sees.
TEST_F(ShownFigures, FiguresPastTheirRangeOnTheirScreens)
{
    using marmot::test::replyCase;
    auto deliverCase = [](const char* name) {
        const marmot::test::ReplyCase c = replyCase(*road, name);
        ASSERT_FALSE(c.body.empty()) << name;
        road->deliver(c.typeId, c.body);
        road->frames(3);
    };
    auto noFigureFaults = [](const char* screen) {
        for (const std::string& fault : figureFaults(screen)) ADD_FAILURE() << fault;
    };

    {
        SCOPED_TRACE("the arena's own rank in its title strip: in full");
        road->restore();
        deliverCharacter([](P::CharacterInfo& hero) { hero.set_level(30); });
        ASSERT_EQ(road->openPanel(5), 5);
        deliverCase("arena-rank-123456");
        auto* arena = shown<PKPanel>();
        ASSERT_NE(arena, nullptr);
        marmot::MMNode* strip = arena->getChildByTag(PKPanel::kTitleTag);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(pictureText(strip->getChildByTag(PKPanel::kTitleRankTag)), "123456");
        std::vector<std::string> ranks;
        for (PKMeCell* row : marmot::test::tableRows<PKMeCell>(arena->getTableLayer()))
            ranks.push_back(pictureText(row->rankLabel()));
        // The player's own row, where the list scrolls to, in full too.
        EXPECT_NE(std::find(ranks.begin(), ranks.end(), "123456"), ranks.end()) << ::testing::PrintToString(ranks);
        road->screenshot("screenshots/figures/figures-arena-rank-123456.png");
    }
    {
        SCOPED_TRACE("the treasure bowl: a negative price and more raises made than allowed");
        road->restore();
        auto* bowl = loadPage<TreasureBowlPanel>("TreasureBowlPanel", TreasureBowlPanelLoader::loader());
        ASSERT_NE(bowl, nullptr);
        road->frames(2);
        deliverCase("treasure-bowl-past-its-max");
        EXPECT_EQ(std::string(bowl->getPriceLabel()->getString()), "0");
        EXPECT_EQ(std::string(bowl->getChanceLabel()->getString()), "0");
        noFigureFaults("treasure-bowl");
        bowl->removeFromParentAndCleanup(true);
    }
    {
        SCOPED_TRACE("the VIP shop once the VIP experience is past the next level's");
        road->restore();
        VIPData* next = PersonManager::shareManager()->getVIPByLv("4");
        ASSERT_NE(next, nullptr);
        const int past = std::stoi(next->exp) + 500;
        deliverCharacter([past](P::CharacterInfo& hero) {
            hero.set_vip(3);
            hero.set_vipexp(past);
        });
        road->steps(2);
        auto* shop = loadPage<VIPShopPanel>("VIPShopPanel", VIPShopPanelLoader::loader(), "VIPShopCell",
                                            VIPShopCellLoader::loader());
        ASSERT_NE(shop, nullptr);
        road->frames(2);
        EXPECT_EQ(std::string(shop->getCost()->getString()), "0") << "no negative top-up asked for";
        noFigureFaults("vip-shop");
        shop->removeFromParentAndCleanup(true);
    }
    {
        SCOPED_TRACE("a sweep whose runs gave negative silver and experience");
        road->restore();
        ASSERT_EQ(road->openPanel(2), 2);
        deliverCase("sweep-negative-coin-and-experience");
        const std::vector<std::string> texts = labelTexts(marmot::MMDirector::sharedDirector()->getRunningScene());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "+0"), texts.end()) << "the run's experience";
        noFigureFaults("sweep");
        road->screenshot("screenshots/figures/figures-sweep.png");
    }
    {
        SCOPED_TRACE("mounts whose magic bonus is negative");
        road->restore();
        deliverCase("mounts-magic-minus-5");
        ASSERT_EQ(road->openPanel(15), 15);
        road->frames(2);
        const std::vector<std::string> texts = labelTexts(marmot::MMDirector::sharedDirector()->getRunningScene());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "+0"), texts.end()) << "the mount's magic";
        noFigureFaults("mounts");
        road->screenshot("screenshots/figures/figures-mounts.png");
    }
    {
        SCOPED_TRACE("the debate's positions held by players of level 0 and -3");
        road->restore();
        deliverCase("debate-levels-0-and-minus-3");
        for (const char* layout : {"PVPFightPanel", "PVPCanbaiPanel"}) {
            marmot::MMNode* page = std::string(layout) == "PVPFightPanel"
                                       ? static_cast<marmot::MMNode*>(loadPage<PVPFightPanel>(
                                             layout, PVPFightPanelLoader::loader(), "PVPFightCell",
                                             PVPFightCellLoader::loader()))
                                       : static_cast<marmot::MMNode*>(
                                             loadPage<PVPCanbaiPanel>(layout, PVPCanbaiPanelLoader::loader()));
            ASSERT_NE(page, nullptr) << layout;
            road->frames(2);
            int levels = 0;
            for (const std::string& text : labelTexts(page)) {
                if (text.find("Lv.") == std::string::npos) continue;
                ++levels;
                EXPECT_NE(text.find("Lv.1"), std::string::npos) << layout << ": \"" << text << "\"";
            }
            // (Its debuff reads "-3％" on purpose: the figures check is not for it.)
            EXPECT_GT(levels, 0) << layout;
            page->removeFromParentAndCleanup(true);
        }
    }
    road->restore();
}
