/*
 * Shows the damage of one hurt over the cell of the fighter who takes it, which here is the step's
 * getAtkNode. The order carries both the hurt result, which gives the number, and the attack that
 * caused it, which gives the background. The number and the cell's own reaction start together. A
 * separate delay on the cell ends the step, so a number that could not be created does not hold up
 * the battle.
 */
#include "Classes/ui/battle/action/FightActionHurt.h"

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"

#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

#include <cinttypes>

namespace {

const char* const kHurtBackgrounds[4] = {
    "ui_zhandou_huogongdikuang01.png",
    "ui_zhandou_dugongdikuang01.png",
    "ui_zhandou_leigongdikuang01.png",
    "ui_zhandou_pugongdikuang01.png",
};

}  // namespace

FightActionHurt* FightActionHurt::create()
{
    auto* player = new FightActionHurt();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

bool FightActionHurt::init()
{
    return FightActionFramework::init();
}

std::string FightActionHurt::backgroundPath(int index)
{
    // An index outside 0 to 3 becomes 3, which keeps the lookup inside the four-entry table.
    if (index < 0 || index > 3) index = 3;
    return std::string("image/battle/hurtBg/") + kHurtBackgrounds[index];
}

void FightActionHurt::optHurtAction()
{
    DT_UIBattleOPT* order = getActionOpt();
    if (!order) return;
    auto* hurt = dynamic_cast<DT_BattleActionResult*>(order->getData());
    marmot::MMNode* cell = getAtkNode();
    if (!hurt || !cell) {
        marmot::MMLog("FightActionHurt: no cell for the hurt of fighter %" PRId64, hurt ? hurt->getActorId() : 0);
        endStep(order);
        return;
    }

    DT_BattleActionResult* cause = order->getAtkAction();
    int index = 3;
    // Action 2 is a magic attack, whose item picks 0, 1 or 2; another action, or no cause, keeps
    // 3. An item of power type 7 gives 2, the leigong picture.
    if (cause && cause->getAction() == 2) index = FightResManager::indexByMagic(FightResManager::magicItemOf(cause->getValue()));
    const int damage = static_cast<int>(hurt->getValue());

    marmot::MMNode* layer = cell->getParent() ? cell->getParent()->getParent() : nullptr;
    if (marmot::MMSprite* number = createHurtNode(backgroundPath(index), damage)) {
        number->runAction(createZoomAction(number));
        if (layer) {
            // The number hangs two levels above the cell, so the cell's origin goes through world
            // space into that layer's space.
            number->setPosition(layer->convertToNodeSpace(cell->convertToWorldSpace(marmot::MMPoint(0, 0))));
            layer->addChild(number, 9);
        }
    }
    optHurtNode(cell, damage);

    // The step ends 0.6 s after it started, whatever the number still shows.
    order->getCbk()->setObject(marmot::MMInteger::create(cell->getTag()));
    cell->runAction(marmot::MMSequence::create(marmot::MMDelayTime::create(0.6f), endStepAction(order), nullptr));
}
