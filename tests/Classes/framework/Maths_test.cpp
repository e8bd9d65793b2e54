/*
 * Checks the byte-order and number-text helpers of Maths, and its sort over an MMArray of SortAble
 * records. The sort tests build small arrays of Keyed elements and compare the order of their
 * tags, so equal sort values can still be told apart.
 */
#include "Classes/framework/Maths.h"
#include "Classes/framework/SortAble.h"
#include "marmot/cocoa/MMArray.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Maths, ByteOrderAndTexts)
{
    unsigned char bytes[4];
    // 10000 is 0x2710, and the lowest byte is stored first.
    Maths::int2bytes(10000, bytes);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x27);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    Maths::int2bytes(-1, bytes);
    EXPECT_EQ(Maths::littleEndianInt(bytes), -1);

    const unsigned char bigEndian[4] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(Maths::bytes2int(bigEndian), 0x01020304);
    EXPECT_EQ(Maths::littleEndianInt(bigEndian), 0x04030201);
    // Holds only on a little-endian machine, so the test assumes one.
    EXPECT_FALSE(Maths::isBigEndian());

    EXPECT_EQ(itostr(-42), "-42");
    EXPECT_EQ(itostr(1234567890123L), "1234567890123");
    EXPECT_EQ(strtoi("17abc"), 17);
    EXPECT_EQ(strtoi("abc"), 0);
    EXPECT_EQ(strtoi(""), 0);
    // Past the int range the value saturates.
    EXPECT_EQ(strtoi(" +2147483647"), INT_MAX);
    EXPECT_EQ(strtoi("2147483648"), INT_MAX);
    EXPECT_EQ(strtoi("99999999999999999999999"), INT_MAX);
    EXPECT_EQ(strtoi("-2147483649x"), INT_MIN);
}

namespace {

// A model record with a sort value and a name to follow it by.
class Keyed : public marmot::MMObject, public SortAble {
public:
    Keyed(const char* key, const char* name) : tag(name) { sortValue = key; }
    std::string tag;
};

std::string order(marmot::MMArray* array)
{
    std::string out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(array, object)
    {
        if (!out.empty()) out += ",";
        // The cast is unchecked, so the array may hold nothing but Keyed elements.
        out += static_cast<Keyed*>(object)->tag;
    }
    return out;
}

marmot::MMArray* keyed(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    auto* array = marmot::MMArray::create();
    for (const auto& entry : entries) {
        auto* element = new Keyed(entry.first, entry.second);
        array->addObject(element);
        // The array holds its own reference, so releasing the one from new leaves it as the sole
        // owner.
        element->release();
    }
    return array;
}

}  // namespace

TEST(Maths, SortIsStableByTheSortValue)
{
    marmot::MMArray* array = keyed({{"3", "a"}, {"10", "b"}, {"3", "c"}});
    // Type 1 sorts downwards and type 0 upwards. Values compare as numbers, so 10 comes before 3,
    // and the two records with 3 keep their order, a before c.
    Maths::sort(array, 1);
    EXPECT_EQ(order(array), "b,a,c");
    Maths::sort(array, 0);
    EXPECT_EQ(order(array), "a,c,b");
    Maths::sort(array, 2);  // other types leave the order
    EXPECT_EQ(order(array), "a,c,b");

    // Texts read as numbers: "" and "x" count 0, "-4" is negative.
    array = keyed({{"", "e"}, {"-4", "n"}, {"x", "z"}, {"7", "s"}});
    Maths::sort(array, 0);
    EXPECT_EQ(order(array), "n,e,z,s");

    // Nothing to order, and the elements stay alive in the array.
    Maths::sort(nullptr, 1);
    array = keyed({{"1", "only"}});
    Maths::sort(array, 1);
    EXPECT_EQ(order(array), "only");
    EXPECT_EQ(array->objectAtIndex(0)->retainCount(), 1u);
}
