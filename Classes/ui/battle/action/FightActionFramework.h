#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONFRAMEWORK_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONFRAMEWORK_H

#include <string>

#include "Classes/framework/utils/ActionFramework.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
class MMSprite;
}

// Base of the battle's action players. Before a step starts the sequencer sets
// ActionOpt and the battle screen AtkNode, DefNodes (and HurtOPT for a hurt);
// the step operation animates and, when the step is over, runs the order's
// Cbk exactly once. The four properties are retained. Players are not nodes:
// what they show hangs in the battle screen's tree and removes itself.
class FightActionFramework : public ActionFramework {
public:
    FightActionFramework();
    ~FightActionFramework() override;

    // The acting fighter's cell (for a hurt: the hurt fighter's).
    MM_SYNTHESIZE_RETAIN(marmot::MMNode*, m_atkNode, AtkNode)
    // The target cells, in the order of the action's consequences or effects.
    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_defNodes, DefNodes)
    // The screen's hurt call-back: its object becomes [cell, damage].
    MM_SYNTHESIZE_RETAIN(marmot::MMCallFuncO*, m_hurtOPT, HurtOPT)
    // The current step's order.
    MM_SYNTHESIZE_RETAIN(DT_UIBattleOPT*, m_actionOpt, ActionOpt)

    virtual bool init();
    // The five steps; here they do nothing (and end nothing).
    virtual void optPrepareAction();
    virtual void optAttackAction();
    virtual void optFinishAction();
    virtual void optHurtAction();
    virtual void optMifaAction();

    // A sprite showing `value` in the damage digits (autoreleased).
    marmot::MMSprite* createNumNode(int value);
    // The picture `background` with the damage number at its centre; fading
    // it fades the number. Autoreleased; null when the picture cannot be read.
    marmot::MMSprite* createHurtNode(const std::string& background, int value);
    // Runs HurtOPT with [cell, value] (nothing without a call-back or cell).
    void optHurtNode(marmot::MMNode* cell, int value);

    // The damage digit strip: 11 glyphs of equal width.
    static const char* const kDamageDigits;

protected:
    // Ends the step of `order` (the current order when null) through the
    // replay's step loop; a second end of the same order is ignored.
    void endStep(DT_UIBattleOPT* order = nullptr);
    // An action ending the step of `order` when it runs (keeps the order alive).
    marmot::MMCallFuncO* endStepAction(DT_UIBattleOPT* order);
    // Call-back target of endStepAction.
    void onStepTimer(marmot::MMObject* order);
    // An effect armature whose first movement really plays (null when the
    // armature is not loaded or has no movement; logged).
    marmot::extension::MMArmature* createEffectArmature(const std::string& name, bool route);
    // A movement event that ends a pass of an effect: a loop completed, or a
    // movement that plays once ended.
    static bool passEnded(marmot::extension::MovementEventType type);
};

#endif
