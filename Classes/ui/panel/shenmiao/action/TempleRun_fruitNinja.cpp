/*
 * Runs the swipe fight from its scenery to the task report. onEnter fills five stacked nodes:
 * ground, enemy, slash, touch catcher and health bar. A strike goes through setBloodScale, which
 * lowers m_health, redraws the bar and shakes the enemy; once the health is used up, it plays the
 * finishing strike and schedules the fly-off. Either that timer or the end of the finishing effect
 * can start the fly-off, and m_finished lets just the first of them through. The last step, over,
 * closes the layer and reports the task.
 */
#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"

#include <algorithm>

#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/TempleTaskData.h"
#include "Classes/ui/panel/shenmiao/action/DrawLines.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMRotateTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

using marmot::MMPoint;

namespace {

// One generator shared by every game; until seedStrikes is called it starts from 1, so each run of
// the program draws the same strikes.
std::minstd_rand& strikes()
{
    static std::minstd_rand generator(1);
    return generator;
}

const char kBarFolder[] = "image/ui/shenmiao/eft/disable/";
const int kBarTag = 0;
// Health below this counts as used up, so a tiny float remainder cannot keep the enemy alive.
const float kEmpty = 0.001f;

}  // namespace

void TempleRun_fruitNinja::seedStrikes(unsigned seed)
{
    strikes().seed(seed == 0 ? 1 : seed);
}

float TempleRun_fruitNinja::nextStrikeRandom()
{
    std::minstd_rand& g = strikes();
    // Subtracting g.min() makes the smallest draw give exactly 0.
    return static_cast<float>(static_cast<double>(g() - g.min()) / (static_cast<double>(g.max() - g.min()) + 1.0));
}

