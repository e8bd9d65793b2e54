#ifndef CLASSES_UI_BATTLE_DATA_DT_NPCEXPAWARD_H
#define CLASSES_UI_BATTLE_DATA_DT_NPCEXPAWARD_H

#include <cstdint>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// Experience one companion gained in a battle.
// Object fields are retained by their setters and released with the record.
class DT_NpcExpAward : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_NpcExpAward)
    DT_NpcExpAward();
    ~DT_NpcExpAward() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int64_t, m_id, Id)
    MM_SYNTHESIZE(int, m_exp, Exp)
    MM_SYNTHESIZE(int, m_levelUp, LevelUp)
    MM_SYNTHESIZE(int, m_newExp, NewExp)
    MM_SYNTHESIZE(int, m_oldLevel, OldLevel)
    MM_SYNTHESIZE(int, m_type, Type)
};

#endif
