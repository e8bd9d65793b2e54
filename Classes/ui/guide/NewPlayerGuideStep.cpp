/*
 * Runs a fourteen-step scripted guide: it lights one control on the running screen, waits for a
 * tap on it and answers the game's commands locally. m_nStep ties it together, since it picks the
 * step's record, tags its hole, finds its target control and selects the reply. A tap enters
 * callBackBtn, which posts the finished step, advances the index, redraws the overlay and reports
 * to analytics. Between taps update keeps button, hole, bubble and pointer on the target. Commands
 * arrive as "DataNewPlayerGuide" notifications and leave as protocol messages built here, which
 * are posted or handed to the character controller.
 */
#include "Classes/ui/guide/NewPlayerGuideStep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/GuideAnswer.h"
#include "Classes/ui/guide/GuideBattle.h"
#include "Classes/ui/guide/GuideData.h"
#include "Classes/ui/guide/GuideTargets.h"
#include "Classes/ui/panel/character/HuashenPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/misc_nodes/MMClippingNode.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMDirector;

namespace {

marmot::MMNotificationCenter* centre() { return marmot::MMNotificationCenter::sharedNotificationCenter(); }

// The player's figures are kept as text. Text without leading digits, the empty string included,
// counts as 0 here, so the sums below need no check of their own.
long long number(const std::string& text) { return std::atoll(text.c_str()); }

float globalOffset() { return AutoLayer::shared()->getGlobalOffset(); }

// One row of the step table. Positions count from the window centre, so showGuideStep adds 320 and
// 480 to reach the lower-left origin that holes use.
struct StepRecord {
    const char* text;
    float buttonX, buttonY, handX, handY, rotation, talkX, talkY;
};

// What tapping a step reports to the analytics service, by the new step.
void reportStep(int step)
{
    // The argument is the index after the advance, so the finished step is one less: 3 completes
    // "Guide=>2" and begins "Guide=>3". The named missions may span several steps: "引导进化" begins
    // at 7 and completes at 12, while 8 to 11 report numbered missions in between. "引导神庙3",
    // completed at 6, was begun by answerTempleTask.
    AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount();
    if (account == nullptr) return;
    std::string done;
    std::string begun;
    switch (step) {
    case 6: done = "引导神庙3"; begun = "引导剧情2"; break;
    case 7: done = "引导剧情2"; begun = "引导进化"; break;
    case 12: done = "引导进化"; begun = "引导副本"; break;
    case 14: done = "引导副本"; break;
    default:
        done = "Guide=>" + std::to_string(step - 1);
        begun = "Guide=>" + std::to_string(step);
        break;
    }
    account->onMissionCompleted(done);
    // Index 14 comes after the last step, 13, so it completes a mission and begins none.
    if (begun.empty()) return;
    account->onMissionBegin(begun);
    // The event carries the mission's name behind a "2", the same form answerTempleTask writes out
    // in full.
    account->onEvent("2" + begun);
}

// Gives null, with a log line, while the game has no character controller. Callers must test the
// result before they capture it in a delivery callback.
CharacterController* characterController()
{
    CharacterController* controller = GameManager::shareManager()->getCharacterController();
    if (controller == nullptr) marmot::MMLog("NewPlayerGuide: no character controller, answer not delivered");
    return controller;
}

}  // namespace

NewPlayerGuideStep* NewPlayerGuideStep::create()
{
    auto* step = new NewPlayerGuideStep();
    if (!step->init()) {
        delete step;
        return nullptr;
    }
    step->autorelease();
    return step;
}

NewPlayerGuideStep::~NewPlayerGuideStep()
{
    // Each slot holds the one reference initData got from new, and this gives it back.
    for (GuideData*& record : m_pGuideData) {
        if (record != nullptr) record->release();
        record = nullptr;
    }
    // The overlay's nodes are null until the first showGuideStep, so a layer that was never shown
    // must leave here, before the retain counts are read through them.
    if (!m_bInitUI) return;
    marmot::MMLog("m_pOuterClipper->retainCount==%d", static_cast<int>(m_overlay.m_pOuterClipper->retainCount()));
    marmot::MMLog("m_pOuterClipper->retainCount==%d", static_cast<int>(m_overlay.m_pHoleStencil->retainCount()));
    marmot::MMLog("m_pOuterClipper->retainCount==%d", static_cast<int>(m_overlay.m_pContentNode->retainCount()));
    m_overlay.release();
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(GuideOverlay::kSheet);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/guide/NewPlayerGuide.png");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/guide/bg_xinshou_001.png");
}

