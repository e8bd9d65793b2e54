#pragma once
// Fixtures of the player model's tests: a small set of character tables
// written into a test resource tree, item and mount templates behind the
// template lookup, wire records, and a reset of the model's singletons.

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/ResourceFixture.h"

namespace uikit {
class TemplateTables;
}

namespace playermodel {

// Companion types of the small set.
//  10001 the fallback template (quality 0), 10002 a quality-3 companion with
//  base 100/50/300/20, innate magic item 20005 (battle power 40), talents
//  601 and 603, a type-1 relation "10003:10004，10005", a type-2 relation,
//  evolution limit 3 into 10006 from player level 30 and 30 spirit stones to
//  recruit; 10003 (1), 10004 (2), 10005 (4), 10006 (4); 10009 also a monster;
//  10079 a top-tier companion that evolves from 10500.
// Tables: XNpc, XMonster, XPlayer, XNpcStrengthen (quality 3, levels 1-6),
// XNpcEvolution (levels 1-3), XEvolution, XVip (levels 0-15), XRewardLevel,
// XRewardCollection, the three name tables, XTalent, and the item tables
// XMagic, XEquip and XItem: magic items 20001 (fallback), 20005 (battle
// power 40), 20007; equipment 30012 (fallback), 30001 (slot 1), 30002
// (slot 2); items 40095 (fallback), 40001, 40002.
void writeCharacterTables(const marmot::test::ResourceFixture& files);

// Runs the start-up loaders of the person, talent and item managers and
// installs the item manager's template finders.
void loadCharacterTables();

// Mounts 60009 (fallback), 60001 behind the template lookup.
void fillItemTemplates(uikit::TemplateTables& tables);

// Drops the person, talent and item managers, the controller flags and
// the hooks (a new process for the player model).
void resetPlayerModel();

// Wire records with the fields the parsers read.
Vx::Protocol::Npc npc(int64_t id, int64_t typeId, int position, int battlePower = 100, int evolveLevel = 0);
// The same, as the player's main hero (every companion list holds him).
Vx::Protocol::Npc mainHero(int64_t id, int64_t typeId, int position, int battlePower = 100, int evolveLevel = 0);
Vx::Protocol::Equip equip(int64_t id, int64_t typeId, int64_t wearer = 0, int battlePower = 50);
Vx::Protocol::Magic magic(int64_t id, int64_t typeId, int64_t wearer = 0, int part = 0);
Vx::Protocol::Item item(int64_t id, int64_t typeId, int count);
Vx::Protocol::Spirit spirit(int64_t id, int64_t typeId, int count);
Vx::Protocol::Horse horse(int64_t id, int64_t typeId, int64_t wearer = 0);
Vx::Protocol::CharacterInfo character(int64_t id, const std::string& name, int level);

}  // namespace playermodel
