#pragma once
// What several of the ledger's files write alike: a number as the commands
// and the records spell it, the expectations of a command that changes
// nothing or brings what the award popup showed, a mount found by its type,
// and the debate's scroll.

#include <string>

#include "WorldLedger.h"

namespace ledger {

inline std::string text(long long value)
{
    return std::to_string(value);
}

inline Books nothing(const Books& b, Context&)
{
    return b;
}

// The awards the client showed, held: a dismantle's, a draw's.
inline Books shownHeld(const Books& b, Context& c)
{
    if (c.shown.empty()) c.complaints.push_back("no award shown");
    return gained(b, c.shown);
}

inline long long horseOf(const standin::WorldCharacter& h, long long type)
{
    return idOfType(h.horses, type);
}

// The debate's scroll.
constexpr long long kScroll = 40125;

}  // namespace ledger
