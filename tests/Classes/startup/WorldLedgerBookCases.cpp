// The cases where two books meet: the gear of a lineup slot and the
// companion who takes the slot, the temple's protectors and the release
// screen, a released or fused companion and what he wore. Their
// expectations follow the design's rules from the state the hero is in, so
// that they hold after any other command (the pairs play them so): the
// gear of a slot passes to the companion who takes it, but the innate magic
// item (slot 1); a companion who goes wears nothing; a protector, a lineup
// companion and the hero himself are not released.

#include <algorithm>
#include <set>
#include <string>

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/MMDirector.h"
#include "standin/StandInHorses.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

using standin::WorldCompanion;

// Builds the ledger cases for moves that touch several books at once: equipping, changing places,
// releasing, fusing and naming protectors. An entry pairs an optional preparation of the hero with
// a command text and a function that derives the expected books. Where a move succeeds, that
// function usually copies the hero as he stood before the command, edits the copy by the rule and
// hands it to expectHero, which works the figures, power and records out again; refused moves go
// through refusal. Command and expectation look up their targets with the same helpers, so both
// have to pick the same companion or piece.
bool isProtector(const standin::WorldCharacter& h, long long id)
{
    return std::find(h.templeAssistants.begin(), h.templeAssistants.end(), id) != h.templeAssistants.end();
}

// The companion in a lineup slot (0: none).
long long inSlot(const standin::WorldCharacter& h, int slot)
{
    // The position is compared as it stands, with no check of the range. Asked for slot 0, this
    // would return the first companion whose position is 0, so callers should pass a lineup slot
    // from 1 to 8.
    for (const auto& c : h.companions)
        if (c.position == slot) return c.id;
    return 0;
}

// The first companion off the lineup, the hero aside, by the order the
// world keeps them (0: none): the one the release and protector moves take.
long long firstBench(const standin::WorldCharacter& h)
{
    // A position outside 1 to 8 counts as the bench, not just 0. Protectors are not skipped here,
    // so a caller for whom that matters has to ask isProtector itself, as ReleaseSoulFirstBench
    // does.
    for (const auto& c : h.companions)
        if ((c.position < 1 || c.position > 8) && !c.isMain) return c.id;
    return 0;
}

long long firstOfType(const std::vector<standin::WorldEquipment>& pieces, long long type)
{
    // The result is the id of one held piece, not its type. The dismantling case takes 0 as the
    // sign that no such piece is held.
    return idOfType(pieces, type);
}

// The books of a hero as the design says he stands: every companion's
// figures by the tables with what he wears, the lineup's power, and the
// records of place, protector, wearers, slots and riders named.
Books expectHero(Books e, Context& c, const standin::WorldCharacter& hero)
{
    // The hero passed in is the edited copy, not the one in the world; the state is asked for
    // nothing but its tables. The books come in by value, so the caller's own stay as they were.
    return c.world.withState([&](standin::WorldState& state) {
        // The companions' figures are built anew, so one who was taken out of the hero has no
        // entry left. The records are just overwritten key by key, and what the given books hold
        // under other keys carries over.
        e.companions.clear();
        for (const standin::WorldCompanion& companion : hero.companions) {
            // The whole hero goes into the figures along with the companion, so edits to gear,
            // places and protectors must be finished before expectHero is called.
            const standin::WorldFigures f = standin::worldCompanionFigures(state.tables(), companion, &hero);
            e.companions[companion.id] = {f.attack, f.defence, f.power, companion.potential, companion.evolveLevel};
            const std::string who = "companion " + text(companion.id) + " ";
            // Places off the lineup are written as 0, so two different bench positions read the
            // same: position 2 gives "2", while 0 or 9 gives "0".
            e.records[who + "place"] = text(companion.position >= 1 && companion.position <= 8 ? companion.position : 0);
            e.records[who + "protector"] = text(isProtector(hero, companion.id));
        }
        for (const auto& piece : hero.equipment) e.records["equipment " + text(piece.id) + " wearer"] = text(piece.wearer);
        for (const auto& magic : hero.magic) {
            e.records["magic " + text(magic.id) + " wearer"] = text(magic.wearer);
            // An unworn item is recorded in slot 0 whatever its part says, so a part left over
            // from an earlier wearer makes no difference here.
            e.records["magic " + text(magic.id) + " slot"] = text(magic.wearer == 0 ? 0 : magic.part);
        }
        for (const auto& horse : hero.horses) e.records["mount " + text(horse.id) + " rider"] = text(horse.rider);
        // The lineup's power is worked out from the edited hero rather than adjusted from the old
        // sum, so a change of place, gear or company needs no separate correction in the cases.
        e.power = standin::worldBattlePower(state.tables(), hero);
        return e;
    });
}

