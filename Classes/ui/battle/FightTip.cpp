/*
 * Shows one banner over the battle field: a dimming mask, an armature and a sound, with a plate
 * and a tap hint added for the two end banners. Nothing but the mask exists until the layer enters
 * the scene; onEnter then builds the rest from the kind given at creation. The start banner also
 * reports its end, either from the armature's movement event or from a timer when no movement
 * runs, and both ways meet in postBattleStart, which lets only the first one through.
 */
#include "Classes/ui/battle/FightTip.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/battle/FightSound.h"
#include "Classes/ui/battle/Transform.h"
#include "Classes/ui/battle/action/FightResManager.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/actions/MMEaseExponentialIn.h"
#include "marmot/actions/MMFadeTo.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::extension::MMArmature;

namespace {

// The player's hero counts as male when its gender says so (and while no hero
// is known).
bool heroIsMale()
{
    Person* me = PersonManager::shareManager()->getMe();
    NPC* hero = me ? me->getHeroNPC() : nullptr;
    return !hero || hero->isMale();
}

}  // namespace

FightTip* FightTip::create(int kind)
{
    auto* tip = new FightTip(kind);
    if (!tip->init()) {
        delete tip;
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

FightTip::FightTip(int kind) : m_tipType(kind), m_soundId(0), m_maskLayer(nullptr), m_startPosted(false)
{
}

bool FightTip::init()
{
    if (!marmot::MMLayer::init()) return false;
    m_maskLayer = marmot::MMLayerColor::create();
    // The mask is raised by the same offset that onEnter takes off the whole layer, so the two
    // cancel out. With an offset of 40 the mask sits at +40 inside a layer at -40 and stays where
    // it was on screen, while the other children move down by 40.
    m_maskLayer->setPositionY(m_maskLayer->getPositionY() + AutoLayer::shared()->getGlobalOffset());
    addChild(m_maskLayer);
    return true;
}

void FightTip::onEnter()
{
    marmot::MMLayer::onEnter();
    m_maskLayer->runAction(marmot::MMFadeTo::create(0.5f, 180));
    // Runs before the layer is shifted, because optData converts a world point into this layer's
    // space. The armature then moves down together with the plate and the hint; after the shift,
    // the conversion would cancel the offset for the armature alone.
    optData(m_tipType);
    setPositionY(getPositionY() - AutoLayer::shared()->getGlobalOffset());
}

void FightTip::onExit()
{
    if (m_soundId != 0) FightSound::stopEffect(m_soundId);
    marmot::MMLayer::onExit();
}

void FightTip::optData(int kind)
{
    std::string name;
    int sound = 0;
    switch (kind) {
    case 1:
        name = FightResManager::startActionName();
        sound = 3;
        break;
    case 2:
        // Besides returning the armature's name, this call adds the plate and the hint to the
        // layer. Their z order of 11 keeps them above the armature, which is added later at 0.
        name = optEndData(2);
        sound = 4;
        break;
    case 3:
        name = optEndData(3);
        sound = 5;
        break;
    default:
        marmot::MMLog("FightTip: no banner of kind %d", kind);
        // An unknown kind leaves just the dimming mask, with no sound and no start notification.
        return;
    }

    MMArmature* armature = MMArmature::create(name.c_str());
    bool plays = false;
    if (armature) {
        if (kind == 1) {
            armature->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(FightTip::onArmatureOver));
        }
        armature->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
        // Without movement data no movement event will arrive, so the start banner cannot count on
        // onArmatureOver to report its end.
        plays = armature->getAnimation()->getMovementData() != nullptr;
        armature->setPosition(convertToNodeSpace(marmot::MMPoint(320, 480)));
        addChild(armature, 0);
    }
    if (kind == 1 && !plays) {
        marmot::MMLog("FightTip: the start banner \"%s\" cannot play", name.c_str());
        // Posting from here would let the screen remove the banner while onEnter is still running,
        // so the post waits for the scheduler.
        scheduleOnce(schedule_selector(FightTip::postBattleStart), 0);
    }
    m_soundId = FightSound::playVoiceWithType(sound);
}

std::string FightTip::optEndData(int kind)
{
    marmot::MMSprite* plate = marmot::MMSprite::createWithSpriteFrameName("bg_zhandou_005.png");
    if (plate) {
        plate->setPosition(marmot::MMPoint(320, 480));
        addChild(plate, 11);
    }
    const bool male = heroIsMale();
    const char* title = nullptr;
    std::string name;
    if (kind == 2) {
        title = male ? "bg_zhandou_025.png" : "bg_zhandou_026.png";
        name = FightResManager::winActionName();
    } else {
        // Only the plate turns grey. The title is a sprite of its own, drawn with its own program,
        // and keeps its colours.
        if (plate) Transform::TransformCCSpriteToGray(plate);
        title = male ? "bg_zhandou_028.png" : "bg_zhandou_027.png";
        name = FightResManager::failActionName();
    }
    if (plate) {
        if (marmot::MMSprite* titleSprite = marmot::MMSprite::createWithSpriteFrameName(title)) {
            const marmot::MMSize size = plate->getContentSize();
            titleSprite->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            plate->addChild(titleSprite);
        }
        // The title is a child of the plate, so it zooms from 0 to full size along with it.
        plate->setScale(0);
        plate->runAction(marmot::MMEaseExponentialIn::create(marmot::MMScaleTo::create(0.5f, 1)));
    }

    marmot::MMLabelTTF* hint = marmot::MMLabelTTF::create("点击屏幕继续", "Helvetica-Bold", 28);
    hint->setColor(marmot::mmc3(235, 234, 157));
    // One blink takes 1.2 s: 0.6 s down to opacity 60 and 0.6 s back up to 255.
    hint->runAction(marmot::MMRepeatForever::create(marmot::MMSequence::create(
        marmot::MMFadeTo::create(0.6f, 60), marmot::MMFadeTo::create(0.6f, 255), nullptr)));
    hint->setPosition(marmot::MMPoint(320, 200));
    addChild(hint, 11);
    return name;
}

void FightTip::onArmatureOver(MMArmature* armature, marmot::extension::MovementEventType type,
                              const char* movementId)
{
    (void)armature;
    (void)movementId;
    // A banner exported to play once completes instead of looping.
    if (type != marmot::extension::MOVEMENT_LOOP_COMPLETE && type != marmot::extension::MOVEMENT_COMPLETE) return;
    postBattleStart(0);
}

void FightTip::postBattleStart(float dt)
{
    (void)dt;
    // A looping movement reports the end of each pass, but the replay must be started only once.
    if (m_startPosted) return;
    m_startPosted = true;
    // The screen answers by removing this banner.
    retain();
    // The paired retain and autorelease keep the banner alive until the pool drains, so the
    // callers below on the stack can still return through it after its removal.
    autorelease();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Fight_BattleStart");
}
