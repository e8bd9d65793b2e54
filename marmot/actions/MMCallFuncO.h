/*
 * Adds a second retained and watched pointer, the argument, to the target held by MMCallFunc;
 * execute() passes it to the selector.
 */
#pragma once
// Calls back with an object the action keeps alive.
#include "marmot/actions/MMCallFunc.h"
#include "marmot/platform/MMTypeInfo.h"

namespace marmot {

class MMCallFuncO : public MMCallFunc, public TypeInfo {
public:
    MMCallFuncO();
    ~MMCallFuncO() override;

    static MMCallFuncO* create(MMObject* pSelectorTarget, SEL_CallFuncO selector, MMObject* pObject);

    MMObject* copyWithZone(MMZone* pZone) override;
    void execute() override;
    long getClassTypeInfo() override;
    using MMCallFunc::initWithTarget;
    virtual bool initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncO selector, MMObject* pObject);

    // Gives no reference to the caller. Null if none was set or if the object has been destroyed
    // meanwhile.
    MMObject* getObject() { return m_pObject; }
    void setObject(MMObject* pObj);

protected:
    void watchedObjectDestroyed(MMObject* pObject) override;

    MMObject* m_pObject;  // retained
};

} // namespace marmot
