#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Classes/framework/utils/WordFormat.h"

namespace {

TEST(WordFormatTest, PlaceholdersMatchingTheirArguments)
{
    const std::string name = "云中君";
    EXPECT_EQ(WordFormat::format("消耗%d元宝购买%s？", {50, name}), "消耗50元宝购买云中君？");
    EXPECT_EQ(WordFormat::format("%05d|%-4s|%x|%X|%o", {42, "ab", 255, 255, 8}), "00042|ab  |ff|FF|10");
    EXPECT_EQ(WordFormat::format("%.1f%%", {12.34}), "12.3%");
    EXPECT_EQ(WordFormat::format("%ld %lld %hd", {7L, 8LL, 9}), "7 8 9");
    EXPECT_EQ(WordFormat::format("%2$s在%1$s", {"东", "西"}), "西在东");
    EXPECT_EQ(WordFormat::format("%c%c", {0x4E01, 'A'}), "%cA");
    EXPECT_EQ(WordFormat::format("%u", {-1}), "4294967295");
    EXPECT_EQ(WordFormat::format("%lu", {-1LL}), "18446744073709551615");
    EXPECT_EQ(WordFormat::format(nullptr, {1}), "");
}

// A text from outside must never decide what is read from the arguments.
TEST(WordFormatTest, PlaceholdersThatDoNotMatchStayAsWritten)
{
    struct Case {
        const char* format;
        std::string expected;
    };
    const Case cases[] = {
        {"a%sb", "a%sb"},                  // a number where text is wanted
        {"%f", "%f"},                      // an integer is not a real
        {"%d %d %s", "1 %d %s"},           // missing arguments
        {"%n%p", "%n%p"},                  // never written through or printed
        {"%*d", "%*d"},                    // widths come from the text only
        {"%.*f", "%.*f"},
        {"%9999d", "%9999d"},              // too wide
        {"%.600f", "%.600f"},
        {"%3$d", "%3$d"},                  // numbered argument that does not exist
        {"100%", "100%"},                  // not a placeholder
        {"50%，%w", "50%，%w"},
        {"%%d", "%d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordFormat::format(c.format, {1, 2.5}), c.expected) << c.format;
    }
    EXPECT_EQ(WordFormat::format("%d级", {"五"}), "%d级");  // text where a number is wanted
    // A copied placeholder still uses up its argument, so the next one gets the next.
    EXPECT_EQ(WordFormat::format("%s和%s", {3, "乙"}), "%s和乙");
}

TEST(WordFormatTest, OutputIsCutToTheBuffer)
{
    // "丁丙乙" is 9 bytes; a buffer of 8 holds 7 of them.
    EXPECT_EQ(WordFormat::format(8, WordFormat::Cut::Byte, "%s", {"丁丙乙"}), std::string("丁丙乙", 7));
    EXPECT_EQ(WordFormat::format(8, WordFormat::Cut::Character, "%s", {"丁丙乙"}), "丁丙");
    EXPECT_EQ(WordFormat::format(10, WordFormat::Cut::Character, "%s", {"丁丙乙"}), "丁丙乙");
    EXPECT_EQ(WordFormat::format(1, WordFormat::Cut::Byte, "%d", {5}), "");
    EXPECT_EQ(WordFormat::format(0, WordFormat::Cut::Byte, "%d", {5}), "");

    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WordFormat::formatInto(buffer, sizeof buffer, WordFormat::Cut::Character, "第%d关", {12}), 5u);
    EXPECT_STREQ(buffer, "第12");
    EXPECT_EQ(WordFormat::formatInto(buffer, sizeof buffer, WordFormat::Cut::Byte, "%s", {"abcdefgh"}), 5u);
    EXPECT_STREQ(buffer, "abcde");
}

} // namespace
