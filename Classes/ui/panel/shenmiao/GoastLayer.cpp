/*
 * Runs a ghost overlay from its entrance to its removal. While it is on stage a timer drives the
 * drift and the opacity pulse; a tap goes through runrun to the server, and the reply reaches
 * kickGhost, which opens the result box and starts removeGoast. m_kickPending and m_leaving hold
 * back further taps. quit and msgBoxCallBackClose then set m_removed and m_messageClosed, and
 * nextGhostWhenDone asks for the next ghost once both are true.
 */
#include "Classes/ui/panel/shenmiao/GoastLayer.h"

#include <cstdint>
#include <cstdio>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/KickGhosts.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMEaseElasticIn.h"
#include "marmot/actions/MMEaseElasticOut.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Serves twice: as the wrap limit on the left and as the offset of the starting point from the
// right screen edge.
const float kEdge = -200.0f;
const float kStep = 5.0f;
const int kOpacityLow = 50;
const int kOpacityHigh = 240;
const int kOpacityStep = 10;
const float kScaleSeconds = 1.0f;
const float kElasticPeriod = 0.3f;

// Sits in a result box and holds the overlay for as long as the box lives:
// the box's close brings the next ghost, and a box taken away unanswered
// lets the overlay go with it.
class BoxHold : public marmot::MMNode {
public:
    static BoxHold* create(marmot::MMObject* held)
    {
        auto* hold = new BoxHold(held);
        hold->init();
        hold->autorelease();
        return hold;
    }
    ~BoxHold() override { m_held->release(); }

private:
    // The held object must not be null: it is used unchecked here and in the destructor.
    explicit BoxHold(marmot::MMObject* held) : m_held(held) { m_held->retain(); }
    marmot::MMObject* m_held;
};

}  // namespace

GoastLayer::~GoastLayer()
{
    marmot::MMLog("GoastLayer进入析构");
    MM_SAFE_RELEASE(m_ghost);
}

GoastLayer* GoastLayer::create(TempleGhostInMy* ghost)
{
    if (ghost == nullptr) return nullptr;
    auto* layer = new GoastLayer();
    // Stored and retained before init, so that a failed init can delete the layer and the
    // destructor balances the retain.
    layer->m_ghost = ghost;
    ghost->retain();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GoastLayer::init()
{
    if (!marmot::MMLayer::init()) return false;
    marmot::MMLog("神殿创建GoastLayer");
    setTouchEnabled(true);
    // The seasonal pair is asked for once per sprite.
    addSprite(UIHelper::isInActivity() ? "goast_shenmiao2.png" : "goast_shenmiao.png", kGhostTag);
    extool::MMSpriteEx* bubble =
        addSprite(UIHelper::isInActivity() ? "goastTalk_shenmiao1.png" : "goastTalk_shenmiao.png", kBubbleTag);
    if (bubble) bubble->setPosition(marmot::MMPoint(119, 80));
    m_fadingIn = false;
    m_leaving = false;
    return true;
}

extool::MMSpriteEx* GoastLayer::addSprite(const char* frame, int tag)
{
    extool::MMSpriteEx* sprite = extool::MMSpriteEx::create();
    if (sprite == nullptr) return nullptr;
    // A missing frame is only logged; the sprite is still added under its tag.
    if (!sprite->initWithSpriteFrameName(frame)) marmot::MMLog("GoastLayer: no frame %s", frame);
    sprite->setScale(0.01f);
    sprite->setTouchEnable(true);
    sprite->setTouchPriority(kSpriteTouchPriority);
    sprite->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&GoastLayer::runrun), true);
    sprite->runAction(marmot::MMEaseElasticOut::create(marmot::MMScaleTo::create(kScaleSeconds, 1.0f), kElasticPeriod));
    addChild(sprite, 1, tag);
    return sprite;
}

extool::MMSpriteEx* GoastLayer::getGhostSprite() const
{
    // The cast is needed because getChildByTag is not const. A missing child or one of another
    // type gives null, which callers check.
    return dynamic_cast<extool::MMSpriteEx*>(const_cast<GoastLayer*>(this)->getChildByTag(kGhostTag));
}

extool::MMSpriteEx* GoastLayer::getBubble() const
{
    return dynamic_cast<extool::MMSpriteEx*>(const_cast<GoastLayer*>(this)->getChildByTag(kBubbleTag));
}

void GoastLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    // The drift is reckoned on the screen, wherever the parent has its origin
    // (the temple screen sits at the screen's centre).
    m_screenOrigin = getParent() ? getParent()->convertToNodeSpace(marmot::MMPoint(0, 0)) : marmot::MMPoint(0, 0);
    // This local hides the file's centre() function, hence the ::centre() calls below.
    const marmot::MMPoint centre = SmartRes::sharedRes()->getCenter();
    // For a parent at the centre of a 960 by 640 screen, unscaled, the origin is (-480, -320). The
    // start is then x = -480 + 960 - 200 = 280 in the parent's space, which is 760 on the screen.
    setPosition(marmot::MMPoint(m_screenOrigin.x + 2 * centre.x + kEdge, m_screenOrigin.y + centre.y));
    // The first step waits 1 s, as long as the sprites take to grow to full size.
    schedule(schedule_selector(GoastLayer::update), kStepSeconds, marmot::kMMRepeatForever, kFirstStepDelay);
    ::centre()->addObserver(this, callfuncO_selector(GoastLayer::kickGhost), "uiKickGhost", nullptr);
    // An error reply ends the wait for "KickGhost" (so may any other's: the
    // player then only gets to tap again).
    ::centre()->addObserver(this, callfuncO_selector(GoastLayer::kickFailed), "generalError", nullptr);
    ::centre()->addObserver(this, callfuncO_selector(GoastLayer::kickFailed), "ExecutionError", nullptr);
}

