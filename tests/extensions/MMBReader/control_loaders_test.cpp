// Layouts holding control buttons, nine-slice sprites, scroll views and
// particle systems: compiled from text in the test, read through the default
// loader library, bound to their owner; a tap on the button reaches the
// owner's bound selector.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::compileLayout;

namespace {

// Stands in for the object that owns a layout. It keeps the nodes bound to it by name, supplies
// the control selector and records the presses. It is passed to read() as the owner, and the
// reader gets no other assigner or resolver.
class ControlOwner : public MMObject, public MMBMemberVariableAssigner, public MMBSelectorResolver {
public:
    ~ControlOwner() override
    {
        // Balances the retain made for each bound node. Member names within a test are distinct,
        // so each entry stands for one retain.
        for (auto& m : members) m.second->release();
    }
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        // Accepts only bindings aimed at this object; returning false says that the member was not
        // taken.
        if (target != this) return false;
        // Keeps the node alive for as long as the owner, even when the layout is never added to a
        // scene.
        node->retain();
        members[name] = node;
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(MMObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler onResolveCCBCCControlSelector(MMObject*, const char* name) override
    {
        // The handler must keep the signature (MMObject*, unsigned int) for the selector cast to
        // be valid. Any other name, such as "noSuchSelector" in the panel layout, resolves to
        // null.
        if (std::string(name) == "onPressed") return cccontrol_selector(ControlOwner::onPressed);
        return nullptr;
    }
    void onPressed(MMObject* sender, unsigned int event)
    {
        // Events are appended, so a second or unwanted call shows up in the list instead of
        // overwriting the first.
        presses.push_back(event);
        pressedBy = sender;
    }
    // Gives null both for a name that was never bound and for a node of another class, so a single
    // null check in the test covers both.
    template <class T> T* get(const char* name)
    {
        // find() adds nothing to the map. Using operator[] would insert a null node for an unknown
        // name, and the destructor would then call release on it.
        auto it = members.find(name);
        return it == members.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

    std::map<std::string, MMNode*> members;
    std::vector<unsigned int> presses;
    // Not retained, as it is only compared with the button's address.
    MMObject* pressedBy = nullptr;
};

// The container of the scroll view: 300 high against a view of 50, so there is something to scroll
// and clip. The opaque green layer fills it, which makes the clipping visible in the pixel checks.
const char* kList = R"({"root": {"class": "MMLayer", "properties": [
    {"name": "contentSize", "type": "Size", "value": [100, 300, 0]}],
  "children": [{"class": "MMLayerColor", "properties": [
    {"name": "contentSize", "type": "Size", "value": [100, 300, 0]},
    {"name": "color", "type": "Color3", "value": [0, 255, 0]},
    {"name": "opacity", "type": "Byte", "value": 255}]}]}})";

