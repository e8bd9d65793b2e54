#include <gtest/gtest.h>

#include <string>

#include "tests/support/PlistFixture.h"
#include "tests/support/ResourceFixture.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistWriter.h"

using namespace marmot;

namespace {

const char* kXmlPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>英雄 &amp; hero</string>
    <key>count</key><integer>42</integer>
    <key>scale</key><real>0.5</real>
    <key>enabled</key><true/>
    <key>hidden</key><false/>
    <key>born</key><date>2013-01-02T03:04:05Z</date>
    <key>blob</key><data>aGVsbG8=</data>
    <key>frames</key>
    <array>
        <string>a.png</string>
        <dict><key>x</key><integer>-7</integer></dict>
        <array/>
    </array>
</dict>
</plist>
)";

std::string str(MMDictionary* d, const char* key)
{
    MMString* s = dynamic_cast<MMString*>(d->objectForKey(std::string(key)));
    return s ? s->getString() : std::string("<missing>");
}

MMPlistValue sampleValue()
{
    MMPlistValue root = MMPlistValue::makeDictionary();
    root.set("name", MMPlistValue::makeString("英雄 & hero"));
    root.set("count", MMPlistValue::makeInteger(42));
    root.set("scale", MMPlistValue::makeReal(0.5));
    root.set("enabled", MMPlistValue::makeBoolean(true));
    root.set("hidden", MMPlistValue::makeBoolean(false));
    MMPlistValue date;
    date.type = MMPlistValue::Type::Date;
    date.real = 378702245.0;
    root.set("born", date);
    MMPlistValue blob;
    blob.type = MMPlistValue::Type::Data;
    blob.data = {'h', 'e', 'l', 'l', 'o'};
    root.set("blob", blob);
    MMPlistValue frames = MMPlistValue::makeArray();
    frames.array.push_back(MMPlistValue::makeString("a.png"));
    MMPlistValue inner = MMPlistValue::makeDictionary();
    inner.set("x", MMPlistValue::makeInteger(-7));
    frames.array.push_back(inner);
    frames.array.push_back(MMPlistValue::makeArray());
    root.set("frames", frames);
    return root;
}

// Both encodings must convert to the same engine dictionary: numbers and
// booleans as strings, dates and data left out.
void expectSampleDictionary(MMDictionary* d)
{
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d, "name"), "英雄 & hero");
    EXPECT_EQ(str(d, "count"), "42");
    EXPECT_EQ(str(d, "scale"), "0.5");
    EXPECT_EQ(str(d, "enabled"), "1");
    EXPECT_EQ(str(d, "hidden"), "0");
    EXPECT_EQ(d->objectForKey(std::string("born")), nullptr);
    EXPECT_EQ(d->objectForKey(std::string("blob")), nullptr);
    MMArray* frames = dynamic_cast<MMArray*>(d->objectForKey(std::string("frames")));
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->count(), 3u);
    EXPECT_EQ(static_cast<MMString*>(frames->objectAtIndex(0))->getString(), "a.png");
    MMDictionary* inner = dynamic_cast<MMDictionary*>(frames->objectAtIndex(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(str(inner, "x"), "-7");
    MMArray* empty = dynamic_cast<MMArray*>(frames->objectAtIndex(2));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(d->count(), 8u - 2u);
}

class PlistTest : public ::testing::Test {
protected:
    test::ResourceFixture fixture;
    MMFileUtils* files() { return MMFileUtils::sharedFileUtils(); }
};

} // namespace

TEST_F(PlistTest, XmlAndBinaryListsReadIntoTheSameDictionary)
{
    fixture.writeResource("sheet.plist", kXmlPlist);
    fixture.writeResource("sheet_bin.plist", test::binaryPlist(sampleValue()));

    MMDictionary* xml = files()->createCCDictionaryWithContentsOfFile("sheet.plist");
    expectSampleDictionary(xml);
    MMDictionary* bin = files()->createCCDictionaryWithContentsOfFile("sheet_bin.plist");
    expectSampleDictionary(bin);
    if (xml) xml->release();
    if (bin) bin->release();
}

