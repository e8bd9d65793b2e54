/*
 * An interval action that blends between two colours, one fixed at creation and one read from the
 * node when the action starts.
 */
#pragma once
// Takes a colour node's colour to a value.
#include "marmot/MMTypes.h"
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMTintTo : public MMActionInterval {
public:
    MMTintTo();

    static MMTintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;

protected:
    mmColor3B m_to;
    // Stays white until the action starts on a target with MMRGBAProtocol.
    mmColor3B m_from;
};

} // namespace marmot
