/*
 * Moves one bone through its key frames by writing an interpolated pose into the bone's tween
 * data. play() first sets up a transition from the current pose to the movement, and
 * updateHandler() switches to the body of the movement once that transition is over. In the body,
 * updateFrameData() finds the pair of key frames around the current time, setBetween() stores the
 * start pose and the difference, and tweenNodeTo() blends them. A transition skips the key frame
 * search and uses the one pair set by play(). init() must have run with a bone before play() is
 * called.
 */
#include "extensions/MarmotStudio/Armature/animation/MMTween.h"

#include <climits>
#include <cmath>

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

namespace {

// A float from a file's figures as an int: saturated at the ends of the int
// range, `ifNaN` for one that is no number.
int saturatedInt(float value, int ifNaN)
{
    // The range is checked before the cast because casting a float outside the int range is
    // undefined. The upper test uses 2147483648 (2^31), as INT_MAX itself has no exact float;
    // -2^31 has one and goes through the cast.
    if (std::isnan(value)) return ifNaN;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value < -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// The result is autoreleased, so a caller that keeps it must retain it.
MMTween* MMTween::create(MMBone* bone)
{
    MMTween* tween = new MMTween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    tween->release();
    return nullptr;
}

MMTween::MMTween()
    : m_pMovementBoneData(nullptr),
      m_pTweenData(nullptr),
      m_pFrom(nullptr),
      m_pTo(nullptr),
      m_pBetween(nullptr),
      m_pBone(nullptr),
      m_eFrameTweenEasing(TWEEN_LINEAR),
      m_iBetweenDuration(0),
      m_iTotalDuration(0),
      m_iFromIndex(0),
      m_iToIndex(0),
      m_pAnimation(nullptr),
      m_bPassLastFrame(false)
{
}

MMTween::~MMTween()
{
    // Just these two frames are owned. The bone, its tween data, the movement data and the
    // animation are borrowed pointers and must outlive their use here.
    if (m_pFrom) m_pFrom->release();
    if (m_pBetween) m_pBetween->release();
}

bool MMTween::init(MMBone* bone)
{
    if (!m_pFrom) m_pFrom = new MMFrameData();
    if (!m_pBetween) m_pBetween = new MMFrameData();
    m_pBone = bone;
    m_pTweenData = bone ? bone->getTweenData() : nullptr;
    // A negative index means that no display is shown; play() replaces it with the first key
    // frame's index.
    if (m_pTweenData) m_pTweenData->displayIndex = -1;
    // Looked up once, here. A bone without an armature at this point leaves it null, and its key
    // frame events are then not reported.
    m_pAnimation = (bone && bone->getArmature()) ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// The movement needs at least one key frame, since frame 0 is read straight away. durationTo is
// the length of the transition and durationTween that of the body, both in data frames.
void MMTween::play(MMMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing)
{
    MMProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_eLoopType = loop ? ANIM_LOOP_TRANSITION : ANIM_ONCE_TRANSITION;
    // An empty span (0 long, starting at 0) makes the next updateFrameData() search for its key
    // frames instead of reusing those of the previous movement.
    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = m_iToIndex = 0;

    // Must be compared before m_pMovementBoneData is overwritten on the next line.
    bool difMovement = movementBoneData != m_pMovementBoneData;
    m_pMovementBoneData = movementBoneData;
    m_iRawDuration = static_cast<int>(m_pMovementBoneData->duration);

    MMFrameData* nextKeyFrame = m_pMovementBoneData->getFrameData(0);
    m_pTweenData->displayIndex = nextKeyFrame->displayIndex;
    // The tween data stays relative to the rest pose (the bone composes a copy),
    // so it needs no conversion here.

    const unsigned int frameCount = m_pMovementBoneData->frameList->count();
    // With a single pose there is no body to run: the tween goes to that pose, or takes it at once
    // when durationTo is 0.
    if (m_iRawDuration == 0 || frameCount == 1) {
        m_eLoopType = ANIM_SINGLE_FRAME;
        if (durationTo == 0) {
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(m_pTweenData, nextKeyFrame);
        }
        m_eFrameTweenEasing = TWEEN_LINEAR;
    } else {
        // A file's scale may be anything a float holds; a length that is no
        // number (an infinite scale on a length of 0) stays unstretched.
        m_iDurationTween = saturatedInt(durationTween * m_pMovementBoneData->scale, durationTween);
        // A delayed loop starts its body partway through, so the transition must aim at the pose
        // found there: a delay of 0.25 aims at 0.75 of the movement. m_pBetween serves as scratch
        // space for that pose. updateHandler() starts the body at the same point.
        if (loop && m_pMovementBoneData->delay != 0) {
            setBetween(m_pTweenData, tweenNodeTo(updateFrameData(1 - m_pMovementBoneData->delay), m_pBetween));
        } else if (!difMovement || durationTo == 0) {
            // Replaying the same movement, or a transition of no length, starts directly from the
            // first key frame without blending from the current pose.
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(m_pTweenData, nextKeyFrame);
        }
    }
    // Writes the start pose now, so the bone does not wait for the next update.
    tweenNodeTo(0);
}

// Sets the position only; the pose follows when updateHandler() next runs.
void MMTween::gotoAndPlay(int frameIndex)
{
    MMProcessBase::gotoFrame(frameIndex);
    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = m_iToIndex = 0;
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    // Relies on gotoFrame() having set both indices. With a raw duration of 11, frame 5 gives 0.5,
    // and a body of 20 frames then continues from frame 10. A raw duration of 1 or less would
    // divide by zero or less, so it counts as the end.
    m_fCurrentPercent = m_iRawDuration > 1 ? static_cast<float>(m_iCurFrameIndex) / (m_iRawDuration - 1) : 1.0f;
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;
}

void MMTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // Has to come second, because gotoAndPlay() clears the pause flag.
    pause();
}

void MMTween::updateHandler()
{
    if (m_fCurrentPercent >= 1.0f) {
        switch (m_eLoopType) {
        case ANIM_SINGLE_FRAME:
            m_fCurrentPercent = 1.0f;
            m_bIsPlaying = false;
            break;
        case ANIM_ONCE_TRANSITION:
            m_eLoopType = ANIM_ONCE;
            // Carries the overshoot into the body. A percent of 1.2 on a 10-frame transition is 2
            // frames too far, which is 0.1 of a 20-frame body. m_iNextFrameIndex must still hold
            // the transition's length here, so it is replaced only afterwards.
            m_fCurrentPercent =
                m_iDurationTween > 0 ? (m_fCurrentPercent - 1.0f) * m_iNextFrameIndex / m_iDurationTween : 1.0f;
            if (m_fCurrentPercent >= 1.0f) {
                m_fCurrentPercent = 1.0f;
                m_bIsComplete = true;
                m_bIsPlaying = false;
            } else {
                m_iNextFrameIndex = m_iDurationTween;
                m_fCurrentFrame = m_fCurrentPercent * m_iNextFrameIndex;
                m_iTotalDuration = 0;
                m_iBetweenDuration = 0;
                m_iFromIndex = m_iToIndex = 0;
            }
            break;
        case ANIM_ONCE:
            m_fCurrentPercent = 1.0f;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        case ANIM_LOOP_TRANSITION:
            m_eLoopType = ANIM_LOOP;
            // At least 1, as it is a divisor just below and in later updates.
            m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
            if (m_pMovementBoneData->delay != 0) {
                // A delay of 0.25 on a 20-frame loop starts at frame 15, the point that play()
                // aimed the transition at.
                m_fCurrentFrame = (1 - m_pMovementBoneData->delay) * static_cast<float>(m_iNextFrameIndex);
                m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
            } else {
                m_fCurrentPercent = 0.0f;
                m_fCurrentFrame = 0.0f;
            }
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            m_iFromIndex = m_iToIndex = 0;
            break;
        default:
            if (m_iNextFrameIndex > 0) {
                m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
            }
            // Emptying the span forces a new key frame search. The key frame indices are kept, so
            // the search goes on from m_iToIndex, which itself wraps to 0 after the last key
            // frame.
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            break;
        }
    }

    // Transitions into a movement always ease in with a quarter sine.
    if (m_fCurrentPercent < 1.0f && m_eLoopType < ANIM_LOOP) {
        m_fCurrentPercent = static_cast<float>(std::sin(m_fCurrentPercent * 1.5707963267948966));
    }

    float percent = m_fCurrentPercent;
    if (m_eLoopType > ANIM_LOOP_BACK_TRANSITION) percent = updateFrameData(percent);

    // A key frame without easing holds its pose until the next one.
    if (m_eFrameTweenEasing != TWEEN_EASING_UNSET) tweenNodeTo(percent);
}

void MMTween::setBetween(MMFrameData* from, MMFrameData* to, bool limit)
{
    // When just one side has a display there is nothing to blend with, so the visible pose is held
    // and the difference is taken of `to` with itself.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        m_pFrom->copy(to);
        m_pBetween->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        m_pFrom->copy(from);
        m_pBetween->subtract(to, to, limit);
    } else {
        m_pFrom->copy(from);
        m_pBetween->subtract(from, to, limit);
    }

    // A key frame that does not tween is taken over whole. isTween is then set back to true
    // because play() passes m_pTweenData as `from`, and a false flag in m_pFrom would pin
    // tweenNodeTo() to the start pose.
    if (!from->isTween) {
        m_pTweenData->copy(from);
        m_pTweenData->isTween = true;
    }
    arriveKeyFrame(from);
}

// Applies what changes in steps at a key frame instead of being interpolated: display, z order,
// blend function and the movement of a nested armature. A display forced on the display manager is
// left alone.
void MMTween::arriveKeyFrame(MMFrameData* keyFrameData)
{
    if (!keyFrameData) return;
    MMDisplayManager* displayManager = m_pBone->getDisplayManager();
    if (!displayManager->getForceChangeDisplay()) {
        displayManager->changeDisplayWithIndex(keyFrameData->displayIndex, false);
    }

    m_pTweenData->zOrder = keyFrameData->zOrder;
    m_pBone->updateZOrder();
    m_pBone->setBlendFunc(keyFrameData->blendFunc);

    MMArmature* childArmature = m_pBone->getChildArmature();
    if (childArmature && !keyFrameData->movementName.empty()) {
        childArmature->getAnimation()->play(keyFrameData->movementName.c_str(), -1, -1, -1, TWEEN_EASING_UNSET);
    }
}

// Each value is start plus percent times difference: from 10 with a difference of 20, a percent of
// 0.25 gives 15. Without a node the result goes to the bone's tween data. A start frame that does
// not tween holds its pose whatever the percent.
MMFrameData* MMTween::tweenNodeTo(float percent, MMFrameData* node)
{
    if (!node) node = m_pTweenData;
    if (!m_pFrom->isTween) percent = 0.0f;

    node->x = m_pFrom->x + percent * m_pBetween->x;
    node->y = m_pFrom->y + percent * m_pBetween->y;
    node->scaleX = m_pFrom->scaleX + percent * m_pBetween->scaleX;
    node->scaleY = m_pFrom->scaleY + percent * m_pBetween->scaleY;
    node->skewX = m_pFrom->skewX + percent * m_pBetween->skewX;
    node->skewY = m_pFrom->skewY + percent * m_pBetween->skewY;

    m_pBone->setTransformDirty(true);
    if (m_pBetween->useColorInfo) tweenColorTo(percent, node);
    return node;
}

void MMTween::tweenColorTo(float percent, MMFrameData* node)
{
    // A file's channels may be any int; an eased percent may pass 1.
    node->a = saturatedInt(m_pFrom->a + percent * m_pBetween->a, m_pFrom->a);
    node->r = saturatedInt(m_pFrom->r + percent * m_pBetween->r, m_pFrom->r);
    node->g = saturatedInt(m_pFrom->g + percent * m_pBetween->g, m_pFrom->g);
    node->b = saturatedInt(m_pFrom->b + percent * m_pBetween->b, m_pFrom->b);
    m_pBone->updateColor();
}

// Maps progress through the whole movement to progress between two key frames. With a raw duration
// of 11 and key frames at 0, 4 and 10, a percent of 0.5 is time 5, which lies 1/6 of the way from
// 4 to 10 before easing.
float MMTween::updateFrameData(float currentPercent)
{
    if (currentPercent > 1 && m_pMovementBoneData->delay != 0) currentPercent = std::fmod(currentPercent, 1.0f);

    float playedTime = (static_cast<float>(m_iRawDuration) - 1) * currentPercent;

    // The search runs only when the time has left the current span, so a key frame is normally
    // entered once, and its event and display change happen once.
    if (playedTime < m_iTotalDuration || playedTime >= m_iTotalDuration + m_iBetweenDuration) {
        MMArray* frames = m_pMovementBoneData->frameList;
        const int length = static_cast<int>(frames->count());
        MMFrameData* first = static_cast<MMFrameData*>(frames->objectAtIndex(0));
        MMFrameData* last = static_cast<MMFrameData*>(frames->objectAtIndex(length - 1));

        if (playedTime < first->frameIndex) {
            setBetween(first, first);
            return m_fCurrentPercent;
        }
        // The first arrival at or after the last key frame still goes through the search, so that
        // its event is reported; later calls just hold it until the time falls back below it.
        if (playedTime >= last->frameIndex) {
            if (m_bPassLastFrame) {
                setBetween(last, last);
                return m_fCurrentPercent;
            }
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }

        MMFrameData* from = nullptr;
        MMFrameData* to = nullptr;
        // Key frames out of order in a damaged file must not make this walk endless:
        // one full turn over the list is the most a sound track needs.
        int steps = 0;
        // Goes on from where the previous search ended and reports the event of each key frame it
        // passes, even if a long step skips several. For time 5 with key frames at 0, 4 and 8, it
        // rejects 0 to 4 and stops at 4 to 8.
        do {
            if (m_iToIndex < 0 || m_iToIndex >= length) m_iToIndex = 0;
            m_iFromIndex = m_iToIndex;
            from = static_cast<MMFrameData*>(frames->objectAtIndex(m_iFromIndex));
            m_iTotalDuration = from->frameIndex;
            m_iToIndex = m_iFromIndex + 1;
            if (m_iToIndex >= length) m_iToIndex = 0;
            to = static_cast<MMFrameData*>(frames->objectAtIndex(m_iToIndex));

            if (!from->eventName.empty() && m_pAnimation && !m_pAnimation->isIgnoreFrameEvent()) {
                m_pAnimation->frameEvent(m_pBone, from->eventName.c_str(), from->frameIndex,
                                         saturatedInt(playedTime, from->frameIndex));
            }
            // Needed for the last key frame: its successor is the first one, whose index is
            // normally lower, so the loop condition alone would carry on past it.
            if (playedTime == from->frameIndex || (m_bPassLastFrame && m_iFromIndex == length - 1)) break;
        } while ((playedTime < from->frameIndex || playedTime >= to->frameIndex) && ++steps <= length);

        m_iBetweenDuration = to->frameIndex - from->frameIndex;
        m_eFrameTweenEasing = MMTweenFunction::typeOfNumber(from->tweenEasing);
        setBetween(from, to, false);
    }

    // Key frames at the same index give a span of 0, which stays at the start pose instead of
    // dividing by zero.
    float percent = m_iBetweenDuration != 0 ? (playedTime - m_iTotalDuration) / static_cast<float>(m_iBetweenDuration)
                                            : 0.0f;

    // The key frame's own easing wins; a linear one gives way to the easing passed to play().
    // Beyond the last key frame no easing is applied.
    MMTweenType tweenType = (m_eFrameTweenEasing != TWEEN_LINEAR) ? m_eFrameTweenEasing : m_eTweenEasing;
    if (tweenType != TWEEN_EASING_UNSET && tweenType != TWEEN_LINEAR && !m_bPassLastFrame) {
        percent = MMTweenFunction::tweenTo(percent, tweenType, m_pFrom->easingParams, m_pFrom->easingParamCount);
    }
    return percent;
}

}  // namespace extension
}  // namespace marmot
