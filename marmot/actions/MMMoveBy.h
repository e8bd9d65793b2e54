#pragma once
// Moves a node by a distance. Other movements made to the node meanwhile add
// up with this one.
#include "marmot/actions/MMActionInterval.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class MMMoveBy : public MMActionInterval {
public:
    static MMMoveBy* create(float duration, const MMPoint& deltaPosition);
    bool initWithDuration(float duration, const MMPoint& deltaPosition);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;

protected:
    MMPoint m_positionDelta;
    MMPoint m_startPosition;
    MMPoint m_previousPosition;
};

} // namespace marmot