bool NewPlayerGuideStep::init()
{
    if (!MMLayer::init()) return false;
    setTouchEnabled(true);
    m_bInitUI = false;
    // The sheet is loaded here, ahead of the overlay, which is built only at the first show.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(GuideOverlay::kSheet);
    initData();
    m_nStep = 0;
    // Both switches act on the shared director, not on this layer alone.
    MMDirector::sharedDirector()->setDepthTest(true);
    MMDirector::sharedDirector()->setAlphaBlending(true);
    return true;
}

void NewPlayerGuideStep::onEnter()
{
    MMLayer::onEnter();
    scheduleUpdate();
    // Paired with the removal in onExit. Commands are answered only between the two, so a guide
    // layer outside the scene sends no replies.
    centre()->addObserver(this, callfuncO_selector(NewPlayerGuideStep::getNewPlayerGuideData), "DataNewPlayerGuide",
                          nullptr);
}

void NewPlayerGuideStep::onExit()
{
    MMLayer::onExit();
    centre()->removeObserver(this, "DataNewPlayerGuide");
}

bool NewPlayerGuideStep::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    marmot::MMLog("this==%d", getTouchPriority());
    if (m_overlay.m_pMenu != nullptr) marmot::MMLog("m_pMenu==%d", m_overlay.m_pMenu->getTouchPriority());
    // Claiming every touch, with the swallowing asked for in registerWithTouchDispatcher, is what
    // keeps the screen under the guide from reacting to taps beside the button.
    return true;
}
void NewPlayerGuideStep::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void NewPlayerGuideStep::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void NewPlayerGuideStep::registerWithTouchDispatcher()
{
    // The priority is one below the panel's -46000, so this layer is asked before its host. The
    // last argument makes a claimed touch stop here.
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void NewPlayerGuideStep::initData()
{
    // The window offset is read once, so the coded places keep the value it had at init. Rows with
    // g shift with it: at an offset of 50, step 6 has its button at y = 50 - 340 = -290 and step 7
    // at 176 - 50 = 126.
    const float g = globalOffset();
    // The row number is the step index that getNewPlayerGuideData, reportStep and
    // GuideTargets::find also go by. Inserting or moving a row means changing the step numbers in
    // those places too.
    const StepRecord steps[kStepCount] = {
        {"0", 0, -225, 0, -375, 180, 0, 0},
        {"0", 0, -225, 0, -375, 180, 0, 0},
        {"0", 150, -417, 150, -267, 0, 0, 0},
        {"0", 0, -225, 0, -375, 180, 0, 0},
        {"0", -122, -220, -122, -370, 180, 0, 0},
        {"0", 0, -225, 0, -375, 180, 0, 0},
        {"来，助我一臂之力！", -261, g - 340, -261, g - 190, 0, -300, -100},
        {"让我们去找回九转宝莲吧！", 236, 176 - g, 236, 26 - g, 180, -300, -324},
        {"0", 150, -350, 150, -200, 0, -300, 80},
        {"0", 150, -350, 150, -200, 0, -300, 80},
        {"0", 150, -350, 150, -200, 0, -300, 80},
        {"0", 150, -403, 150, -253, 0, -300, 100},
        {"0", -90, g - 435, -90, g - 285, 0, -300, 30},
        // The hand of the last step stands at a fixed height.
        {"咦～前方有一丝九转宝莲的气息。", 238, 180 - g, 238, 330, 0, -300, -200},
    };
    for (int i = 0; i < kStepCount; ++i) {
        auto* record = new GuideData();
        record->m_strText = steps[i].text;
        record->m_buttonPos = marmot::MMPoint(steps[i].buttonX, steps[i].buttonY);
        record->m_handPos = marmot::MMPoint(steps[i].handX, steps[i].handY);
        // The hole starts exactly under the button. At scale 1 a ring is never drawn larger than
        // its own picture, because fitRingTo treats this scale as its upper limit.
        record->m_holePos = record->m_buttonPos;
        record->m_fScale = 1.0f;
        record->m_talkPos = marmot::MMPoint(steps[i].talkX, steps[i].talkY);
        record->m_fHandRotation = steps[i].rotation;
        // Lets initData run again without leaking the records of an earlier run.
        if (m_pGuideData[i] != nullptr) m_pGuideData[i]->release();
        m_pGuideData[i] = record;
    }
}

const GuideData* NewPlayerGuideStep::getGuideData(int index) const
{
    return index >= 0 && index < kStepCount ? m_pGuideData[index] : nullptr;
}

void NewPlayerGuideStep::showGuideStep(int index)
{
    if (!m_bInitUI) {
        m_bInitUI = true;
        GuideOverlay::Style style;
        style.firstText = "想要打败邪帝无天，就去和众仙友们，一起闯荡仙界，斩妖除魔吧。";
        m_overlay.build(this, style, menu_selector(NewPlayerGuideStep::callBackBtn));
    }
    if (index > kStepCount - 1 || index < 0) return;
    // Holes are tagged with the step that made them, and the stored index is already the new one.
    // Going from 5 to 6, m_nStep is 6, so the hole tagged 5 goes and the next call adds one tagged
    // 6. At step 0 there is none to remove.
    if (m_nStep - 1 >= 0) m_overlay.removeHole(m_nStep - 1);
    const GuideData& record = *m_pGuideData[index];
    m_overlay.show(record);
    // Turns the centre-based place into one counted from the lower-left corner: step 0 at (0,
    // -225) becomes (320, 255).
    pokeHoleAtPoint(marmot::MMPoint(record.m_holePos.x + 320, record.m_holePos.y + 480), record.m_fScale);
    // The coded place is set first, so that the step still shows something when its target is not
    // on the screen. aimAtTarget then moves it if it can.
    aimAtTarget();
    // Needed even after aimAtTarget, which returns without placing the pointer when there is no
    // target or the button already stands on it.
    placePointer();
}

marmot::MMNode* NewPlayerGuideStep::getTarget() const
{
    return m_bInitUI ? GuideTargets::find(m_nStep) : nullptr;
}

marmot::MMRect NewPlayerGuideStep::getHoleBox() const
{
    marmot::MMNode* hole = m_overlay.m_pHoleStencil != nullptr ? m_overlay.m_pHoleStencil->getChildByTag(m_nStep) : nullptr;
    marmot::MMArray* clippers = m_overlay.m_pOuterClipper != nullptr ? m_overlay.m_pOuterClipper->getChildren() : nullptr;
    if (hole == nullptr || clippers == nullptr || clippers->count() == 0) return marmot::MMRect();
    // The stencil is drawn in the inner clipper's space.
    auto* inner = static_cast<marmot::MMNode*>(clippers->objectAtIndex(0));
    // The bounding box already contains the position and scale that aimAtTarget and fitRingTo gave
    // the hole, so only the clipper's transform is left to apply.
    return marmot::MMRectApplyAffineTransform(hole->boundingBox(), inner->nodeToWorldTransform());
}

void NewPlayerGuideStep::update(float)
{
    // Only this layer's flag and its direct parent's are looked at. While either is hidden nothing
    // is aimed, and the recheck count stands still.
    if (!isVisible() || getParent() == nullptr || !getParent()->isVisible()) return;
    aimAtTarget();
    // What lies round the hole may change while the step shows (a list
    // filled, a popup gone): the pointer looks again now and then.
    if (++m_nPointerFrames >= kPointerRecheckFrames) placePointer();
}

void NewPlayerGuideStep::aimAtTarget()
{
    if (!m_bInitUI || m_nStep < 0 || m_nStep >= kStepCount || m_overlay.m_pGuideButton == nullptr) return;
    // Looked up afresh on each call and not kept, since screens may rebuild their controls while a
    // step shows.
    marmot::MMNode* target = GuideTargets::find(m_nStep);
    if (target == nullptr) return;
    const marmot::MMSize& size = target->getContentSize();
    // Goes through world space because target and guide layer sit in different branches of the
    // scene. The centre of the content size is used, so the target's anchor point does not matter.
    const marmot::MMPoint at =
        convertToNodeSpace(target->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2)));
    // Done before the test for movement, because a target can change its size without changing its
    // place.
    fitRingTo(target);
    const marmot::MMPoint was = m_overlay.m_pGuideButton->getPosition();
    // Shifts under half a unit count as standing still. The comparison is with the button's real
    // place, so slow drift adds up: at 0.3 a frame the first frame is ignored and the second, now
    // 0.6 away, moves the button. The bubble is still checked, as the ring may have changed size.
    if (std::fabs(at.x - was.x) < 0.5f && std::fabs(at.y - was.y) < 0.5f) {
        m_overlay.keepTalkClearOf(m_overlay.m_pGuideButton->boundingBox());
        return;
    }
    m_overlay.moveButton(at);
    // The bubble speaks of what the ring lights: it keeps off the ring (at
    // step 6 its coded place lay over the lower edge of the ring round 伙伴).
    m_overlay.keepTalkClearOf(m_overlay.m_pGuideButton->boundingBox());
    // The hole keeps to the button as the coded steps place it: the stencil's
    // origin lies at the window's lower-left corner, before the window offset.
    if (marmot::MMNode* hole = m_overlay.m_pHoleStencil->getChildByTag(m_nStep))
        hole->setPosition(marmot::MMPoint(at.x + 320, at.y + 480 - globalOffset()));
    // Comes last because the pointer is laid out from the button's new position and the hole's
    // fitted size.
    placePointer();
}

