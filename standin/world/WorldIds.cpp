// The table of the ids every command names (WorldIds.h) and its check, which
// runs before the command's own code: a record released, sold, dismantled,
// eaten or used up, one never held and another hero's are refused alike, in
// the screens' words where they have them (a worn piece dismantled) and in
// the world's own otherwise. A late press, a stale screen or a second client
// reaches here with such ids; no command takes them.

#include "standin/world/WorldIds.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

constexpr const char* kNoId = "names nothing";

// A new kind of record needs its entry here and a branch in refusalOf: without the entry its word
// reads as a literal, without the branch every id of it is refused.
const std::vector<std::string> kRecords = {"companion", "piece", "magic", "mount", "item", "stone", "mail"};

// Keeps empty parts: "12," gives "12" and "", and an empty text gives one empty part. The empty
// part then fails in idOf, so a stray comma in a list of ids is refused rather than passed over.
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return parts;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// A part of a form's word: a record with its state, or a literal.
struct Part {
    std::string record;  // "" for a literal or "*"
    std::string state;   // "", "free" or "lineup"
    std::string literal;
};

// Takes a state prefix off and looks the rest up in kRecords: "free-piece" gives record "piece"
// with state "free". Where the rest is no record, the literal keeps the whole text, prefix
// included.
Part partOf(const std::string& text)
{
    Part part;
    std::string name = text;
    for (const char* state : {"free", "lineup"}) {
        const std::string prefix = std::string(state) + "-";
        if (name.compare(0, prefix.size(), prefix) == 0) {
            part.state = state;
            name = name.substr(prefix.size());
        }
    }
    if (std::find(kRecords.begin(), kRecords.end(), name) != kRecords.end()) part.record = name;
    else part.literal = text;
    return part;
}

bool isList(const std::string& word)
{
    // Something must stand before the ",...": the bare suffix is no list, as element would leave
    // nothing of it.
    return word.size() > 4 && word.compare(word.size() - 4, 4, ",...") == 0;
}

std::string element(const std::string& word)
{
    return isList(word) ? word.substr(0, word.size() - 4) : word;
}

// Whether a form's word is a plain literal (it chooses the form).
bool chooses(const std::string& word)
{
    // Lists, alternatives and parts never choose a form, even with literals among them:
    // "0|lineup-companion" is left to checkElement, so a word that fits none of it is refused
    // there instead of sending the command on to the next form.
    if (isList(word) || word.find('|') != std::string::npos || word.find(':') != std::string::npos) return false;
    const Part part = partOf(word);
    return part.record.empty() && part.literal != "*";
}