// What a companion who goes leaves: nothing of his is worn any more, and
// his protector slot is free.
void leaves(standin::WorldCharacter& hero, long long id)
{
    for (auto& piece : hero.equipment)
        if (piece.wearer == id) piece.wearer = 0;
    for (auto& magic : hero.magic)
        if (magic.wearer == id) {
            // Wearer and part are reset together, so that a freed magic item does not keep a slot
            // without a wearer.
            magic.wearer = 0;
            magic.part = 0;
        }
    for (auto& horse : hero.horses)
        if (horse.rider == id) horse.rider = 0;
    // The list closes up: with protectors 7 and 9, the departure of 7 leaves 9 at the front. The
    // records say whether a companion is a protector, not which place he holds, so this shift does
    // not show in them.
    hero.templeAssistants.erase(std::remove(hero.templeAssistants.begin(), hero.templeAssistants.end(), id),
                                hero.templeAssistants.end());
    // After this the companion can no longer be found in the hero. Callers read his type first,
    // because they need it afterwards for the merit and for the count of owned companions.
    hero.companions.erase(std::remove_if(hero.companions.begin(), hero.companions.end(),
                                         [id](const standin::WorldCompanion& c) { return c.id == id; }),
                          hero.companions.end());
}

// The slot the gear moves are played on: the second, the first the hero
// does not hold himself.
constexpr int kSlot = 2;
// These four are type ids. Commands and wearer changes work on the ids of held pieces, so the
// cases either look the piece up with firstOfType or idOfType, or compare typeId while they
// prepare the hero.
constexpr long long kSword = 30001;
constexpr long long kMagic = 20003;
constexpr long long kInnate = 20004;
constexpr long long kMount = 60010;

// The companions the release screen lists, by the screen itself.
std::set<long long> releaseScreenLists()
{
    std::set<long long> listed;
    auto* panel = dynamic_cast<XianyouSalvationPanel*>(
        UIHelper::getCCBLayer("mmb/", "XianyouSalvationPanel", XianyouSalvationPanelLoader::loader(), nullptr));
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    // With no panel or no running scene the set stays empty. The check in SetAssistantFirstBench
    // then complains about the spare companions as left out, so the failure does not pass
    // unnoticed.
    if (panel == nullptr || scene == nullptr) return listed;
    // The panel joins the running scene before its list is read and leaves it once the ids are
    // copied. The set holds plain numbers, so nothing returned points into the removed panel.
    scene->addChild(panel);
    marmot::MMArray* list = panel->getNpcList();
    // A null list is treated as empty. The cast to NPC below is unchecked, so the panel's list
    // must hold nothing else, and the instance id is turned into a number to match the world's
    // companion ids.
    for (unsigned int i = 0; list && i < list->count(); ++i)
        listed.insert(number(static_cast<NPC*>(list->objectAtIndex(i))->instanceId));
    panel->removeFromParentAndCleanup(true);
    return listed;
}

