/*
 * Exercises MarmotLoader on binary files that encodeMarmotBinary builds in memory. A test encodes
 * a value tree, hands the bytes to ReadMarmotBinBuff and walks the nodes from GetRootMarmotNode,
 * passing the loader to the calls that look up names, values, types and children. The last test
 * damages a good file in one way per case and expects a refusal with a message and no root.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "tests/support/ArmatureFixtures.h"

using marmot::extension::MarmotLoader;
using marmot::extension::stExpMarmotNode;
using marmot::test::MarmotValue;
using marmot::test::encodeMarmotBinary;
using marmot::test::marmotValueFromJson;

namespace {

// Pairs a type with a text directly, so a test can build members that ordinary JSON would not
// give, such as a Number whose text is "null".
MarmotValue scalar(MarmotValue::Type type, const std::string& text)
{
    MarmotValue value;
    value.type = type;
    value.text = text;
    return value;
}

// Siblings lie next to each other, so child i is plain pointer arithmetic. Nothing here checks i
// against GetChildNum.
stExpMarmotNode* child(MarmotLoader& loader, stExpMarmotNode* node, int i) { return node->GetChildArray(&loader) + i; }

TEST(MarmotLoader, StoredBodyIsReadInPlaceAndLeftIntact)
{
    std::string bytes = encodeMarmotBinary(marmotValueFromJson(R"({"name":"hero","n":3.5,"list":[1,"two",{"k":true}]})"));
    const std::string original = bytes;
    {
        MarmotLoader loader;
        ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size())) << loader.getLastError();
        stExpMarmotNode* root = loader.GetRootMarmotNode();
        EXPECT_EQ(root->GetType(&loader), marmot::extension::kMarmotObject);
        ASSERT_EQ(root->GetChildNum(), 3);
        EXPECT_STREQ(child(loader, root, 0)->GetName(&loader), "name");
        EXPECT_STREQ(child(loader, root, 0)->GetValue(&loader), "hero");
        EXPECT_EQ(child(loader, root, 1)->GetType(&loader), marmot::extension::kMarmotNumber);
        EXPECT_STREQ(child(loader, root, 1)->GetValue(&loader), "3.5");
        stExpMarmotNode* list = child(loader, root, 2);
        EXPECT_EQ(list->GetType(&loader), marmot::extension::kMarmotArray);
        ASSERT_EQ(list->GetChildNum(), 3);
        EXPECT_EQ(child(loader, list, 0)->GetType(&loader), marmot::extension::kMarmotNumber);
        EXPECT_EQ(child(loader, list, 0)->GetChildNum(), 0);
        EXPECT_STREQ(child(loader, list, 1)->GetValue(&loader), "two");
        stExpMarmotNode* object = child(loader, list, 2);
        EXPECT_EQ(object->GetType(&loader), marmot::extension::kMarmotObject);
        EXPECT_EQ(child(loader, object, 0)->GetType(&loader), marmot::extension::kMarmotTrue);
    }
    // The loader is already destroyed, so this also covers anything its destructor might have
    // written to the buffer.
    EXPECT_EQ(bytes, original);
}

TEST(MarmotLoader, CompressedBodyReadsTheSame)
{
    std::string bytes = encodeMarmotBinary(marmotValueFromJson(R"({"a":"x","b":[2,3]})"), true);
    // Without a non-zero compressed size this test would only repeat the stored case.
    ASSERT_NE(marmot::test::readMarmotLayout(bytes).compressedSize, 0u);
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size())) << loader.getLastError();
    stExpMarmotNode* root = loader.GetRootMarmotNode();
    ASSERT_EQ(root->GetChildNum(), 2);
    EXPECT_STREQ(child(loader, root, 0)->GetValue(&loader), "x");
    EXPECT_STREQ(child(loader, child(loader, root, 1), 1)->GetValue(&loader), "3");
}

// The text "null" reads as empty in a String member and stays as it is in a Number member. Each
// value is read twice, so a change left behind by the first read would show in the second.
TEST(MarmotLoader, NullTextClearsOnlyTextMembers)
{
    MarmotValue root;
    root.type = MarmotValue::Object;
    root.members.emplace_back("s", scalar(MarmotValue::String, "null"));
    std::string bytes = encodeMarmotBinary(root);
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size()));
    stExpMarmotNode* r = loader.GetRootMarmotNode();
    EXPECT_STREQ(child(loader, r, 0)->GetValue(&loader), "");
    EXPECT_STREQ(child(loader, r, 0)->GetValue(&loader), "");
    MarmotValue numberOnly;
    numberOnly.type = MarmotValue::Object;
    numberOnly.members.emplace_back("n", scalar(MarmotValue::Number, "null"));
    std::string other = encodeMarmotBinary(numberOnly);
    MarmotLoader second;
    ASSERT_TRUE(second.ReadMarmotBinBuff(&other[0], other.size()));
    EXPECT_STREQ(child(second, second.GetRootMarmotNode(), 0)->GetValue(&second), "null");
    EXPECT_STREQ(child(second, second.GetRootMarmotNode(), 0)->GetValue(&second), "null");
}

// The type reported for a boolean comes from its text and not from the type it was encoded with:
// "00" encoded as True reads as false, and "1" encoded as False reads as true.
TEST(MarmotLoader, BooleanTypeFollowsTheFirstCharacter)
{
    MarmotValue root;
    root.type = MarmotValue::Object;
    root.members.emplace_back("a", scalar(MarmotValue::True, "0"));
    root.members.emplace_back("b", scalar(MarmotValue::False, "1"));
    root.members.emplace_back("c", scalar(MarmotValue::True, "00"));
    std::string bytes = encodeMarmotBinary(root);
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size()));
    stExpMarmotNode* r = loader.GetRootMarmotNode();
    EXPECT_EQ(child(loader, r, 0)->GetType(&loader), marmot::extension::kMarmotFalse);
    EXPECT_EQ(child(loader, r, 1)->GetType(&loader), marmot::extension::kMarmotTrue);
    EXPECT_EQ(child(loader, r, 2)->GetType(&loader), marmot::extension::kMarmotFalse);
}

TEST(MarmotLoader, ObjectElementWithoutValueTakesItsDescriptorName)
{
    std::string bytes = encodeMarmotBinary(marmotValueFromJson(R"({"list":[{"k":1}]})"));
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size()));
    stExpMarmotNode* element = child(loader, child(loader, loader.GetRootMarmotNode(), 0), 0);
    // The object index selects an entry of the descriptor array, and the element borrows that
    // entry's name. The STRNE check below matters because two empty names would pass the
    // comparison.
    const int descriptor = element->GetObjectIndex();
    EXPECT_STREQ(element->GetName(&loader), loader.GetMarmotObjectDescArray()[descriptor].GetName(&loader));
    EXPECT_STRNE(element->GetName(&loader), "");
}

// 255 is the largest value of an unsigned byte; read as a signed one it would become -1.
TEST(MarmotLoader, NodeWith255ChildrenIsReadWhole)
{
    MarmotValue root;
    root.type = MarmotValue::Object;
    MarmotValue list;
    list.type = MarmotValue::Array;
    for (int i = 0; i < 255; ++i) list.elements.push_back(scalar(MarmotValue::Number, std::to_string(i)));
    root.members.emplace_back("list", list);
    std::string bytes = encodeMarmotBinary(root);
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size()));
    stExpMarmotNode* node = child(loader, loader.GetRootMarmotNode(), 0);
    ASSERT_EQ(node->GetChildNum(), 255);
    EXPECT_STREQ(child(loader, node, 254)->GetValue(&loader), "254");
}

// A loader stays with the first file it read: the second call still returns true, but its bytes
// are not used. Another file therefore needs another loader.
TEST(MarmotLoader, SecondReadKeepsTheFirstMapping)
{
    std::string first = encodeMarmotBinary(marmotValueFromJson(R"({"a":"first"})"));
    std::string second = encodeMarmotBinary(marmotValueFromJson(R"({"a":"second"})"));
    // Declared after the buffers, so they outlive the loader that reads them in place.
    MarmotLoader loader;
    ASSERT_TRUE(loader.ReadMarmotBinBuff(&first[0], first.size()));
    EXPECT_TRUE(loader.ReadMarmotBinBuff(&second[0], second.size()));
    EXPECT_STREQ(child(loader, loader.GetRootMarmotNode(), 0)->GetValue(&loader), "first");
}

// Damage that would send a reader outside the file is refused before any node is handed out.
TEST(MarmotLoader, DamagedFilesAreRefused)
{
    const std::string good = encodeMarmotBinary(marmotValueFromJson(R"({"name":"hero","list":[1,{"k":"v"}]})"));
    const marmot::test::MarmotBinaryLayout layout = marmot::test::readMarmotLayout(good);
    // Where the body starts. The offsets in the layout count from here, so body + nodeOffset is
    // the root's position in the file.
    const size_t body = 88;
    const size_t root = body + layout.nodeOffset;
    // A node takes 16 bytes. The root is node 0, "name" node 1 and "list" node 2, so "list" starts
    // 32 bytes after the root.
    const size_t listMember = root + 16 * 2;  // the root's children follow it: "name", "list"

    struct Case {
        const char* what;
        // Edits a copy of the good file. The lambdas capture the offsets above by reference, so
        // the table must not outlive this function.
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"shorter than the header", [](std::string& b) { b.resize(40); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"node area past the body", [&](std::string& b) { marmot::test::putU32(b, 80, 1u << 30); }},
        {"string area past the body", [&](std::string& b) { marmot::test::putU32(b, 84, 1u << 30); }},
        {"root children past the data", [&](std::string& b) { b[root + 4] = static_cast<char>(200); }},
        {"child offset past the data", [&](std::string& b) { marmot::test::putU32(b, listMember + 12, 1u << 20); }},
        {"children loop back to the root", [&](std::string& b) { marmot::test::putU32(b, listMember + 12, 0); }},
        {"object index past the descriptors", [&](std::string& b) { marmot::test::putI16(b, root, 30000); }},
        {"attribute index past the list", [&](std::string& b) { marmot::test::putI16(b, listMember + 2, 30000); }},
        {"value text past the strings", [&](std::string& b) { marmot::test::putU32(b, root + 8, 1u << 24); }},
        {"unterminated string area", [&](std::string& b) { b.back() = 'x'; }},
        {"unknown member type", [&](std::string& b) { b[body + layout.attribOffset] = 'Z'; }},
        {"compressed size past the file", [&](std::string& b) { marmot::test::putU32(b, 68, 1u << 20); }},
        {"compressed body that does not inflate",
         [&](std::string& b) {
             // The non-zero size at 68 makes the loader take the body as compressed, with 1000 as
             // the size it should inflate to. The bytes there are plain nodes, so inflating them
             // fails.
             marmot::test::putU32(b, 68, 8);
             marmot::test::putU32(b, 64, 1000);
         }},
        {"huge inflated size",
         [&](std::string& b) {
             // Claims that 8 bytes inflate to 4294967295, just under 4 GiB. This has to end in an
             // ordinary refusal like the other cases.
             marmot::test::putU32(b, 68, 8);
             marmot::test::putU32(b, 64, 0xffffffffu);
         }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        MarmotLoader loader;
        // Gives the empty case a valid pointer with a length of 0, so the refusal rests on the
        // size and not on a null pointer.
        char dummy = 0;
        EXPECT_FALSE(loader.ReadMarmotBinBuff(bytes.empty() ? &dummy : &bytes[0], bytes.size())) << c.what;
        // A refusal has to leave a message and no root, so a caller who overlooks the return value
        // still gets no node to walk.
        EXPECT_FALSE(loader.getLastError().empty()) << c.what;
        EXPECT_EQ(loader.GetRootMarmotNode(), nullptr) << c.what;
    }
}

}  // namespace
