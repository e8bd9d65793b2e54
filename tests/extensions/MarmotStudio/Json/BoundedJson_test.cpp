/*
 * Checks that parseBoundedJson takes nesting up to kMaxJsonDepth, turns down text that is deeper
 * or malformed, and leaves the document null whenever it refuses. A table of cases built with nest
 * covers the limits and the broken inputs. The rest of the test covers who owns the strings and a
 * limit passed in by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "rapidjson/document.h"

using marmot::extension::kMaxJsonDepth;
using marmot::extension::parseBoundedJson;

namespace {

// The result has depth levels plus those inner brings: nest(3, "[", "", "]") gives [[[]]].
std::string nest(unsigned depth, const char* open, const char* inner, const char* close)
{
    std::string text;
    for (unsigned i = 0; i < depth; ++i) text += open;
    text += inner;
    for (unsigned i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(BoundedJson, NestingPastTheBoundIsRefusedAndLeavesNoDocument)
{
    struct Case {
        std::string what;
        std::string text;
        bool parsed;
    } cases[] = {
        {"arrays at the bound", nest(kMaxJsonDepth, "[", "1", "]"), true},
        {"objects at the bound", nest(kMaxJsonDepth, "{\"a\":", "1", "}"), true},
        {"arrays one past", nest(kMaxJsonDepth + 1, "[", "", "]"), false},
        {"objects one past", nest(kMaxJsonDepth + 1, "{\"a\":", "{}", "}"), false},
        {"a hundred thousand arrays", nest(100000, "[", "", "]"), false},
        {"a hundred thousand, never closed", std::string(100000, '['), false},
        {"null root", "null", true},
        {"empty", "", false},
        {"cut", "{\"a\":[1,", false},
        {"trailing text", "{} x", false},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        // Starts as an object, so the IsNull check below proves that the refusing call itself
        // reset the document.
        document.SetObject();
        EXPECT_EQ(parseBoundedJson(document, c.text.data(), c.text.size()), c.parsed) << c.what;
        if (!c.parsed) {
            EXPECT_TRUE(document.IsNull()) << c.what;
        }
    }

    // The document holds what was read, strings copied out of the text.
    std::string text = R"({"a":[1,2.5,"x",true,null],"b":{"c":-3}})";
    rapidjson::Document document;
    ASSERT_TRUE(parseBoundedJson(document, text.data(), text.size()));
    // Blanking the source makes a string that still pointed into it fail the "x" check.
    text.assign(text.size(), ' ');
    EXPECT_EQ(document["a"].Size(), 5u);
    EXPECT_STREQ(document["a"][2].GetString(), "x");
    EXPECT_DOUBLE_EQ(document["a"][1].GetDouble(), 2.5);
    EXPECT_EQ(document["b"]["c"].GetInt(), -3);
    // A smaller bound of the caller's own.
    const std::string three = nest(3, "[", "", "]");
    EXPECT_FALSE(parseBoundedJson(document, three.data(), three.size(), 2));
}

}  // namespace