void NewPlayerGuideStep::fitRingTo(marmot::MMNode* target)
{
    // A ring larger than its target lit what lies beside it (the
    // settlement's 前往商城 over its 确定, the bottom bar's buttons either
    // side of 江湖): it keeps to the target's size, with room for its own
    // line, no larger than its step makes it.
    const float kRingRoom = 6;
    // The step's scale is the ceiling, and each axis is fitted by itself. With scale 1, a ring 140
    // wide round a target 80 wide gets (80 + 12) / 140, about 0.66; round a target 200 wide the
    // quotient is above 1, so it stays at 1.
    const float scale = m_pGuideData[m_nStep]->m_fScale;
    const marmot::MMSize& size = target->getContentSize();
    // The world box includes the scaling of the target and of its parents, which the bare content
    // size lacks.
    const marmot::MMRect box = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                                  target->nodeToWorldTransform());
    marmot::MMNode* hole = m_overlay.m_pHoleStencil->getChildByTag(m_nStep);
    // Button and hole take the same limits, so the part that is lit and the part that can be
    // tapped stay together. The hole is null when none is tagged with this step.
    for (marmot::MMNode* ring : {static_cast<marmot::MMNode*>(m_overlay.m_pGuideButton), hole}) {
        if (ring == nullptr) continue;
        const marmot::MMSize& side = ring->getContentSize();
        // A node without a size would make the divisions below divide by zero.
        if (side.width <= 0 || side.height <= 0) continue;
        ring->setScaleX(std::min(scale, (box.size.width + 2 * kRingRoom) / side.width));
        ring->setScaleY(std::min(scale, (box.size.height + 2 * kRingRoom) / side.height));
    }
}

