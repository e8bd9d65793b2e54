#pragma once
// Autorelease pools and the process-wide pool stack.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;

class MMAutoreleasePool : public MMObject {
    // Entries in the order they were added; an object may stand more than once.
    MMArray* m_pManagedObjectArray;

public:
    MMAutoreleasePool();
    ~MMAutoreleasePool() override;

    void addObject(MMObject* pObject);
    // Takes one entry for an object being destroyed out, without releasing it.
    // Returns false when the object has no entry here.
    bool removeObject(MMObject* pObject);
    // Drains: releases every entry, the one added last first.
    void clear();
    unsigned int count() const;
};

// The pool stack that autorelease feeds; not an MMObject.
class MMPoolManager {
    MMArray* m_pReleasePoolStack;
    MMAutoreleasePool* m_pCurReleasePool;

    MMAutoreleasePool* getCurReleasePool();

public:
    MMPoolManager();
    ~MMPoolManager();

    // Drains every pool, bottom first, keeping the pools on the stack.
    void finalize();
    void push();
    // Drains the top pool; removes it unless it is the bottom one.
    void pop();

    void removeObject(MMObject* pObject);
    void addObject(MMObject* pObject);

    MMAutoreleasePool* currentPool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const;

    static MMPoolManager* sharedPoolManager();
    // Destroys the instance (releasing what its pools hold); also the test reset.
    static void purgePoolManager();

    friend class MMAutoreleasePool;
};

}  // namespace marmot
