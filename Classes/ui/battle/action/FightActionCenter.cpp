/*
 * Hands each step of the battle to the player it is given and holds no state of its own. A null
 * player is skipped, and no end of the step is reported from here in that case. Its lifetime
 * matters more than its calls, since its destructor closes the battle's resources.
 */
#include "Classes/ui/battle/action/FightActionCenter.h"

#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/action/MMShake.h"

#include "marmot/textures/MMTextureCache.h"

FightActionCenter* FightActionCenter::create()
{
    auto* center = new FightActionCenter();
    if (!center->init()) {
        delete center;
        return nullptr;
    }
    center->autorelease();
    return center;
}

FightActionCenter::~FightActionCenter()
{
    // The sweep drops only textures that nobody but the cache still holds, so it has to follow the
    // end of the battle's resources.
    FightResManager::end();
    marmot::MMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

bool FightActionCenter::init()
{
    return true;
}

void FightActionCenter::optMifaAction(FightActionMifa* player)
{
    if (player) player->optMifaAction();
}

void FightActionCenter::optPrepareAction(FightActionFramework* player)
{
    if (player) player->optPrepareAction();
}

void FightActionCenter::optAttackAction(FightActionFramework* player)
{
    if (player) player->optAttackAction();
}

void FightActionCenter::optMoveBackAction(FightActionFramework* player)
{
    if (player) player->optFinishAction();
}

void FightActionCenter::optHurtAction(FightActionFramework* player)
{
    if (player) player->optHurtAction();
}

marmot::MMShake* FightActionCenter::shakeAction()
{
    return marmot::MMShake::create(0.3f, 10, 0);
}
