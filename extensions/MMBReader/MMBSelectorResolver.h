#pragma once
// Turns the callback names of a layout into member selectors.
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

// A control callback: (sender, control event).
typedef void (MMObject::*SEL_CCControlHandler)(MMObject*, unsigned int);
#define cccontrol_selector(_SELECTOR) (::marmot::extension::SEL_CCControlHandler)(&_SELECTOR)

class MMBSelectorResolver {
public:
    virtual ~MMBSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject* pTarget, const char* pSelectorName) = 0;
    virtual SEL_CallFuncN onResolveCCBCCCallFuncSelector(MMObject* pTarget, const char* pSelectorName)
    {
        return nullptr;
    }
    virtual SEL_CCControlHandler onResolveCCBCCControlSelector(MMObject* pTarget, const char* pSelectorName) = 0;
};

} // namespace extension
} // namespace marmot