void NewPlayerGuideStep::placePointer()
{
    // Each placement restarts the wait, so after a move the next recheck in update is fifteen
    // updates away.
    m_nPointerFrames = 0;
    if (!m_bInitUI || m_nStep < 0 || m_nStep >= kStepCount || m_overlay.m_pGuideButton == nullptr) return;
    // The preferred side comes from the coded places, not the moved ones, so it survives a target
    // that wanders. Step 0 has its hand 150 below the button, giving -90 degrees; step 2 has it
    // 150 above, giving 90.
    const GuideData& record = *m_pGuideData[m_nStep];
    // The coded hand's side of the button is tried first.
    const float preferred = std::atan2(record.m_handPos.y - record.m_buttonPos.y,
                                       record.m_handPos.x - record.m_buttonPos.x) * 180.0f / 3.14159265f;
    marmot::MMNode* hole = m_overlay.m_pHoleStencil->getChildByTag(m_nStep);
    const float radius = hole != nullptr ? hole->getContentSize().width * hole->getScale() / 2 : 70;
    m_overlay.pointAtHole(m_overlay.m_pGuideButton->getPosition(), radius, GuideTargets::find(m_nStep), preferred);
}

void NewPlayerGuideStep::pokeHoleAtPoint(marmot::MMPoint point, float scale)
{
    // The tag is how removeHole, getHoleBox and aimAtTarget find this hole again. Taking off the
    // offset cancels the one coded into step 6: (g - 340) + 480 - g is 140 for any offset.
    m_overlay.addHole("image/ui/guide/bg_xinshou_002.png", marmot::MMPoint(point.x, point.y - globalOffset()), scale,
                      m_nStep);
}

