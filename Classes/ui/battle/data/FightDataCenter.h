#ifndef CLASSES_UI_BATTLE_DATA_FIGHTDATACENTER_H
#define CLASSES_UI_BATTLE_DATA_FIGHTDATACENTER_H

#include "Classes/ui/battle/data/FDTool.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
class MMArray;
}

class DT_BattleActionResult;
class DT_BattleResult;
class DT_BattleRoundResult;
class FightActionMifa;

// Plays one battle's rounds in order: each round's opening secret arts, then
// its turns one after another (each an FDActionCenter child), then the round
// count ("UI_Fight_RefreshRoundCount"); after the last round
// "UI_Fight_Finish". Every step is handed to a player through a notification
// the battle screen answers; a player's end call-back is the next step. The
// battle screen adds it as its child (tag 255) before executing it.
class FightDataCenter : public marmot::MMNode {
public:
    // Autoreleased.
    static FightDataCenter* create();
    FightDataCenter();
    ~FightDataCenter() override;

    bool init() override;
    // Makes the rounds' secret-art player.
    void onEnter() override;
    // Ends the replay: releases the record, the arrays and the player.
    void onExit() override;

    // The record (retained).
    virtual DT_BattleResult* getData();
    virtual void setData(DT_BattleResult* data);

    // Starts the replay (a record must be set and no replay running).
    void execute();

    void optRoundsArr();
    void optRoundResult(DT_BattleRoundResult* round);
    void optMifa(marmot::MMArray* effects);
    void onMifaOver(marmot::MMObject* object);
    void optTurnsArr();
    void optActionResult(DT_BattleActionResult* action);
    void onActionOver(marmot::MMObject* object);
    void battleRoundEnd();
    void battleEnd();

private:
    DT_BattleResult* m_data;
    marmot::MMArray* m_roundsArr;
    marmot::MMArray* m_turnsArr;
    FightActionMifa* m_mifaFrame;
    FDTool m_tool;
};

#endif
