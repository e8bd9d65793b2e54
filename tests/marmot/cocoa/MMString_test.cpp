/*
 * Tests MMString, the printed text of single values, loading from files, and the parsing of
 * points, sizes and rectangles from text. Expected values stand mainly in tables that are run
 * through each conversion. The file test first writes its own fixtures with writeTemp and then
 * reads them back through the create functions. Geometry parsing is all or nothing: text of the
 * wrong form gives zero and not a partly filled result.
 */
#include "marmot/cocoa/MMString.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdio>
#include <string>

#include "TrackedObject.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMDouble.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMGeometryFromString.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMPrettyPrinter.h"

namespace marmot {
namespace test {
namespace {

class StringTest : public PoolTest {};

TEST_F(StringTest, FormattingIsCutAtBufferSize)
{
    EXPECT_STREQ("7-x", MMString::createWithFormat("%d-%s", 7, "x")->getCString());
    // The format asks for 200000 digits. The result stops at 102399 characters, which with the
    // closing zero makes 102400 bytes.
    MMString* big = MMString::createWithFormat("%0200000d", 1);
    EXPECT_EQ(102399u, big->length());

    MMString s("old");
    // Formatting replaces the former text and does not append to it.
    EXPECT_TRUE(s.initWithFormat("%s!", "new"));
    EXPECT_STREQ("new!", s.getCString());
}

TEST_F(StringTest, ConversionsFollowTheCLibrary)
{
    // Only the empty text, "0" and "false" in lower case are false; "no" and "False" count as
    // true. Numbers are read up to the first character that does not fit, so "12abc" gives 12 and
    // "abc" gives 0.
    struct Case {
        const char* text;
        bool b;
        int i;
        float f;
    } cases[] = {
        {"", false, 0, 0.f},      {"0", false, 0, 0.f},   {"false", false, 0, 0.f}, {"False", true, 0, 0.f},
        {"no", true, 0, 0.f},     {"1", true, 1, 1.f},    {"12abc", true, 12, 12.f}, {"abc", true, 0, 0.f},
        {"1.5", true, 1, 1.5f},   {" -3", true, -3, -3.f},
        // Integers past the int range saturate instead of overflowing.
        {"4294967296", true, INT_MAX, 4294967296.f}, {"-8589934592", true, INT_MIN, -8589934592.f},
    };
    for (const Case& c : cases) {
        MMString s(c.text);
        EXPECT_EQ(c.b, s.boolValue()) << '"' << c.text << '"';
        EXPECT_EQ(c.i, s.intValue()) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(c.f, s.floatValue()) << '"' << c.text << '"';
        // The float column can be widened for this check because its values are exact in float.
        EXPECT_DOUBLE_EQ((double)c.f, s.doubleValue()) << '"' << c.text << '"';
    }
}

TEST_F(StringTest, EqualityCopyAndDataConstruction)
{
    MMString* a = MMString::create("same");
    MMString* b = MMString::create("same");
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(MMString::create("other")));
    // Objects of another class and null are simply unequal, so callers need not check first.
    EXPECT_FALSE(a->isEqual(MMInteger::create(0)));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_EQ(0, a->compare("same"));
    // Only the sign of the result has a meaning.
    EXPECT_LT(a->compare("zzz"), 0);

    MMObject* c = a->copy();
    EXPECT_NE(a, c);
    // A copy belongs to the caller, who has to release it.
    EXPECT_EQ(1u, c->retainCount());
    EXPECT_TRUE(c->isEqual(a));
    c->release();

    const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
    // The C string ends at the zero byte, so c and d cannot be seen through getCString.
    EXPECT_STREQ("ab", MMString::createWithData(bytes, sizeof(bytes))->getCString());
    // The length limits what is read: three of the six characters are taken.
    EXPECT_STREQ("abc", MMString::createWithData((const unsigned char*)"abcdef", 3)->getCString());
    EXPECT_EQ(nullptr, MMString::createWithData(nullptr, 3));

