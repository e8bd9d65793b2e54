// Layouts by name: a layout loaded into its owner (members and a menu
// selector bound), extra loaders registered only under a name, the fixed
// list of getLayer, and missing files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/game/GameResourceFixture.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

using marmot::test::compileLayout;

// A dialog as the game writes one: a CommonLayer that binds its members and
// its button's selector, and asks its questions by case number.
class AskingDialog : public CommonLayer {
public:
    static AskingDialog* create()
    {
        auto* layer = new AskingDialog();
        layer->init();
        layer->autorelease();
        return layer;
    }
    ~AskingDialog() override
    {
        for (auto& m : members) m.second->release();
    }

    bool onAssignCCBMemberVariable(MMObject* target, const char* name, MMNode* node) override
    {
        if (target != this) return false;
        node->retain();
        MMNode*& slot = members[name];
        if (slot) slot->release();
        slot = node;
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(MMObject* target, const char* name) override
    {
        if (target == this && std::string(name) == "onClose") return menu_selector(AskingDialog::onClose);
        return nullptr;
    }
    void onNodeLoaded(MMNode*, MMNodeLoader*) override { ++loaded; }
    void onClose(MMObject*) { ++closes; }

    void msgBoxCallBackOK(MMObject*) override { answers.push_back("ok:" + std::to_string(getMessageBoxCase())); }
    void msgBoxCallBackClose(MMObject*) override { answers.push_back("close:" + std::to_string(getMessageBoxCase())); }

    std::map<std::string, MMNode*> members;
    std::vector<std::string> answers;
    int loaded = 0;
    int closes = 0;
};

class AskingDialogLoader : public MMLayerLoader {
public:
    static AskingDialogLoader* loader()
    {
        auto* l = new AskingDialogLoader();
        l->autorelease();
        return l;
    }

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override { return AskingDialog::create(); }
};

// A node class that only an extra loader knows.
class BadgeLoader : public MMNodeLoader {
public:
    static BadgeLoader* loader()
    {
        auto* l = new BadgeLoader();
        l->autorelease();
        return l;
    }
    int made = 0;

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override
    {
        ++made;
        return MMNode::create();
    }
};

const char* kMessageBox = R"({
  "version": 5,
  "root": {"class": "MessageBox",
    "properties": [{"name": "contentSize", "type": "Size", "value": [640, 960, 0]}],
    "children": [
      {"class": "MMLayerColor", "member": {"target": "owner", "name": "mShade"},
       "properties": [{"name": "contentSize", "type": "Size", "value": [640, 960, 0]},
                      {"name": "opacity", "type": "Byte", "value": 128}]},
      {"class": "MMMenu", "properties": [],
       "children": [{"class": "MMMenuItemImage", "member": {"target": "owner", "name": "mClose"},
         "properties": [
           {"name": "position", "type": "Position", "value": [600, 900, 0]},
           {"name": "normalSpriteFrame", "type": "SpriteFrame", "value": ["", "image/close.png"]},
           {"name": "block", "type": "Block", "value": ["onClose", 2]}]}]}
    ]}
})";

// Root of the owner's class holding a node of a class that needs a second loader.
const char* kWithBadge = R"({
  "version": 5,
  "root": {"class": "MessageBox", "properties": [],
    "children": [{"class": "Badge", "member": {"target": "owner", "name": "mBadge"}, "properties": []}]}
})";

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.reset(new test::GameResourceFixture());
        harness.reset(new test::HeadlessHarness(640, 960));
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);
        files->writeResource("image/close.png",
                             test::encodePng(test::solidRGBA(40, 40, 200, 0, 0, 255), 40, 40, true));
    }
    void TearDown() override
    {
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        files.reset();
    }

    std::unique_ptr<test::GameResourceFixture> files;
    std::unique_ptr<test::HeadlessHarness> harness;
    MMScene* scene = nullptr;
};

}  // namespace

TEST_F(LayoutTest, LayoutByNameIsLoadedIntoItsOwner)
{
    files->writeResource("mmb/MessageBox.mmbi", compileLayout(kMessageBox));
    // The owner of the layout is the root that its own loader builds; the
    // unused pairs are empty names (their loader pointers do not matter).
    AskingDialog* owner = AskingDialog::create();
    owner->retain();
    MMNode* root = UIHelper::getCCBLayer("mmb/", "MessageBox", AskingDialogLoader::loader(), owner, "",
                                         BadgeLoader::loader(), "", nullptr, "", nullptr);
    ASSERT_NE(root, nullptr);
    auto* dialog = dynamic_cast<AskingDialog*>(root);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->loaded, 1);

    ASSERT_EQ(owner->members.size(), 2u);
    auto* shade = dynamic_cast<MMLayerColor*>(owner->members["mShade"]);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 128);
    auto* close = dynamic_cast<MMMenuItemImage*>(owner->members["mClose"]);
    ASSERT_NE(close, nullptr);
    close->activate();
    EXPECT_EQ(owner->closes, 1);

    // The dialog tells two questions apart by the case it stored.
    owner->setMessageBoxCase(1);
    owner->msgBoxCallBackOK(nullptr);
    owner->setMessageBoxCase(2);
    owner->msgBoxCallBackOK(nullptr);
    owner->msgBoxCallBackClose(nullptr);
    EXPECT_EQ(owner->answers, (std::vector<std::string>{"ok:1", "ok:2", "close:2"}));

    scene->addChild(root);
    harness->frame(1.0 / 60);
    owner->release();
}