// Observers are dropped here and not in the destructor, because a BoxHold can keep the overlay
// alive long after it has left the scene.
void GoastLayer::onExit()
{
    marmot::MMLayer::onExit();
    ::centre()->removeAllObservers(this);
}

void GoastLayer::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool GoastLayer::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void GoastLayer::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void GoastLayer::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void GoastLayer::update(float)
{
    float x = getPositionX() - m_screenOrigin.x;
    // The test comes before the step, so x can pass the edge once: -198 moves to -203, and the
    // next tick restarts at the right edge, 960 on a screen that wide, and lands on 955.
    if (x < kEdge) x = 2 * SmartRes::sharedRes()->getCenter().x;
    setPositionX(m_screenOrigin.x + x - kStep);

    extool::MMSpriteEx* ghost = getGhostSprite();
    if (ghost == nullptr) return;
    // Fading in climbs 50, 60 and so on to 240, where one tick only turns the direction; fading
    // out does the same at 50. An opacity above 240, such as a fully opaque 255, drops straight to
    // 50 and starts fading in.
    int opacity = ghost->getOpacity();
    if (m_fadingIn) {
        if (opacity >= kOpacityHigh) {
            opacity = kOpacityHigh;
            m_fadingIn = false;
        } else {
            opacity += kOpacityStep;
        }
    } else if (opacity > kOpacityHigh || opacity <= kOpacityLow) {
        opacity = kOpacityLow;
        m_fadingIn = true;
    } else {
        opacity -= kOpacityStep;
    }
    ghost->setOpacity(static_cast<uint8_t>(opacity));
}

void GoastLayer::runrun(marmot::MMObject*)
{
    if (m_leaving || m_kickPending) return;
    m_kickPending = true;
    // Free the tap again once the request would have timed out unanswered.
    scheduleOnce(schedule_selector(GoastLayer::kickTimedOut), UILoading::kRequestSeconds);
    GameManager::shareManager()->sendMessage("KickGhost " + m_ghost->senderId, false);
}

void GoastLayer::kickFailed(marmot::MMObject*)
{
    // Error notifications for other requests arrive here too; without an outstanding kick they are
    // ignored.
    if (!m_kickPending) return;
    m_kickPending = false;
    // A timer left running from this request would fire during a later one and free the tap too
    // early.
    unschedule(schedule_selector(GoastLayer::kickTimedOut));
}

void GoastLayer::kickTimedOut(float)
{
    m_kickPending = false;
}

void GoastLayer::kickGhost(marmot::MMObject* object)
{
    auto* record = dynamic_cast<KickGhosts*>(object);
    if (record == nullptr) {
        marmot::MMLog("GoastLayer::kickGhost: no result record");
        return;
    }
    // Used here only to end the wait: it clears the pending flag and cancels the time-out.
    kickFailed(nullptr);
    // A record without its ghost still shows the result, with an empty sender name.
    const std::string sender = record->ghost ? record->ghost->senderName : std::string();
    char text[512];
    std::snprintf(text, sizeof text, "成功驱除了 %s 派来骚扰信徒的鬼魅，获得%s信徒和%s功德值", sender.c_str(),
                  record->believer.c_str(), record->merit.c_str());
    // Type 0 gives the single button that answers Close, the answer that sets m_messageClosed. The
    // box does not own its callback, so the BoxHold keeps the overlay alive to receive it.
    if (marmot::MMNode* box = Singleton<MessageBoxManager>::getInstance()->setMsg(text, 0, this, true, false))
        box->addChild(BoxHold::create(this));
    removeGoast();
}

void GoastLayer::removeGoast()
{
    // A repeated result must not restart the shrink or schedule a second removal.
    if (m_leaving) return;
    m_leaving = true;
    for (marmot::MMNode* sprite : {static_cast<marmot::MMNode*>(getGhostSprite()),
                                   static_cast<marmot::MMNode*>(getBubble())}) {
        if (sprite)
            sprite->runAction(
                marmot::MMEaseElasticIn::create(marmot::MMScaleTo::create(kScaleSeconds, 0.0f), kElasticPeriod));
    }
    // The shrink takes 1 s, so it has finished when the removal comes at 2 s.
    scheduleOnce(schedule_selector(GoastLayer::quit), kRemoveDelay);
}

void GoastLayer::quit(float)
{
    // If the box has already gone, the parent may hold the last reference; this one keeps the
    // object valid through the lines after its removal.
    retain();
    removeFromParentAndCleanup(true);
    m_removed = true;
    nextGhostWhenDone();
    release();
}

// Called from both ends, and the later one posts. If the box closes after 0.5 s, m_removed is
// still false and quit posts at 2 s; if it closes after 5 s, quit finds it open and the close
// posts.
void GoastLayer::nextGhostWhenDone()
{
    // The screen adds the next overlay only once this one is off it.
    if (!m_messageClosed || !m_removed || m_nextPosted) return;
    // Set before posting, so a call that comes back during the notification cannot post again.
    m_nextPosted = true;
    ::centre()->postNotification("uiUpdataTemple");
}

void GoastLayer::msgBoxCallBackOK(marmot::MMObject*)
{
    marmot::MMLog("%s", "");
}

void GoastLayer::msgBoxCallBackCancel(marmot::MMObject*)
{
    marmot::MMLog("%s", "");
}

void GoastLayer::msgBoxCallBackClose(marmot::MMObject*)
{
    // Can run after the overlay has left the scene, so it touches only flags and the notification
    // centre, not the parent or the sprites.
    m_messageClosed = true;
    nextGhostWhenDone();
}
