// The world's table of ranges: a new world and hero lie within it; a value
// one past either end of a field's range is refused with the field's place
// and range, and the end itself is let in; a command finds the range of the
// field it is about to change in the same table; the run program's world
// refuses a command that would carry a figure past its range, so that it
// starts again on its store with every account as it was; and no command
// the screens send, with the arguments they can send, is refused for a
// range the world's own writing broke, on a new hero, one who played the
// guide and one of level 60.

#include <gtest/gtest.h>

#include <signal.h>

#include <climits>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/WorldLedger.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/game/WorldAtTheEnds.h"
#include "tests/support/game/WorldCommand.h"
#include "tests/support/TestPaths.h"

namespace {

using marmot::test::Folder;
using marmot::test::GameLine;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::kToken;
using marmot::test::WorldProcess;
using standin::kWorldFigure;
using standin::kWorldLatest;
using standin::WorldCharacter;
using standin::WorldState;

// The demo world with one hero (id 1000) holding one of everything.
WorldState worldWithHero()
{
    WorldState state = WorldState::demo();
    state.clock.set(1717200000);
    WorldCharacter& hero = state.characters[1000];
    hero.id = 1000;
    hero.name = "守夜人";
    hero.companions.push_back({1001, 10901, 1, 1, true, 6, 0, 0});
    hero.companions.push_back({1002, 10001, 30, 2, false, 2, 3, 2});
    hero.items.push_back({1003, 40006, 5});
    hero.equipment.push_back({1004, 30001, 1, 1002, 1, 20, 0, 0});
    hero.magic.push_back({1005, 20004, 3, 40, 1002, 1});
    hero.horses.push_back({1006, 60009, 1002, 1, 10, {8}});
    hero.levels.push_back({50001, 3, 1});
    hero.saleBought[701] = 2;
    state.debate.banked[7001] = 30;
    return state;
}

TEST(WorldRanges, ANewWorldAndAHeroHoldingOneOfEverythingLieWithin)
{
    std::string why;
    EXPECT_TRUE(standin::worldInRange(WorldState::demo(), &why)) << why;
    const WorldState state = worldWithHero();
    EXPECT_TRUE(standin::worldInRange(state, &why)) << why;
    EXPECT_TRUE(standin::worldInRange(state.characters.at(1000), &why)) << why;
    EXPECT_TRUE(standin::worldInRange(WorldCharacter(), &why)) << why;
}

TEST(WorldRanges, OnePastAnEndIsRefusedWithItsPlaceAndTheEndIsLetIn)
{
    using Change = std::function<void(WorldState&, WorldCharacter&, long long)>;
    struct Case {
        const char* what;
        Change set;
        long long end;   // the last value let in
        long long past;  // one past it
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a guide stage past 2^30", [](WorldState&, WorldCharacter& h, long long v) { h.guideStep = int(v); },
         kWorldFigure, kWorldFigure + 1LL, "characters[1000].guideStep is not a guide stage from 0 to 2^30"},
        {"a negative guide stage", [](WorldState&, WorldCharacter& h, long long v) { h.guideStep = int(v); }, 0, -1,
         "characters[1000].guideStep is not a guide stage from 0 to 2^30"},
        {"ingots at the int's limit", [](WorldState&, WorldCharacter& h, long long v) { h.dollar = int(v); },
         kWorldFigure, INT_MAX, "characters[1000].dollar is not a figure from 0 to 2^30"},
        {"a hero's level of 2^30", [](WorldState&, WorldCharacter& h, long long v) { h.level = int(v); },
         standin::kWorldTopLevel, kWorldFigure, "characters[1000].level is not a level from 1 to 999"},
        {"a companion's evolution below 0",
         [](WorldState&, WorldCharacter& h, long long v) { h.companions[1].evolveLevel = int(v); }, 0, -(1 << 30),
         "characters[1000].companions[1].evolveLevel is not an evolution level from 0 to 99"},
        {"a companion's rank past 7",
         [](WorldState&, WorldCharacter& h, long long v) { h.companions[1].potential = int(v); }, 7, 8,
         "characters[1000].companions[1].potential is not a rank from 0 to 7"},
        {"a magic item worn in part 4", [](WorldState&, WorldCharacter& h, long long v) { h.magic[0].part = int(v); },
         3, 4, "characters[1000].magic[0].part is not a magic item's part from 0 to 3"},
        {"a mount's talent below the mark of a slot not opened",
         [](WorldState&, WorldCharacter& h, long long v) { h.horses[0].talents[0] = v; }, -1, -2,
         "characters[1000].horses[0].talents[0] is not a talent (-1: a slot not opened) from -1 to 2^53"},
        {"a climb's offer naming no buff",
         [](WorldState&, WorldCharacter& h, long long v) { h.tower.offer[1] = int(v); }, 3, 4,
         "characters[1000].tower.offer[1] is not a buff's kind from 0 to 3"},
        {"a list shorter than its table",
         [](WorldState&, WorldCharacter& h, long long v) { h.events.vipShopBought.resize(size_t(v)); }, 8, 7,
         "characters[1000].events.vipShopBought is not a list of at least 8"},
        {"pieces bought below 0", [](WorldState&, WorldCharacter& h, long long v) { h.saleBought[701] = int(v); }, 0,
         -1, "characters[1000].saleBought[701] is not a count from 0 to 2^30"},
        {"a mail of type 10", [](WorldState& s, WorldCharacter&, long long v) { s.social.mailbox[0].type = int(v); },
         9, 10, "social.mailbox[0].type is not a mail's type from 0 to 9"},
        {"a mail's award of a million companions",
         [](WorldState& s, WorldCharacter&, long long v) { s.social.mailbox[1].award = "10:10001:" + std::to_string(v); },
         100, 1000000,
         "social.mailbox[1].award is not an award whose counts lie within 0 and 2^30, and 100 of a companion, magic "
         "item, piece or mount"},
        {"an account past its wrong passwords in a row",
         [](WorldState& s, WorldCharacter&, long long v) { s.accounts.front().wrongPasswords = int(v); },
         standin::kWorldWrongPasswords - 1, standin::kWorldWrongPasswords,
         "accounts[0].wrongPasswords is not a count of wrong passwords from 0 to 4"},
        {"a ranked event in phase 6", [](WorldState& s, WorldCharacter&, long long v) { s.ranked.phase = int(v); }, 5,
         6, "ranked.phase is not a phase from 1 to 5"},
        {"insight banked by a player of a negative id",
         [](WorldState& s, WorldCharacter&, long long v) {
             s.debate.banked.clear();
             s.debate.banked[v] = 1;
         },
         0, -1, "debate.banked[-1] is not keyed by an id from 0 to 2^53"},
        {"an event's end past the year 9999",
         [](WorldState& s, WorldCharacter&, long long v) { s.bowlEvent.endsAt = v; }, kWorldLatest, kWorldLatest + 1,
         "bowlEvent.endsAt is not a time from the epoch to the year 9999"},
        {"a clock standing before the epoch",
         [](WorldState& s, WorldCharacter&, long long v) { s.clock.restore({true, v, 0}); }, 0, -1,
         "clock.at is not a time from the epoch to the year 9999"},
        {"a clock running a span of time behind",
         [](WorldState& s, WorldCharacter&, long long v) { s.clock.restore({false, 0, v}); }, -kWorldLatest,
         -kWorldLatest - 1, "clock.offset is not an offset from -253402300799 to 253402300799"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldState state = worldWithHero();
        c.set(state, state.characters[1000], c.end);
        std::string why;
        EXPECT_TRUE(standin::worldInRange(state, &why)) << why;
        c.set(state, state.characters[1000], c.past);
        EXPECT_FALSE(standin::worldInRange(state, &why));
        EXPECT_EQ(why, c.said);
    }
}

TEST(WorldRanges, ACommandFindsTheRangeOfTheFieldItChangesInTheSameTable)
{
    WorldState state = worldWithHero();
    WorldCharacter& hero = state.characters[1000];
    // A field of the hero, one of a record he holds, an element of an array
    // of his, a value of a map of his, and one of the world's records.
    EXPECT_TRUE(standin::worldFits(hero, hero.guideStep, 11));
    EXPECT_FALSE(standin::worldFits(hero, hero.guideStep, 2147483647));
    EXPECT_FALSE(standin::worldFits(hero, hero.companions[1].level, 1000));
    EXPECT_TRUE(standin::worldFits(hero.companions[1], hero.companions[1].level, 999));
    EXPECT_FALSE(standin::worldFits(hero, hero.tower.buffs[2], -1));
    EXPECT_FALSE(standin::worldFits(hero, hero.nextFreeDrawAt[1], kWorldLatest + 1));
    EXPECT_FALSE(standin::worldFits(hero, hero.saleBought[701], -1));
    EXPECT_FALSE(standin::worldFits(state, hero.merit, -1));
    EXPECT_FALSE(standin::worldFits(state, state.ranked.phase, 0));
    // A gain is added in 64 bits: one that would wrap the int is refused,
    // as is one past the range.
    hero.merit = kWorldFigure - 10;
    EXPECT_TRUE(standin::worldAdds(hero, hero.merit, 10));
    EXPECT_FALSE(standin::worldAdds(hero, hero.merit, 11));
    EXPECT_FALSE(standin::worldAdds(hero, hero.merit, INT_MAX));
    EXPECT_FALSE(standin::worldAdds(hero, hero.merit, -kWorldFigure));
    // What is no numeric field of the record is a programming error.
    EXPECT_THROW(standin::worldBoundOf(hero, &hero.name), std::logic_error);
    EXPECT_THROW(standin::worldBoundOf(hero, &state.nextId), std::logic_error);
}

// "FinishUserGuide 2147483647" through the run program: refused in the
// floor's words before the stage is kept, so the world, started again on its
// store, continues it with the hero at the stage he had.
TEST(WorldRanges, AGuideStagePastItsRangeIsRefusedAndTheWorldStartsAgainWithTheHero)
{
    Folder folder("world-ranges-guide");
    const std::vector<std::string> argv = marmot::test::runProgramOnDemoStore(folder.path / "standin-world.store");
    ASSERT_FALSE(argv.empty());
    const std::string login = marmot::test::demoLogin();
    std::string body;
    {
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        GameLine line(world.portAfter("listening on 127.0.0.1:"));
        ASSERT_TRUE(line.open());
        line.send(login);
        ASSERT_TRUE(line.next(kLoginFrame, body));
        line.send("1 CreateCharacter 守夜人 10901");
        ASSERT_TRUE(line.next(kHeroMadeFrame, body));
        line.send("2 FinishUserGuide 2147483647");
        EXPECT_EQ(line.nextRefusal(), "当前无法进行此操作");
        line.send("3 FinishUserGuide 5");
        line.send("4 FinishUserGuide " + std::to_string(kWorldFigure + 1));
        EXPECT_EQ(line.nextRefusal(), "当前无法进行此操作");
        ASSERT_TRUE(world.end(SIGTERM));
    }
    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    EXPECT_NE(world.said().find("(continued: 1 accounts, 1 heroes)"), std::string::npos) << world.said();
    GameLine line(world.portAfter("listening on 127.0.0.1:"));
    ASSERT_TRUE(line.open());
    line.send(login);
    ASSERT_TRUE(line.next(kLoginFrame, body));
    Vx::Protocol::Login answer;
    ASSERT_TRUE(answer.ParseFromString(body));
    EXPECT_EQ(answer.character().name(), "守夜人");
    EXPECT_EQ(answer.character().userguidestep(), 5);
}

// A hero made in the world, every figure of the world then put at one end of
// its range, and every command the world answers played on him: what the
// world keeps after each lies within the table (the store reads it back),
// and under the sanitizers no reply overflows or reads out of bounds.
TEST(WorldRanges, EveryCommandPlayedOnFiguresAtTheEndsOfTheirRangesKeepsThemWithin)
{
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(marmot::test::stagedResourceDir(), settings));
    for (const bool most : {false, true}) {
        SCOPED_TRACE(most ? "every figure at the most" : "every figure at the least");
        standin::StandInWorld world(settings);
        ASSERT_TRUE(world.start());
        world.withState([](WorldState& state) { state.account("demo")->token = kToken; });
        auto play = [&](const std::string& verb, const std::string& line) {
            standin::StandInGameServer::Responder reply = world.gameServer().responder(verb);
            try {
                if (reply) reply(marmot::test::worldCommand(1, line));
            } catch (const standin::CommandArgumentError&) {
                // An argument out of its own range: the game server refuses it.
            } catch (const std::exception& thrown) {
                ADD_FAILURE() << line << " threw: " << thrown.what();
            }
        };
        play("PlatformLogin", marmot::test::demoLogin());
        play("CreateCharacter", "1 CreateCharacter 守夜人 10901");
        const std::string ids = world.withState([&](WorldState& state) {
            EXPECT_EQ(state.characters.size(), 1u);
            WorldCharacter& hero = state.characters.begin()->second;
            const std::string held = " " + std::to_string(hero.companions.back().id) + " 1 1";
            marmot::test::WorldAtTheEnds(most).put(state);
            std::string why;
            EXPECT_TRUE(standin::worldInRange(state, &why)) << why;
            return held;
        });
        for (const std::string& verb : world.gameServer().verbs()) {
            if (verb == "PlatformLogin" || verb == "CreateCharacter") continue;
            for (const std::string& line : {"2 " + verb, "3 " + verb + ids}) {
                play(verb, line);
                std::string why;
                EXPECT_TRUE(world.withState([&](WorldState& state) { return standin::worldInRange(state, &why); }))
                    << line << ": " << why;
            }
        }
    }
}