// Whether a perfect match of a companion type holds, by the companion
// table's demand and the types in the lineup and among the protectors: every
// group ("，") has one of its types (":") there.
bool linkHolds(long long type, int link, const std::set<long long>& present)
{
    const std::string demand = cell("XNpc", "id", text(type), "karma" + text(link) + "DemandId");
    // A demand of another kind than 1 is reported as not holding, without looking at its list of
    // ids.
    if (number(cell("XNpc", "id", text(type), "karma" + text(link) + "DemandTypeInt")) != 1) return false;
    const std::string comma = "，";
    bool any = false;
    size_t from = 0;
    // Groups are joined by "and", the ids within a group by "or". For "10:20，30" with 20 and 30
    // present, 20 meets the first group and 30 the second, so the match holds. With 10 and 20
    // present, the second group finds nothing and the result is false.
    while (from <= demand.size()) {
        const size_t at = demand.find(comma, from);
        const std::string group = demand.substr(from, at == std::string::npos ? std::string::npos : at - from);
        // An empty group, such as one after a trailing separator, is passed over instead of
        // failing the match. It does not set any either, so a demand without a single group ends
        // as false and not as trivially met.
        if (!group.empty()) {
            any = true;
            bool met = false;
            size_t start = 0;
            while (start <= group.size()) {
                const size_t colon = group.find(':', start);
                const std::string id = group.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
                met = met || (!id.empty() && present.count(number(id)) > 0);
                // The last id of the group has no colon after it. Without this break, start would
                // become npos + 1, which wraps round to 0, and the group would be read again
                // without end.
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
            if (!met) return false;
        }
        // The same holds for the last group: adding the separator's length to npos would wrap to a
        // small index and start the scan over.
        if (at == std::string::npos) break;
        // The full-width comma takes several bytes in UTF-8, so the step is its byte length. A
        // step of 1 would leave part of the character at the front of the next id.
        from = at + comma.size();
    }
    return any;
}

// The perfect-match mask of a companion by the tables.
long long linksOf(const standin::WorldCharacter& hero, const standin::WorldCompanion& companion)
{
    // The set holds types, not companion ids, since the table's demands name types. A companion on
    // the bench counts just when he is a protector, which is how naming one can complete a match.
    std::set<long long> present;
    for (const auto& c : hero.companions)
        if ((c.position >= 1 && c.position <= 8) || isProtector(hero, c.id)) present.insert(c.typeId);
    long long mask = 0;
    // Link 1 is the lowest bit and link 6 the sixth. If links 1 and 3 hold, the mask is 1 + 4 = 5.
    for (int link = 1; link <= 6; ++link)
        if (linkHolds(companion.typeId, link, present)) mask |= 1LL << (link - 1);
    return mask;
}

// The first item of the item table whose row offers no use: no operation,
// no jump, and no currency the bag never holds.
long long unusableItem()
{
    // Rows are tried in table order, so repeated calls give the same id as long as the table stays
    // the same. UseItemWithoutAUse depends on this: it gives the item in its preparation and looks
    // up its stack again for the command.
    const standin::WorldTable& items = table("XItem");
    for (size_t row = 0; row < items.rows(); ++row) {
        const long long id = number(items.text(row, "id"));
        const bool currency = id <= 40004 || id == 40094 || id == 40095;
        if (!currency && number(items.text(row, "operation")) == 0 && number(items.text(row, "panelType")) == 0)
            return id;
    }
    return 0;
}

// A bench companion put into the second slot, by the design's rule: the
// slot's companion goes to the bench, and the pieces, the magic items but
// the innate one (slot 1) and the mount he wore pass to the newcomer.
Books swapped(const Books& b, Context& c)
{
    standin::WorldCharacter hero = c.hero;
    const long long newcomer = firstBench(hero);
    // No bench companion left (released): the id the command names is held
    // by nobody, and the slot keeps its companion.
    if (newcomer == 0) return refusal(b, c, standin::kWorldCannotNow);
    // This must be read before the loop below changes the positions; afterwards inSlot would find
    // the newcomer. An empty slot gives 0: the newcomer then moves in and no gear changes hands.
    const long long displaced = inSlot(hero, kSlot);
    for (auto& companion : hero.companions) {
        if (companion.id == displaced && displaced != newcomer) companion.position = 0;
        if (companion.id == newcomer) companion.position = kSlot;
    }
    if (displaced != 0 && displaced != newcomer) {
        for (auto& piece : hero.equipment)
            if (piece.wearer == displaced) piece.wearer = newcomer;
        // The wearer changes but the part does not: an item worn in part 2 is in part 2 of the
        // newcomer. An item in part 1 stays with the displaced companion on the bench, and his
        // figures are worked out with it.
        for (auto& magic : hero.magic)
            if (magic.wearer == displaced && magic.part != 1) magic.wearer = newcomer;
        for (auto& horse : hero.horses)
            if (horse.rider == displaced) horse.rider = newcomer;
    }
    return expectHero(b, c, hero);
}

}  // namespace

