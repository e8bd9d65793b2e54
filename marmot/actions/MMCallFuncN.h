#pragma once
// Calls back with the node the action runs on.
#include "marmot/actions/MMCallFunc.h"
#include "marmot/platform/MMTypeInfo.h"

namespace marmot {

class MMCallFuncN : public MMCallFunc, public TypeInfo {
public:
    static MMCallFuncN* create(MMObject* pSelectorTarget, SEL_CallFuncN selector);

    MMObject* copyWithZone(MMZone* pZone) override;
    void execute() override;
    // The id of MMCallFunc, shared by the argument-taking call-backs.
    long getClassTypeInfo() override;
    using MMCallFunc::initWithTarget;
    virtual bool initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncN selector);
};

} // namespace marmot
