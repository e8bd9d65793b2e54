#pragma once
// Plays one bone's track of the current movement: finds the key frames around
// the played time, eases between them and writes the pose into the bone's
// tween data (relative to the bone's rest pose).

#include "extensions/MarmotStudio/Armature/animation/MMProcessBase.h"

namespace marmot {
namespace extension {

class MMArmatureAnimation;
class MMBone;
class MMFrameData;
class MMMovementBoneData;

class MMTween : public MMProcessBase {
public:
    static MMTween* create(MMBone* bone);

    MMTween();
    ~MMTween() override;

    void updateHandler() override;

    virtual bool init(MMBone* bone);
    // Values already resolved from the movement data by the animation.
    virtual void play(MMMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // The eased progress inside the key-frame interval holding the played time.
    virtual float updateFrameData(float currentPercent);
    virtual void setBetween(MMFrameData* from, MMFrameData* to, bool limit = true);
    virtual MMFrameData* tweenNodeTo(float percent, MMFrameData* node = nullptr);
    virtual void tweenColorTo(float percent, MMFrameData* node);
    virtual void arriveKeyFrame(MMFrameData* keyFrameData);
    virtual MMMovementBoneData* getMovementBoneData() const { return m_pMovementBoneData; }
    virtual void setMovementBoneData(MMMovementBoneData* data) { m_pMovementBoneData = data; }

    void setAnimation(MMArmatureAnimation* animation) { m_pAnimation = animation; }
    MMArmatureAnimation* getAnimation() const { return m_pAnimation; }

private:
    using MMProcessBase::play;

    MMMovementBoneData* m_pMovementBoneData;
    MMFrameData* m_pTweenData;
    MMFrameData* m_pFrom;
    MMFrameData* m_pTo;
    MMFrameData* m_pBetween;
    MMBone* m_pBone;
    MMTweenType m_eFrameTweenEasing;
    int m_iBetweenDuration;
    int m_iTotalDuration;
    int m_iFromIndex;
    int m_iToIndex;
    MMArmatureAnimation* m_pAnimation;
    bool m_bPassLastFrame;
};

}  // namespace extension
}  // namespace marmot
