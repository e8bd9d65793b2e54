#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLEAWARD_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLEAWARD_H


#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// The award of one battle.
// Object fields are retained by their setters and released with the record.
class DT_BattleAward : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleAward)
    DT_BattleAward();
    ~DT_BattleAward() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int, m_coin, Coin)
    MM_SYNTHESIZE(int, m_cexp, Cexp)
    MM_SYNTHESIZE(int, m_levelUp, LevelUp)
    MM_SYNTHESIZE(int, m_levelUpDollar, LevelUpDollar)
    MM_SYNTHESIZE(int, m_newcExp, NewcExp)
    MM_SYNTHESIZE(int, m_oldLevel, OldLevel)
    MM_SYNTHESIZE(int, m_arenaScore, ArenaScore)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_npcAwards, NpcAwards)
    MM_SYNTHESIZE(int, m_sectFeats, SectFeats)
    MM_SYNTHESIZE(int, m_sectCredit, SectCredit)
};

#endif