TEST_F(PlistTest, WrittenDictionaryReadsBackAndLeavesOutOtherObjects)
{
    MMDictionary* d = new MMDictionary();
    d->setObject(MMString::create("value <&>"), std::string("text"));
    MMDictionary* inner = new MMDictionary();
    inner->setObject(MMString::create("1"), std::string("version"));
    d->setObject(inner, std::string("metadata"));
    inner->release();
    MMArray* list = new MMArray();
    list->addObject(MMString::create("x"));
    list->addObject(MMString::create("y"));
    d->setObject(list, std::string("list"));
    list->release();
    MMArray* other = new MMArray(); // an array inside a dictionary is kept; a plain object would not be
    d->setObject(other, std::string("emptyList"));
    other->release();

    std::string path = fixture.writablePath("saved.plist");
    ASSERT_TRUE(files()->writeToFile(d, path));
    MMDictionary* back = files()->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(str(back, "text"), "value <&>");
    MMDictionary* meta = dynamic_cast<MMDictionary*>(back->objectForKey(std::string("metadata")));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(str(meta, "version"), "1");
    MMArray* l = dynamic_cast<MMArray*>(back->objectForKey(std::string("list")));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count(), 2u);
    EXPECT_EQ(static_cast<MMString*>(l->objectAtIndex(1))->getString(), "y");
    back->release();

    // A write that cannot happen is reported.
    EXPECT_FALSE(files()->writeToFile(d, fixture.root() + "/no/such/folder/x.plist"));
    d->release();
}

TEST_F(PlistTest, ArrayListsAreReadStraightAndNeverNull)
{
    MMPlistValue arr = MMPlistValue::makeArray();
    arr.array.push_back(MMPlistValue::makeString("one"));
    arr.array.push_back(MMPlistValue::makeInteger(2));
    fixture.writeResource("list.plist", MMPlistWriter::toXML(arr));

    MMArray* a = files()->createCCArrayWithContentsOfFile("list.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 2u);
    EXPECT_EQ(static_cast<MMString*>(a->objectAtIndex(1))->getString(), "2");
    a->release();

    MMArray* missing = files()->createCCArrayWithContentsOfFile("nothing.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->count(), 0u);
    missing->release();

    // A dictionary list asked for as an array gives an empty array; an array
    // list asked for as a dictionary gives null.
    fixture.writeResource("dict.plist", kXmlPlist);
    MMArray* wrong = files()->createCCArrayWithContentsOfFile("dict.plist");
    EXPECT_EQ(wrong->count(), 0u);
    wrong->release();
    EXPECT_EQ(files()->createCCDictionaryWithContentsOfFile("list.plist"), nullptr);
}

TEST(PlistReader, MalformedInputIsRefusedWithAReason)
{
    std::string good = test::binaryPlist(sampleValue());
    auto mutate = [&](size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    std::string cyclic = test::binaryPlist(MMPlistValue::makeArray());
    {
        // One array object that names itself as its element.
        MMPlistValue one = MMPlistValue::makeArray();
        one.array.push_back(MMPlistValue::makeBoolean(true));
        cyclic = test::binaryPlist(one);
        // objects: 0 = array (marker, ref 00 01), 1 = true; point the ref at 0.
        cyclic[8 + 2] = 0;
    }

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not xml", "hello"},
        {"unknown element", "<plist><dict><key>a</key><bogus/></dict></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"bad integer", "<plist><integer>12x</integer></plist>"},
        {"bad base64", "<plist><data>@@@</data></plist>"},
        {"nesting too deep", "<plist>" + deep + "</plist>"},
        {"truncated binary", good.substr(0, good.size() - 5)},
        {"binary header only", "bplist00"},
        {"offset table past end", mutate(good.size() - 3, 0x7F)},
        {"zero reference size", mutate(good.size() - 25, 0)},
        {"top object out of range", mutate(good.size() - 9, 0x7F)},
        {"object refers to itself", cyclic},
    };
    for (const auto& c : cases) {
        MMPlistValue v;
        std::string error;
        EXPECT_FALSE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), v, &error))
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(PlistReader, SharedBinaryObjectsCannotExpandWithoutBound)
{
    // 40 levels of arrays each holding the next level twice: 2^40 leaves.
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    const int levels = 40;
    for (int i = 0; i < levels; ++i) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out += static_cast<char>(0xA2);
        out += static_cast<char>(0);
        out += static_cast<char>(i + 1);
        out += static_cast<char>(0);
        out += static_cast<char>(i + 1);
    }
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out += static_cast<char>(0x09);
    size_t table = out.size();
    for (uint32_t o : offsets)
        for (int b = 3; b >= 0; --b) out += static_cast<char>((o >> (8 * b)) & 0xFF);
    std::string trailer(6, '\0');
    trailer += static_cast<char>(4);
    trailer += static_cast<char>(2);
    for (int b = 7; b >= 0; --b) trailer += static_cast<char>(((levels + 1ull) >> (8 * b)) & 0xFF);
    trailer += std::string(8, '\0');
    for (int b = 7; b >= 0; --b) trailer += static_cast<char>((static_cast<uint64_t>(table) >> (8 * b)) & 0xFF);
    out += trailer;

    MMPlistValue v;
    std::string error;
    EXPECT_FALSE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(out.data()), out.size(), v, &error));
    EXPECT_EQ(error, "document too large");
}
