#pragma once
// The content of the stand-in world: accounts, game servers and the players'
// heroes with what they own. Plain values; StandInWorld guards them.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/world/WorldTables.h"

namespace standin {

// An account of the world: a game account, a guest or a channel user
// (WorldAccounts.h says who may sign in, and how).
struct WorldAccount {
    std::string name;
    // The password's salted hash (worldPasswordHash); "" for none: a channel
    // user, or an account an older world registered without keeping one,
    // whose first sign-in sets it (worldMoveInAccount).
    std::string password;
    std::string token;       // the last sign-in token handed out ("" before)
    bool guest = false;
    long long characterId = 0;  // 0 until a hero is created
    bool channel = false;       // a channel user's, made by the channel check
    int wrongPasswords = 0;     // wrong passwords in a row
    long long heldUntil = 0;    // sign-ins held until then (the world's clock)
    // The world's store's row of the account (0: not kept yet); the store's
    // own mark, never written in the account's document.
    long long row = 0;
};

struct WorldCompanion {
    long long id = 0;
    long long typeId = 0;
    int level = 1;
    int position = 0;  // lineup position, 0 on the bench
    bool isMain = false;
    int quality = 0;
    int potential = 0;    // rank
    int evolveLevel = 0;
};

struct WorldItem {
    long long id = 0;
    long long typeId = 0;
    int count = 1;
};

struct WorldEquipment {
    long long id = 0;
    long long typeId = 0;
    int level = 1;
    long long wearer = 0;  // the companion wearing it, 0 none
    int slot = 1;          // equipment type 1..3
    int attack = 0;        // main stat: the first positive of attack, defense, life
    int defense = 0;
    int life = 0;
};

// An owned magic item: its kind, level, experience, and the companion and
// slot (1..3) it is worn in (0: none).
struct WorldMagic {
    long long id = 0;
    long long typeId = 0;
    int level = 1;
    int exp = 0;
    long long wearer = 0;
    int part = 0;
};

// An owned mount: its kind, rider (0 none), level, magic and talent slots.
struct WorldHorse {
    long long id = 0;
    long long typeId = 0;
    long long rider = 0;
    int level = 1;
    int magic = 10;
    std::vector<long long> talents;  // slots 0.., as sent
};

struct WorldLevelRecord {
    long long levelId = 0;
    int star = 0;
    int attacksToday = 0;
};

// A hero's climb of the six-path tower today: the floor (tier 101 upwards,
// floors 1 to 40), stars, buffs and revives, the three difficulties' values
// (stars x difficulty) and first wins, an offer waiting, and yesterday's
// result with the buff it leaves.
struct WorldTower {
    int group = 101;
    int floor = 1;
    bool started = false;
    int allStars = 0;
    int remainingStars = 0;
    int buffs[4] = {0, 0, 0, 0};  // by kind: attack, defence, life, magic
    int revives = 3;
    int history[3] = {0, 0, 0};
    bool firstWinTaken[3] = {false, false, false};
    bool offerPending = false;
    int offer[3] = {2, 0, 3};  // kinds offered for 3, 15 and 30 stars
    int yesterdayStars = 12;
    int yesterdayGroup = 101;
    int yesterdayFloor = 5;
    int yesterdayRank = 7;
    int inheritedBuff = 5;
};

// The activity switches a new hero gets: the collection goals (2), the
// accumulated top-up (3), the gift code in the settings (6; the world
// answers its code "WELCOME"), the treasure exchange (10), the accumulated
// spending (12) and the treasure bowl (19).
inline std::vector<bool> worldActivityOpening()
{
    std::vector<bool> flags(20, false);
    for (int flag : {2, 3, 6, 10, 12, 19}) flags[static_cast<size_t>(flag)] = true;
    return flags;
}

// A hero's part in the events hub's goal, shop, exchange and bowl pages: the
// collection goals taken (by goal index; their progress is counted from what
// the hero owns and did), the VIP shop offers bought today (by VIP level),
// the exchanges made of each treasure rule and the treasure bowl's raises.
struct WorldEvents {
    std::vector<bool> collectTaken = std::vector<bool>(9, false);
    std::vector<bool> vipShopBought = std::vector<bool>(8, false);
    std::vector<int> exchangesMade = {0, 0, 0};
    int bowlLevel = 0;
    // The periods of the accumulated top-up and spending events that the
    // hero's amounts and tiers belong to (WorldTimedEvent::period).
    long long topUpPeriod = 0;
    long long spendingPeriod = 0;
};

// One of the events hub's timed events on the world's clock: when it ends
// (seconds since the epoch; 0: a period from the first look), how long a
// period lasts, and whether at its end
// the next period opens (the amounts and tiers counted afresh) or the event
// closes (its activity switch goes off for every hero). `period` counts the
// periods that opened after the first.
struct WorldTimedEvent {
    int flag = 0;  // the activity switch that shows its page
    long long endsAt = 0;
    long long lasts = 0;
    bool repeats = false;
    long long period = 0;

