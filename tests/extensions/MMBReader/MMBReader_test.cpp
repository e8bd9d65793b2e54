// The layout reader: a screen with a nested layout, an owner with bound
// members and a menu selector, custom classes, and a timeline that plays by
// itself; malformed files give no node.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/MMBReader/MMBAnimationManager.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMBSequence.h"
#include "extensions/MMBReader/MMBSoundEffect.h"
#include "extensions/MMBReader/MMBValue.h"
#include "extensions/MMBReader/MMData.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/FntFixture.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::HeadlessHarness;
using marmot::test::ResourceFixture;
using marmot::test::compileLayout;

namespace {

// The shared log of sounds, callbacks and taps in the order they happen. SetUp clears it, and
// tests compare it as a whole vector, so an extra, missing or reordered entry fails.
std::vector<std::string> g_events;

// Stands in for the sound player: SetUp installs it with setEffectPlayer and TearDown takes it out
// again. The "sound:" prefix keeps its entries apart from the "cb:" entries of the timeline
// callbacks in the same log.
void recordSound(const char* file)
{
    g_events.push_back(std::string("sound:") + file);
}

// Keeps the nodes it is given, by member name.
class Members {
public:
    // Gives back the one reference that keep() took for each name still in the map. A caller that
    // empties the map by hand must release the nodes itself first.
    ~Members()
    {
        for (auto& m : nodes) m.second->release();
    }
    void keep(const char* name, MMNode* node)
    {
        // Retained before the old entry is released: if the same node is kept again under its
        // name, releasing first could drop its last reference and leave a dead pointer in the map.
        node->retain();
        auto it = nodes.find(name);
        // A name bound twice keeps the later node only, and the earlier one's reference is
        // returned here so that the map holds exactly one per entry.
        if (it != nodes.end()) it->second->release();
        nodes[name] = node;
    }
    // Returns a borrowed pointer, or null for a name that was not bound. It uses find() and not
    // the index operator, which would insert a null entry that the destructor would then call
    // release() on and that would spoil the checks for an empty map.
    MMNode* get(const char* name) const
    {
        auto it = nodes.find(name);
        return it == nodes.end() ? nullptr : it->second;
    }
    std::map<std::string, MMNode*> nodes;
};

// The object that read() passes as the layout's owner. It answers for members and selectors whose
// target is "owner" and holds what it accepts in `members` until TearDown releases it, so the
// tests can look at bound nodes by name.
class Owner : public MMObject, public MMBMemberVariableAssigner, public MMBSelectorResolver {
public:
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        // Returning false hands the binding on: the reader then asks the assigner it was
        // constructed with. "mDecline" is turned down on purpose, so that this second step can be
        // seen in ReaderAssigner::names.
        if (target != this || std::string(name) == "mDecline") return false;
        members.keep(name, node);
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject* target, const char* name) override
    {
        // Only the name decides here, not the target. The layouts must use exactly these
        // spellings, since any other name gives a null selector.
        if (std::string(name) == "onTapped") return menu_selector(Owner::onTapped);
        return nullptr;
    }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(MMObject* target, const char* name) override
    {
        // These two names are the owner callbacks in kScreen: onQuarter at 0.2 s of the first
        // sequence and onLoopStart at 0.1 s of the second. onHalf is targeted at the root and is
        // resolved by ScreenLayer instead.
        if (std::string(name) == "onQuarter") return callfuncN_selector(Owner::onQuarter);
        if (std::string(name) == "onLoopStart") return callfuncN_selector(Owner::onLoopStart);
        return nullptr;
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(MMObject*, const char*) override { return nullptr; }

    void onTapped(MMObject* sender)
    {
        g_events.push_back("tap");
        // Borrowed, not retained: it is only compared with the button's pointer, which `members`
        // keeps alive.
        tappedBy = sender;
    }
    void onQuarter(MMNode* node) { g_events.push_back("cb:onQuarter"); }
    void onLoopStart(MMNode* node) { g_events.push_back("cb:onLoopStart"); }

    Members members;
    MMObject* tappedBy = nullptr;
};

// The reader's own assigner: asked when the target declines.
class ReaderAssigner : public MMBMemberVariableAssigner {
public:
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        // Only the name is recorded. The node is not retained, so this object can live on the
        // test's stack without a say in the node's lifetime. Returning true reports the binding as
        // taken.
        names.push_back(name);
        return true;
    }
    std::vector<std::string> names;
};

// The screen's own class, made through its loader, bound as document root.
class ScreenLayer : public MMLayer, public MMBMemberVariableAssigner, public MMBSelectorResolver,
                    public MMNodeLoaderListener {
public:
    // The caller gets an autoreleased object, the form in which createCCNode below hands it on.
    // Whoever needs it for longer must retain it or add it to a parent.
    static ScreenLayer* create()
    {
        ScreenLayer* ret = new ScreenLayer();
        ret->init();
        ret->autorelease();
        return ret;
    }
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        // Accepts only bindings aimed at this very object, so it answers for "root" members of its
        // own document and not for those of the owner or of a nested layout's root.
        if (target != this) return false;
        members.keep(name, node);
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(MMObject* target, const char* name) override
    {
        if (std::string(name) == "onHalf") return callfuncN_selector(ScreenLayer::onHalf);
        return nullptr;
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(MMObject*, const char*) override { return nullptr; }
    // Counts the children at the moment the listener is told that the node is loaded. For kScreen
    // the test expects 5, which shows that the children are attached before this call and not
    // after it.
    void onNodeLoaded(MMNode* node, MMNodeLoader*) override { childrenWhenLoaded = static_cast<int>(getChildrenCount()); }

    void onHalf(MMNode* node)
    {
        g_events.push_back("cb:onHalf");
        // The node that the callback was sent with, borrowed. The test compares it with the root
        // to see that a callback targeted at "root" also receives the root.
        halfNode = node;
    }

    Members members;
    // Starts at -1, so a listener that was never called can be told from one that was called with
    // no children.
    int childrenWhenLoaded = -1;
    MMNode* halfNode = nullptr;
};

// Changes only which node is made. Reading the properties is left to MMLayerLoader, so
// "ScreenLayer" in a layout takes the same properties as a plain layer. The class name is tied to
// this loader in screenLibrary().
class ScreenLayerLoader : public MMLayerLoader {
public:
    static ScreenLayerLoader* loader()
    {
        ScreenLayerLoader* ret = new ScreenLayerLoader();
        ret->autorelease();
        return ret;
    }

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override { return ScreenLayer::create(); }
};

// Root class of the nested layout; takes custom properties.
class BadgeNode : public MMNode, public MMBMemberVariableAssigner, public MMNodeLoaderListener {
public:
    static BadgeNode* create()
    {
        BadgeNode* ret = new BadgeNode();
        ret->init();
        ret->autorelease();
        return ret;
    }
    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        if (target != this) return false;
        members.keep(name, node);
        return true;
    }
    bool onAssignCCBCustomProperty(MMObject* target, const char* name, MMBValue* value) override
    {
        // Keeps each value as text so that one map serves both kinds: the string "gold" stays as
        // it is, and the integer 3 becomes "3". Anything that is not a string goes through
        // getIntValue(). A repeated name overwrites the earlier value.
        custom[name] = value->getType() == kStringValue ? std::string(value->getStringValue())
                                                         : std::to_string(value->getIntValue());
        return true;
    }
    void onNodeLoaded(MMNode*, MMNodeLoader*) override { loaded = true; }

    Members members;
    std::map<std::string, std::string> custom;
    bool loaded = false;
};

