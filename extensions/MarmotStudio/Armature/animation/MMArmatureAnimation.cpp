/*
 * Plays named movements on an armature by driving one tween per bone. The other ways to start a
 * movement or a list of them end up in play, which looks up the data, resolves default arguments
 * and fills the tween list that update, pause, resume, stop and gotoAndPlay walk. Events raised on
 * the way are queued and handed to the listeners at the end of update, after the tweens have
 * moved. Animation data has to be set before play, which otherwise logs a message and leaves the
 * current movement alone.
 */
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"

#include <cmath>
#include <map>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/animation/MMTween.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDestructionWatch.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace marmot {
namespace extension {

MMArmatureAnimation* MMArmatureAnimation::create(MMArmature* armature)
{
    MMArmatureAnimation* animation = new MMArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    animation->release();
    return nullptr;
}

MMArmatureAnimation::MMArmatureAnimation()
    : m_pAnimationData(nullptr),
      m_fSpeedScale(1.0f),
      m_pMovementData(nullptr),
      m_pArmature(nullptr),
      m_iToIndex(0),
      m_pTweenList(nullptr),
      m_bIgnoreFrameEvent(false),
      m_bOnMovementList(false),
      m_bMovementListLoop(false),
      m_uMovementIndex(0),
      m_iMovementListDurationTo(-1),
      m_pUserObject(nullptr),
      m_sMovementEventCallFunc(nullptr),
      m_sFrameEventCallFunc(nullptr),
      m_sMovementEventTarget(nullptr),
      m_sFrameEventTarget(nullptr)
{
}

// The watches are withdrawn so that a target dying later does not report to a destroyed animation.
// Frame events still queued each hold a reference to their bone, which is given back here. The
// armature was never retained, so it is not released.
MMArmatureAnimation::~MMArmatureAnimation()
{
    unwatchTarget(m_sMovementEventTarget);
    unwatchTarget(m_sFrameEventTarget);
    for (MMFrameEvent& event : m_frameEventQueue) {
        if (event.bone) event.bone->release();
    }
    if (m_pTweenList) m_pTweenList->release();
    if (m_pAnimationData) m_pAnimationData->release();
    if (m_pUserObject) m_pUserObject->release();
}

// The armature is stored without a retain. A repeated call starts over with an empty tween list.
bool MMArmatureAnimation::init(MMArmature* armature)
{
    m_pArmature = armature;
    if (m_pTweenList) m_pTweenList->release();
    m_pTweenList = new MMArray();
    m_pTweenList->init();
    return true;
}

void MMArmatureAnimation::setAnimationData(MMAnimationData* data)
{
    if (data == m_pAnimationData) return;
    if (data) data->retain();
    if (m_pAnimationData) m_pAnimationData->release();
    m_pAnimationData = data;
}

void MMArmatureAnimation::setUserObject(MMObject* userObject)
{
    if (userObject == m_pUserObject) return;
    if (userObject) userObject->retain();
    if (m_pUserObject) m_pUserObject->release();
    m_pUserObject = userObject;
}

// Every tween keeps its own play state, so each is paused along with the animation's. resume
// mirrors this.
void MMArmatureAnimation::pause()
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pTweenList, object) { static_cast<MMTween*>(object)->pause(); }
    MMProcessBase::pause();
}

void MMArmatureAnimation::resume()
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pTweenList, object) { static_cast<MMTween*>(object)->resume(); }
    MMProcessBase::resume();
}

// Unlike pause, this empties the tween list, so a later resume has no tweens to move until play
// fills it again.
void MMArmatureAnimation::stop()
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pTweenList, object) { static_cast<MMTween*>(object)->stop(); }
    m_pTweenList->removeAllObjects();
    MMProcessBase::stop();
}

