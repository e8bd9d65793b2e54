/*
 * Keeps an array in ascending id order through one linear scan that insertion, removal and lookup
 * share; since the scan yields a position rather than a match, removal and lookup compare the id
 * found there before they act.
 */
#include "extensions/GUI/MMScrollView/MMSorting.h"

namespace marmot {
namespace extension {

namespace {
MMSortableObject* sortableAt(MMArray* array, unsigned int idx)
{
    return dynamic_cast<MMSortableObject*>(array->objectAtIndex(idx));
}
} // namespace

MMArrayForObjectSorting::MMArrayForObjectSorting()
{
    init();
}

void MMArrayForObjectSorting::insertSortedObject(MMSortableObject* object)
{
    // The array stores MMObjects, so the cast crosses from one base of the element to the other;
    // null ends here too.
    MMObject* obj = dynamic_cast<MMObject*>(object);
    if (!obj)
        return;
    insertObject(obj, indexOfSortedObject(object));
}

void MMArrayForObjectSorting::removeSortedObject(MMSortableObject* object)
{
    if (count() == 0 || !object)
        return;
    const unsigned int idx = indexOfSortedObject(object);
    if (idx < count() && idx != MM_INVALID_INDEX) {
        // An absent id yields the place of the next larger one, so without this check a neighbour
        // would be removed.
        MMSortableObject* found = sortableAt(this, idx);
        if (found && found->getObjectID() == object->getObjectID())
            removeObjectAtIndex(idx);
    }
}

MMSortableObject* MMArrayForObjectSorting::objectWithObjectID(unsigned int tag)
{
    if (count() == 0)
        return nullptr;
    MMSortedObject* key = new MMSortedObject();
    key->setObjectID(tag);
    const unsigned int idx = indexOfSortedObject(key);
    key->release();
    if (idx < count() && idx != MM_INVALID_INDEX) {
        MMSortableObject* found = sortableAt(this, idx);
        if (found && found->getObjectID() == tag)
            return found;
    }
    return nullptr;
}

unsigned int MMArrayForObjectSorting::indexOfSortedObject(MMSortableObject* object)
{
    if (!object)
        return MM_INVALID_INDEX;
    unsigned int idx = 0;
    unsigned int prevObjectID = 0;
    const unsigned int ofSortObjectID = object->getObjectID();
    const unsigned int n = count();
    // With ids 2, 5 and 9, a search for 6 stops at index 2, since 5 <= 6 < 9; a search for 12 runs
    // to the end and returns 3.
    for (; idx < n; ++idx) {
        MMSortableObject* found = sortableAt(this, idx);
        const unsigned int curObjectID = found ? found->getObjectID() : 0;
        if (ofSortObjectID == curObjectID || (ofSortObjectID >= prevObjectID && ofSortObjectID < curObjectID))
            break;
        prevObjectID = curObjectID;
    }
    return idx;
}

} // namespace extension
} // namespace marmot
