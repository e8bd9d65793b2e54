#pragma once
// Plays a frame animation on a sprite: each frame is shown from its split time
// on, as a share of one loop; the whole action lasts the animation's duration
// times its loop count.

#include <vector>

#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMAnimation;
class MMSpriteFrame;

class MMAnimate : public MMActionInterval {
public:
    MMAnimate();
    ~MMAnimate() override;

    static MMAnimate* create(MMAnimation* pAnimation);
    bool initWithAnimation(MMAnimation* pAnimation);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    MMFiniteTimeAction* reverse() override;

    virtual MMAnimation* getAnimation() { return m_pAnimation; }
    virtual void setAnimation(MMAnimation* pAnimation);

    const std::vector<float>& getSplitTimes() const { return m_splitTimes; }

protected:
    MMAnimation* m_pAnimation;
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    MMSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

}  // namespace marmot