// Makes a BadgeNode for the class name "BadgeNode". The layout's "stars" and "title" are then no
// properties of a plain node and arrive in onAssignCCBCustomProperty.
class BadgeNodeLoader : public MMNodeLoader {
public:
    static BadgeNodeLoader* loader()
    {
        BadgeNodeLoader* ret = new BadgeNodeLoader();
        ret->autorelease();
        return ret;
    }

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override { return BadgeNode::create(); }
};

// The layout nested in kScreen. Its own 0.2 s sequence turns mIcon from 10 to 30 degrees while the
// layout's value is 0, so a rotation of 30 can only come from this document's timeline. "caption"
// is declared here as an extra property with the value "inner", which lets the including file
// replace it.
const char* kBadge = R"({
  "version": 5,
  "sequences": [{"id": 0, "name": "Pulse", "duration": 0.2, "chainedId": -1}],
  "autoPlay": 0,
  "root": {"class": "BadgeNode",
    "properties": [
      {"name": "contentSize", "type": "Size", "value": [20, 20, 0]},
      {"name": "stars", "type": "Integer", "value": 3},
      {"name": "title", "type": "String", "value": "gold"}],
    "extraProperties": [{"name": "caption", "type": "String", "value": "inner"}],
    "children": [{"class": "MMNode", "member": {"target": "root", "name": "mIcon"},
      "animations": [{"sequence": 0, "properties": [{"name": "rotation", "type": "Degrees",
        "keyframes": [{"time": 0, "easing": 1, "value": 10}, {"time": 0.2, "easing": 1, "value": 30}]}]}],
      "properties": [{"name": "rotation", "type": "Degrees", "value": 0}]}]}
})";

// The main layout. Sequence 0 lasts 1 s and chains to sequence 1, which lasts 0.5 s and chains to
// nothing (-1). Static values differ from the keyframes on purpose: position 5, 6 against 0, 0 to
// 100, 50, opacity 255 against 0 to 200. The tests can therefore tell which of the two is showing.
// Position, rotation, opacity and color are animated only in sequence 0 and scale only in sequence
// 1. The root has five children, each of which has or holds a bound member.
const char* kScreen = R"({
  "version": 5,
  "sequences": [
    {"id": 0, "name": "Intro", "duration": 1, "chainedId": 1,
     "callbacks": [{"time": 0.2, "name": "onQuarter", "target": "owner"}, {"time": 0.5, "name": "onHalf", "target": "root"}],
     "sounds": [{"time": 0.3, "file": "sfx/a.ogg", "pitch": 1, "pan": 0, "gain": 1},
                {"time": 0.6, "file": "sfx/b.ogg", "pitch": 1, "pan": 0, "gain": 1}]},
    {"id": 1, "name": "Loop", "duration": 0.5, "chainedId": -1,
     "callbacks": [{"time": 0.1, "name": "onLoopStart", "target": "owner"}]}],
  "autoPlay": 0,
  "root": {"class": "ScreenLayer",
    "properties": [{"name": "contentSize", "type": "Size", "value": [100, 100, 0]}],
    "children": [
      {"class": "MMNode", "member": {"target": "owner", "name": "mBadge"},
       "animations": [
         {"sequence": 0, "properties": [
           {"name": "position", "type": "Position", "keyframes": [
             {"time": 0, "easing": 1, "value": [0, 0]}, {"time": 0.5, "easing": 1, "value": [100, 50]}]},
           {"name": "rotation", "type": "Degrees", "keyframes": [
             {"time": 0, "easing": 1, "value": 0}, {"time": 0.5, "easing": 2, "easingOpt": 2, "value": 90}]}]},
         {"sequence": 1, "properties": [
           {"name": "scale", "type": "ScaleLock", "keyframes": [
             {"time": 0, "easing": 1, "value": [1, 1]}, {"time": 0.25, "easing": 1, "value": [2, 3]}]}]}],
       "properties": [
         {"name": "position", "type": "Position", "value": [5, 6, 0]},
         {"name": "rotation", "type": "Degrees", "value": 0},
         {"name": "scale", "type": "ScaleLock", "value": [1, 1, 0]},
         {"name": "tag", "type": "Integer", "value": 5}]},
      {"class": "MMLayerColor", "member": {"target": "root", "name": "mShade"},
       "animations": [{"sequence": 0, "properties": [
         {"name": "opacity", "type": "Byte", "keyframes": [
           {"time": 0, "easing": 1, "value": 0}, {"time": 0.5, "easing": 1, "value": 200}]},
         {"name": "color", "type": "Color3", "keyframes": [
           {"time": 0, "easing": 1, "value": [0, 0, 0]}, {"time": 0.5, "easing": 1, "value": [255, 128, 0]}]}]}],
       "properties": [
         {"name": "contentSize", "type": "Size", "value": [50, 50, 1]},
         {"name": "opacity", "type": "Byte", "value": 255},
         {"name": "color", "type": "Color3", "value": [9, 9, 9]}]},
      {"class": "MMBFile", "member": {"target": "owner", "name": "mBadgeFile"},
       "properties": [
         {"name": "position", "type": "Position", "value": [30, 40, 0]},
         {"name": "mmbFile", "type": "MMBFile", "value": "mmb/Badge.json"}],
       "extraProperties": [
         {"name": "caption", "type": "String", "value": "outer"},
         {"name": "other", "type": "String", "value": "ignored"}]},
      {"class": "MMMenu", "properties": [{"name": "position", "type": "Position", "value": [0, 0, 0]}],
       "children": [{"class": "MMMenuItemImage", "member": {"target": "owner", "name": "mButton"},
         "properties": [
           {"name": "position", "type": "Position", "value": [50, 50, 0]},
           {"name": "normalSpriteFrame", "type": "SpriteFrame", "value": ["", "image/btn.png"]},
           {"name": "block", "type": "Block", "value": ["onTapped", 2]}]}]},
      {"class": "MMNode", "member": {"target": "owner", "name": "mDecline"}, "properties": []}
    ]}
})";

// Sets up a 100 x 100 window without a display, a temporary resource folder, a running scene and
// an owner. The pointers to the scene and the owner are raw: the test never releases the scene
// itself, while the owner is made with new in SetUp and released in TearDown.
class MMBReaderTest : public ::testing::Test {
protected:
    std::unique_ptr<ResourceFixture> files;
    std::unique_ptr<HeadlessHarness> harness;
    MMScene* scene = nullptr;
    Owner* owner = nullptr;

