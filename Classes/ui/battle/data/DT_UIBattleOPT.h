#ifndef CLASSES_UI_BATTLE_DATA_DT_UIBATTLEOPT_H
#define CLASSES_UI_BATTLE_DATA_DT_UIBATTLEOPT_H

#include "marmot/MMMacros.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMObject.h"

class DT_BattleActionResult;

// The order an action player gets with each step of the replay: the step's
// data (an array of DT_BuffEffect for secret arts, the DT_BattleActionResult
// otherwise) and the call-back that ends the step. Cbk and Data are retained;
// AtkAction (the attack that caused a hurt) is not.
class DT_UIBattleOPT : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_UIBattleOPT)
    DT_UIBattleOPT();
    ~DT_UIBattleOPT() override;
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMCallFuncO*, m_cbk, Cbk)
    MM_SYNTHESIZE_RETAIN(marmot::MMObject*, m_data, Data)
    MM_SYNTHESIZE(DT_BattleActionResult*, m_atkAction, AtkAction)

    // True the first time only: a step ends once, whatever its player sees later.
    bool takeReport();
    bool reported() const { return m_reported; }

private:
    bool m_reported = false;
};

#endif
