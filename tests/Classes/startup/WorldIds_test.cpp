// No id the world is given is trusted: every command it answers is in the
// table of the ids it names (standin/world/WorldIds.h), and every command of
// the table that names one is played through the real client with an id
// released, sold, dismantled, eaten or used up, never held, another hero's
// and held in a state the command cannot take: each is refused in the game's
// words, and the world's document is as it was.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "WorldClientFixture.h"
#include "standin/world/WorldIds.h"
#include "standin/world/WorldReplies.h"
#include "standin/world/WorldStore.h"
#include "tests/support/NotificationLog.h"

namespace {

using standin::StandInGameServer;
using standin::WorldCharacter;
using standin::WorldIdCommand;
using standin::WorldState;

std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    if (!text.empty() && text.back() == by) parts.push_back(std::string());
    return parts;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The commands of the table with ids.
std::vector<const standin::WorldIdCommand*> commandsWithIds()
{
    std::vector<const standin::WorldIdCommand*> out;
    for (const standin::WorldIdCommand& entry : standin::worldIdCommands())
        if (!entry.forms.empty()) out.push_back(&entry);
    return out;
}

// The table is complete by construction: every command the world's game
// server answers is in it once, with the forms of the ids it names or the
// reason it names none of the hero's records, and the table names nothing
// the world does not answer.
class WorldIdTable : public WorldClientFixture {};

TEST_F(WorldIdTable, EveryCommandOfTheWorldSaysTheIdsItNames)
{
    std::map<std::string, const standin::WorldIdCommand*> table;
    for (const standin::WorldIdCommand& entry : standin::worldIdCommands()) {
        EXPECT_TRUE(table.emplace(entry.verb, &entry).second) << entry.verb << " is in the table twice";
        const bool reason = entry.none != nullptr && *entry.none != '\0';
        EXPECT_NE(entry.forms.empty(), !reason) << entry.verb << ": the forms of its ids, or why it names none";
        for (const char* form : entry.forms) {
            std::string why;
            EXPECT_TRUE(standin::worldIdFormValid(form, &why)) << entry.verb << ": " << why;
        }
    }
    const std::vector<std::string> answered = world->gameServer().verbs();
    std::string missing;
    for (const std::string& verb : answered)
        if (table.count(verb) == 0) missing += " " + verb;
    EXPECT_EQ(missing, "") << "commands of the world that do not say the ids they name";
    const std::set<std::string> known(answered.begin(), answered.end());
    for (const auto& entry : table) EXPECT_EQ(known.count(entry.first), 1u) << entry.first << " is not answered";
    size_t withIds = 0;
    for (const auto& entry : table) withIds += entry.second->forms.empty() ? 0 : 1;
    std::cout << "the id table: " << withIds << " commands with ids, " << table.size() - withIds
              << " without" << std::endl;
}

// What a slot of a form asks: a record and its state.
struct Slot {
    std::string record;
    std::string state;  // "", "free" or "lineup"
};

Slot slotOf(const std::string& text)
{
    Slot slot;
    std::string name = text;
    for (const char* state : {"free", "lineup"}) {
        const std::string prefix = std::string(state) + "-";
        if (name.compare(0, prefix.size(), prefix) == 0) {
            slot.state = state;
            name = name.substr(prefix.size());
        }
    }
    for (const char* record : {"companion", "piece", "magic", "mount", "item", "stone", "mail"})
        if (name == record) slot.record = name;
    return slot;
}

// The words the command's own code reads after its ids, so the line is the
// one a screen sends (the ids refused, nothing of it runs).
const std::map<std::string, std::string>& tails()
{
    static const std::map<std::string, std::string> all = {
        {"EquipMagic", "2"},          {"LvUpEquip", "1"},    {"LvUpMagicAll", "2"},
        {"UseItemInBatch", "1"},      {"upgradeActorRank", "false"}, {"RefreshHorseGenius", "1 false"},
        {"ActivateHorseGenius", "1"}, {"ChangeNpcPosition", "2"},
    };
    return all;
}

// One line to play, the words it must be refused with and what it is.
struct Play {
    std::string line;
    std::string words;
    std::string what;
};

class WorldIds : public WorldClientFixture, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        WorldClientFixture::SetUp();
        if (HasFatalFailure()) return;
        TaskManager::resetForTests();
        registerGameFeatures();
        GameManager::shareManager()->initManager();
        GameManager::shareManager()->initConfig();
        // The world's clock stands still: nothing but the command moves.
        world->withState([](standin::WorldState& state) { state.clock.set(state.now()); });
    }

    standin::WorldCharacter& hero(standin::WorldState& state) { return state.characters.at(m_heroId); }

    bool settle()
    {
        for (int i = 0; i < 400; ++i) {
            quiet();
            kit.frame();
            if (MessageHandler::shareMessageHandler()->pendingCount() == 0 && world->gameServer().idle()) return true;
        }
        return false;
    }

    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(signInWithNewHero());
        m_heroId = world->withState([](standin::WorldState& state) { return state.account("demo")->characterId; });
        ASSERT_NE(m_heroId, 0);
    }

    // Sends a line as a press does; the error reply it brought ("" for none).
    std::string press(const std::string& line)
    {
        marmot::test::NotificationLog posts({"generalError"});
        kit.frame(UILoading::kPressSeconds);
        GameManager::shareManager()->sendMessage(line, false);
        settle();
        for (auto it = posts.entries().rbegin(); it != posts.entries().rend(); ++it) {
            auto* msg = dynamic_cast<Msg*>(it->object);
            Vx::Protocol::GeneralError error;
            if (msg != nullptr && error.ParseFromArray(msg->getBody(), msg->getLength())) return error.message();
        }
        return std::string();
    }

    std::string document()
    {
        return world->withState([](standin::WorldState& state) { return standin::worldStoreText(state); });
    }

    // The hero's records of every kind, with spares to take the command's
    // ids from; one of each worn, ridden or guarding; another hero's
    // records; and records made gone by the commands that make them so,
    // through the client.
    void prepare()
    {
        std::vector<standin::StandInGameServer::Step> pushes;
        world->withState([&](standin::WorldState& state) {
            standin::WorldCharacter& h = hero(state);
            h.guideStep = 11;
            h.coin = 100000;
            h.dollar = 100000;
            // Spares: two bench companions (one to release), a third piece
            // and magic items enough for a target, a material and one worn,
            // a second mail with an attachment.
            standin::worldGrant(state, h, {{10, 10003, 2}, {5, 30002, 2}, {3, 20003, 3}, {8, 60010, 2}},
                                     nullptr, pushes);
            // Worn and ridden by the hero's own companion, and a protector.
            const long long own = h.companions[0].id;
            h.equipment[0].wearer = own;
            h.magic[0].wearer = own;
            h.magic[0].part = 2;
            h.horses[0].rider = own;
            for (const auto& c : h.companions)
                if (c.position == 0 && !c.isMain) {
                    h.templeAssistants = {c.id};
                    break;
                }
            state.social.mailbox.push_back({8004, 0, "系统", "补偿", "请收下", 6, 0, 1700000300, true, "7:40006:1"});
            // Another hero, whose records the world numbers as it numbers any.
            standin::WorldCharacter other = h;
            other.id = state.nextId++;
            other.name = "旁人";
            for (auto& c : other.companions) c.id = state.nextId++;
            for (auto& piece : other.equipment) piece.id = state.nextId++, piece.wearer = 0;
            for (auto& magic : other.magic) magic.id = state.nextId++, magic.wearer = 0;
            for (auto& horse : other.horses) horse.id = state.nextId++, horse.rider = 0;
            for (auto& item : other.items) item.id = state.nextId++;
            for (auto& stones : other.spiritStones) stones.id = state.nextId++;
            other.templeAssistants.clear();
            m_others = {{"companion", other.companions.back().id}, {"piece", other.equipment.back().id},
                        {"magic", other.magic.back().id},         {"mount", other.horses.back().id},
                        {"item", other.items.back().id},          {"stone", other.spiritStones.back().id}};
            state.characters[other.id] = other;
            m_neverHeld = state.nextId + 1000000;
            for (standin::StandInGameServer::Step& step : standin::worldOwnedLists(state, h)) pushes.push_back(step);
            pushes.push_back(standin::worldCharacterUpdate(state.tables(), h));
        });
        for (const standin::StandInGameServer::Step& step : pushes) world->gameServer().push(step.reply.typeId, step.reply.body);
        ASSERT_TRUE(settle());

        // Gone, each as the game makes it so.
        struct Goner {
            const char* record;
            const char* how;
        };
        const std::string released = world->withState([&](standin::WorldState& state) {
            for (const auto& c : hero(state).companions)
                if (c.position == 0 && !c.isMain && c.id != hero(state).templeAssistants[0])
                    return std::to_string(c.id);
            return std::string();
        });
        const auto lastFree = [&](auto standin::WorldCharacter::*list, auto busy) {
            return world->withState([&](standin::WorldState& state) {
                const auto& records = hero(state).*list;
                for (auto it = records.rbegin(); it != records.rend(); ++it)
                    if (!busy(*it)) return std::to_string(it->id);
                return std::string();
            });
        };
        const std::string sold =
            lastFree(&standin::WorldCharacter::horses, [](const standin::WorldHorse& x) { return x.rider != 0; });
        const std::string piece =
            lastFree(&standin::WorldCharacter::equipment, [](const standin::WorldEquipment& x) { return x.wearer != 0; });
        const std::string magic =
            lastFree(&standin::WorldCharacter::magic, [](const standin::WorldMagic& x) { return x.wearer != 0; });
        const auto stack = [&](auto standin::WorldCharacter::*list) {
            return world->withState([&](standin::WorldState& state) {
                const auto& first = (hero(state).*list).front();
                return std::make_pair(std::to_string(first.id), std::to_string(first.count));
            });
        };
        const auto pills = stack(&standin::WorldCharacter::items);
        const auto stones = stack(&standin::WorldCharacter::spiritStones);
        // The items of the first stack are stamina pills, which are used.
        const std::vector<std::pair<std::string, std::string>> goners = {
            {"companion", "ReleaseSoul " + released + ":0:1"},
            {"mount", "SellHorse " + sold},
            {"piece", "DessembleEquip " + piece},
            {"magic", "DessembleMagic " + magic},
            {"item", "UseItemInBatch " + pills.first + " " + pills.second},
            {"stone", "ReleaseSoul " + stones.first + ":1:" + stones.second},
            {"mail", "GetAttach 8002"},
        };
        const std::vector<std::string> ids = {released, sold, piece, magic, pills.first, stones.first, "8002"};
        for (size_t i = 0; i < goners.size(); ++i) {
            ASSERT_EQ(press(goners[i].second), "") << goners[i].second;
            m_gone[goners[i].first] = std::stoll(ids[i]);
        }
        world->withState([&](standin::WorldState& state) {
            const standin::WorldCharacter& h = hero(state);
            for (const auto& c : h.companions) ASSERT_NE(c.id, m_gone["companion"]) << "the release kept him";
            for (const auto& x : h.horses) ASSERT_NE(x.id, m_gone["mount"]) << "the sale kept it";
            for (const auto& x : h.equipment) ASSERT_NE(x.id, m_gone["piece"]) << "the dismantling kept it";
            for (const auto& x : h.magic) ASSERT_NE(x.id, m_gone["magic"]) << "the dismantling kept it";
            for (const auto& x : h.items) ASSERT_FALSE(x.id == m_gone["item"] && x.count > 0) << "the use kept them";
            for (const auto& x : h.spiritStones)
                ASSERT_FALSE(x.id == m_gone["stone"] && x.count > 0) << "the release kept them";
        });
    }

    // An id the hero holds in the state `slot` asks, not among `used`.
    long long held(const Slot& slot, std::set<long long>& used)
    {
        const long long id = world->withState([&](standin::WorldState& state) -> long long {
            const standin::WorldCharacter& h = hero(state);
            if (slot.record == "companion") {
                for (const auto& c : h.companions) {
                    const bool lineup = c.isMain || c.position > 0;
                    const bool guards = !h.templeAssistants.empty() && h.templeAssistants[0] == c.id;
                    if (used.count(c.id) || (slot.state == "free" && (lineup || guards)) ||
                        (slot.state == "lineup" && !lineup))
                        continue;
                    return c.id;
                }
            }
            const auto pick = [&](const auto& records, auto busy) -> long long {
                for (const auto& x : records)
                    if (!used.count(x.id) && !(slot.state == "free" && busy(x))) return x.id;
                return 0;
            };
            if (slot.record == "piece") return pick(h.equipment, [](const auto& x) { return x.wearer != 0; });
            if (slot.record == "magic") return pick(h.magic, [](const auto& x) { return x.wearer != 0; });
            if (slot.record == "mount") return pick(h.horses, [](const auto& x) { return x.rider != 0; });
            if (slot.record == "item") return pick(h.items, [](const auto& x) { return x.count <= 0; });
            if (slot.record == "stone") return pick(h.spiritStones, [](const auto& x) { return x.count <= 0; });
            if (slot.record == "mail") return 8004;
            return 0;
        });
        used.insert(id);
        return id;
    }

    // Ids of the record the hero holds in a state the slot refuses (none to
    // have: none): worn, ridden, in the lineup, guarding the temple, on the
    // bench.
    std::vector<long long> busy(const Slot& slot)
    {
        return world->withState([&](standin::WorldState& state) -> std::vector<long long> {
            const standin::WorldCharacter& h = hero(state);
            if (slot.state == "free" && slot.record == "piece") return {h.equipment[0].id};
            if (slot.state == "free" && slot.record == "magic") return {h.magic[0].id};
            if (slot.state == "free" && slot.record == "mount") return {h.horses[0].id};
            if (slot.state == "free" && slot.record == "companion")
                return {h.companions[0].id, h.companions[1].id, h.templeAssistants[0]};
            if (slot.state == "lineup") {
                for (const auto& c : h.companions)
                    if (c.position == 0 && !c.isMain) return {c.id};
            }
            return {};
        });
    }

    // Every line of a command to play: each id slot of each form in turn
    // named bad, the others good.
    std::vector<Play> plays(const standin::WorldIdCommand& entry)
    {
        std::vector<Play> out;
        const std::string tail = tails().count(entry.verb) ? " " + tails().at(entry.verb) : std::string();
        for (const char* formText : entry.forms) {
            std::vector<std::string> form = wordsOf(formText);
            if (!form.empty() && form.back() == "...") form.back() = form[form.size() - 2];
            // Each slot: the word, the alternative and the part.
            struct Place {
                size_t word;
                size_t alternative;
                size_t part;
                Slot slot;
            };
            std::vector<Place> places;
            for (size_t w = 0; w < form.size(); ++w) {
                std::string element = form[w];
                if (element.size() > 4 && element.compare(element.size() - 4, 4, ",...") == 0)
                    element.resize(element.size() - 4);
                const std::vector<std::string> alternatives = split(element, '|');
                for (size_t a = 0; a < alternatives.size(); ++a) {
                    const std::vector<std::string> parts = split(alternatives[a], ':');
                    for (size_t p = 0; p < parts.size(); ++p)
                        if (!slotOf(parts[p]).record.empty()) places.push_back({w, a, p, slotOf(parts[p])});
                }
            }
            // The line with the place `bad` (if any) naming `badId`, in its
            // alternative, every other word in its first record alternative;
            // a list named twice when `twice`.
            const auto line = [&](const Place* bad, long long badId, bool twice) {
                // The good ids are others than the bad one.
                std::set<long long> used{badId};
                std::string text = entry.verb;
                for (size_t w = 0; w < form.size(); ++w) {
                    const bool list = form[w].size() > 4 && form[w].compare(form[w].size() - 4, 4, ",...") == 0;
                    const std::string element = list ? form[w].substr(0, form[w].size() - 4) : form[w];
                    const std::vector<std::string> alternatives = split(element, '|');
                    size_t chosen = 0;
                    if (bad != nullptr && bad->word == w) chosen = bad->alternative;
                    else
                        while (chosen + 1 < alternatives.size() &&
                               [&] {
                                   for (const std::string& part : split(alternatives[chosen], ':'))
                                       if (!slotOf(part).record.empty()) return false;
                                   return true;
                               }())
                            ++chosen;
                    std::string word;
                    const std::vector<std::string> parts = split(alternatives[chosen], ':');
                    for (size_t p = 0; p < parts.size(); ++p) {
                        const Slot slot = slotOf(parts[p]);
                        std::string piece;
                        if (slot.record.empty()) piece = parts[p] == "*" ? "1" : parts[p];
                        else if (bad != nullptr && bad->word == w && bad->part == p) piece = std::to_string(badId);
                        else piece = std::to_string(held(slot, used));
                        word += (p ? ":" : "") + piece;
                    }
                    if (list && twice && bad != nullptr && bad->word == w) word += "," + word;
                    text += " " + word;
                }
                return text + tail;
            };
            for (const Place& place : places) {
                const std::string where = std::string(formText) + ", " + place.slot.record;
                const std::string cannot = standin::kWorldCannotNow;
                if (m_gone.count(place.slot.record))
                    out.push_back({line(&place, m_gone[place.slot.record], false), cannot, where + " gone"});
                out.push_back({line(&place, m_neverHeld, false), cannot, where + " never held"});
                if (m_others.count(place.slot.record))
                    out.push_back({line(&place, m_others[place.slot.record], false), cannot, where + " another hero's"});
                for (const long long id : busy(place.slot)) {
                    const bool worn = place.slot.record == "piece";
                    out.push_back({line(&place, id, false), worn ? standin::kWorldWornPiece : cannot,
                                   where + " not " + place.slot.state});
                }
                // The same record twice in one list.
                if (form[place.word].find(",...") != std::string::npos) {
                    std::set<long long> none;
                    const long long good = held(place.slot, none);
                    out.push_back({line(&place, good, true), cannot, where + " named twice"});
                }
            }
        }
        return out;
    }

    long long m_heroId = 0;
    long long m_neverHeld = 0;
    std::map<std::string, long long> m_gone;
    std::map<std::string, long long> m_others;
};

