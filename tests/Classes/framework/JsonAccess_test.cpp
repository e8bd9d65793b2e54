/*
 * Checks that JsonAccess reads untrusted JSON without throwing: a value of the wrong type, shape
 * or size gives null, a default or false instead. Texts go through JsonAccess::parse first, and
 * the resulting values are then handed to the number, member and element helpers. The last test
 * covers the parsers themselves, including the depth limit and the stricter variant.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

namespace {

// A failed parse is reported but does not stop the test, so the caller still gets a value to work
// on.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JsonAccess::parse(text, value)) << text;
    return value;
}

TEST(JsonAccess, NumbersOutsideSixtyFourBitsAreNoIntegers)
{
    struct Case {
        const char* json;
        bool whole;
        int64_t value;
        std::string text;  // of textOrInteger; "-" for none
    } cases[] = {
        {"1", true, 1, "1"},
        {"-7", true, -7, "-7"},
        {"1.0", true, 1, "1"},
        {"9223372036854775807", true, INT64_MAX, "9223372036854775807"},
        {"9223372036854775808", false, 0, "9223372036854775808"},
        {"18446744073709551615", false, 0, "18446744073709551615"},
        {"1e19", false, 0, "10000000000000000000"},
        {"18446744073709551616", false, 0, "-"},
        {"-1e19", false, 0, "-"},
        {"1.5", false, 0, "-"},
        {"\"1\"", false, 0, "1"},
        {"true", false, 0, "-"},
        {"[1]", false, 0, "-"},
        {"{\"a\":1}", false, 0, "-"},
        {"null", false, 0, "-"},
    };
    // An integer must fit a signed 64-bit value, and 1.0 counts because it has no fraction. The
    // text form reaches further, up to the unsigned maximum: 9223372036854775808 is one past
    // INT64_MAX, so it has a text but no integer, while 18446744073709551616 has neither.
    for (const Case& c : cases) {
        const Json::Value value = parsed(std::string("[") + c.json + "]")[0];
        int64_t out = 0;
        EXPECT_EQ(JsonAccess::integer(value, out), c.whole) << c.json;
        EXPECT_EQ(out, c.value) << c.json;
        EXPECT_EQ(JsonAccess::integerOr(value, 42), c.whole ? c.value : 42) << c.json;
        // The dash must still be there afterwards when the value is neither a text nor a whole
        // number in range.
        std::string text = "-";
        JsonAccess::textOrInteger(value, text);
        EXPECT_EQ(text, c.text) << c.json;
    }
}

TEST(JsonAccess, MembersAndElementsOfTheWrongShapeAreNull)
{
    // jsoncpp's own operator[] throws for an array asked for a member.
    for (const char* json : {"[1,2]", "\"text\"", "3", "null", "{}"}) {
        const Json::Value value = parsed(json);
        EXPECT_TRUE(JsonAccess::member(value, "code").isNull()) << json;
        EXPECT_EQ(JsonAccess::textMember(value, "code", "none"), "none") << json;
    }
    const Json::Value object = parsed(R"({"code":"1","n":2,"list":["a",3]})");
    EXPECT_EQ(JsonAccess::textMember(object, "code"), "1");
    // A number is not converted to text here; the default is returned.
    EXPECT_EQ(JsonAccess::textMember(object, "n", "x"), "x");
    EXPECT_EQ(JsonAccess::text(JsonAccess::element(JsonAccess::member(object, "list"), 0)), "a");
    EXPECT_TRUE(JsonAccess::element(JsonAccess::member(object, "list"), 2).isNull());
    // An object asked for an element by index gives null, just as an index past the end of a list
    // does.
    EXPECT_TRUE(JsonAccess::element(object, 0).isNull());
    EXPECT_TRUE(JsonAccess::truthy(parsed("[1]")[0]));
    EXPECT_FALSE(JsonAccess::truthy(parsed("[\"\"]")[0]));
    // This number is too large for a signed 64-bit integer but still counts as true.
    EXPECT_TRUE(JsonAccess::truthy(parsed("[18446744073709551615]")[0]));
}

TEST(JsonAccess, DeepOrBrokenTextsAreRefusedWithoutThrowing)
{
    struct Case {
        std::string text;
        bool parses;
        bool strict;
    } cases[] = {
        {std::string(JsonAccess::kMaxDepth, '[') + std::string(JsonAccess::kMaxDepth, ']'), true, true},
        {std::string(JsonAccess::kMaxDepth + 1, '[') + std::string(JsonAccess::kMaxDepth + 1, ']'), false, false},
        {std::string(100000, '[') + std::string(100000, ']'), false, false},
        {"", false, false},
        {"{\"a\":", false, false},
        {"\"text\"", true, false},
        {"{} // note", true, false},
        {"{\"a\":1,\"a\":2}", true, false},
    };
    // Nesting of exactly kMaxDepth is accepted and one level more is refused. The strict parser
    // also turns down a root that is a bare text, comments and duplicate keys, which the normal
    // one accepts.
    for (const Case& c : cases) {
        // Starting from an object shows that a failed parse resets the value to null rather than
        // leaving old content.
        Json::Value value(Json::objectValue);
        EXPECT_EQ(JsonAccess::parse(c.text, value), c.parses) << c.text.substr(0, 40);
        if (!c.parses) {
            EXPECT_TRUE(value.isNull());
        }
        EXPECT_EQ(JsonAccess::parseStrict(c.text, value), c.strict) << c.text.substr(0, 40);
    }
    Json::Value value;
    // The text is valid JSON, but its root is an array, so it is refused and the output ends up
    // null.
    EXPECT_FALSE(JsonAccess::parseObject("[1]", value));
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(JsonAccess::parseObject("{\"a\":1}", value));
}

}  // namespace
