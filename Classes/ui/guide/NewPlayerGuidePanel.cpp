/*
 * A touch-claiming layer that hosts a single NewPlayerGuideStep and passes the manager's calls on
 * to it. The step is made on the first showGuideStep or setGuideIndex and reused afterwards.
 * Visibility and touch changes reach the step only if it already exists.
 */
#include "Classes/ui/guide/NewPlayerGuidePanel.h"

#include "Classes/framework/Singleton.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMDirector;

NewPlayerGuidePanel* NewPlayerGuidePanel::create()
{
    auto* panel = new NewPlayerGuidePanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

NewPlayerGuidePanel::~NewPlayerGuidePanel()
{
    // The manager does not own the panel: a scene that goes (the login
    // scene's at the switch to the main scene) takes the panel with it.
    Singleton<NewPlayerGuideManager>::getInstance()->panelGone(this);
}

bool NewPlayerGuidePanel::init()
{
    if (!MMLayer::init()) return false;
    setTouchEnabled(true);
    setAnchorPoint(marmot::MMPoint(0, 0));
    // Only a starting value: NewPlayerGuideManager moves the panel to the window centre after
    // creating it.
    setPosition(marmot::MMPoint(0, 0));
    return true;
}

void NewPlayerGuidePanel::onEnter() { MMLayer::onEnter(); }
void NewPlayerGuidePanel::onExit() { MMLayer::onExit(); }

// Claims each touch, and the swallow flag used at registration keeps it from delegates later in
// the order.
bool NewPlayerGuidePanel::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) { return true; }
void NewPlayerGuidePanel::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void NewPlayerGuidePanel::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void NewPlayerGuidePanel::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Returns the existing step or makes one. The pointer is borrowed, as the child list holds the
// reference. On failure it stays null, so callers do nothing and the next call tries again.
NewPlayerGuideStep* NewPlayerGuidePanel::ensureGuideStep()
{
    if (m_pGuideStep != nullptr) return m_pGuideStep;
    NewPlayerGuideStep* step = NewPlayerGuideStep::create();
    if (step == nullptr) return nullptr;
    m_pGuideStep = step;
    // Set before addChild, since joining a running panel may already register the step for
    // touches.
    step->setTouchPriority(kTouchPriority);
    step->setPosition(marmot::MMPoint(0, 0));
    addChild(step, kStepZOrder);
    return step;
}

void NewPlayerGuidePanel::showGuideStep(int index)
{
    if (NewPlayerGuideStep* step = ensureGuideStep()) step->showGuideStep(index);
}

void NewPlayerGuidePanel::setGuideIndex(int index)
{
    if (NewPlayerGuideStep* step = ensureGuideStep()) step->setGuideIndex(index);
}

void NewPlayerGuidePanel::setGuideVisible(bool visible)
{
    // The step's own flag is kept equal to the panel's; a missing step is not created just to be
    // hidden.
    if (m_pGuideStep != nullptr) m_pGuideStep->setVisible(visible);
    setVisible(visible);
}

void NewPlayerGuidePanel::setGuideTouchEnable(bool enable)
{
    marmot::MMLog("NewPlayerGuidePanel::setGuideTouchEnable==%d", enable ? 1 : 0);
    // Switches the panel and its step together, so that neither goes on claiming touches alone.
    setTouchEnabled(enable);
    if (m_pGuideStep != nullptr) m_pGuideStep->setGuideTouchEnable(enable);
}