// Reads the whole text as one decimal number: "12x" stops at the x and fails, and twenty nines
// overflow and fail by errno, which is cleared first because strtoll does not reset it. Twenty
// characters hold the longest long long, "-9223372036854775808".
bool idOf(const std::string& text, long long& id)
{
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    errno = 0;
    id = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool inLineup(const WorldCompanion& companion)
{
    // The main companion counts as in the lineup whatever its position; any other only on
    // positions 1 to 8.
    return companion.isMain || (companion.position >= 1 && companion.position <= 8);
}

// The words refusing the id `id` as a `part`, "" when the hero holds it in
// the state it asks.
std::string refusalOf(const WorldState& state, const WorldCharacter& hero, const Part& part, long long id)
{
    // A branch returns from inside its loop once a held record settles the answer, so an id not
    // found, or a stack with a count of zero, falls through to the refusal at the end. The state
    // is looked at for companions, pieces, magic and mounts; for the rest it changes nothing.
    const bool free = part.state == "free";
    if (part.record == "companion") {
        for (const WorldCompanion& c : hero.companions) {
            if (c.id != id) continue;
            if (free && (inLineup(c) || worldIsProtector(hero, c.id))) return kWorldCannotNow;
            if (part.state == "lineup" && !inLineup(c)) return kWorldCannotNow;
            return std::string();
        }
    } else if (part.record == "piece") {
        for (const WorldEquipment& piece : hero.equipment)
            if (piece.id == id) return free && piece.wearer != 0 ? kWorldWornPiece : "";
    } else if (part.record == "magic") {
        for (const WorldMagic& magic : hero.magic)
            if (magic.id == id) return free && magic.wearer != 0 ? kWorldCannotNow : "";
    } else if (part.record == "mount") {
        for (const WorldHorse& horse : hero.horses)
            if (horse.id == id) return free && horse.rider != 0 ? kWorldCannotNow : "";
    } else if (part.record == "item" || part.record == "stone") {
        for (const WorldItem& stack : part.record == "item" ? hero.items : hero.spiritStones)
            if (stack.id == id && stack.count > 0) return std::string();
    } else if (part.record == "mail") {
        for (const WorldMail& mail : state.social.mailbox)
            if (mail.id == id && mail.attachment) return std::string();
    }
    return kWorldCannotNow;
}

// Checks one element of a command's word against the alternatives of a
// form's word; `named` collects the ids seen.
std::string checkElement(const WorldState& state, const WorldCharacter& hero, const std::string& pattern,
                         const std::string& text, std::set<long long>& named)
{
    // The first alternative whose part count and literals fit decides, and its refusal is final.
    // For ReleaseSoul, "40:1:3" misses "free-companion:0:*" because 1 is not 0, fits "stone:1:*",
    // and so 40 must be a stone stack the hero holds.
    const std::vector<std::string> given = split(text, ':');
    for (const std::string& alternative : split(pattern, '|')) {
        const std::vector<std::string> parts = split(alternative, ':');
        if (parts.size() != given.size()) continue;
        bool fits = true;
        for (size_t i = 0; i < parts.size() && fits; ++i) {
            const Part part = partOf(parts[i]);
            // A record part fits any text at this stage. Literals pick the alternative before an
            // id goes into `named`, so an alternative that does not fit leaves no id behind to
            // make the next one look like a repeat.
            if (part.record.empty() && part.literal != "*") fits = part.literal == given[i];
        }
        if (!fits) continue;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part part = partOf(parts[i]);
            if (part.record.empty()) continue;
            long long id = 0;
            // The set holds numbers, not texts, so "7" and "07" are the same id. Literals never
            // enter it, which lets RearrangeNpc send "0" for several places.
            if (!idOf(given[i], id) || !named.insert(id).second) return kWorldCannotNow;
            const std::string refused = refusalOf(state, hero, part, id);
            if (!refused.empty()) return refused;
        }
        return std::string();
    }
    return kWorldCannotNow;
}

const WorldIdCommand* entryOf(const std::string& verb)
{
    for (const WorldIdCommand& entry : worldIdCommands())
        if (verb == entry.verb) return &entry;
    return nullptr;
}

}  // namespace

