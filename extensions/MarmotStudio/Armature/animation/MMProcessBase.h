#pragma once
// Frame counting shared by an armature's animation and every bone's tween.
// Time is counted in data frames of 1/60 s, whatever the director's rate.

#include "marmot/cocoa/MMObject.h"
#include "extensions/MarmotStudio/Armature/utils/MMTweenFunction.h"

namespace marmot {
namespace extension {

enum AnimationType {
    ANIM_SINGLE_FRAME = -4,
    ANIM_ONCE_TRANSITION = -3,
    ANIM_LOOP_TRANSITION = -2,
    ANIM_LOOP_BACK_TRANSITION = -1,
    ANIM_LOOP = 0,
    ANIM_LOOP_BACK = 1,
    ANIM_ONCE = 2,
};

class MMProcessBase : public marmot::MMObject {
public:
    MMProcessBase();
    ~MMProcessBase() override;

    // Advances by dt seconds; a frame longer than a second advances nothing.
    void update(float dt) override;
    // The durations are in data frames; durationTween and loop are the callers' business.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual int getCurrentFrameIndex();
    // Skips a transition that is running and restarts the body's frame count.
    virtual void gotoFrame(int frameIndex);
    // The state machine, run after every advance.
    virtual void updateHandler() {}

    virtual float getProcessScale() const { return m_fProcessScale; }
    virtual void setProcessScale(float scale) { m_fProcessScale = scale; }
    virtual bool getIsPause() const { return m_bIsPause; }
    virtual void setIsPause(bool pause) { m_bIsPause = pause; }
    virtual bool getIsComplete() const { return m_bIsComplete; }
    virtual void setIsComplete(bool complete) { m_bIsComplete = complete; }
    virtual bool getIsPlaying() const { return m_bIsPlaying; }
    virtual void setIsPlaying(bool playing) { m_bIsPlaying = playing; }
    virtual float getCurrentPercent() const { return m_fCurrentPercent; }
    virtual void setCurrentPercent(float percent) { m_fCurrentPercent = percent; }
    virtual int getRawDuration() const { return m_iRawDuration; }
    virtual void setRawDuration(int duration) { m_iRawDuration = duration; }
    virtual AnimationType getLoopType() const { return m_eLoopType; }
    virtual void setLoopType(AnimationType type) { m_eLoopType = type; }
    virtual MMTweenType getTweenEasing() const { return m_eTweenEasing; }
    virtual void setTweenEasing(MMTweenType easing) { m_eTweenEasing = easing; }

    float getCurrentFrame() const { return m_fCurrentFrame; }
    int getNextFrameIndex() const { return m_iNextFrameIndex; }
    int getDurationTween() const { return m_iDurationTween; }

protected:
    float m_fProcessScale;
    bool m_bIsPause;
    bool m_bIsComplete;
    bool m_bIsPlaying;
    float m_fCurrentPercent;
    int m_iRawDuration;
    AnimationType m_eLoopType;
    MMTweenType m_eTweenEasing;
    int m_iDurationTween;
    float m_fCurrentFrame;
    int m_iCurFrameIndex;
    int m_iNextFrameIndex;
    bool m_bIsLoopBack;
    float m_fAnimationInternal;
};

}  // namespace extension
}  // namespace marmot
