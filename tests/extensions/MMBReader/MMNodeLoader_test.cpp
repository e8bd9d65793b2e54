// What the node loaders do with each property: the base handlers, custom
// properties, the core loaders' names, and properties of unknown types.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBValue.h"
#include "extensions/MMBReader/MMData.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::HeadlessHarness;

namespace {

// Filled by CustomNode::onAssignCCBCustomProperty with the text describe() makes. Being keyed by
// name, it holds one entry per property, and a later value for the same name replaces the earlier
// one.
std::map<std::string, std::string> g_custom;
// Names passed to CustomNodeLoader's hook, in call order. A vector keeps repeats, so a property
// handed over twice would show as two entries.
std::vector<std::string> g_unknown;

// Puts the value's type in front of its text, so an expectation fails on a wrong type as well as
// on a wrong value. Floats go through std::to_string, which prints six decimals: 2.5 becomes
// "float 2.500000".
std::string describe(MMBValue* v)
{
    switch (v->getType()) {
    case kIntValue:
        return "int " + std::to_string(v->getIntValue());
    case kFloatValue:
        return "float " + std::to_string(v->getFloatValue());
    case kBoolValue:
        return std::string("bool ") + (v->getBoolValue() ? "true" : "false");
    case kUnsignedCharValue:
        return "byte " + std::to_string(v->getByteValue());
    // Each type without a case above is read as a string, so a new value type needs its own case
    // to be told apart from text.
    default:
        return std::string("text ") + v->getStringValue();
    }
}

// Being a node and a member variable assigner at once is what lets this class receive its own
// custom properties. The plain MMNode used beside it in the first test is no assigner and gets
// none.
class CustomNode : public MMNode, public MMBMemberVariableAssigner {
public:
    static CustomNode* create()
    {
        CustomNode* ret = new CustomNode();
        ret->init();
        // The caller gets an autoreleased node and must retain it to keep it past the current
        // pool.
        ret->autorelease();
        return ret;
    }
    bool onAssignCCBMemberVariable(MMObject*, const char*, MMNode*) override { return false; }
    bool onAssignCCBCustomProperty(MMObject* target, const char* name, MMBValue* value) override
    {
        // The value is turned into text during the call, so the map never holds on to the reader's
        // value object.
        g_custom[name] = describe(value);
        return true;
    }
};

// Takes a property type the base does not know, consuming nothing.
class CustomNodeLoader : public MMNodeLoader {
public:
    static CustomNodeLoader* loader()
    {
        CustomNodeLoader* ret = new CustomNodeLoader();
        ret->autorelease();
        return ret;
    }

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override { return CustomNode::create(); }
    bool onHandlePropTypeUnkown(MMNode*, MMNode*, const char* name, MMBReader*) override
    {
        // Nothing is read from the reader here. The property that follows in the layout therefore
        // decodes correctly only if an unknown type carries no data of its own, which the tag
        // check in the second test confirms.
        g_unknown.push_back(name);
        return true;
    }
};

// One object plays two parts in load(): it is the reader's assigner and its node listener. The
// counts show what reached the reader's own helpers and not the node.
class RecordingAssigner : public MMBMemberVariableAssigner, public MMNodeLoaderListener {
public:
    bool onAssignCCBMemberVariable(MMObject*, const char*, MMNode*) override { return false; }
    bool onAssignCCBCustomProperty(MMObject*, const char* name, MMBValue*) override
    {
        offered.push_back(name);
        return true;
    }
    void onNodeLoaded(MMNode* node, MMNodeLoader*) override { ++loaded; }
    std::vector<std::string> offered;
    int loaded = 0;
};

class LoaderTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessHarness> harness;
    // gtest builds a new fixture object for each test, so these counts start at zero without being
    // cleared, unlike the two globals.
    RecordingAssigner assigner;

    void SetUp() override
    {
        // The globals outlive the fixture, and tests share one process, so entries from an earlier
        // test would break the exact comparisons.
        g_custom.clear();
        g_unknown.clear();
        harness.reset(new HeadlessHarness(64, 64));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // working harness. TearDown still runs.
        ASSERT_TRUE(harness->ok());
    }
    // Members are destroyed in reverse order, which would end the assigner before the harness.
    // Resetting here takes the harness down while the assigner is still alive.
    void TearDown() override { harness.reset(); }

