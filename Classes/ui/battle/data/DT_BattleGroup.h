#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLEGROUP_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLEGROUP_H

#include <cstdint>
#include <string>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// One side of a battle; LeaderId names the side in every action and buff record.
// Object fields are retained by their setters and released with the record.
class DT_BattleGroup : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleGroup)
    DT_BattleGroup();
    ~DT_BattleGroup() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int64_t, m_leaderId, LeaderId)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_actors, Actors)
    MM_SYNTHESIZE(int, m_battlePower, BattlePower)
    MM_SYNTHESIZE(std::string, m_leaderName, LeaderName)
    MM_SYNTHESIZE(std::string, m_camp, Camp)
};

#endif
