// The promotion documents' value: conversions, deep copies, and the JSON
// files (every scalar comes back as a string).
#include <gtest/gtest.h>

#include <string>

#include "Classes/campaign/Value.h"
#include "tests/support/game/GameResourceFixture.h"

using Campaign::Value;
using Campaign::ValueMap;
using Campaign::ValueVector;

TEST(CampaignValue, ConversionsByKind)
{
    // Each row holds a value and what its three conversions must return.
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Doubles turn into ints by dropping the fraction, so -2.5 gives -2, and print with 16
    // decimals. Text is read up to the first character that does not fit: "12abc" gives 12, "abc"
    // gives 0. Decimals past the seventh are cut, not rounded: 1.123456789 becomes 1.1234567,
    // where rounding would give 1.1234568. A null text is an empty one, and containers convert to
    // zero or empty text.
    const Case cases[] = {
        {Value(), 0, 0.0, ""},
        {Value(7), 7, 7.0, "7"},
        {Value(2.5), 2, 2.5, "2.5000000000000000"},
        {Value(-2.5), -2, -2.5, "-2.5000000000000000"},
        {Value(true), 1, 1.0, "true"},
        {Value(false), 0, 0.0, "false"},
        {Value("12abc"), 12, 12.0, "12abc"},
        {Value("abc"), 0, 0.0, "abc"},
        {Value("  -3.5"), -3, -3.5, "  -3.5"},
        {Value("1.123456789"), 1, 1.1234567, "1.123456789"},
        {Value(static_cast<const char*>(nullptr)), 0, 0.0, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, ""},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0, ""},
        {Value(1e300), 0, 1e300, std::string()},  // too big for an int: 0, no undefined cast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        // An empty expectation on a double means its text is not checked, which applies to the
        // 1e300 row. For other kinds the empty text is a real expectation.
        if (!c.asString.empty() || c.value.getType() != Value::Type::DOUBLE) {
            EXPECT_EQ(c.value.asString(), c.asString);
        }
    }
    Value byte;
    byte.reset(Value::Type::BYTE);
    EXPECT_EQ(byte.asInt(), 0);
    // A zero byte becomes a text of length one holding a NUL, not an empty text.
    EXPECT_EQ(byte.asString(), std::string(1, '\0'));
    Value number;
    number.reset(Value::Type::FLOAT);
    // A float prints with seven decimals, unlike the 16 of a double.
    EXPECT_EQ(number.asString(), "0.0000000");
    // Digits past the 255th do not count. Were all 300 read, the first number would be about 10^45
    // times the second.
    EXPECT_DOUBLE_EQ(Campaign::_atof(std::string(300, '7').c_str()), Campaign::_atof(std::string(255, '7').c_str()));
    EXPECT_DOUBLE_EQ(Campaign::_atof(nullptr), 0.0);
}

TEST(CampaignValue, CopiesAreDeepAndResetKeepsTheSameKind)
{
    Value source(ValueMap{{"list", Value(ValueVector{Value("x")})}});
    // The target starts as an integer, so the assignment has to change its kind as well as copy
    // the contents.
    Value target(5);
    target = source;
    ASSERT_EQ(target.getType(), Value::Type::MAP);
    // One change goes into the nested list and one into the map itself. The source keeps one entry
    // at both levels, so neither is shared.
    target.asValueMap()["list"].asValueVector().push_back(Value(2));
    target.asValueMap()["extra"] = Value(1);
    EXPECT_EQ(source.asValueMap().size(), 1u);
    EXPECT_EQ(source.asValueMap().at("list").asValueVector().size(), 1u);

    // A copy that cleared the target before reading the source would lose both entries here.
    const Value& self = target;
    target = self;
    EXPECT_EQ(target.asValueMap().size(), 2u);
    // Resetting to the kind a value already has leaves its contents alone; only a change of kind
    // empties it.
    target.reset(Value::Type::MAP);
    EXPECT_EQ(target.asValueMap().size(), 2u);
    target.reset(Value::Type::STRING);
    EXPECT_EQ(target.asString(), "");
    // A constant cannot change its kind, so asking it for a container it does not hold yields an
    // empty one.
    const Value constant(3);
    EXPECT_TRUE(constant.asValueMap().empty());
    EXPECT_TRUE(constant.asValueVector().empty());
}

