#pragma once
// Objects that carry a numeric id, and an array that keeps such objects in
// ascending id order (the table view's used and free cells).
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"
// MM_INVALID_INDEX (all 32 bits set) also marks cells that have no row.
#include "marmot/support/mmCArray.h"

namespace marmot {
namespace extension {

class MMSortableObject {
public:
    virtual ~MMSortableObject() {}
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// A search key only.
class MMSortedObject : public MMObject, public MMSortableObject {
public:
    MMSortedObject() : m_uObjectID(0) {}
    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID;
};

// Elements must be MMSortableObjects too.
class MMArrayForObjectSorting : public MMArray {
public:
    MMArrayForObjectSorting();

    // Keeps the order; an equal id goes before the element holding it.
    void insertSortedObject(MMSortableObject* object);
    // Removes the element with the object's id, if it is there.
    void removeSortedObject(MMSortableObject* object);
    // Where the object sits or would be inserted; MM_INVALID_INDEX for null.
    unsigned int indexOfSortedObject(MMSortableObject* object);
    // The element with that id, or null.
    MMSortableObject* objectWithObjectID(unsigned int tag);
};

} // namespace extension
} // namespace marmot
