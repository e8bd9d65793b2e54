#include "Classes/ui/uiMain/UILoading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMRotateBy.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "marmot/touch_dispatcher/MMTouchHandler.h"

// The double click's guard. Registered with the touch dispatcher above the
// indicator, it sees every press begin and keeps the last one. The second
// click of a double click (one that begins within kPressReach and
// kPressSeconds of the press before it) is held: it goes where it goes, and
// as it ends the guard takes back every claim of it (each control that
// pressed it is told it was cancelled, so nothing is pressed) when its first
// click sent a request, or when a control that came up since that first
// click (a prompt it raised, a row its answer brought) claimed it. A held
// press that moves past kDragReach is a drag (a second flick of a list): it
// ends as it would have. The guard is no node, so nothing reads it as a
// layer over the screen. Every time is the press's own, as the window
// stamped it (MMTouch::getStartTime): a press handed over a frame late,
// behind the frame that rebuilt a list, keeps its time.
class UILoadingPressGuard : public marmot::MMObject,
                            public marmot::MMTargetedTouchDelegate,
                            public marmot::MMTouchClaimCheck {
public:
    ~UILoadingPressGuard() override { MM_SAFE_RELEASE(m_held); }

    // Watches the running director's touches (once per dispatcher; a later
    // registration is ignored). It does not swallow what it claims: it only
    // follows a held press to its end.
    void watch()
    {
        marmot::MMTouchDispatcher* dispatcher = marmot::MMDirector::sharedDirector()->getTouchDispatcher();
        if (dispatcher == nullptr) return;
        dispatcher->addTargetedDelegate(this, UILoading::kTouchPriority - 1, false);
        dispatcher->setClaimCheck(this);
    }

    // The press `touch` began with sent a request.
    void arm(marmot::MMTouch* touch)
    {
        m_request = {touch->getStartLocationInView(), touch->getStartTime(), true};
        watch();
    }

    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override
    {
        (void)event;
        const Press first = m_last;
        m_last = {touch->getLocationInView(), touch->getStartTime(), true};
        MM_SAFE_RELEASE_NULL(m_held);
        // The press that sent the request may be the last but one, or one
        // made before the guard watched.
        const bool askedAgain = secondClickOf(m_request, touch);
        const bool secondClick = secondClickOf(first, touch);
        if (!askedAgain && !secondClick) return false;
        m_held = touch;
        m_held->retain();
        m_askedAgain = askedAgain;
        m_lateFrom = secondClick ? first.at : std::numeric_limits<double>::infinity();
        m_lateClaim = false;
        m_farthest = 0.0f;
        return true;
    }

    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override
    {
        (void)event;
        if (touch == m_held) noteReach(touch);
    }

    bool allowsClaim(marmot::MMTouch* touch, marmot::MMTouchHandler* handler) override
    {
        if (touch == m_held && handler->getDelegate() != this && handler->getAddedAt() >= m_lateFrom)
            m_lateClaim = true;
        return true;
    }

    bool allowsEnd(marmot::MMTouch* touch) override
    {
        if (touch != m_held) return true;
        noteReach(touch);
        if (m_farthest > UILoading::kDragReach) return true;
        if (m_askedAgain) {
            marmot::MMLog("UILoading: the second click of a double click on a control that asked the server; not taken");
            return false;
        }
        if (m_lateClaim) {
            marmot::MMLog("UILoading: the second click of a double click on a control that came up after its first; "
                          "not taken");
            return false;
        }
        return true;
    }

private:
    struct Press {
        marmot::MMPoint point;
        double at = 0;
        bool valid = false;
    };

    static bool secondClickOf(const Press& first, marmot::MMTouch* touch)
    {
        if (!first.valid) return false;
        const double since = touch->getStartTime() - first.at;
        if (since < 0.0 || since >= UILoading::kPressSeconds) return false;
        const marmot::MMPoint at = touch->getLocationInView();
        const float dx = at.x - first.point.x;
        const float dy = at.y - first.point.y;
        return dx * dx + dy * dy <= UILoading::kPressReach * UILoading::kPressReach;
    }

    void noteReach(marmot::MMTouch* touch)
    {
        const marmot::MMPoint from = touch->getStartLocationInView();
        const marmot::MMPoint at = touch->getLocationInView();
        m_farthest = std::max(m_farthest, std::hypot(at.x - from.x, at.y - from.y));
    }

    // The last press that sent a request.
    Press m_request;
    // The last press of all (before the touch now beginning, while it begins).
    Press m_last;
    // The press held as a double click's second click (retained until the
    // next press): whether its first sent a request, the time of the first
    // press when it is the second click of the last (controls registered
    // since came up after it), whether such a control claimed it, and how
    // far it went from where it began.
    marmot::MMTouch* m_held = nullptr;
    bool m_askedAgain = false;
    double m_lateFrom = 0;
    bool m_lateClaim = false;
    float m_farthest = 0.0f;
};

