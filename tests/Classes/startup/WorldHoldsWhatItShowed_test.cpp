// What the screens showed the player holding, the world holds: a scene's
// three-star award taken through its row stays taken when the client starts
// again (the level records the world sends say so); and a hero who played the
// new-player guide holds after it what the guide showed him (its companion,
// evolved, its merit and pills, and what its temple tasks showed as won),
// where the world's answer to the guide's end used to replace them with a
// hero who stood alone, and holds it still when the world starts again.

#include "tests/Classes/startup/InGameFixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/Msg.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/WuGong.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/GameLogin/HeroCreatePanel.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/action/DrawLines.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_shakewave.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExAward.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/panel/task/table/TaskMenuTable.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/KeptWorldStart.h"
#include "tests/support/NotificationLog.h"

using namespace startuptest;

namespace {

class WorldHoldsWhatItShowed : public InGameTest {
protected:
    // In the game as the returning guest, the campaign open on its first
    // scene, tapped on its row of scenes.
    TaskPanel* intoTheFirstScene()
    {
        toTheLoginScreen();
        tapGuest();
        EXPECT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
            << "not in the game";
        settle(40);
        closePopups();
        openPanel(2);
        settle(20);
        auto* panel = game() ? dynamic_cast<TaskPanel*>(game()->getCurPanel()) : nullptr;
        if (panel == nullptr || panel->getMenuTable() == nullptr) return nullptr;
        marmot::extension::MMTableView* scenes = panel->getMenuTable()->getTableView();
        panel->getMenuTable()->topOffset(scenes, 0);
        settle(5);
        marmot::extension::MMTableViewCell* first = scenes->cellAtIndex(0);
        if (first == nullptr) return nullptr;
        tapOn(first->getChildByTag(TaskMenuTable::kButtonTag));
        settle(10);
        return panel;
    }
    // The index of the campaign list's row of the scene's peach; -1 when the
    // list has none.
    static int peachRow(TaskPanel* panel)
    {
        DT_TaskLevel* list = panel && panel->getLevelTable() ? panel->getLevelTable()->getData() : nullptr;
        marmot::MMArray* rows = list ? list->getData() : nullptr;
        for (unsigned i = 0; rows != nullptr && i < rows->count(); ++i) {
            auto* row = dynamic_cast<DT_TaskLevelCell*>(rows->objectAtIndex(i));
            if (row != nullptr && row->getDataType() == 2) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(WorldHoldsWhatItShowed, AScenesPeachTakenThroughItsRowStaysTakenWhenTheClientStartsAgain)
{
    // A returning player whose first scene has three stars on every level.
    const std::vector<long long> sceneOne = world->withState([](standin::WorldState& state) {
        std::vector<long long> ids;
        for (const standin::WorldLevel& level : state.tables().levels())
            if (level.sceneId == 1) ids.push_back(level.id);
        return ids;
    });
    ASSERT_FALSE(sceneOne.empty());
    scriptReturningPlayer([&sceneOne](standin::WorldCharacter& hero) {
        hero.levels.clear();
        for (long long id : sceneOne) hero.levels.push_back({id, 3, 0});
        hero.currentSceneId = 1;
        hero.currentLevelId = sceneOne.back();
    });

    TaskPanel* panel = intoTheFirstScene();
    ASSERT_NE(panel, nullptr);
    const int at = peachRow(panel);
    ASSERT_GE(at, 0) << "the scene's peach row is not offered";
    // Its button, the row scrolled into the view, tapped.
    marmot::extension::MMTableView* table = panel->getLevelTable()->getTableView();
    panel->getLevelTable()->topOffset(table, at);
    settle(5);
    marmot::extension::MMTableViewCell* cell = table->cellAtIndex(static_cast<unsigned>(at));
    auto* row = cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(dynamic_cast<TaskCellExAward*>(row->getLogic()), nullptr);
    marmot::MMNode* menu = row->getBtnNode()->getChildByTag(0);
    ASSERT_NE(menu, nullptr);
    tapOn(static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0)));
    settle(20);
    closePopups();
    const std::vector<long long> eaten =
        world->withState([](standin::WorldState& state) { return state.characters.begin()->second.peachesEaten; });
    EXPECT_EQ(eaten, std::vector<long long>{1}) << "the peach was not taken";
    EXPECT_EQ(peachRow(panel), -1) << "the row still offers the peach it gave";

    // The client closes and starts again against the same world.
    resetGame();
    harness.reset();
    panel = intoTheFirstScene();
    ASSERT_NE(panel, nullptr);
    TaskScene* scene = TaskManager::shareManager()->getSceneByID(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->peachEaten) << "the level records say nothing of the peach taken";
    EXPECT_EQ(peachRow(panel), -1) << "the row offers again a peach the world holds as taken";
}

// What the player's model shows him holding: his companions (type, evolution
// level and place), his magic items (type and wearer's type), merit and
// believers; and apart, his pills of evolution (化身丹) and god stamina.
struct Held {
    std::string figures;
    std::vector<std::string> magic;  // "<type> on <wearer's type>", sorted
    long long pills = 0;
    std::string godStamina;
};
Held holdings()
{
    Held held;
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr || me->getNpcList() == nullptr) {
        held.figures = "no player";
        return held;
    }
    std::vector<std::string> companions;
    for (unsigned i = 0; i < me->getNpcList()->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(me->getNpcList()->objectAtIndex(i));
        if (npc != nullptr)
            companions.push_back(npc->typeId + "+" + npc->evolvelevel + "@" + npc->position +
                                 (npc->ismain ? " (the hero)" : ""));
    }
    std::sort(companions.begin(), companions.end());
    std::vector<std::string> magic;
    for (unsigned i = 0; me->getWugongList() != nullptr && i < me->getWugongList()->count(); ++i) {
        auto* item = dynamic_cast<MagicWeapon*>(me->getWugongList()->objectAtIndex(i));
        NPC* wearer = item ? me->getNpcByID(item->equiptorid) : nullptr;
        if (item != nullptr) magic.push_back(item->id + " on " + (wearer ? wearer->typeId : "nobody"));
    }
    std::sort(magic.begin(), magic.end());
    held.magic = magic;
    held.figures = "companions:";
    for (const std::string& c : companions) held.figures += " " + c;
    held.figures += "; merit " + me->merit + "; believers " + me->believerNumber;
    held.godStamina = me->godStamina;
    sClient::Item* pills = me->getItemByType("40019");
    held.pills = pills ? std::stoll(pills->count) : 0;
    return held;
}

// An award of a temple task's answer as the award popup names it, by the
// client's tables ("piece 天蚕衣", "magic item 玄武盾"); "" for another kind.
std::string awardShown(int kind, long long typeId)
{
    const std::string id = std::to_string(typeId);
    if (kind == 5) {
        Equipe* piece = ItemManager::shareManager()->getEquipByType(id);
        return piece ? "piece " + piece->name : "piece " + id;
    }
    if (kind == 3) {
        WuGong* magic = ItemManager::shareManager()->getWuGongByType(id);
        return magic ? "magic item " + magic->name : "magic item " + id;
    }
    return std::string();
}

// The pieces and magic items a hero of the world holds, as the client's
// tables name them.
std::multiset<std::string> piecesAndMagicOf(const standin::WorldCharacter& hero)
{
    std::multiset<std::string> held;
    for (const standin::WorldEquipment& piece : hero.equipment) held.insert(awardShown(5, piece.typeId));
    for (const standin::WorldMagic& magic : hero.magic) held.insert(awardShown(3, magic.typeId));
    return held;
}

// What of `shown` `held` lacks ("" when it holds it all).
std::string lacking(const std::multiset<std::string>& held, const std::set<std::string>& shown)
{
    std::string missing;
    for (const std::string& award : shown)
        if (held.count(award) == 0) missing += (missing.empty() ? "" : ", ") + award;
    return missing;
}

NewPlayerGuideStep* guideStep()
{
    NewPlayerGuidePanel* panel = Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel();
    return panel != nullptr ? panel->getGuideStep() : nullptr;
}

// Whether a node and every node above it are shown.
bool shown(marmot::MMNode* node)
{
    for (marmot::MMNode* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

class TheGuide : public WorldHoldsWhatItShowed {
protected:
    // Plays on until the guide shows its step `index`, its button in place;
    // between the guide's steps the screens take their own turns as a player
    // takes them: the temple's manifest button, its task's dialogue and game
    // (a tap ends the shake game where there is no motion sensor, the swipe
    // game counts a tap as a strike), the battle's finish banner and its
    // settlement's close.
    bool playUntilTheGuideShows(int index)
    {
        for (int frame = 1; frame <= 2400; ++frame) {
            NewPlayerGuidePanel* panel = Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel();
            NewPlayerGuideStep* step = guideStep();
            if (panel != nullptr && step != nullptr && step->getGuideIndex() == index && shown(step) &&
                step->getOverlay().m_pGuideButton != nullptr && frame > 10)
                return true;
            settle(1);
            if (frame % 40 != 0) continue;
            marmot::MMNode* scene = harness->director()->getRunningScene();
            auto* dialogue =
                dynamic_cast<TempleRun_wish*>(Singleton<TipManager>::getInstance()->getTipByTag(TempleRun_wish::kTag));
            auto* temple = game() ? dynamic_cast<TempleRun*>(game()->getCurPanel()) : nullptr;
            auto* fight = main() ? dynamic_cast<FightLayer*>(main()->getChildByTag(UIMain::kBattleTag)) : nullptr;
            auto* settlement =
                main() ? dynamic_cast<FightSettlementLayer*>(main()->getChildByTag(UIMain::kBattleTag)) : nullptr;
            if (dialogue != nullptr) {
                tapAt(dialogue->convertToWorldSpace(marmot::MMPoint(320, 200)));
            } else if (findNode<TempleRun_shakewave>(scene) != nullptr) {
                tapAt(marmot::MMPoint(320, 480));
            } else if (auto* swipe = findNode<TempleRun_fruitNinja>(scene)) {
                marmot::MMNode* catcher = findNode<DrawLines>(swipe);
                tapAt((catcher ? catcher : static_cast<marmot::MMNode*>(swipe))
                          ->convertToWorldSpace(marmot::MMPoint(320, 480)));
            } else if (temple != nullptr && shown(temple->getXianLing())) {
                tap(temple->getXianLing());
            } else if (fight != nullptr && fight->getChildByTag(FightLayer::kFinishTipTag) != nullptr) {
                tapAt(marmot::MMPoint(320, 480));
            } else if (settlement != nullptr) {
                tap(itemFor(settlement, settlement, settlement, "onClose"));
            }
        }
        return false;
    }
};

TEST_F(TheGuide, AfterItTheHeroHoldsWhatItShowedHim)
{
    // A world that offers a new hero no skip of the guide, and gives him no
    // companion of its own (as the run program's --guide), kept in the data
    // folder's store as the run command keeps it.
    std::vector<std::string> storeLines;
    marmot::test::startKeptWorld(world, files, storeLines, [](standin::WorldState& state) {
        state.offerGuideSkip = false;
        state.startKit.companionTypes.clear();
        state.startKit.benchTypes.clear();
    });
    ASSERT_FALSE(HasFatalFailure());
    // The temple tasks' answers, as the guide makes them on the client.
    marmot::test::NotificationLog answers({"CompleteTempleTask"});
    toTheLoginScreen();
    tapGuest();
    ASSERT_TRUE(runUntil([&] { return main()->getChildByTag(UIMain::kHeroCreateTag) != nullptr; }, 900));
    auto* creation = dynamic_cast<HeroCreatePanel*>(main()->getChildByTag(UIMain::kHeroCreateTag));
    ASSERT_NE(creation, nullptr);
    settle(20);
    tap(itemFor(creation, creation, creation, "callBackStart"));

    Held shownAtTheEnd;
    for (int index = 0; index <= 13; ++index) {
        ASSERT_TRUE(playUntilTheGuideShows(index)) << "the guide did not reach its step " << index;
        // Its last step ends it: what it showed is what the player holds.
        if (index == 13) shownAtTheEnd = holdings();
        tap(guideStep()->getOverlay().m_pGuideButton);
    }
    ASSERT_TRUE(runUntil(
        [&] {
            return !GameInfo::getInstance()->getIsNew() &&
                   world->withState([](standin::WorldState& state) {
                       return state.characters.begin()->second.guideStep == 11;
                   });
        },
        900));
    settle(60);
    // What the temple tasks showed won ("历练收获"): each award the popup
    // named, by the client's tables. (The guide answers its first task
    // again for a second command sent at the same step: the same award.)
    std::set<std::string> won;
    std::set<std::string> magicWon;
    for (const auto& entry : answers.entries()) {
        auto* msg = dynamic_cast<Msg*>(entry.object);
        Vx::Protocol::CompleteTempleTask answer;
        ASSERT_TRUE(msg != nullptr && answer.ParseFromArray(msg->getBody(), msg->getLength()));
        for (const Vx::Protocol::Award& award : answer.awardlist()) {
            const std::string named = awardShown(award.entitytype(), award.shadowentity().typeid_());
            if (named.empty()) continue;
            won.insert(named);
            if (award.entitytype() == 3) magicWon.insert(std::to_string(award.shadowentity().typeid_()) + " on nobody");
        }
    }
    EXPECT_EQ(won, (std::set<std::string>{"piece 天蚕衣", "piece 布衣", "magic item 玄武盾"}))
        << "the guide's temple tasks showed other awards";
    const standin::WorldCharacter hero =
        world->withState([](standin::WorldState& state) { return state.characters.begin()->second; });
    EXPECT_EQ(lacking(piecesAndMagicOf(hero), won), "") << "won in the guide's temple, not held";
    EXPECT_EQ(holdings().figures, shownAtTheEnd.figures);
    // The magic items the guide showed at its end, and those its temple
    // tasks showed won.
    std::vector<std::string> magic = shownAtTheEnd.magic;
    magic.insert(magic.end(), magicWon.begin(), magicWon.end());
    std::sort(magic.begin(), magic.end());
    EXPECT_EQ(holdings().magic, magic);
    // The guide's end asks for the first level's battle too ("AttackLevel
    // 50001"): a first three-star win brings the level's clearance award,
    // whose pills come on top of the guide's.
    const long long cleared = world->withState([](standin::WorldState& state) {
        long long pills = 0;
        for (const standin::WorldLevelRecord& record : state.characters.begin()->second.levels) {
            const standin::WorldLevel* level = state.tables().level(record.levelId);
            if (level == nullptr || record.star < 3) continue;
            for (const standin::WorldAward& award : standin::worldAwards(level->clearanceAward))
                if (award.kind == 7 && award.typeId == 40019) pills += award.count;
        }
        return pills;
    });
    EXPECT_EQ(holdings().pills, shownAtTheEnd.pills + cleared);
    // The god stamina the guide's temple tasks spent on the client is not
    // taken by the report of its end, a request that holds no press.
    const int stamina = world->withState([](standin::WorldState& state) {
        return state.characters.begin()->second.godStamina;
    });
    EXPECT_EQ(stamina, standin::WorldCharacter().godStamina);
    EXPECT_EQ(holdings().godStamina, std::to_string(stamina));

    // The world started again holds them still: his account and hero as
    // its store reads them back.
    const std::string account = world->withState([](standin::WorldState& state) {
        for (const standin::WorldAccount& a : state.accounts)
            if (a.characterId == state.characters.begin()->first) return a.name;
        return std::string();
    });
    world.reset();
    standin::WorldStore store(files.root() + "/standin-world.store", nullptr);
    standin::WorldState kept = standin::WorldState::demo();
    ASSERT_EQ(store.open(kept), standin::WorldStore::Opened::Continued);
    const standin::WorldAccount* signedIn = kept.account(account);
    ASSERT_NE(signedIn, nullptr) << account;
    const standin::WorldCharacter* again = kept.hero(signedIn->characterId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(lacking(piecesAndMagicOf(*again), won), "") << "won in the guide's temple, not kept";
}

}  // namespace