void NewPlayerGuideStep::callBackBtn(marmot::MMObject*)
{
    marmot::MMLog("按下了指引按钮");
    marmot::MMLog("m_nStep==%d", m_nStep);
    // The host ends the guide from inside the post at the last step, which
    // takes this layer out of the scene: it stays alive until this returns.
    retain();
    // The overlay takes every tap but its hole's, so a box raised under it
    // (the evolution's "化身成功") could never be answered: the step the
    // player takes answers it.
    Singleton<MessageBoxManager>::getInstance()->dismissAll();
    // Posted before the index advances, so a command that a listener sends from inside the post is
    // still answered as the step just tapped.
    centre()->postNotification("UINewPlaerGuide", marmot::MMString::createWithFormat("%d", m_nStep));
    // Must come before showGuideStep, which clears the hole tagged one below the stored index.
    // After the last step it becomes 14: nothing new is shown, and reportStep(14) closes the final
    // mission.
    m_nStep += 1;
    showGuideStep(m_nStep);
    reportStep(m_nStep);
    release();
}

void NewPlayerGuideStep::setGuideTouchEnable(bool enable)
{
    marmot::MMLog("NewPlayerGuideStep::setGuideTouchEnable==%d", enable ? 1 : 0);
    setTouchEnabled(enable);
}

void NewPlayerGuideStep::getNewPlayerGuideData(marmot::MMObject*)
{
    marmot::MMLog("新手引导temGuideIndex==%d", m_nStep);
    // Made-up replies only while the guide flag diverts the commands.
    if (!GameInfo::getInstance()->getIsNew()) {
        marmot::MMLog("NewPlayerGuide: not in the guide, nothing answered");
        return;
    }
    // The command itself is not looked at, only the step. Steps 3, 5, 6, 7, 11 and 13 have no
    // reply.
    switch (m_nStep) {
    case 0: answerTempleTask(true); break;
    case 1: answerTempleTask(false); break;
    case 2: GuideBattle::fight(); break;
    case 4: answerCapturedHorse(); break;
    case 8: answerEvolveLevel("1"); break;
    case 9: answerEvolveLevel("2"); break;
    case 10: answerNewCompanion(); break;
    case 12: answerLevelRecords(); break;
    default: break;  // the command is dropped
    }
}

void NewPlayerGuideStep::answerTempleTask(bool first)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me != nullptr) {
        // The count is set to a fixed start before the gain is added, so the result does not
        // depend on what the player had: 1500 + 60 = 1560 the first time, 1600 + 100 = 1700 the
        // second.
        me->believerNumber = first ? "1500" : "1600";
        me->godStamina = std::to_string(number(me->godStamina) - 1);
        me->believerNumber = std::to_string(number(me->believerNumber) + (first ? 60 : 100));
    } else {
        marmot::MMLog("NewPlayerGuide: no player record for the temple task");
    }
    // The reply is sent even without a player record; only the local figures above are then left
    // alone.
    Vx::Protocol::CompleteTempleTask answer;
    answer.set_merit(100);
    answer.set_believer(100);
    answer.set_nexttaskindex(first ? 50 : 51);
    Vx::Protocol::Award* award = answer.add_awardlist();
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(5));
    award->mutable_shadowentity()->set_typeid_(first ? 30011 : 30016);
    award->mutable_shadowentity()->set_count(1);
    award->set_preview(true);
    award->set_satisfied(false);
    // Posted by name for whoever observes it, unlike the replies below, which go straight to a
    // controller method.
    GuideAnswer::post(answer, "CompleteTempleTask");
    // Continues the mission chain: the first task closes 1 and opens 2, the second closes 2 and
    // opens 3, which reportStep completes on reaching step 6.
    if (AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount()) {
        account->onMissionCompleted(first ? "引导神庙1" : "引导神庙2");
        account->onMissionBegin(first ? "引导神庙2" : "引导神庙3");
        account->onEvent(first ? "2引导神庙2" : "2引导神庙3");
    }
}

