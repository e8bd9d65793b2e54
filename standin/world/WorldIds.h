#pragma once
// The ids a command names, checked before the command's own code runs: every
// command the world answers is in one table, with the forms of its
// arguments and the kind and state of each record it names, or the reason it
// names none of the hero's records. An id the hero does not hold (released,
// sold, dismantled, eaten, used up, never his, another hero's), or holds in
// a state the command cannot take (worn where it must be free), is refused
// in the game's words and nothing moves.

#include <string>
#include <vector>

#include "standin/world/WorldState.h"

namespace standin {

class StandInWorld;

// One command of the world and what its arguments name.
//
// A form is a pattern of the words after the verb, matched from the first
// (words past the form are the command's own). Each word of a form is:
//   "*"          any word;
//   a record     "companion", "piece", "magic", "mount", "item", "stone" or
//                "mail": the id of one the hero holds (an item or stone
//                stack with something in it; a mail with its attachment);
//                "free-<record>": held and free (a piece or magic item worn
//                by nobody, a mount nobody rides; a companion who is not the
//                hero, not in the lineup, no temple protector);
//                "lineup-companion": held and in the lineup;
//   a literal    any other word, which the command's word must equal.
// A word may end in ",..." (a comma list of one or more of it), hold
// alternatives ("0|lineup-companion": the first that fits) and parts
// separated by ":" ("free-companion:0:*"); a last word "..." repeats the
// word before it over every word left, if any. The first form whose literal
// words fit the command is checked; a command of forms that fits none is
// refused, as is one that names an id twice.
struct WorldIdCommand {
    const char* verb;
    std::vector<const char*> forms;
    // Why a command without forms names none of the hero's records (what
    // its arguments name instead, checked by its own code).
    const char* none;
};

// Every command the world answers, in one table.
const std::vector<WorldIdCommand>& worldIdCommands();

// The words refusing the command `line` (the verb and its arguments) of
// `hero`, "" when every id it names is his in the state its form asks, or
// when the table has no forms for it.
std::string worldIdRefusal(const WorldState& state, const WorldCharacter& hero, const std::string& verb,
                           const std::string& line);

// Whether a form reads as the table describes (its record words known), for
// the table's test; `why` says what is wrong.
bool worldIdFormValid(const std::string& form, std::string* why);

// Wraps every command of the table that has forms so that its ids are
// checked before its own code runs (installWorldReplies, before the gates).
void worldCheckIds(StandInWorld& world);

// The dismantle screen's words for a worn piece ("DecomposeCantEquip").
constexpr const char* kWorldWornPiece = "已穿戴的装备不能分解";

}  // namespace standin