// The effective scale is this speed times the movement's own: a speed of 2 on a movement with
// scale 0.5 runs at 1. Nested armatures receive that product as their speed and multiply it by the
// scale of their own movement, so the change travels down through all levels.
void MMArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == m_fSpeedScale) return;
    m_fSpeedScale = speedScale;
    m_fProcessScale = m_pMovementData ? m_fSpeedScale * m_pMovementData->scale : m_fSpeedScale;
    if (!m_pArmature) return;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        MMBone* bone = static_cast<MMBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_fProcessScale);
        if (bone->getChildArmature()) bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
    }
}

// An unknown or null name is logged and leaves whatever is playing untouched, since no state is
// written before the lookup has succeeded.
void MMArmatureAnimation::play(const char* animationName, int durationTo, int durationTween, int loop,
                               int tweenEasing)
{
    MMMovementData* movementData =
        (m_pAnimationData && animationName) ? m_pAnimationData->getMovement(animationName) : nullptr;
    if (!movementData) {
        MMLog("armature %s has no movement \"%s\"", m_pArmature ? m_pArmature->getName().c_str() : "",
              animationName ? animationName : "");
        return;
    }
    m_pMovementData = movementData;
    m_iRawDuration = m_pMovementData->duration;
    m_strMovementID = animationName;
    m_fProcessScale = m_fSpeedScale * m_pMovementData->scale;

    // -1 stands for the movement's own value, and a tween duration that is then 0 means the
    // movement's full length. For a movement of 20 frames whose durationTween is 0, passing -1
    // resolves to 0 and then to 20. A negative loop takes the movement's flag. The order of the
    // two durationTween lines matters for this chain.
    durationTo = (durationTo == -1) ? m_pMovementData->durationTo : durationTo;
    durationTween = (durationTween == -1) ? m_pMovementData->durationTween : durationTween;
    durationTween = (durationTween == 0) ? m_pMovementData->duration : durationTween;
    tweenEasing = (tweenEasing == TWEEN_EASING_UNSET) ? m_pMovementData->tweenEasing : tweenEasing;
    loop = (loop < 0) ? (m_pMovementData->loop ? 1 : 0) : loop;

    // A direct call to play ends a running movement list. updateMovementList, which also comes
    // through here, raises the flag again afterwards.
    m_bOnMovementList = false;
    MMProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A movement without length has nothing to ease into, so it goes straight to the single-frame
    // state. The others begin with a transition phase into the first frame, and updateHandler
    // moves them on from there.
    if (m_iRawDuration == 0) {
        m_eLoopType = ANIM_SINGLE_FRAME;
    } else {
        m_eLoopType = loop ? ANIM_LOOP_TRANSITION : ANIM_ONCE_TRANSITION;
        m_iDurationTween = durationTween;
    }

    // Rebuilt from scratch, so tweens that have no track in the new movement are no longer
    // advanced by update.
    m_pTweenList->removeAllObjects();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        MMBone* bone = static_cast<MMBone*>(element->getObject());
        MMMovementBoneData* track = static_cast<MMMovementBoneData*>(
            m_pMovementData->movementBoneDataDic->objectForKey(bone->getName()));
        MMTween* tween = bone->getTween();
        if (track && track->frameList && track->frameList->count() > 0) {
            m_pTweenList->addObject(tween);
            // Written into the movement data itself: the track's length is brought in line with
            // that of the whole movement before the tween reads it.
            track->duration = static_cast<float>(m_pMovementData->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_fProcessScale);
            if (bone->getChildArmature()) bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
        } else if (!bone->getIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // An update of zero length poses the armature at once instead of leaving the old pose up until
    // the next frame.
    m_pArmature->update(0);
}

void MMArmatureAnimation::playByIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                      int tweenEasing)
{
    playWithIndex(animationIndex, durationTo, durationTween, loop, tweenEasing);
}

void MMArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                        int tweenEasing)
{
    if (!m_pAnimationData || animationIndex < 0 ||
        static_cast<size_t>(animationIndex) >= m_pAnimationData->movementNames.size()) {
        MMLog("armature %s has no movement at index %d", m_pArmature ? m_pArmature->getName().c_str() : "",
              animationIndex);
        return;
    }
    std::string name = m_pAnimationData->movementNames[animationIndex];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

// Starts the first movement immediately; each following one starts when its predecessor completes.
// The list flag and index must be set before updateMovementList, which returns at once when the
// flag is down. An empty list starts nothing.
void MMArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    m_movementList.clear();
    m_movementList = movementNames;
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    m_bOnMovementList = true;
    m_uMovementIndex = 0;
    updateMovementList();
}

// Invalid indexes are logged and dropped, and the rest keep their order: with three movements, {0,
// 5, 2} plays numbers 0 and 2. Without animation data the list comes out empty.
void MMArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    if (m_pAnimationData) {
        for (int index : movementIndexes) {
            if (index >= 0 && static_cast<size_t>(index) < m_pAnimationData->movementNames.size()) {
                names.push_back(m_pAnimationData->movementNames[index]);
            } else {
                MMLog("armature movement list: no movement at index %d", index);
            }
        }
    }
    playWithNames(names, durationTo, loop);
}

// Elements that are not MMString objects are skipped without a message.
void MMArmatureAnimation::playWithArray(MMArray* movementNames, int durationTo, bool loop)
{
    std::vector<std::string> names;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(movementNames, object)
    {
        if (MMString* name = dynamic_cast<MMString*>(object)) names.push_back(name->getCString());
    }
    playWithNames(names, durationTo, loop);
}

void MMArmatureAnimation::playWithIndexArray(MMArray* movementIndexes, int durationTo, bool loop)
{
    std::vector<int> indexes;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(movementIndexes, object)
    {
        if (MMInteger* index = dynamic_cast<MMInteger*>(object)) indexes.push_back(index->getValue());
    }
    playWithIndexes(indexes, durationTo, loop);
}

// Accepts frames from 0 up to the duration minus 1, so a movement of length 0 accepts none. Before
// any play call there is no movement, and the request is only logged.
void MMArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!m_pMovementData || frameIndex < 0 || frameIndex >= m_pMovementData->duration) {
        MMLog("armature %s: frame %d is outside the movement", m_pArmature ? m_pArmature->getName().c_str() : "",
              frameIndex);
        return;
    }
    // Frame events are marked as ignored for the whole jump, including the update at its end. The
    // earlier setting is saved here and put back last, so a caller who had switched events off
    // keeps them off.
    bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;

    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;

    MMProcessBase::gotoFrame(frameIndex);
    // A movement of one frame is at its end on frame 0.
    m_fCurrentPercent = m_pMovementData->duration > 1
                            ? static_cast<float>(m_iCurFrameIndex) / (m_pMovementData->duration - 1)
                            : 1.0f;
    // With a duration of 11 and m_iCurFrameIndex at 5, the percentage is 5 / 10 = 0.5, and an
    // m_iNextFrameIndex of 10 then puts the current frame at 5.
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;

    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pTweenList, object) { static_cast<MMTween*>(object)->gotoAndPlay(frameIndex); }

    m_pArmature->update(0);
    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

// A frame outside the movement leaves the position as it is, but the pause still takes effect.
void MMArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

// The order matters: the animation's own progress first, then the bones' tweens, and the callbacks
// last, so that listeners see tweens which have all been advanced for this step.
void MMArmatureAnimation::update(float dt)
{
    MMProcessBase::update(dt);
    // Index walk: a nested movement started from a key frame may not touch this list,
    // but a callback below may; the count is read again each time.
    for (unsigned int i = 0; i < m_pTweenList->count(); ++i) {
        static_cast<MMTween*>(m_pTweenList->objectAtIndex(i))->update(dt);
    }
    deliverEvents();
}

