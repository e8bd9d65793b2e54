#pragma once
// Calls back with the node the action runs on and a pointer it does not own.
#include "marmot/actions/MMCallFuncN.h"

namespace marmot {

class MMCallFuncND : public MMCallFuncN {
public:
    static MMCallFuncND* create(MMObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    MMObject* copyWithZone(MMZone* pZone) override;
    void execute() override;
    long getClassTypeInfo() override;
    using MMCallFuncN::initWithTarget;
    virtual bool initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

protected:
    void* m_pData = nullptr;  // not owned
};

} // namespace marmot