TEST(CampaignValue, JsonFilesKeepStructureAndTurnScalarsIntoStrings)
{
    marmot::test::GameResourceFixture files;
    const std::string path = files.writablePath("values.json");
    // The keys are given out of order and the list includes a value of no kind, to show how both
    // are written.
    ValueMap map{{"count", Value(5)},
                 {"flag", Value(true)},
                 {"empty", Value(ValueVector{})},
                 {"nested", Value(ValueMap{{"b", Value(ValueVector{Value(), Value("t")})}})}};
    Campaign::valueMapWriteToJson(map, path);
    // Keys come out in ascending order without spaces, and the value of no kind becomes an empty
    // text.
    EXPECT_EQ(marmot::test::readFile(path),
              "{\"count\":\"5\",\"empty\":[],\"flag\":\"true\",\"nested\":{\"b\":[\"\",\"t\"]}}");
    const ValueMap back = Campaign::valueMapFromJson(path);
    // The kind is lost on the way through the file but the number is not: "5" still converts to 5.
    EXPECT_EQ(back.at("count").getType(), Value::Type::STRING);
    EXPECT_EQ(back.at("count").asInt(), 5);
    EXPECT_EQ(back.at("empty").getType(), Value::Type::VECTOR);
    EXPECT_TRUE(back.at("empty").asValueVector().empty());
    EXPECT_EQ(back.at("nested").asValueMap().at("b").asValueVector().at(1).asString(), "t");

    // Documents from outside: integers, duplicate names (the later wins),
    // and what the documents never hold but may still arrive.
    const ValueMap doc = Campaign::valueMapFromJsonText(
        "{\"n\":12,\"n\":13,\"f\":1.5,\"big\":5000000000,\"t\":true,\"z\":null,\"s\":\"x\"}");
    // Reading keeps a bare JSON number a number; it is writing that turns scalars into text.
    EXPECT_EQ(doc.at("n").getType(), Value::Type::INTEGER);
    EXPECT_EQ(doc.at("n").asInt(), 13);
    EXPECT_DOUBLE_EQ(doc.at("f").asDouble(), 1.5);
    // 5000000000 exceeds the 32-bit int maximum of 2147483647 and gives 0 instead of a wrapped
    // value.
    EXPECT_EQ(doc.at("big").asInt(), 0);
    EXPECT_EQ(doc.at("t").asInt(), 1);
    EXPECT_EQ(doc.at("z").getType(), Value::Type::NONE);

    // A record nested a hundred thousand deep (200 KB) is refused, not
    // walked into a stack overflow; a record nested as deep as ours parses.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string usual = "{\"a\":" + std::string(30, '[') + std::string(30, ']') + "}";
    EXPECT_EQ(Campaign::valueMapFromJsonText(usual).size(), 1u);
    // A text must be exactly one whole object. Empty input, another kind at the top, a cut-off
    // object and trailing characters each give an empty map, with no partial result.
    for (const std::string& text :
         {std::string(), std::string("[1,2]"), std::string("\"text\""), std::string("{\"a\":"),
          std::string("{\"a\":1}trailing"), deep}) {
        // The cut keeps the 200 KB text out of a failure message.
        EXPECT_TRUE(Campaign::valueMapFromJsonText(text).empty()) << text.substr(0, 40);
    }
    EXPECT_TRUE(Campaign::valueMapFromJson(files.writablePath("missing.json")).empty());
    // An unwritable path leaves nothing behind and reports nothing.
    Campaign::valueMapWriteToJson(map, files.writablePath("no/such/folder/x.json"));
}