// A row has either forms or the reason it has none. Forms are tried in order, so one without
// literals goes last: in DessembleEquip, "free-piece" fits any command with at least one word and
// would hide the two forms before it.
const std::vector<WorldIdCommand>& worldIdCommands()
{
    // Built once, on the first call; entryOf hands out pointers into it. A verb must be spelled as
    // the server knows it, since worldCheckIds passes over a row with no responder.
    static const std::vector<WorldIdCommand> table = {
        // The hero's records.
        {"Equip", {"companion piece"}, nullptr},
        {"EquipMagic", {"companion magic"}, nullptr},
        {"EquipHorse", {"companion mount"}, nullptr},
        {"LvUpEquip", {"piece"}, nullptr},
        {"DessembleEquip", {"* true null", "* false free-piece,...", "free-piece"}, nullptr},
        {"DessembleMagic", {"free-magic"}, nullptr},
        {"LvUpMagic", {"magic free-magic,..."}, nullptr},
        {"LvUpMagicAll", {"magic"}, nullptr},
        {"UseItem", {"item"}, nullptr},
        {"UseItemInBatch", {"item"}, nullptr},
        {"SellHorse", {"true null", "false free-mount,...", "free-mount"}, nullptr},
        {"RefreshHorseGenius", {"mount"}, nullptr},
        {"ActivateHorseGenius", {"mount"}, nullptr},
        {"upgradeActorRank", {"companion"}, nullptr},
        {"ReduceActorRank", {"companion"}, nullptr},
        {"EvolveLevel", {"companion"}, nullptr},
        {"Evolve", {"companion"}, nullptr},
        {"RecruitBySpirit", {"stone"}, nullptr},
        {"ReleaseSoul", {"free-companion:0:*|stone:1:*,..."}, nullptr},
        {"ChangeNpcPosition", {"companion"}, nullptr},
        {"RearrangeNpc", {"0|lineup-companion ..."}, nullptr},
        {"SetAssistant", {"* companion"}, nullptr},
        {"GetAttach", {"mail"}, nullptr},
        // Rows of the tables, checked by the command's own rules.
        {"AttackLevel", {}, "a level of the level table"},
        {"SweepLevel", {}, "a level of the level table and a count"},
        {"BuyAttackLevelTimes", {}, "a level of the level table"},
        {"EatPeach", {}, "a scene of the level table"},
        {"CombineBudda", {}, "a recipe of the fusion table"},
        {"TakeTianYuanAward", {}, "a goal of the companion-set table"},
        {"TakeLevelAchievementAward", {}, "a row of the level award table"},
        {"TakeNewcomerAward", {}, "a day of the login award table"},
        {"TakeTopUpAward", {}, "a tier of the accumulated top-up"},
        {"TakeConsumptionAward", {}, "a tier of the accumulated spending"},
        {"TakeCollectionAward", {}, "a collection goal"},
        {"BuyVIPShopItem", {}, "a VIP level's offer"},
        {"TakeTreasureAwards", {}, "an exchange rule"},
        {"Buy", {}, "an item type of the shop and a count"},
        {"BuySaleItem", {}, "an entry of the timed sale and a count"},
        {"ConvertArenaPoints", {}, "a row of the arena's points shop"},
        {"RetrieveFirstAchievedArenaAward", {}, "a rank award of the arena"},
        {"ChooseBuff", {}, "an offer of the tower"},
        {"AttackLiudao", {}, "a difficulty of the tower"},
        {"MakeAlchemist", {}, "an alchemy recipe"},
        {"RecruitNpc", {}, "a grade of draw"},
        {"RecruitNpcInBatch", {}, "a grade of draw"},
        {"FinishUserGuide", {}, "a stage of the new-player guide"},
        {"CaptureDefeatedHorse", {}, "how the capture is paid; the mount is the one the temple beat"},
        {"CaptureHorseEvent", {}, "how the capture is paid; the mount is the temple's encounter"},
        {"BaoMing", {}, "a tier of the ranked event"},
        {"XianWangStatus", {}, "a tier of the ranked event"},
        {"History", {}, "a tier of the ranked event"},
        {"Last", {}, "a tier of the ranked event"},
        // Other players and what the world holds for all, checked by the
        // command's own code.
        {"AttackArena", {}, "a player of the arena's ladder"},
        {"OneAttackArena", {}, "a player of the arena's ladder"},
        {"AddFriend", {}, "a player of the world"},
        {"DeleteFriend", {}, "a player followed"},
        {"ViewTeam", {}, "a player of the world"},
        {"SendMail", {}, "a player of the world by name"},
        {"KickGhost", {}, "a player whose ghost haunts the temple"},
        {"XiaZhu", {}, "a tier and a player of its bracket"},
        {"AttackLundao", {}, "a position of the debate and its holder"},
        {"FightGhostLord", {}, "a demon lord of the list (the page's list answers one gone)"},
        // No id at all.
        {"PlatformLogin", {}, "an account and its token (the login checks them)"},
        {"CreateCharacter", {}, "a name and a form"},
        {"ChangeName", {}, "a name"},
        {"UseActivationCode", {}, "a gift code"},
        {"Speak", {}, "a channel and words"},
        {"GetLevelRecords", {}, kNoId},
        {"CoolDownSweepLevel", {}, kNoId},
        {"GetFriends", {}, kNoId},
        {"GetMyFans", {}, kNoId},
        {"ReadMail", {}, kNoId},
        {"TodayPeachStatus", {}, kNoId},
        {"EatDailyPeach", {}, kNoId},
        {"GetFenbaoStatus", {}, kNoId},
        {"TryFenbao", {}, kNoId},
        {"GetLevelAchievementStatus", {}, kNoId},
        {"GetNewcomerAwardList", {}, kNoId},
        {"BuyStamina", {}, kNoId},
        {"BuyQi", {}, kNoId},
        {"BuyGodStamina", {}, kNoId},
        {"ShareGame", {}, kNoId},
        {"GetVipSalaryStatus", {}, kNoId},
        {"GetFirstTopUpAward", {}, kNoId},
        {"GetSecondTopUpAward", {}, kNoId},
        {"GetDailyTopUpAward", {}, kNoId},
        {"GetMonthVipStatus", {}, kNoId},
        {"TakeDailyMonthVipAward", {}, kNoId},
        {"GetTopUpAwardList", {}, kNoId},
        {"GetConsumptionAwardList", {}, kNoId},
        {"LiudaoStatus", {}, kNoId},
        {"NextLiudaoLevel", {}, kNoId},
        {"BuyLiudaoReviveTime", {}, kNoId},
        {"GetLiudaoRanks", {}, kNoId},
        {"GetLundaoStatus", {}, kNoId},
        {"AdmireLundao", {}, kNoId},
        {"GetLordList", {}, kNoId},
        {"SummonGhostLord", {}, "whether the cool-down is paid"},
        {"GetAlchemistStatus", {}, kNoId},
        {"BoughtVipGifts", {}, kNoId},
        {"NewTopUpGoodList", {}, kNoId},
        {"GetSaleList", {}, kNoId},
        {"GetCollectionAchievementStatus", {}, kNoId},
        {"GetVIPShopItemList", {}, kNoId},
        {"GetTreasureAwardsList", {}, kNoId},
        {"JubaopenStatus", {}, kNoId},
        {"LevelUpJubaopen", {}, kNoId},
        {"GetTempleRanks", {}, kNoId},
        {"TakeBelieverRankAward", {}, kNoId},
        {"TempleAssistants", {}, kNoId},
        {"GetCurrentTempleTask", {}, kNoId},
        {"CompleteBattleTempleTask", {}, kNoId},
        {"CompleteNormalTempleTask", {}, kNoId},
        {"CompleteAutoTempleTask", {}, kNoId},
        {"GetTianYuanList", {}, kNoId},
        {"GetRanks", {}, kNoId},
        {"TakeTopArenaAward", {}, kNoId},
        // The walk's and a local run's levers.
        {"WorldSetHeroLevel", {}, "a level (the walk's lever)"},
        {"WorldSetRankedPhase", {}, "a phase (the walk's lever)"},
        {"WorldMoveClock", {}, "a time (a local run's lever)"},
    };
    return table;
}