    // Reads a root with the given children; returns the root.
    MMNode* load(const std::string& children)
    {
        // The children text is pasted between the brackets as it stands, so it must be zero or
        // more JSON objects separated by commas. The first one becomes child(root, 0).
        const std::string json = R"({"root": {"class": "MMNode", "children": [)" + children + "]}}";
        MMBDocument doc;
        std::string error;
        // This function returns a value, and gtest's ASSERT macros work only in functions
        // returning void. A failed step is reported with its error text and the load carries on,
        // so callers assert that the root is not null.
        EXPECT_TRUE(MMBLayoutJson::fromJson(json, doc, error)) << error;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(MMBLayoutWriter::write(doc, bytes, error)) << error;
        MMNodeLoaderLibrary* library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        // Must come before the read, and the name must match the "class" text in the layouts,
        // since that name selects the loader.
        library->registerCCNodeLoader("CustomNode", CustomNodeLoader::loader());
        MMData* data = new MMData(bytes.data(), bytes.size());
        // The assigner is passed twice, once for each of its interfaces. The third argument stays
        // null because these layouts bind no selectors.
        MMBReader* reader = new MMBReader(library, &assigner, nullptr, &assigner);
        // No owner is given, so any custom property has to go to the node itself or to the
        // reader's assigner.
        MMNode* root = reader->readNodeGraphFromData(data, nullptr, MMSize(64, 64));
        reader->release();
        data->release();
        return root;
    }
    // The cast is unchecked and the index must be within the children, so tests first assert that
    // the root was read. Those needing a subclass use dynamic_cast on the result.
    static MMNode* child(MMNode* root, unsigned int i) { return static_cast<MMNode*>(root->getChildren()->objectAtIndex(i)); }
};

} // namespace

// Mixes names the base handlers know (tag, visible) with names they do not. Float, String, Integer
// and Check values under unknown names arrive as custom properties, while the Byte "alpha" is
// dropped.
TEST_F(LoaderTest, UnknownNamesOfSomeTypesBecomeCustomPropertiesOfTheNode)
{
    MMNode* root = load(R"(
      {"class": "CustomNode", "properties": [
        {"name": "speed", "type": "Float", "value": 1.5},
        {"name": "label", "type": "String", "value": "north"},
        {"name": "level", "type": "Integer", "value": -4},
        {"name": "locked", "type": "Check", "value": true},
        {"name": "tag", "type": "Integer", "value": 9},
        {"name": "visible", "type": "Check", "value": false},
        {"name": "alpha", "type": "Byte", "value": 7},
        {"name": "speed", "type": "Float", "value": 2.5}]},
      {"class": "MMNode", "properties": [{"name": "speed", "type": "Float", "value": 1}]})");
    ASSERT_NE(root, nullptr);
    // "speed" is given as 1.5 and then 2.5, and the later call wins. The whole map is compared, so
    // "tag", "visible" or "alpha" turning up in it would fail the test too.
    const std::map<std::string, std::string> want = {
        {"speed", "float 2.500000"}, {"label", "text north"}, {"level", "int -4"}, {"locked", "bool true"}};
    EXPECT_EQ(g_custom, want);
    // A known name still acts on the node, although its class accepts custom properties.
    EXPECT_EQ(child(root, 0)->getTag(), 9);
    EXPECT_FALSE(child(root, 0)->isVisible());
    // A node that takes no custom properties offers them to nobody.
    EXPECT_TRUE(assigner.offered.empty());
    // The reader's listener hears of every node that is no listener itself.
    EXPECT_EQ(assigner.loaded, 3);
}

// Types 30 and 31 are written as numbers because they have no name to use. A known property comes
// last, so a hook call that upset the reading position would show up as a wrong tag.
TEST_F(LoaderTest, UnknownPropertyTypesGoToTheLoaderHookAndConsumeNothing)
{
    MMNode* root = load(R"(
      {"class": "CustomNode", "properties": [
        {"name": "future", "type": 30},
        {"name": "later", "type": 31, "platform": 3},
        {"name": "tag", "type": "Integer", "value": 12}]})");
    ASSERT_NE(root, nullptr);
    // Only "future" is expected. "later" also has an unknown type, but it is marked for platform 3
    // and must not reach the hook.
    EXPECT_EQ(g_unknown, std::vector<std::string>{"future"});
    EXPECT_EQ(child(root, 0)->getTag(), 12);
}

