/*
 * Shows a guide overlay step by step and reacts to taps on its button. It runs in one of two
 * modes, told apart by m_pSteps: null means the single built-in step, otherwise a caller's list is
 * walked. showGuideStep and showGuideStepConsume both build the overlay once, guarded by
 * m_bInitUI, and then draw the record m_pCurStep points at. callBackBtn is the only thing that
 * moves on: it either shows the next record or takes the layer out of its parent.
 */
#include "Classes/ui/guide/NewFunStep.h"

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/ui/guide/GuideData.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMDirector;
using marmot::MMPoint;

NewFunStep* NewFunStep::create()
{
    auto* step = new NewFunStep();
    if (!step->init()) {
        delete step;
        return nullptr;
    }
    step->autorelease();
    return step;
}

// Positions in the step records are relative to the window centre, which is why the layer is
// placed there. The new layer is autoreleased, so being a child of the scene is what keeps it
// alive.
NewFunStep* NewFunStep::startInRunningScene()
{
    marmot::MMScene* scene = MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) return nullptr;
    NewFunStep* step = create();
    if (step == nullptr) return nullptr;
    scene->addChild(step, kZOrder);
    step->setPosition(SmartRes::sharedRes()->getCenter());
    return step;
}

NewFunStep::~NewFunStep()
{
    // Without a shown step there is no built overlay to take down.
    if (m_bInitUI) {
        m_overlay.release();
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(GuideOverlay::kSheet);
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/guide/NewPlayerGuide.png");
        marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/guide/bg_xinshou_001.png");
    }
    // List records belong to the array and go with it, so m_pCurStep is released on its own only
    // when there is no list. Releasing both would drop one record twice.
    if (m_pSteps != nullptr) {
        m_pSteps->release();
    } else if (m_pCurStep != nullptr) {
        m_pCurStep->release();
    }
    // Undoes the director-wide depth test that init switched on.
    MMDirector::sharedDirector()->setDepthTest(false);
}

bool NewFunStep::init()
{
    if (!MMLayer::init()) return false;
    setTouchEnabled(true);
    m_bInitUI = false;
    m_pCurStep = nullptr;
    m_pSteps = nullptr;
    m_pStepCallBack = nullptr;
    m_nNewFunStep = 0;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(GuideOverlay::kSheet);
    MMDirector::sharedDirector()->setDepthTest(true);
    MMDirector::sharedDirector()->setAlphaBlending(true);
    return true;
}

void NewFunStep::onEnter() { MMLayer::onEnter(); }
void NewFunStep::onExit() { MMLayer::onExit(); }

// Claims each touch. Together with the swallow flag in registerWithTouchDispatcher this keeps
// touches from delegates that come later in the priority order.
bool NewFunStep::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    marmot::MMLog("this==%d", getTouchPriority());
    if (m_overlay.m_pMenu != nullptr) marmot::MMLog("m_pMenu==%d", m_overlay.m_pMenu->getTouchPriority());
    return true;
}

void NewFunStep::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void NewFunStep::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void NewFunStep::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Points m_pCurStep at the record to show. A list's record is only borrowed from the array, while
// the built-in record is created here with a reference this layer owns.
void NewFunStep::initData()
{
    if (m_pSteps != nullptr) {
        m_pCurStep = static_cast<GuideData*>(m_pSteps->objectAtIndex(static_cast<unsigned>(m_nNewFunStep)));
        return;
    }
    // The temple's one step.
    if (m_pCurStep != nullptr) m_pCurStep->release();
    m_pCurStep = new GuideData();
    m_pCurStep->m_strText = "师徒四人到哪了，我们赶紧去帮助他们吧。";
    m_pCurStep->m_buttonPos = MMPoint(0, 70);
    m_pCurStep->m_handPos = MMPoint(0, 375);
    // The hole is cut exactly where the button sits.
    m_pCurStep->m_holePos = m_pCurStep->m_buttonPos;
    m_pCurStep->m_talkPos = MMPoint(-300, -440);
    m_pCurStep->m_fScale = 1;
    m_pCurStep->m_fHandRotation = 0;
    m_pCurStep->m_fHoleScale = 1;
}

void NewFunStep::showInitUI()
{
    GuideOverlay::Style style;
    style.dimAlpha = 102;
    style.talkZOrder = 10;
    style.buttonFrame = "bt_999.png";
    style.firstText = "师徒四人到哪了，我们赶紧去帮助他们吧。";
    style.buttonSize = marmot::MMSize(594, 594);
    style.blinkButton = true;
    m_overlay.build(this, style, menu_selector(NewFunStep::callBackBtn));
}

// The first call switches the panel, prepares the record and builds the overlay, in that order.
// Later calls only redraw, so m_pCurStep must already point at the wanted record. A list has set
// m_bInitUI by then and therefore never reaches the panel switch here.
void NewFunStep::showGuideStep(int step)
{
    m_nNewFunStep = step;
    if (!m_bInitUI) {
        m_bInitUI = true;
        changeToPanel(m_nNewFunStep);
        initData();
        showInitUI();
    }
    showCurrentStep();
}

