/*
 * Tests MMArray together with the plain C arrays mmArray and mmCArray: growth, ownership, order,
 * walking, deep copy and printed text. Input mostly comes from recordsArray, whose result is the
 * only owner of its numbered records, and values turns an array back into plain integers for
 * comparison. Ownership is checked through exact retain counts, one for the creator and one for
 * each slot that holds the object. The destroyed log grows through a test, so later checks list
 * the earlier deaths too.
 */
#include "marmot/cocoa/MMArray.h"

#include <gtest/gtest.h>

#include "TrackedObject.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMPrettyPrinter.h"
#include "marmot/cocoa/MMString.h"

namespace marmot {
namespace test {
namespace {

using Log = std::vector<std::string>;

class ArrayTest : public PoolTest {};

std::vector<int> values(MMArray* arr)
{
    // The cast below is unchecked, so arr may hold nothing but Record objects.
    std::vector<int> out;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(arr, obj) { out.push_back(static_cast<Record*>(obj)->value); }
    return out;
}

MMArray* recordsArray(int n)
{
    MMArray* arr = MMArray::create();
    for (int i = 0; i < n; ++i) {
        // A new object starts with one reference and addObject takes another. Giving up the first
        // leaves the array as sole owner, so no record outlives its array by accident.
        Record* r = new Record(i);
        arr->addObject(r);
        r->release();
    }
    return arr;
}

TEST_F(ArrayTest, CapacityDoublesAndNeverShrinks)
{
    // A requested capacity of 0 is raised to 1, since doubling from 0 would stay at 0.
    EXPECT_EQ(1u, MMArray::createWithCapacity(0)->capacity());
    mmArray* raw = mmArrayNew(0);
    EXPECT_EQ(1u, raw->capacity);
    mmArrayFree(raw);
    // mmArrayFree also clears the pointer it is given, so its argument has to be a variable.
    EXPECT_EQ(nullptr, raw);

    // Starting from 1, the capacity doubles when a new element no longer fits. Five appends go
    // through 1, 2 and 4 to 8, and the ninth append moves 8 to 16.
    struct Case {
        int appends;
        unsigned int capacity;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {9, 16}};
    for (const Case& c : cases) {
        MMArray* arr = recordsArray(c.appends);
        EXPECT_EQ(c.capacity, arr->capacity()) << c.appends << " appends";
        // Emptying the array drops the elements but keeps the storage.
        arr->removeAllObjects();
        EXPECT_EQ(c.capacity, arr->capacity());
    }
}

TEST_F(ArrayTest, OwnershipOfAddRemoveAndReplace)
{
    MMArray* arr = MMArray::create();
    auto* x = new TrackedObject("x");
    arr->addObject(x);
    arr->addObject(x);
    // One reference from new and one for each of the two slots. A lookup reports the first slot of
    // a duplicate.
    EXPECT_EQ(3u, x->retainCount());
    EXPECT_EQ(0u, arr->indexOfObject(x));

    arr->removeObject(x, false);  // the caller takes the array's reference
    // One slot is gone but the count is still 3: with false the array's reference is handed over
    // instead of released. The test now owns two references and pays them back with the two
    // releases below.
    EXPECT_EQ(3u, x->retainCount());
    arr->removeObject(x, true);
    EXPECT_EQ(2u, x->retainCount());
    EXPECT_EQ(0u, arr->count());
    x->release();
    x->release();
    EXPECT_EQ(Log({"x"}), destroyedLog());

    auto* old = new TrackedObject("old");
    auto* repl = new TrackedObject("new");
    arr->addObject(old);
    old->release();  // the array is the only owner
    // Passing true releases the replaced object, which dies here because the array held its last
    // reference.
    arr->replaceObjectAtIndex(0, repl, true);
    EXPECT_EQ(Log({"x", "old"}), destroyedLog());
    EXPECT_EQ(repl, arr->objectAtIndex(0));
    EXPECT_EQ(2u, repl->retainCount());
    repl->release();

    // The largest 32-bit unsigned value means "not found". It must be compared before use as an
    // index.
    EXPECT_EQ(4294967295u, arr->indexOfObject(arr));
    arr->removeAllObjects();
    EXPECT_EQ(nullptr, arr->lastObject());
}

TEST_F(ArrayTest, VariadicCreateStopsAtFirstNull)
{
    MMObject* a = MMInteger::create(1);
    MMObject* b = MMInteger::create(2);
    EXPECT_EQ(nullptr, MMArray::create(static_cast<MMObject*>(nullptr), nullptr));
    EXPECT_EQ(2u, MMArray::create(a, b, nullptr)->count());
    // The list ends at the first null, so b is never reached and only a is stored.
    EXPECT_EQ(1u, MMArray::create(a, nullptr, b, nullptr)->count());
    // The null-first array left the pool when it was deleted; the drain is clean.
    MMPoolManager::sharedPoolManager()->pop();
}

TEST_F(ArrayTest, WalksBothWaysAndSkipNullOrEmptyArrays)
{
    MMArray* arr = recordsArray(4);
    std::vector<int> backward;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH_REVERSE(arr, obj) { backward.push_back(static_cast<Record*>(obj)->value); }
    EXPECT_EQ(std::vector<int>({3, 2, 1, 0}), backward);

    std::vector<int> untilTwo;
    MMARRAY_FOREACH(arr, obj)
    {
        // A plain break has to end the whole walk, so the macro must stay a single loop.
        if (static_cast<Record*>(obj)->value == 2) break;
        untilTwo.push_back(static_cast<Record*>(obj)->value);
    }
    EXPECT_EQ(std::vector<int>({0, 1}), untilTwo);

    int visits = 0;
    // A null array counts as an empty one in both directions, so callers need no check of their
    // own.
    MMArray* none = nullptr;
    MMARRAY_FOREACH(none, obj) { ++visits; }
    MMARRAY_FOREACH_REVERSE(none, obj) { ++visits; }
    MMARRAY_FOREACH(MMArray::create(), obj) { ++visits; }
    MMARRAY_FOREACH_REVERSE(MMArray::create(), obj) { ++visits; }
    EXPECT_EQ(0, visits);
}

TEST_F(ArrayTest, ReverseExchangeAndInsert)
{
    struct Case {
        int n;
        std::vector<int> reversed;
    } cases[] = {{0, {}}, {1, {0}}, {4, {3, 2, 1, 0}}, {5, {4, 3, 2, 1, 0}}};
    // With five elements the middle one, 2, keeps its place while the outer pairs swap. Lengths 0
    // and 1 have nothing to swap.
    for (const Case& c : cases) {
        MMArray* arr = recordsArray(c.n);
        arr->reverseObjects();
        EXPECT_EQ(c.reversed, values(arr)) << c.n << " elements";
    }

    MMArray* arr = recordsArray(3);
    // The exchange takes objects, not indexes, and swaps the slots where they are found.
    arr->exchangeObject(arr->objectAtIndex(0), arr->objectAtIndex(2));
    EXPECT_EQ(std::vector<int>({2, 1, 0}), values(arr));
    Record* absent = new Record(9);
    // If one of the two objects is not in the array, nothing moves.
    arr->exchangeObject(absent, arr->objectAtIndex(0));
    EXPECT_EQ(std::vector<int>({2, 1, 0}), values(arr));
    // Index 3 equals the count, so this insertion appends. The next one shifts the whole content
    // up by one.
    arr->insertObject(absent, 3);
    arr->insertObject(absent, 0);
    EXPECT_EQ(std::vector<int>({9, 2, 1, 0, 9}), values(arr));
    EXPECT_EQ(3u, absent->retainCount());
    MMArray* both = MMArray::create(absent, absent, nullptr);
    // Before this call absent has five references: its own, two slots in arr and two in both. Both
    // slots in arr are given up, which leaves three.
    arr->removeObjectsInArray(both);
    EXPECT_EQ(std::vector<int>({2, 1, 0}), values(arr));
    EXPECT_EQ(3u, absent->retainCount());  // one own, two held by both
    absent->release();
    arr->addObjectsFromArray(recordsArray(5));
    EXPECT_EQ(8u, arr->count());
    // The capacity went from 4 to 8 when the fifth element came in, and 3 + 5 elements fill it
    // exactly.
    EXPECT_EQ(8u, arr->capacity());
}

TEST_F(ArrayTest, DeepCopyOfNestedArraysAndItsPrintedText)
{
    MMArray* inner = MMArray::create(MMString::create("x"), MMString::create("y"), nullptr);
    MMArray* outer = MMArray::create(MMString::create("top"), inner, nullptr);

    MMArray* copy = MMArray::createWithArray(outer);
    ASSERT_EQ(2u, copy->count());
    EXPECT_EQ(1u, copy->retainCount());
    MMArray* innerCopy = dynamic_cast<MMArray*>(copy->objectAtIndex(1));
    ASSERT_NE(nullptr, innerCopy);
    EXPECT_NE(inner, innerCopy);
    EXPECT_EQ(1u, innerCopy->retainCount());  // the new array is its only owner
    for (unsigned int i = 0; i < 2; ++i) {
        // Each leaf must be a new object with equal content. Sharing the pointer would fail the
        // first check, losing the text the second.
        EXPECT_NE(inner->objectAtIndex(i), innerCopy->objectAtIndex(i));
        EXPECT_TRUE(innerCopy->objectAtIndex(i)->isEqual(inner->objectAtIndex(i)));
    }

    // A nested array starts on its own line after its index and is indented by one more tab.
    MMPrettyPrinter printer(0);
    copy->acceptVisitor(printer);
    EXPECT_EQ("\n<array>\n\t00: top\n\t01: \n\t<array>\n\t\t00: x\n\t\t01: y\n\t</array>\n</array>",
              printer.getResult());

    // Records copy into new identities with equal contents.
    MMArray* records = recordsArray(3);
    MMArray* recordsCopy = MMArray::createWithArray(records);
    EXPECT_EQ(values(records), values(recordsCopy));
    EXPECT_NE(records->objectAtIndex(0), recordsCopy->objectAtIndex(0));
    // The copied record belongs to the new array alone, as no creator's reference is left over.
    EXPECT_EQ(1u, recordsCopy->objectAtIndex(0)->retainCount());
}

TEST_F(ArrayTest, PrettyPrinterMatchesDocumentedArray)
{
    MMArray* arr = MMArray::create(MMInteger::create(5), MMString::create("x"), nullptr);
    MMPrettyPrinter printer(0);
    arr->acceptVisitor(printer);
    EXPECT_EQ("\n<array>\n\t00: 5\n\t01: x\n</array>", printer.getResult());
}

TEST(CArrayTest, AppendKeepsOneFreeSlotAndRemovalKeepsOrder)
{
    mmCArray* arr = mmCArrayNew(1);
    // Only the addresses of these variables matter. They live on the stack, so mmCArray must not
    // retain or free what it stores.
    int a = 0, b = 0, c = 0;
    mmCArrayAppendValue(arr, &a);
    EXPECT_EQ(1u, arr->count);
    // One value would fit in one slot, yet the array has already grown to 2, so that a free slot
    // remains after the append.
    EXPECT_EQ(2u, arr->capacity);
    mmCArrayAppendValue(arr, &b);
    mmCArrayInsertValueAtIndex(arr, &c, 0);
    ASSERT_EQ(3u, arr->count);
    EXPECT_LT(arr->count, arr->capacity);
    EXPECT_EQ(&c, arr->items[0]);
    EXPECT_EQ(&a, arr->items[1]);
    mmCArrayRemoveValue(arr, &a);
    mmCArrayRemoveValue(arr, &a);  // absent: nothing
    ASSERT_EQ(2u, arr->count);
    // The order was c, a, b. Taking out a moves b down from index 2 to 1 instead of filling the
    // gap from elsewhere.
    EXPECT_EQ(&b, arr->items[1]);
    EXPECT_TRUE(mmCArrayContainsValue(arr, &b));
    EXPECT_FALSE(mmCArrayContainsValue(arr, &a));
    mmCArrayRemoveAllValues(arr);
    EXPECT_EQ(0u, arr->count);
    mmCArrayFree(arr);
}

}  // namespace
}  // namespace test
}  // namespace marmot