// Order matters in these lists. State 2 gets a good background and then a missing one, to show
// that the first is kept. The panel's "contentSize" differs from its "preferedSize", to show which
// of them counts. The container names "mmb/List.json", while SetUp writes the compiled
// "mmb/List.mmbi".
const char* kPanel = R"({"root": {"class": "MMLayer", "properties": [
    {"name": "contentSize", "type": "Size", "value": [200, 200, 0]}],
  "children": [
    {"class": "MMControlButton", "member": {"target": "owner", "name": "mButton"}, "properties": [
      {"name": "position", "type": "Position", "value": [60, 60, 0]},
      {"name": "preferedSize", "type": "Size", "value": [80, 40, 0]},
      {"name": "zoomOnTouchDown", "type": "Check", "value": false},
      {"name": "backgroundSpriteFrame|1", "type": "SpriteFrame", "value": ["", "image/btn.png"]},
      {"name": "backgroundSpriteFrame|2", "type": "SpriteFrame", "value": ["", "image/btn.png"]},
      {"name": "backgroundSpriteFrame|2", "type": "SpriteFrame", "value": ["", "image/missing.png"]},
      {"name": "title|1", "type": "String", "value": "OK"},
      {"name": "title|3", "type": "String", "value": "No"},
      {"name": "titleColor|2", "type": "Color3", "value": [1, 2, 3]},
      {"name": "titleTTF|1", "type": "FontTTF", "value": "Arial"},
      {"name": "titleTTFSize|1", "type": "FloatScale", "value": [18, 0]},
      {"name": "labelAnchorPoint", "type": "Point", "value": [0.25, 0.75]},
      {"name": "mmControl", "type": "BlockCCControl", "value": ["onPressed", 2, 32]},
      {"name": "mmControl", "type": "BlockCCControl", "value": ["noSuchSelector", 2, 1]}]},
    {"class": "MMControlButton", "member": {"target": "owner", "name": "mOff"}, "properties": [
      {"name": "position", "type": "Position", "value": [150, 20, 0]},
      {"name": "enabled", "type": "Check", "value": false},
      {"name": "selected", "type": "Check", "value": true},
      {"name": "visible", "type": "Check", "value": false}]},
    {"class": "MMScale9Sprite", "member": {"target": "owner", "name": "mPanel"}, "properties": [
      {"name": "position", "type": "Position", "value": [150, 60, 0]},
      {"name": "spriteFrame", "type": "SpriteFrame", "value": ["", "image/btn.png"]},
      {"name": "contentSize", "type": "Size", "value": [10, 10, 0]},
      {"name": "preferedSize", "type": "Size", "value": [64, 48, 0]},
      {"name": "insetLeft", "type": "Float", "value": 4},
      {"name": "insetTop", "type": "Float", "value": 5},
      {"name": "insetRight", "type": "Float", "value": 6},
      {"name": "insetBottom", "type": "Float", "value": 7},
      {"name": "opacity", "type": "Byte", "value": 128},
      {"name": "color", "type": "Color3", "value": [10, 20, 30]},
      {"name": "blendFunc", "type": "BlendFunc", "value": [1, 0]}]},
    {"class": "MMScrollView", "member": {"target": "owner", "name": "mScroll"}, "properties": [
      {"name": "position", "type": "Position", "value": [100, 120, 0]},
      {"name": "contentSize", "type": "Size", "value": [100, 50, 0]},
      {"name": "container", "type": "MMBFile", "value": "mmb/List.json"},
      {"name": "direction", "type": "IntegerLabeled", "value": 1},
      {"name": "clipsToBounds", "type": "Check", "value": true},
      {"name": "bounces", "type": "Check", "value": false},
      {"name": "scale", "type": "Float", "value": 1}]},
    {"class": "MMParticleSystemQuad", "member": {"target": "owner", "name": "mSparks"}, "properties": [
      {"name": "emitterMode", "type": "IntegerLabeled", "value": 0},
      {"name": "totalParticles", "type": "Integer", "value": 50},
      {"name": "life", "type": "FloatVar", "value": [2.0, 0.5]},
      {"name": "speed", "type": "FloatVar", "value": [30, 3]},
      {"name": "gravity", "type": "Point", "value": [0, -10]},
      {"name": "startColor", "type": "Color4FVar", "value": [1, 0.5, 0, 1, 0.1, 0.2, 0.3, 0]},
      {"name": "emissionRate", "type": "Float", "value": 25},
      {"name": "blendFunc", "type": "BlendFunc", "value": [770, 1]}]}
  ]}})";

// Each test starts with a running empty scene in a 200 x 200 window, a new owner, and the image
// and compiled layouts in a temporary resource set.
class ControlLoadersTest : public ::testing::Test {
protected:
    std::unique_ptr<test::ResourceFixture> files;
    std::unique_ptr<test::HeadlessHarness> harness;
    // The fixture holds no reference of its own, so this is usable only while the harness keeps
    // the scene running.
    MMScene* scene = nullptr;
    // Created with new, so the fixture owns one reference and TearDown gives it back.
    ControlOwner* owner = nullptr;

    void SetUp() override
    {
        files.reset(new test::ResourceFixture());
        harness.reset(new test::HeadlessHarness(200, 200));
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);
        owner = new ControlOwner();
        // A red 20 x 20 image. The width of 20 is what the test later looks for in the button's
        // pressed background.
        files->writeResource("image/btn.png", test::encodePng(test::solidRGBA(20, 20, 255, 0, 0, 255), 20, 20, true));
        // The panel refers to this layout, so both files have to be in place before the panel is
        // read.
        files->writeResource("mmb/List.mmbi", compileLayout(kList));
        files->writeResource("mmb/Panel.mmbi", compileLayout(kPanel));
    }
    void TearDown() override
    {
        // The button's callback points at the owner, so the nodes leave the scene and a frame runs
        // before the owner is released. Releasing the owner then drops the last references it
        // holds on bound nodes.
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        owner->release();
        // The caches are shared across tests. They are emptied while the harness still exists, so
        // that no texture outlives the harness or carries over into the next test.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        // The resource files go last, in the reverse of the order used in SetUp.
        files.reset();
    }
    // The file is named without an extension: "mmb/Panel" finds the "mmb/Panel.mmbi" written in
    // SetUp. The returned root is not the caller's to release; a test that wants it on screen adds
    // it to the scene.
    MMNode* read(const char* file)
    {
        MMBReader* reader = new MMBReader(MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary());
        MMNode* node = reader->readNodeGraphFromFile(file, owner);
        reader->release();
        return node;
    }
};

} // namespace