    void SetUp() override
    {
        g_events.clear();
        // The resource folder is made before the harness and, in TearDown, dropped after it, so it
        // exists for as long as the engine may look for files.
        files.reset(new ResourceFixture());
        harness.reset(new HeadlessHarness(100, 100));
        // A fatal check: without a working harness, the director used in the next lines can't be
        // relied on, and the test body is skipped.
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        // One frame lets the director take up the scene, so that a layout added by a test joins a
        // scene that is already running.
        harness->frame(1.0 / 60);
        owner = new Owner();
        MMBSoundEffect::setEffectPlayer(recordSound);
        // A 20 x 20 opaque red picture. The button in kScreen uses it, and so do the tests that
        // need a texture other than the font's page or a picture of known width.
        files->writeResource("image/btn.png",
                             marmot::test::encodePng(marmot::test::solidRGBA(20, 20, 255, 0, 0, 255), 20, 20, true));
    }
    void TearDown() override
    {
        // The order matters from here on. Sounds are unhooked first, then the nodes leave the
        // scene with cleanup, which stops their actions, and only then is the owner released,
        // because a running timeline could still call its selectors.
        MMBSoundEffect::setEffectPlayer(nullptr);
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        owner->release();
        // The caches are emptied while the harness still stands, since the textures they hold
        // belong to its graphics state. This also keeps frames and textures of one test from being
        // found by the next.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        files.reset();
    }

    // The default loaders plus the two custom classes. The names must match the "class" fields of
    // the layouts exactly: the reader refuses a file with a class that has no loader.
    MMNodeLoaderLibrary* screenLibrary()
    {
        MMNodeLoaderLibrary* library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        library->registerCCNodeLoader("ScreenLayer", ScreenLayerLoader::loader());
        library->registerCCNodeLoader("BadgeNode", BadgeNodeLoader::loader());
        return library;
    }

    // Reads a layout file the way the game does: fresh library, reader made and dropped.
    MMNode* read(const char* file, MMBMemberVariableAssigner* assigner = nullptr)
    {
        // The reader is released before the node is handed back, so every test that uses this
        // helper also checks that the nodes and their timeline work without the reader. The
        // fixture's owner is passed each time. Tests that need no owner, or need the reader
        // afterwards, build their own.
        MMBReader* reader = new MMBReader(screenLibrary(), assigner);
        MMNode* node = reader->readNodeGraphFromFile(file, owner);
        reader->release();
        return node;
    }

    void run(double seconds)
    {
        // Rounds to the nearest whole frame, since a product that falls just below a whole number
        // would otherwise lose one. For 0.8 s this is 48 + 0.5, cut to 48 frames of 1/60 s.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        harness->frames(frames, 1.0 / 60);
    }
};

} // namespace