UILoading::~UILoading()
{
    // The touch dispatcher holds the guard too.
    if (m_pressGuard != nullptr) m_pressGuard->release();
    if (m_reconnectingNote == nullptr) return;
    m_reconnectingNote->removeFromParentAndCleanup(true);
    m_reconnectingNote->release();
}

void UILoading::addLoading(bool withTimeout, bool longWait, bool unused)
{
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        marmot::MMLog("UILoading: no running scene; the indicator is not shown");
        return;
    }
    if (scene->getChildByTag(kTag) != nullptr) {
        // A connection attempt's replies end its wait, whatever request waited before.
        if (longWait) m_awaitedAnswers.clear();
        // A wait with a time-out never hides behind a showing without one
        // (whose screen removes it when its own answer comes): the showing
        // takes this wait's time-out, so the ring cannot stay for ever.
        if (withTimeout && !m_timeoutScheduled) startTimeout(longWait);
        return;
    }
    if (getChildrenCount() == 0) {
        init();
        marmot::MMNode* wheel = marmot::MMSprite::create("image/loading.png");
        if (wheel == nullptr) {
            // Without its picture the indicator still blocks and times out.
            marmot::MMLog("UILoading: image/loading.png is missing");
            wheel = marmot::MMNode::create();
        }
        // A veil under the wheel: what the indicator holds back reads as
        // waiting, not as a screen to tap.
        const marmot::MMSize window = marmot::MMDirector::sharedDirector()->getWinSize();
        marmot::MMLayerColor* veil = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 110), window.width, window.height);
        veil->setPosition(marmot::MMPoint(-window.width / 2, -window.height / 2));
        addChild(veil, kZOrder - 1, kVeilTag);
        addChild(wheel, kZOrder, kWheelTag);
        m_timeoutCount = 0;
    }
    m_longWait = longWait;
    m_awaitedAnswers.clear();
    scene->addChild(this, kZOrder, kTag);
    if (marmot::MMNode* wheel = getChildByTag(kWheelTag)) {
        wheel->runAction(marmot::MMRepeatForever::create(marmot::MMRotateBy::create(0.3f, 180.0f)));
    }
    setPosition(SmartRes::sharedRes()->getCenter());
    if (withTimeout) startTimeout(longWait);
}

void UILoading::startTimeout(bool longWait)
{
    cancelTimeout();
    m_longWait = longWait;
    m_waited = 0.0f;
    m_deadline = longWait ? kConnectionSeconds : kRequestSeconds;
    MainScheduler::get()->scheduleSelector(schedule_selector(UILoading::tick), this, 0.0f, false);
    m_timeoutScheduled = true;
}

void UILoading::removeLoading()
{
    m_awaitedAnswers.clear();
    marmot::MMNode* wheel = getChildByTag(kWheelTag);
    if (getParent() == nullptr || wheel == nullptr) return;
    wheel->stopAllActions();
    removeFromParentAndCleanup(false);
    cancelTimeout();
}

