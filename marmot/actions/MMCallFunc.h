#pragma once
// Calls back into a game object: a target plus a member function. The action
// keeps its target alive; a target destroyed regardless (deleted directly or
// never heap-owned) is forgotten and is not called.
#include "marmot/actions/MMActionInstant.h"

namespace marmot {

template <class T>
class MMDestructionWatch;

class MMCallFunc : public MMActionInstant {
public:
    MMCallFunc();
    ~MMCallFunc() override;

    // Null only if initialisation fails, which it does not.
    static MMCallFunc* create(MMObject* pSelectorTarget, SEL_CallFunc selector);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    virtual bool initWithTarget(MMObject* pSelectorTarget);
    virtual void execute();

    MMObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(MMObject* pSel);
    int getScriptHandler() { return m_nScriptHandler; }

protected:
    // A watched object is being destroyed; forget every pointer to it.
    virtual void watchedObjectDestroyed(MMObject* pObject);
    // Registers for the destruction notice of pObject (null does nothing).
    void watch(MMObject* pObject);
    void unwatch(MMObject* pObject);

    MMObject* m_pSelectorTarget;  // retained
    int m_nScriptHandler;
    // One selector per shape, each set only by its own class: no type punning.
    SEL_CallFunc m_pCallFunc;
    SEL_CallFuncN m_pCallFuncN;
    SEL_CallFuncND m_pCallFuncND;
    SEL_CallFuncO m_pCallFuncO;

private:
    friend class MMDestructionWatch<MMCallFunc>;
};

} // namespace marmot
