#pragma once
// The stand-in world's companion replies: the server keeps the player's
// companions, spirit stones, the bag items that rank-ups and evolutions
// consume, ingots and merit, and answers the companion commands with the
// pushes that bring the change into the model first and the reply after:
//   "upgradeActorRank <id> false|true"  companion update, item pushes, then
//                                       "DataUpgradeActorRank";
//   "ReduceActorRank <id>"              companion update, the returned items,
//                                       then "DataReduceActorRank" with them;
//   "EvolveLevel <id>"                  item and merit pushes, companion
//                                       update, then "DataEvolveLevel";
//   "Evolve <id>"                       the new form ("NewNpc"), then
//                                       "DataEvolve" (the old one goes);
//   "RecruitBySpirit <stone id>"        the new companion, then
//                                       "RecruitBySpiritNPC";
//   "ReleaseSoul id:kind:count,..."     companions removed ("DataDeleteNpc"),
//                                       stone counts ("DataGetSpirit"), the
//                                       merit, then "DataReleaseSoul";
//   "CombineBudda <recipe> false|true"  pills taken, the new companion
//                                       ("NewNpc"), then "DataCombineBudda"
//                                       with the consumed ones (true pays
//                                       the price of one missing companion);
//   "GetTianYuanList"                   the goals' status
//                                       ("DataTianYuanCollectStatus");
//   "TakeTianYuanAward <goal>"          a claimable goal: its item awards
//                                       pushed, then
//                                       "DataTakeTianYuanCollectAward" with
//                                       the awards and the new status (a goal
//                                       not claimable: no awards, the status);
//   "GetCurrentTempleTask"              recorded, not answered (the temple
//                                       answers it).
// Refusals are scripted (refuseRankUp, refuseEvolveLevel) or follow from
// the state (items, ingots, pills, merit, stones short).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"

namespace standin {

class StandInCompanions {
public:
    // The silver of a rank cost (award kind 101), counted from the coin.
    static constexpr int64_t kSilverItem = 40094;

    // One entry of a release ("id:kind:count").
    struct ReleaseEntry {
        int64_t id = 0;
        int kind = 0;
        int count = 0;
    };
    // The entries of a release's list ("id:kind:count,..."); an entry that is
    // not three numbers (an id, an int kind and count) throws
    // CommandArgumentError, which refuses the command.
    static std::vector<ReleaseEntry> releaseEntries(const std::string& entries);

    struct Companion {
        int64_t typeId = 0;
        int quality = 2;
        int potential = 0;
        int level = 10;
        int position = 0;
        bool isMain = false;
        int evolveLevel = 0;
        int attack = 100;
        int defense = 80;
        int maxhp = 500;
        int magic = 60;
        int battlePower = 1000;
        int relation = 0;
        bool inHufa = false;
    };
    struct Stones {
        int64_t typeId = 0;  // the companion type they recruit
        int count = 0;
        int needed = 30;
    };
    struct Stack {
        int64_t typeId = 0;
        int count = 0;
    };
    using Cost = std::vector<std::pair<int64_t, int>>;  // item type, count

    // Message type ids of the frames sent here.
    enum : int {
        kCharacterUpProperty = 8,
        kItemGet = 18,
        kGetNpc = 15,
        kRecruitBySpiritNpc = 72,
        kDataGetSpirit = 71,
        kDataEvolveLevel = 162,
        kDataEvolve = 163,
        kDataUpdateNpcList = 302,
        kDataUpgradeActorRank = 1151,
        kDataReduceActorRank = 1152,
        kDataReleaseSoul = 161,
        kDataCombineBudda = 164,
        kDataDeleteNpc = 321,
        kDataTianYuanCollectStatus = 1190,
        kDataTakeTianYuanCollectAward = 1191,
    };