TEST_F(MMBReaderTest, ScreenWithNestedLayoutBindsPlaysAndChains)
{
    // kScreen names this file as "mmb/Badge.json" while it is stored as Badge.mmbi, so finding it
    // also shows that the reader replaces the extension written in the layout.
    files->writeResource("mmb/Badge.mmbi", compileLayout(kBadge));
    files->writeResource("mmb/Screen.mmbi", compileLayout(kScreen));
    ReaderAssigner fallback;

    // The extension is optional.
    MMNode* root = read("mmb/Screen", &fallback);
    ASSERT_NE(root, nullptr);

    // Custom class lookup: the root and the nested root are the registered classes.
    ScreenLayer* screen = dynamic_cast<ScreenLayer*>(root);
    ASSERT_NE(screen, nullptr);
    // Five counts the nested layout and the declined node too: a nested file stands as one child,
    // and declining a member doesn't remove its node.
    EXPECT_EQ(screen->childrenWhenLoaded, 5);
    // The member written on the MMBFile node is bound to the root of the nested file and not to a
    // placeholder, which is why the cast to BadgeNode succeeds.
    BadgeNode* badge = dynamic_cast<BadgeNode*>(owner->members.get("mBadgeFile"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->loaded);
    EXPECT_EQ(badge->getParent(), root);
    // kBadge sets no position of its own, so 30, 40 come from the MMBFile node in the outer file:
    // what is set on the placeholder is carried over to the nested root.
    EXPECT_EQ(badge->getPosition().x, 30);
    EXPECT_EQ(badge->getPosition().y, 40);
    // "root" inside the nested file means the nested root: mIcon is bound to the badge and not to
    // the screen.
    EXPECT_NE(badge->members.get("mIcon"), nullptr);
    // Custom properties reach the node; the outer file's extra property only
    // when the nested root declared it.
    EXPECT_EQ(badge->custom["stars"], "3");
    EXPECT_EQ(badge->custom["title"], "gold");
    EXPECT_EQ(badge->custom["caption"], "outer");
    // Asked with count(), because reading through the index operator would create the entry.
    // "other" is written in the outer file, but kBadge doesn't list it among its extra properties,
    // so it is dropped.
    EXPECT_EQ(badge->custom.count("other"), 0u);

    // Members: owner's, the root's, and a declined one handed to the reader's assigner.
    MMNode* badgeNode = owner->members.get("mBadge");
    ASSERT_NE(badgeNode, nullptr);
    EXPECT_EQ(badgeNode->getTag(), 5);
    MMLayerColor* shade = dynamic_cast<MMLayerColor*>(screen->members.get("mShade"));
    ASSERT_NE(shade, nullptr);
    // The size is written as 50, 50 with unit 1, percent of the container: 50 % of the root's 100
    // is 50.
    EXPECT_EQ(shade->getContentSize().width, 50);
    MMMenuItemImage* button = dynamic_cast<MMMenuItemImage*>(owner->members.get("mButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(owner->members.get("mDecline"), nullptr);
    // Exactly one name: the reader's assigner is asked only after the target has said no, so
    // members that were accepted don't show up here.
    EXPECT_EQ(fallback.names, std::vector<std::string>{"mDecline"});

    // Each document's root carries its own timeline; no other node has a user object.
    MMBAnimationManager* manager = dynamic_cast<MMBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    MMBAnimationManager* badgeManager = dynamic_cast<MMBAnimationManager*>(badge->getUserObject());
    ASSERT_NE(badgeManager, nullptr);
    // The nested file has its own manager, so its sequence 0 and the screen's sequence 0 are
    // separate timelines and can play at the same time.
    EXPECT_NE(manager, badgeManager);
    EXPECT_EQ(badgeNode->getUserObject(), nullptr);
    EXPECT_EQ(shade->getUserObject(), nullptr);
    // The auto-play sequence is already the running one when the read returns, before the root is
    // in a scene or a frame has passed.
    EXPECT_EQ(manager->getRunningSequence()->getSequenceId(), 0);

    // The first keyframes hold at once (tween 0).
    EXPECT_EQ(shade->getOpacity(), 0);
    // 0 is the first keyframe's x. The layout's own value is 5, which would still show if
    // auto-play waited for the first frame.
    EXPECT_EQ(badgeNode->getPosition().x, 0);

    // No frame has run since the file was read, so the timeline's clock in effect starts here and
    // the times below count from this line.
    scene->addChild(root);
    // 48 frames, or 0.8 s: past the last keyframe at 0.5 s and the last sound at 0.6 s, but before
    // the sequence ends at 1 s and the next one changes the values.
    run(0.8);
    // Keyframe values reached.
    EXPECT_NEAR(badgeNode->getPosition().x, 100, 1e-3);
    EXPECT_NEAR(badgeNode->getPosition().y, 50, 1e-3);
    EXPECT_NEAR(badgeNode->getRotation(), 90, 1e-3);
    EXPECT_EQ(shade->getOpacity(), 200);
    EXPECT_EQ(shade->getColor().r, 255);
    EXPECT_EQ(shade->getColor().g, 128);
    EXPECT_EQ(shade->getColor().b, 0);
    // The badge's own sequence ended at 0.2 s. Its last keyframe stays in force, since nothing is
    // chained after it.
    EXPECT_NEAR(badge->members.get("mIcon")->getRotation(), 30, 1e-3);
    // Callbacks and sounds in time order; the root's callback gets the root.
    EXPECT_EQ(g_events, (std::vector<std::string>{"cb:onQuarter", "sound:sfx/a.ogg", "cb:onHalf", "sound:sfx/b.ogg"}));
    EXPECT_EQ(screen->halfNode, root);

    // The chained sequence starts when the first completes.
    run(0.8);
    EXPECT_EQ(g_events.back(), "cb:onLoopStart");
    // The two axes have different targets, 2 and 3, so a mix-up of x and y would show.
    EXPECT_NEAR(badgeNode->getScaleX(), 2, 1e-3);
    EXPECT_NEAR(badgeNode->getScaleY(), 3, 1e-3);
    // What the second sequence leaves alone returns to the layout's values.
    EXPECT_NEAR(badgeNode->getPosition().x, 5, 1e-3);
    EXPECT_NEAR(badgeNode->getPosition().y, 6, 1e-3);
    EXPECT_EQ(shade->getOpacity(), 255);
    EXPECT_EQ(shade->getColor().r, 9);
    // Sequence 1 has chainedId -1, so after its 0.5 s nothing follows and no sequence is left
    // running.
    EXPECT_EQ(manager->getRunningSequence(), nullptr);

    // A tap on the button calls the owner's selector.
    g_events.clear();
    // The button is at 50, 50 in a menu at 0, 0. That is the middle of the 100 x 100 window, so it
    // is the same point whether y is counted from the top or the bottom.
    harness->mouseDown(50, 50);
    harness->mouseUp(50, 50);
    EXPECT_EQ(g_events, std::vector<std::string>{"tap"});
    // The selector receives the menu item itself as the sender, not the menu around it.
    EXPECT_EQ(owner->tappedBy, button);
}

// Feeds the reader files that are damaged in different ways. Two things must hold for each one: no
// node comes back, and the owner was not given a single member, even when bindable nodes come
// before the damaged place.
TEST_F(MMBReaderTest, MalformedFilesGiveNoNodeAndBindNothing)
{
    files->writeResource("mmb/Badge.mmbi", compileLayout(kBadge));
    const std::string good = compileLayout(kScreen);

    std::string unknownClass = kScreen;
    // 14 is the length of "MMLayerColor" with its two quotes. Only the class name is swapped, so
    // the file is still well formed. The node with mBadge comes before it, so an early binding
    // would be caught by the check for an empty map.
    unknownClass.replace(unknownClass.find("\"MMLayerColor\""), 14, "\"Mystery\"");
    std::string badVersion = good;
    // The first four bytes are the magic, as the "bad magic" case shows, and the version is stored
    // right after them. Changing this one byte leaves the rest of the file valid.
    badVersion[4] = 0x1C;  // version 6

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty file", ""},
        {"bad magic", "ibmx" + good.substr(4)},
        {"version 6", badVersion},
        {"unregistered class", compileLayout(unknownClass)},
        {"includes itself", ""},
    };
    // Cuts the good file at up to 23 places spread over its length. With 2300 bytes the step is
    // 101, giving 1, 102 and so on up to 2223. Length 0 is already the "empty file" case, and n
    // stays below the full size, since the whole file would be read without fault.
    for (size_t n = 1; n < good.size(); n += good.size() / 23 + 1) {
        cases.push_back({"truncated", good.substr(0, n)});
    }
    // "mmb/Loop" includes itself.
    MMBDocument loopDoc;
    std::string error;
    ASSERT_TRUE(MMBLayoutJson::fromJson(
        R"({"root": {"class": "MMNode", "member": {"target": "owner", "name": "mLoop"},
            "children": [{"class": "MMBFile", "properties": [{"name": "mmbFile", "type": "MMBFile", "value": "mmb/Loop"}]}]}})",
        loopDoc, error));
    std::vector<uint8_t> loop;
    ASSERT_TRUE(MMBLayoutWriter::write(loopDoc, loop, error));
    files->writeResource("mmb/Loop.mmbi", std::string(loop.begin(), loop.end()));

    for (const Case& c : cases) {
        // Each case overwrites the same Bad.mmbi. The self-including file is skipped because it
        // already has its own name, which its content has to refer to.
        if (std::string(c.what) != "includes itself") files->writeResource("mmb/Bad.mmbi", c.bytes);
        // The file lookup keeps entries from the previous round. They are dropped because the same
        // name now stands for other content.
        MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        const char* file = std::string(c.what) == "includes itself" ? "mmb/Loop" : "mmb/Bad";
        MMNode* node = read(file);
        // The size is printed because all the cut files share the label "truncated", and only
        // their length tells which cut failed.
        EXPECT_EQ(node, nullptr) << c.what << " " << c.bytes.size();
        EXPECT_TRUE(owner->members.nodes.empty()) << c.what << " " << c.bytes.size();
    }

    // A missing nested file is not an error: the placeholder stays, empty.
    files->writeResource("mmb/Holder.mmbi",
                         compileLayout(R"({"root": {"class": "MMNode", "children": [{"class": "MMBFile",
                             "properties": [{"name": "mmbFile", "type": "MMBFile", "value": "mmb/Nowhere"}]}]}})"));
    MMNode* holder = read("mmb/Holder");
    ASSERT_NE(holder, nullptr);
    // The one child is the placeholder itself. Compare the self-including file above: that one is
    // refused as a whole, while a nested file that isn't found only leaves its place empty.
    EXPECT_EQ(holder->getChildrenCount(), 1u);
}

