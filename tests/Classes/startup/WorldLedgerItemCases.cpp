// The cases of what the hero owns: items used in a batch, equipment and
// magic items dismantled, fed and put on, companions ranked down, changed
// in body, recruited, released and fused, the companion-set goals, mounts
// ridden, released and refined, and the companion draws.

#include <algorithm>
#include <set>

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/bag/BagOpen.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/Cards/ShilianchouLayer.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/framework/utils/UIHelper.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// Gives the id of the hero's magic item of that type, the id the commands name it by. The cases
// below take 0 as "holds none" and then expect the books unchanged.
long long magicOf(const standin::WorldCharacter& h, long long type)
{
    return idOfType(h.magic, type);
}

long long pieceOf(const standin::WorldCharacter& h, long long type)
{
    return idOfType(h.equipment, type);
}

long long stonesOf(const standin::WorldCharacter& h, long long type)
{
    return idOfType(h.spiritStones, type);
}

// Companions of these types join the hero, with the pushes that tell the
// client.
void join(standin::WorldState& state, standin::WorldCharacter& h, const std::vector<long long>& types,
          std::vector<standin::StandInGameServer::Step>& pushes)
{
    // Kind 10 is a companion, one of each type here, and drawn() reads the same kind off the
    // cards. The grant goes through the world's own award path, so the companions get their ids
    // there and the caller needs only the types.
    std::vector<standin::WorldAward> awards;
    for (long long type : types) awards.push_back({10, type, 1});
    standin::worldGrant(state, h, awards, nullptr, pushes);
}

// The books with the companion `id` of the hero before replaced by a new
// one of `type` (its id the world's new one), at the same level, rank and
// position, the lineup's power by the tables.
Books replaced(Books books, Context& c, long long id, long long type)
{
    // The new companion is found by difference: its id is in the world now and missing from the
    // books before. So this search must run while `books` still holds the old companions, ahead of
    // the erase below. When nothing new joined, `fresh` stays 0 and the expected books get a
    // companion 0.
    const Books now = c.worldNow();
    long long fresh = 0;
    for (const auto& entry : now.companions)
        if (books.companions.count(entry.first) == 0) fresh = entry.first;
    // A copy of the hero is changed, not c.hero, because the figures are worked out from a whole
    // hero. The old companion keeps its place in the list and takes the new id and type, so its
    // level, rank and position carry over without being copied one by one.
    standin::WorldCharacter hero = c.hero;
    for (auto& companion : hero.companions) {
        if (companion.id != id) continue;
        companion.id = fresh;
        companion.typeId = type;
        // The new body starts at evolution level 0. This must be set before the figures are asked
        // for below, since they are computed from this companion.
        companion.evolveLevel = 0;
    }
    // The old id leaves the companions and the new type is counted here. The count of the old type
    // is left to the caller, which takes it off before calling; the Evolve case does so with
    // own(10001, -1).
    books.companions.erase(id);
    books.own(type, 1);
    // The tables belong to the world's state, so the figures are computed inside withState. Both
    // the companion's figures and the lineup's power are taken from the changed copy `hero`; with
    // c.hero they would still describe the old body.
    return c.world.withState([&](standin::WorldState& state) {
        for (const auto& companion : hero.companions) {
            if (companion.id != fresh) continue;
            const standin::WorldFigures f = standin::worldCompanionFigures(state.tables(), companion, &hero);
            books.companions[fresh] = {f.attack, f.defence, f.power, companion.potential, 0};
        }
        books.power = standin::worldBattlePower(state.tables(), hero);
        return books;
    });
}

// The books after a draw: what the draw's card shows (its reply's awards),
// the companions that joined with their figures and the lineup's power.
Books drawn(const Books& b, Context& c, Books e)
{
    // A single draw and a ten-draw answer with different messages. The single one is asked for
    // first, the ten-draw's only if there is none, so one function serves both commands.
    P::RecruitNpc one;
    P::RecruitNpcsList ten;
    std::vector<standin::WorldAward> cards;
    if (c.reply("DataRecruitNpc", one)) cards = awardsOf(one.awardlist());
    else if (c.reply("DataShilianchou", ten)) cards = awardsOf(ten.awardlist());
    // With no reply of either sort, or an empty one, the complaint is noted and the rest still
    // runs; the expected books then gain no stone and no owned type from the cards.
    if (cards.empty()) c.complaints.push_back("the draw shows no card");
    // Kind 2 is spirit stones and kind 10 a companion; a card of another kind adds nothing to the
    // books here. One card of kind 2 with count 5 adds five stones of its type.
    for (const standin::WorldAward& a : cards) {
        if (a.kind == 2) e.stone(a.typeId, a.count);
        if (a.kind == 10) e.own(a.typeId, a.count);
    }
    // `b` is the books before the draw and `e` the same books with the price already taken, which
    // is why both are passed. An id absent from `b` is a companion that joined. Its id and figures
    // are copied from the world as it stands now, so what a draw case really tests is the cards
    // against the owned counts and stones, and the price.
    const Books now = c.worldNow();
    for (const auto& entry : now.companions)
        if (b.companions.count(entry.first) == 0) e.companions[entry.first] = entry.second;
    e.power = now.power;
    return e;
}

