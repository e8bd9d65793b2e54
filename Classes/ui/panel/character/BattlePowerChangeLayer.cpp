/*
 * Shows the change in the player's battle power as a brief animated figure. init reads the old and
 * the new power from the player record and keeps a direction and a magnitude. onEnter hands the
 * magnitude to actionOfBattlePower, which builds the caption and ends its action sequence in
 * onActionOver, where the layer leaves its parent. The sprite sheet loaded in init is dropped
 * again in the destructor.
 */
#include "Classes/ui/panel/character/BattlePowerChangeLayer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"

namespace {
const char* const kSheet = "image/ui/common/powerChangeRes.plist";
const char* const kSheetTexture = "image/ui/common/powerChangeRes.png";
const int kRiseSound = 6;
const int kFallSound = 7;
}  // namespace

BattlePowerChangeLayer::~BattlePowerChangeLayer()
{
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(kSheetTexture);
}

BattlePowerChangeLayer* BattlePowerChangeLayer::create()
{
    auto* layer = new BattlePowerChangeLayer();
    // A layer whose init fails has not been autoreleased yet, so it is deleted directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BattlePowerChangeLayer::init()
{
    marmot::MMLayer::init();
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    Person* person = PersonManager::shareManager()->getMe();
    const int previous = person ? std::atoi(person->oldBattlePower.c_str()) : 0;
    const int current = person ? std::atoi(person->newBattlePower.c_str()) : 0;
    // Widened before the subtraction, since two ints can lie too far apart for an int: 2000000000
    // minus -2000000000 is 4000000000.
    const long long difference = static_cast<long long>(current) - previous;
    // A fall from 500 to 380 gives false here and an amount of 120. Equal powers give false too,
    // but the zero amount ends the display before the flag is read.
    m_rising = difference > 0;
    // From one end of the int range to the other the change no int holds:
    // the figure stops at the largest.
    m_amount = static_cast<int>(std::min<long long>(difference < 0 ? -difference : difference,
                                                    std::numeric_limits<int>::max()));
    return true;
}

void BattlePowerChangeLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    actionOfBattlePower(m_amount);
}

void BattlePowerChangeLayer::onExit()
{
    marmot::MMLayer::onExit();
}

void BattlePowerChangeLayer::actionOfBattlePower(int amount)
{
    // With no change, or no player record, the layer leaves at once, before a caption is made or a
    // sound played.
    if (amount == 0) {
        removeFromParentAndCleanup(true);
        return;
    }
    const char* strip = m_rising ? "image/ui/common/disable/ui_shuxin_shuzishangsheng.png"
                                 : "image/ui/common/disable/ui_shuxin_shuzixiajiang.png";
    const char* caption = m_rising ? "ui_shuxin_shenglishangshang.png" : "ui_shuxin_shenglixiajiang.png";
    marmot::MMTexture2D* digits = marmot::MMTextureCache::sharedTextureCache()->addImage(strip);
    m_caption = marmot::MMSprite::createWithSpriteFrameName(caption);
    if (m_caption) {
        UIHelper::optNumNode(m_caption, digits, amount, 1);
        addChild(m_caption);
        // The caption drops 15 points in 0.05 s, returns in 0.1 s and holds for 1 s, so
        // onActionOver runs after about 1.15 s. The closing nullptr ends the argument list.
        m_caption->runAction(marmot::MMSequence::create(
            marmot::MMMoveTo::create(0.05f, marmot::MMPoint(0, -15)), marmot::MMMoveTo::create(0.1f, marmot::MMPoint(0, 0)),
            marmot::MMDelayTime::create(1.0f),
            marmot::MMCallFunc::create(this, callfunc_selector(BattlePowerChangeLayer::onActionOver)), nullptr));
    }
    MediaManager::shareManager()->playVoiceWithType(m_rising ? kRiseSound : kFallSound);
}

void BattlePowerChangeLayer::onActionOver()
{
    removeFromParentAndCleanup(true);
}
