#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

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

namespace {

// The value under key "v" of a dictionary holding `element`, with the refusals.
bool readOne(const std::string& element, MMPlistValue& value, std::vector<std::string>& refused)
{
    const std::string doc = "<plist><dict><key>v</key>" + element + "<key>after</key><true/></dict></plist>";
    MMPlistValue root;
    std::string error;
    refused.clear();
    if (!MMPlistReader::parse(reinterpret_cast<const uint8_t*>(doc.data()), doc.size(), root, &error, &refused))
        return false;
    // The entry after it stays, whatever became of this one.
    if (root.find("after") == nullptr) return false;
    if (const MMPlistValue* v = root.find("v")) {
        value = *v;
        return true;
    }
    return false;
}

} // namespace

// Integers and reals follow one rule: blanks (space, tab, line breaks) may
// stand before and after the number, anything else refuses the value.
TEST(PlistReader, NumbersOfBothTypesReadByOneRule)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* element;
        bool read;
        int64_t integer;
        double real;  // for <real>
    } cases[] = {
        {"<integer>12</integer>", true, 12, 0},
        {"<integer> 12 </integer>", true, 12, 0},
        {"<integer>\n\t-7\r\n</integer>", true, -7, 0},
        {"<integer>+5</integer>", true, 5, 0},
        {"<integer>-9223372036854775808</integer>", true, INT64_MIN, 0},
        // Above the signed range: kept as its two's complement, blanks or not.
        {"<integer>18446744073709551615</integer>", true, -1, 0},
        {"<integer> 18446744073709551615 </integer>", true, -1, 0},
        {"<integer>-9223372036854775809</integer>", false, 0, 0},
        {"<integer>-18446744073709551615</integer>", false, 0, 0},
        {"<integer> -18446744073709551615</integer>", false, 0, 0},
        {"<integer>18446744073709551616</integer>", false, 0, 0},
        {"<integer>12abc</integer>", false, 0, 0},
        {"<integer> 12abc</integer>", false, 0, 0},
        {"<integer>1 2</integer>", false, 0, 0},
        {"<integer>- 2</integer>", false, 0, 0},
        {"<integer>1.5</integer>", false, 0, 0},
        {"<integer> </integer>", false, 0, 0},
        {"<real>1.5</real>", true, 0, 1.5},
        {"<real> 1.5 </real>", true, 0, 1.5},
        {"<real>\n-2e3\n</real>", true, 0, -2000},
        {"<real>12</real>", true, 0, 12},
        {"<real>-inf</real>", true, 0, -inf},
        {"<real> nan </real>", true, 0, nan},
        {"<real>1.5abc</real>", false, 0, 0},
        {"<real> 1.5abc</real>", false, 0, 0},
        {"<real>1.5 x</real>", false, 0, 0},
        {"<real>fast</real>", false, 0, 0},
        {"<real> </real>", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        MMPlistValue v;
        std::vector<std::string> refused;
        const bool read = readOne(c.element, v, refused);
        EXPECT_EQ(read, c.read) << (refused.empty() ? "" : refused[0]);
        if (read != c.read) continue;
        if (!c.read) {
            ASSERT_EQ(refused.size(), 1u);
            // "v: bad <integer> 12abc", "v: empty <real>".
            EXPECT_EQ(refused[0].rfind("v: ", 0), 0u) << refused[0];
            EXPECT_NE(refused[0].find(std::string(c.element).substr(0, std::string(c.element).find('>') + 1)),
                      std::string::npos)
                << refused[0];
            continue;
        }
        EXPECT_TRUE(refused.empty());
        if (std::string(c.element).rfind("<integer>", 0) == 0) {
            ASSERT_EQ(v.type, MMPlistValue::Type::Integer);
            EXPECT_EQ(v.integer, c.integer);
        } else {
            ASSERT_EQ(v.type, MMPlistValue::Type::Real);
            if (std::isnan(c.real)) EXPECT_TRUE(std::isnan(v.real));
            else EXPECT_EQ(v.real, c.real);
        }
    }
}

// What the reader says of refused values is bounded, however long their
// keys and values and however many there are: a long key over thousands of
// refused values once took its length for each.
TEST(PlistReader, RefusalsCostLittleWhateverTheirKeysValuesAndNumber)
{
    const std::string longKey(20000, 'k');
    std::string doc = "<plist><dict><key>" + longKey + "</key><dict>";
    for (int i = 0; i < 2000; ++i) doc += "<key>n" + std::to_string(i) + "</key><integer>x</integer>";
    doc += "<key>good</key><integer>3</integer></dict>";
    doc += "<key>long</key><integer>" + std::string(50000, '9') + "x</integer>";
    doc += "<key>" + std::string(3000, 'e') + "</key><" + std::string(3000, 'z') + "/>";
    doc += "<key>kept</key><integer>1</integer></dict></plist>";
    MMPlistValue root;
    std::string error;
    std::vector<std::string> refused;
    ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(doc.data()), doc.size(), root, &error, &refused))
        << error;
    ASSERT_NE(root.find("kept"), nullptr);
    ASSERT_NE(root.find(longKey), nullptr);
    ASSERT_NE(root.find(longKey)->find("good"), nullptr);
    EXPECT_EQ(root.find(longKey)->find("good")->integer, 3);
    size_t bytes = 0;
    for (const std::string& why : refused) {
        EXPECT_LE(why.size(), 300u) << why.substr(0, 300);
        bytes += why.size();
    }
    EXPECT_LE(bytes, 8000u);
    ASSERT_FALSE(refused.empty());
    // The first ones said whole (their keys' starts), the rest counted.
    EXPECT_EQ(refused.front().rfind(longKey.substr(0, 50), 0), 0u) << refused.front().substr(0, 300);
    EXPECT_NE(refused.front().find("/n0: bad <integer> x"), std::string::npos) << refused.front().substr(0, 300);
    EXPECT_EQ(refused.back(), std::to_string(2002 - MMPlistReader::kMaxRefusalsTold) + " more values refused");
}