void UILoading::watchPresses()
{
    if (m_pressGuard == nullptr) m_pressGuard = new UILoadingPressGuard();
    m_pressGuard->watch();
}

void UILoading::notePress()
{
    marmot::MMTouchDispatcher* dispatcher = marmot::MMDirector::sharedDirector()->getTouchDispatcher();
    marmot::MMTouch* touch = dispatcher ? dispatcher->getDispatchedTouch() : nullptr;
    // A request no tap sent (a timer's, an answer's) leaves the taps alone.
    if (touch == nullptr) return;
    if (m_pressGuard == nullptr) m_pressGuard = new UILoadingPressGuard();
    m_pressGuard->arm(touch);
}

bool UILoading::awaits(const std::string& name) const
{
    for (const std::string& awaited : m_awaitedAnswers)
        if (awaited == name) return true;
    return false;
}

bool UILoading::isShowing()
{
    return getParent() != nullptr;
}

void UILoading::showReconnecting(bool shown)
{
    if (!shown) {
        if (m_reconnectingNote != nullptr && m_reconnectingNote->getParent() != nullptr)
            m_reconnectingNote->removeFromParentAndCleanup(false);
        return;
    }
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) return;
    if (m_reconnectingNote == nullptr) {
        const marmot::MMSize size(440, 48);
        marmot::MMLayerColor* strip = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 190), size.width, size.height);
        strip->ignoreAnchorPointForPosition(false);
        strip->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
        marmot::MMLabelTTF* text = marmot::MMLabelTTF::create(kReconnectingText, "Arial", 26);
        text->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
        strip->addChild(text);
        m_reconnectingNote = strip;
        m_reconnectingNote->retain();
    }
    if (m_reconnectingNote->getParent() != scene) {
        if (m_reconnectingNote->getParent() != nullptr) m_reconnectingNote->removeFromParentAndCleanup(false);
        // Over the wheel's veil, so it reads clearly while an attempt is under way.
        scene->addChild(m_reconnectingNote, kZOrder + 1, kReconnectingTag);
    }
    // Under the wheel, which shows at the centre while an attempt is under way.
    const marmot::MMPoint centre = SmartRes::sharedRes()->getCenter();
    m_reconnectingNote->setPosition(marmot::MMPoint(centre.x, centre.y - 110));
}

bool UILoading::isReconnectingShown() const
{
    return m_reconnectingNote != nullptr && m_reconnectingNote->getParent() != nullptr;
}

void UILoading::resetTimeoutCount()
{
    m_timeoutCount = 0;
}

void UILoading::cancelTimeout()
{
    if (!m_timeoutScheduled) return;
    MainScheduler::get()->unscheduleSelector(schedule_selector(UILoading::tick), this);
    m_timeoutScheduled = false;
}

void UILoading::tick(float dt)
{
    m_waited += dt;
    if (m_waited < m_deadline) return;
    cancelTimeout();
    showTimeout();
}

void UILoading::showTimeout()
{
    GameManager* manager = GameManager::shareManager();
    if (manager->sessionEnded()) {
        // After a session-ending notice nothing reconnects and the network
        // is not to blame.
        removeLoading();
        return;
    }
    if (m_timeoutCount == 1 && !m_longWait) {
        removeLoading();
        GameInfo* info = GameInfo::getInstance();
        info->setIsOther(false);
        info->setSocketConnect(false);
        manager->reConnect();
        return;
    }
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
        m_longWait ? "暂时无法回到云岭，重试中" : "您当前的网络不稳定，请稍后重试操作");
    removeLoading();
    m_timeoutCount = m_longWait ? 0 : m_timeoutCount + 1;
}

void UILoading::onEnter()
{
    marmot::MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void UILoading::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool UILoading::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}
