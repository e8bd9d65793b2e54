#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLEACTIONRESULT_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLEACTIONRESULT_H

#include <cstdint>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// One action and, through Consequence, what it causes (hurts, or further
// actions). Action: 1 physical attack, 2 magic attack (Value = the magic
// item's type id), 3 hurt (Value = the damage), 5 secret arts only.
// Object fields are retained by their setters and released with the record.
class DT_BattleActionResult : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleActionResult)
    DT_BattleActionResult();
    ~DT_BattleActionResult() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int64_t, m_leaderId, LeaderId)
    MM_SYNTHESIZE(int64_t, m_actorId, ActorId)
    MM_SYNTHESIZE(int, m_action, Action)
    MM_SYNTHESIZE(int64_t, m_value, Value)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_preBuffEffect, PreBuffEffect)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_postBuffEffect, PostBuffEffect)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_consequence, Consequence)
};

#endif
