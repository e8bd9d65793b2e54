#ifndef CLASSES_UI_BATTLE_SETTLEMENT_FIGHTSETTLEMENTLAYER_H
#define CLASSES_UI_BATTLE_SETTLEMENT_FIGHTSETTLEMENTLAYER_H

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMCallFuncO;
class MMMenu;
}  // namespace marmot

class DT_BattleAward;
class DT_BattleResult;

// The screen that closes a battle, the root of "mmb/FightSettlement/
// FightSettlementLayer": a row for each of the first eight attacking
// fighters, the stars and awards of a won battle or the greyed picture of a
// lost one, and the buttons. Every way out runs the completion callback:
// close with minus the battle type; lineup, campaign and shop first with 1,
// 2 or 6 and then as close; replay hands the same result to a new battle
// screen.
class FightSettlementLayer : public TipLayer,
                             public marmot::extension::MMBMemberVariableAssigner,
                             public marmot::extension::MMBSelectorResolver,
                             public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -16384;
    static constexpr int kRows = 8;

    // Autoreleased; null when init fails.
    static FightSettlementLayer* create();
    FightSettlementLayer();
    ~FightSettlementLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual marmot::MMCallFuncO* getCbk();
    virtual void setCbk(marmot::MMCallFuncO* cbk);

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    // Hides both outcome parts.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Fills the screen from a DT_BattleResult (retained).
    void setData(marmot::MMObject* result);
    void optLevelAward(DT_BattleAward* award);
    void optArenaAward(DT_BattleAward* award);
    void optLiudaoAward(DT_BattleAward* award);
    void optStarNum(int count);

    void onReplay(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender);
    void onAdjustTeam(marmot::MMObject* sender);
    void onRecruitNpc(marmot::MMObject* sender);
    void onUpgrade(marmot::MMObject* sender);

    DT_BattleResult* getData() const { return m_data; }
    marmot::MMNode* getBasicNode() const { return m_basicNode; }
    marmot::MMNode* getWinNode() const { return m_winNode; }
    marmot::MMNode* getFailNode() const { return m_failNode; }
    marmot::MMNode* getCellNode() const { return m_cellNode; }
    marmot::MMNode* getFailMenuNode() const { return m_failMenuNode; }
    marmot::MMMenu* getMenu() const { return m_menu; }
    marmot::MMMenu* getFailMenu() const { return m_failMenu; }

private:
    // Runs the callback with `value` as its object.
    void runCbk(int value);
    // Unloads the outcome's sound.
    void unloadOutcomeSound();
    // Closes after a button's own value (the "UINEW_PlayerColseFightResult" answer too).
    void closeFromNotice(marmot::MMObject* object);

    marmot::MMCallFuncO* m_cbk;
    marmot::MMNode* m_basicNode;
    marmot::MMNode* m_winNode;
    marmot::MMNode* m_failNode;
    marmot::MMNode* m_cellNode;
    marmot::MMNode* m_failMenuNode;
    marmot::MMMenu* m_menu;
    marmot::MMMenu* m_failMenu;
    DT_BattleResult* m_data;
};

class FightSettlementLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static FightSettlementLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
