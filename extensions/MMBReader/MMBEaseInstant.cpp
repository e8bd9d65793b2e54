/*
 * Wraps an interval action and drives it straight to progress 1, or to 0 while the given progress
 * is negative.
 */
#include "extensions/MMBReader/MMBEaseInstant.h"

namespace marmot {
namespace extension {

MMBEaseInstant* MMBEaseInstant::create(MMActionInterval* pAction)
{
    MMBEaseInstant* ret = new MMBEaseInstant();
    if (ret->initWithAction(pAction)) {
        ret->autorelease();
        return ret;
    }
    // The failed object was not autoreleased, so it is deleted here.
    delete ret;
    return nullptr;
}

void MMBEaseInstant::update(float dt)
{
    m_pInner->update(dt < 0 ? 0.0f : 1.0f);
}

} // namespace extension
} // namespace marmot
