/*
 * Works out fighters' figures from templates and kept progress, and builds the sides that battles
 * are fought with. Template figures are grown by level, then raised and added to for companions,
 * and each is brought into range before worldPower sums them; equipment is added afterwards and
 * the power taken anew. The side builders call these steps for each fighter. Nothing is stored
 * here: results are worked out afresh from the tables and the hero on each call. Types that the
 * tables lack come out with all figures zero instead of failing.
 */
#include "standin/world/WorldFigures.h"

#include <algorithm>
#include <string>

#include "standin/world/WorldRanges.h"

namespace standin {

namespace {

// A fighter's figure, worked out wide, within its range.
int fighterFigure(long long figure)
{
    // The clamp comes before the narrowing cast, so a large sum cannot wrap; a negative one
    // becomes 0.
    return static_cast<int>(std::min<long long>(std::max(0LL, figure), kWorldFighterFigure));
}

// A level-1 figure at `level`.
long long grown(int base, int level)
{
    // Multiplying before dividing keeps the tenths of small figures: base 15 at level 5 is 15 + 15
    // * 4 / 10 = 21. A level below 1 counts as 1.
    return base + static_cast<long long>(base) * (std::max(1, level) - 1) / 10;
}

// Rounds down: 21 raised by 25 percent is 21 * 125 / 100 = 26.
long long raised(long long figure, int percent)
{
    return figure * (100 + percent) / 100;
}

// Monster ids of a battle side lie apart from the companions' ids.
constexpr long long kMonsterIds = 900000;

}  // namespace

WorldFigures worldFigures(const WorldTables& tables, long long typeId, int level, int rank, int evolveLevel)
{
    WorldFigures out;
    const WorldTemplate* t = tables.companion(typeId);
    if (t == nullptr) return out;
    const WorldEvolutionLevel* evolution = tables.evolution(evolveLevel);
    const WorldEvolutionLevel none;
    const WorldEvolutionLevel& e = evolution ? *evolution : none;
    const WorldRankGain gain = tables.rankGain(t->quality, rank);
    // The rank's gain is added after the percentage, so evolution does not enlarge it: 100 at
    // level 5 grows to 140, 25 percent makes 175, and a gain of 30 gives 205.
    out.attack = fighterFigure(raised(grown(t->attack, level), e.attackPercent) + gain.attack);
    out.defence = fighterFigure(raised(grown(t->defence, level), e.defencePercent) + gain.defence);
    out.magic = fighterFigure(raised(grown(t->magic, level), e.magicPercent) + gain.magic);
    out.life = fighterFigure(raised(grown(t->life, level), e.lifePercent) + gain.life);
    out.power = worldPower(out);
    return out;
}

WorldFigures worldCompanionFigures(const WorldTables& tables, const WorldCompanion& companion,
                                   const WorldCharacter* owner)
{
    WorldFigures out = worldFigures(tables, companion.typeId, companion.level, companion.potential, companion.evolveLevel);
    // Zero power is how an unknown type comes back; returning here keeps equipment from giving it
    // figures.
    if (owner == nullptr || out.power == 0) return out;
    return worldWearing(out, worldWornFigures(*owner, companion.id));
}

// Magic stays the companion's own, as equipment adds none. The power is summed again because
// adding two powers would lose fractions: lives of 4 and 1 count 0 each, but together 5 / 5 = 1.
WorldFigures worldWearing(const WorldFigures& own, const WorldFigures& worn)
{
    WorldFigures out = own;
    out.attack = fighterFigure(static_cast<long long>(own.attack) + worn.attack);
    out.defence = fighterFigure(static_cast<long long>(own.defence) + worn.defence);
    out.life = fighterFigure(static_cast<long long>(own.life) + worn.life);
    out.power = worldPower(out);
    return out;
}

WorldFigures worldWornFigures(const WorldCharacter& owner, long long companionId)
{
    // Summed wide: a store may name any number of pieces worn by one
    // companion, each up to a figure; what they add stops at a figure.
    long long attack = 0;
    long long defence = 0;
    long long life = 0;
    for (const WorldEquipment& piece : owner.equipment) {
        // Id 0 matches nothing, so pieces whose wearer is 0 are not credited to a companion with
        // that id.
        if (piece.wearer != companionId || companionId == 0) continue;
        attack += piece.attack;
        defence += piece.defense;
        life += piece.life;
    }
    WorldFigures worn;
    worn.attack = static_cast<int>(std::min<long long>(attack, kWorldFigure));
    worn.defence = static_cast<int>(std::min<long long>(defence, kWorldFigure));
    worn.life = static_cast<int>(std::min<long long>(life, kWorldFigure));
    worn.power = worldPower(worn);
    return worn;
}

// An id of 0 is refused first, so a 0 in the list of protectors never counts as one.
bool worldIsProtector(const WorldCharacter& hero, long long companionId)
{
    return companionId != 0 &&
           std::find(hero.templeAssistants.begin(), hero.templeAssistants.end(), companionId) !=
               hero.templeAssistants.end();
}

// Every group of a link must be met, and one present type meets a group: "101:102，103" needs 103
// and either 101 or 102. Bits follow the link's place in the template, so the first and third
// links holding give 1 + 4 = 5. Links past the sixth are ignored.
int worldRelation(const WorldTables& tables, const WorldCharacter& hero, const WorldCompanion& companion)
{
    const WorldTemplate* t = tables.companion(companion.typeId);
    if (t == nullptr) return 0;
    auto present = [&hero](const std::string& type) {
        for (const WorldCompanion& other : hero.companions) {
            // Types are compared as text, so a piece with a space or a leading zero matches no
            // companion.
            if (std::to_string(other.typeId) != type) continue;
            if ((other.position >= 1 && other.position <= 8) || worldIsProtector(hero, other.id)) return true;
        }
        return false;
    };
    // Groups part at the full-width comma, a group's alternatives at ":";
    // empty pieces are no group.
    auto pieces = [](const std::string& text, const std::string& separator) {
        std::vector<std::string> out;
        size_t from = 0;
        for (;;) {
            const size_t at = text.find(separator, from);
            const std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
            if (!piece.empty()) out.push_back(piece);
            if (at == std::string::npos) return out;
            // Steps over the whole separator, as the full-width comma is several bytes long in
            // UTF-8.
            from = at + separator.size();
        }
    };
    int mask = 0;
    for (size_t link = 0; link < t->links.size() && link < 6; ++link) {
        const std::vector<std::string> groups = pieces(t->links[link], "，");
        // A link with no groups does not hold; without this start value an empty one would pass
        // the loop unchallenged.
        bool holds = !groups.empty();
        for (const std::string& group : groups) {
            bool met = false;
            for (const std::string& type : pieces(group, ":")) met = met || present(type);
            holds = holds && met;
        }
        if (holds) mask |= 1 << link;
    }
    return mask;
}

// Monsters grow by level alone, with no rank or evolution. One the table lacks has no life and so
// enters a battle already fallen.
WorldFigures worldMonsterFigures(const WorldTables& tables, long long typeId, int level)
{
    WorldFigures out;
    const WorldTemplate* t = tables.monster(typeId);
    if (t == nullptr) return out;
    out.attack = fighterFigure(grown(t->attack, level));
    out.defence = fighterFigure(grown(t->defence, level));
    out.magic = fighterFigure(grown(t->magic, level));
    out.life = fighterFigure(grown(t->life, level));
    out.power = worldPower(out);
    return out;
}

int worldPower(const WorldFigures& figures)
{
    // The first cast widens the whole sum, which is capped only afterwards. Example: 100 + 50 + 30
    // + 204 / 5 = 220.
    const long long power = static_cast<long long>(figures.attack) + figures.defence + figures.magic + figures.life / 5;
    return static_cast<int>(std::min<long long>(power, kWorldFigure));
}

std::vector<WorldFighter> worldLineupFighters(const WorldTables& tables, const WorldCharacter& hero)
{
    std::vector<const WorldCompanion*> lineup;
    for (const WorldCompanion& companion : hero.companions)
        if (companion.position >= 1 && companion.position <= 8) lineup.push_back(&companion);
    // The stable sort keeps companions that share a place in their stored order, so the line-up
    // comes out the same each time.
    std::stable_sort(lineup.begin(), lineup.end(),
                     [](const WorldCompanion* a, const WorldCompanion* b) { return a->position < b->position; });
    std::vector<WorldFighter> side;
    for (const WorldCompanion* companion : lineup)
        side.push_back({companion->id, companion->typeId, worldCompanionFigures(tables, *companion, &hero)});
    return side;
}

std::vector<WorldFighter> worldMonsterSide(const WorldTables& tables, long long leader, int count, int level)
{
    // The leader is in the list from the start, so the modulo below never divides by zero, and a
    // leader the table lacks simply fills the side alone.
    std::vector<long long> kinds{leader};
    const WorldTemplate* first = tables.monster(leader);
    for (const WorldTemplate& monster : tables.monsters())
        if (first != nullptr && monster.id != leader && monster.quality <= first->quality) kinds.push_back(monster.id);
    std::vector<WorldFighter> side;
    for (int i = 0; i < std::min(count, 8); ++i) {
        // With kinds L, A, B and a count of 5 the side is L, A, B, L, A. Ids come from the place,
        // not the kind, so repeated monsters stay distinct.
        const long long type = kinds[static_cast<size_t>(i) % kinds.size()];
        side.push_back({kMonsterIds + i, type, worldMonsterFigures(tables, type, level)});
    }
    return side;
}

// An unknown type keeps its place and id with zero figures, so ids always match the order of
// `types`. Types past the eighth are left out.
std::vector<WorldFighter> worldCompanionSide(const WorldTables& tables, const std::vector<long long>& types,
                                             int level, long long firstId)
{
    std::vector<WorldFighter> side;
    for (size_t i = 0; i < types.size() && i < 8; ++i)
        side.push_back({firstId + static_cast<long long>(i), types[i], worldFigures(tables, types[i], level, 0, 0)});
    return side;
}

int worldSidePower(const std::vector<WorldFighter>& side)
{
    // A store may put any number of companions in the lineup's places.
    long long total = 0;
    for (const WorldFighter& fighter : side) total += fighter.figures.power;
    return static_cast<int>(std::min<long long>(total, kWorldFigure));
}

}  // namespace standin
