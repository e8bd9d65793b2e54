/*
 * Answers two notifications by showing a figure for the change in the player's battle power. Both
 * lead to updateBattlePower, which compares the old and new values kept as text on the Person,
 * replaces a figure still on show and then makes the two values equal. The layer listens only
 * between onEnter and onExit.
 */
#include "Classes/ui/uiMain/AllEffectLayer.h"

#include <cstdlib>

#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/character/BattlePowerChangeLayer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

AllEffectLayer::~AllEffectLayer()
{
    marmot::MMLog("AllEffectLayer进入析构函数");
}

AllEffectLayer* AllEffectLayer::create()
{
    auto* layer = new AllEffectLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AllEffectLayer::init()
{
    return marmot::MMLayer::init();
}

void AllEffectLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(AllEffectLayer::updateBattlePower), "UIUpdateBattlePower", nullptr);
    centre->addObserver(this, callfuncO_selector(AllEffectLayer::updateBattlePower), "UIUpdateFightResult", nullptr);
}

void AllEffectLayer::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    marmot::MMLayer::onExit();
}

void AllEffectLayer::updateBattlePower(marmot::MMObject* object)
{
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsFightStart() || info->getIsSkipNewplayerGuide() || !info->getIsShowBattlePowerEffect()) return;
    Person* person = PersonManager::shareManager()->getMe();
    if (!person) return;
    // Compared as numbers, so "0120" and "120" count as no change; this also stops a second
    // notification for the same change, since the last line has made the values equal.
    if (std::atoi(person->oldBattlePower.c_str()) == std::atoi(person->newBattlePower.c_str())) return;
    // kFigureTag finds a figure from an earlier change, so two never overlap.
    if (auto* showing = dynamic_cast<BattlePowerChangeLayer*>(getChildByTag(kFigureTag))) removeChild(showing);
    if (BattlePowerChangeLayer* figure = BattlePowerChangeLayer::create()) {
        figure->setPosition(marmot::MMPoint(320, 480));
        figure->setTag(kFigureTag);
        addChild(figure, kFigureZ);
    }
    person->oldBattlePower = person->newBattlePower;
}
