#pragma once

#include <string>

namespace Vx {
namespace Protocol {
class BattleResult;
}
}  // namespace Vx

// The new player's first battle, scripted in "config/guide.json" and turned
// into the battle result the server would send.
namespace GuideBattle {

// Builds the battle named `key` (or "1" when the document lacks it) from the
// document's text. The attacker's leader name is `heroName`; an attacker
// actor with id 0 takes `heroTypeId`. Members are type-checked: a missing or
// mistyped one takes its default and logs; a turn with an action outside its
// range is dropped. False (and `out` untouched) when the text does not parse
// or holds no battle to use.
bool build(const std::string& json, const std::string& key, const std::string& heroName, long long heroTypeId,
           Vx::Protocol::BattleResult& out);

// Gives the hero the player's name, reads "config/guide.json" and hands the
// scripted battle to the battle controller. Nothing is delivered when the
// file is missing or unparsable.
void fight();

}  // namespace GuideBattle