TEST_F(LayoutTest, FurtherLoadersOnlyUnderTheirNames)
{
    files->writeResource("mmb/MessageBox.mmbi", compileLayout(kWithBadge));
    BadgeLoader* badge = BadgeLoader::loader();
    AskingDialog* owner = AskingDialog::create();

    // Without a name the second loader is not registered and the layout
    // cannot be built.
    EXPECT_EQ(UIHelper::getCCBLayer("mmb/", "MessageBox", AskingDialogLoader::loader(), owner, "", badge), nullptr);
    EXPECT_EQ(badge->made, 0);

    // Under its name it builds the node; so do the third and fourth pairs.
    EXPECT_NE(UIHelper::getCCBLayer("mmb/", "MessageBox", AskingDialogLoader::loader(), owner, "Badge", badge),
              nullptr);
    EXPECT_EQ(badge->made, 1);
    EXPECT_NE(UIHelper::getCCBLayer("mmb/", "MessageBox", AskingDialogLoader::loader(), owner, "Other",
                                    BadgeLoader::loader(), "", nullptr, "Badge", badge),
              nullptr);
    EXPECT_EQ(badge->made, 2);
    EXPECT_NE(owner->members["mBadge"], nullptr);

    // A null owner loads the layout all the same.
    EXPECT_NE(UIHelper::getCCBLayer("mmb/", "MessageBox", AskingDialogLoader::loader(), nullptr, "Badge", badge),
              nullptr);
}

TEST_F(LayoutTest, GetLayerFindsListedNamesInTheLayoutFolder)
{
    EXPECT_EQ(UIHelper::getLayerFile("GongGaoCell"), "mmb/GongGaoCell.mmbi");
    EXPECT_EQ(UIHelper::getLayerFile("CommonInfo"), "mmb/CommonInfo.mmbi");
    EXPECT_EQ(UIHelper::getLayerFile("TuJianPanel"), "mmb/TuJianPanel.mmbi");
    EXPECT_EQ(UIHelper::getLayerFile("MessageBox"), "MessageBox.mmbi");

    const std::string cell = R"({"version": 5, "root": {"class": "GongGaoCell", "properties": []}})";
    const std::string box = R"({"version": 5, "root": {"class": "MessageBox", "properties": []}})";
    files->writeResource("mmb/GongGaoCell.mmbi", compileLayout(cell));
    files->writeResource("MessageBox.mmbi", compileLayout(box));
    // Listed names are not looked for beside the bundle root, others are not looked for in "mmb/".
    files->writeResource("mmb/MessageBox.mmbi", compileLayout(R"({"version": 5, "root": {"class": "Nope", "properties": []}})"));
    files->writeResource("GongGaoCell.mmbi", compileLayout(R"({"version": 5, "root": {"class": "Nope", "properties": []}})"));

    EXPECT_NE(UIHelper::getLayer("GongGaoCell", CommonLayerLoader::loader(), nullptr), nullptr);
    EXPECT_NE(UIHelper::getLayer("MessageBox", CommonLayerLoader::loader(), nullptr), nullptr);
}

TEST_F(LayoutTest, MissingOrBrokenLayoutGivesNull)
{
    EXPECT_EQ(UIHelper::getCCBLayer("mmb/", "NoSuchLayout", CommonLayerLoader::loader(), nullptr), nullptr);
    EXPECT_EQ(UIHelper::getLayer("NoSuchCell", CommonLayerLoader::loader(), nullptr), nullptr);
    files->writeResource("mmb/Broken.mmbi", "not a layout");
    EXPECT_EQ(UIHelper::getCCBLayer("mmb/", "Broken", CommonLayerLoader::loader(), nullptr), nullptr);
}

TEST_F(LayoutTest, PlainCommonLayerBindsNothing)
{
    files->writeResource("mmb/MessageBox.mmbi", compileLayout(kMessageBox));
    CommonLayer* owner = CommonLayer::create();
    MMNode* root = UIHelper::getCCBLayer("mmb/", "MessageBox", CommonLayerLoader::loader(), owner);
    ASSERT_NE(root, nullptr);
    auto* layer = dynamic_cast<CommonLayer*>(root);
    ASSERT_NE(layer, nullptr);
    // Nothing bound, no selector resolved: the button does nothing when pressed.
    EXPECT_EQ(owner->getMessageBoxCase(), 0);
    EXPECT_FALSE(owner->isLayoutApplied());
    EXPECT_FALSE(owner->isTouchEnabled());
    MMNode* menu = dynamic_cast<MMNode*>(root->getChildren()->objectAtIndex(1));
    auto* close = dynamic_cast<MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    ASSERT_NE(close, nullptr);
    close->activate();

    // The owner hooks and answers do nothing on the base class.
    owner->setData(3, owner);
    owner->callbackFromChild(4, nullptr);
    owner->msgBoxCallBackOK(nullptr);
    owner->msgBoxCallBackCancel(nullptr);
    owner->msgBoxCallBackClose(nullptr);
    EXPECT_EQ(owner->getMessageBoxCase(), 0);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    owner->setMessageBoxCase(5);
    EXPECT_EQ(owner->getMessageBoxCase(), 5);
}
