#pragma once
// The ranges of the world's kept figures, one table for every record of
// WorldState.h (WorldRanges.cpp), which serves all three places a figure
// passes: a command refuses a change that would carry a field past its range
// (worldFits, worldAdds), the store refuses to write a record out of range
// and sets aside one it reads out of range (worldInRange). So nothing the
// world writes is refused when it is read, and nothing the reader lets in
// makes a reply overflow or index out of bounds.
//
// Each record's table binds its members by structured binding beside a
// range for each, in order; it compiles only when it names every member and
// gives each a range, so a field added to a record stops the build until its
// table says how far it may go.
//
// The ranges are chosen so that what a reply works out of a field stays
// inside an int: a figure of a hero (his purse, counts, believers, points)
// lies within 0 and 2^30, so a figure and a gain below that bound add up
// inside 32 bits (a gain a command multiplies is added wide, worldAddTo);
// levels lie within 1 and kWorldTopLevel, small enough
// that the figures grown from them stay far inside an int; times lie within
// the epoch and the year 9999; what goes out as one of the wire's
// enumerations lies within its values; ids lie within 0 and 2^53, which a
// JSON number and a database's integer hold exactly.

#include <cstdint>
#include <string>

#include "standin/world/WorldState.h"

namespace standin {

// The widest id (and whole number of 64 bits) a record holds.
constexpr long long kWorldWidest = 1LL << 53;
// The widest figure of a hero: half the int's range.
constexpr int kWorldFigure = 1 << 30;
// The latest time the world's clock and its records may name: the last
// second of the year 9999, UTC.
constexpr long long kWorldLatest = 253402300799LL;
// The highest level of a hero, a companion, a piece, a mount or a magic
// item: past the last of every table, and small enough that a figure grown
// from a table's base at this level stays far inside an int.
constexpr int kWorldTopLevel = 999;
// The last stage of the new-player guide the hero's record reports: the
// guide's stages run from 0 to 11 (done); a client may report others,
// which resume the guide at its start, up to a figure.
constexpr int kWorldLastGuideStage = kWorldFigure;

// A number's range (both ends included); for a list of numbers the range of
// each, and the fewest the list holds. `what` names the kind in the words
// of a refusal ("a level"), which worldInRange's reason completes.
struct WorldBound {
    long long least = 0;
    long long most = 0;
    const char* what = "";
    size_t shortest = 0;
    bool holds(long long value) const { return value >= least && value <= most; }
};

// Whether a record, with everything it holds, lies within its table's
// ranges; otherwise false, with `why` saying which field is out and where
// ("companions[2].level is not a level from 1 to 999"). One call per record
// kind: a whole hero with all he holds, a whole state (every kept field,
// the clock's marks included), or any record on its own.
bool worldInRange(const WorldAccount& record, std::string* why = nullptr);
bool worldInRange(const WorldCompanion& record, std::string* why = nullptr);
bool worldInRange(const WorldItem& record, std::string* why = nullptr);
bool worldInRange(const WorldEquipment& record, std::string* why = nullptr);
bool worldInRange(const WorldMagic& record, std::string* why = nullptr);
bool worldInRange(const WorldHorse& record, std::string* why = nullptr);
bool worldInRange(const WorldLevelRecord& record, std::string* why = nullptr);
bool worldInRange(const WorldTower& record, std::string* why = nullptr);
bool worldInRange(const WorldEvents& record, std::string* why = nullptr);
bool worldInRange(const WorldTimedEvent& record, std::string* why = nullptr);
bool worldInRange(const WorldLord& record, std::string* why = nullptr);
bool worldInRange(const WorldDemonLords& record, std::string* why = nullptr);
bool worldInRange(const WorldAlchemy& record, std::string* why = nullptr);
bool worldInRange(const WorldBeliever& record, std::string* why = nullptr);
bool worldInRange(const WorldGhost& record, std::string* why = nullptr);
bool worldInRange(const WorldSentGhost& record, std::string* why = nullptr);
bool worldInRange(const WorldTempleGhosts& record, std::string* why = nullptr);
bool worldInRange(const WorldCharacter& record, std::string* why = nullptr);
bool worldInRange(const WorldTopUpGood& record, std::string* why = nullptr);
bool worldInRange(const WorldSaleEntry& record, std::string* why = nullptr);
bool worldInRange(const WorldServer& record, std::string* why = nullptr);
bool worldInRange(const WorldStartKit& record, std::string* why = nullptr);
bool worldInRange(const WorldPlayer& record, std::string* why = nullptr);
bool worldInRange(const WorldMail& record, std::string* why = nullptr);
bool worldInRange(const WorldChatLine& record, std::string* why = nullptr);
bool worldInRange(const WorldSocial& record, std::string* why = nullptr);
bool worldInRange(const WorldArenaPlayer& record, std::string* why = nullptr);
bool worldInRange(const WorldArena& record, std::string* why = nullptr);
bool worldInRange(const WorldDebatePosition& record, std::string* why = nullptr);
bool worldInRange(const WorldDebate& record, std::string* why = nullptr);
bool worldInRange(const WorldRankedTier& record, std::string* why = nullptr);
bool worldInRange(const WorldRankedBet& record, std::string* why = nullptr);
bool worldInRange(const WorldRanked& record, std::string* why = nullptr);
bool worldInRange(const WorldClock::Marks& marks, std::string* why = nullptr);
bool worldInRange(const WorldState& record, std::string* why = nullptr);

// The range the table gives a numeric field of a record (an int or long long
// member, an element of a member array, or the elements or values of a list
// or map member), found by the field's address within `record`. Asking for
// anything else is a programming error (std::logic_error).
const WorldBound& worldBoundOf(const WorldAccount& record, const void* field);
const WorldBound& worldBoundOf(const WorldCompanion& record, const void* field);
const WorldBound& worldBoundOf(const WorldItem& record, const void* field);
const WorldBound& worldBoundOf(const WorldEquipment& record, const void* field);
const WorldBound& worldBoundOf(const WorldMagic& record, const void* field);
const WorldBound& worldBoundOf(const WorldHorse& record, const void* field);
const WorldBound& worldBoundOf(const WorldLevelRecord& record, const void* field);
const WorldBound& worldBoundOf(const WorldTower& record, const void* field);
const WorldBound& worldBoundOf(const WorldEvents& record, const void* field);
const WorldBound& worldBoundOf(const WorldTimedEvent& record, const void* field);
const WorldBound& worldBoundOf(const WorldLord& record, const void* field);
const WorldBound& worldBoundOf(const WorldDemonLords& record, const void* field);
const WorldBound& worldBoundOf(const WorldAlchemy& record, const void* field);
const WorldBound& worldBoundOf(const WorldBeliever& record, const void* field);
const WorldBound& worldBoundOf(const WorldGhost& record, const void* field);
const WorldBound& worldBoundOf(const WorldSentGhost& record, const void* field);
const WorldBound& worldBoundOf(const WorldTempleGhosts& record, const void* field);
const WorldBound& worldBoundOf(const WorldCharacter& record, const void* field);
const WorldBound& worldBoundOf(const WorldTopUpGood& record, const void* field);
const WorldBound& worldBoundOf(const WorldSaleEntry& record, const void* field);
const WorldBound& worldBoundOf(const WorldServer& record, const void* field);
const WorldBound& worldBoundOf(const WorldStartKit& record, const void* field);
const WorldBound& worldBoundOf(const WorldPlayer& record, const void* field);
const WorldBound& worldBoundOf(const WorldMail& record, const void* field);
const WorldBound& worldBoundOf(const WorldChatLine& record, const void* field);
const WorldBound& worldBoundOf(const WorldSocial& record, const void* field);
const WorldBound& worldBoundOf(const WorldArenaPlayer& record, const void* field);
const WorldBound& worldBoundOf(const WorldArena& record, const void* field);
const WorldBound& worldBoundOf(const WorldDebatePosition& record, const void* field);
const WorldBound& worldBoundOf(const WorldDebate& record, const void* field);
const WorldBound& worldBoundOf(const WorldRankedTier& record, const void* field);
const WorldBound& worldBoundOf(const WorldRankedBet& record, const void* field);
const WorldBound& worldBoundOf(const WorldRanked& record, const void* field);
const WorldBound& worldBoundOf(const WorldState& record, const void* field);

// Whether `value` may stand in `field`, a numeric member of `record`
// (worldBoundOf): what a command checks before it sets a kept figure.
template <class Record, class Field>
bool worldFits(const Record& record, const Field& field, long long value)
{
    return worldBoundOf(record, &field).holds(value);
}
// Adds `gain` to an int figure in 64 bits, stopping at the int's ends: a
// sum past the figure's range is then refused whole by the world's check of
// the change (StandInWorld::withState), never wrapped.
inline void worldAddTo(int& figure, long long gain)
{
    const long long sum = static_cast<long long>(figure) + gain;
    figure = static_cast<int>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

// Whether `field` may grow by `gain` (or fall, for a negative one): the sum
// is worked out in 64 bits, so a gain that would overflow the field's own
// type is refused like any other past the range.
template <class Record, class Field>
bool worldAdds(const Record& record, const Field& field, long long gain)
{
    const long long now = static_cast<long long>(field);
    if ((gain > 0 && now > kWorldWidest - gain) || (gain < 0 && now < -kWorldWidest - gain)) return false;
    return worldFits(record, field, now + gain);
}

}  // namespace standin
