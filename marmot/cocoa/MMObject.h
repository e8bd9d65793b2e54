#pragma once
// Reference-counted base of every engine and game object.

#include "marmot/MMMacros.h"

namespace marmot {

class MMObject;
class MMNode;
class MMEvent;
class MMDataVisitor;

// Passed to copyWithZone: the object to copy into, or null to make a new one.
class MMZone {
public:
    MMZone(MMObject* pObject = nullptr);

    MMObject* m_pCopyObject;  // not owned
};

class MMCopying {
public:
    virtual ~MMCopying() = default;
    // Returns a new object owned by the caller, or null when the class cannot be copied.
    virtual MMObject* copyWithZone(MMZone* pZone);
};

// Called by ~MMObject, before anything else, for objects marked with
// watchDestruction(): lets registries that point at objects without owning them
// (the notification centre's observer targets, input delegates) forget them.
// Every installed hook is called, in the order installed.
typedef void (*MMDestructionHook)(MMObject* pObject);

class MMObject : public MMCopying {
public:
    // Unique for the life of the process; the first object gets 1.
    unsigned int m_uID;
    // Non-zero while a script engine holds a handle on the object.
    int m_nScriptID;

protected:
    unsigned int m_uReference;
    // How many entries for this object the autorelease pools hold.
    unsigned int m_uAutoReleaseCount;

public:
    MMObject();
    virtual ~MMObject();

    // Member-wise, all four fields as they are.
    MMObject(const MMObject&) = default;
    MMObject& operator=(const MMObject&) = default;

    void release();
    void retain();
    // Hands one existing reference to the current autorelease pool.
    MMObject* autorelease();
    // copyWithZone(null): owned by the caller, or null for a class without copy.
    MMObject* copy();
    bool isSingleReference() const;
    unsigned int retainCount() const;
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }

    virtual bool isEqual(const MMObject* pObject);
    virtual void acceptVisitor(MMDataVisitor& visitor);
    virtual void update(float dt) { (void)dt; }

    // Marks this object so that its destructor calls the installed hooks.
    void watchDestruction() { m_bDestructionWatched = true; }
    bool isDestructionWatched() const { return m_bDestructionWatched; }
    // Installs a hook once (installing it again changes nothing); up to 8 hooks.
    static void setDestructionHook(MMDestructionHook hook);
    static void removeDestructionHook(MMDestructionHook hook);

    friend class MMAutoreleasePool;
    friend class MMPoolManager;

private:
    bool m_bDestructionWatched = false;
};

// Callbacks: a target object plus a member function of it.
typedef void (MMObject::*SEL_SCHEDULE)(float);
typedef void (MMObject::*SEL_CallFunc)();
typedef void (MMObject::*SEL_CallFuncN)(MMNode*);
typedef void (MMObject::*SEL_CallFuncND)(MMNode*, void*);
typedef void (MMObject::*SEL_CallFuncO)(MMObject*);
typedef void (MMObject::*SEL_MenuHandler)(MMObject*);
typedef void (MMObject::*SEL_EventHandler)(MMEvent*);
typedef int (MMObject::*SEL_Compare)(MMObject*);

#define schedule_selector(_SELECTOR) (::marmot::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (::marmot::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (::marmot::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (::marmot::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (::marmot::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (::marmot::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (::marmot::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (::marmot::SEL_Compare)(&_SELECTOR)

// Every callback is called through here. A selector made from a method of a
// class whose engine-object base is not its first base carries the offset from
// that base to the class, so the call reaches the method with its own object
// whatever the base order. The undefined-behaviour sanitizer's type check of
// one compiler does not apply that offset and reports such calls, so this one
// function is left out of that check.
template <typename Target, typename Selector, typename... Args>
__attribute__((no_sanitize("vptr"))) inline decltype(auto) callSelector(Target* target, Selector selector,
                                                                       Args&&... args)
{
    return (target->*selector)(static_cast<Args&&>(args)...);
}

}  // namespace marmot