    // Brings the event to the world's clock: a repeating event's periods
    // follow each other. Seconds left, 0 once a closing event is over. Its
    // end and periods stay within the world's ranges (WorldRanges.h).
    long long keep(long long now);
};

// A demon lord: found (summoned) by a player, fought by him and his friends
// until its hits are gone or it escapes, when the world's clock reaches
// `escapesAt` (seconds since the epoch).
struct WorldLord {
    long long id = 0;
    long long typeId = 90009;
    long long finderId = 0;
    std::string finderName;
    int level = 30;
    int hp = 3000;
    int totalHp = 3000;
    long long escapesAt = 0;
    int fightsLeft = 5;     // 0: killed
};

// A hero's demon lords: summons left today, the end of the summon
// cool-down on the world's clock (0: none; a paid summon or fight clears
// it), the cool-down the last lord list told the page, which prices the
// clearing the page offers, and the lords the hero found.
struct WorldDemonLords {
    int summonsLeft = 3;
    long long coolDownEndsAt = 0;
    int reportedCoolDown = 0;
    std::vector<WorldLord> lords;
};

// A hero's alchemy level and experience towards the next level.
struct WorldAlchemy {
    int level = 1;
    int exp = 0;
};

// A believer of a hero's temple: another player.
struct WorldBeliever {
    long long id = 0;
    std::string name;
    int level = 1;
};

// A ghost in a temple, by the player who sent it.
struct WorldGhost {
    long long senderId = 0;
    std::string senderName;
};

// One of the hero's ghosts sent at a believer; once back, whether it
// harassed him.
struct WorldSentGhost {
    long long targetId = 0;
    bool success = false;
};

// The ghost state of a hero's temple, as "GhostStatus" carries it: the
// temple's believers (the targets of the hero's ghosts), the hero's ghosts
// out and back, the other players' ghosts in the temple (the newest last)
// and those that harassed it and left; and what driving one out brings.
struct WorldTempleGhosts {
    std::vector<WorldBeliever> believers;
    std::vector<WorldSentGhost> sent;
    std::vector<WorldSentGhost> returned;
    std::vector<WorldGhost> inTemple;
    std::vector<WorldGhost> escaped;
    int kickMerit = 10;
    int kickBelievers = 20;
};

// A mount talent refine's promise: every this many refines the last gives a
// gold talent (grade 4 or more in the talent table).
constexpr int kWorldGoldTalentRefines = 10;

struct WorldCharacter {
    long long id = 0;
    std::string name;
    long long heroTypeId = 10901;
    int level = 1;
    int exp = 0;
    int dollar = 100;
    int coin = 1000;
    int vip = 0;
    int stamina = 60;
    int godStamina = 5;
    int merit = 0;
    int believers = 0;
    std::vector<WorldCompanion> companions;  // the hero first
    std::vector<WorldItem> items;
    std::vector<WorldItem> spiritStones;  // type id: the companion the stones recruit
    std::vector<WorldEquipment> equipment;
    std::vector<WorldMagic> magic;
    std::vector<WorldHorse> horses;
    std::vector<WorldLevelRecord> levels;
    long long currentSceneId = 1;
    long long currentLevelId = 0;
    // Campaign: the end of the sweep cool-down (seconds since the epoch) and
    // the level attempts bought today.
    long long sweepReadyAt = 0;
    int boughtAttackTimes = 0;
    // The scenes whose peach (the all-three-star award) was taken.
    std::vector<long long> peachesEaten;
    // The finished guide stage the hero reports (11: the guide is done).
    int guideStep = 11;
    long long createdMillis = 0;
    // The world's one gift code was redeemed.
    bool usedGiftCode = false;
    // Daily welfare: the peaches eaten today, worship, purchases, the level
    // awards taken (by row), the newcomer days taken (day 1 first) and the
    // days the hero came in (the first counts), the day's sign-in award and
    // the one-time return gift.
    int qi = 20;
    bool peachNoon = false;
    bool peachNight = false;
    bool canWorship = true;
    int worshipDays = 0;
    int boughtStamina = 0;
    int boughtQi = 0;
    int boughtGodStamina = 0;
    std::vector<bool> levelAwardsTaken;
    std::vector<bool> newcomerTaken = std::vector<bool>(7, false);
    int loginDays = 1;
    bool signInSent = false;
    bool returnGiftPending = true;
    // Temple: its level, the current task index, the tasks done, the mount
    // beaten in the last task (its type; 0 none) and the queued encounter.
    int templeLevel = 1;
    int templeTask = 1;
    int templeTasksDone = 0;
    long long templeBeatenHorse = 0;
    long long templeEncounter = 0;
    // The ghosts of the hero's temple ("KickGhost" drives one out).
    WorldTempleGhosts ghosts;
    // Temple protectors (companion ids, slot by slot from slot 0) and whether
    // the believer ranking's award of the period was taken.
    std::vector<long long> templeAssistants;
    bool believerRankAwardTaken = false;
    // The believer ranking's period (weeks from a Monday, 0 before the
    // hero's first look) and the believers he had when it began; his place
    // in the ranking when his last day ended (0: none).
    long long templePeriod = 0;
    int believersBeforePeriod = 0;
    int yesterdayTempleRank = 0;
    // The arena: the hero's place (0 until his first arena request puts him
    // below the ladder), points, the award masks (reached, taken),
    // yesterday's place and the first-place award flag.
    int arenaRank = 0;
    int arenaPoints = 0;
    // Arena fights fought (each of a ten-fight run counts).
    int arenaFights = 0;
    int arenaReached = 0;
    int arenaTaken = 0;
    int yesterdayArenaRank = 0;
    bool canTakeTopArenaAward = false;
    // The companion-set goals whose award was taken.
    std::vector<long long> goalsTaken;
    WorldTower tower;
    WorldDemonLords demonLords;
    WorldAlchemy alchemy;
    // Shop: the VIP gift packs bought (type ids) and the pieces bought of
    // each timed-sale entry (by entry id).
    std::vector<long long> boughtVipGifts;
    std::map<long long, int> saleBought;
    int vipExp = 0;
    // Events: the activity switches (entry n opens event n; every event of
    // the hub is on), the credited top-ups so far (worldTopUp; one today),
    // the first, second and daily top-up awards taken, what was topped up and
    // spent in the two accumulated events with their tiers taken (by index),
    // and the month card (topped up towards it, days left, taken today).
    std::vector<bool> activityOpening = worldActivityOpening();
    int topUps = 0;
    bool toppedUpToday = false;
    bool firstTopUpTaken = false;
    bool secondTopUpTaken = false;
    bool dailyTopUpTaken = false;
    int eventToppedUp = 0;
    int largestTopUp = 0;
    int eventSpent = 0;
    std::vector<bool> topUpTiersTaken;
    std::vector<bool> spendingTiersTaken;
    int monthCardToppedUp = 0;
    int monthCardDaysLeft = 0;
    bool monthCardTakenToday = false;

