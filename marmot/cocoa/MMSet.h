#pragma once
// Set of distinct retained objects, ordered by address.

#include <set>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

typedef std::set<MMObject*>::iterator MMSetIterator;

class MMSet : public MMObject {
public:
    MMSet();
    // The same members, each retained once more.
    MMSet(const MMSet& rSetObject);
    ~MMSet() override;

    static MMSet* create();

    // New set owned by the caller.
    MMSet* copy();
    MMSet* mutableCopy();

    int count();
    void addObject(MMObject* pObject);
    void removeObject(MMObject* pObject);
    void removeAllObjects();
    bool containsObject(MMObject* pObject);

    MMSetIterator begin();
    MMSetIterator end();
    // Any member (the lowest address), or null when empty.
    MMObject* anyObject();

    void acceptVisitor(MMDataVisitor& visitor) override;

private:
    std::set<MMObject*>* m_pSet;
};

}  // namespace marmot
