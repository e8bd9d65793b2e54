/*
 * Wraps a C-style mmArray block in a reference-counted object and forwards most calls to the
 * mmArray functions. Constructors and init methods meet in initWithCapacity(), which replaces the
 * block, so the other methods can use data without a null check. The create functions return
 * autoreleased arrays, while copyWithZone() returns one the caller must release. Elements are
 * found by pointer, not by value.
 */
#include "marmot/cocoa/MMArray.h"

#include <cstdarg>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

// data must be null first, because initWithCapacity() passes the old pointer to mmArrayFree()
// before it allocates.
MMArray::MMArray() : data(nullptr) { init(); }

MMArray::MMArray(unsigned int capacity) : data(nullptr) { initWithCapacity(capacity); }

MMArray::~MMArray() { mmArrayFree(data); }

MMArray* MMArray::create()
{
    MMArray* pArray = new MMArray();
    pArray->autorelease();
    return pArray;
}

// The argument list must end with a null pointer, since the loop has no other way to know where to
// stop.
MMArray* MMArray::create(MMObject* pObject, ...)
{
    MMArray* pArray = create();
    if (pObject == nullptr) {
        // Deleting it takes it back out of the pool.
        delete pArray;
        return nullptr;
    }
    pArray->addObject(pObject);
    va_list args;
    va_start(args, pObject);
    for (MMObject* i = va_arg(args, MMObject*); i != nullptr; i = va_arg(args, MMObject*)) {
        pArray->addObject(i);
    }
    va_end(args);
    return pArray;
}

MMArray* MMArray::createWithObject(MMObject* pObject)
{
    MMArray* pArray = create();
    pArray->addObject(pObject);
    return pArray;
}

MMArray* MMArray::createWithCapacity(unsigned int capacity)
{
    MMArray* pArray = new MMArray(capacity);
    pArray->autorelease();
    return pArray;
}

// copy() hands over one reference, which the autorelease passes on to the pool. otherArray must
// not be null.
MMArray* MMArray::createWithArray(MMArray* otherArray)
{
    MMArray* pRet = static_cast<MMArray*>(otherArray->copy());
    pRet->autorelease();
    return pRet;
}

bool MMArray::init() { return initWithCapacity(1); }

bool MMArray::initWithObject(MMObject* pObject)
{
    bool bRet = initWithCapacity(1);
    if (bRet) addObject(pObject);
    return bRet;
}

// Calling this on a filled array discards its contents, because the whole block is replaced.
bool MMArray::initWithCapacity(unsigned int capacity)
{
    mmArrayFree(data);
    data = mmArrayNew(capacity);
    return true;
}

unsigned int MMArray::count() const { return data->count; }

unsigned int MMArray::capacity() const { return data->capacity; }

unsigned int MMArray::indexOfObject(MMObject* object) const { return mmArrayGetIndexOfObject(data, object); }

// The caller gets no reference of its own and must retain the object to keep it beyond its stay in
// the array.
MMObject* MMArray::objectAtIndex(unsigned int index)
{
    MMAssert(index < data->count, "index out of range in objectAtIndex()");
    return data->items[index];
}

MMObject* MMArray::lastObject()
{
    if (data->count > 0) return data->items[data->count - 1];
    return nullptr;
}

bool MMArray::containsObject(MMObject* object) const { return mmArrayContainsObject(data, object); }

void MMArray::addObject(MMObject* object) { mmArrayAppendObjectWithResize(data, object); }

void MMArray::addObjectsFromArray(MMArray* otherArray) { mmArrayAppendArrayWithResize(data, otherArray->data); }

void MMArray::insertObject(MMObject* object, unsigned int index) { mmArrayInsertObjectAtIndex(data, object, index); }

void MMArray::removeLastObject(bool bReleaseObj)
{
    // With no elements, count - 1 would wrap round to the largest unsigned value.
    MMAssert(data->count > 0, "no objects added");
    mmArrayRemoveObjectAtIndex(data, data->count - 1, bReleaseObj);
}

void MMArray::removeObject(MMObject* object, bool bReleaseObj) { mmArrayRemoveObject(data, object, bReleaseObj); }

void MMArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    mmArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void MMArray::removeObjectsInArray(MMArray* otherArray) { mmArrayRemoveArray(data, otherArray->data); }

void MMArray::removeAllObjects() { mmArrayRemoveAllObjects(data); }

// Both objects are looked up before anything moves, so if either is absent the order stays as it
// was.
void MMArray::exchangeObject(MMObject* object1, MMObject* object2)
{
    unsigned int index1 = mmArrayGetIndexOfObject(data, object1);
    if (index1 == MM_INVALID_INDEX) return;
    unsigned int index2 = mmArrayGetIndexOfObject(data, object2);
    if (index2 == MM_INVALID_INDEX) return;
    mmArraySwapObjectsAtIndexes(data, index1, index2);
}

void MMArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    mmArraySwapObjectsAtIndexes(data, index1, index2);
}

void MMArray::replaceObjectAtIndex(unsigned int uIndex, MMObject* pObject, bool bReleaseObject)
{
    (void)bReleaseObject;  // the replaced element is always released
    // Inserting first shifts the old element up by one: replacing index 1 of [A, B] with X gives
    // [A, X, B], and removing index 2 leaves [A, X].
    mmArrayInsertObjectAtIndex(data, pObject, uIndex);
    mmArrayRemoveObjectAtIndex(data, uIndex + 1, true);
}

void MMArray::reverseObjects()
{
    if (data->count > 1) {
        // Each swap settles two elements: for five, the pairs are 0 and 4, then 1 and 3, and the
        // middle one stays put.
        unsigned int count = data->count / 2;
        unsigned int maxIndex = data->count - 1;
        for (unsigned int i = 0; i < count; ++i) {
            mmArraySwapObjectsAtIndexes(data, i, maxIndex);
            --maxIndex;
        }
    }
}

MMObject* MMArray::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    MMAssert(pZone == nullptr || pZone->m_pCopyObject == nullptr, "MMArray should not be inherited.");
    MMArray* pArray = new MMArray(data->count > 0 ? data->count : 1);

    MMObject* pObj = nullptr;
    MMARRAY_FOREACH(this, pObj)
    {
        MMObject* pTmpObj = pObj->copy();
        if (pTmpObj == nullptr) {
            // A class without copy (the boxed values) is shared rather than lost.
            pArray->addObject(pObj);
            continue;
        }
        pArray->addObject(pTmpObj);
        // The array holds its own reference by now, so the one that came with the copy is given
        // back.
        pTmpObj->release();
    }
    return pArray;
}

void MMArray::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

}  // namespace marmot
