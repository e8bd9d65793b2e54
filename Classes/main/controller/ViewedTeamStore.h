#pragma once

#include <string>

namespace marmot {
class MMArray;
}
class Equipe;
class HorseOne;
class MagicWeapon;
class NPC;

// Where another player's lineup goes when the server shows it ("DataViewTeam"):
// the viewed-player data that the lineup popup reads. The arena's manager
// keeps it and installs itself in CharacterHooks::viewedTeam. The lists
// retain what they are given.
class ViewedTeamStore {
public:
    virtual ~ViewedTeamStore() = default;

    virtual void setViewedExp(const std::string& exp, const std::string& nextLevelExp) = 0;
    virtual void releaseNpcList() = 0;
    virtual void addNpc(NPC* npc) = 0;
    virtual void releaseEquipList() = 0;
    virtual void addEquip(Equipe* equip) = 0;
    virtual void releaseWugongList() = 0;
    virtual void addWugong(MagicWeapon* magic) = 0;
    virtual void releaseHorse() = 0;
    virtual void addHorse(HorseOne* horse) = 0;

    // The companions in reply order (borrowed; may be null).
    virtual marmot::MMArray* getNpcList() { return nullptr; }
    // What a companion wears, by equipment type, magic-item slot ("1" to "3")
    // or mount; null when nothing.
    virtual Equipe* getEquipedByType(int type, const std::string& npcId) { return nullptr; }
    virtual MagicWeapon* getMagicByType(const std::string& part, const std::string& npcId) { return nullptr; }
    virtual HorseOne* getHorseOfNPC(const std::string& npcId) { return nullptr; }
    virtual std::string getViewedExp() { return std::string(); }
    virtual std::string getViewedNextLevelExp() { return std::string(); }
};
