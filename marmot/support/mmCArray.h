#pragma once
// Plain growable arrays under MMArray: mmArray retains its elements, mmCArray
// holds untyped pointers and leaves their lifetime alone.
//
// Walking convention: read count and items once, visit up to the first null
// element, and never add or remove elements of the array being walked.

#include <climits>

namespace marmot {

class MMObject;

// Index reported for an element that is not there.
static const unsigned int MM_INVALID_INDEX = UINT_MAX;

typedef struct _mmArray {
    unsigned int count;
    unsigned int capacity;
    MMObject** items;
} mmArray;

mmArray* mmArrayNew(unsigned int capacity);
// Releases every element (last first), frees the storage and nulls the pointer.
void mmArrayFree(mmArray*& arr);
void mmArrayDoubleCapacity(mmArray* arr);
void mmArrayEnsureExtraCapacity(mmArray* arr, unsigned int extra);
unsigned int mmArrayGetIndexOfObject(mmArray* arr, MMObject* object);
bool mmArrayContainsObject(mmArray* arr, MMObject* object);
// The caller has made room for these two.
void mmArrayAppendObject(mmArray* arr, MMObject* object);
void mmArrayAppendArray(mmArray* arr, mmArray* plusArr);
void mmArrayAppendObjectWithResize(mmArray* arr, MMObject* object);
void mmArrayAppendArrayWithResize(mmArray* arr, mmArray* plusArr);
void mmArrayInsertObjectAtIndex(mmArray* arr, MMObject* object, unsigned int index);
void mmArraySwapObjectsAtIndexes(mmArray* arr, unsigned int index1, unsigned int index2);
void mmArrayRemoveObjectAtIndex(mmArray* arr, unsigned int index, bool releaseObject = true);
void mmArrayRemoveObject(mmArray* arr, MMObject* object, bool releaseObject = true);
void mmArrayRemoveArray(mmArray* arr, mmArray* minusArr);
// Takes elements off from the last, releasing each; count is re-read after
// every release so objects added meanwhile are taken too.
void mmArrayRemoveAllObjects(mmArray* arr);

typedef struct _mmCArray {
    unsigned int count;
    unsigned int capacity;
    void** items;
} mmCArray;

mmCArray* mmCArrayNew(unsigned int capacity);
void mmCArrayFree(mmCArray* arr);
void mmCArrayDoubleCapacity(mmCArray* arr);
void mmCArrayRemoveAllValues(mmCArray* arr);
bool mmCArrayContainsValue(mmCArray* arr, void* value);
unsigned int mmCArrayGetIndexOfValue(mmCArray* arr, void* value);
void mmCArrayAppendValue(mmCArray* arr, void* value);
void mmCArrayInsertValueAtIndex(mmCArray* arr, void* value, unsigned int index);
void mmCArrayRemoveValueAtIndex(mmCArray* arr, unsigned int index);
void mmCArrayRemoveValue(mmCArray* arr, void* value);

}  // namespace marmot
