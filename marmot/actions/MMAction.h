#pragma once
// An action is started on one node and stepped once per frame by the action
// manager until it reports that it is done.
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMNode;

enum {
    // The tag of an action nobody tagged.
    kMMActionTagInvalid = -1,
};

class MMAction : public MMObject {
public:
    MMAction();
    ~MMAction() override;

    // Without a copy object in the zone a new MMAction is made (one reference,
    // not autoreleased); either way the tag is copied.
    MMObject* copyWithZone(MMZone* pZone) override;

    // Normalised time for interval actions; nothing at this level.
    void update(float time) override;
    virtual bool isDone();
    // Remembers the node both as the start target and as the running target.
    virtual void startWithTarget(MMNode* pTarget);
    // Forgets the running target; the start target stays for the manager's look-ups.
    virtual void stop();
    virtual void step(float dt);

    MMNode* getTarget() { return m_pTarget; }
    void setTarget(MMNode* pTarget) { m_pTarget = pTarget; }
    MMNode* getStartTarget() { return m_pStartTarget; }
    void setStartTarget(MMNode* pStartTarget) { m_pStartTarget = pStartTarget; }
    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    MMNode* m_pStartTarget;  // not retained
    MMNode* m_pTarget;       // not retained
    int m_nTag;
};

// The object a copyWithZone fills: the one a subclass put in the zone, or a
// new one of class T.
template <class T>
T* actionCopyObject(MMZone* pZone)
{
    if (pZone && pZone->m_pCopyObject)
        return static_cast<T*>(pZone->m_pCopyObject);
    return new T();
}

} // namespace marmot