// Each loader is given names of its own, and the gradient also gets "anchorPoint", which has to
// pass through to the base node handling.
TEST_F(LoaderTest, LayerAndGradientLoadersTakeTheirOwnNames)
{
    MMNode* root = load(R"(
      {"class": "MMLayer", "properties": [
        {"name": "isTouchEnabled", "type": "Check", "value": true},
        {"name": "isMouseEnabled", "type": "Check", "value": true},
        {"name": "isKeyboardEnabled", "type": "Check", "value": true}]},
      {"class": "MMLayerGradient", "properties": [
        {"name": "color", "type": "Color3", "value": [1, 2, 3]},
        {"name": "startColor", "type": "Color3", "value": [10, 20, 30]},
        {"name": "vector", "type": "Point", "value": [1, 0]},
        {"name": "anchorPoint", "type": "Point", "value": [0.25, 0.75]}]})");
    ASSERT_NE(root, nullptr);
    MMLayer* layer = dynamic_cast<MMLayer*>(child(root, 0));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(g_custom.empty());

    MMLayerGradient* gradient = dynamic_cast<MMLayerGradient*>(child(root, 1));
    ASSERT_NE(gradient, nullptr);
    EXPECT_NE(gradient->getColor().r, 1);  // "color" is not a gradient loader name
    EXPECT_EQ(gradient->getStartColor().g, 20);
    EXPECT_EQ(gradient->getVector().x, 1);
    // 0.75 has an exact binary form, so plain equality is enough for this float.
    EXPECT_EQ(gradient->getAnchorPoint().y, 0.75f);
}

// The missing frame comes first in the list, so the later checks also show that a failed lookup
// does not stop the remaining properties from being applied.
TEST_F(LoaderTest, SpriteKeepsItsTextureWhenTheFrameIsMissing)
{
    MMNode* root = load(R"(
      {"class": "MMSprite", "properties": [
        {"name": "displayFrame", "type": "SpriteFrame", "value": ["", "image/none.png"]},
        {"name": "flip", "type": "Flip", "value": [true, false]},
        {"name": "opacity", "type": "Byte", "value": 90},
        {"name": "color", "type": "Color3", "value": [4, 5, 6]},
        {"name": "scale", "type": "ScaleLock", "value": [2, 0.5, 1]},
        {"name": "skew", "type": "FloatXY", "value": [3, 4]},
        {"name": "rotation", "type": "Degrees", "value": 30}]})");
    ASSERT_NE(root, nullptr);
    MMSprite* sprite = dynamic_cast<MMSprite*>(child(root, 0));
    ASSERT_NE(sprite, nullptr);
    // A sprite created with no frame serves as the reference, so the test need not know which
    // texture, if any, such a sprite has.
    MMSprite* plain = MMSprite::create();
    EXPECT_EQ(sprite->getTexture(), plain->getTexture());
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->getOpacity(), 90);
    EXPECT_EQ(sprite->getColor().b, 6);
    EXPECT_EQ(sprite->getScaleX(), 2);
    // The two scale values differ, so swapped axes would fail. The skew check below does the same
    // with 3 and 4.
    EXPECT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getSkewY(), 4);
    EXPECT_EQ(sprite->getRotation(), 30);
}

// The first label gets -7 and 9, which name no alignment, and must stay at left and top. The
// second gets 2 for both, which must come out as right and bottom, so ignoring every value would
// fail as well.
TEST_F(LoaderTest, LabelAlignmentsOutsideTheirNamesAreIgnored)
{
    MMNode* root = load(R"(
      {"class": "MMLabelTTF", "properties": [
        {"name": "horizontalAlignment", "type": "IntegerLabeled", "value": -7},
        {"name": "verticalAlignment", "type": "IntegerLabeled", "value": 9}]},
      {"class": "MMLabelTTF", "properties": [
        {"name": "horizontalAlignment", "type": "IntegerLabeled", "value": 2},
        {"name": "verticalAlignment", "type": "IntegerLabeled", "value": 2}]})");
    ASSERT_NE(root, nullptr);
    auto* odd = dynamic_cast<MMLabelTTF*>(child(root, 0));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getHorizontalAlignment(), kMMTextAlignmentLeft);
    EXPECT_EQ(odd->getVerticalAlignment(), kMMVerticalTextAlignmentTop);
    auto* named = dynamic_cast<MMLabelTTF*>(child(root, 1));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getHorizontalAlignment(), kMMTextAlignmentRight);
    EXPECT_EQ(named->getVerticalAlignment(), kMMVerticalTextAlignmentBottom);
}