// Eight children of a 300 x 200 root, one for each unit under test: six positions, then two sizes.
// The root's width and height differ, so measuring x against the height, or y against the width,
// would give another number.
TEST_F(MMBReaderTest, PositionAndSizeUnitsFollowTheContainer)
{
    const std::string layout = compileLayout(R"({"root": {"class": "MMNode",
      "properties": [{"name": "contentSize", "type": "Size", "value": [300, 200, 0]}],
      "children": [
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [10, 30, 1]}]},
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [10, 30, 3]}]},
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [50, 25, 4]}]},
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [10, 30, 2]}]},
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [10, 30, 9]}]},
        {"class": "MMNode", "properties": [{"name": "position", "type": "Position", "value": [10, 30, 0], "platform": 2}]},
        {"class": "MMNode", "properties": [{"name": "contentSize", "type": "Size", "value": [33.5, 50, 1]}]},
        {"class": "MMNode", "properties": [{"name": "contentSize", "type": "Size", "value": [100, 50, 2]}]}
      ]}})");
    MMData* data = new MMData(reinterpret_cast<unsigned char*>(const_cast<char*>(layout.data())), layout.size());
    MMBReader* reader = new MMBReader(MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary());
    // The 640 x 960 given here is what the root is measured against. The root sets its own size in
    // plain points, and the expected values below hold only if the children use that size and not
    // this one.
    MMNode* root = reader->readNodeGraphFromData(data, nullptr, MMSize(640, 960));
    reader->release();
    data->release();
    ASSERT_NE(root, nullptr);
    // The index follows the order of "children" in the layout, which must match the order of
    // `want`.
    auto child = [&](unsigned int i) { return static_cast<MMNode*>(root->getChildren()->objectAtIndex(i)); };
    struct Pos {
        float x, y;
    };
    // Unit 1 counts y from the top: 200 - 30 = 170. Unit 3 counts x from the right: 300 - 10 =
    // 290. Unit 4 is percent: 50 % of 300 is 150, 25 % of 200 is 50. Unit 2 counts from the right
    // and the top: 290, 170. The unknown unit 9 gives 0, 0. In the last one the "platform" value
    // changes nothing, and 10, 30 stay as written.
    const Pos want[] = {{10, 170}, {290, 30}, {150, 50}, {290, 170}, {0, 0}, {10, 30}};
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(child(i)->getPosition().x, want[i].x) << i;
        EXPECT_EQ(child(i)->getPosition().y, want[i].y) << i;
    }
    // 33.5 % of 300 = 100.5, truncated.
    EXPECT_EQ(child(6)->getContentSize().width, 100);
    EXPECT_EQ(child(6)->getContentSize().height, 100);
    // Unit 2 for a size means the container less the value: 300 - 100 = 200 and 200 - 50 = 150.
    EXPECT_EQ(child(7)->getContentSize().width, 200);
    EXPECT_EQ(child(7)->getContentSize().height, 150);
}

// Needs no window or files, so it doesn't use the fixture: it looks only at the table of loaders.
TEST(MMBLoaderLibrary, DefaultLibraryKnowsTheBuiltInClassesAndKeepsTheFirstLoader)
{
    MMNodeLoaderLibrary* library = MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    for (const char* name : {"MMNode", "MMLayer", "MMLayerColor", "MMLayerGradient", "MMSprite", "MMLabelBMFont",
                             "MMLabelTTF", "MMBFile", "MMMenu", "MMMenuItemImage"}) {
        EXPECT_NE(library->getCCNodeLoader(name), nullptr) << name;
    }
    // A menu item without a picture has no loader, so a layout naming this class is treated like
    // one with an unregistered class.
    EXPECT_EQ(library->getCCNodeLoader("MMMenuItem"), nullptr);
    MMNodeLoader* first = library->getCCNodeLoader("MMNode");
    MMNodeLoader* second = MMNodeLoader::loader();
    library->registerCCNodeLoader("MMNode", second);
    // The first registration wins. A project therefore can't replace a built-in loader by
    // registering its own under the same name; it needs a class name of its own, as ScreenLayer
    // has.
    EXPECT_EQ(library->getCCNodeLoader("MMNode"), first);
    // The count of 1 is the reference from its creation: the library did not retain a loader that
    // it turned down.
    EXPECT_EQ(second->retainCount(), 1u);
}

// Three ways of reading that differ from the usual one: a version 4 file, a read without an owner,
// and a script-controlled file whose bindings are collected in lists and not made.
TEST_F(MMBReaderTest, OlderAndScriptControlledFilesAndOwnerlessReads)
{
    // Version 4: no channels in the file, and the auto-play sequence still starts.
    const std::string v4 = compileLayout(R"({"version": 4,
      "sequences": [{"id": 3, "name": "Old", "duration": 1, "chainedId": -1}], "autoPlay": 3,
      "root": {"class": "ScreenLayer", "children": [
        {"class": "MMNode", "member": {"target": "root", "name": "mChild"}},
        {"class": "MMNode", "member": {"target": "owner", "name": "mLost"}}]}})");
    files->writeResource("mmb/Old.mmbi", v4);
    MMBReader* reader = new MMBReader(screenLibrary());
    // No owner is passed here, and the name carries its extension, unlike in the other reads. Both
    // forms find the same file.
    MMNode* old = reader->readNodeGraphFromFile("mmb/Old.mmbi");
    reader->release();
    ASSERT_NE(old, nullptr);
    MMBAnimationManager* oldManager = dynamic_cast<MMBAnimationManager*>(old->getUserObject());
    ASSERT_NE(oldManager->getRunningSequence(), nullptr);
    // Null, not an empty channel: code that walks a sequence's callbacks has to allow for this
    // with older files.
    EXPECT_EQ(oldManager->getRunningSequence()->getCallbackChannel(), nullptr);
    // With no owner, an owner member binds nothing; a root member binds to the root.
    ScreenLayer* screen = dynamic_cast<ScreenLayer*>(old);
    EXPECT_NE(screen->members.get("mChild"), nullptr);
    // The file still loads: an owner member without an owner is skipped and does not land on the
    // root either.
    EXPECT_EQ(screen->members.get("mLost"), nullptr);

    // A JS-controlled file hands its bindings over as lists and does not auto-play.
    const std::string js = compileLayout(R"({"jsControlled": true,
      "sequences": [{"id": 0, "name": "A", "duration": 1, "chainedId": -1,
                     "callbacks": [{"time": 0.5, "name": "onHalf", "target": "root"}]}], "autoPlay": 0,
      "root": {"class": "MMNode", "controller": "PanelController", "children": [
        {"class": "MMNode", "controller": "", "member": {"target": "owner", "name": "mTitle"}},
        {"class": "MMNode", "controller": "", "member": {"target": "root", "name": "mBody"}}]}})");
    MMData* data = new MMData(reinterpret_cast<unsigned char*>(const_cast<char*>(js.data())), js.size());
    // This reader is kept until the lists have been checked, since the owner outlets and the
    // animation manager are asked for through it.
    reader = new MMBReader(screenLibrary());
    MMNode* root = reader->readNodeGraphFromData(data, owner, MMSize(100, 100));
    data->release();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(reader->isJSControlled());
    // An owner was passed and is able to take members, yet it is not asked: in a script-controlled
    // file the binding is left to the script.
    EXPECT_TRUE(owner->members.nodes.empty());
    ASSERT_EQ(reader->getOwnerOutletNames()->count(), 1u);
    // Names and nodes are parallel lists: entry 0 is mTitle in one and the first child in the
    // other. The second child, mBody, is bound to the root and appears in the manager's document
    // outlets instead.
    EXPECT_EQ(reader->getOwnerOutletNodes()->objectAtIndex(0), root->getChildren()->objectAtIndex(0));
    MMBAnimationManager* manager = reader->getAnimationManager();
    // The file asks for auto-play of sequence 0, but starting it is left to the script, which
    // first has to connect its callbacks.
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
    EXPECT_EQ(manager->getDocumentControllerName(), "PanelController");
    EXPECT_EQ(manager->getDocumentOutletNodes()->count(), 1u);
    ASSERT_EQ(manager->getKeyframeCallbacks()->count(), 1u);
    // Each callback is one string: a number, a colon and the name, here for the callback that the
    // layout aims at the root. A script has to split it at the colon.
    EXPECT_STREQ(static_cast<MMString*>(manager->getKeyframeCallbacks()->objectAtIndex(0))->getCString(), "1:onHalf");
    reader->release();
    // The timeline holds the root through its outlets: let go of it.
    MMBReader::cleanUpNodeGraph(root);
}