    // The state; set it up before install, or under lock() after.
    int64_t characterId = 0;
    std::map<int64_t, Companion> companions;  // by instance id
    std::map<int64_t, Stones> stones;         // by stone id
    std::map<int64_t, Stack> items;           // the bag by item id
    int dollar = 0;
    int merit = 0;
    // Silver, when the rules keep it (-1: they do not); a rank cost of item
    // 40094 is paid from it.
    int coin = -1;
    // What rank r -> r + 1 costs, by companion type (index r).
    std::map<int64_t, std::vector<Cost>> rankCosts;
    // Ingot price of an item type (a forced rank-up pays the missing items).
    std::map<int64_t, int> prices;
    // The gain of one rank.
    int gainHp = 50, gainAttack = 10, gainDefense = 8, gainMagic = 8;
    // When set, works out a companion's figures (attack, defence, magic,
    // life, battle power) from its instance id, type, grade, level, rank and
    // evolution level for every record sent, in place of the gains above.
    std::function<void(int64_t, Companion&)> figures;
    // The highest rank and the last evolution level of a companion type;
    // a type not listed has no limit but its costs. A rank-up or evolution
    // level past them is refused, and so is a change of body before the
    // last evolution level.
    std::map<int64_t, int> rankLimits, evolveLimits;
    // Pills ("40019") and merit of evolution level l -> l + 1 (index l).
    std::vector<std::pair<int, int>> evolveCosts;
    // What a companion type becomes on "Evolve".
    std::map<int64_t, int64_t> evolveTargets;
    // The quality of a companion these rules make, by its type; a type not
    // listed is made at 2 by recruiting and fusion, and one above the old
    // form by evolution.
    std::map<int64_t, int> qualities;
    // Merit of releasing a companion, and one stone, by companion type.
    std::map<int64_t, int> cardMerit, spiritMerit;
    // Fusion recipes by id: target type, required types, pills ("40020")
    // and the ingot price of one missing companion.
    struct Recipe {
        int64_t target = 0;
        std::vector<int64_t> needs;
        int pills = 0;
        int price = 0;
    };
    std::map<int64_t, Recipe> recipes;
    // Companion-set goals by id: the companion types they need (in order)
    // and their awards (kind 7 items land in the bag). A goal's present
    // companions are the needed types the player holds; it is claimable when
    // all are present and its award was not taken.
    struct Award {
        int kind = 7;
        int64_t typeId = 0;
        int count = 1;
    };
    struct Goal {
        std::vector<int64_t> needs;
        std::vector<Award> awards;
        bool taken = false;
    };
    std::map<int64_t, Goal> goals;
    // Every "ReleaseSoul" entry list received, in order.
    std::vector<std::string> releases;
    bool refuseRankUp = false;
    bool refuseEvolveLevel = false;
    int64_t nextId = 95001;

    // This object must outlive the server's use of it.
    void install(StandInGameServer& server);
    // The steps that answer one of the commands above (the caller holds
    // whatever lock guards the state); none for another verb.
    std::vector<StandInGameServer::Step> answer(const StandInGameServer::Command& command);

    Vx::Protocol::Npc npcRecord(int64_t id) const;
    std::vector<Vx::Protocol::Npc> npcRecords() const;
    Vx::Protocol::Item itemRecord(int64_t id) const;
    // "AllItem" and "AllSpirit" of the state, pushed now.
    void pushAll(StandInGameServer& server);

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    // The companion-set goals as the hero's companions fill them.
    Vx::Protocol::TianYuanCollectStatus goalStatus() const;

private:
    using Steps = std::vector<StandInGameServer::Step>;
    Steps rankUp(int64_t id, bool payIngots);
    Steps rankDown(int64_t id);
    Steps evolveLevel(int64_t id);
    Steps evolve(int64_t id);
    Steps recruit(int64_t stoneId);
    Steps release(const std::string& entries);
    Steps combine(int64_t recipeId, bool payIngots);
    Steps takeGoalAward(int64_t goalId);
    // Changes the bag count of a type by `delta`; the "ItemGet" push of its stack.
    StandInGameServer::Step changeItem(int64_t typeId, int delta);
    int held(int64_t typeId) const;
    StandInGameServer::Step companionUpdate(int64_t id) const;
    StandInGameServer::Step characterUpdate() const;

    std::mutex m_mutex;
};

}  // namespace standin
