// The layout file format: primitive encodings, the text form round trip, and
// malformed files rejected by the decoder.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "extensions/MMBReader/MMBBitReader.h"
#include "extensions/MMBReader/MMBBitWriter.h"
#include "extensions/MMBReader/MMBLayoutDecoder.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "tests/support/ResourceFixture.h"

using namespace marmot::extension;

namespace {

using Bytes = std::vector<uint8_t>;

// Comparing parsed values instead of text makes whitespace and the order of object keys
// irrelevant. The check is an EXPECT because ASSERT can't be used in a function that returns a
// value.
Json::Value parseJson(const std::string& text)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    Json::Value v;
    std::string errs;
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errs)) << errs;
    return v;
}

// A node carrying one property of every type, extra properties, keyframes of
// every keyframe form, and two sequences with both channels.
const char* kEveryType = R"({
  "version": 5,
  "sequences": [
    {"id": 0, "name": "Intro", "duration": 2.5, "chainedId": 1,
     "callbacks": [{"time": 0, "name": "onStart", "target": "owner"}, {"time": 1.25, "name": "onMid", "target": "root"}],
     "sounds": [{"time": 0.5, "file": "sfx/click.ogg", "pitch": 1, "pan": -0.25, "gain": 0.75}]},
    {"id": 1, "name": "Loop", "duration": 1, "chainedId": -1}
  ],
  "autoPlay": 0,
  "root": {
    "class": "MMLayer",
    "member": {"target": "owner", "name": "mRoot"},
    "animations": [
      {"sequence": 0, "properties": [
        {"name": "position", "type": "Position", "keyframes": [
          {"time": 0, "easing": 1, "value": [0, 0]},
          {"time": 1, "easing": 2, "easingOpt": 2.5, "value": [10.5, -3]}]},
        {"name": "scale", "type": "ScaleLock", "keyframes": [{"time": 0, "easing": 13, "value": [1, 2]}]},
        {"name": "skew", "type": "FloatXY", "keyframes": [{"time": 0.1, "easing": 7, "easingOpt": 0.3, "value": [4, 5]}]},
        {"name": "rotation", "type": "Degrees", "keyframes": [{"time": 0, "easing": 0, "value": 350}]},
        {"name": "visible", "type": "Check", "keyframes": [{"time": 0, "easing": 1, "value": false}]},
        {"name": "opacity", "type": "Byte", "keyframes": [{"time": 0, "easing": 1, "value": 255}]},
        {"name": "color", "type": "Color3", "keyframes": [{"time": 0, "easing": 1, "value": [1, 2, 3]}]},
        {"name": "displayFrame", "type": "SpriteFrame", "keyframes": [{"time": 0, "easing": 1, "value": ["sheet.plist", "a.png"]}]},
        {"name": "odd", "type": "Float", "keyframes": [{"time": 3, "easing": 1}]}
      ]}
    ],
    "properties": [
      {"name": "position", "type": "Position", "value": [12.5, -7, 1]},
      {"name": "contentSize", "type": "Size", "value": [50, 25, 4]},
      {"name": "anchorPoint", "type": "Point", "value": [0.5, 0.25]},
      {"name": "lock", "type": "PointLock", "value": [1, -1]},
      {"name": "scale", "type": "ScaleLock", "value": [2, 3.5, 1]},
      {"name": "rotation", "type": "Degrees", "value": 45},
      {"name": "tag", "type": "Integer", "value": -100},
      {"name": "speed", "type": "Float", "value": 0.1},
      {"name": "life", "type": "FloatVar", "value": [3, 0.5]},
      {"name": "visible", "type": "Check", "value": true},
      {"name": "displayFrame", "type": "SpriteFrame", "value": ["", "image/bg.png"]},
      {"name": "texture", "type": "Texture", "value": "image/t.png"},
      {"name": "opacity", "type": "Byte", "value": 128},
      {"name": "color", "type": "Color3", "value": [255, 0, 7]},
      {"name": "startColor", "type": "Color4FVar", "value": [1, 0.5, 0.25, 1, 0, 0, 0, 0.125]},
      {"name": "flip", "type": "Flip", "value": [true, false]},
      {"name": "blendFunc", "type": "BlendFunc", "value": [1, 771]},
      {"name": "fntFile", "type": "FntFile", "value": "fonts/a.fnt"},
      {"name": "string", "type": "Text", "value": "\u4f60\u597d"},
      {"name": "fontName", "type": "FontTTF", "value": "Arial"},
      {"name": "horizontalAlignment", "type": "IntegerLabeled", "value": 2},
      {"name": "block", "type": "Block", "value": ["onTap", 2]},
      {"name": "anim", "type": "Animation", "value": ["anims.plist", "walk"]},
      {"name": "mmbFile", "type": "MMBFile", "value": "mmb/Other.mmbi"},
      {"name": "note", "type": "String", "value": ""},
      {"name": "ccControl", "type": "BlockCCControl", "value": ["onPress", 1, 32]},
      {"name": "fontSize", "type": "FloatScale", "value": [14, 1]},
      {"name": "skew", "type": "FloatXY", "value": [1e-07, 0.3]},
      {"name": "future", "type": 30, "platform": 2}
    ],
    "extraProperties": [
      {"name": "title", "type": "String", "value": "Hello"},
      {"name": "count", "type": "Integer", "platform": 1, "value": 2147483647}
    ],
    "children": [
      {"class": "MMSprite", "properties": []},
      {"class": "MMNode", "member": {"target": 3, "name": "odd"}, "properties": [], "children": [{"class": "MMNode", "properties": []}]}
    ]
  }
}
)";