TempleRun_fruitNinja* TempleRun_fruitNinja::create()
{
    auto* layer = new TempleRun_fruitNinja();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TempleRun_fruitNinja::init()
{
    if (!TempleRun_action::init()) return false;
    // Node 1 must be a sprite because onEnter casts it to MMSprite; the others are plain
    // containers. Later nodes draw over earlier ones.
    for (int i = 0; i < 5; ++i) {
        m_nodes[i] = i == 1 ? static_cast<marmot::MMNode*>(marmot::MMSprite::create()) : marmot::MMNode::create();
        addChild(m_nodes[i]);
    }
    return true;
}

void TempleRun_fruitNinja::onEnter()
{
    // Calls MMLayer directly, past TempleRun_action, so the base's modal touch set-up does not
    // run; onExit skips it in the same way.
    marmot::MMLayer::onEnter();
    runArmature(m_nodes[0], 3);
    TempleTaskData* task = TempleManager::shareManager()->currentTask();
    runArmature(m_nodes[1], "eft_xitong_eba", kTagScenery);
    auto* enemy = static_cast<marmot::MMSprite*>(m_nodes[1]);
    enemy->setCascadeOpacityEnabled(true);
    // The default effect is already in place, so a refused name or an unreadable picture simply
    // leaves it standing.
    if (task && !task->shakeType.empty() && m_nodes[1]->getChildByTag(kTagScenery) &&
        isPlainName(task->shakeType, "enemy picture")) {
        marmot::MMNode* standIn = m_nodes[1]->getChildByTag(kTagScenery);
        marmot::MMSprite* portrait =
            marmot::MMSprite::create(("image/element/character/renwu/" + task->shakeType + ".png").c_str());
        if (portrait) {
            portrait->setPosition(MMPoint(0, 140));
            m_nodes[1]->addChild(portrait, standIn->getZOrder(), kTagScenery);
            standIn->removeFromParentAndCleanup(true);
        }
    }
    runArmature(m_nodes[2], 2);

    auto* catcher = new DrawLines();
    catcher->init();
    marmot::MMSize size;
    // Measured after the portrait swap, so the touch area matches the enemy that is really shown.
    marmot::MMArray* enemyChildren = m_nodes[1]->getChildren();
    if (enemyChildren && enemyChildren->count() > 0)
        size = static_cast<marmot::MMNode*>(enemyChildren->objectAtIndex(0))->getContentSize();
    catcher->setTouchRect(marmot::MMRect(0, 0, size.width, size.height));
    catcher->setTouchEnabled(true);
    catcher->setTag(1);
    m_nodes[3]->addChild(catcher);
    // Gives up the reference from new; node 3 now owns the catcher.
    catcher->release();

    marmot::MMSprite* bar = marmot::MMSprite::create((std::string(kBarFolder) + "ui_hua_xuetiaodi01.png").c_str());
    if (bar) {
        bar->setTag(kBarTag);
        bar->setPosition(MMPoint(0, 320));
        m_nodes[4]->addChild(bar);
    }
    optBloodNode(m_health);
}

void TempleRun_fruitNinja::onExit()
{
    marmot::MMLayer::onExit();
    // Empties the five nodes but keeps them as children, so a later onEnter can fill them again
    // without doubling anything.
    for (marmot::MMNode* node : m_nodes) node->removeAllChildrenWithCleanup(true);
}

void TempleRun_fruitNinja::setBloodScale()
{
    if (m_health <= 0) return;
    // A strike costs 0.1 plus up to 0.15. With r = 0.5 it costs 0.175, so the health runs 1,
    // 0.825, 0.65, 0.475, 0.3, 0.125 and the sixth strike ends the fight.
    m_health = m_health - (0.1f + nextStrikeRandom() * 0.15f);
    optBloodNode(m_health);
    setBigViewShake();
    if (m_health < kEmpty) {
        // Exactly 0 makes the check at the top turn away later strikes, and clearing node 3 takes
        // the touch catcher away too.
        m_health = 0;
        m_nodes[3]->removeAllChildrenWithCleanup(true);
        runArmature(m_nodes[3], 4);
        // The fly-off does not depend on the finishing effect: it starts after 0.1 s even if that
        // effect fails to play.
        scheduleOnce(schedule_selector(TempleRun_fruitNinja::delayedFlyOff), 0.1f);
    }
}

void TempleRun_fruitNinja::delayedFlyOff(float)
{
    viewEfcAnimationCallBack();
}

void TempleRun_fruitNinja::optBloodNode(float health)
{
    marmot::MMNode* bar = m_nodes[4]->getChildByTag(kBarTag);
    if (bar == nullptr) return;
    // The filling is rebuilt from nothing on each call; for an empty health the bar's background
    // stays bare.
    bar->removeAllChildrenWithCleanup(true);
    if (health < kEmpty) return;
    const std::string folder(kBarFolder);
    marmot::MMSprite* left = marmot::MMSprite::create((folder + "ui_hua_xuetiao01.png").c_str());
    marmot::MMSprite* right = marmot::MMSprite::create((folder + "ui_hua_xuetiao03.png").c_str());
    marmot::extension::MMScale9Sprite* middle =
        marmot::extension::MMScale9Sprite::create((folder + "ui_hua_xuetiao02.png").c_str());
    if (!left || !right || !middle) {
        marmot::MMLog("TempleRun_fruitNinja: the health bar's pictures are missing");
        return;
    }
    const marmot::MMSize l = left->getContentSize();
    const marmot::MMSize r = right->getContentSize();
    // With a bar 424 wide, health 0.5 and end caps of 10 each, length is 200 and the middle 180.
    // When the caps alone exceed the length, the middle shrinks to 0.
    const float length = (bar->getContentSize().width - 24) * health;
    const marmot::MMSize mid(std::max(0.0f, length - l.width - r.width), l.height);
    middle->setPreferredSize(mid);
    left->setPosition(MMPoint(l.width / 2 + 10, l.height + 2));
    middle->setPosition(MMPoint(l.width + mid.width / 2, mid.height / 2));
    right->setPosition(MMPoint(mid.width + r.width / 2, r.height / 2));
    // The pieces are nested, so the middle is placed in the left cap's space and the right cap in
    // the middle's.
    bar->addChild(left);
    left->addChild(middle);
    middle->addChild(right);
}

void TempleRun_fruitNinja::setBigViewShake()
{
    const MMPoint moves[] = {MMPoint(30, 30), MMPoint(-30, -30), MMPoint(-30, 30), MMPoint(30, -30)};
    marmot::MMArray* steps = marmot::MMArray::create();
    for (const MMPoint& by : moves) {
        marmot::MMMoveBy* move = marmot::MMMoveBy::create(0.05f, by);
        steps->addObject(move);
        // Each move is followed by its reverse, so the eight steps of 0.05 s end where they began.
        steps->addObject(move->reverse());
    }
    m_nodes[1]->runAction(marmot::MMSequence::create(steps));
}

void TempleRun_fruitNinja::viewEfcAnimationCallBack()
{
    if (m_finished) return;
    m_finished = true;
    marmot::MMNode* enemy = m_nodes[1];
    const MMPoint to = enemy->getPosition() + MMPoint(400, 200);
    enemy->runAction(marmot::MMSequence::create(
        marmot::MMMoveTo::create(0.5f, to), marmot::MMCallFunc::create(this, callfunc_selector(TempleRun_fruitNinja::over)),
        nullptr));
    // Runs beside the flight and lasts equally long; over is called from the flight's sequence.
    enemy->runAction(marmot::MMRotateTo::create(0.5f, 1080));
}

void TempleRun_fruitNinja::over()
{
    TempleManager::shareManager()->m_bTaskBusy = false;
    // Removal may drop the last outside reference, so this one keeps the layer alive until the
    // message is sent.
    retain();
    removeFromParentAndCleanup(true);
    GameManager::shareManager()->sendMessage(
        "CompleteNormalTempleTask " + TempleManager::shareManager()->getTempleTaskIndex(), false);
    release();
}

void TempleRun_fruitNinja::onArmatureOver(marmot::extension::MMArmature* armature,
                                          marmot::extension::MovementEventType eventType, const char*)
{
    if (eventType != marmot::extension::MOVEMENT_LOOP_COMPLETE || armature == nullptr) return;
    // The armature is still reporting its own event, so it must outlive its removal; the
    // autorelease frees it later.
    armature->retain();
    armature->autorelease();
    const int tag = armature->getTag();
    armature->removeFromParentAndCleanup(true);
    if (tag == kTagFinish) viewEfcAnimationCallBack();
}
