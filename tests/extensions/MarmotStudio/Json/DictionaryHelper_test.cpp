/*
 * Pins down how DictionaryHelper reads values out of rapidjson. A member that is absent, null or
 * of an unsuitable type gives the caller's default, and a lookup that finds no sub-value gives a
 * null value which further lookups accept. Calls can therefore be chained over partial data with
 * no checks between them. Each test parses a small literal and queries it through the shared
 * helper.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "rapidjson/document.h"

using marmot::extension::DictionaryHelper;

namespace {

// Parse errors are not reported here; they would show up as defaults in the checks of the caller.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

DictionaryHelper* helper() { return DictionaryHelper::shareHelper(); }

TEST(DictionaryHelper, MissingAndNullMembersGiveTheDefault)
{
    rapidjson::Document d = parse(R"({"n":null,"i":7,"f":2.5,"b":true,"s":"text","a":[1,null,"x"]})");
    EXPECT_EQ(helper()->getIntValue_json(d, "missing", 42), 42);
    EXPECT_EQ(helper()->getIntValue_json(d, "n", 42), 42);
    EXPECT_EQ(helper()->getIntValue_json(d, "i", 42), 7);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(d, "n", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(d, "f", 0), 2.5f);
    EXPECT_TRUE(helper()->getBooleanValue_json(d, "b", false));
    // The default is true, so a null that was read as false would be noticed.
    EXPECT_TRUE(helper()->getBooleanValue_json(d, "n", true));
    EXPECT_STREQ(helper()->getStringValue_json(d, "s"), "text");
    EXPECT_EQ(helper()->getStringValue_json(d, "n"), nullptr);
    // The null element counts as well.
    EXPECT_EQ(helper()->getArrayCount_json(d, "a", 0), 3);
    EXPECT_EQ(helper()->getArrayCount_json(d, "missing", 0), 0);
    // Element 0 is the integer 1 read as a float; element 1 is null and gives the -1 passed in.
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(d, "a", 0, -1), 1.0f);
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(d, "a", 1, -1), -1.0f);
    EXPECT_STREQ(helper()->getStringValueFromArray_json(d, "a", 2), "x");
    // The std::string makes this a comparison of contents, not of pointers.
    EXPECT_EQ(helper()->getStringValueFromArray_json(d, "a", 1, "dflt"), std::string("dflt"));
}

TEST(DictionaryHelper, IntegerMemberReadsAsFloat)
{
    rapidjson::Document d = parse(R"({"v":3})");
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(d, "v", 0), 3.0f);
}

TEST(DictionaryHelper, MembersOfAnotherTypeGiveTheDefault)
{
    rapidjson::Document d = parse(R"({"s":"12","big":1e300,"frac":-2.75,"o":{},"a":[]})");
    EXPECT_EQ(helper()->getIntValue_json(d, "s", 5), 5);
    // 1e300 does not fit an int and gives the default, while -2.75 is in range and is cut toward
    // zero to -2.
    EXPECT_EQ(helper()->getIntValue_json(d, "big", 5), 5);
    EXPECT_EQ(helper()->getIntValue_json(d, "frac", 5), -2);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(d, "o", 0.5f), 0.5f);
    EXPECT_EQ(helper()->getStringValue_json(d, "a", "d"), std::string("d"));
    EXPECT_EQ(helper()->getArrayCount_json(d, "o", 9), 9);
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(d, "s", 0, 4), 4.0f);
}

TEST(DictionaryHelper, ExistenceChecks)
{
    rapidjson::Document d = parse(R"({"n":null,"a":[1,2]})");
    const rapidjson::Value& array = helper()->getSubDictionary_json(d, "a");
    // A null member exists, although reading its value still gives the default.
    EXPECT_TRUE(helper()->checkObjectExist_json(d, "n"));
    EXPECT_EQ(helper()->getIntValue_json(d, "n", 3), 3);
    EXPECT_FALSE(helper()->checkObjectExist_json(d, "missing"));
    EXPECT_TRUE(helper()->checkObjectExist_json(array, 1));
    EXPECT_FALSE(helper()->checkObjectExist_json(array, -1));
    EXPECT_FALSE(helper()->checkObjectExist_json(array, 2));
    EXPECT_FALSE(helper()->checkObjectExist_json(d, 0));
    EXPECT_FALSE(helper()->checkObjectExist_json(helper()->getSubDictionary_json(d, "n")));
}

TEST(DictionaryHelper, DocumentThatFailedToParseReadsAsEmpty)
{
    rapidjson::Document d;
    d.Parse("{ not json");
    ASSERT_TRUE(d.HasParseError());
    const rapidjson::Value& root = d;
    EXPECT_EQ(helper()->getIntValue_json(root, "x", 11), 11);
    EXPECT_EQ(helper()->getArrayCount_json(root, "list", 0), 0);
    // "a" is missing, so the inner call gives a null value, and looking up "b" in that must give
    // null again.
    const rapidjson::Value& nested = helper()->getSubDictionary_json(helper()->getSubDictionary_json(root, "a"), "b");
    EXPECT_TRUE(nested.IsNull());
    EXPECT_TRUE(helper()->getSubDictionary_json(root, "list", 3).IsNull());
}

TEST(DictionaryHelper, LookupsAreExactAndTheFirstDuplicateWins)
{
    rapidjson::Document d = parse(R"({"key":1,"key":2,"Key":3,"ke":4,"list":[{"v":5}]})");
    EXPECT_EQ(helper()->getIntValue_json(d, "key", 0), 1);
    EXPECT_EQ(helper()->getIntValue_json(d, "KEY", 0), 0);
    EXPECT_EQ(helper()->getIntValue_json(helper()->getDictionaryFromArray_json(d, "list", 0), "v", 0), 5);
    // getSubDictionary_json takes a name or an index, so this reaches the same object as
    // getDictionaryFromArray_json above.
    EXPECT_EQ(helper()->getIntValue_json(helper()->getSubDictionary_json(helper()->getSubDictionary_json(d, "list"), 0),
                                         "v", 0),
              5);
    EXPECT_TRUE(helper()->getDictionaryFromArray_json(d, "list", 1).IsNull());
}

}  // namespace
