#pragma once
// Ordered container of retained objects, compared by identity.

#include "marmot/cocoa/MMObject.h"
#include "marmot/support/mmCArray.h"

namespace marmot {

// Walks an MMArray first to last. count and slots are read once, the walk stops
// at a null element, and the body must not add to or remove from the array.
#define MMARRAY_FOREACH(__array__, __object__)                                                       \
    for (::marmot::mmArray* __data__ = ::marmot::mmArrayOf(__array__); __data__ && __data__->count > 0; \
         __data__ = nullptr)                                                                             \
        for (::marmot::MMObject **__arr__ = __data__->items, **__end__ = __data__->items + __data__->count - 1; \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr); __arr__++)

#define MMARRAY_FOREACH_REVERSE(__array__, __object__)                                                \
    for (::marmot::mmArray* __data__ = ::marmot::mmArrayOf(__array__); __data__ && __data__->count > 0; \
         __data__ = nullptr)                                                                             \
        for (::marmot::MMObject **__base__ = __data__->items, **__arr__ = __data__->items + __data__->count; \
             __arr__ != __base__ && (((__object__) = *(__arr__ - 1)) != nullptr); __arr__--)

class MMArray : public MMObject {
public:
    mmArray* data;  // owned

    MMArray();
    explicit MMArray(unsigned int capacity);
    ~MMArray() override;

    static MMArray* create();
    // Objects up to the first null argument; null when the first one is null.
    static MMArray* create(MMObject* pObject, ...);
    static MMArray* createWithObject(MMObject* pObject);
    static MMArray* createWithCapacity(unsigned int capacity);
    // A deep copy of otherArray (every element copied), autoreleased.
    static MMArray* createWithArray(MMArray* otherArray);

    bool init();
    bool initWithObject(MMObject* pObject);
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const;
    unsigned int capacity() const;
    unsigned int indexOfObject(MMObject* object) const;
    MMObject* objectAtIndex(unsigned int index);
    MMObject* lastObject();
    bool containsObject(MMObject* object) const;

    void addObject(MMObject* object);
    void addObjectsFromArray(MMArray* otherArray);
    void insertObject(MMObject* object, unsigned int index);

    void removeLastObject(bool bReleaseObj = true);
    void removeObject(MMObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(MMArray* otherArray);
    void removeAllObjects();

    void exchangeObject(MMObject* object1, MMObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    // The replaced element is always released.
    void replaceObjectAtIndex(unsigned int uIndex, MMObject* pObject, bool bReleaseObject = true);
    void reverseObjects();

    MMObject* copyWithZone(MMZone* pZone) override;
    void acceptVisitor(MMDataVisitor& visitor) override;
};

// The raw array behind an MMArray, or null for a null array.
inline mmArray* mmArrayOf(const MMArray* array) { return array ? array->data : nullptr; }

}  // namespace marmot
