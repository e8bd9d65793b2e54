/*
 * Turns elapsed seconds into progress along a stretch of data frames, then lets updateHandler()
 * decide what reaching the end means. play() sets the stretch to durationTo frames, and update()
 * adds to m_fCurrentFrame and derives m_fCurrentPercent from it. Nothing advances while
 * m_iRawDuration is below 1, and play() here leaves that field alone, so a subclass has to set it.
 */
#include "extensions/MarmotStudio/Armature/animation/MMProcessBase.h"

#include <cmath>

namespace marmot {
namespace extension {

MMProcessBase::MMProcessBase()
    : m_fProcessScale(1.0f),
      m_bIsPause(true),
      m_bIsComplete(true),
      m_bIsPlaying(false),
      m_fCurrentPercent(0.0f),
      m_iRawDuration(0),
      m_eLoopType(ANIM_LOOP_BACK),
      m_eTweenEasing(TWEEN_LINEAR),
      m_iDurationTween(0),
      m_fCurrentFrame(0.0f),
      m_iCurFrameIndex(0),
      m_iNextFrameIndex(0),
      m_bIsLoopBack(false),
      m_fAnimationInternal(1.0f / 60.0f)
{
}

MMProcessBase::~MMProcessBase() = default;

void MMProcessBase::pause()
{
    m_bIsPause = true;
    m_bIsPlaying = false;
}

void MMProcessBase::resume()
{
    m_bIsPause = false;
    m_bIsPlaying = true;
}

void MMProcessBase::stop()
{
    m_bIsComplete = true;
    m_bIsPlaying = false;
}

void MMProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing)
{
    (void)durationTween;
    (void)loop;
    m_bIsComplete = false;
    m_bIsPause = false;
    m_bIsPlaying = true;
    m_fCurrentFrame = 0.0f;
    m_iNextFrameIndex = durationTo;
    m_eTweenEasing = MMTweenFunction::typeOfNumber(tweenEasing);
}

void MMProcessBase::update(float dt)
{
    if (m_bIsComplete || m_bIsPause || m_iRawDuration < 1) return;
    // A stall (loading, a debugger) must not throw the animation forward.
    if (dt > 1.0f) return;

    // A stretch of no frames counts as finished at once, which also keeps the division below away
    // from zero.
    if (m_iNextFrameIndex <= 0) {
        m_fCurrentPercent = 1.0f;
        m_fCurrentFrame = 0.0f;
    } else {
        m_fCurrentFrame += m_fProcessScale * (dt / m_fAnimationInternal);
        if (std::isfinite(m_fCurrentFrame)) {
            // The percent is taken before the wrap, so 1 or more tells updateHandler() that the
            // end was passed: 10.5 of 10 frames gives 1.05 and leaves frame 0.5.
            m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
            m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        } else {
            // A speed past the float range (a damaged file's scale) runs the
            // movement through at once rather than into times that are no number.
            m_fCurrentPercent = 1.0f;
            m_fCurrentFrame = 0.0f;
        }
    }
    updateHandler();
}

void MMProcessBase::gotoFrame(int frameIndex)
{
    if (m_eLoopType == ANIM_ONCE_TRANSITION) {
        m_eLoopType = ANIM_ONCE;
    } else if (m_eLoopType == ANIM_LOOP_TRANSITION) {
        m_eLoopType = ANIM_LOOP;
    }
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

int MMProcessBase::getCurrentFrameIndex()
{
    // Truncates: a raw duration of 11 at 0.58 gives index 5, and index 10 needs a percent of 1.
    m_iCurFrameIndex = static_cast<int>((m_iRawDuration - 1) * m_fCurrentPercent);
    return m_iCurFrameIndex;
}

}  // namespace extension
}  // namespace marmot