// Copies the parallel arrays into one record per step and shows step 0. Each array must hold at
// least `count` elements, as nothing here checks their length. The arrays are not needed once the
// call returns.
void NewFunStep::showGuideStepConsume(int guideType, StepCallBack callBack, int count, const char* const* texts,
                                      const MMPoint* buttons, const MMPoint* hands, const MMPoint* talks,
                                      const float* scales, const int* rotations, const float* holeScales)
{
    // An empty list is refused before any state changes, because initData would read element 0.
    if (count < 1) {
        marmot::MMLog("NewFunStep: a guide without steps is not shown");
        return;
    }
    m_nGuideType = guideType;
    m_pStepCallBack = std::move(callBack);
    if (m_pSteps == nullptr) {
        // The built-in record has to go before the list takes over, since from then on the
        // destructor releases the array only.
        if (m_pCurStep != nullptr) m_pCurStep->release();
        m_pCurStep = nullptr;
        m_pSteps = marmot::MMArray::create();
        m_pSteps->retain();
    }
    for (int i = 0; i < count; ++i) {
        auto* record = new GuideData();
        record->m_strText = texts[i];
        record->m_buttonPos = buttons[i];
        record->m_handPos = hands[i];
        record->m_holePos = buttons[i];
        record->m_fScale = scales[i];
        record->m_talkPos = talks[i];
        record->m_fHandRotation = static_cast<float>(rotations[i]);
        record->m_fHoleScale = holeScales[i];
        m_pSteps->addObject(record);
        // The array holds its own reference, so dropping this one leaves it as the sole owner.
        record->release();
    }
    m_nNewFunStep = 0;
    if (!m_bInitUI) {
        m_bInitUI = true;
        initData();
        showInitUI();
        // showInitUI asks for the 594 by 594 button of the built-in step; list steps use a smaller
        // tap area. This must follow showInitUI, which builds the button.
        m_overlay.m_pGuideButton->setContentSize(marmot::MMSize(121, 121));
    }
    showCurrentStep();
}

void NewFunStep::showCurrentStep()
{
    if (m_pCurStep == nullptr) return;
    // Holes are keyed by step number, so the previous step's hole goes before the new one is
    // added: step 2 removes hole 1 and adds hole 2. Step 0 has no predecessor.
    if (m_nNewFunStep - 1 >= 0) m_overlay.removeHole(m_nNewFunStep - 1);
    m_overlay.show(*m_pCurStep);
    // Shifts the centre-relative position by (320, 480) for the hole. The built-in step's (0, 70)
    // becomes (320, 550).
    pokeHoleAtPoint(MMPoint(m_pCurStep->m_holePos.x + 320, m_pCurStep->m_holePos.y + 480), m_pCurStep->m_fHoleScale);
}

void NewFunStep::pokeHoleAtPoint(MMPoint point, float scale)
{
    const bool list = m_pSteps != nullptr;
    // Only a caller's list follows the window offset.
    if (list) point.y -= AutoLayer::shared()->getGlobalOffset();
    m_overlay.addHole(list ? "image/ui/guide/bg_xinshou_002.png" : "image/ui/guide/bg_xinshou_003.png", point, scale,
                      m_nNewFunStep);
}

void NewFunStep::changeToPanel(int step)
{
    GameInfo* info = GameInfo::getInstance();
    // The force flag is raised for this one post only, so that later panel changes are not forced
    // as well.
    info->setIsForceChangePanel(true);
    if (step == 0) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
    }
    info->setIsForceChangePanel(false);
}

void NewFunStep::callBackBtn(marmot::MMObject*)
{
    marmot::MMLog("按下了指引按钮");
    marmot::MMLog("m_nNewFunStep==%d", m_nNewFunStep);
    // The callback may change panels under the layer: keep it until done.
    retain();
    if (m_pSteps == nullptr) {
        if (m_nNewFunStep == 0) GameManager::shareManager()->sendMessage("GetCurrentTempleTask", false);
        removeFromParentAndCleanup(true);
    } else {
        // The callback gets the index of the step just tapped, before it is advanced.
        if (m_pStepCallBack) m_pStepCallBack(m_nGuideType, m_nNewFunStep);
        m_nNewFunStep += 1;
        // With five steps, taps on 0 to 3 lead to the next record; the tap on 4 makes the index 5,
        // which ends the guide.
        if (m_nNewFunStep < static_cast<int>(m_pSteps->count())) {
            // Must be set before showGuideStep, which no longer calls initData once the overlay is
            // built.
            m_pCurStep = static_cast<GuideData*>(m_pSteps->objectAtIndex(static_cast<unsigned>(m_nNewFunStep)));
            showGuideStep(m_nNewFunStep);
        } else {
            removeFromParentAndCleanup(true);
        }
    }
    // This may destroy the layer, so no member may be touched after it.
    release();
}
