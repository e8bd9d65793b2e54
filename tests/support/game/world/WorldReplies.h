#pragma once
// What the feature reply files of the stand-in world share: a game command's
// arguments, fresh sign-in tokens, and the records that more than one
// feature's replies carry.

#include <string>
#include <vector>

#include "tests/support/game/StandInGameServer.h"  // commandArguments
#include "tests/support/game/world/WorldState.h"

namespace Vx {
namespace Protocol {
class Award;
class CharacterInfo;
class GetLevelRecords;
class XianWangBattleAll;
class XianWangHistory;
class XianWangStatus;
class Npc;
}  // namespace Protocol
}  // namespace Vx

namespace marmot {
namespace test {

// The argument at `index` as a number; 0 when it is missing.
long long numberArgument(const std::string& line, size_t index = 0);

// A sign-in token: 32 hexadecimal digits, a new one on every call (any thread).
std::string newSignInToken();

// The character record of a hero, as the login and every update carry it
// (LoginReplies.cpp).
void fillWorldCharacter(const WorldCharacter& hero, Vx::Protocol::CharacterInfo* info);
// The record of a companion a hero owns (LoginReplies.cpp).
void fillWorldCompanion(const WorldCompanion& companion, Vx::Protocol::Npc* npc);
// A companion's battle power, as its record carries it, and the hero's: the
// sum over the companions in his lineup (places 1 to 8), the one figure the
// home screen, the arena and the lineup's members agree on.
int worldCompanionPower(const WorldCompanion& companion);
// A companion type's quality as the shipped companion table has it, which a
// companion's record carries: 6 for the hero's own forms, 0 for a type the
// table lacks.
int worldCompanionQuality(long long typeId);
int worldBattlePower(const WorldCharacter& hero);
// The push of a hero's battle power ("DataUpdateBattlePower").
StandInGameServer::Step worldBattlePowerUpdate(const WorldCharacter& hero);
// The draw state of a hero ("DataGetRecruitInfo"), which the login carries
// and every draw answer repeats (DrawReplies.cpp).
StandInGameServer::Step worldRecruitInfo(const WorldCharacter& hero);
// The campaign's level records of a hero (CampaignReplies.cpp).
Vx::Protocol::GetLevelRecords worldLevelRecords(const WorldCharacter& hero);
// The recent chat and the announcements a hero hears on coming in
// (SocialReplies.cpp).
std::vector<StandInGameServer::Step> worldSocialPushes(const WorldState& state);
// The character update push of a hero (its whole record).
StandInGameServer::Step worldCharacterUpdate(const WorldCharacter& hero);
// The ranked event (RankedReplies.cpp). A tier's bracket: sixteen players
// (ids above 2^32, the last one without a lead companion), the first
// `ranked.battles` battles of fifteen, the first `ranked.decided` of them
// decided with `ranked.storedPerBattle` stored battles of `hero` each; a full
// decided bracket with `full`.
Vx::Protocol::XianWangBattleAll rankedBracket(const WorldRanked& ranked, int tier, const WorldCharacter& hero,
                                              bool full = false);
// The status of a tier as the hero sees it (tier -1: the hero's own by
// level); the bracket only in phases 3 and 4.
Vx::Protocol::XianWangStatus rankedStatus(const WorldRanked& ranked, int tier, const WorldCharacter& hero);
// The past champions of a tier, oldest first.
Vx::Protocol::XianWangHistory rankedHistory(const WorldRanked& ranked, int tier);
// A world's event with three tiers (1-39, 40-69, 70-120), awards and rules.
WorldRanked rankedDemo(int phase);
// An award of `count` items of a type (kind 7, granted).
Vx::Protocol::Award worldItemAward(long long typeId, int count);
// The hero's stack of the type grown by count (a new stack when none), as
// the batch push ("DataGetAllAwardList") of the changed stack, as the real
// server brings gains into the model.
StandInGameServer::Step worldGiveItem(WorldState& state, WorldCharacter& hero, long long typeId, int count);
// A top-up of `dollar` ingots credited to the hero (the VIP experience grows
// by the same, the VIP level follows the world's thresholds): the character
// update, then the "DataTopUp" notice (ShopReplies.cpp). Nothing is bought
// by the client: tests and scripts push these steps.
std::vector<StandInGameServer::Step> worldTopUp(WorldCharacter& hero, int dollar);
// A top-up as the events see it: the top-up award flags, the accumulated
// top-up event and the month card (ActivityReplies.cpp).
void worldCountTopUp(WorldCharacter& hero, int dollar);

}  // namespace test
}  // namespace marmot