// The price a draw row of the shop shows for a paid draw of `grade`.
long long drawPrice(int grade)
{
    // The price is read off a real row of the draw screen, built for this and filled with the
    // grade, so the case charges what a player would see. A row that does not load, or one without
    // a price label, gives 0, which the paid draw's case reports.
    auto* row = dynamic_cast<CardsCell*>(UIHelper::getCCBLayer("mmb/", "CardsCell", CardsCellLoader::loader(), nullptr));
    if (row == nullptr) return 0;
    row->setData(marmot::MMString::create(std::to_string(grade)));
    return row->getPriceLabel() ? number(row->getPriceLabel()->getString()) : 0;
}

// A magic item type's quality by the magic item table.
long long magicQuality(long long type)
{
    // The table keeps its cells as text, so the quality passes through number(). The values used
    // below are 0, 1 and 2 for the feeding amounts and 0 to 5 for the experience columns.
    return number(cell("XMagic", "id", std::to_string(type), "quality"));
}

// The experience a magic item of `quality` needs in all to stand at `level`,
// by the experience table (row level - 1, its last row past it).
long long magicExpToReach(long long quality, long long level)
{
    // The order matters: the index is the item's quality, 0 for the first column to 5 for the
    // last. A column moved here would give every item of that quality another's level curve.
    static const char* const columns[] = {"talismanEXPD", "talismanEXPB", "talismanEXPY",
                                          "talismanEXPJ", "talismanEXPS", "talismanEXPSS"};
    const standin::WorldTable& exp = table("XMagicExp");
    // The level and row checks come before the arithmetic below because it is unsigned: level 0 or
    // an empty table would wrap round to a huge row number instead of going negative.
    if (quality < 0 || quality > 5 || level < 1 || exp.rows() == 0) return 0;
    // Level 1 reads row 0 and level 5 row 4. In a table of three rows level 5 reads row 2, the
    // last one.
    const size_t row = std::min(static_cast<size_t>(level - 1), exp.rows() - 1);
    return number(exp.text(row, columns[quality]));
}

// The books after `materials` are fed into `target`, as the feeding screen
// previews it: each unworn material other than the target brings 25, 100
// or 400 by its quality (丙 and below, 乙, 甲) and the experience it holds,
// and the target's level follows its quality's experience column up to the
// table's last level. Without a target or a material nothing changes.
Books fed(const Books& b, Context& c, long long target, const std::vector<long long>& materials)
{
    // The pointer looks into c.hero.magic itself, the hero as it was before the feeding. It stays
    // good because nothing here changes that list.
    const standin::WorldMagic* fedItem = nullptr;
    for (const auto& magic : c.hero.magic)
        if (magic.id == target) fedItem = &magic;
    if (fedItem == nullptr) return b;
    Books e = b;
    long long gained = 0;
    int eaten = 0;
    for (long long id : materials) {
        // Each id is looked up in the hero's list, so an id the hero does not hold, 0 included,
        // brings nothing. An id listed twice would count twice; both callers list an id once.
        for (const auto& magic : c.hero.magic) {
            if (magic.id != id || id == target || magic.wearer != 0) continue;
            const long long quality = magicQuality(magic.typeId);
            // A material of quality 1 that holds 30 brings 130, one of quality 0 that holds
            // nothing brings 25. From quality 3 up a material brings just the experience it holds.
            gained += (quality == 0 ? 25 : quality == 1 ? 100 : quality == 2 ? 400 : 0) + magic.exp;
            e.own(magic.typeId, -1);
            ++eaten;
        }
    }
    // When no material passed the checks above, the books go back untouched, without the two
    // records below.
    if (eaten == 0) return b;
    const long long quality = magicQuality(fedItem->typeId);
    // The experience is a running total, not what is left over since the last level. It is
    // therefore compared with each level's total need, and nothing is taken off as the level
    // rises.
    const long long exp = fedItem->exp + gained;
    long long level = fedItem->level;
    // The number of rows is also the highest level. The loop below asks for the next level's need,
    // so an item at level 3 is measured against level 4, which is row 3, and one large meal can
    // lift it several levels. With an empty table this is 0 and the level stays as it was.
    const long long last = static_cast<long long>(table("XMagicExp").rows());
    while (level < last && exp >= magicExpToReach(quality, level + 1)) ++level;
    // The target stays owned, so its type's count is left alone; only its experience and level
    // change. Both are written as text under the item's id, in the form "magic 12 exp" and "magic
    // 12 level".
    e.records["magic " + std::to_string(target) + " exp"] = std::to_string(exp);
    e.records["magic " + std::to_string(target) + " level"] = std::to_string(level);
    return e;
}

// A text the cases made from a table's rows name themselves with, kept for
// the life of the cases.
const char* kept(const std::string& text)
{
    // The cases keep bare pointers to these texts, so the strings must not move or die. A set
    // never moves its elements when others are added, and being static it lives to the program's
    // end. A vector of strings could move them and leave earlier pointers dangling. The same text
    // given twice yields the same pointer.
    static std::set<std::string> texts;
    return texts.insert(text).first->c_str();
}

// The list is taken by value, so the caller's awards keep their counts. An award of 2 opened 3
// times becomes one award of 6, not three awards.
std::vector<standin::WorldAward> timesOver(std::vector<standin::WorldAward> awards, int times)
{
    for (standin::WorldAward& a : awards) a.count *= times;
    return awards;
}

// What opening or using one of an item gives by its row: a gift pack's
// contents, else the rewards its chest popup shows.
std::vector<standin::WorldAward> rowAward(const std::string& type)
{
    // A cell of a single character is treated like an empty one: only a text of two characters or
    // more counts as a gift pack's contents. Otherwise the rewards shown on the popup stand in its
    // place.
    std::string award = cell("XItem", "id", type, "awardToString");
    if (award.size() <= 1) award = cell("XItem", "id", type, "awardShowString");
    return standin::worldAwards(award);
}