TEST_P(WorldIds, AreRefusedInTheGamesWordsAndNothingMoves)
{
    const standin::WorldIdCommand& entry = *commandsWithIds()[GetParam()];
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(prepare());
    const std::vector<Play> all = plays(entry);
    ASSERT_FALSE(all.empty()) << entry.verb << " has no id to play";
    for (const Play& play : all) {
        SCOPED_TRACE(play.what + ": \"" + play.line + "\"");
        const std::string before = document();
        Singleton<UILoading>::getInstance()->resetTimeoutCount();
        const std::string words = press(play.line);
        EXPECT_EQ(words, play.words);
        if (!words.empty()) {
            EXPECT_EQ(Singleton<MMToast>::getInstance()->getText(), words) << "the refusal is not shown";
        }
        EXPECT_FALSE(Singleton<UILoading>::getInstance()->isShowing()) << "the indicator waits on";
        EXPECT_EQ(document(), before) << "the world moved";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorldIds, ::testing::Range<size_t>(0, commandsWithIds().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(commandsWithIds()[info.param]->verb);
                         });

// A release of every free mount, or a dismantling of a tab's every free
// piece, pressed twice (both presses sent in one frame, or a stale screen):
// the second finds nothing to take and is refused in words, not answered
// with an award of nothing.
class WorldIdsSelectAll : public WorldIds {};

TEST_F(WorldIdsSelectAll, ASecondPressThatFindsNothingIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(prepare());
    for (const char* line : {"SellHorse true null", "DessembleEquip 0 true null"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(press(line), "");
        const std::string before = document();
        EXPECT_EQ(press(line), standin::kWorldCannotNow);
        EXPECT_EQ(document(), before) << "the world moved";
    }
}

}  // namespace