void NewPlayerGuideStep::answerCapturedHorse()
{
    Person* me = PersonManager::shareManager()->getMe();
    // The stored order: 2 leaves the list as it is.
    marmot::MMArray* horses = me != nullptr ? me->getHorseList(2) : nullptr;
    // The count is tested before the first element is read. A missing player, a missing or empty
    // list and an element of another class all end as null, so one test below covers them.
    auto* first = horses != nullptr && horses->count() > 0 ? dynamic_cast<HorseOne*>(horses->objectAtIndex(0)) : nullptr;
    if (first == nullptr) {
        marmot::MMLog("NewPlayerGuide: the player owns no mount, step 4 answers nothing");
        return;
    }
    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::CaptureHorseResult answer;
    answer.set_success(true);
    // The captured mount is the player's own first one, sent back under its existing ids with
    // fixed starting figures.
    Vx::Protocol::Horse* horse = answer.mutable_horse();
    horse->set_id(number(first->instanceId));
    horse->set_equiptorid(number(first->equiptorid));
    // On the mount record `id` holds the type, while `instanceId` names the individual animal.
    horse->set_typeid_(number(first->id));
    horse->set_todaytrainingtimes(0);
    horse->set_level(1);
    horse->set_battlepower(255);
    horse->set_exp(0);
    horse->set_nextlevelexp(100);
    horse->set_satisfied(false);
    GuideAnswer::deliver(answer, [controller](marmot::MMObject* msg) { controller->getCaptureHorseResultData(msg); });
}

void NewPlayerGuideStep::answerEvolveLevel(const char* level)
{
    Person* me = PersonManager::shareManager()->getMe();
    NPC* companion = nullptr;
    if (me != nullptr && me->getNpcList() != nullptr) {
        // Takes the first companion in list order that is not the hero; later ones are not
        // considered.
        for (unsigned i = 0; i < me->getNpcList()->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(me->getNpcList()->objectAtIndex(i));
            if (npc != nullptr && !npc->ismain) {
                companion = npc;
                break;
            }
        }
    }
    if (companion == nullptr) {
        marmot::MMLog("NewPlayerGuide: no companion besides the hero, step %d answers nothing", m_nStep);
        return;
    }
    // The level is paid as the server takes it: the row of the level reached
    // names its pills and merit; the companion then carries that row's bonuses.
    std::unique_ptr<HuashenAble> row(PersonManager::shareManager()->getHuashenDataByLevel(level));
    // Without such an item in the bag the pill payment is skipped, and the level is still granted.
    if (sClient::Item* pills = me->getItemByType(HuashenPanel::kPillTypeId)) {
        // The payment stops at zero: with 3 pills and a row asking for 5, the count becomes 0 and
        // the item is then removed from the bag.
        const long long left = std::max(0LL, number(pills->count) - number(row->drugNum));
        pills->count = std::to_string(left);
        if (left == 0) me->removeItemByID(pills->instanceId);
    }
    me->merit = std::to_string(std::max(0LL, number(me->merit) - number(row->consumeMerit)));
    // Set before the refresh, which works from the companion it is handed.
    companion->evolvelevel = level;
    CharacterController::refreshHuashen(companion);
    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::EvolveLevel answer;
    answer.set_success(true);
    GuideAnswer::deliver(answer, [controller](marmot::MMObject* msg) { controller->getEvolveLevelData(msg); });
}

