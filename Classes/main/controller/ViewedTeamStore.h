#pragma once

#include <string>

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
};
