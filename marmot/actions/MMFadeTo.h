#pragma once
// Takes a colour node's opacity to a value.
#include "marmot/actions/MMActionInterval.h"

#include <cstdint>

namespace marmot {

class MMFadeTo : public MMActionInterval {
public:
    MMFadeTo();

    static MMFadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;

protected:
    uint8_t m_toOpacity;
    uint8_t m_fromOpacity;
};

} // namespace marmot
