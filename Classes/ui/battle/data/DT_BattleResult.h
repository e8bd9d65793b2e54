#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLERESULT_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLERESULT_H

#include <string>

#include "Classes/ui/battle/data/DT_BattleAward.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMObject.h"

// One battle as the replay plays it. LevelId is -1 unless a campaign battle
// names its level; OtherAward is filled only in award mode 3.
// Object fields are retained by their setters and released with the record.
class DT_BattleResult : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleResult)
    DT_BattleResult();
    ~DT_BattleResult() override;
    bool init() { return true; }

    MM_SYNTHESIZE(bool, m_win, Win)
    MM_SYNTHESIZE(int, m_star, Star)
    MM_SYNTHESIZE_RETAIN(DT_BattleGroup*, m_attacker, Attacker)
    MM_SYNTHESIZE_RETAIN(DT_BattleGroup*, m_defender, Defender)
    MM_SYNTHESIZE_RETAIN(DT_BattleAward*, m_award, Award)
    MM_SYNTHESIZE(bool, m_attackerFirst, AttackerFirst)
    MM_SYNTHESIZE(int, m_battleType, BattleType)
    MM_SYNTHESIZE(std::string, m_battleName, BattleName)
    MM_SYNTHESIZE(bool, m_tripleAward, TripleAward)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_rounds, Rounds)
    MM_SYNTHESIZE_RETAIN(marmot::MMDictionary*, m_failStat, FailStat)
    MM_SYNTHESIZE(int, m_liudaoLevelStar, LiudaoLevelStar)
    MM_SYNTHESIZE(int, m_bestStar, BestStar)
    MM_SYNTHESIZE(int, m_levelId, LevelId)
    MM_SYNTHESIZE(int, m_skipType, SkipType)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_otherAward, OtherAward)
    MM_SYNTHESIZE(int, m_battleMode, BattleMode)
};

#endif