void NewPlayerGuideStep::answerNewCompanion()
{
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* list = me != nullptr ? me->getNpcList() : nullptr;
    NPC* evolving = nullptr;
    // The null test in the condition lets a missing player or list fall through to the check
    // below.
    for (unsigned i = 0; list != nullptr && i < list->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(list->objectAtIndex(i));
        if (npc != nullptr && npc->typeId == "11800") {
            evolving = npc;
            break;
        }
    }
    if (evolving == nullptr) {
        marmot::MMLog("NewPlayerGuide: no companion of type 11800, step 10 answers nothing");
        return;
    }
    // Read before the new companion extends the same list.
    const long long evolvingId = number(evolving->instanceId);

    // The copy serves only to look up the type of its inborn weapon. Both copies belong to this
    // method and are released here. If either is missing, the type stays 0 and the reply still
    // goes out.
    Character* kind = PersonManager::shareManager()->copyNpcByType("11801", NPC_TYPE_NPC);
    long long magicType = 0;
    if (kind != nullptr) {
        MagicWeapon* magic = ItemManager::shareManager()->copyMagicByType(kind->geniusMagicType);
        if (magic != nullptr) {
            magicType = number(magic->id);
            magic->release();
        }
        kind->release();
    }

    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::NewNpc fresh;
    Vx::Protocol::Npc* npc = fresh.mutable_thenpc();
    // This id ties the two parts of the message together: the weapon below, 10087, names 10086 as
    // its bearer. Change both in step.
    npc->set_id(10086);
    npc->set_typeid_(11801);
    npc->set_attack(300);
    npc->set_defense(160);
    npc->set_level(1);
    npc->set_magic(160);
    npc->set_maxhp(520);
    npc->set_position(2);
    npc->set_npcclass(2);
    npc->set_ismain(false);
    npc->set_battlepower(0);
    npc->set_relation(2);
    npc->set_evolvelevel(0);
    npc->set_inhufa(false);
    // The base figures repeat the current ones given above: attack 300, defense 160, hp 520 and
    // magic 160.
    npc->set_baseattack(300);
    npc->set_basedefense(160);
    npc->set_basehp(520);
    npc->set_basemagic(160);
    npc->set_activatedmifaindex(0);
    npc->set_inxiulian(false);
    npc->set_exp(0);
    npc->set_nextlevelexp(100);
    npc->set_potential(0);
    npc->set_seq(0);
    Vx::Protocol::Magic* magic = fresh.mutable_geniusmagic();
    magic->set_id(10087);
    magic->set_name("name");
    magic->set_typeid_(magicType);
    magic->set_category(static_cast<Vx::Protocol::MagicCategory>(3));
    magic->set_buffattack(0);
    magic->set_buffdefense(10);
    magic->set_buffhp(0);
    magic->set_buffmagic(0);
    magic->set_seq(0);
    magic->set_magicpower(10);
    magic->set_power(10);
    magic->set_level(1);
    magic->set_equiptorid(10086);
    magic->set_equippart(static_cast<Vx::Protocol::MagicPart>(1));
    magic->set_exp(0);
    magic->set_nextlevelexp(100);
    magic->set_satisfied(false);
    magic->set_battlepower(0);
    // Two replies go out in this order: the new companion is added, then the evolution names the
    // old one by the id read earlier.
    GuideAnswer::deliver(fresh, [controller](marmot::MMObject* msg) { controller->addDisciple(msg); });

    Vx::Protocol::Evolve evolve;
    evolve.set_originalactor(evolvingId);
    GuideAnswer::deliver(evolve, [controller](marmot::MMObject* msg) { controller->getEvolveData(msg); });

    // The new companion speaks from now on.
    if (m_overlay.m_pHeadSprite != nullptr) {
        // If the frame is not in the cache, the previous face stays.
        if (marmot::MMSpriteFrame* face =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("rw_xingongneng_003.png"))
            m_overlay.m_pHeadSprite->setDisplayFrame(face);
    }
}

void NewPlayerGuideStep::answerLevelRecords()
{
    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::GetLevelRecords answer;
    answer.set_currentlevelid(0);
    answer.set_currentsceneid(0);
    answer.set_nextsweeptime(0);
    GuideAnswer::deliver(answer, [controller](marmot::MMObject* msg) { controller->getLevelRecordsData(msg); });
}
