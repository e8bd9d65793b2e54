/*
 * Wraps a heap-allocated std::set of object pointers and holds one reference for each member.
 * Adding retains, removing releases, and the destructor gives back what is left before freeing the
 * set itself.
 */
#include "marmot/cocoa/MMSet.h"

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

MMSet::MMSet() { m_pSet = new std::set<MMObject*>; }

// The base is default-constructed on purpose: its member-wise copy would take over the source's id
// and reference counts, while this new object needs its own id and a count of 1.
MMSet::MMSet(const MMSet& rSetObject) : MMObject()
{
    m_pSet = new std::set<MMObject*>(*rSetObject.m_pSet);
    for (MMObject* pObj : *m_pSet) {
        pObj->retain();
    }
}

MMSet::~MMSet()
{
    removeAllObjects();
    delete m_pSet;
}

MMSet* MMSet::create()
{
    MMSet* pRet = new MMSet();
    pRet->autorelease();
    return pRet;
}

// Hides the non-virtual MMObject::copy, so it is chosen only when called through an MMSet.
MMSet* MMSet::copy() { return new MMSet(*this); }

MMSet* MMSet::mutableCopy() { return copy(); }

int MMSet::count() { return (int)m_pSet->size(); }

void MMSet::addObject(MMObject* pObject)
{
    // Retains only on a real insertion; adding a member twice must not leave a reference that one
    // removal cannot give back.
    if (m_pSet->insert(pObject).second) {
        pObject->retain();
    }
}

void MMSet::removeObject(MMObject* pObject)
{
    // Erased before the release, since the release may destroy the object.
    if (m_pSet->erase(pObject) > 0) {
        pObject->release();
    }
}

void MMSet::removeAllObjects()
{
    // Emptied one member at a time so a destructor never sees a released member.
    while (!m_pSet->empty()) {
        auto it = m_pSet->begin();
        MMObject* pObj = *it;
        m_pSet->erase(it);
        pObj->release();
    }
}

bool MMSet::containsObject(MMObject* pObject) { return m_pSet->find(pObject) != m_pSet->end(); }

MMSetIterator MMSet::begin() { return m_pSet->begin(); }

MMSetIterator MMSet::end() { return m_pSet->end(); }

MMObject* MMSet::anyObject()
{
    if (m_pSet->empty()) return nullptr;
    return *m_pSet->begin();
}

void MMSet::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