// A box no int can hold draws the text unboxed (the sanitizer preset
// reported the conversion before).
TEST_F(LoaderTest, LabelBoxPastTheIntRangeDrawsTheTextUnboxed)
{
    // 4e35 fits in a float, whose limit is about 3.4e38, but lies far above the largest 32-bit
    // int, 2147483647. The height of 20 is ordinary, so the width alone makes the box unusable.
    MMNode* root = load(R"(
      {"class": "MMLabelTTF", "properties": [
        {"name": "fontName", "type": "FontTTF", "value": "Sans"},
        {"name": "fontSize", "type": "FloatScale", "value": [18, 0]},
        {"name": "dimensions", "type": "Size", "value": [4e35, 20, 0]},
        {"name": "string", "type": "Text", "value": "Hi"}]})");
    ASSERT_NE(root, nullptr);
    auto* label = dynamic_cast<MMLabelTTF*>(child(root, 0));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    // A texture wider than zero pixels shows that text was drawn and not just that an object
    // exists.
    EXPECT_GT(label->getTexture()->getPixelsWide(), 0u);
}

// -4.2e37 is a valid float but far below the smallest 32-bit int. The font definition must then
// carry size 0.
TEST_F(LoaderTest, LabelFontSizePastTheIntRangeDrawsNoText)
{
    MMNode* root = load(R"(
      {"class": "MMLabelTTF", "properties": [
        {"name": "fontName", "type": "FontTTF", "value": "Sans"},
        {"name": "fontSize", "type": "FloatScale", "value": [-4.2e37, 0]},
        {"name": "string", "type": "Text", "value": "Hi"}]})");
    ASSERT_NE(root, nullptr);
    auto* label = dynamic_cast<MMLabelTTF*>(child(root, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->_prepareTextDefinition(false).m_fontSize, 0);
    // Both values of the argument are tried, so the size has to be limited on either path.
    EXPECT_EQ(label->_prepareTextDefinition(true).m_fontSize, 0);
}

// Three labels cover the cases: colour without a size gives no stroke, colour followed by size 3
// gives a stroke, and size 3 followed by 0 takes the stroke away again.
TEST_F(LoaderTest, LabelOutlineColourWaitsForAnOutlineSize)
{
    MMNode* root = load(R"(
      {"class": "MMLabelTTF", "properties": [
        {"name": "fontName", "type": "FontTTF", "value": "Sans"},
        {"name": "fontSize", "type": "FloatScale", "value": [18, 0]},
        {"name": "string", "type": "Text", "value": "Hi"},
        {"name": "outlineColor", "type": "Color3", "value": [250, 1, 2]},
        {"name": "dimensions", "type": "Size", "value": [80, 20, 0]},
        {"name": "horizontalAlignment", "type": "IntegerLabeled", "value": 1}]},
      {"class": "MMLabelTTF", "properties": [
        {"name": "outlineColor", "type": "Color3", "value": [250, 1, 2]},
        {"name": "outlineSize", "type": "Integer", "value": 3}]},
      {"class": "MMLabelTTF", "properties": [
        {"name": "outlineColor", "type": "Color3", "value": [250, 1, 2]},
        {"name": "outlineSize", "type": "Integer", "value": 3},
        {"name": "outlineSize", "type": "Integer", "value": 0}]})");
    ASSERT_NE(root, nullptr);
    MMLabelTTF* stored = dynamic_cast<MMLabelTTF*>(child(root, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->getString(), "Hi");
    EXPECT_EQ(stored->getFontSize(), 18);
    EXPECT_STREQ(stored->getFontName(), "Sans");
    EXPECT_EQ(stored->getDimensions().width, 80);
    EXPECT_EQ(stored->getHorizontalAlignment(), static_cast<MMTextAlignment>(1));
    // The stroke is off, yet the next line finds the colour stored, so a size set later can still
    // use it.
    EXPECT_FALSE(stored->_prepareTextDefinition(false).m_stroke.m_strokeEnabled);
    EXPECT_EQ(stored->getOutlineColor().r, 250);

    MMLabelTTF* stroked = dynamic_cast<MMLabelTTF*>(child(root, 1));
    const mmFontDefinition def = stroked->_prepareTextDefinition(false);
    EXPECT_TRUE(def.m_stroke.m_strokeEnabled);
    // Size and colour arrive as separate properties, colour first, and both must end up in the one
    // definition.
    EXPECT_EQ(def.m_stroke.m_strokeSize, 3);
    EXPECT_EQ(def.m_stroke.m_strokeColor.r, 250);
    MMLabelTTF* unstroked = dynamic_cast<MMLabelTTF*>(child(root, 2));
    EXPECT_FALSE(unstroked->_prepareTextDefinition(false).m_stroke.m_strokeEnabled);
    // Integer names the label loader takes are no custom properties.
    EXPECT_TRUE(g_custom.empty());
}