// A sprite frame can't be blended between two keyframes, so it has to switch at once when the
// later keyframe's time is reached.
TEST_F(MMBReaderTest, SpriteFramesComeFromTheSheetAndStepInTheTimeline)
{
    marmot::tools::SpriteSheetPacker packer;
    packer.addSolidFrame("a.png", 8, 8, 255, 0, 0, 255);
    // b.png is 12 high and a.png 8, so the sprite's height tells at the end which of the two is
    // showing.
    packer.addSolidFrame("b.png", 8, 12, 0, 255, 0, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(files->resourcePath("sheets"), "icons", 2));
    // The layout's own frame is b.png and the first keyframe is a.png. Seeing a.png right after
    // the read shows that the keyframe has replaced the static value. The second sprite names a
    // frame that isn't in the sheet, and the file must still be read.
    files->writeResource("mmb/Icons.mmbi", compileLayout(R"({
      "sequences": [{"id": 0, "name": "Flip", "duration": 1, "chainedId": -1}], "autoPlay": 0,
      "root": {"class": "MMNode", "children": [
        {"class": "MMSprite", "member": {"target": "owner", "name": "mIcon"},
         "animations": [{"sequence": 0, "properties": [{"name": "displayFrame", "type": "SpriteFrame", "keyframes": [
           {"time": 0, "easing": 1, "value": ["sheets/icons.plist", "a.png"]},
           {"time": 0.5, "easing": 3, "easingOpt": 2, "value": ["sheets/icons.plist", "b.png"]}]}]}],
         "properties": [{"name": "displayFrame", "type": "SpriteFrame", "value": ["sheets/icons.plist", "b.png"]}]},
        {"class": "MMSprite", "properties": [
          {"name": "displayFrame", "type": "SpriteFrame", "value": ["sheets/icons.plist", "missing.png"]}]}]}})"));
    MMNode* root = read("mmb/Icons");
    ASSERT_NE(root, nullptr);
    MMSpriteFrameCache* frames = MMSpriteFrameCache::sharedSpriteFrameCache();
    MMSprite* icon = dynamic_cast<MMSprite*>(owner->members.get("mIcon"));
    ASSERT_NE(icon, nullptr);
    // The first keyframe holds at once; the frame changes at the later keyframe.
    EXPECT_TRUE(icon->isFrameDisplayed(frames->spriteFrameByName("a.png")));
    scene->addChild(root);
    // 24 frames, 0.4 s: the keyframe at 0.5 s is still ahead, so a.png must still be showing. The
    // next run ends at 0.6 s, just past it.
    run(0.4);
    EXPECT_TRUE(icon->isFrameDisplayed(frames->spriteFrameByName("a.png")));
    run(0.2);
    EXPECT_TRUE(icon->isFrameDisplayed(frames->spriteFrameByName("b.png")));
    // The size follows the frame: the sprite takes b.png's height and not just its picture.
    EXPECT_EQ(icon->getContentSize().height, 12);
}

TEST_F(MMBReaderTest, NestedRootsAreMeasuredAgainstThePlaceholdersParent)
{
    // A nested root sized in percent takes the size of the node that holds the
    // placeholder, also as a scroll view's container (the window is 100 x 100).
    files->writeResource("mmb/Half.mmbi", compileLayout(R"({"root": {"class": "MMNode",
      "properties": [{"name": "contentSize", "type": "Size", "value": [50, 25, 1]}]}})"));
    files->writeResource("mmb/Panel.mmbi", compileLayout(R"({"root": {"class": "MMNode",
      "properties": [{"name": "contentSize", "type": "Size", "value": [300, 200, 0]}],
      "children": [
        {"class": "MMBFile", "member": {"target": "owner", "name": "mHalf"},
         "properties": [{"name": "mmbFile", "type": "MMBFile", "value": "mmb/Half"}]},
        {"class": "MMScrollView", "member": {"target": "owner", "name": "mScroll"},
         "properties": [{"name": "container", "type": "MMBFile", "value": "mmb/Half"}]}]}})"));
    MMNode* root = read("mmb/Panel");
    ASSERT_NE(root, nullptr);
    MMNode* half = owner->members.get("mHalf");
    ASSERT_NE(half, nullptr);
    // 50 % of the panel's 300 is 150 and 25 % of its 200 is 50. Measured against the 100 x 100
    // window, the result would be 50 and 25.
    EXPECT_EQ(half->getContentSize().width, 150);
    EXPECT_EQ(half->getContentSize().height, 50);
    MMNode* scroll = owner->members.get("mScroll");
    ASSERT_NE(scroll, nullptr);
    // The file gives the scroll view no size of its own. It ends up with that of its container,
    // which is itself 50 % and 25 % of the panel.
    EXPECT_EQ(scroll->getContentSize().width, 150);
    EXPECT_EQ(scroll->getContentSize().height, 50);
}

TEST_F(MMBReaderTest, PercentValuesOutsideTheIntRangeRefuseTheFile)
{
    // Percent units become whole numbers: NaN, infinities and values past the
    // int range are refused with the file instead of being converted.
    auto layout = [](unsigned int type, const char* name, float a, float b, unsigned int unit, bool animated) {
        // Builds a file with a single node that has one property of two numbers and a unit. With
        // `animated` the numbers under test go into a keyframe instead. The structures are filled
        // directly, because NaN and infinity can't be written as JSON numbers.
        MMBDocument doc;
        doc.sequences.resize(1);
        doc.sequences[0].duration = 1;
        MMBDocNode child;
        child.className = "MMNode";
        MMBDocProperty p;
        p.type = type;
        p.name = name;
        p.value = mmbEmptyValue("FFU");
        // When a keyframe is tested, the static value is a harmless 10, so a refusal can only come
        // from the keyframe.
        p.value[0].f = animated ? 10 : a;
        p.value[1].f = animated ? 10 : b;
        p.value[2].i = unit;
        child.properties.push_back(p);
        if (animated) {
            MMBDocAnimSequence seq;
            MMBDocAnimProperty anim;
            anim.name = name;
            anim.type = type;
            MMBDocKeyframe key;
            // A keyframe holds two numbers and no unit. The unit it is read with is the one in the
            // static property above, which is why that property must be there in the animated
            // cases too.
            key.value = mmbEmptyValue("FF");
            key.value[0].f = a;
            key.value[1].f = b;
            anim.keyframes.push_back(key);
            seq.properties.push_back(anim);
            child.animations.push_back(seq);
        }
        // The root is measured against the 640 x 960 the reader is given.
        doc.root = child;
        std::vector<uint8_t> bytes;
        std::string error;
        // EXPECT and not ASSERT: the fatal form returns without a value and doesn't compile in a
        // function that returns one.
        EXPECT_TRUE(MMBLayoutWriter::write(doc, bytes, error)) << error;
        return std::string(bytes.begin(), bytes.end());
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::string bytes;
        bool readable;
    };
    // Good percent values are 50 % of 640 = 320 and of 960 = 480. 1e30 % or 1e12 % of these is far
    // beyond the largest int, 2147483647. Without a percent unit the same odd numbers pass, as
    // nothing is converted. For sizes, unit 1 makes both numbers percent, unit 3 only the width
    // and unit 4 only the height, so a huge height under unit 3 is read.
    const Case cases[] = {
        {"position percent 50", layout(kMMBPropTypePosition, "position", 50, 50, 4, false), true},
        {"position percent NaN", layout(kMMBPropTypePosition, "position", nan, 50, 4, false), false},
        {"position percent 1e30", layout(kMMBPropTypePosition, "position", 50, 1e30f, 4, false), false},
        {"position NaN as read", layout(kMMBPropTypePosition, "position", nan, 50, 0, false), true},
        {"size percent -inf", layout(kMMBPropTypeSize, "contentSize", -inf, 50, 1, false), false},
        {"size width percent 1e12", layout(kMMBPropTypeSize, "contentSize", 1e12f, 50, 3, false), false},
        {"size height percent NaN", layout(kMMBPropTypeSize, "contentSize", 50, nan, 4, false), false},
        {"size height percent 1e12 unused", layout(kMMBPropTypeSize, "contentSize", 50, 1e12f, 3, false), true},
        {"keyframe percent 50", layout(kMMBPropTypePosition, "position", 50, 50, 4, true), true},
        {"keyframe percent 1e30", layout(kMMBPropTypePosition, "position", 1e30f, 50, 4, true), false},
        {"keyframe 1e30 as read", layout(kMMBPropTypePosition, "position", 1e30f, 50, 0, true), true},
    };
    for (const Case& c : cases) {
        MMData* data = new MMData(reinterpret_cast<unsigned char*>(const_cast<char*>(c.bytes.data())), c.bytes.size());
        MMBReader* reader = new MMBReader(MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary());
        MMNode* root = reader->readNodeGraphFromData(data, nullptr, MMSize(640, 960));
        reader->release();
        data->release();
        EXPECT_EQ(root != nullptr, c.readable) << c.what;
        // These roots never join a scene, so TearDown doesn't reach them, and what the reader
        // attached to them has to be taken off here.
        if (root) MMBReader::cleanUpNodeGraph(root);
    }
}

