#pragma once
// The fields of the world's records, one table per record, for the world's
// store (WorldStore.h) and its tests. Each table binds the record's members
// by structured binding, which compiles only when it names every member: a
// field added to a record of WorldState.h stops the build here until its
// table names it too, so the store cannot forget it. Names follow the
// members' order of declaration and become the keys of the stored document.
//
// A visitor is called as visitor(names, fields...) with every member of the
// record; `names` tells each field's key and whether the store keeps it.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "standin/world/WorldState.h"

namespace standin {

// The keys of a record's fields, from the table's own text, and which of them
// the store leaves out (each start sets them afresh).
class WorldStoreNames {
public:
    WorldStoreNames(const char* fields, const char* leftOut)
    {
        m_names = split(fields);
        m_kept.assign(m_names.size(), true);
        for (const std::string& name : split(leftOut)) {
            bool found = false;
            for (size_t i = 0; i < m_names.size(); ++i) {
                if (m_names[i] != name) continue;
                m_kept[i] = false;
                found = true;
            }
            // A misspelt name would keep what was meant to be left out.
            if (!found) throw std::logic_error("the world's store leaves out no field named " + name);
        }
    }
    size_t size() const { return m_names.size(); }
    const std::string& name(size_t i) const { return m_names[i]; }
    bool kept(size_t i) const { return m_kept[i]; }

private:
    static std::vector<std::string> split(const char* text)
    {
        std::vector<std::string> words;
        std::string word;
        for (const char* c = text; ; ++c) {
            if (*c == '\0' || *c == ',' || *c == ' ' || *c == '\t' || *c == '\n') {
                if (!word.empty()) words.push_back(word);
                word.clear();
                if (*c == '\0') break;
                continue;
            }
            word += *c;
        }
        return words;
    }

