#ifndef CLASSES_UI_BATTLE_DATA_DT_BATTLEROUNDRESULT_H
#define CLASSES_UI_BATTLE_DATA_DT_BATTLEROUNDRESULT_H


#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// One round: its opening secret arts and its turns in order.
// Object fields are retained by their setters and released with the record.
class DT_BattleRoundResult : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_BattleRoundResult)
    DT_BattleRoundResult();
    ~DT_BattleRoundResult() override;
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_turns, Turns)
    MM_SYNTHESIZE(bool, m_finished, Finished)
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_preBuffEffect, PreBuffEffect)
};

#endif
