/*
 * Implements autorelease as a stack of pools, each holding its objects in an MMArray. An added
 * object goes to the current pool, which is created on demand, and is released when that pool is
 * drained by pop(), finalize() or the manager's destruction. m_uAutoReleaseCount on the object
 * tells how many pool entries it has, and removeObject() relies on it to find them all.
 */
#include "marmot/cocoa/MMAutoreleasePool.h"

#include "marmot/cocoa/MMArray.h"

namespace marmot {

namespace {
MMPoolManager* s_pPoolManager = nullptr;
}  // namespace

MMAutoreleasePool::MMAutoreleasePool()
{
    // Made with new, because MMArray::create() would autorelease the array into the pool stack
    // this pool is meant to serve.
    m_pManagedObjectArray = new MMArray();
    m_pManagedObjectArray->init();
}

MMAutoreleasePool::~MMAutoreleasePool() { m_pManagedObjectArray->release(); }

void MMAutoreleasePool::addObject(MMObject* pObject)
{
    // The array must take its reference before the release below. An object with count 1 goes to 2
    // and back to 1; the other way round it would reach 0 and be destroyed.
    m_pManagedObjectArray->addObject(pObject);
    ++pObject->m_uAutoReleaseCount;
    pObject->release();  // the pool's entry takes over one existing reference
}

bool MMAutoreleasePool::removeObject(MMObject* pObject)
{
    unsigned int index = m_pManagedObjectArray->indexOfObject(pObject);
    if (index == MM_INVALID_INDEX) return false;
    m_pManagedObjectArray->removeObjectAtIndex(index, false);
    return true;
}

unsigned int MMAutoreleasePool::count() const { return m_pManagedObjectArray->count(); }

void MMAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() == 0) return;

    MMObject* pObj = nullptr;
    // All counts are lowered before any object is released, so removeObject() on the manager has
    // no drained entries to look for when one of them dies.
    MMARRAY_FOREACH_REVERSE(m_pManagedObjectArray, pObj)
    {
        --pObj->m_uAutoReleaseCount;
    }
    // Last autoreleased is released first; objects autoreleased by destructors
    // during the drain are released in this same drain.
    m_pManagedObjectArray->removeAllObjects();
}

MMPoolManager* MMPoolManager::sharedPoolManager()
{
    if (s_pPoolManager == nullptr) {
        s_pPoolManager = new MMPoolManager();
    }
    return s_pPoolManager;
}

void MMPoolManager::purgePoolManager()
{
    // The static pointer is cleared only after the delete, so destructors run by the final drain
    // still reach this instance instead of creating a second one.
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

MMPoolManager::MMPoolManager() : m_pCurReleasePool(nullptr)
{
    m_pReleasePoolStack = new MMArray();
    m_pReleasePoolStack->init();
}

MMPoolManager::~MMPoolManager()
{
    finalize();
    // From here on removeObject() returns at once.
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    MMArray* stack = m_pReleasePoolStack;
    m_pReleasePoolStack = nullptr;
    stack->release();
}

unsigned int MMPoolManager::poolCount() const
{
    return m_pReleasePoolStack ? m_pReleasePoolStack->count() : 0;
}

void MMPoolManager::finalize()
{
    if (m_pReleasePoolStack == nullptr || m_pReleasePoolStack->count() == 0) return;
    MMObject* pObj = nullptr;
    // The walk reads the stack's size once, so destructors run by clear() must not push or pop
    // pools.
    MMARRAY_FOREACH(m_pReleasePoolStack, pObj)
    {
        static_cast<MMAutoreleasePool*>(pObj)->clear();
    }
}

void MMPoolManager::push()
{
    MMAutoreleasePool* pPool = new MMAutoreleasePool();  // count 1
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);  // count 2
    pPool->release();                       // the stack is its only owner
}

void MMPoolManager::pop()
{
    if (m_pCurReleasePool == nullptr) return;

    unsigned int nCount = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();

    // With three pools, index 2 is removed and index 1 becomes current. A lone pool is drained but
    // stays current.
    if (nCount > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        m_pCurReleasePool = static_cast<MMAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void MMPoolManager::removeObject(MMObject* pObject)
{
    // An object entered twice in the current pool and once in a lower one starts at 3, drops to 1
    // here and to 0 in the loop below.
    unsigned int toRemove = pObject->m_uAutoReleaseCount;
    if (toRemove == 0 || m_pCurReleasePool == nullptr) return;

    // The current pool first; then the pools below it, so that an object left
    // in a lower pool never leaves a dangling entry there.
    while (toRemove > 0 && m_pCurReleasePool->removeObject(pObject)) --toRemove;
    if (toRemove == 0 || m_pReleasePoolStack == nullptr) return;
    for (unsigned int p = m_pReleasePoolStack->count(); p-- > 0 && toRemove > 0;) {
        MMAutoreleasePool* pool = static_cast<MMAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(p));
        // Already searched above.
        if (pool == m_pCurReleasePool) continue;
        while (toRemove > 0 && pool->removeObject(pObject)) --toRemove;
    }
}

void MMPoolManager::addObject(MMObject* pObject) { getCurReleasePool()->addObject(pObject); }

MMAutoreleasePool* MMPoolManager::getCurReleasePool()
{
    if (m_pCurReleasePool == nullptr) {
        push();
    }
    return m_pCurReleasePool;
}

}  // namespace marmot
