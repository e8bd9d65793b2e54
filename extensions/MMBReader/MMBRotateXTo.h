#pragma once
// Turns the node's rotation X to an angle, without taking the shorter way round.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {
namespace extension {

class MMBRotateXTo : public MMActionInterval {
public:
    static MMBRotateXTo* create(float fDuration, float fAngle);
    bool initWithDuration(float fDuration, float fAngle);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    void startWithTarget(MMNode* pNode) override;

private:
    float mStartAngle = 0.0f;
    float mDstAngle = 0.0f;
    float mDiffAngle = 0.0f;
};

} // namespace extension
} // namespace marmot
