#ifndef CLASSES_UI_BATTLE_DATA_DT_FAILSTAT_H
#define CLASSES_UI_BATTLE_DATA_DT_FAILSTAT_H


#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// Failure statistics of one fighter: the round it fell in and the damage it dealt.
// Object fields are retained by their setters and released with the record.
class DT_FailStat : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_FailStat)
    DT_FailStat();
    ~DT_FailStat() override;
    bool init() { return true; }

    MM_SYNTHESIZE(int, m_failedRound, FailedRound)
    MM_SYNTHESIZE(int, m_allDamage, AllDamage)
};

#endif
