#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLEACTOR_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLEACTOR_H

#include <cstdint>
#include <string>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// One fighter of a battle. BuffType is null when the fighter has no secret
// art (never an empty array).
// Object fields are retained by their setters and released with the record.
class DT_BattleActor : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleActor)
    DT_BattleActor();
    ~DT_BattleActor() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int64_t, m_id, Id)
    MM_SYNTHESIZE(int64_t, m_typeId, TypeId)
    MM_SYNTHESIZE(int, m_maxHp, MaxHp)
    MM_SYNTHESIZE(int, m_magic, Magic)
    MM_SYNTHESIZE(std::string, m_name, Name)
    MM_SYNTHESIZE(std::string, m_code, Code)
    MM_SYNTHESIZE(int, m_quality, Quality)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_buffType, BuffType)
    MM_SYNTHESIZE(std::string, m_gender, Gender)
};

#endif