// A dictionary of n keys is built and searched in about n steps (a few
// hundred thousand keys, as a settings file or a sheet may hold, read in a
// moment): eight times the keys take about eight times as long, where a
// look along the entries for each key took 64 times as long. Timed against
// the same run's smaller document, in the CPU time of this thread alone: the
// time other processes take of the machine, however many, is not counted
// (wall time beside a load of 100 made the ratio 40). The two sizes take
// turns, so that both meet the same moments of the machine, and each keeps
// its fastest of five (a core shared with a busy neighbour runs slower).
TEST(PlistValue, LargeDictionariesGrowInNearLinearTime)
{
    auto document = [](int keys) {
        std::string doc = "<plist><dict>";
        for (int i = 0; i < keys; ++i) doc += "<key>key" + std::to_string(i * 7919) + "</key><integer>" + std::to_string(i) + "</integer>";
        return doc + "</dict></plist>";
    };
    auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto timed = [&](const std::string& doc, int keys) {
        const double start = cpuSeconds();
        MMPlistValue root;
        EXPECT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(doc.data()), doc.size(), root));
        // Every key found where it was put, through the dictionary's own lookup.
        for (int i = 0; i < keys; i += 1) {
            const MMPlistValue* v = root.find("key" + std::to_string(i * 7919));
            if (!v || v->integer != i) {
                ADD_FAILURE() << "key " << i;
                break;
            }
        }
        return cpuSeconds() - start;
    };
    const int small = 4000;
    const std::string smallDoc = document(small);
    const std::string largeDoc = document(8 * small);
    double smallTime = 1e9;
    double largeTime = 1e9;
    for (int round = 0; round < 5; ++round) {
        smallTime = std::min(smallTime, timed(smallDoc, small));
        largeTime = std::min(largeTime, timed(largeDoc, 8 * small));
        // Four times past the mark: no neighbour explains it, and a look
        // along the entries takes seconds a round.
        if (largeTime / smallTime > 4 * 24) break;
    }
    std::printf("dictionary of %d keys: %.4f s; of %d keys: %.4f s (%.1f times)\n", small, smallTime, 8 * small,
                largeTime, largeTime / smallTime);
    EXPECT_LT(largeTime / smallTime, 24) << "eight times the keys took " << largeTime / smallTime << " times as long";
}

namespace {

// The integer under a key; -1000 when the key is not found.
int64_t at(const MMPlistValue& dictionary, const std::string& key)
{
    const MMPlistValue* v = dictionary.find(key);
    return v ? v->integer : -1000;
}
int64_t at(MMPlistValue& dictionary, const std::string& key)
{
    const MMPlistValue* v = dictionary.find(key);
    return v ? v->integer : -1000;
}

} // namespace

// The key index stays true to the entries through every way they change:
// replaced, removed, appended to directly, copied and moved, small and large.
TEST(PlistValue, LookupsFollowEveryChangeOfTheEntries)
{
    for (const int size : {5, 40, 300}) {
        SCOPED_TRACE(size);
        MMPlistValue d = MMPlistValue::makeDictionary();
        for (int i = 0; i < size; ++i) d.set("k" + std::to_string(i), MMPlistValue::makeInteger(i));
        // A key set again keeps its place and takes the new value.
        d.set("k1", MMPlistValue::makeInteger(100));
        ASSERT_EQ(d.dict.size(), static_cast<size_t>(size));
        EXPECT_EQ(d.dict[1].first, "k1");
        EXPECT_EQ(at(d, "k1"), 100);
        // Removed: gone, and the entries after it still found.
        EXPECT_TRUE(d.erase("k2"));
        EXPECT_FALSE(d.erase("k2"));
        EXPECT_EQ(d.find("k2"), nullptr);
        EXPECT_EQ(at(d, "k" + std::to_string(size - 1)), size - 1);
        // Appended straight to the entries (as the engine's converter does),
        // a repeated key among them: the first entry answers.
        d.dict.emplace_back("direct", MMPlistValue::makeInteger(7));
        d.dict.emplace_back("direct", MMPlistValue::makeInteger(8));
        const MMPlistValue& constant = d;
        EXPECT_EQ(at(constant, "direct"), 7);
        EXPECT_EQ(at(d, "direct"), 7);
        d.dict.emplace_back("later", MMPlistValue::makeInteger(9));
        EXPECT_EQ(at(constant, "later"), 9);
        // A copy and a moved value answer as the original did.
        MMPlistValue copy = d;
        EXPECT_EQ(at(copy, "later"), 9);
        EXPECT_EQ(at(static_cast<const MMPlistValue&>(copy), "k0"), 0);
        MMPlistValue moved = std::move(copy);
        EXPECT_EQ(at(moved, "k1"), 100);
        EXPECT_EQ(moved.find("k2"), nullptr);
        copy = MMPlistValue::makeDictionary();
        EXPECT_EQ(copy.find("k1"), nullptr);
        copy.set("k1", MMPlistValue::makeInteger(1));
        EXPECT_EQ(at(copy, "k1"), 1);
        // Found through the set of a key that was there: no second entry.
        d.set("later", MMPlistValue::makeInteger(10));
        size_t laters = 0;
        for (const auto& e : d.dict) laters += e.first == "later";
        EXPECT_EQ(laters, 1u);
        EXPECT_EQ(at(d, "later"), 10);
    }
}