// The entries are filled by position: name, description, preparation, command, a further field,
// expectation, then optional ones. A nullptr therefore holds a place and cannot be dropped, while
// fields left out at the end take their defaults. Where there is no preparation, the expectation
// has to fit whatever state the hero is in.
std::vector<LedgerCase> bookCases()
{
    return {
        {"EquipTheSecondSlot", "the sword put on the companion of the second slot: his figures, the lineup's power",
         nullptr,
         [](const standin::WorldCharacter& h) {
             return "Equip " + text(inSlot(h, kSlot)) + " " + text(firstOfType(h.equipment, kSword));
         },
         nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             const long long wearer = inSlot(hero, kSlot);
             const long long sword = firstOfType(hero.equipment, kSword);
             // The sword's kind is found in a loop of its own, because the next loop may meet the
             // wearer's old piece before it reaches the sword.
             int type = 0;
             for (const auto& piece : hero.equipment)
                 if (piece.id == sword) type = piece.slot;
             // The wearer's piece of the same kind comes off.
             for (auto& piece : hero.equipment) {
                 // Taking off comes before putting on. If the companion already wears the sword,
                 // the first line clears it and the second gives it back; the other way round it
                 // would end up unworn.
                 if (piece.wearer == wearer && piece.slot == type) piece.wearer = 0;
                 if (piece.id == sword) piece.wearer = wearer;
             }
             return expectHero(b, c, hero);
         }},
        {"EquipMagicTheSecondSlot", "a magic item put in slot 2 of the second slot's companion", nullptr,
         [](const standin::WorldCharacter& h) {
             return "EquipMagic " + text(inSlot(h, kSlot)) + " " + text(idOfType(h.magic, kMagic)) + " 2";
         },
         nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             const long long wearer = inSlot(hero, kSlot);
             const long long id = idOfType(hero.magic, kMagic);
             for (auto& magic : hero.magic) {
                 // The item itself is left out, so wearing it in part 2 already changes nothing.
                 // The second test overwrites wearer and part, which also takes the item from
                 // another companion or from another part.
                 if (magic.wearer == wearer && magic.part == 2 && magic.id != id) {
                     magic.wearer = 0;
                     magic.part = 0;
                 }
                 if (magic.id == id) {
                     magic.wearer = wearer;
                     magic.part = 2;
                 }
             }
             return expectHero(b, c, hero);
         }},
        {"EquipHorseTheSecondSlot", "a mount ridden by the second slot's companion", nullptr,
         [](const standin::WorldCharacter& h) {
             return "EquipHorse " + text(inSlot(h, kSlot)) + " " + text(idOfType(h.horses, kMount));
         },
         nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             const long long rider = inSlot(hero, kSlot);
             const long long id = idOfType(hero.horses, kMount);
             for (auto& horse : hero.horses) {
                 // A companion rides one mount, so his former one becomes free. Since a mount
                 // holds a single rider, writing the new one also takes it from whoever rode it
                 // before.
                 if (horse.rider == rider && horse.id != id) horse.rider = 0;
                 if (horse.id == id) horse.rider = rider;
             }
             return expectHero(b, c, hero);
         }},
        {"ChangeNpcPositionPassesTheGear",
         "a bench companion put into the second slot, whose companion wears a sword, a magic item beside his innate "
         "one and a mount: the gear passes to the newcomer, the innate item stays, the figures follow",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The slot's companion is given one thing for each rule in swapped: a sword, a magic
             // item in part 2 and a mount that must pass on, and an innate item in part 1 that
             // must stay.
             const long long wearer = inSlot(h, kSlot);
             for (auto& piece : h.equipment)
                 if (piece.typeId == kSword) piece.wearer = wearer;
             for (auto& magic : h.magic) {
                 if (magic.typeId == kMagic) {
                     magic.wearer = wearer;
                     magic.part = 2;
                 }
                 if (magic.typeId == kInnate) {
                     magic.wearer = wearer;
                     magic.part = 1;
                 }
             }
             for (auto& horse : h.horses)
                 if (horse.typeId == kMount) horse.rider = wearer;
         },
         [](const standin::WorldCharacter& h) { return "ChangeNpcPosition " + text(firstBench(h)) + " " + text(kSlot); },
         nullptr, swapped},
        {"ChangeNpcPositionIntoTheSecondSlot",
         "the first bench companion put into the second slot: what its companion wore passes to him", nullptr,
         [](const standin::WorldCharacter& h) { return "ChangeNpcPosition " + text(firstBench(h)) + " " + text(kSlot); },
         nullptr, swapped},
        {"DessembleTheSword", "the sword dismantled: unworn, it goes and the award shown is held; worn, refused in "
         "the dismantle screen's words",
         nullptr, [](const standin::WorldCharacter& h) { return "DessembleEquip " + text(firstOfType(h.equipment, kSword)); },
         nullptr,
         [](const Books& b, Context& c) {
             // The state decides between three outcomes: no sword held, a worn sword, and a free
             // one. The first two are refused with different words, so the missing sword is
             // settled before its wearer is looked for.
             const long long sword = firstOfType(c.hero.equipment, kSword);
             // Gone already: named by no screen, refused as any id not held.
             if (sword == 0) return refusal(b, c, standin::kWorldCannotNow);
             for (const auto& piece : c.hero.equipment)
                 if (piece.id == sword && piece.wearer != 0) return refusal(b, c, "已穿戴的装备不能分解");
             // The expected gain is built from the award the command showed. An empty award would
             // simply be expected as no gain, so its absence has to be reported separately.
             if (c.shown.empty()) c.complaints.push_back("no award shown");
             Books e = gained(b, c.shown);
             e.own(kSword, -1);
             return e;
         }},
        {"TheClockClosesTheEvents",
         "a midnight with the client connected, and the events hub's collection goals, treasure exchange and "
         "treasure bowl coming to their end: their switches go off, on the client too",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             clockBeforeMidnight(state, h, 60);
             // Full pools: time brings none of them more.
             h.stamina = 60;
             h.qi = 30;
             h.godStamina = 30;
             // The ends are counted from the world's clock, so they are set after
             // clockBeforeMidnight; set earlier, they would be measured from the old time.
             for (standin::WorldTimedEvent* event : {&state.collectionEvent, &state.treasureEvent, &state.bowlEvent})
                 event->endsAt = state.now() + 30;
         },
         nullptr, nullptr,
         [](const Books& b, Context&) {
             // Just the three switches differ from the books before. This relies on the
             // preparation having filled the pools, as regained stamina or qi would otherwise
             // count as a difference.
             Books e = b;
             // The events that close at their end.
             for (int flag : {2, 10, 19}) e.records["event " + text(flag) + " open"] = "0";
             return e;
         },
         1, nullptr, false, [](const standin::WorldState&) { return 120LL; }, nullptr},
        {"ReleaseSoulFirstBench",
         "the first bench companion released: the merit his row gives, nothing he wore goes with him; a protector "
         "is not released",
         nullptr, [](const standin::WorldCharacter& h) { return "ReleaseSoul " + text(firstBench(h)) + ":0:1"; }, nullptr,
         [](const Books& b, Context& c) {
             const long long id = firstBench(c.hero);
             // firstBench may well return a protector, and after other commands the bench may be
             // empty. Both end in the same refusal, so this test comes before the copy of the hero
             // is changed.
             if (id == 0 || isProtector(c.hero, id)) return refusal(b, c, standin::kWorldCannotNow);
             standin::WorldCharacter hero = c.hero;
             long long type = 0;
             for (const auto& companion : hero.companions)
                 if (companion.id == id) type = companion.typeId;
             leaves(hero, id);
             Books e = expectHero(b, c, hero);
             e.merit += number(cell("XNpc", "id", text(type), "cardMeritNum"));
             e.own(type, -1);
             return e;
         }},
        {"ReleaseSoulOfAWearer",
         "a bench companion who wears a sword released: the sword stays, worn by nobody, and can be dismantled",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             for (auto& piece : h.equipment)
                 if (piece.typeId == kSword) piece.wearer = firstBench(h);
         },
         [](const standin::WorldCharacter& h) { return "ReleaseSoul " + text(firstBench(h)) + ":0:1"; }, nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             // There is no branch for a refusal here: the case needs a start in which the first
             // bench companion exists and is not a protector. The sword he was given stays among
             // the equipment, and leaves sets its wearer to 0.
             const long long id = firstBench(hero);
             long long type = 0;
             for (const auto& companion : hero.companions)
                 if (companion.id == id) type = companion.typeId;
             leaves(hero, id);
             Books e = expectHero(b, c, hero);
             e.merit += number(cell("XNpc", "id", text(type), "cardMeritNum"));
             e.own(type, -1);
             return e;
         }},
        {"SellHorseRidden", "a mount a companion rides released (the mount list offers only the free ones): "
         "refused, the mount kept",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The loop covers the held mounts of this type, so whichever of them idOfType picks
             // for the command has a rider.
             for (auto& horse : h.horses)
                 if (horse.typeId == kMount) horse.rider = inSlot(h, kSlot);
         },
         [](const standin::WorldCharacter& h) { return "SellHorse " + text(idOfType(h.horses, kMount)); }, nullptr,
         [](const Books& b, Context& c) { return refusal(b, c, standin::kWorldCannotNow); }},
        {"UseItemWithoutAUse", "an item whose row offers no use (no button on its bag row) used: refused in the "
         "use's answer, the item kept",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, unusableItem(), 1, pushes); },
         [](const standin::WorldCharacter& h) { return "UseItem " + text(stackOf(h, unusableItem())); }, nullptr,
         [](const Books& b, Context& c) {
             // The refusal is read from the message in the reply to the use, not through refusal.
             // Returning the unchanged books then demands that the item given in the preparation
             // is still held.
             P::UseItem use;
             if (!c.reply("ItemUse", use) || use.message().empty())
                 c.complaints.push_back("the use was not refused in its answer");
             return b;
         }},
        {"ReleaseSoulProtector", "a temple protector released (the release screen lists none): refused, nothing "
         "taken, the temple keeps him",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // Becoming a protector does not move the companion off the bench, so firstBench in
             // the command still names him.
             h.templeAssistants = {firstBench(h)};
         },
         [](const standin::WorldCharacter& h) { return "ReleaseSoul " + text(firstBench(h)) + ":0:1"; }, nullptr,
         [](const Books& b, Context& c) { return refusal(b, c, standin::kWorldCannotNow); }},
        {"ReleaseSoulLineupCompanion", "a lineup companion released: refused, nothing taken", nullptr,
         [](const standin::WorldCharacter& h) { return "ReleaseSoul " + text(inSlot(h, kSlot)) + ":0:1"; }, nullptr,
         [](const Books& b, Context& c) { return refusal(b, c, standin::kWorldCannotNow); }},
        {"ReleaseSoulTheHero", "the hero's own companion released: refused, nothing taken", nullptr,
         [](const standin::WorldCharacter& h) { return "ReleaseSoul " + text(h.companions[0].id) + ":0:1"; }, nullptr,
         [](const Books& b, Context& c) { return refusal(b, c, standin::kWorldCannotNow); }},
        {"SetAssistantFirstBench",
         "the first bench companion made the temple's first protector: his flag, the perfect matches he completes, "
         "and the release screen leaves him out",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // A second bench companion, whom the release screen lists.
             standin::worldGrant(state, h, {{10, 10004, 1}}, nullptr, pushes);
         },
         [](const standin::WorldCharacter& h) { return "SetAssistant 0 " + text(firstBench(h)); }, nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             const long long id = firstBench(hero);
             // The newcomer takes the first place and the others keep theirs: protectors 5 and 7
             // become 9 and 7 when 9 is named. With nobody on the bench the list stays as it is.
             if (id != 0) {
                 if (hero.templeAssistants.empty()) hero.templeAssistants.push_back(id);
                 else hero.templeAssistants[0] = id;
             }
             // expectHero writes no links, so they are added afterwards. They are worked out for
             // the whole company, because a new protector can complete the matches of other
             // companions too.
             Books e = expectHero(b, c, hero);
             for (const auto& companion : hero.companions)
                 e.records["companion " + text(companion.id) + " links"] = text(linksOf(hero, companion));
             return e;
         },
         1, nullptr, false, nullptr,
         [](Context& c) {
             // The screen lists the bench but its protectors (and the hero).
             const std::set<long long> listed = releaseScreenLists();
             // The protectors are read from the world's present state and not from c.hero, which
             // still shows the hero before the command.
             c.world.withState([&](standin::WorldState& state) {
                 const standin::WorldCharacter& h = state.characters.begin()->second;
                 for (const auto& companion : h.companions) {
                     // The comparison goes both ways: a spare companion missing from the list is a
                     // complaint, and so is a listed one who is not spare. The second one granted
                     // in the preparation gives the list someone to show.
                     const bool spare = (companion.position < 1 || companion.position > 8) && !companion.isMain &&
                                        !isProtector(h, companion.id);
                     if (spare && listed.count(companion.id) == 0)
                         c.complaints.push_back("the release screen leaves out the spare companion " + text(companion.id));
                     if (!spare && listed.count(companion.id) > 0)
                         c.complaints.push_back("the release screen lists " + text(companion.id) +
                                                (isProtector(h, companion.id) ? ", a protector" : ", no spare companion"));
                 }
             });
         }},
        {"SetAssistantCompletesAPerfectMatch",
         "a bench 青衣剑仙 made a protector: the hero's perfect match that asks for him holds", [](standin::WorldState& state,
                                                                                                     standin::WorldCharacter& h,
                                                                                                     auto& pushes) {
             standin::worldGrant(state, h, {{10, 10031, 1}}, nullptr, pushes);
         },
         [](const standin::WorldCharacter& h) { return "SetAssistant 0 " + text(companionOfType(h, 10031)); }, nullptr,
         [](const Books& b, Context& c) {
             standin::WorldCharacter hero = c.hero;
             hero.templeAssistants = {companionOfType(hero, 10031)};
             Books e = expectHero(b, c, hero);
             for (const auto& companion : hero.companions)
                 e.records["companion " + text(companion.id) + " links"] = text(linksOf(hero, companion));
             // If the hero's mask were the same with and without the protector, the expectation
             // could be met without a match being completed. The complaint shows that the tables
             // no longer fit the case. The hero is taken to be the first companion.
             if (linksOf(hero, hero.companions[0]) == linksOf(c.hero, c.hero.companions[0]))
                 c.complaints.push_back("the case's protector completes no perfect match of the hero");
             return e;
         }},
        {"CombineBuddaOfALineupCompanion",
         "a fusion whose companion of a kind stands only in the lineup: refused in the fusion screen's words",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The fusion's companions are given first and then those of the first required kind
             // are moved to the lineup, so none of that kind is left on the bench. In the opposite
             // order the newly given one would be missed.
             giveFirstFusion(state, h, pushes);
             const long long first = number(cell("XEvolution", "id", "1", "requirement1"));
             for (auto& companion : h.companions)
                 if (companion.typeId == first) companion.position = 4;
         },
         [](const standin::WorldCharacter&) { return std::string("CombineBudda 1 false"); }, nullptr,
         [](const Books& b, Context& c) { return refusal(b, c, "用于融合的伙伴不能上阵"); }},
        {"CombineBuddaOfAProtector",
         "a fusion that takes a temple protector (the screen asks first): he goes, and the temple names him no more",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             giveFirstFusion(state, h, pushes);
             // The protector can be named only after giveFirstFusion, since companionOfType must
             // find him among the hero's companions.
             h.templeAssistants = {companionOfType(h, number(cell("XEvolution", "id", "1", "requirement1")))};
         },
         [](const standin::WorldCharacter&) { return std::string("CombineBudda 1 false"); }, nullptr,
         [](const Books& b, Context& c) {
             const Books e = firstFusion(b, c);
             // The list is copied out of the world's state after the command. A protector who is
             // absent from the expected companions has been used up by the fusion, so the temple
             // must not name him.
             const std::vector<long long> guards = c.world.withState(
                 [](standin::WorldState& state) { return state.characters.begin()->second.templeAssistants; });
             for (long long id : guards)
                 if (e.companions.count(id) == 0) c.complaints.push_back("the temple names the fused protector " + text(id));
             return e;
         }},
    };
}

}  // namespace ledger
