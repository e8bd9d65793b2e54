/*
 * Tests MMDictionary and, at the end, MMSet. A dictionary takes its kind of key, text or integer,
 * from the first entry and keeps its entries in insertion order, which strKeys reads out for most
 * order checks. Values are held by one reference each, so retain counts show when an entry is
 * added, replaced or removed. Copying a dictionary copies nested containers and strings, while
 * copying a set shares the members.
 */
#include "marmot/cocoa/MMDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TrackedObject.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMPrettyPrinter.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/cocoa/MMString.h"

namespace marmot {
namespace test {
namespace {

using Log = std::vector<std::string>;

class DictionaryTest : public PoolTest {};

std::vector<std::string> strKeys(MMDictionary* dict)
{
    // Reads string keys, so the dictionary must be of the string kind. The result follows the
    // order of the walk.
    std::vector<std::string> keys;
    MMDictElement* el = nullptr;
    MMDICT_FOREACH(dict, el) { keys.push_back(el->getStrKey()); }
    return keys;
}

TEST_F(DictionaryTest, KeyKindAndLookupsOfAbsentKeys)
{
    MMDictionary* dict = MMDictionary::create();
    // The kind is open until the first entry is set, and lookups with either kind of key find
    // nothing.
    EXPECT_EQ(MMDictionary::kMMDictUnknown, dict->getDictType());
    EXPECT_EQ(nullptr, dict->objectForKey("a"));
    EXPECT_EQ(nullptr, dict->objectForKey(1));
    // An empty dictionary gives null here, not an empty array, so the result must be checked
    // before use.
    EXPECT_EQ(nullptr, dict->allKeys());
    dict->removeObjectForKey("a");  // nothing to remove

    dict->setObject(MMInteger::create(3), "n");
    EXPECT_EQ(MMDictionary::kMMDictStr, dict->getDictType());
    EXPECT_EQ(nullptr, dict->objectForKey("m"));
    // Not a string value, or absent: an empty string object.
    EXPECT_STREQ("", dict->valueForKey("n")->getCString());
    EXPECT_STREQ("", dict->valueForKey("m")->getCString());
    dict->setObject(MMString::create("v"), "s");
    EXPECT_STREQ("v", dict->valueForKey("s")->getCString());

    dict->removeAllObjects();
    EXPECT_EQ(0u, dict->count());
    EXPECT_EQ(nullptr, dict->allKeys());
    // Emptying the dictionary does not reset its kind.
    EXPECT_EQ(MMDictionary::kMMDictStr, dict->getDictType());
}

TEST_F(DictionaryTest, ReplacingMovesKeyToEndAndSettingSameObjectChangesNothing)
{
    MMDictionary* dict = MMDictionary::create();
    auto* a = new TrackedObject("a");
    auto* b = new TrackedObject("b");
    dict->setObject(a, "k");
    dict->setObject(MMString::create("1"), "other");
    // One reference belongs to the test and one to the dictionary.
    EXPECT_EQ(2u, a->retainCount());

    // Setting the object that is already stored leaves both its count and the place of the key as
    // they are.
    dict->setObject(a, "k");
    EXPECT_EQ(2u, a->retainCount());
    EXPECT_EQ(std::vector<std::string>({"k", "other"}), strKeys(dict));

    // A different object removes the old entry and adds a new one at the end, which is why k now
    // follows other. The count of a falls to 1 and that of b rises to 2.
    dict->setObject(b, "k");
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(2u, b->retainCount());
    EXPECT_EQ(2u, dict->count());
    EXPECT_EQ(std::vector<std::string>({"other", "k"}), strKeys(dict));
    MMArray* keys = dict->allKeys();
    ASSERT_EQ(2u, keys->count());
    EXPECT_STREQ("k", static_cast<MMString*>(keys->lastObject())->getCString());
    // The key strings are made for this array, which is their only owner.
    EXPECT_EQ(1u, keys->lastObject()->retainCount());

    a->release();
    EXPECT_EQ(Log({"a"}), destroyedLog());
    dict->removeObjectForKey("k");
    EXPECT_EQ(1u, b->retainCount());
    b->release();
}

TEST_F(DictionaryTest, LongKeysAreKeptWhole)
{
    const std::string tail(256, 't');
    const std::string keyA = std::string(44, 'a') + tail;  // 300 characters
    // The keys differ only in their first 44 characters. If just the last 256 were stored, the
    // second would replace the first and the count would be 1.
    const std::string keyB = std::string(44, 'b') + tail;  // same last 256 characters
    MMDictionary* dict = MMDictionary::create();
    MMString* va = MMString::create("A");
    MMString* vb = MMString::create("B");
    dict->setObject(va, keyA);
    dict->setObject(vb, keyB);
    EXPECT_EQ(2u, dict->count());
    EXPECT_EQ(va, dict->objectForKey(keyA));
    EXPECT_EQ(vb, dict->objectForKey(keyB));
    // The common ending alone is not a key, so a lookup must compare the whole text.
    EXPECT_EQ(nullptr, dict->objectForKey(tail));
    EXPECT_EQ(keyA, strKeys(dict)[0]);
}

TEST_F(DictionaryTest, IntegerKeysAreDistinctAndAllKeysCutTo32Bits)
{
    // The shift by 40 needs an intptr_t of 64 bits.
    const intptr_t big = (intptr_t)1 << 40;
    const intptr_t keys[] = {0, -1, big, big + 7};
    MMDictionary* dict = MMDictionary::create();
    // The low byte of the key serves as its value: 0, 255, 0 and 7.
    for (intptr_t k : keys) dict->setObject(MMInteger::create((int)(k & 0xff)), k);
    EXPECT_EQ(MMDictionary::kMMDictInt, dict->getDictType());
    // Keys cut to 32 bits would make big equal to 0 and leave three entries.
    ASSERT_EQ(4u, dict->count());
    for (intptr_t k : keys) {
        MMInteger* v = dynamic_cast<MMInteger*>(dict->objectForKey(k));
        ASSERT_NE(nullptr, v) << k;
        EXPECT_EQ((int)(k & 0xff), v->getValue());
    }
    MMArray* all = dict->allKeys();
    std::vector<int> got;
    MMObject* o = nullptr;
    MMARRAY_FOREACH(all, o) { got.push_back(static_cast<MMInteger*>(o)->getValue()); }
    // allKeys boxes keys as int, so big comes back as 0 and big + 7 as 7. Such a list can hold
    // equal numbers for different keys and cannot be used to look up wide ones.
    EXPECT_EQ(std::vector<int>({0, -1, 0, 7}), got);

    MMObject* shared = dict->objectForKey(big);
    dict->setObject(shared, 5);
    MMArray* forShared = dict->allKeysForObject(shared);
    // The object is found under big and 5. Key 0 also holds the value 0 but in another object, so
    // the match is by identity and not by content.
    ASSERT_EQ(2u, forShared->count());
    EXPECT_EQ(5, static_cast<MMInteger*>(forShared->lastObject())->getValue());
}

TEST_F(DictionaryTest, InsertionOrderSurvivesRemovalAndWalkMayRemoveCurrent)
{
    MMDictionary* dict = MMDictionary::create();
    const char* names[] = {"zeta", "alpha", "mid", "beta", "omega", "kappa"};
    for (const char* n : names) dict->setObject(MMString::create(n), n);
    // The key comes back at the end and does not regain its old place between alpha and beta.
    dict->removeObjectForKey("mid");
    dict->setObject(MMString::create("again"), "mid");
    EXPECT_EQ(std::vector<std::string>({"zeta", "alpha", "beta", "omega", "kappa", "mid"}), strKeys(dict));

    // Remove every entry whose key starts with a vowel, during the walk.
    MMDictElement* el = nullptr;
    // The macro must fetch the next element before the body runs, because the body may remove the
    // current one.
    MMDICT_FOREACH(dict, el)
    {
        // npos means that the first letter is no vowel. Of the six keys only alpha and omega are
        // removed.
        if (std::string("aeiou").find(el->getStrKey()[0]) != std::string::npos) dict->removeObjectForElememt(el);
    }
    EXPECT_EQ(std::vector<std::string>({"zeta", "beta", "kappa", "mid"}), strKeys(dict));

    // The key none does not exist and is passed over without affecting the others.
    dict->removeObjectsForKeys(MMArray::create(MMString::create("beta"), MMString::create("none"), nullptr));
    EXPECT_EQ(std::vector<std::string>({"zeta", "kappa", "mid"}), strKeys(dict));
}

TEST_F(DictionaryTest, DeepCopyOfNestedContainersAndPrintedText)
{
    MMDictionary* inner = MMDictionary::create();
    inner->setObject(MMString::create("1"), "one");
    inner->setObject(MMArray::create(MMString::create("p"), MMString::create("q"), nullptr), "list");
    MMDictionary* outer = MMDictionary::create();
    outer->setObject(MMString::create("v"), "name");
    outer->setObject(inner, "inner");
    outer->setObject(MMBool::create(true), "flag");

    MMDictionary* copy = MMDictionary::createWithDictionary(outer);
    EXPECT_EQ(std::vector<std::string>({"name", "inner", "flag"}), strKeys(copy));
    MMDictionary* innerCopy = dynamic_cast<MMDictionary*>(copy->objectForKey("inner"));
    ASSERT_NE(nullptr, innerCopy);
    EXPECT_NE(inner, innerCopy);
    // The copied inner dictionary has no owner but the outer copy.
    EXPECT_EQ(1u, innerCopy->retainCount());
    EXPECT_NE(inner->objectForKey("one"), innerCopy->objectForKey("one"));
    EXPECT_TRUE(innerCopy->objectForKey("one")->isEqual(inner->objectForKey("one")));
    // The list lies two levels down, so the copy has to go through each nested container and not
    // just the first level.
    MMArray* listCopy = dynamic_cast<MMArray*>(innerCopy->objectForKey("list"));
    ASSERT_NE(nullptr, listCopy);
    EXPECT_NE(inner->objectForKey("list"), listCopy);
    // Boxed values have no copy of their own and are shared.
    EXPECT_EQ(outer->objectForKey("flag"), copy->objectForKey("flag"));

    MMPrettyPrinter printer(0);
    copy->acceptVisitor(printer);
    // Each level adds one tab, and a container starts on a new line after its key. Entries are
    // printed in insertion order.
    EXPECT_EQ(
        "\n<dict>\n"
        "\tname: v\n"
        "\tinner: \n\t<dict>\n"
        "\t\tone: 1\n"
        "\t\tlist: \n\t\t<array>\n\t\t\t00: p\n\t\t\t01: q\n\t\t</array>\n"
        "\t</dict>\n"
        "\tflag: true\n"
        "</dict>",
        printer.getResult());
}

TEST_F(DictionaryTest, SetKeepsDistinctMembersInAddressOrder)
{
    MMSet* set = MMSet::create();
    std::vector<MMObject*> objs;
    for (int i = 0; i < 5; ++i) objs.push_back(MMInteger::create(i));
    for (MMObject* o : objs) set->addObject(o);
    // A member that is already present is neither added nor retained again, so its count stays at
    // 2: one from its creation and one from the set.
    set->addObject(objs[0]);
    EXPECT_EQ(5, set->count());
    EXPECT_EQ(2u, objs[0]->retainCount());
    // This is a new object that was never added, so the removal changes nothing.
    set->removeObject(MMInteger::create(9));
    EXPECT_EQ(5, set->count());

    std::vector<MMObject*> walked(set->begin(), set->end());
    std::vector<MMObject*> sorted = objs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, walked);

    MMSet* copy = set->copy();
    // The copy holds the same objects and retains each of them: creation, set and copy make 3.
    EXPECT_EQ(3u, objs[1]->retainCount());
    // The caller owns the copied set and has to release it, which also returns its references to
    // the members.
    copy->release();
    set->removeObject(objs[1]);
    EXPECT_FALSE(set->containsObject(objs[1]));
    EXPECT_EQ(1u, objs[1]->retainCount());

    MMSet* small = MMSet::create();
    // With one member the text does not depend on addresses. Unlike arrays and dictionaries, a set
    // ends its text with a line break.
    small->addObject(objs[2]);
    MMPrettyPrinter printer(0);
    small->acceptVisitor(printer);
    EXPECT_EQ("\n<set>\n\t2\n</set>\n", printer.getResult());
}

}  // namespace
}  // namespace test
}  // namespace marmot