    WorldEvents events;
    // Draws: the free draws of the lowest grade used today, when each
    // grade's next free draw comes (seconds since the epoch; 0 now), the
    // top grade's draw counter and the draws made, which pick the companion
    // in turn from the grade's pool.
    int freeLowDrawsUsed = 0;
    long long nextFreeDrawAt[3] = {0, 0, 0};
    int topDrawCounter = 0;
    int draws = 0;
    // Ten-draws made ("RecruitNpcInBatch").
    int tenDraws = 0;
    // Free refines of mount talents made today; the day's share rewarded.
    int horseRefines = 0;
    // Talent refines left until the one the talent screen promises a gold
    // talent of ("再洗练N次，必出超强金色天赋"): the world's own figure, the
    // tables name none (kWorldGoldTalentRefines).
    int horseGoldIn = kWorldGoldTalentRefines;
    bool sharedToday = false;
    // The day (since the epoch, UTC) of the hero's daily counts; 0 before
    // he first comes.
    long long day = 0;
    // Regeneration on the world's clock: since when each pool has counted
    // towards its next point (0: from the first look; a full pool counts
    // from when it was last seen full), and when the world last looked at
    // the hero's time (keepTime).
    long long staminaSince = 0;
    long long qiSince = 0;
    long long godStaminaSince = 0;
    long long timeSeenAt = 0;
};

// What comes back with time, as the player information popup says: a
// stamina point every 3 minutes up to 60, a point of energy and of magic
// power every 30 minutes up to 30. Time never fills a pool past its cap;
// purchases and pills may.
struct WorldRegen {
    int WorldCharacter::*pool;
    long long WorldCharacter::*since;
    int cap;
    long long period;
};
inline const std::vector<WorldRegen>& worldRegens()
{
    static const std::vector<WorldRegen> regens = {
        {&WorldCharacter::stamina, &WorldCharacter::staminaSince, 60, 3 * 60},
        {&WorldCharacter::qi, &WorldCharacter::qiSince, 30, 30 * 60},
        {&WorldCharacter::godStamina, &WorldCharacter::godStaminaSince, 30, 30 * 60},
    };
    return regens;
}

// Whether the world's clock passed an hour at which a window of the daily
// peach opens or closes (12:00 and 14:00, 18:00 and 20:00 UTC) after `from`
// and up to `to`.
bool worldPeachHourPassed(long long from, long long to);

// What time brought a hero since the world last looked (WorldState::keepTime).
struct WorldTimeNews {
    bool dayTurned = false;
    bool regenerated = false;
    // A free draw whose wait ran out on the world's clock.
    bool drawDue = false;
    // A window of the daily peach opened or closed (worldPeachHourPassed).
    bool peachHourPassed = false;
    // A timed event closed: its activity switch went off.
    bool eventClosed = false;
    bool any() const { return dayTurned || regenerated || drawDue || peachHourPassed || eventClosed; }
};

// One top-up good the world offers (price in yuan, ingots credited).
struct WorldTopUpGood {
    std::string id;
    int price = 0;
    int dollar = 0;
    bool firstTopUp = false;
};

// One entry of the world's timed sale.
struct WorldSaleEntry {
    long long id = 0;
    long long typeId = 0;
    int dollar = 0;
    int coin = 0;
    int remaining = 0;  // pieces left for everybody
    int quota = 0;      // pieces each hero may buy
};

struct WorldServer {
    std::string id;
    std::string name;
    std::string status = "1";  // "2" maintenance, "3" not yet open
    bool recommend = false;
};

// What a new hero starts with, besides the hero itself.
struct WorldStartKit {
    std::vector<long long> companionTypes;
    // Companions off the lineup; their ids lie above 2^31, as a live
    // server's may.
    std::vector<long long> benchTypes;
    std::vector<WorldItem> items;        // ids are given when a hero is made
    std::vector<WorldItem> spiritStones;  // likewise
    std::vector<WorldEquipment> equipment;  // ids are given when a hero is made
    std::vector<WorldMagic> magic;          // likewise
    std::vector<long long> horseTypes;
    std::vector<WorldLevelRecord> levels;
    long long currentLevelId = 0;
    // The level a new hero (and his own companion) starts at.
    int level = 1;
};

// Another player of the world, as friend lists and chat show him.
struct WorldPlayer {
    long long id = 0;
    std::string name;
    int level = 1;
    int rank = 0;
};

// A mail whose sendTime is below this is a seed not dated yet: its age in
// seconds when the world starts (WorldState::demo's mails).
constexpr int kWorldSeedAgeBound = 86400;

struct WorldMail {
    long long id = 0;
    long long senderId = 0;
    std::string senderName;
    std::string subject;
    std::string content;
    int type = 0;    // the wire's mail type, 0..9
    int status = 0;  // 0 unread, 1 read
    int sendTime = 0;
    bool attachment = false;
    // What the attachment holds, as an award text; given on "GetAttach".
    std::string award;
};

// A chat line the world has heard; channel 4 is the system's.
struct WorldChatLine {
    long long speakerId = 0;
    std::string speakerName;
    std::string text;
    int channel = 1;
    long long speakerTypeId = 10001;
    int vip = 0;
};

// Follows, fans and the mailbox of the world's player (one at a time), the
// recent chat and the announcements a hero hears when he comes in.
struct WorldSocial {
    std::vector<WorldPlayer> players;
    std::vector<long long> follows;
    std::vector<long long> fans;
    std::vector<WorldMail> mailbox;
    // Mails the hero sent to the world's other players, with their addressee.
    std::vector<std::pair<std::string, WorldMail>> sent;
    std::vector<WorldChatLine> chat;
    std::vector<std::string> announcements;
    long long nextMailId = 9000;
    const WorldPlayer* player(long long id) const
    {
        for (const WorldPlayer& player : players)
            if (player.id == id) return &player;
        return nullptr;
    }
};

// A player of the arena's ladder: his place and lineup (the first companion
// gives his portrait; his battle power and figures follow from it at his
// level); a player who is not real has no lineup to view.
struct WorldArenaPlayer {
    long long id = 0;
    std::string name;
    int level = 1;
    int rank = 0;
    std::vector<long long> lineup;
    bool real = true;
};

struct WorldArena {
    std::vector<WorldArenaPlayer> ladder;
    WorldArenaPlayer* player(long long id)
    {
        for (WorldArenaPlayer& player : ladder)
            if (player.id == id) return &player;
        return nullptr;
    }
};

// One position of the debate and who holds it (id 0: nobody).
struct WorldDebatePosition {
    long long holderId = 0;
    std::string holderName;
    long long holderTypeId = 0;
    int holderLevel = 1;
    int minutes = 0;
    int debuff = 0;
    int ganwu = 0;
    // Where the world's clock stood when `minutes` was last counted (0: at
    // the next look); the minutes held and the insight grow with it.
    long long countedAt = 0;
};

// The debate: running (the fight) or closed (the worship), when the phase
// ends on the world's clock (0: an hour's fight or a day's worship from
// the first look), the four positions, the top player and the winner to
// worship; the heroes who worshipped today. At a fight's end the top player
// becomes the winner to worship until the next opening.
struct WorldDebate {
    static constexpr long long kFightLasts = 3600;
    static constexpr long long kWorshipLasts = 23 * 3600;
    bool running = true;
    long long endsAt = 0;
    std::vector<WorldDebatePosition> positions;
    long long topId = 0;
    std::string topName;
    long long topTypeId = 10002;
    int topLevel = 1;
    int topGanwu = 0;
    long long winnerTypeId = 10002;
    std::string winnerName;
    int winnerLevel = 1;
    std::vector<long long> admired;
    // Insight a player gained in this fight at positions he has since lost.
    std::map<long long, int> banked;
};

// The ranked event: its phase (the status type; 5 while it is not held),
// the tiers, how far each tier's bracket has got (the first `battles` of its
// fifteen battles are known, the first `decided` of those decided), past
// champions per tier (oldest first), whether the last edition was fought,
// and the heroes' sign-ups and bets. Brackets and stored battles are made
// from the tier by RankedReplies.cpp (rankedBracket).
struct WorldRankedTier {
    int minLevel = 1;
    int maxLevel = 0;
    std::string award;
    std::vector<std::string> champions;
};

struct WorldRankedBet {
    int tier = 0;
    long long playerId = 0;
    int serverId = 0;
    int choice = 0;
    int stage = 16;  // stage size when the bet was placed
};

struct WorldRanked {
    int phase = 5;
    std::vector<WorldRankedTier> tiers;
    int battles = 15;
    int decided = 15;
    int storedPerBattle = 3;
    bool lastEdition = true;
    std::string rules;
    std::string remake;
    std::map<long long, int> signedUp;  // hero id -> tier
    std::map<long long, WorldRankedBet> bets;
};

// The world's clock, in seconds since the epoch: the real time until a test
// sets it; from then on it stands where it was put and moves only as told.
// A run shifts it instead (shift()): it keeps running, that far ahead.
// The world's timers (cool-downs, escapes, free draws, the sale, the days
// of the daily counts, regeneration) all run on it.
class WorldClock {
public:
    long long now() const;
    // What the world's store keeps of the clock: whether it stands and
    // where, and how far a running one is ahead of the real time. A running
    // clock restored runs on from the real time, so the time the world was
    // down counts.
    struct Marks {
        bool set = false;
        long long at = 0;
        long long offset = 0;
    };
    Marks marks() const { return {m_set, m_at, m_offset}; }
    void restore(const Marks& marks)
    {
        m_set = marks.set;
        m_at = marks.at;
        m_offset = marks.offset;
    }
    // A clock's time stays between the epoch and a year before the end of
    // the year 9999, whatever its marks or moves say (the marks stay within
    // their own ranges too): whatever the world sets from it (a cool-down,
    // a free draw, an event's period, the debate's phases) stays inside the
    // year 9999.
    // The real time a running clock follows: the system's, unless a test
    // stands in for the time that passes while a world is down.
    void followRealTime(std::function<long long()> realTime) { m_realTime = std::move(realTime); }
    // Moves a running clock ahead of the real time by `seconds` (a set one
    // simply moves).
    void shift(long long seconds);
    void set(long long seconds);
    void advance(long long seconds);
    // How often a test set or moved the clock: StandInWorld tells connected
    // heroes what the move brought (StandInWorld::passTime).
    long long moves() const { return m_moves; }

private:
    bool m_set = false;
    long long m_at = 0;
    long long m_offset = 0;
    long long m_moves = 0;
    std::function<long long()> m_realTime;  // empty: the system's clock
};

struct WorldState;

// Where the world keeps the accounts and heroes it has not loaded (its
// store, WorldStore.h): a WorldState holds those loaded, and asks its books
// for any other by name or id, so a command reads only whom it names.
class WorldBooks {
public:
    virtual ~WorldBooks() = default;
    // Loads the account into state.accounts and returns it; null when the
    // books keep none of that name, or keep it set aside.
    virtual WorldAccount* loadAccount(WorldState& state, const std::string& name) = 0;
    // Loads the hero into state.characters and returns him; null when the
    // books keep none of that id, or keep him set aside.
    virtual WorldCharacter* loadHero(WorldState& state, long long id) = 0;
    // Whether a hero the books keep and `state` has not loaded bears `name`
    // (a loaded hero's name is the one in memory).
    virtual bool heroNamed(const WorldState& state, const std::string& name) = 0;
    // Whether an account the books keep holds `token`.
    virtual bool tokenHeld(const std::string& token) = 0;
    // Whether the account's row is kept set aside: it could not be read.
    virtual bool accountSetAside(const std::string& name) = 0;
};

struct WorldState {
    // The bundle's tables the world answers from; StandInWorld reads them
    // when it is made, unless a test gave its own.
    std::shared_ptr<const WorldTables> shipped;
    const WorldTables& tables() const { return *shipped; }
    WorldSocial social;
    WorldArena arena;
    WorldDebate debate;
    // Demon lords found by the world's other players, which every hero's
    // list shows after his own.
    std::vector<WorldLord> friendLords;
    WorldRanked ranked;
    // The accounts and heroes in memory: with books, those loaded (a
    // connection plays them, or the command at hand names them); without,
    // the whole world. A list, so an account found stays where it is while
    // a command loads another.
    std::list<WorldAccount> accounts;
    std::vector<WorldServer> servers;
    std::map<long long, WorldCharacter> characters;
    // Where the others are kept (none: what is in memory is all).
    std::weak_ptr<WorldBooks> books;
    // A kept hero below this level is raised to it (and his own companion)
    // when he is loaded: the run's --hero-level, for heroes made before.
    int keptHeroLevel = 0;
    WorldStartKit startKit;
    long long nextId = 1000;
    // A new hero is offered to skip the new-player guide (the login's
    // "needshowguide" false): the run command's world does, so that a local
    // run reaches the home screen.
    bool offerGuideSkip = false;
    // The timed sale and when it ends (seconds since the epoch; a past end
    // means no sale).
    std::vector<WorldSaleEntry> sale;
    long long saleEndsAt = 0;
    // The events hub's timed events: the collection goals, the treasure
    // exchange and the treasure bowl close at their end; the accumulated
    // top-up and spending open their next period.
    WorldTimedEvent collectionEvent{2, 0, 3 * 86400 + 5 * 3600 + 12 * 60 + 30, false};
    WorldTimedEvent topUpEvent{3, 0, 3 * 86400 + 5 * 3600, true};
    WorldTimedEvent treasureEvent{10, 0, 86400 + 2 * 3600 + 3 * 60 + 4, false};
    WorldTimedEvent spendingEvent{12, 0, 3 * 86400 + 5 * 3600, true};
    WorldTimedEvent bowlEvent{19, 0, 2 * 86400 + 3661, false};
    // Every timed event brought to the world's clock, and the hero's part
    // with it: the amounts of a new period start again, a closed event's
    // switch goes off. True when a switch of the hero went off.
    bool keepEvents(WorldCharacter& hero);
    // The top-up goods; the world credits top-ups only when a test or the
    // run's script says so (worldTopUp).
    std::vector<WorldTopUpGood> topUpGoods;
    // Ingots credited to a hero, once, when he first opens the top-up screen
    // (its "NewTopUpGoodList"), as though he had paid there; 0: never. The
    // stand-in server's --top-up sets it.
    int topUpOnGoodsList = 0;
    // The account signed in on each game connection (by connection index).
    std::map<int, std::string> sessions;
    // The heroes the change under way looked at (heroOf), as it found them:
    // StandInWorld puts back a hero the change carried past the world's
    // ranges (WorldRanges.h) and refuses the change. Never kept.
    std::map<long long, WorldCharacter> touched;