// Text to document to bytes, the common route to a valid file for the tests below. A failure is
// recorded but the bytes are still returned, so the caller carries on.
Bytes compile(const std::string& text)
{
    MMBDocument doc;
    std::string error;
    EXPECT_TRUE(MMBLayoutJson::fromJson(text, doc, error)) << error;
    Bytes bytes;
    EXPECT_TRUE(MMBLayoutWriter::write(doc, bytes, error)) << error;
    return bytes;
}

} // namespace

// An unsigned n is stored as n + 1 in binary, preceded by one zero bit fewer than it has digits,
// filling each byte from its lowest bit. For 3 that is 4, or 100, after two zeros: bits 0 0 1 0 0,
// byte 0x04. A signed n is first mapped to 2n if positive and to -2n - 1 if negative, so -100
// becomes 199 and is stored as 200. Unused bits pad the last byte.
TEST(MMBFormat, BitCodedIntegersMatchTheWorkedExamples)
{
    struct Case {
        bool isSigned;
        int value;
        Bytes bytes;
    };
    const Case cases[] = {
        {false, 0, {0x01}},   {false, 1, {0x02}},   {false, 2, {0x06}},   {false, 3, {0x04}},
        {false, 254, {0x80, 0x7F}},
        {true, 0, {0x01}},    {true, -1, {0x02}},   {true, 1, {0x06}},    {true, -2, {0x04}},
        {true, 2, {0x14}},    {true, -100, {0x80, 0x09}},
    };
    // The reader is given the expected bytes, not the writer's output, so a matching mistake in
    // both can't cancel out.
    for (const Case& c : cases) {
        MMBBitWriter w;
        if (c.isSigned) {
            w.writeSigned(c.value);
        } else {
            w.writeUnsigned(static_cast<uint32_t>(c.value));
        }
        EXPECT_EQ(w.bytes(), c.bytes) << c.value;
        MMBBitReader r(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.readInt(c.isSigned), c.value);
        EXPECT_TRUE(r.ok());
        // Reading one integer consumes its padding too and leaves the position on a byte boundary,
        // where the next field starts.
        EXPECT_EQ(r.position(), c.bytes.size());
    }
}