namespace {

// A label's layout as a file may carry it, past what the compiler takes: the
// children of `childrenJson` (a JSON array) under a bitmap-font label of the
// font "fonts/simple.fnt" (or none).
std::string labelLayout(const std::string& childrenJson, bool withFont)
{
    MMBDocument doc;
    std::string error;
    // The text "AB" makes the label build two glyph sprites of its own, which the count at the end
    // of the test has to include. Without a font the label has no page to compare a sprite's
    // texture with.
    const std::string font =
        withFont ? R"([{"name": "fntFile", "type": "FntFile", "value": "fonts/simple.fnt"},
                       {"name": "string", "type": "Text", "value": "AB"}])"
                 : "[]";
    EXPECT_TRUE(MMBLayoutJson::fromJson(
        R"({"root": {"class": "MMNode", "properties": )" + font + R"(, "children": )" + childrenJson + "}}", doc,
        error))
        << error;
    // The root is parsed as a plain node and renamed only afterwards, so the JSON step never sees
    // a bitmap-font label with children. The writer then stores it as it stands.
    doc.root.className = "MMLabelBMFont";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(MMBLayoutWriter::write(doc, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A bitmap-font label draws its children in its one batch: it holds sprites
// of its font's page only, and so does every sprite under it. A file that
// puts another node there (a plain node, a nested layout, a sprite holding a
// node, a sprite of another texture) is refused with a log line naming the
// file and the node, and nothing of it is bound; a label holding a sprite is
// read.
TEST_F(MMBReaderTest, ANodeABitmapFontLabelCannotHoldRefusesTheFile)
{
    // Writes the font and its page picture, simple.png. The one case that must be read uses that
    // same picture for its sprite.
    marmot::test::FntFixture::simple().write(files->resourcePath("fonts"), "simple");
    // Put into two of the cases so that there is a member that could be bound; without one, an
    // owner left empty would prove little.
    const char* const member = R"("member": {"target": "owner", "name": "mLabelChild"})";
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;  // the node named, or "" for a file that is read
    };
    // The path in the log counts children from 0: "root/0/0" is the first child of the root's
    // first child. A misplaced node is reported as a malformed layout, a sprite with the wrong
    // texture as one that can't be read.
    const Case cases[] = {
        {"a plain node", labelLayout(R"([{"class": "MMNode", "properties": [], "children": []}])", false),
         "malformed layout mmb/Label.mmbi: root/0 (MMNode) under root (MMLabelBMFont)"},
        {"a bound plain node", labelLayout(std::string(R"([{"class": "MMNode", )") + member + "}]", true),
         "malformed layout mmb/Label.mmbi: root/0 (MMNode) under root (MMLabelBMFont)"},
        {"a sprite holding a node",
         labelLayout(R"([{"class": "MMSprite", "children": [{"class": "MMNode"}]}])", true),
         "root/0/0 (MMNode) under root/0 (MMSprite): a sprite in the batch of the bitmap-font label root"},
        {"a nested layout",
         labelLayout(R"([{"class": "MMBFile", "properties": [{"name": "mmbFile", "type": "MMBFile", "value": "mmb/Badge"}]}])",
                     true),
         "root/0 (MMBFile) under root (MMLabelBMFont)"},
        {"a sprite of another texture",
         labelLayout(std::string(R"([{"class": "MMSprite", )") + member +
                         R"(, "properties": [{"name": "displayFrame", "type": "SpriteFrame", "value": ["", "image/btn.png"]}]}])",
                     true),
         "can't read layout mmb/Label.mmbi: root/0 under root (MMLabelBMFont): a sprite of another texture"},
        {"a plain sprite (the blank texture)", labelLayout(R"([{"class": "MMSprite"}])", true),
         "root/0 under root (MMLabelBMFont): a sprite of another texture"},
        {"a sprite of the font's page",
         labelLayout(
             R"([{"class": "MMSprite", "properties": [{"name": "displayFrame", "type": "SpriteFrame", "value": ["", "fonts/simple.png"]}]}])",
             true),
         ""},
    };
    // The nested file really exists, so that case is refused for its place under the label and not
    // because the file wasn't found.
    files->writeResource("mmb/Badge.mmbi", compileLayout(kBadge));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files->writeResource("mmb/Label.mmbi", c.bytes);
        MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        // The owner outlives the cases, so what an earlier one bound is released and removed here.
        // The map must be cleared along with it, or its destructor would release the same nodes
        // again.
        for (auto& kept : owner->members.nodes) kept.second->release();
        owner->members.nodes.clear();
        // Capturing covers just the read. It must be ended in the same round, since a second
        // capture can't be started while one is open.
        testing::internal::CaptureStdout();
        MMNode* node = read("mmb/Label");
        const std::string log = testing::internal::GetCapturedStdout();
        if (*c.logged) {
            EXPECT_EQ(node, nullptr);
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            // The built part of a file refused for its textures is let go.
            if (std::string(c.what).find("texture") == std::string::npos) {
                // The wrong kind of node is noticed before anything is bound. The texture of a
                // sprite is known only once the sprite has been built, so those cases are left out
                // of this check.
                EXPECT_TRUE(owner->members.nodes.empty());
            }
        } else {
            ASSERT_NE(node, nullptr) << log;
            EXPECT_NE(dynamic_cast<MMLabelBMFont*>(node), nullptr);
            MMObject* child = nullptr;
            int sprites = 0;
            // The label's children are its own glyph sprites together with the sprites from the
            // layout: two for "AB" and one from the file.
            MMARRAY_FOREACH(node->getChildren(), child) sprites += dynamic_cast<MMSprite*>(child) ? 1 : 0;
            EXPECT_EQ(sprites, 3) << "the two glyphs and the layout's sprite";
        }
    }
}

