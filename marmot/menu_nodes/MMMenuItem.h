#pragma once
// A tappable node inside a menu: shows a selected and a disabled state and,
// when activated, calls a member function of its listener with itself. The
// listener is not retained; one destroyed before the item fires is forgotten.

#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

template <class T>
class MMDestructionWatch;

class MMMenuItem : public MMNodeRGBA {
public:
    MMMenuItem();
    ~MMMenuItem() override;

    static MMMenuItem* create();
    static MMMenuItem* create(MMObject* rec, SEL_MenuHandler selector);

    bool init() override;
    bool initWithTarget(MMObject* rec, SEL_MenuHandler selector);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // No script engine is installed: the id is only kept.
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() { return m_nScriptTapHandler; }
    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

    // The item's bounding rectangle in its parent's space.
    MMRect rect();
    void setTarget(MMObject* rec, SEL_MenuHandler selector);
    MMObject* getTarget() { return m_pListener; }
    SEL_MenuHandler getSelector() const { return m_pfnSelector; }

protected:
    bool m_bSelected;
    bool m_bEnabled;
    MMObject* m_pListener;  // not retained
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;

private:
    friend class MMDestructionWatch<MMMenuItem>;
    // The listener is being destroyed: never call it.
    void watchedObjectDestroyed(MMObject* object);
    void watchListener(MMObject* listener);
    void unwatchListener();
};

}  // namespace marmot