// The key is named in the chest's own row, so the cases with keys follow the table and hold no key
// type of their own.
long long keyOf(long long chest)
{
    return number(cell("XItem", "id", std::to_string(chest), "consumeItemId"));
}

// The ingots the chest popup asks under its once (0) or batch (1) button
// for the hero's chest of `type`, as the player reads them (0 when it asks
// keys: "1/3").
long long chestPopupIngots(long long type, int button)
{
    // The chest is looked up in the client's bag, not in the world's state. So the chests and keys
    // a case gives must have reached the client before this is asked, or the answer is 0.
    Person* me = PersonManager::shareManager()->getMe();
    sClient::Item* chest = me ? me->getItemByType(std::to_string(type)) : nullptr;
    auto* popup = dynamic_cast<BagOpen*>(UIHelper::getCCBLayer("mmb/", "BagOpen", BagOpenLoader::loader(), nullptr,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    // All three must be there before the popup is filled: the hero's chest, the popup itself and
    // the node that holds its buttons.
    if (chest == nullptr || popup == nullptr || popup->getBtnNode() == nullptr) return 0;
    popup->setData(chest);
    // The label is reached by tags: under the button node the child tagged with the button's
    // number, in it the child tagged 0, in that the label tagged 1. Each step passes a null on, so
    // a change of layout ends in 0 and not in a crash.
    marmot::MMNode* cost = popup->getBtnNode()->getChildByTag(button);
    marmot::MMNode* group = cost ? cost->getChildByTag(0) : nullptr;
    auto* label = group ? dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(1)) : nullptr;
    // The order of the two tests matters. A missing `cost` leaves `label` null as well, so by the
    // time isVisible() is called `cost` is known to exist. A hidden price counts as no price.
    if (label == nullptr || !cost->isVisible()) return 0;
    const std::string text = label->getString();
    // A slash marks keys held against keys needed, so "1/3" gives 0, while a plain "60" gives 60.
    return text.find('/') == std::string::npos ? number(text) : 0;
}

// A case for every item the bag offers to open or use on its own row
// (operations 1 to 3, no jump): one of it (and its key) in a bag of a hero
// of the level its row asks, used as the row's button uses it. It goes, and
// what its row gives (a gift pack's contents, a chest's rewards) or, for a
// pill, what the use shows is held; a use that shows nothing gained is a
// button that leads nowhere.
void addUsesOfTheItemTable(std::vector<LedgerCase>& cases)
{
    // The cases come from the table's rows, so an item added to the table with such an operation
    // gets its case without any change here.
    const standin::WorldTable& items = table("XItem");
    for (size_t row = 0; row < items.rows(); ++row) {
        const long long operation = number(items.text(row, "operation"));
        // A row with a panelType above 0 is a jump to another screen, so pressing its button would
        // not use the item and there would be nothing to compare.
        if (operation < 1 || operation > 3 || number(items.text(row, "panelType")) > 0) continue;
        const std::string id = items.text(row, "id");
        const long long type = number(id);
        const long long key = number(items.text(row, "consumeItemId"));
        const int level = static_cast<int>(number(items.text(row, "useLv")));
        const std::string what = items.text(row, "name") + " (\"" + items.text(row, "description") + "\")";
        // The name and the sentence are built for each row and would vanish at the end of the
        // round, hence kept(). The lambdas run later still, so they capture copies of the row's
        // values and not references to the loop's variables.
        cases.push_back(
            {kept("UseFromTheBag" + id), kept("one " + what + " used from the bag: it goes, what it gives is held"),
             [=](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
                 // The level is only ever raised. A hero already above the row's level keeps his
                 // own, so an item for level 10 leaves a hero of level 30 at 30.
                 h.level = std::max(h.level, level);
                 give(state, h, type, 1, pushes);
                 // The key is given as well, so that the use is paid with it; the expectation
                 // below takes one key away and no ingots.
                 if (key > 0) give(state, h, key, 1, pushes);
             },
             [type](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, type)); }, nullptr,
             [=](const Books& b, Context& c) {
                 // The costs come off first, then the gain is added. For operation 2 the gain is
                 // whatever the use showed, as the row does not fix it here; for 1 and 3 it is
                 // what the row promises, so a use that shows one thing and gives another is
                 // caught.
                 Books e = b;
                 e.add(type, -1);
                 if (key > 0) e.add(key, -1);
                 if (c.shown.empty()) c.complaints.push_back(what + " used: nothing gained was shown");
                 return gained(e, operation == 2 ? c.shown : rowAward(id));
             }});
    }
}

}  // namespace

