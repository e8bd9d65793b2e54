#pragma once
// Moves a node to a position; the distance is taken at each start.
#include "marmot/actions/MMMoveBy.h"

namespace marmot {

class MMMoveTo : public MMMoveBy {
public:
    static MMMoveTo* create(float duration, const MMPoint& position);
    bool initWithDuration(float duration, const MMPoint& position);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;

protected:
    MMPoint m_endPosition;
};

} // namespace marmot
