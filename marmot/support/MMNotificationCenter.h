#pragma once
// Process-wide broadcast by name: observers (target + selector, optional object
// filter) are called synchronously, in order of registration.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;

class MMNotificationObserver : public MMObject {
public:
    // The name is copied; target and object are not retained.
    MMNotificationObserver(MMObject* target, SEL_CallFuncO selector, const char* name, MMObject* obj);
    ~MMNotificationObserver() override;

    // Calls the selector with obj, or with the registered object when obj is
    // null. Nothing once the target (or the object filter) has been destroyed.
    void performSelector(MMObject* obj);

    MMObject* getTarget() const { return m_target; }
    SEL_CallFuncO getSelector() const { return m_selector; }
    const char* getName() const { return m_name; }
    MMObject* getObject() const { return m_object; }
    int getHandler() const { return m_nHandler; }
    void setHandler(int handler) { m_nHandler = handler; }

private:
    MMObject* m_target;
    SEL_CallFuncO m_selector;
    char* m_name;
    MMObject* m_object;
    int m_nHandler;

    friend class MMNotificationCenter;
};

// Observers do not keep their target alive. A target (or object filter) that is
// destroyed while still registered is forgotten on its way out, also by posts
// already under way, so nothing calls into a freed object.
class MMNotificationCenter : public MMObject {
public:
    MMNotificationCenter();
    ~MMNotificationCenter() override;

    static MMNotificationCenter* sharedNotificationCenter();
    // Releases the centre; the next sharedNotificationCenter() makes an empty one.
    static void purgeNotificationCenter();

    // Ignored when target already observes name (the first registration stays).
    void addObserver(MMObject* target, SEL_CallFuncO selector, const char* name, MMObject* obj);
    void removeObserver(MMObject* target, const char* name);
    // Returns how many were removed.
    int removeAllObservers(MMObject* target);

    // Delivers to the observers of name whose filter is null or equals object
    // (every one when object is null), from a snapshot taken at the start:
    // observers added meanwhile wait for the next post; observers removed
    // meanwhile (with their target alive) are still called in this one.
    void postNotification(const char* name);
    void postNotification(const char* name, MMObject* object);

    bool observerExisted(MMObject* target, const char* name);
    unsigned int observerCount() const;
    int getScriptHandler() const { return m_scriptHandler; }

private:
    // Drops every observer whose target or object filter is obj (destruction hook).
    static void forgetDestroyedObject(MMObject* obj);

    MMArray* m_observers;
    int m_scriptHandler;
};

}  // namespace marmot