// Each entry reads in the same order: the case's name, what it claims, a setup of the world or
// nullptr, the command made from the hero, a number read from the screen beforehand or nullptr,
// and the books expected afterwards. The number read arrives as c.shownPrice. Refused actions end
// in `nothing`. The ids in a command are those of the hero's own stacks, pieces or companions,
// looked up by type, so no case depends on the ids the world deals out.
std::vector<LedgerCase> itemCases()
{
    std::vector<LedgerCase> cases = {
        {"UseItemInBatch", "three small stamina pills used at once: the stamina they show, three pills fewer",
         nullptr, [](const standin::WorldCharacter& h) { return "UseItemInBatch " + std::to_string(stackOf(h, 40006)) + " 3"; },
         nullptr,
         [](const Books& b, Context& c) {
             // With fewer than three pills in the bag the batch cannot go through, so the books
             // are expected to stay as they were.
             auto held = b.bag.find(40006);
             if (held == b.bag.end() || held->second < 3) return b;
             Books e = b;
             e.add(40006, -3);
             // The shown awards are added to empty books, so the stamina read there comes from the
             // use alone and not from what the hero had already.
             if (gained(Books(), c.shown).stamina <= 0) c.complaints.push_back("no stamina shown");
             return gained(e, c.shown);
         }},
        {"UseItemInBatchTooMany", "more pills used at once than the bag holds: refused", nullptr,
         [](const standin::WorldCharacter& h) { return "UseItemInBatch " + std::to_string(stackOf(h, 40006)) + " 99"; },
         nullptr, nothing},
        {"DessembleEquip", "an unworn piece dismantled: the piece goes, the award shown is held", nullptr,
         [](const standin::WorldCharacter& h) { return "DessembleEquip " + std::to_string(pieceOf(h, 30002)); }, nullptr,
         [](const Books& b, Context& c) {
             // The piece is taken off by its type, while the award is not worked out here:
             // shownHeld() books what the screen showed, and the case tests that the hero really
             // holds it.
             Books e = b;
             e.own(30002, -1);
             return shownHeld(e, c);
         }},
        {"DessembleEquipOfABetterQuality", "a piece of quality 1 dismantled: more pills than the lowest, as the prompt says",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // 青钢剑, quality 1, given as an award gives it.
             standin::worldGrant(state, h, {{5, 30004, 1}}, nullptr, pushes);
         },
         [](const standin::WorldCharacter& h) { return "DessembleEquip " + std::to_string(pieceOf(h, 30004)); }, nullptr,
         [](const Books& b, Context& c) {
             // The lowest quality yields two pills; the prompt says a better
             // piece yields more.
             long long pills = 0;
             // The sum runs over all the awards shown, whatever their type. A total of 2 draws a
             // complaint and 3 passes; the exact yield is not fixed here, only that it beats the
             // lowest quality's.
             for (const standin::WorldAward& a : c.shown) pills += a.count;
             if (pills <= 2) c.complaints.push_back("a quality 1 piece yields " + std::to_string(pills) + " pills");
             Books e = b;
             e.own(30004, -1);
             return shownHeld(e, c);
         }},
        {"DessembleEquipAll", "every unworn piece of a tab dismantled at once: the pieces go, the award is held",
         nullptr, [](const standin::WorldCharacter&) { return std::string("DessembleEquip 0 true null"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // The pieces are picked by wearer alone, with no look at the tab. Several pieces of
             // one type each take one off that type's count.
             for (const auto& piece : c.hero.equipment)
                 if (piece.wearer == 0) e.own(piece.typeId, -1);
             return shownHeld(e, c);
         }},
        {"DessembleEquipWorn", "a worn piece dismantled: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { wearSword(state, h, pushes); },
         [](const standin::WorldCharacter& h) { return "DessembleEquip " + std::to_string(swordOf(h)); }, nullptr, nothing},
        {"DessembleMagic", "an unworn magic item dismantled: it goes, the award shown is held", nullptr,
         [](const standin::WorldCharacter& h) { return "DessembleMagic " + std::to_string(magicOf(h, 20003)); }, nullptr,
         [](const Books& b, Context& c) {
             // Gone already, or worn: the list offers neither.
             const long long id = magicOf(c.hero, 20003);
             // The item is matched by id and not by type, so the worn test falls on the very one
             // that the command named.
             for (const auto& magic : c.hero.magic)
                 if (magic.id == id && magic.wearer != 0) return b;
             if (id == 0) return b;
             Books e = b;
             e.own(20003, -1);
             return shownHeld(e, c);
         }},
        {"EquipMagic", "a magic item put on the hero's own companion: the figures its table gives", nullptr,
         [](const standin::WorldCharacter& h) {
             return "EquipMagic " + std::to_string(h.companions[0].id) + " " + std::to_string(magicOf(h, 20003)) +
                    " 1";
         },
         nullptr,
         [](const Books& b, Context& c) {
             // The item is put on in a copy of the hero and the figures are then worked out from
             // that copy, so the case knows the expected result without asking the world for the
             // outcome. The loop marks all items of type 20003, so it counts on the hero holding
             // just one.
             standin::WorldCharacter hero = c.hero;
             for (auto& magic : hero.magic)
                 if (magic.typeId == 20003) {
                     // The wearer and the part repeat the command's arguments: the first
                     // companion's id and the closing 1. If the command changes, these must change
                     // with it.
                     magic.wearer = hero.companions[0].id;
                     magic.part = 1;
                 }
             Books e = b;
             return c.world.withState([&](standin::WorldState& state) {
                 const standin::WorldFigures f =
                     standin::worldCompanionFigures(state.tables(), hero.companions[0], &hero);
                 // The entry is changed in place through a reference. Only attack, defence and
                 // power are written, so the companion's rank and evolution level stay as the
                 // books before had them.
                 Figures& g = e.companions[hero.companions[0].id];
                 g.attack = f.attack;
                 g.defence = f.defence;
                 g.power = f.power;
                 e.power = standin::worldBattlePower(state.tables(), hero);
                 return e;
             });
         }},
        {"LvUpMagic", "a magic item fed another: the material goes, the experience and level the feeding screen "
         "previews", nullptr,
         [](const standin::WorldCharacter& h) {
             // The target comes first and the material second. The expectation passes them to
             // fed() in the same order; swapped, the wrong item would be eaten.
             return "LvUpMagic " + std::to_string(magicOf(h, 20004)) + " " + std::to_string(magicOf(h, 20003));
         },
         nullptr,
         [](const Books& b, Context& c) { return fed(b, c, magicOf(c.hero, 20004), {magicOf(c.hero, 20003)}); }},
        {"LvUpMagicAll", "a magic item fed every unworn one up to 乙 (the screen's first bound): they go, its "
         "experience and level as the feeding screen previews them", nullptr,
         [](const standin::WorldCharacter& h) { return "LvUpMagicAll " + std::to_string(magicOf(h, 20004)) + " 1"; }, nullptr,
         [](const Books& b, Context& c) {
             const long long target = magicOf(c.hero, 20004);
             std::vector<long long> materials;
             // The bound 1 is the same as the command's last argument. Items of quality 0 and 1
             // are eaten, bringing 25 and 100 besides what they hold; one of quality 2 stays. The
             // target is left out even though its own quality may lie within the bound.
             for (const auto& magic : c.hero.magic)
                 if (magic.id != target && magic.wearer == 0 && magicQuality(magic.typeId) <= 1) materials.push_back(magic.id);
             return fed(b, c, target, materials);
         }},
        {"ReduceActorRank", "a rank taken back from 山野村夫: the rank's items returned, the figures of rank 0",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The rank is written straight into the world, so the companion's changed figures
             // must be pushed to the client by hand. The lineup's power is pushed after the loop,
             // when the new rank already counts in it.
             for (auto& companion : h.companions) {
                 if (companion.typeId != 10001) continue;
                 companion.potential = 1;
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), companion, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter& h) { return "ReduceActorRank " + std::to_string(companionOfType(h, 10001)); },
         nullptr,
         [](const Books& b, Context& c) {
             // Changed in body, 山野村夫 is no more.
             const long long id = companionOfType(c.hero, 10001);
             if (id == 0) return b;
             // What comes back is what the table asks for rank 1, the rank being given up, and not
             // the cost of the next one.
             Books e = gained(b, standin::worldAwards(cell("XNpc", "id", "10001", "gradeNeedStr1")));
             // The companion is figured anew at rank 0 with the evolution level it had in the
             // books before, so only the rank makes a difference.
             return c.world.withState([&](standin::WorldState& state) {
                 return refigured(e, state, c.hero, id, 0, static_cast<int>(b.companions.at(id).evolve));
             });
         }},
        {"ReduceActorRankAtZero", "a rank taken back at rank 0: refused", nullptr,
         [](const standin::WorldCharacter& h) { return "ReduceActorRank " + std::to_string(companionOfType(h, 10001)); },
         nullptr, nothing},
        {"Evolve", "a companion at its kind's last evolution level changes body: the table's target",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             for (auto& companion : h.companions) {
                 if (companion.typeId != 10001) continue;
                 // The level is read from the kind's own row, so the companion stands exactly at
                 // the point where the change is allowed. EvolveEarly sends the same command
                 // without this setup and is refused.
                 companion.evolveLevel = static_cast<int>(number(cell("XNpc", "id", "10001", "evoluationLevel")));
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), companion, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter& h) { return "Evolve " + std::to_string(companionOfType(h, 10001)); }, nullptr,
         [](const Books& b, Context& c) {
             // Without a companion of this type there is nothing to change, and the lookup by id
             // in replaced() would have no old entry to work on.
             if (companionOfType(c.hero, 10001) == 0) return b;
             Books e = b;
             // The old type is taken off here because replaced() counts only the new one.
             e.own(10001, -1);
             return replaced(e, c, companionOfType(c.hero, 10001),
                             number(cell("XNpc", "id", "10001", "evoluationTargetId")));
         }},
        {"EvolveEarly", "a change of body before the kind's last evolution level: refused", nullptr,
         [](const standin::WorldCharacter& h) { return "Evolve " + std::to_string(companionOfType(h, 10001)); }, nullptr,
         nothing},
        {"RecruitBySpirit", "a companion recruited with spirit stones: the table's stones", nullptr,
         [](const standin::WorldCharacter& h) { return "RecruitBySpirit " + std::to_string(stonesOf(h, 10011)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // The command names the stack of stones, but the number to pay comes from the
             // companion's row in the table. The stones left over stay in the stack.
             e.stone(10011, -number(cell("XNpc", "id", "10011", "spiritToRecruit")));
             e.own(10011, 1);
             const Books now = c.worldNow();
             for (const auto& entry : now.companions)
                 if (b.companions.count(entry.first) == 0) e.companions[entry.first] = entry.second;
             // `e` started as a copy of `b` and can only have gained companions, so equal sizes
             // mean that nobody joined.
             if (e.companions.size() == b.companions.size()) c.complaints.push_back("no companion joined");
             e.power = now.power;
             return e;
         }},
        {"RecruitBySpiritShort", "a recruit short of the table's stones: refused", nullptr,
         [](const standin::WorldCharacter& h) { return "RecruitBySpirit " + std::to_string(stonesOf(h, 10003)); }, nullptr,
         nothing},
        {"ReleaseSoulCompanion", "a bench companion released: the merit its table row gives", nullptr,
         [](const standin::WorldCharacter& h) {
             // The first companion on the bench who is not the main one is chosen. The expectation
             // below walks the same list with the same test, so both speak of the same companion.
             // The command's 0 marks a companion and the 1 is how many; the stones' case sends 1
             // and 4 there.
             for (const auto& companion : h.companions)
                 if (companion.position == 0 && !companion.isMain) return "ReleaseSoul " + std::to_string(companion.id) + ":0:1";
             // With nobody on the bench the command goes out without a target, and the
             // expectation's loop then finds nobody either and leaves the books unchanged.
             return std::string("ReleaseSoul");
         },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             for (const auto& companion : c.hero.companions) {
                 if (companion.position != 0 || companion.isMain) continue;
                 e.merit += number(cell("XNpc", "id", std::to_string(companion.typeId), "cardMeritNum"));
                 e.own(companion.typeId, -1);
                 e.companions.erase(companion.id);
                 // One release takes one companion. Without the break everybody on the bench would
                 // be counted as gone.
                 break;
             }
             return e;
         }},
        {"ReleaseSoulStones", "spirit stones released: the merit their table row gives a stone", nullptr,
         [](const standin::WorldCharacter& h) { return "ReleaseSoul " + std::to_string(stonesOf(h, 10003)) + ":1:4"; }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.stone(10003, -4);
             // The table gives the merit of a single stone, so the four named in the command bring
             // four times that.
             e.merit += 4 * number(cell("XNpc", "id", "10003", "spiritMeritNum"));
             return e;
         }},
        {"CombineBudda", "a fusion with every companion of its recipe: the recipe's pills, the target joins",
         giveFirstFusion, [](const standin::WorldCharacter&) { return std::string("CombineBudda 1 false"); }, nullptr,
         firstFusion},
        {"CombineBuddaShort", "a fusion missing two companions of its recipe: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // Only the recipe's first companion joins. The rest of the recipe stays missing,
             // which is what the refusal rests on.
             join(state, h, {number(cell("XEvolution", "id", "1", "requirement1"))}, pushes);
             give(state, h, 40020, 5, pushes);
         },
         [](const standin::WorldCharacter&) { return std::string("CombineBudda 1 true"); }, nullptr, nothing},
        {"TakeTianYuanAward", "a companion-set goal with its companions: the goal table's awards",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The goal's three companions are read from its row, so the setup follows the table
             // if the set changes.
             std::vector<long long> needs;
             for (const char* column : {"Npc1", "Npc2", "Npc3"})
                 needs.push_back(number(cell("XRewardRelation", "id", "1", column)));
             join(state, h, needs, pushes);
         },
         [](const standin::WorldCharacter&) { return std::string("TakeTianYuanAward 1"); }, nullptr,
         [](const Books& b, Context&) {
             // Both awards are built from the goal's row as type, id and count. The case therefore
             // holds the world to the table, and not merely to what the screen happened to show.
             const std::vector<standin::WorldAward> awards = {
                 {static_cast<int>(number(cell("XRewardRelation", "id", "1", "award1Type"))),
                  number(cell("XRewardRelation", "id", "1", "award1ID")),
                  static_cast<int>(number(cell("XRewardRelation", "id", "1", "awardCount1")))},
                 {static_cast<int>(number(cell("XRewardRelation", "id", "1", "award2Type"))),
                  number(cell("XRewardRelation", "id", "1", "award2ID")),
                  static_cast<int>(number(cell("XRewardRelation", "id", "1", "awardCount2")))}};
             return gained(b, awards);
         }},
        {"TakeTianYuanAwardIncomplete", "a companion-set goal without its companions: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeTianYuanAward 1"); }, nullptr, nothing},
        {"EquipHorse", "a mount ridden by the hero's own companion: nothing taken", nullptr,
         [](const standin::WorldCharacter& h) {
             return "EquipHorse " + std::to_string(h.companions[0].id) + " " + std::to_string(horseOf(h, 60010));
         },
         nullptr, nothing},
        {"SellHorse", "a mount released: it goes, the silver shown is held", nullptr,
         [](const standin::WorldCharacter& h) { return "SellHorse " + std::to_string(horseOf(h, 60010)); }, nullptr,
         [](const Books& b, Context& c) {
             // Gone already; ridden, the list does not offer it.
             const long long id = horseOf(c.hero, 60010);
             for (const auto& horse : c.hero.horses)
                 if (horse.id == id && horse.rider != 0) return b;
             if (id == 0) return b;
             Books e = b;
             e.own(60010, -1);
             return shownHeld(e, c);
         }},
        {"RefreshHorseGeniusFree", "a free refine of a mount's talent: nothing taken, one of the day's refines", nullptr,
         [](const standin::WorldCharacter& h) { return "RefreshHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1 false"; },
         [] {
             // The number read here is not a price but a count of the day's refines. Above 0 the
             // screen still offers a free one, and the expectation complains otherwise.
             Person* me = PersonManager::shareManager()->getMe();
             return me ? static_cast<long long>(me->getTodayRefreshHorseGeniusCount()) : 0LL;
         },
         [](const Books& b, Context& c) {
             if (c.shownPrice <= 0) c.complaints.push_back("the talent screen offers no free refine today");
             return b;
         }},
        {"RefreshHorseGeniusPaid", "a paid refine of a mount's talent: the price the talent screen asks",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 1000; },
         [](const standin::WorldCharacter& h) { return "RefreshHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1 true"; },
         [] { return static_cast<long long>(HorseScreens::kRefinePrice); },
         [](const Books& b, Context& c) {
             // Without the mount the refine cannot happen, so no price is expected to be taken.
             if (horseOf(c.hero, 60010) == 0) return b;
             Books e = b;
             e.ingots -= c.shownPrice;
             return e;
         }},
        {"RefreshHorseGeniusPaidShort", "a paid refine short of the talent screen's price: refused", nullptr,
         [](const standin::WorldCharacter& h) { return "RefreshHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1 true"; },
         nullptr, nothing},
        {"RefreshHorseGeniusPromisedGold", "the refine the talent screen says is sure to bring a gold talent: grade 4 or more",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The world's counter is set so that the very next refine is the promised one, and
             // the screen has to say 1 as well.
             h.horseGoldIn = 1;
             h.dollar = 1000;
         },
         [](const standin::WorldCharacter& h) { return "RefreshHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1 true"; },
         // The refines the screen says are left to the promised one.
         [] {
             // The count to the promise takes the place of a price here, which is why the cost
             // further down is taken from the screen's constant and not from c.shownPrice.
             Person* me = PersonManager::shareManager()->getMe();
             return me ? static_cast<long long>(me->getHorseGeniusInterfereCount()) : 0LL;
         },
         [](const Books& b, Context& c) {
             if (c.shownPrice != 1) c.complaints.push_back("the screen promises it in " + std::to_string(c.shownPrice) + " refines");
             P::RefreshHorseGenius reply;
             // A missing reply is read as talent 0, so it ends in the same complaint as a talent
             // of too low a quality.
             const long long talent = c.reply("DataRefreshHorseGenius", reply) ? reply.geniusid() : 0;
             if (talent <= 0 || number(cell("XTalent", "id", std::to_string(talent), "quality")) < 4)
                 c.complaints.push_back("the promised refine brought talent " + std::to_string(talent) + ", no gold one");
             // The promise starts again, and the screen says so.
             Person* me = PersonManager::shareManager()->getMe();
             // This is read after the refine. The client's counter must be back at the full count;
             // one still standing at 1 or 0 would promise the next gold talent too soon.
             if (me == nullptr || me->getHorseGeniusInterfereCount() != standin::kWorldGoldTalentRefines)
                 c.complaints.push_back("the screen does not promise the next gold talent anew");
             Books e = b;
             e.ingots -= HorseScreens::kRefinePrice;
             return e;
         }},
        {"ActivateHorseGenius", "a mount's talent activated: the price its prompt asks",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 5000; },
         [](const standin::WorldCharacter& h) { return "ActivateHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1"; },
         [] { return static_cast<long long>(HorseScreens::kActivatePrice); },
         [](const Books& b, Context& c) {
             if (horseOf(c.hero, 60010) == 0) return b;
             Books e = b;
             e.ingots -= c.shownPrice;
             return e;
         }},
        {"RecruitNpcFree", "the lowest grade's free draw: the companion or stones shown are held",
         nullptr, [](const standin::WorldCharacter&) { return std::string("RecruitNpc 0 true"); }, nullptr,
         [](const Books& b, Context& c) { return drawn(b, c, b); }},
        {"RecruitNpcFreeNotDue", "a free draw before it is due: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) { h.nextFreeDrawAt[0] = state.now() + 600; },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 0 true"); }, nullptr, nothing},
        {"RecruitNpcPaid", "a paid draw of the middle grade: the price its row shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 2000; },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 1 false"); }, [] { return drawPrice(1); },
         [](const Books& b, Context& c) {
             if (c.shownPrice <= 0) c.complaints.push_back("the draw row shows no price");
             Books e = b;
             // The price is the one read from the row before the draw, so a world that charges
             // anything else shows up as a difference in ingots.
             e.ingots -= c.shownPrice;
             return drawn(b, c, e);
         }},
        {"RecruitNpcTopGradePromise", "the top-grade draw its screen says is sure to bring a 甲级 companion: one of quality 3 or more",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.dollar = 5000;
             // Six draws are counted already, so the seventh is the promised one. The pool's own
             // next companion would be too low, so only the promise can make this case pass.
             h.topDrawCounter = 6;
             h.draws = 1;  // the pool's next is of quality 2
             // The counter was changed behind the client's back. Without this push the screen
             // would go on counting from the old value and the check for 1 would fail.
             pushes.push_back(standin::worldRecruitInfo(state, h));
         },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 2 false"); },
         // The draws the screen says are left to the promised one.
         [] {
             Person* me = PersonManager::shareManager()->getMe();
             // The promise comes round every seven draws: a count of 6 gives 1 left, 0 gives 7,
             // and 7 gives 7 again because a new round has begun.
             return me ? 7 - me->getHighrecruititemcount() % 7 : 0LL;
         },
         [](const Books& b, Context& c) {
             if (c.shownPrice != 1) c.complaints.push_back("the screen promises it in " + std::to_string(c.shownPrice) + " draws");
             P::RecruitNpc reply;
             // Only a reply with exactly one award is read for its companion; anything else leaves
             // type 0, which is reported as a broken promise.
             const long long type = c.reply("DataRecruitNpc", reply) && reply.awardlist_size() == 1
                                        ? static_cast<long long>(reply.awardlist(0).shadowentity().typeid_())
                                        : 0;
             if (type == 0 || number(cell("XNpc", "id", std::to_string(type), "quality")) < 3)
                 c.complaints.push_back("the promised draw brought " + std::to_string(type) + ", no 甲级 companion");
             Books e = b;
             // c.shownPrice holds the draws left in this case, so the price is read from the top
             // grade's row here.
             e.ingots -= drawPrice(2);
             return drawn(b, c, e);
         }},
        {"RecruitNpcWithAToken", "a paid draw with the grade's token: the token, no ingots",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, 40021, 1, pushes); },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 0 false"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // Only the token is taken off. As no ingots are booked, a world that charged both
             // would be caught.
             e.add(40021, -1);
             return drawn(b, c, e);
         }},
        {"RecruitNpcPaidShort", "a paid draw short of the row's price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 10; },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 1 false"); }, nullptr, nothing},
        {"RecruitNpcInBatch", "ten top-grade draws: the free draw first, the rest at the ten-draw's price",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 30000; },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpcInBatch 2"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // The top grade's free draw is due: nine are paid.
             e.ingots -= 9 * ShilianchouLayer::kBatchUnitPrice;
             return drawn(b, c, e);
         }},
        {"UseKeyedChestWithoutItsKey", "a chest that takes a key opened without one: the ingots its popup asks",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, keyedChest(), 1, pushes); },
         [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, keyedChest())); },
         [] { return chestPopupIngots(keyedChest(), 0); },
         [](const Books& b, Context& c) {
             if (c.shownPrice <= 0) c.complaints.push_back("the chest popup asks no ingots for the missing key");
             Books e = b;
             // The price goes into two books: the ingots held and the ingots spent. A chest that
             // asks 20 and holds 50 leaves the hero 30 richer, yet 20 more are spent; from the
             // balance alone the spending could not be told.
             e.ingots -= c.shownPrice;
             // Counted though the chest gives more ingots back.
             e.spent += c.shownPrice;
             e.add(keyedChest(), -1);
             return gained(e, rowAward(std::to_string(keyedChest())));
         }},
        {"UseKeyedChestsInBatchShortOfKeys", "three keyed chests opened at once with one key: the batch's ingots the "
         "popup asks, the key kept",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // Three chests against one key: too few for the batch, so the popup asks ingots under
             // its batch button.
             give(state, h, keyedChest(), 3, pushes);
             give(state, h, keyOf(keyedChest()), 1, pushes);
         },
         [](const standin::WorldCharacter& h) { return "UseItemInBatch " + std::to_string(stackOf(h, keyedChest())) + " 3"; },
         [] { return chestPopupIngots(keyedChest(), 1); },
         [](const Books& b, Context& c) {
             if (c.shownPrice <= 0) c.complaints.push_back("the chest popup asks no ingots for the batch");
             Books e = b;
             // The price is the whole batch's, as the popup's batch button states it, so it is not
             // multiplied by three. The single key is not taken off: it neither pays for a chest
             // nor lowers the price.
             e.ingots -= c.shownPrice;
             // Counted though the chest gives more ingots back.
             e.spent += c.shownPrice;
             e.add(keyedChest(), -3);
             // Only the rewards are multiplied: a row that gives 2 of something is expected to
             // give 6 for the three chests.
             return gained(e, timesOver(rowAward(std::to_string(keyedChest())), 3));
         }},
        {"UseKeyedChestsInBatchWithKeys", "three keyed chests opened at once with three keys: the keys, no ingots",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, keyedChest(), 3, pushes);
             give(state, h, keyOf(keyedChest()), 3, pushes);
         },
         [](const standin::WorldCharacter& h) { return "UseItemInBatch " + std::to_string(stackOf(h, keyedChest())) + " 3"; },
         [] { return chestPopupIngots(keyedChest(), 1); },
         [](const Books& b, Context& c) {
             // With enough keys the popup shows keys, such as "3/3", which chestPopupIngots()
             // reads as 0. A price above 0 would mean that ingots are asked although the keys
             // suffice.
             if (c.shownPrice != 0) c.complaints.push_back("the chest popup asks ingots beside the keys");
             Books e = b;
             e.add(keyedChest(), -3);
             // Each chest takes one key, so the three chests use up all three.
             e.add(keyOf(keyedChest()), -3);
             return gained(e, timesOver(rowAward(std::to_string(keyedChest())), 3));
         }},
        {"UseKeyedChestWithoutKeyShortOfIngots", "a keyed chest without its key, short of the ingots: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.dollar = 0;
             give(state, h, keyedChest(), 1, pushes);
         },
         [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, keyedChest())); }, nullptr,
         nothing},
        {"UseItemBelowItsLevel", "an item used below the level its row asks: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The item is sought in the table by its level against the hero's present one, so the
             // case still works if the hero starts at another level.
             const long long type = number(table("XItem").text(
                 rowWhere("XItem", "useLv", [&h](const std::string& lv) { return number(lv) > h.level; }), "id"));
             give(state, h, type, 1, pushes);
         },
         [](const standin::WorldCharacter& h) {
             // The command is made from the hero alone and does not know which type the setup
             // chose. It finds the item again by the same test, a useLv above the hero's level,
             // and sends the stack's id.
             for (const auto& item : h.items)
                 if (number(cell("XItem", "id", std::to_string(item.typeId), "useLv")) > h.level)
                     return "UseItem " + std::to_string(item.id);
             return std::string("UseItem 0");
         },
         nullptr, nothing},
    };
    // The hand-written cases come first and those made from the item table are added behind them.
    addUsesOfTheItemTable(cases);
    return cases;
}

}  // namespace ledger