// Works in two stages. The properties are checked on the loaded nodes first, then the root joins
// the running scene for the tap and the pixel checks, which need real frames.
TEST_F(ControlLoadersTest, LayoutWithControlsNineSliceScrollViewAndParticlesLoadsAndBinds)
{
    MMNode* root = read("mmb/Panel");
    ASSERT_NE(root, nullptr);

    MMControlButton* button = owner->get<MMControlButton>("mButton");
    // Null here would mean that the member was not bound or that the node is not a button.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), root);
    EXPECT_EQ(button->getPreferredSize().width, 80);
    EXPECT_EQ(button->getPreferredSize().height, 40);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    ASSERT_NE(button->getTitleForState(MMControlStateNormal), nullptr);
    EXPECT_STREQ(button->getTitleForState(MMControlStateNormal)->getCString(), "OK");
    // "|3" is the disabled state, 4.
    ASSERT_NE(button->getTitleForState(MMControlStateDisabled), nullptr);
    EXPECT_STREQ(button->getTitleForState(MMControlStateDisabled)->getCString(), "No");
    // The suffix "|2" selects the highlighted state. Blue is the third number of [1, 2, 3].
    EXPECT_EQ(button->getTitleColorForState(MMControlStateHighlighted).b, 3);
    EXPECT_STREQ(button->getTitleTTFForState(MMControlStateNormal), "Arial");
    EXPECT_EQ(button->getTitleTTFSizeForState(MMControlStateNormal), 18);
    EXPECT_EQ(button->getLabelAnchorPoint().x, 0.25f);
    // The missing frame left state 2 with the frame given before it.
    MMScale9Sprite* pressed = button->getBackgroundSpriteForState(MMControlStateHighlighted);
    ASSERT_NE(pressed, nullptr);
    // 20 is the width of btn.png.
    EXPECT_EQ(pressed->getOriginalSize().width, 20);

    MMControlButton* off = owner->get<MMControlButton>("mOff");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isEnabled());
    // "selected" follows "enabled" in the layout, and the state must still be plain disabled
    // afterwards.
    EXPECT_EQ(off->getState(), static_cast<MMControlState>(MMControlStateDisabled));
    EXPECT_TRUE(off->isSelected());
    EXPECT_FALSE(off->isVisible());  // "visible" reaches the node loader

    MMScale9Sprite* panel = owner->get<MMScale9Sprite>("mPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize().width, 64);  // "contentSize" ignored
    EXPECT_EQ(panel->getContentSize().height, 48);
    // The four insets are all different, 4 to 7, so two swapped sides cannot go unnoticed.
    EXPECT_EQ(panel->getInsetLeft(), 4);
    EXPECT_EQ(panel->getInsetTop(), 5);
    EXPECT_EQ(panel->getInsetRight(), 6);
    EXPECT_EQ(panel->getInsetBottom(), 7);
    EXPECT_EQ(panel->getOpacity(), 128);
    EXPECT_EQ(panel->getColor().g, 20);

    MMScrollView* scroll = owner->get<MMScrollView>("mScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize().width, 100);  // the layout's content size is the view
    EXPECT_EQ(scroll->getViewSize().height, 50);
    EXPECT_EQ(scroll->getContentSize().height, 300);  // the container's, from the sub-layout
    // The single child is the green layer, which shows that the sub-layout's nodes were read along
    // with its size.
    EXPECT_EQ(scroll->getContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(scroll->getDirection(), kMMScrollViewDirectionVertical);
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_TRUE(scroll->isClippingToBounds());
    // The view height less the container height: 50 - 300 = -250, at scale 1.
    EXPECT_EQ(scroll->minContainerOffset().y, -250);

    MMParticleSystemQuad* sparks = owner->get<MMParticleSystemQuad>("mSparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTotalParticles(), 50u);
    EXPECT_EQ(sparks->getLife(), 2.0f);
    // A FloatVar holds the base value and then its variance, so [2.0, 0.5] gives life 2 with a
    // variance of 0.5.
    EXPECT_EQ(sparks->getLifeVar(), 0.5f);
    EXPECT_EQ(sparks->getSpeedVar(), 3.0f);
    EXPECT_EQ(sparks->getGravity().y, -10);
    // The eight numbers are the colour followed by its variance, so green's variance is the sixth,
    // 0.2. It has no exact binary form, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(sparks->getStartColorVar().g, 0.2f);
    EXPECT_EQ(sparks->getEmissionRate(), 25);
    EXPECT_EQ(sparks->getBlendFunc().dst, 1u);

    // A tap on the button calls the bound selector for touch-up-inside only;
    // the unresolved callback registered nothing.
    scene->addChild(root);
    harness->frame(1.0 / 60);
    // Mouse positions count down from the top, while layout positions count up from the bottom.
    // The button at y = 60 in a window 200 high is therefore hit at 200 - 60 = 140.
    harness->mouseDown(60, 200 - 60);
    harness->mouseUp(60, 200 - 60);
    // Exactly one entry shows that the press itself did not call the handler and that the release
    // called it once, with event 32.
    EXPECT_EQ(owner->presses, std::vector<unsigned int>{32});
    EXPECT_EQ(owner->pressedBy, button);

    // The scroll view clips its container (green) to its 100 x 50 window at (100, 120).
    harness->frame(1.0 / 60);
    // Pixel rows count up from the bottom here, unlike the mouse. The window covers y from 120 to
    // 170, so 145 is inside it and 175 is just above. The container reaches past 175, so only
    // clipping keeps green out. Index 1 is the green channel.
    EXPECT_EQ(harness->pixel(150, 145)[1], 255);
    EXPECT_EQ(harness->pixel(150, 175)[1], 0);
}

TEST_F(ControlLoadersTest, ScrollDirectionsOutsideTheirNamesAreIgnored)
{
    // 7 and -2 name no direction. 0 is valid and proves that the property is applied at all.
    for (int value : {7, -2, 0}) {
        const std::string name = "Dir" + std::to_string(value);
        // The value goes into the file name and the member name, giving Dir7, Dir-2 and Dir0, so
        // each round reads its own layout and binds its own entry in the owner.
        files->writeResource("mmb/" + name + ".mmbi", compileLayout(R"({"root": {"class": "MMScrollView",
          "member": {"target": "owner", "name": ")" + name + R"("}, "properties": [
            {"name": "direction", "type": "IntegerLabeled", "value": )" + std::to_string(value) + "}]}})"));
        ASSERT_NE(read(("mmb/" + name).c_str()), nullptr) << value;
        // The scroll view is the root of its layout, so this also relies on a root node being
        // bound like any child.
        MMScrollView* scroll = owner->get<MMScrollView>(name.c_str());
        ASSERT_NE(scroll, nullptr);
        // An ignored value leaves the view scrolling both ways, the direction it has without the
        // property.
        EXPECT_EQ(scroll->getDirection(), value == 0 ? kMMScrollViewDirectionHorizontal : kMMScrollViewDirectionBoth)
            << value;
    }
}

// Covers a digit out of range, an empty suffix, two digits and no suffix. "title|12" matters
// because reading just its first digit would set the title of state 1.
TEST_F(ControlLoadersTest, StateSuffixesOtherThanOneToThreeReachTheBaseHandlers)
{
    files->writeResource("mmb/Odd.mmbi", compileLayout(R"({"root": {"class": "MMControlButton",
      "member": {"target": "owner", "name": "mButton"}, "properties": [
        {"name": "title|4", "type": "String", "value": "four"},
        {"name": "title|", "type": "String", "value": "none"},
        {"name": "title|12", "type": "String", "value": "twelve"},
        {"name": "title", "type": "String", "value": "plain"},
        {"name": "titleColor|0", "type": "Color3", "value": [1, 2, 3]}]}})"));
    MMNode* root = read("mmb/Odd");
    ASSERT_NE(root, nullptr);
    MMControlButton* button = owner->get<MMControlButton>("mButton");
    // The bound member and the returned root must be the same object, as the layout holds a single
    // node.
    ASSERT_EQ(button, root);
    // These are the state values that suffixes 1 to 3 stand for; the disabled state is 4, not 3.
    for (MMControlState state : {1u, 2u, 4u}) {
        MMString* title = button->getTitleForState(state);
        // A state without a title may give null or an empty string, and both pass. Any of the
        // layout's texts, such as "four", would fail.
        EXPECT_STREQ(title ? title->getCString() : "", "") << state;
    }

    MMNodeLoaderLibrary* library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    // The default library must know each of these classes without any registration by the test.
    for (const char* name : {"MMControlButton", "MMScale9Sprite", "MMScrollView", "MMParticleSystemQuad"})
        EXPECT_NE(library->getCCNodeLoader(name), nullptr) << name;
    // A class name with no loader gives null. The base class MMControl has none of its own, so a
    // layout cannot name it directly.
    EXPECT_EQ(library->getCCNodeLoader("MMControl"), nullptr);
}
