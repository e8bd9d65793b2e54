#pragma once
// What the GL view hands its touches to (the director installs the touch dispatcher).

namespace marmot {

class MMEvent;
class MMSet;

class EGLTouchDelegate {
public:
    virtual ~EGLTouchDelegate() = default;

    virtual void touchesBegan(MMSet* touches, MMEvent* pEvent) = 0;
    virtual void touchesMoved(MMSet* touches, MMEvent* pEvent) = 0;
    virtual void touchesEnded(MMSet* touches, MMEvent* pEvent) = 0;
    virtual void touchesCancelled(MMSet* touches, MMEvent* pEvent) = 0;
};

}  // namespace marmot