// Every command the screens send, with the arguments they can send, played
// on three heroes: a new one, one who played the guide (so holds what it
// gave) and one of level 60. The commands are the ledger's cases (each from
// its own state, as the ledger plays it), the queries no case plays (bare,
// as their screens ask), and the mount talent screen's
// refines and activations at each of its slots, on a mount as the start kit
// gives it (its innate talent) and as an award gives it (no talent kept; the
// client shows the kind's innate one, so its next slot is 1). A refusal for
// a range ("refused, out of range") or a write the store refuses is the
// world refusing what it made itself: whatever the hero may do, the world
// keeps within its own ranges.
TEST(WorldRanges, NoCommandTheScreensSendIsRefusedForARangeTheWorldMadeItself)
{
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(marmot::test::stagedResourceDir(), settings));
    // The level-60 hero is made by the tests' lever.
    settings.levers = true;
    std::vector<ledger::LedgerCase> cases;
    for (auto part : {ledger::baseCases, ledger::trialsCases, ledger::socialCases, ledger::itemCases,
                      ledger::eventCases, ledger::refusalCases, ledger::timeCases, ledger::bookCases}) {
        std::vector<ledger::LedgerCase> more = part();
        cases.insert(cases.end(), more.begin(), more.end());
    }
    constexpr long long kMountKind = 60010;
    struct Hero {
        const char* what;
        std::vector<std::string> made;  // the commands that make him, after his creation
    };
    const std::vector<Hero> heroes = {
        {"a new hero", {}},
        {"a hero who played the guide", {"2 FinishUserGuide 11"}},
        {"a hero of level 60", {"2 FinishUserGuide 11", "3 WorldSetHeroLevel 60"}},
    };
    for (const Hero& kind : heroes) {
        SCOPED_TRACE(kind.what);
        std::vector<std::string> refused;
        std::string playing;
        const auto watch = [&](const std::string& line) {
            if (line.find("out of range") != std::string::npos || line.find(" refuses a change: ") != std::string::npos)
                refused.push_back(playing + ": " + line);
        };
        standin::StandInWorld world(settings);
        world.setLog(watch);
        ASSERT_TRUE(world.start());
        auto play = [&](const std::string& line) {
            const standin::StandInGameServer::Command command = marmot::test::worldCommand(1, line);
            standin::StandInGameServer::Responder reply = world.gameServer().responder(command.verb);
            try {
                if (reply) reply(command);
            } catch (const standin::CommandArgumentError&) {
                // An argument out of its own range: the game server refuses it.
            } catch (const std::exception& thrown) {
                ADD_FAILURE() << line << " threw: " << thrown.what();
            }
        };
        world.withState([](WorldState& state) {
            state.account("demo")->token = kToken;
            // The guide played, not skipped: its end gives what it showed.
            state.offerGuideSkip = false;
        });
        play(marmot::test::demoLogin());
        play("1 CreateCharacter 守夜人 10901");
        for (const std::string& line : kind.made) play(line);
        const WorldState made = world.withState([](WorldState& state) { return state; });
        ASSERT_EQ(made.characters.size(), 1u);
        ASSERT_EQ(made.characters.begin()->second.level, kind.made.size() == 2 ? 60 : 1);
        // Each command from the hero as made, on books of its own.
        const auto from = [&](const std::function<void(WorldState&, WorldCharacter&)>& prepare) {
            world.startAgainIn(standin::WorldStore::inMemory(watch), made);
            return world.withState([&](WorldState& state) {
                WorldCharacter& hero = state.characters.begin()->second;
                prepare(state, hero);
                return hero;
            });
        };
        std::set<std::string> played = {"PlatformLogin", "CreateCharacter"};
        for (const ledger::LedgerCase& c : cases) {
            // Time alone sends nothing; a case's time, which it reads from the
            // client's screens, is left out.
            if (!c.command) continue;
            // No item of the tables asks a level past 60.
            if (std::string(c.id) == "UseItemBelowItsLevel" && made.characters.begin()->second.level >= 60) continue;
            playing = c.id;
            const WorldCharacter hero = from([&](WorldState& state, WorldCharacter& h) {
                std::vector<standin::StandInGameServer::Step> pushes;
                if (!c.belowGate) ledger::openGates(ledger::verbOf(c), h);
                if (c.prepare) c.prepare(state, h, pushes);
            });
            const std::string line = c.command(hero);
            played.insert(ledger::verbOf(c));
            for (int i = 0; i < c.times; ++i) play(c.login ? marmot::test::demoLogin() : std::to_string(i + 10) + " " + line);
        }
        // The queries, which no case plays: each as its screen asks, bare.
        for (const std::string& verb : world.gameServer().verbs()) {
            if (played.count(verb) != 0 || verb.compare(0, 5, "World") == 0) continue;
            playing = verb;
            from([](WorldState&, WorldCharacter&) {});
            play("10 " + verb);
        }
        // The talent screen's slots 1 to 4, paid and free, on each kind of
        // mount.
        for (const bool innate : {true, false}) {
            for (int slot = 1; slot <= 4; ++slot) {
                for (const char* verb : {"ActivateHorseGenius", "RefreshHorseGenius"}) {
                    for (const char* paid : {"true", "false"}) {
                        if (std::string(verb) == "ActivateHorseGenius" && std::string(paid) == "false") continue;
                        long long mount = 0;
                        from([&](WorldState& state, WorldCharacter& h) {
                            standin::WorldHorse horse;
                            horse.id = mount = state.nextId++;
                            horse.typeId = kMountKind;
                            if (const long long talent = state.tables().horseInnateTalent(kMountKind); innate && talent)
                                horse.talents = {talent};
                            h.horses.push_back(horse);
                            h.dollar = 100000;
                        });
                        std::string line = std::string(verb) + " " + std::to_string(mount) + " " + std::to_string(slot);
                        if (std::string(verb) == "RefreshHorseGenius") line += std::string(" ") + paid;
                        playing = line + (innate ? " (a mount with its innate talent)" : " (a mount given by an award)");
                        play("10 " + line);
                    }
                }
            }
        }
        std::string said;
        for (const std::string& line : refused) said += line + "\n";
        EXPECT_TRUE(refused.empty()) << refused.size() << " commands refused for a range the world made:\n" << said;
    }
}

}  // namespace
