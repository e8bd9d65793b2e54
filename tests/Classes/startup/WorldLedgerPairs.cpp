// The ledger over pairs: every command of the world with the kinds of record
// it changes, and for every kind every pair of its commands, one after the
// other on one hero through the real client.

#include <algorithm>

#include "WorldLedger.h"

namespace ledger {

namespace {

// Two-letter aliases keep each row of the table below on one line. A row joins them with |, and
// ledgerPairs() tests two rows with &, so the scheme works as long as each constant has bits of
// its own.
constexpr unsigned Co = kCompanionRecords;
constexpr unsigned Eq = kEquipmentRecords;
constexpr unsigned Ma = kMagicRecords;
constexpr unsigned Mo = kMountRecords;
constexpr unsigned It = kItemRecords;
constexpr unsigned Sl = kSlotRecords;
constexpr unsigned Pr = kProtectorRecords;
constexpr unsigned Ev = kEventRecords;

// Why a command changes no record of a kind, by what it does instead.
constexpr const char* kCurrencies = "it takes and gives currencies, pools or counts of the day, no record";
// A row with this reason may well leave the hero with a new record; what matters here is that a
// record he already holds stays as it was, so there is nothing a second command could trip over.
constexpr const char* kAwards = "what it gives is added (an award, a draw, a purchase), as its own cases hold; it "
                                "changes no record the hero holds";
constexpr const char* kSocial = "names, mail, follows and chat: no record of the hero's books";
constexpr const char* kTrials = "the trials' own state (the tower, the debate, the lords, the ranked event), its "
                                "awards added";
constexpr const char* kTemple = "the temple's own state (its tasks, believers, ranking, ghosts), its awards added";
// These commands send the books in full rather than a change to one record, which is why they take
// no part in the pairs.
constexpr const char* kLogin = "a sign-in or the hero's making: the lists it tells are the whole books";

}  // namespace

// The table that ledgerPairs() reads. A row takes one of two forms: kinds with the name of a move
// and no reason, or 0 with no move and the reason why. The move names a ledger case and need not
// match the command: UseItem is played by "UseChest", Equip by "EquipTheSecondSlot". When a
// command starts to change another kind, add that bit to its row, or its pairs over that kind are
// not formed.
const std::vector<VerbKinds>& verbKinds()
{
    // Built once, on the first call, and kept until the program ends. ledgerPairs() takes pointers
    // to these rows, which stay valid because the vector is const and static.
    static const std::vector<VerbKinds> all = {
        // Companions and what they wear.
        {"upgradeActorRank", Co | It, "UpgradeActorRank", nullptr},
        {"ReduceActorRank", Co, "ReduceActorRank", nullptr},
        {"EvolveLevel", Co | It, "EvolveLevel", nullptr},
        {"Evolve", Co | Sl | Eq | Ma | Mo | Pr, "Evolve", nullptr},
        {"ReleaseSoul", Co | Eq | Ma | Mo | Pr, "ReleaseSoulFirstBench", nullptr},
        {"CombineBudda", Co | Eq | Ma | Mo | Pr | It, "CombineBudda", nullptr},
        {"Equip", Eq | Co, "EquipTheSecondSlot", nullptr},
        {"LvUpEquip", Eq | Co, "LvUpEquipSeveral", nullptr},
        {"DessembleEquip", Eq, "DessembleTheSword", nullptr},
        {"EquipMagic", Ma, "EquipMagicTheSecondSlot", nullptr},
        {"LvUpMagic", Ma, "LvUpMagic", nullptr},
        {"LvUpMagicAll", Ma, "LvUpMagicAll", nullptr},
        {"DessembleMagic", Ma, "DessembleMagic", nullptr},
        {"EquipHorse", Mo, "EquipHorseTheSecondSlot", nullptr},
        {"SellHorse", Mo, "SellHorse", nullptr},
        {"RefreshHorseGenius", Mo, "RefreshHorseGeniusPaid", nullptr},
        {"ActivateHorseGenius", Mo, "ActivateHorseGenius", nullptr},
        // The lineup and the temple's protectors.
        {"ChangeNpcPosition", Sl | Co | Eq | Ma | Mo, "ChangeNpcPositionIntoTheSecondSlot", nullptr},
        {"RearrangeNpc", Sl | Co, "RearrangeNpc", nullptr},
        {"SetAssistant", Pr | Co, "SetAssistantFirstBench", nullptr},
        // The bag.
        {"UseItem", It, "UseChest", nullptr},
        {"UseItemInBatch", It, "UseItemInBatch", nullptr},
        {"MakeAlchemist", It, "MakeAlchemist", nullptr},
        // The events.
        {"TakeTreasureAwards", It | Ev, "TakeTreasureAwards", nullptr},
        {"BuyVIPShopItem", Ev, "BuyVIPShopItem", nullptr},
        {"TakeCollectionAward", Ev, "TakeCollectionAward", nullptr},
        {"LevelUpJubaopen", Ev, "LevelUpJubaopen", nullptr},
        {"TakeTopUpAward", Ev, "TakeTopUpAward", nullptr},
        {"TakeConsumptionAward", Ev, "TakeConsumptionAward", nullptr},
        {"GetFirstTopUpAward", Ev, "GetFirstTopUpAward", nullptr},
        {"GetSecondTopUpAward", Ev, "GetSecondTopUpAward", nullptr},
        {"GetDailyTopUpAward", Ev, "GetDailyTopUpAward", nullptr},
        {"TakeDailyMonthVipAward", Ev, "TakeDailyMonthVipAward", nullptr},
        // Time with the client connected: a midnight and the events' ends.
        {"", Ev, "TheClockClosesTheEvents", nullptr},

        {"RecruitBySpirit", 0, nullptr, kAwards},
        {"RecruitNpc", 0, nullptr, kAwards},
        {"RecruitNpcInBatch", 0, nullptr, kAwards},
        {"TakeLevelAchievementAward", 0, nullptr, kAwards},
        {"TakeTianYuanAward", 0, nullptr, kAwards},
        {"Buy", 0, nullptr, kAwards},
        {"BuySaleItem", 0, nullptr, kAwards},
        {"ConvertArenaPoints", 0, nullptr, kAwards},
        {"GetAttach", 0, nullptr, kAwards},
        {"UseActivationCode", 0, nullptr, kAwards},
        {"TakeNewcomerAward", 0, nullptr, kAwards},
        {"GetNewcomerAwardList", 0, nullptr, kAwards},
        {"EatPeach", 0, nullptr, kAwards},
        {"TryFenbao", 0, nullptr, kAwards},
        {"ShareGame", 0, nullptr, kAwards},
        {"CaptureDefeatedHorse", 0, nullptr, kAwards},
        {"CaptureHorseEvent", 0, nullptr, kAwards},
        {"RetrieveFirstAchievedArenaAward", 0, nullptr, kAwards},
        {"TakeTopArenaAward", 0, nullptr, kAwards},
        {"NewTopUpGoodList", 0, nullptr, kAwards},
        {"AttackLevel", 0, nullptr, kAwards},
        {"SweepLevel", 0, nullptr, kAwards},
        {"AttackArena", 0, nullptr, kAwards},
        {"OneAttackArena", 0, nullptr, kAwards},
        {"BuyStamina", 0, nullptr, kCurrencies},
        {"BuyQi", 0, nullptr, kCurrencies},
        {"BuyGodStamina", 0, nullptr, kCurrencies},
        {"BuyAttackLevelTimes", 0, nullptr, kCurrencies},
        {"CoolDownSweepLevel", 0, nullptr, kCurrencies},
        {"EatDailyPeach", 0, nullptr, kCurrencies},
        {"ChangeName", 0, nullptr, kSocial},
        {"Speak", 0, nullptr, kSocial},
        {"SendMail", 0, nullptr, kSocial},
        {"AddFriend", 0, nullptr, kSocial},
        {"DeleteFriend", 0, nullptr, kSocial},
        {"AttackLiudao", 0, nullptr, kTrials},
        {"ChooseBuff", 0, nullptr, kTrials},
        {"NextLiudaoLevel", 0, nullptr, kTrials},
        {"BuyLiudaoReviveTime", 0, nullptr, kTrials},
        {"SummonGhostLord", 0, nullptr, kTrials},
        {"FightGhostLord", 0, nullptr, kTrials},
        {"AttackLundao", 0, nullptr, kTrials},
        {"AdmireLundao", 0, nullptr, kTrials},
        {"BaoMing", 0, nullptr, kTrials},
        {"XiaZhu", 0, nullptr, kTrials},
        {"CompleteBattleTempleTask", 0, nullptr, kTemple},
        {"CompleteNormalTempleTask", 0, nullptr, kTemple},
        {"CompleteAutoTempleTask", 0, nullptr, kTemple},
        {"KickGhost", 0, nullptr, kTemple},
        {"TakeBelieverRankAward", 0, nullptr, kTemple},
        {"PlatformLogin", 0, nullptr, kLogin},
        {"CreateCharacter", 0, nullptr, kLogin},
        {"FinishUserGuide", 0, nullptr, kLogin},
    };
    return all;
}

// Joins the moves of the table into ordered pairs, following the table's order for the first move
// and again for the second. Both orders of two different moves come out, and a move is paired with
// itself too, so a command repeated on the same hero is covered.
std::vector<std::pair<std::string, std::string>> ledgerPairs()
{
    std::vector<const VerbKinds*> moves;
    // Both conditions matter: a row with 0 kinds shares nothing with another row, and a null move
    // could not be turned into the strings below. The row with the empty command passes, as it has
    // a kind and a move, so the clock is paired with the event commands like a command of its own.
    for (const VerbKinds& verb : verbKinds())
        if (verb.kinds != 0 && verb.move != nullptr) moves.push_back(&verb);
    std::vector<std::pair<std::string, std::string>> pairs;
    // One shared bit is enough, and several still give one pair: Equip and LvUpEquip share both Eq
    // and Co, yet "EquipTheSecondSlot" then "LvUpEquipSeveral" is added once. EquipMagic (Ma) and
    // SellHorse (Mo) share none and are left out. TakeTreasureAwards (It | Ev) meets the moves of
    // the bag as well as those of the events.
    for (const VerbKinds* first : moves)
        for (const VerbKinds* second : moves)
            if ((first->kinds & second->kinds) != 0) pairs.emplace_back(first->move, second->move);
    return pairs;
}

}  // namespace ledger