// Literals pick the form, then the records are checked against that form alone. With
// "DessembleEquip 5 false 11,12" the first form fails on "true" and the second fits, so 11 and 12
// must each be a piece the hero holds and nobody wears; the 5 falls under "*" and is not checked.
std::string worldIdRefusal(const WorldState& state, const WorldCharacter& hero, const std::string& verb,
                           const std::string& line)
{
    const WorldIdCommand* entry = entryOf(verb);
    if (entry == nullptr || entry->forms.empty()) return std::string();
    const std::vector<std::string> given = commandArguments(line);
    for (const char* pattern : entry->forms) {
        std::vector<std::string> form = words(pattern);
        // Writes "..." out to the command's length: RearrangeNpc with four words gets
        // "0|lineup-companion" four times. The repeated word itself is taken off first, so a
        // command with no words gives an empty form, which fits and names nothing.
        if (form.size() >= 2 && form.back() == "...") {
            form.pop_back();
            const std::string repeated = form.back();
            form.pop_back();
            while (form.size() < given.size()) form.push_back(repeated);
        }
        // Keeps given[i] in range below. A command too short for one form may still fit a later
        // one: "SellHorse 3" skips the first two and is checked as "free-mount".
        if (form.size() > given.size()) continue;
        bool fits = true;
        for (size_t i = 0; i < form.size() && fits; ++i)
            if (chooses(form[i])) fits = form[i] == given[i];
        if (!fits) continue;
        // One set for the whole command: in LvUpMagic the magic of the first word cannot come
        // again in the list after it, and "11,11" is refused at the second 11.
        std::set<long long> named;
        for (size_t i = 0; i < form.size(); ++i) {
            if (chooses(form[i]) || form[i] == "*") continue;
            // Only a list word is split at commas. Where the form asks for one id, "3,4" stays
            // whole and fails in idOf.
            const std::vector<std::string> elements =
                isList(form[i]) ? split(given[i], ',') : std::vector<std::string>{given[i]};
            for (const std::string& item : elements) {
                const std::string refused = checkElement(state, hero, element(form[i]), item, named);
                if (!refused.empty()) return refused;
            }
        }
        return std::string();
    }
    // A command of ids in a form no screen sends.
    return kWorldCannotNow;
}