// The file names a layout writes (fonts, pictures, sprite sheets, nested
// layouts, sounds) are looked up inside the resource folders only: one
// written from the root or climbing out of them with ".." is refused with a
// log line naming it, and the rest of the layout is read. The files named
// here exist beside the resource folder, so a reader that followed the names
// would find them.
TEST_F(MMBReaderTest, NamesOutsideTheResourceFoldersAreRefused)
{
    // A folder next to the resource folder, so "../outside/..." written in a layout would lead
    // straight to it.
    const std::string outside = files->root() + "/outside";
    marmot::test::FntFixture::simple().write(outside, "simple");
    marmot::test::writeFile(outside + "/pic.png",
                            marmot::test::encodePng(marmot::test::solidRGBA(4, 4, 0, 0, 255, 255), 4, 4, true));
    marmot::tools::SpriteSheetPacker packer;
    // The frame name is used nowhere else, so finding it in the frame cache later could only mean
    // that this sheet was loaded.
    packer.addSolidFrame("outside_dot.png", 4, 4, 0, 255, 0, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(outside, "sheet", 2));
    // The tag 77 marks this root: a node with it in the tree would show that the outside file was
    // read.
    marmot::test::writeFile(outside + "/Nested.mmbi", compileLayout(R"({"root": {"class": "MMNode",
      "properties": [{"name": "tag", "type": "Integer", "value": 77}]}})"));

    const std::string absFont = outside + "/simple.fnt";
    // Each kind of file name appears with a path that leaves the folder, written from the root,
    // climbing, or both in turn. Beside them stand a sound and a picture that are allowed, which
    // shows that a refused name costs only its own entry. The last sprite's "mmb/../image/btn.png"
    // climbs one step and comes out at image/btn.png, still inside.
    files->writeResource("mmb/Paths.mmbi", compileLayout(R"({
      "sequences": [{"id": 0, "name": "Play", "duration": 0.1, "chainedId": -1,
        "sounds": [{"time": 0, "file": "/etc/hosts", "pitch": 1, "pan": 0, "gain": 1},
                   {"time": 0, "file": "../outside/x.ogg", "pitch": 1, "pan": 0, "gain": 1},
                   {"time": 0, "file": "sfx/ok.ogg", "pitch": 1, "pan": 0, "gain": 1}]}],
      "autoPlay": 0,
      "root": {"class": "MMNode", "children": [
        {"class": "MMLabelBMFont", "member": {"target": "owner", "name": "mAbsolute"},
         "properties": [{"name": "fntFile", "type": "FntFile", "value": ")" + absFont + R"("},
                        {"name": "string", "type": "Text", "value": "AB"}]},
        {"class": "MMLabelBMFont", "member": {"target": "owner", "name": "mClimbing"},
         "properties": [{"name": "fntFile", "type": "FntFile", "value": "../outside/simple.fnt"},
                        {"name": "string", "type": "Text", "value": "AB"}]},
        {"class": "MMLabelTTF", "member": {"target": "owner", "name": "mTtf"},
         "properties": [{"name": "fontName", "type": "FontTTF", "value": "../../outside/f.ttf"},
                        {"name": "string", "type": "Text", "value": "x"}]},
        {"class": "MMSprite", "properties": [
          {"name": "displayFrame", "type": "SpriteFrame", "value": ["", ")" + outside + R"(/pic.png"]}]},
        {"class": "MMSprite", "properties": [
          {"name": "displayFrame", "type": "SpriteFrame", "value": ["../outside/sheet.plist", "outside_dot.png"]}]},
        {"class": "MMBFile", "member": {"target": "owner", "name": "mNested"},
         "properties": [{"name": "mmbFile", "type": "MMBFile", "value": "../outside/Nested"}]},
        {"class": "MMSprite", "member": {"target": "owner", "name": "mInside"}, "properties": [
          {"name": "displayFrame", "type": "SpriteFrame", "value": ["", "mmb/../image/btn.png"]}]}]}})"));

    // The capture stays open until the timeline has run, because the sound names are used by the
    // sequence and not only by the nodes.
    testing::internal::CaptureStdout();
    MMNode* root = read("mmb/Paths");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // 12 frames, longer than the whole 0.1 s sequence, so all three sounds, set at time 0, have
    // had their turn.
    run(0.2);
    const std::string log = testing::internal::GetCapturedStdout();

    for (const char* label : {"mAbsolute", "mClimbing"}) {
        MMLabelBMFont* font = dynamic_cast<MMLabelBMFont*>(owner->members.get(label));
        // The label itself is built and bound; only its font is missing. It then has no
        // configuration and makes no glyph sprites for "AB".
        ASSERT_NE(font, nullptr) << label;
        EXPECT_EQ(font->getConfiguration(), nullptr) << label;
        EXPECT_EQ(font->getChildrenCount(), 0u) << label;
    }
    MMNode* ttf = owner->members.get("mTtf");
    ASSERT_NE(ttf, nullptr);
    // Whatever font the label falls back on, the refused path must not be left in its name. The
    // cast is unchecked and relies on the layout's class for mTtf.
    EXPECT_EQ(std::string(static_cast<MMLabelTTF*>(ttf)->getFontName()).find("outside"), std::string::npos);
    // Asks the cache by the full path, which would be the key had the picture been loaded by that
    // name.
    EXPECT_EQ(MMTextureCache::sharedTextureCache()->textureForKey((outside + "/pic.png").c_str()), nullptr);
    EXPECT_EQ(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("outside_dot.png"), nullptr);
    // The placeholder stays: the nested file's root (tag 77) is not read.
    ASSERT_NE(owner->members.get("mNested"), nullptr);
    EXPECT_NE(owner->members.get("mNested")->getTag(), 77);
    // A name that climbs and comes back stays inside: it is read.
    MMSprite* inside = dynamic_cast<MMSprite*>(owner->members.get("mInside"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getContentSize().width, 20);
    EXPECT_EQ(g_events, std::vector<std::string>{"sound:sfx/ok.ogg"});

    // The first two lines are checked with their reason, one for an absolute path and one for a
    // climbing path; the others only up to the refused name. The plain literals are wrapped in
    // std::string because all the elements of such a list must have the same type.
    for (const std::string& line :
         {"MMBReader: font file \"" + absFont + "\" of mmb/Paths.mmbi refused: absolute paths are not allowed",
          std::string("MMBReader: font file \"../outside/simple.fnt\" of mmb/Paths.mmbi refused: it leaves the resource tree"),
          std::string("MMBReader: font file \"../../outside/f.ttf\""),
          "MMBReader: picture \"" + outside + "/pic.png\"", std::string("MMBReader: sprite sheet \"../outside/sheet.plist\""),
          std::string("MMBReader: layout \"../outside/Nested\""), std::string("MMBReader: sound \"/etc/hosts\""),
          std::string("MMBReader: sound \"../outside/x.ogg\"")}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}