void MMArmatureAnimation::deliverEvents()
{
    if (m_frameEventQueue.empty() && m_movementEventQueue.empty()) return;
    // A callback may remove or release the armature: it and this animation stay
    // alive until the end of the frame.
    if (m_pArmature) {
        m_pArmature->retain();
        m_pArmature->autorelease();
    }
    retain();
    autorelease();

    while (!m_frameEventQueue.empty()) {
        // Copied and taken off the queue before the callback runs, so a callback that leads back
        // into this method does not deliver the same event twice.
        MMFrameEvent event = m_frameEventQueue.front();
        m_frameEventQueue.pop_front();
        // Tested again for each event, because an earlier callback may have removed or replaced
        // the listener. The bone's reference is given back below whether or not anyone was called.
        if (m_sFrameEventTarget && m_sFrameEventCallFunc) {
            m_bIgnoreFrameEvent = true;
            ::marmot::callSelector(m_sFrameEventTarget, m_sFrameEventCallFunc, event.bone, event.frameEventName, event.originFrameIndex,
                                                          event.currentFrameIndex);
            m_bIgnoreFrameEvent = false;
        }
        if (event.bone) event.bone->release();
    }

    while (!m_movementEventQueue.empty()) {
        MMMovementEvent event = m_movementEventQueue.front();
        m_movementEventQueue.pop_front();
        if (m_sMovementEventTarget && m_sMovementEventCallFunc) {
            ::marmot::callSelector(m_sMovementEventTarget, m_sMovementEventCallFunc, event.armature, event.movementType,
                                                                event.movementID.c_str());
        }
    }
}

// Moves the movement through its phases once the current one is full. A single run goes from
// transition to ANIM_ONCE to complete; a loop goes from transition to ANIM_LOOP and then reports
// each round in the default case.
void MMArmatureAnimation::updateHandler()
{
    if (m_fCurrentPercent < 1.0f) return;
    switch (m_eLoopType) {
    case ANIM_ONCE_TRANSITION:
        m_eLoopType = ANIM_ONCE;
        // Time left over from the transition is carried into the movement. At 1.25 of an 8-frame
        // transition, 2 frames are left; over a movement of 20 frames that is 0.1, so it starts
        // there. If the leftover already covers the movement, the percentage stays at 1 or more
        // and the next call completes it.
        m_fCurrentFrame = (m_fCurrentPercent - 1.0f) * m_iNextFrameIndex;
        m_fCurrentPercent = m_iDurationTween > 0 ? m_fCurrentFrame / m_iDurationTween : 1.0f;
        if (m_fCurrentPercent < 1.0f) {
            m_iNextFrameIndex = m_iDurationTween;
            movementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
        }
        break;
    case ANIM_ONCE:
    case ANIM_SINGLE_FRAME:
        m_fCurrentPercent = 1.0f;
        m_bIsComplete = true;
        m_bIsPlaying = false;
        // Queued before the list moves on, because starting the next movement overwrites
        // m_strMovementID and the event must carry the finished one's name.
        movementEvent(m_pArmature, MOVEMENT_COMPLETE, m_strMovementID.c_str());
        updateMovementList();
        break;
    case ANIM_LOOP_TRANSITION:
        m_eLoopType = ANIM_LOOP;
        // Only the fraction is kept, so 2.25 becomes 0.25. The frame is wrapped by the
        // transition's length, which is why m_iNextFrameIndex is replaced afterwards; a length of
        // 0 is handled apart because fmod by zero gives no number.
        m_fCurrentPercent = std::fmod(m_fCurrentPercent, 1.0f);
        m_fCurrentFrame =
            m_iNextFrameIndex == 0 ? 0.0f : std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
        movementEvent(m_pArmature, MOVEMENT_START, m_strMovementID.c_str());
        break;
    default:
        // Wraps the frame and keeps the excess: frame 23 of 20 goes on at 3, so the loop does not
        // lose time at the seam.
        if (m_iNextFrameIndex > 0) m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        m_iToIndex = 0;
        movementEvent(m_pArmature, MOVEMENT_LOOP_COMPLETE, m_strMovementID.c_str());
        break;
    }
}

