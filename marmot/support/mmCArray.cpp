/*
 * Implements two growable pointer arrays on malloc storage. An mmArray holds one reference per
 * stored element, taken on append or insert and normally given back on removal; an mmCArray only
 * stores pointers. Both grow by doubling and close or open gaps with memmove, so element order is
 * kept. They differ in when they grow: mmArray makes room before storing, while mmCArray keeps a
 * spare slot ready for the next append.
 */
#include "marmot/support/mmCArray.h"

#include <cstdlib>
#include <cstring>

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

mmArray* mmArrayNew(unsigned int capacity)
{
    // Doubling zero stays zero, so a capacity of 0 would make the growth loop run forever.
    if (capacity == 0) capacity = 1;
    mmArray* arr = (mmArray*)malloc(sizeof(mmArray));
    MMAssert(arr != nullptr, "out of memory");
    arr->count = 0;
    arr->items = (MMObject**)calloc(capacity, sizeof(MMObject*));
    MMAssert(arr->items != nullptr, "out of memory");
    arr->capacity = capacity;
    return arr;
}

void mmArrayFree(mmArray*& arr)
{
    if (arr == nullptr) return;
    // The elements are released while the storage still exists, because their destructors may look
    // at the array.
    mmArrayRemoveAllObjects(arr);
    free(arr->items);
    free(arr);
    arr = nullptr;
}

// realloc may move the storage, so an items pointer read before this call must not be used after
// it.
void mmArrayDoubleCapacity(mmArray* arr)
{
    arr->capacity *= 2;
    MMObject** newArr = (MMObject**)realloc(arr->items, arr->capacity * sizeof(MMObject*));
    MMAssert(newArr != nullptr, "mmArrayDoubleCapacity failed. Not enough memory");
    arr->items = newArr;
}

void mmArrayEnsureExtraCapacity(mmArray* arr, unsigned int extra)
{
    // Doubles until the request fits: capacity 4 with 4 elements and 5 extra goes to 8, then 16.
    while (arr->capacity < arr->count + extra) {
        mmArrayDoubleCapacity(arr);
    }
}

unsigned int mmArrayGetIndexOfObject(mmArray* arr, MMObject* object)
{
    // Compares pointers, not contents, and reports the first match.
    for (unsigned int i = 0; i < arr->count; ++i) {
        if (arr->items[i] == object) return i;
    }
    return MM_INVALID_INDEX;
}

bool mmArrayContainsObject(mmArray* arr, MMObject* object)
{
    return mmArrayGetIndexOfObject(arr, object) != MM_INVALID_INDEX;
}

// Does not check capacity. The same object may be stored more than once, each slot holding its own
// reference.
void mmArrayAppendObject(mmArray* arr, MMObject* object)
{
    MMAssert(object != nullptr, "Invalid parameter!");
    object->retain();
    arr->items[arr->count] = object;
    arr->count++;
}

void mmArrayAppendObjectWithResize(mmArray* arr, MMObject* object)
{
    mmArrayEnsureExtraCapacity(arr, 1);
    mmArrayAppendObject(arr, object);
}

void mmArrayAppendArray(mmArray* arr, mmArray* plusArr)
{
    // Counted up front: appending an array to itself must not run on forever.
    unsigned int n = plusArr->count;
    for (unsigned int i = 0; i < n; ++i) {
        mmArrayAppendObject(arr, plusArr->items[i]);
    }
}

void mmArrayAppendArrayWithResize(mmArray* arr, mmArray* plusArr)
{
    // All the room is made before copying starts, so the storage does not move in the middle, even
    // when both arrays are the same.
    mmArrayEnsureExtraCapacity(arr, plusArr->count);
    mmArrayAppendArray(arr, plusArr);
}

// An index equal to count appends. Inserting X at 1 into A, B, C moves two elements up and gives
// A, X, B, C.
void mmArrayInsertObjectAtIndex(mmArray* arr, MMObject* object, unsigned int index)
{
    MMAssert(index <= arr->count, "Invalid index. Out of bounds");
    MMAssert(object != nullptr, "Invalid parameter!");
    mmArrayEnsureExtraCapacity(arr, 1);
    unsigned int remaining = arr->count - index;
    if (remaining > 0) {
        // Source and target overlap, which memmove allows and memcpy does not.
        memmove(&arr->items[index + 1], &arr->items[index], sizeof(MMObject*) * remaining);
    }
    object->retain();
    arr->items[index] = object;
    arr->count++;
}

// Both objects stay in the array, so no reference counts change.
void mmArraySwapObjectsAtIndexes(mmArray* arr, unsigned int index1, unsigned int index2)
{
    MMAssert(index1 < arr->count && index2 < arr->count, "(1) Invalid index. Out of bounds");
    MMObject* object1 = arr->items[index1];
    arr->items[index1] = arr->items[index2];
    arr->items[index2] = object1;
}