bool worldIdFormValid(const std::string& form, std::string* why)
{
    const std::vector<std::string> all = words(form);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "...") {
            // In first place "..." has no word to repeat, and worldIdRefusal expands it only as
            // the last word; elsewhere it would be compared as a literal.
            if (i == 0 || i + 1 != all.size()) {
                if (why) *why = "\"...\" repeats the word before it, at the end: \"" + form + "\"";
                return false;
            }
            continue;
        }
        for (const std::string& alternative : split(element(all[i]), '|')) {
            for (const std::string& text : split(alternative, ':')) {
                const Part part = partOf(text);
                // An empty text comes from a doubled or trailing separator, as in "0|". A "-"
                // marks a word meant as a record with a state, so "free-peice" is caught here; a
                // bare unknown word cannot be told from a literal and passes.
                if (text.empty() || (part.record.empty() && text.find('-') != std::string::npos)) {
                    if (why) *why = "\"" + text + "\" in \"" + form + "\" is no record";
                    return false;
                }
                // refusalOf tests "lineup" for companions only, so on another record it would ask
                // no more than that the hero holds it.
                if (part.state == "lineup" && part.record != "companion") {
                    if (why) *why = "only a companion stands in the lineup: \"" + form + "\"";
                    return false;
                }
            }
        }
    }
    return true;
}

// Puts in place of each responder one that checks and then calls the old one, so the commands' own
// responders must be registered before this runs. The new ones keep a reference to `world`, which
// has to outlive their use.
void worldCheckIds(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const WorldIdCommand& entry : worldIdCommands()) {
        if (entry.forms.empty()) continue;
        StandInGameServer::Responder inner = server.responder(entry.verb);
        if (!inner) continue;
        // One server thread answers every connection, so nothing comes
        // between this check and the command's own code.
        server.onCommand(entry.verb, [&world, inner](const StandInGameServer::Command& command) {
            // The refusal leaves withState as a string of its own, and the hero's pointer is used
            // only inside. A connection with no hero passes, and the command's own code answers
            // it.
            const std::string refused = world.withState([&](WorldState& state) {
                const WorldCharacter* hero = state.heroOf(command.connection);
                return hero ? worldIdRefusal(state, *hero, command.verb, command.line) : std::string();
            });
            // The inner responder runs after withState has returned, with the command unchanged;
            // on a refusal it is not called at all.
            if (refused.empty()) return inner(command);
            world.log("refused (ids): " + command.line);
            return std::vector<StandInGameServer::Step>{worldRefusal(refused)};
        });
    }
}

}  // namespace standin