    std::vector<std::string> m_names;
    std::vector<bool> m_kept;
};

// One record's table: every member in order of declaration, and the names of
// those the store leaves out ("" for none).
#define WORLD_STORE_FIELDS_LEAVING(Type, leftOut, ...)                                                    \
    template <class Visitor, class Record>                                                               \
    std::enable_if_t<std::is_same<std::remove_const_t<Record>, Type>::value> worldStoreFields(           \
        Visitor& visitor, Record& record)                                                                \
    {                                                                                                    \
        static const WorldStoreNames names(#__VA_ARGS__, leftOut);                                       \
        auto& [__VA_ARGS__] = record;                                                                    \
        visitor(names, __VA_ARGS__);                                                                     \
    }
#define WORLD_STORE_FIELDS(Type, ...) WORLD_STORE_FIELDS_LEAVING(Type, "", __VA_ARGS__)

// The store's row of an account is the store's own mark, never its content.
WORLD_STORE_FIELDS_LEAVING(WorldAccount, "row", name, password, token, guest, characterId, channel, wrongPasswords,
                           heldUntil, row)
WORLD_STORE_FIELDS(WorldCompanion, id, typeId, level, position, isMain, quality, potential, evolveLevel)
WORLD_STORE_FIELDS(WorldItem, id, typeId, count)
WORLD_STORE_FIELDS(WorldEquipment, id, typeId, level, wearer, slot, attack, defense, life)
WORLD_STORE_FIELDS(WorldMagic, id, typeId, level, exp, wearer, part)
WORLD_STORE_FIELDS(WorldHorse, id, typeId, rider, level, magic, talents)
WORLD_STORE_FIELDS(WorldLevelRecord, levelId, star, attacksToday)
WORLD_STORE_FIELDS(WorldTower, group, floor, started, allStars, remainingStars, buffs, revives, history,
                   firstWinTaken, offerPending, offer, yesterdayStars, yesterdayGroup, yesterdayFloor, yesterdayRank,
                   inheritedBuff)
WORLD_STORE_FIELDS(WorldEvents, collectTaken, vipShopBought, exchangesMade, bowlLevel, topUpPeriod, spendingPeriod)
WORLD_STORE_FIELDS(WorldTimedEvent, flag, endsAt, lasts, repeats, period)
WORLD_STORE_FIELDS(WorldLord, id, typeId, finderId, finderName, level, hp, totalHp, escapesAt, fightsLeft)
WORLD_STORE_FIELDS(WorldDemonLords, summonsLeft, coolDownEndsAt, reportedCoolDown, lords)
WORLD_STORE_FIELDS(WorldAlchemy, level, exp)
WORLD_STORE_FIELDS(WorldBeliever, id, name, level)
WORLD_STORE_FIELDS(WorldGhost, senderId, senderName)
WORLD_STORE_FIELDS(WorldSentGhost, targetId, success)
WORLD_STORE_FIELDS(WorldTempleGhosts, believers, sent, returned, inTemple, escaped, kickMerit, kickBelievers)
WORLD_STORE_FIELDS(WorldCharacter, id, name, heroTypeId, level, exp, dollar, coin, vip, stamina, godStamina, merit,
                   believers, companions, items, spiritStones, equipment, magic, horses, levels, currentSceneId,
                   currentLevelId, sweepReadyAt, boughtAttackTimes, peachesEaten, guideStep, createdMillis,
                   usedGiftCode, qi, peachNoon, peachNight, canWorship, worshipDays, boughtStamina, boughtQi,
                   boughtGodStamina, levelAwardsTaken, newcomerTaken, loginDays, signInSent, returnGiftPending,
                   templeLevel, templeTask, templeTasksDone, templeBeatenHorse, templeEncounter, ghosts,
                   templeAssistants, believerRankAwardTaken, templePeriod, believersBeforePeriod,
                   yesterdayTempleRank, arenaRank, arenaPoints, arenaFights, arenaReached, arenaTaken,
                   yesterdayArenaRank, canTakeTopArenaAward, goalsTaken, tower, demonLords, alchemy, boughtVipGifts,
                   saleBought, vipExp, activityOpening, topUps, toppedUpToday, firstTopUpTaken, secondTopUpTaken,
                   dailyTopUpTaken, eventToppedUp, largestTopUp, eventSpent, topUpTiersTaken, spendingTiersTaken,
                   monthCardToppedUp, monthCardDaysLeft, monthCardTakenToday, events, freeLowDrawsUsed,
                   nextFreeDrawAt, topDrawCounter, draws, tenDraws, horseRefines, horseGoldIn, sharedToday, day,
                   staminaSince, qiSince, godStaminaSince, timeSeenAt)
WORLD_STORE_FIELDS(WorldTopUpGood, id, price, dollar, firstTopUp)
WORLD_STORE_FIELDS(WorldSaleEntry, id, typeId, dollar, coin, remaining, quota)
WORLD_STORE_FIELDS(WorldServer, id, name, status, recommend)
WORLD_STORE_FIELDS(WorldStartKit, companionTypes, benchTypes, items, spiritStones, equipment, magic, horseTypes, levels,
                   currentLevelId, level)
WORLD_STORE_FIELDS(WorldPlayer, id, name, level, rank)
WORLD_STORE_FIELDS(WorldMail, id, senderId, senderName, subject, content, type, status, sendTime, attachment, award)
WORLD_STORE_FIELDS(WorldChatLine, speakerId, speakerName, text, channel, speakerTypeId, vip)
WORLD_STORE_FIELDS(WorldSocial, players, follows, fans, mailbox, sent, chat, announcements, nextMailId)
WORLD_STORE_FIELDS(WorldArenaPlayer, id, name, level, rank, lineup, real)
WORLD_STORE_FIELDS(WorldArena, ladder)
WORLD_STORE_FIELDS(WorldDebatePosition, holderId, holderName, holderTypeId, holderLevel, minutes, debuff, ganwu,
                   countedAt)
WORLD_STORE_FIELDS(WorldDebate, running, endsAt, positions, topId, topName, topTypeId, topLevel, topGanwu, winnerTypeId,
                   winnerName, winnerLevel, admired, banked)
WORLD_STORE_FIELDS(WorldRankedTier, minLevel, maxLevel, award, champions)
WORLD_STORE_FIELDS(WorldRankedBet, tier, playerId, serverId, choice, stage)
WORLD_STORE_FIELDS(WorldRanked, phase, tiers, battles, decided, storedPerBattle, lastEdition, rules, remake, signedUp,
                   bets)
// Each start sets afresh: the bundle's tables, what the run's command line
// and the demo settle (the servers, the start kit, the level a kept hero is
// raised to, the guide's skip, the top-up goods and the credit of the top-up
// screen), the connections, which end with the process, the books the state
// is loaded from, and what a change under way looked at. Everything else a
// run changes is kept.
WORLD_STORE_FIELDS_LEAVING(WorldState,
                           "shipped servers books keptHeroLevel startKit offerGuideSkip topUpGoods topUpOnGoodsList "
                           "sessions touched",
                           shipped, social, arena, debate, friendLords, ranked, accounts, servers, characters, books,
                           keptHeroLevel, startKit, nextId, offerGuideSkip, sale, saleEndsAt, collectionEvent,
                           topUpEvent, treasureEvent, spendingEvent, bowlEvent, topUpGoods, topUpOnGoodsList, sessions,
                           touched, clock)

#undef WORLD_STORE_FIELDS
#undef WORLD_STORE_FIELDS_LEAVING

}  // namespace standin
