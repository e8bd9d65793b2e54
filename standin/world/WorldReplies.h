#pragma once
// What the feature reply files of the stand-in world share: a game command's
// arguments, fresh sign-in tokens, and the records that more than one
// feature's replies carry.

#include <string>
#include <vector>

#include <google/protobuf/repeated_field.h>

#include "standin/StandInGameServer.h"  // commandArguments
#include "standin/world/WorldState.h"
#include "standin/world/WorldTables.h"

namespace Vx {
namespace Protocol {
class Award;
class CharacterInfo;
class Equip;
class GetLevelRecords;
class Magic;
class XianWangBattleAll;
class XianWangHistory;
class XianWangStatus;
class Npc;
}  // namespace Protocol
}  // namespace Vx

namespace standin {

// The argument at `index` as a number; 0 when it is missing. An argument
// that is there but no whole number of 64 bits throws CommandArgumentError,
// which the game server answers with the error reply (the command refused,
// nothing moved, the log says why).
long long numberArgument(const std::string& line, size_t index = 0);
// The same for an argument the world keeps or counts in an int (a count, a
// grade, a tier, a slot): one outside the int's range throws too.
int intArgument(const std::string& line, size_t index = 0);
// The numbers of a list argument ("a,b,c"; an empty list is none); one that
// is no number throws as numberArgument does.
std::vector<long long> numberListArgument(const std::string& text);

// A sign-in token: 32 decimal digits from the system's randomness, held by no
// account of `state` (called under the world's lock).
std::string newSignInToken(const WorldState& state);

// The character record of a hero, as the login and every update carry it
// (LoginReplies.cpp).
void fillWorldCharacter(const WorldTables& tables, const WorldCharacter& hero, Vx::Protocol::CharacterInfo* info);
// The record of a companion a hero owns, its figures from the tables and the
// equipment it wears of its owner's (LoginReplies.cpp).
void fillWorldCompanion(const WorldTables& tables, const WorldCompanion& companion, Vx::Protocol::Npc* npc,
                        const WorldCharacter* owner = nullptr);
// A companion type's quality as the shipped companion table has it, which a
// companion's record carries: 6 for the hero's own forms, 0 for a type the
// table lacks.
int worldCompanionQuality(const WorldTables& tables, long long typeId);
// The hero's battle power: the sum of his lineup's companions' (places 1 to
// 8), the one figure the home screen, the arena, a battle and the lineup's
// members agree on.
int worldBattlePower(const WorldTables& tables, const WorldCharacter& hero);
// The push of a hero's battle power ("DataUpdateBattlePower").
StandInGameServer::Step worldBattlePowerUpdate(const WorldTables& tables, const WorldCharacter& hero);
// The update of one companion's record ("DataUpdateNpcList").
StandInGameServer::Step worldCompanionUpdate(const WorldTables& tables, const WorldCompanion& companion,
                                             const WorldCharacter* owner = nullptr);
// What follows an answer that changed the hero's companions or what they
// wear: the update of every companion whose record (figures, perfect
// matches, protector flag, place) differs from `before`, and the lineup's
// power when it moved.
std::vector<StandInGameServer::Step> worldCompanionChanges(const WorldTables& tables, const WorldCharacter& before,
                                                           const WorldCharacter& after);
// Experience for the hero: each time it reaches what the player level table
// asks of his level, he rises a level (his own companion with him) and is
// given the new level's award. Appends the pushes of the
// items given, a "LevelUpAward" notice per level, his own companion's record
// and the lineup's power; the caller sends the
// character update that carries the level, silver and ingots. Returns the
// levels risen.
int worldGainExp(WorldState& state, WorldCharacter& hero, int exp, std::vector<StandInGameServer::Step>& pushes);
// The experience the hero's level asks for the next (0 at the last level).
int worldNextLevelExp(const WorldTables& tables, const WorldCharacter& hero);
// The award of a level reached (the player's, the temple's), as the
// level-up panel shows it: the award text, its first ingot entry raised by a
// tenth per VIP level.
std::vector<WorldAward> worldLevelUpAward(const std::string& text, int vip);
// The award of a level reached given (worldGrant) with its "LevelUpAward"
// notice of what it brought; `what` is the notice's kind (0 the hero, 1 the
// temple). Appends the pushes of the items given and the notice; the caller
// sends the character update.
void worldLevelUpGrant(WorldState& state, WorldCharacter& hero, const std::vector<WorldAward>& award, int what,
                       std::vector<StandInGameServer::Step>& pushes);
// Believers for the hero's temple: each time they reach what the temple
// level table asks of the next level, the temple rises a level and is given
// its award (worldLevelUpAward). Appends the pushes of the items given and a
// "LevelUpAward" notice per level; the caller sends the character update.
// Returns the levels risen.
int worldGainBelievers(WorldState& state, WorldCharacter& hero, int believers,
                       std::vector<StandInGameServer::Step>& pushes);
// VIP experience for the hero: his VIP level follows the VIP table. The
// caller sends the character update.
void worldGainVipExp(const WorldTables& tables, WorldCharacter& hero, int exp);
// The wire record of an owned piece of equipment.
Vx::Protocol::Equip worldEquipRecord(const WorldEquipment& piece);
// The wire record of an owned magic item: its level, experience and the
// experience its next level asks by the experience table of its quality,
// its power and magic power by its template at its level (ItemReplies.cpp).
Vx::Protocol::Magic worldMagicRecord(const WorldTables& tables, const WorldMagic& magic);
// What the hero owns, as the login lists it: companions, equipment, magic
// items, the bag, spirit stones and mounts (LoginReplies.cpp); each list
// replaces the client's.
std::vector<StandInGameServer::Step> worldOwnedLists(const WorldState& state, const WorldCharacter& hero);
// The draw state of a hero ("DataGetRecruitInfo"), which the login carries
// and every draw answer repeats (DrawReplies.cpp).
StandInGameServer::Step worldRecruitInfo(const WorldState& state, const WorldCharacter& hero);
// The campaign's level records of a hero (CampaignReplies.cpp).
Vx::Protocol::GetLevelRecords worldLevelRecords(const WorldState& state, const WorldCharacter& hero);
// Whether every level of a scene, its exploration level aside, has three
// stars (CampaignReplies.cpp).
bool worldSceneAllStars(const WorldTables& tables, const WorldCharacter& hero, long long sceneId);
// The recent chat and the announcements a hero hears on coming in
// (SocialReplies.cpp).
std::vector<StandInGameServer::Step> worldSocialPushes(const WorldState& state);
// What a connected hero is told of what time brought him (WorldTime.cpp):
// a point regenerated, the character update; a new day, everything the day
// reset: the character update with the day's counts, the campaign's level
// records with their attempts, the draws' record and the day-change push
// ("LiudaoNextDay"), the worship status and the daily peach's; a free draw
// come due, the draws' record; a window of the daily peach opened or closed,
// the daily peach's status.
std::vector<StandInGameServer::Step> worldTimePushes(const WorldState& state, const WorldCharacter& hero,
                                                     const WorldTimeNews& news);
// The status of the daily peach (its windows eaten, the world's time) and
// of worship (due today, the days worshipped, the award it gives) as pushes
// (WelfareReplies.cpp).
StandInGameServer::Step worldPeachStatus(const WorldState& state, const WorldCharacter& hero);
StandInGameServer::Step worldWorshipStatus(const WorldCharacter& hero);
// The character update push of a hero (its whole record).
StandInGameServer::Step worldCharacterUpdate(const WorldTables& tables, const WorldCharacter& hero);
// The ranked event (RankedReplies.cpp). A tier's bracket: sixteen players
// (ids above 2^32, the last one without a lead companion), the first
// `ranked.battles` battles of fifteen, the first `ranked.decided` of them
// decided by the pair's bouts, fought from the two players' figures and
// stored `ranked.storedPerBattle` times; a full decided bracket with `full`.
Vx::Protocol::XianWangBattleAll rankedBracket(const WorldTables& tables, const WorldRanked& ranked, int tier,
                                              bool full = false);
// The status of a tier as the hero sees it (tier -1: the hero's own by
// level); the bracket only in phases 3 and 4.
Vx::Protocol::XianWangStatus rankedStatus(const WorldTables& tables, const WorldRanked& ranked, int tier,
                                          const WorldCharacter& hero);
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
// An award the hero is given, as a reply lists it.
Vx::Protocol::Award worldAward(const WorldAward& award);
// Gives the hero the awards of an award text: silver and ingots (kinds 101
// and 105, and the items 40001 and 40002 that stand for them), merit (item
// 40003), arena points (item 40004), stamina (kind 102) and energy (kind
// 103) into his record, items into the bag, spirit stones to his stones,
// companions (kind 10), magic items (3), equipment (5, at its template's
// figures) and mounts (8) to his own. Appends the awards as a reply lists
// them and the pushes that bring the gains into the model (the character
// update last, when the record changed, unless the caller sends its own:
// `recordUpdate` false).
void worldGrant(WorldState& state, WorldCharacter& hero, const std::vector<WorldAward>& awards,
                google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* listed,
                std::vector<StandInGameServer::Step>& pushes, bool recordUpdate = true);
// The progress of an events-hub collection goal, counted from what the hero
// owns and did, and the count it asks for (the first number of its text);
// -1 for a goal whose text the world does not know how to count.
int worldCollectionProgress(const WorldTables& tables, const WorldCharacter& hero, const WorldCollectionGoal& goal,
                            int* requirement = nullptr);
// A top-up of `dollar` ingots credited to the hero (the VIP experience grows
// by the same, the VIP level follows the world's thresholds): the character
// update, then the "DataTopUp" notice (ShopReplies.cpp). Nothing is bought
// by the client: tests and scripts push these steps.
std::vector<StandInGameServer::Step> worldTopUp(const WorldTables& tables, WorldCharacter& hero, int dollar);
// A top-up as the events see it: the top-up award flags, the accumulated
// top-up event and the month card (ActivityReplies.cpp).
void worldCountTopUp(WorldCharacter& hero, int dollar);
// Ingots the hero spends: taken from his record and counted by the
// accumulated spending event (`eventSpent`). Every price in ingots the world
// takes goes through here.
void worldSpendIngots(WorldCharacter& hero, int ingots);
// The end of a hero's day on the world's clock, `days` days ago (1: the day
// that just ended; more: he was away since): the arena's place becomes
// yesterday's, which the daily awards go by (ArenaReplies.cpp); the tower's
// climb becomes yesterday's result with the buff it leaves, and a new climb
// starts (TrialsReplies.cpp).
void worldArenaDayEnds(WorldCharacter& hero);
void worldTowerDayEnds(const WorldState& state, WorldCharacter& hero, long long days);
// The temple's believer ranking places him for yesterday (TempleReplies.cpp).
void worldTempleDayEnds(const WorldState& state, WorldCharacter& hero);
// The seconds from the world's clock to `at`: 0 once it passed, and at most
// `longest`, the wait the world sets for it (a cool-down, a free draw, a
// phase), so that a time at the far end of its range, or a clock set back,
// never tells a wait past the world's own.
int worldSecondsLeft(const WorldState& state, long long at, long long longest);
// The server's error reply ("generalError") refusing a command, with the
// words the client shows: a refused command is answered, so no screen waits
// for a reply that never comes.
StandInGameServer::Step worldRefusal(const std::string& message);
// The words of a refusal whose screen has no check of its own to name.
constexpr const char* kWorldCannotNow = "当前无法进行此操作";
// The words of a change the world could not keep (its store cannot be
// written): the client's own server-busy text ("ServerBusyReLater").
constexpr const char* kWorldServerBusy = "服务器繁忙，请稍后再试";
// The words of the screens' own checks that the world's refusals repeat.
constexpr const char* kWorldShortOfIngots = "元宝不足";
constexpr const char* kWorldShortOfSilver = "银两不足";
// The purchase prompt's words once the day's purchases are used.
constexpr const char* kWorldPurchasesUsed = "今日购买次数已用完，提升VIP等级可增加购买次数";
class StandInWorld;
// Wraps the commands the screens open only from a player or VIP level so
// that below it the world refuses them in the gate's words, taking nothing
// (GateReplies.cpp). installWorldReplies calls it before the floor.
void worldGateCommands(StandInWorld& world);
// Wraps every command the game server answers so that one its reply file
// answers with no frame at all gets the error reply (kWorldCannotNow): no
// command meets silence. installWorldReplies calls it last.
void worldAnswerEveryCommand(StandInWorld& world);
// Wraps every command and every request the world answers so that one whose
// change the store could not keep (WorldNotKept) is refused: a command with
// the busy words (kWorldServerBusy), a request with status 503. Nothing is
// answered as done that a restart would not find. A command whose change
// would carry a hero's figure past its range (WorldOutOfRange) is refused in
// the floor's words (kWorldCannotNow), the hero as it found him.
// installWorldReplies calls it after every other wrap.
void worldRefuseWhatIsNotKept(StandInWorld& world);
// Wraps the world's levers, every command whose verb starts with "World"
// (no screen sends one): a world started without them
// (StandInWorld::Settings::levers) refuses each in the floor's words, as it
// does one from a connection that has not signed in, and the log says which
// and why in one line (WorldLevers.cpp). installWorldReplies calls it before
// worldRefuseWhatIsNotKept.
void worldGuardLevers(StandInWorld& world);
// Where the item ids that stand for a hero's currencies lie in the tables.
constexpr long long kWorldSilverItem = 40001;
constexpr long long kWorldIngotItem = 40002;
constexpr long long kWorldMeritItem = 40003;
constexpr long long kWorldArenaPointsItem = 40004;

}  // namespace standin
