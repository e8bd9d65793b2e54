#ifndef CLASSES_UI_BATTLE_SETTLEMENT_FIGHTSETTLEMENTCELL_H
#define CLASSES_UI_BATTLE_SETTLEMENT_FIGHTSETTLEMENTCELL_H

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot

// One fighter's row of the settlement: portrait in its quality frame, how
// long the fighter lasted and the damage it dealt.
class FightSettlementCell : public marmot::MMLayer,
                            public marmot::extension::MMBMemberVariableAssigner,
                            public marmot::extension::MMBSelectorResolver,
                            public marmot::extension::MMNodeLoaderListener {
public:
    // Autoreleased; null when init fails.
    static FightSettlementCell* create();
    FightSettlementCell();
    ~FightSettlementCell() override;

    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // A DT_BattleActor and its DT_FailStat; a fighter without statistics
    // lasted to the end and dealt no damage.
    void setData(marmot::MMObject* actor, marmot::MMObject* stat);

    marmot::MMLabelTTF* getIntroLabel() const { return m_introLabel; }
    marmot::MMLabelTTF* getOutputLabel() const { return m_outputLabel; }
    marmot::MMSprite* getIconBg() const { return m_iconBg; }
    marmot::MMSprite* getIconImg() const { return m_iconImg; }

private:
    marmot::MMLabelTTF* m_introLabel;
    marmot::MMLabelTTF* m_outputLabel;
    marmot::MMSprite* m_iconBg;
    marmot::MMSprite* m_iconImg;
};

class FightSettlementCellLoader : public marmot::extension::MMLayerLoader {
public:
    static FightSettlementCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
