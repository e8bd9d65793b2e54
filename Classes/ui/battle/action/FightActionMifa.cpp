#include "Classes/ui/battle/action/FightActionMifa.h"

#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/platform/MMCommon.h"

#include <cinttypes>

using marmot::extension::MMArmature;

namespace {

// The cell of a fighter among the targets: by whole id when it is a fighter
// cell, else by tag.
marmot::MMNode* targetOf(marmot::MMArray* targets, int64_t actorId)
{
    if (!targets) return nullptr;
    for (unsigned int i = 0; i < targets->count(); ++i) {
        auto* node = dynamic_cast<marmot::MMNode*>(targets->objectAtIndex(i));
        if (!node) continue;
        if (auto* cell = dynamic_cast<FightCell*>(node)) {
            if (cell->getActorId() == actorId) return cell;
        } else if (node->getTag() == static_cast<int>(actorId)) {
            return node;
        }
    }
    return nullptr;
}

}  // namespace

FightActionMifa* FightActionMifa::create()
{
    auto* player = new FightActionMifa();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

bool FightActionMifa::init()
{
    return FightActionFramework::init();
}

void FightActionMifa::optMifaAction()
{
    DT_UIBattleOPT* order = getActionOpt();
    if (!order) return;
    auto* effects = dynamic_cast<marmot::MMArray*>(order->getData());
    // Armatures of an earlier step no longer count.
    m_playing.clear();
    if (!effects || effects->count() == 0) {
        m_mifaCount = 0;
        endStep(order);
        return;
    }
    m_mifaCount = static_cast<int>(effects->count());
    // Effects that end at once end the step from within this loop: keep the array.
    effects->retain();
    for (unsigned int i = 0; i < effects->count(); ++i) optMifaAction(effects->objectAtIndex(i));
    effects->release();
}

void FightActionMifa::optMifaAction(marmot::MMObject* object)
{
    DT_UIBattleOPT* order = getActionOpt();
    auto* effect = dynamic_cast<DT_BuffEffect*>(object);
    marmot::MMNode* target = effect ? targetOf(getDefNodes(), effect->getActorId()) : nullptr;
    marmot::MMNode* layer = target ? target->getParent() : nullptr;
    if (!layer) {
        marmot::MMLog("FightActionMifa: no cell for the secret art of fighter %" PRId64,
                      effect ? effect->getActorId() : 0);
        countDown(order);
        return;
    }

    const std::string name = FightResManager::mifaActionName(effect, false);
    MMArmature* armature = createEffectArmature(name, true);
    if (!armature) {
        countDown(order);
        return;
    }
    const bool buqu = FightResManager::mifaBuqu(name);
    armature->setTag(100 + (buqu ? target->getTag() + 1 : 0));
    // The cell to rebuild travels with the armature, whatever the fighter's id.
    if (buqu) armature->setUserObject(target);
    m_playing.insert(armature);

    if (MMArmature* glow = createArmature(FightResManager::mifaActiveName().c_str(), true)) {
        marmot::MMNode* frame = nullptr;
        if (auto* cell = dynamic_cast<FightCell*>(target)) frame = cell->getMifaNode();
        marmot::MMPoint at = target->getPosition();
        if (frame && frame->getParent()) {
            at = layer->convertToNodeSpace(frame->getParent()->convertToWorldSpace(frame->getPosition()));
        }
        glow->setPosition(at);
        glow->setTag(11);
        // Under the fighters' cells: the glow rings the badge from behind,
        // and the life figure on the bar above the badge stays whole.
        layer->addChild(glow, -1);
    }
    armature->setPosition(target->getPosition());
    layer->addChild(armature);
}

void FightActionMifa::countDown(DT_UIBattleOPT* order)
{
    if (m_mifaCount > 0) --m_mifaCount;
    if (m_mifaCount == 0) endStep(order);
}

void FightActionMifa::onArmatureOver(MMArmature* armature, marmot::extension::MovementEventType type,
                                     const char* movementId)
{
    (void)movementId;
    if (!passEnded(type) || !armature) return;
    auto it = m_playing.find(armature);
    if (it != m_playing.end()) {
        m_playing.erase(it);
        if (auto* cell = dynamic_cast<FightCell*>(armature->getUserObject())) cell->optBuquInfo();
        armature->setUserObject(nullptr);
        countDown(getActionOpt());
    }
    armature->removeFromParent();
}