TEST(MMBFormat, ExtremeIntegersAndFloatsRoundTrip)
{
    MMBBitWriter w;
    // INT32_MIN maps to 4294967295, and adding one needs a 33rd bit. It is the longest code there
    // is: 32 zeros and 33 digits, 65 bits in nine bytes. The unsigned maximum below has the same
    // code.
    const int32_t ints[] = {INT32_MIN, INT32_MAX, -1, 0};
    for (int32_t i : ints) w.writeSigned(i);
    w.writeUnsigned(0xFFFFFFFFu);
    // The list mixes whole numbers, fractions, both zeros and values too large for a 32-bit
    // integer, such as 3e9, so that a float stored in a shorter form must still come back exact.
    const float floats[] = {0.0f, 1.0f, -1.0f, 0.5f, 7.0f, -300.0f, 0.1f, 1e30f, -0.0f, 3e9f};
    for (float f : floats) w.writeFloat(f);

    MMBBitReader r(w.bytes().data(), w.bytes().size());
    for (int32_t i : ints) EXPECT_EQ(r.readSigned(), i);
    EXPECT_EQ(r.readUnsigned(), 0xFFFFFFFFu);
    for (float f : floats) {
        float got = r.readFloat();
        EXPECT_EQ(got, f);
        // -0.0 compares equal to 0.0, so the sign has to be checked separately.
        EXPECT_EQ(std::signbit(got), std::signbit(f));
    }
    EXPECT_TRUE(r.ok());
    // Nothing left over means that the reader took exactly as many bytes for each value as the
    // writer produced.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(MMBFormat, StringsAreCutAtAZeroByteAndMayBeEmpty)
{
    // A string is a two-byte length, high byte first, and then its bytes. Here are a length of 0
    // and a length of 3.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x03, 'a', 0x00, 'b'};
    MMBBitReader r(bytes.data(), bytes.size());
    EXPECT_EQ(r.readUTF8(), "");
    EXPECT_EQ(r.readUTF8(), "a");
    EXPECT_TRUE(r.ok());
    // The text ends at the zero byte, but all three declared bytes are consumed; stopping early
    // would leave 'b' to be read as the start of the next field.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(MMBFormat, TextToBinaryToTextKeepsEveryPropertyType)
{
    // Every property type is in the fixture.
    const Json::Value input = parseJson(kEveryType);
    // One flag for each type number from 0 to kMMBPropTypeLast, so a type added to the enum fails
    // this test until the fixture has a property of it.
    std::vector<bool> seen(kMMBPropTypeLast + 1, false);
    for (const Json::Value& p : input["root"]["properties"]) {
        // The property "future" gives its type as the number 30 and not as a name; it maps to -1
        // and isn't counted.
        int t = p["type"].isString() ? mmbPropertyTypeFromName(p["type"].asCString()) : -1;
        if (t >= 0) seen[static_cast<size_t>(t)] = true;
    }
    for (size_t t = 0; t < seen.size(); ++t) EXPECT_TRUE(seen[t]) << mmbPropertyTypeName(static_cast<unsigned>(t));

    const Bytes bytes = compile(kEveryType);
    MMBDocument decoded;
    std::string error;
    ASSERT_TRUE(MMBLayoutDecoder::decode(bytes.data(), bytes.size(), decoded, error)) << error;
    const std::string text = MMBLayoutJson::toJson(decoded);
    // Numbers must match exactly as doubles. A stored 0.1 has to be printed as 0.1, not as the
    // longer decimal that the float widens to.
    EXPECT_EQ(parseJson(text), input) << text;

    // And again: the canonical text is a fixed point, byte for byte.
    const Bytes again = compile(text);
    EXPECT_EQ(again, bytes);
    MMBDocument decoded2;
    ASSERT_TRUE(MMBLayoutDecoder::decode(again.data(), again.size(), decoded2, error));
    EXPECT_EQ(MMBLayoutJson::toJson(decoded2), text);
    // Comparing the documents as well covers fields that the text might not show.
    EXPECT_TRUE(decoded2 == decoded);
}

TEST(MMBFormat, VersionFourFilesHaveNoChannels)
{
    // The channel counts belong to a sequence, so the document needs at least one for the two
    // versions to differ in size.
    MMBDocument doc;
    doc.version = 4;
    doc.root.className = "MMNode";
    MMBDocSequence seq;
    seq.name = "A";
    doc.sequences.push_back(seq);
    Bytes v4;
    std::string error;
    ASSERT_TRUE(MMBLayoutWriter::write(doc, v4, error)) << error;
    // Versions 4 and 5 both take one byte in the header, so the size difference below comes from
    // the channels alone.
    doc.version = 5;
    Bytes v5;
    ASSERT_TRUE(MMBLayoutWriter::write(doc, v5, error));
    // Version 5 carries two empty channel counts (one byte each).
    EXPECT_EQ(v5.size(), v4.size() + 2);

    doc.version = 4;
    // Version 4 has no place for a sound key. The writer has to refuse the document instead of
    // dropping the key silently.
    doc.sequences[0].sounds.push_back(MMBDocSoundKey());
    EXPECT_FALSE(MMBLayoutWriter::write(doc, v4, error));
    EXPECT_NE(error.find("version 5"), std::string::npos);
}

TEST(MMBFormat, TextThatIsNotALayoutIsRefusedWithAReason)
{
    // reason is a fragment of the expected message, so the wording around it may change without
    // breaking the test.
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text is wrong in one respect, at or just past a limit where there is one: version 6
    // when 5 is the newest written here, 256 for a byte, two numbers for a colour of three.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"version": 6, "root": {"class": "MMNode"}})", "out of range"},
        {R"({"sequences": []})", "\"root\" is missing"},
        {R"({"root": {"properties": []}})", "\"class\" is missing"},
        {R"({"root": {"class": "MMNode", "properties": [{"name": "p", "type": "Nope", "value": 1}]}})", "unknown property type"},
        {R"({"root": {"class": "MMNode", "properties": [{"name": "p", "type": "Byte", "value": 256}]}})", "out of range"},
        {R"({"root": {"class": "MMNode", "properties": [{"name": "p", "type": "Color3", "value": [1, 2]}]}})", "array of 3"},
        {R"({"root": {"class": "MMNode", "properties": [{"name": "p", "type": "Check", "value": 1}]}})", "true or false"},
        {R"({"root": {"class": "MMNode", "properties": [{"name": "p", "type": "Text", "value": 5}]}})", "a text is expected"},
        {R"({"root": {"class": "MMNode", "member": {"target": "boss", "name": "x"}}})", "target is"},
    };
    for (const Case& c : cases) {
        MMBDocument doc;
        std::string error;
        EXPECT_FALSE(MMBLayoutJson::fromJson(c.text, doc, error)) << c.text;
        // Without this check a text could be refused for some unrelated reason and the case would
        // still pass.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MMBFormat, EveryTruncationOfAFileIsRejected)
{
    const Bytes bytes = compile(kEveryType);
    // Runs from 0 bytes to one byte short of the full file. Even the last byte matters: it belongs
    // to the last node's record, so no prefix forms a complete layout.
    for (size_t n = 0; n < bytes.size(); ++n) {
        MMBDocument doc;
        std::string error;
        EXPECT_FALSE(MMBLayoutDecoder::decode(bytes.data(), n, doc, error)) << n;
        // A refusal must come with a message at each cut, whichever field it falls in.
        EXPECT_FALSE(error.empty());
    }
}

TEST(MMBFormat, MalformedFilesAreRejectedWithAReason)
{
    // Header "ibmm", version 5, not JS-controlled.
    const Bytes head = {'i', 'b', 'm', 'm', 0x0C, 0x00};
    // Puts the valid header in front of a body, so that decoding gets past it and fails on the
    // part under test.
    auto with = [&](Bytes tail) {
        Bytes b = head;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Empty string table, no sequences, no auto-play, then a root naming string 0.
    const Bytes noTable = with({0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01});
    // A table of one string "MMNode" and a root whose child count is huge.
    MMBBitWriter w;
    // Built with the writer so that the fields up to the child count are well formed and the
    // decoder gets as far as that count.
    w.writeUnsigned(1);
    w.writeUTF8("MMNode");
    w.writeUnsigned(0);         // sequences
    w.writeSigned(-1);          // auto-play
    // Index 0 is valid here because the table holds one string; in noTable above the same index
    // has nothing to refer to.
    w.writeUnsigned(0);         // class "MMNode"
    w.writeUnsigned(0);         // no member
    w.writeUnsigned(0);         // no animated sequences
    w.writeUnsigned(0);         // properties
    w.writeUnsigned(0);         // extra properties
    // No child records follow, so the count alone already exceeds what the remaining data could
    // hold.
    w.writeUnsigned(1000000);   // children
    const Bytes hugeChildren = with(w.bytes());
    // 40 zero bits where an integer starts.
    const Bytes longInteger = with({0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    // String table claims 10 entries in 4 bytes.
    const Bytes shortTable = with({0x80, 0x05, 0x00, 0x01, 'a'});
    // A string whose length runs past the end.
    const Bytes longString = with({0x02, 0x00, 0x20, 'a'});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The first three cases spell out their own header because the fault lies in it. In
    // longInteger the run of 40 zeros exceeds the 32 that the longest valid integer starts with.
    // In longString the length says 32 bytes and one follows.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"bad magic", {'i', 'b', 'm', 'x', 0x0C, 0x00}, "ibmm"},
        {"version 6", {'i', 'b', 'm', 'm', 0x1C, 0x00}, "version 6"},
        {"string index outside the table", noTable, "outside the table"},
        {"child count beyond the data", hugeChildren, "child count"},
        {"integer with too many zero bits", longInteger, "malformed integer"},
        {"string count beyond the data", shortTable, "string count"},
        {"string running past the end", longString, "runs past the end"},
    };
    for (const Case& c : cases) {
        MMBDocument doc;
        std::string error;
        EXPECT_FALSE(MMBLayoutDecoder::decode(c.bytes.data(), c.bytes.size(), doc, error)) << c.what;
        // The reason shows which check caught the file; a later, more general failure would hide
        // that a specific check is gone.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << " -> " << error;
    }
}

TEST(MMBFormat, NestingDeeperThanTheLimitIsRefused)
{
    MMBDocument doc;
    doc.root.className = "MMNode";
    MMBDocNode* n = &doc.root;
    // The root counts as a level, so adding kMMBMaxNodeDepth children one below the other gives
    // one level more than allowed.
    for (int i = 0; i < kMMBMaxNodeDepth; ++i) {
        n->children.emplace_back();
        // The pointer stays valid because each children vector receives a single element and isn't
        // touched again after the step down.
        n = &n->children.back();
        n->className = "MMNode";
    }
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(MMBLayoutWriter::write(doc, bytes, error));
    EXPECT_NE(error.find("deeper"), std::string::npos);

    // A hand-made file of the same depth is refused by the decoder.
    Bytes file = {'i', 'b', 'm', 'm', 0x0C, 0x00, 0x02, 0x00, 0x06, 'M', 'M', 'N', 'o', 'd', 'e', 0x01, 0x02};
    // One record more than the limit, root included. The children nest simply by following each
    // other, since each record ends with a child count of 1, coded as 0x02.
    for (int i = 0; i <= kMMBMaxNodeDepth; ++i) {
        // class 0, no member, no sequences, no properties, one child
        const Bytes rec = {0x01, 0x01, 0x01, 0x01, 0x01, 0x02};
        file.insert(file.end(), rec.begin(), rec.end());
    }
    MMBDocument out;
    EXPECT_FALSE(MMBLayoutDecoder::decode(file.data(), file.size(), out, error));
    // The last record promises a child that isn't in the file. The message must still be about
    // depth, so the depth check has to come before the read that would run out of data.
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}

TEST(MMBFormat, NestedLayoutsAreNamedAsTheReaderLooksThemUpAndMustExist)
{
    marmot::test::ResourceFixture files;
    // Badge exists only as source text and Old only as a compiled file, so either form has to be
    // enough. Neither content is a complete layout: resolving looks for the file and doesn't
    // decode it.
    files.writeResource("mmb/Badge.mmb.json", "{}");
    files.writeResource("mmb/Old.mmbi", "ibmm");
    const std::string res = files.resourcePath("");
    // The nested layout is the second child of the root, which is why the expected message says
    // root/1. extra moves the same property to the list of extra properties, which must be
    // resolved as well.
    auto layout = [](const std::string& nested, bool extra) {
        const std::string prop = R"({"name": "mmbFile", "type": "MMBFile", "value": ")" + nested + "\"}";
        return std::string(R"({"root": {"class": "MMNode", "children": [{"class": "MMNode"}, {"class": "MMBFile", )") +
               (extra ? "\"extraProperties\": [" : "\"properties\": [") + prop + "]}]}}";
    };
    struct Case {
        std::string nested;
        bool extra;
        const char* resolved;  // null: refused
        const char* reason;
    };
    // Only the ending .mmb.json is rewritten, to .mmbi. "mmb/Badge" and "mmb/Badge.json" keep
    // their spelling, and the existence check still finds the source behind them.
    const Case cases[] = {
        {"mmb/Badge.mmb.json", false, "mmb/Badge.mmbi", nullptr},  // the source name
        {"mmb/Badge", false, "mmb/Badge", nullptr},
        {"mmb/Badge.json", true, "mmb/Badge.json", nullptr},  // the reader swaps the extension
        {"mmb/Old.mmbi", false, "mmb/Old.mmbi", nullptr},     // compiled, no source
        {"mmb/Nowhere.mmb.json", false, nullptr, R"(root/1 (MMBFile) property "mmbFile": nested layout "mmb/Nowhere.mmbi" not found)"},
        {"mmb/Nowhere", true, nullptr, "not found (no mmb/Nowhere.mmb.json or mmb/Nowhere.mmbi in "},
        {"", false, nullptr, "names no layout"},
    };
    for (const Case& c : cases) {
        MMBDocument doc;
        std::string error;
        ASSERT_TRUE(MMBLayoutJson::fromJson(layout(c.nested, c.extra), doc, error)) << error;
        const bool ok = MMBLayoutJson::resolveNestedLayouts(doc, res, error);
        // Has to be an ASSERT: resolved is null in the refused cases and reason is null in the
        // others, so going on after a mismatch would use a null pointer.
        ASSERT_EQ(ok, c.resolved != nullptr) << c.nested << ": " << error;
        if (ok) {
            const MMBDocNode& holder = doc.root.children[1];
            // The name is replaced inside the document itself, in the list it came from, so
            // writing the document afterwards stores the resolved name.
            EXPECT_EQ((c.extra ? holder.extraProperties : holder.properties)[0].value[0].s, c.resolved);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // Without a resource folder only the names are mended.
    MMBDocument doc;
    std::string error;
    ASSERT_TRUE(MMBLayoutJson::fromJson(layout("mmb/Nowhere.mmb.json", false), doc, error));
    // The same name was refused above when a folder was given; an empty folder turns off the
    // existence check but not the renaming.
    EXPECT_TRUE(MMBLayoutJson::resolveNestedLayouts(doc, "", error)) << error;
    EXPECT_EQ(doc.root.children[1].properties[0].value[0].s, "mmb/Nowhere.mmbi");
}