// Each entry is played with loop 0 so that it completes and brings control back here for the next
// one. A looping list of three runs 0, 1, 2, 0; otherwise nothing starts after the last entry.
void MMArmatureAnimation::updateMovementList()
{
    if (!m_bOnMovementList) return;
    if (m_bMovementListLoop) {
        if (m_movementList.empty()) return;
        // A copy, so the name stays valid even if the list is replaced while play runs.
        std::string name = m_movementList[m_uMovementIndex];
        play(name.c_str(), m_iMovementListDurationTo, -1, 0, TWEEN_EASING_UNSET);
        m_uMovementIndex++;
        if (m_uMovementIndex >= m_movementList.size()) m_uMovementIndex = 0;
    } else if (m_uMovementIndex < m_movementList.size()) {
        std::string name = m_movementList[m_uMovementIndex];
        play(name.c_str(), m_iMovementListDurationTo, -1, 0, TWEEN_EASING_UNSET);
        m_uMovementIndex++;
    }
    // play has just cleared this flag; without setting it again the list would end after one
    // movement.
    m_bOnMovementList = true;
}

// Only queues the event. Without a listener it is dropped at once, so one registered later does
// not receive old events. The name is copied into the event because the caller's string may change
// before delivery.
void MMArmatureAnimation::movementEvent(MMArmature* armature, MovementEventType movementType,
                                        const char* movementID)
{
    if (!m_sMovementEventTarget || !m_sMovementEventCallFunc) return;
    m_movementEventQueue.push_back(MMMovementEvent{armature, movementType, movementID ? movementID : ""});
}

void MMArmatureAnimation::frameEvent(MMBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex)
{
    if (!m_sFrameEventTarget || !m_sFrameEventCallFunc) return;
    // Keeps the bone alive until delivery, even if an earlier callback removes it from the
    // armature.
    if (bone) bone->retain();
    m_frameEventQueue.push_back(MMFrameEvent{bone, frameEventName, originFrameIndex, currentFrameIndex});
}

// The target is watched, not retained. Setting another function on the same target leaves the
// watch alone, and passing null for the target turns the events off.
void MMArmatureAnimation::setMovementEventCallFunc(MMObject* target, SEL_MovementEventCallFunc callFunc)
{
    if (target != m_sMovementEventTarget) {
        unwatchTarget(m_sMovementEventTarget);
        watchTarget(target);
    }
    m_sMovementEventTarget = target;
    m_sMovementEventCallFunc = callFunc;
}

void MMArmatureAnimation::setFrameEventCallFunc(MMObject* target, SEL_FrameEventCallFunc callFunc)
{
    if (target != m_sFrameEventTarget) {
        unwatchTarget(m_sFrameEventTarget);
        watchTarget(target);
    }
    m_sFrameEventTarget = target;
    m_sFrameEventCallFunc = callFunc;
}

void MMArmatureAnimation::watchTarget(MMObject* target)
{
    MMDestructionWatch<MMArmatureAnimation>::watch(target, this);
}

void MMArmatureAnimation::unwatchTarget(MMObject* target)
{
    MMDestructionWatch<MMArmatureAnimation>::unwatch(target, this);
}

// Both slots are checked because one object may listen to both kinds of events.
void MMArmatureAnimation::watchedObjectDestroyed(MMObject* object)
{
    // Its memory is going: never call it.
    if (m_sMovementEventTarget == object) {
        m_sMovementEventTarget = nullptr;
        m_sMovementEventCallFunc = nullptr;
    }
    if (m_sFrameEventTarget == object) {
        m_sFrameEventTarget = nullptr;
        m_sFrameEventCallFunc = nullptr;
    }
}

}  // namespace extension
}  // namespace marmot