// With releaseObject false the array's reference is not given up, and passes to the caller.
// Removing index 1 from A, B, C, D moves two elements down.
void mmArrayRemoveObjectAtIndex(mmArray* arr, unsigned int index, bool releaseObject)
{
    MMAssert(arr && arr->count > 0 && index < arr->count, "Invalid index. Out of bounds");
    MMObject* object = arr->items[index];
    // Take the slot out before releasing, so a destructor never finds itself here.
    arr->count--;
    unsigned int remaining = arr->count - index;
    if (remaining > 0) {
        memmove(&arr->items[index], &arr->items[index + 1], remaining * sizeof(MMObject*));
    }
    if (releaseObject) object->release();
}

// Removes only the first match; an absent object is ignored.
void mmArrayRemoveObject(mmArray* arr, MMObject* object, bool releaseObject)
{
    unsigned int index = mmArrayGetIndexOfObject(arr, object);
    if (index != MM_INVALID_INDEX) {
        mmArrayRemoveObjectAtIndex(arr, index, releaseObject);
    }
}

void mmArrayRemoveArray(mmArray* arr, mmArray* minusArr)
{
    unsigned int n = minusArr->count;
    // The count is read again on each pass because releasing an object can run code that shortens
    // minusArr.
    for (unsigned int i = 0; i < n && i < minusArr->count; ++i) {
        mmArrayRemoveObject(arr, minusArr->items[i], true);
    }
}

void mmArrayRemoveAllObjects(mmArray* arr)
{
    while (arr->count > 0) {
        // count drops before the release, so a destructor that looks at the array no longer finds
        // the dying object in it.
        MMObject* object = arr->items[--arr->count];
        object->release();
    }
}

mmCArray* mmCArrayNew(unsigned int capacity)
{
    if (capacity == 0) capacity = 1;
    mmCArray* arr = (mmCArray*)malloc(sizeof(mmCArray));
    MMAssert(arr != nullptr, "out of memory");
    arr->count = 0;
    // Slots are not cleared; only the first count entries hold meaningful values.
    arr->items = (void**)malloc(capacity * sizeof(void*));
    MMAssert(arr->items != nullptr, "out of memory");
    arr->capacity = capacity;
    return arr;
}

// Takes the pointer by value, so unlike mmArrayFree it leaves the caller's variable pointing at
// freed memory.
void mmCArrayFree(mmCArray* arr)
{
    if (arr == nullptr) return;
    mmCArrayRemoveAllValues(arr);
    free(arr->items);
    free(arr);
}

void mmCArrayDoubleCapacity(mmCArray* arr)
{
    arr->capacity *= 2;
    void** newArr = (void**)realloc(arr->items, arr->capacity * sizeof(void*));
    MMAssert(newArr != nullptr, "mmCArrayDoubleCapacity failed. Not enough memory");
    arr->items = newArr;
}

// Keeps the storage and capacity for reuse; what the pointers refer to is untouched.
void mmCArrayRemoveAllValues(mmCArray* arr) { arr->count = 0; }

unsigned int mmCArrayGetIndexOfValue(mmCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->count; ++i) {
        if (arr->items[i] == value) return i;
    }
    return MM_INVALID_INDEX;
}

bool mmCArrayContainsValue(mmCArray* arr, void* value)
{
    return mmCArrayGetIndexOfValue(arr, value) != MM_INVALID_INDEX;
}

void mmCArrayAppendValue(mmCArray* arr, void* value)
{
    // Stores without a check, relying on the free slot left by the previous call. From capacity 1,
    // the first append fills slot 0 and then doubles to 2.
    arr->items[arr->count] = value;
    arr->count++;
    // Always keep one free slot after an append.
    if (arr->count >= arr->capacity) {
        mmCArrayDoubleCapacity(arr);
    }
}

void mmCArrayInsertValueAtIndex(mmCArray* arr, void* value, unsigned int index)
{
    MMAssert(index <= arr->count, "Invalid index. Out of bounds");
    // Grows while the insertion would use the last slot, so the next append still finds one free:
    // 3 elements in a capacity of 4 grow to 8 first.
    while (arr->count + 1 >= arr->capacity) {
        mmCArrayDoubleCapacity(arr);
    }
    unsigned int remaining = arr->count - index;
    if (remaining > 0) {
        memmove(&arr->items[index + 1], &arr->items[index], sizeof(void*) * remaining);
    }
    arr->count++;
    arr->items[index] = value;
}

// Later values move down one place in order; the removed pointer is simply forgotten.
void mmCArrayRemoveValueAtIndex(mmCArray* arr, unsigned int index)
{
    MMAssert(index < arr->count, "Invalid index. Out of bounds");
    arr->count--;
    unsigned int remaining = arr->count - index;
    if (remaining > 0) {
        memmove(&arr->items[index], &arr->items[index + 1], remaining * sizeof(void*));
    }
}

// Drops the first match only, so a value stored twice remains once.
void mmCArrayRemoveValue(mmCArray* arr, void* value)
{
    unsigned int index = mmCArrayGetIndexOfValue(arr, value);
    if (index != MM_INVALID_INDEX) {
        mmCArrayRemoveValueAtIndex(arr, index);
    }
}

}  // namespace marmot
