#pragma once
// What the design tool's polynomial, circular and Bezier eases share: the inner
// action is driven at f(t), where f is the curve of the class T (its `curve`).
// A reverse is the same curve around the reversed inner action, so an ease-in
// stays an ease-in.

#include "marmot/actions/MMActionEase.h"

namespace marmot {
namespace extension {

template <class T>
class MMEaseCurveAction : public MMActionEase {
public:
    // Autoreleased ease around the action (retained), lasting as long as it; null on failure.
    static T* create(MMActionInterval* action)
    {
        T* ret = new T();
        if (ret->initWithAction(action)) {
            ret->autorelease();
            return ret;
        }
        ret->release();
        return nullptr;
    }

    // The zone's object or a new T (owned by the caller) around a copy of the inner action.
    MMObject* copyWithZone(MMZone* zone) override
    {
        T* copy = actionCopyObject<T>(zone);
        MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
        inner->autorelease();
        copy->initWithAction(inner);
        return copy;
    }

    void update(float time) override { m_pInner->update(static_cast<T*>(this)->curve(time)); }

    // Autoreleased; null when the inner action has no reverse.
    MMFiniteTimeAction* reverse() override
    {
        MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
        if (!inner) return nullptr;
        return T::create(inner);
    }
};

}  // namespace extension
}  // namespace marmot
