#ifndef CLASSES_UI_BATTLE_DATA_FDACTIONCENTER_H
#define CLASSES_UI_BATTLE_DATA_FDACTIONCENTER_H

#include "Classes/ui/battle/data/FDTool.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
class MMCallFuncO;
}

class DT_BattleActionResult;
class DT_UIBattleOPT;
class FightActionFramework;
class FightActionMifa;

// Plays one action: its opening secret arts, the action by type (prepare and
// attack; or hurt; or nothing), all its consequences side by side (each a
// child centre of the same shape), its closing secret arts; then runs its
// call-back with itself as the object. Lives as a child of whoever started it.
class FDActionCenter : public marmot::MMNode {
public:
    // Autoreleased.
    static FDActionCenter* create();
    FDActionCenter();
    ~FDActionCenter() override;

    bool init() override;
    // Makes this centre's secret-art player.
    void onEnter() override;
    // Removes the consequences and releases data, call-back and players.
    void onExit() override;

    // Whom to tell when the action is done (retained).
    virtual marmot::MMCallFuncO* getCbk();
    virtual void setCbk(marmot::MMCallFuncO* cbk);
    // For a hurt that is a consequence: the action that caused it (not retained).
    virtual DT_BattleActionResult* getAtkAction();
    virtual void setAtkAction(DT_BattleActionResult* action);
    void setData(DT_BattleActionResult* action);
    DT_BattleActionResult* getData() const { return m_actionData; }

    // Plays the action (data and call-back must be set).
    void execute();

    void optPreMifa();
    void onPreMifaOver(marmot::MMObject* object);
    void optAction();
    void optActionPrepare(marmot::MMObject* object);
    void onPrepareOver(marmot::MMObject* object);
    void optActionAttack();
    void optActionHurt(marmot::MMObject* object);
    void onActionOver(marmot::MMObject* object);
    void optConsequence(DT_BattleActionResult* action);
    void onConsequenceOver(marmot::MMObject* object);
    void optPostMifa();
    void onPostMifaOver(marmot::MMObject* object);
    void optMifa(DT_UIBattleOPT* order);
    void optEnd();

private:
    void setActionFrame(FightActionFramework* frame);
    FightActionMifa* mifaFrame();

    marmot::MMCallFuncO* m_cbk;
    DT_BattleActionResult* m_atkAction;
    DT_BattleActionResult* m_actionData;
    FightActionFramework* m_actionFrame;
    FightActionMifa* m_mifaFrame;
    FDTool m_tool;
    // Set while the consequences are being started: an early report then
    // cannot end them all.
    bool m_startingConsequences;
};

#endif