    // The account `name`, loaded from the books when it is not in memory;
    // null when there is none.
    WorldAccount* account(const std::string& name);
    // A new account; its name is held by no other (the caller looked).
    WorldAccount& addAccount(WorldAccount account);
    // The hero `id`, loaded likewise; null when there is none.
    WorldCharacter* hero(long long id);
    // Whether any account holds `token`.
    bool tokenHeld(const std::string& token) const;
    // Whether the account's row is kept set aside by the books: it exists,
    // and cannot be read.
    bool accountSetAside(const std::string& name) const;
    // Whether an account bears `name`, loaded, kept or kept set aside.
    bool accountNameTaken(const std::string& name);
    // The account `name` when `token` is the one it was last handed; null
    // for any other account, an unknown one or an empty token.
    WorldAccount* accountSignedInBy(const std::string& name, const std::string& token);
    // The account signed in on a game connection, and its hero; null when
    // the connection has not logged in or the account has no hero yet.
    WorldAccount* sessionAccount(int connection);
    // The hero of a connection, brought up to the world's clock (keepTime).
    WorldCharacter* heroOf(int connection);
    // A new day (UTC, by the world's clock) since the hero last came: the
    // day's purchases, attempts, free draws, worship, peaches, summons, the
    // sign-in award, the VIP shop's offers and the top-up of the day start
    // again, a login day is counted, and a running month card has a day less.
    // True when the day turned.
    bool keepDay(WorldCharacter& hero);
    // The points time brought the hero's pools (worldRegens); true when one
    // came.
    bool keepRegen(WorldCharacter& hero);
    // The hero brought up to the world's clock: his day and his pools, and
    // whether a free draw came due since the world last looked.
    WorldTimeNews keepTime(WorldCharacter& hero);
    long long now() const { return clock.now(); }
    WorldClock clock;
    // Whether a player of the world bears `name`: a hero, a player of the
    // social lists or of the arena's ladder. Names are unique in the world:
    // whoever a screen names can be written to, and no hero takes a name
    // another player bears.
    bool nameTaken(const std::string& name) const;
    // The world's player with the id, as friend lists show him: one of the
    // social lists or of the arena's ladder; false when there is none.
    bool playerById(long long id, WorldPlayer& out) const;
    // The demo: one account ("demo", with `demoPassword`, standin-server's
    // --demo-password) without a hero yet, two
    // servers (the first recommended), and a start kit of two companions in
    // the lineup and one on the bench, four kinds of items, two pieces of
    // equipment, two magic items, three mounts (the guide's capture takes
    // the first) and no level records, spirit stones of two companions (one
    // kind enough to recruit); three other players (the first followed, the
    // second a fan) and three mails, one with an award; an arena ladder of
    // six players (ranks 1 to 6) above a new hero.
    // The demo account's password unless the run gives another
    // (standin-server --demo-password).
    static constexpr const char* kDemoPassword = "demo1234";
    static WorldState demo(const std::string& demoPassword = kDemoPassword);
};

}  // namespace standin