    EXPECT_EQ(nullptr, MMInteger::create(1)->copy());  // boxed values do not copy
}

TEST_F(StringTest, PrettyPrinterOfScalars)
{
    // Float and double are printed with six decimals, whatever their value.
    struct Case {
        MMObject* obj;
        const char* text;
    } cases[] = {
        {MMInteger::create(-4), "-4"},
        {MMFloat::create(1.5f), "1.500000"},
        {MMDouble::create(0.25), "0.250000"},
        {MMString::create("txt"), "txt"},
    };
    for (const Case& c : cases) {
        MMPrettyPrinter p(0);
        c.obj->acceptVisitor(p);
        EXPECT_EQ(c.text, p.getResult());
    }
    MMObject plain;
    MMPrettyPrinter p(0);
    plain.acceptVisitor(p);
    char addr[32];
    // The form of %p differs between platforms, so the expected text is produced here with the
    // same format and not written out.
    snprintf(addr, sizeof(addr), "%p", (void*)&plain);
    EXPECT_EQ(addr, p.getResult());
}

// Writes a fixture file into the temp folder and returns its full path.
std::string writeTemp(const std::string& name, const std::string& bytes)
{
    // Binary mode keeps the bytes as given, without translated line ends, and the explicit size
    // lets zero bytes through.
    std::string path = testing::TempDir() + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

TEST_F(StringTest, ContentsOfFilesThroughFileUtilities)
{
    // The length 5 is needed, as the string would otherwise end at the zero byte in the middle.
    const std::string text = writeTemp("h1_text.bin", std::string("ab\0cd", 5));
    MMString* s = MMString::createWithContentsOfFile(text.c_str());
    ASSERT_NE(nullptr, s);
    EXPECT_STREQ("ab", s->getCString());
    // A missing file gives null, so the result has to be checked before use.
    EXPECT_EQ(nullptr, MMString::createWithContentsOfFile((testing::TempDir() + "h1_missing.txt").c_str()));

    // The key b stands before a, so a dictionary that sorted its keys would fail the order check
    // below.
    const std::string plist = writeTemp("h1_dict.plist",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<plist version=\"1.0\"><dict>"
                                        "<key>b</key><string>x</string>"
                                        "<key>a</key><array><string>1</string></array>"
                                        "</dict></plist>\n");
    MMDictionary* dict = MMDictionary::createWithContentsOfFile(plist.c_str());
    ASSERT_NE(nullptr, dict);
    EXPECT_EQ(2u, dict->count());
    EXPECT_STREQ("x", dict->valueForKey("b")->getCString());
    EXPECT_STREQ("b", dict->m_pElements->getStrKey());  // file order kept
    EXPECT_EQ(nullptr, MMDictionary::createWithContentsOfFile((testing::TempDir() + "h1_missing.plist").c_str()));
    MMDictionary* owned = MMDictionary::createWithContentsOfFileThreadSafe(plist.c_str());
    ASSERT_NE(nullptr, owned);
    // This variant does not put the dictionary into a pool. The caller owns it and must release
    // it.
    EXPECT_EQ(0u, owned->autoreleaseCount());
    owned->release();
}

TEST(GeometryFromStringTest, PointsAndSizes)
{
    // One pair of braces must hold exactly two numbers; spaces, signs and exponents are accepted.
    // In "{3,}" the valid 3 is dropped as well, so both parts are 0.
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"{3,4}", 3, 4},     {"{ 3, 4}", 3, 4}, {"{-1.5,2e1}", -1.5f, 20}, {"{3,4,5}", 0, 0}, {"{3}", 0, 0},
        {"{,4}", 0, 0},      {"{3,}", 0, 0},    {"3,4", 0, 0},             {"{{3,4}}", 0, 0}, {"}3,4{", 0, 0},
        {"", 0, 0},          {"{}", 0, 0},      {"{a,b}", 0, 0},
    };
    for (const Case& c : cases) {
        MMPoint p = MMPointFromString(c.text);
        EXPECT_TRUE(p.equals(MMPoint(c.x, c.y))) << c.text << " -> " << p.x << "," << p.y;
        MMSize s = MMSizeFromString(c.text);
        EXPECT_TRUE(s.equals(MMSize(c.x, c.y))) << c.text;
    }
    // Null is treated like text of the wrong form.
    EXPECT_TRUE(MMPointFromString(nullptr).equals(MMPointZero));
}

TEST(GeometryFromStringTest, Rectangles)
{
    // The outer braces, both inner pairs and the comma between them are required. Lacking one of
    // these, or with a third number in a pair, the whole rectangle is zero.
    struct Case {
        const char* text;
        MMRect rect;
    } cases[] = {
        {"{{1,2},{3,4}}", MMRect(1, 2, 3, 4)},
        {"{{1, 2}, {3, 4}}", MMRect(1, 2, 3, 4)},
        {"{{1,2},{3,4}", MMRectZero},
        {"{{1,2,3},{3,4}}", MMRectZero},
        {"{1,2},{3,4}}", MMRectZero},
        {"{{1,2}{3,4}}", MMRectZero},
        {"", MMRectZero},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MMRectFromString(c.text).equals(c.rect)) << c.text;
    }
    EXPECT_TRUE(MMRectFromString(nullptr).equals(MMRectZero));
}

}  // namespace
}  // namespace test
}  // namespace marmot
