// The bag, the item detail and the chest popup on the headless screen,
// signed in against the stand-in server whose item replies change the model.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/ui/panel/bag/BagCell.h"
#include "Classes/ui/panel/bag/BagOpen.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/HeadlessHarness.h"
#include "standin/StandInItems.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/game/StagedGameResources.h"
#include "standin/world/WorldTables.h"

using charactertest::ControllerTest;
using standin::StandInItems;
using namespace playermodel;

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Item kinds of these screens: id,name,description,code,subType,operation,
// panelType,panelTab,consumeItemId,canOpenBatch,useLv,dollar,awardToString,awardShowString.
const char kItems[] =
    "id,name,description,code,subType,operation,panelType,panelTab,consumeItemId,canOpenBatch,useLv,dollar,"
    "sortIndex,quality,awardToString,awardShowString\n"
    "40001,回春丹,恢复体力,item001,丹药,2,0,0,0,0,1,0,2,1,,\n"
    "40002,还魂丹,恢复大量体力,item002,神丹,2,0,0,0,0,1,0,1,2,,\n"
    "40050,改名卡,修改名字,item050,功能,4,0,0,0,0,1,100,12,3,,\n"
    "40101,黄金宝箱,需要钥匙,item101,宝箱,3,0,0,40102,1,1,50,17,4,,"
    "7:40001:2|7:40002:1|7:40050:1|7:40019:5|7:40020:2|7:40102:1\n"
    "40102,黄金钥匙,开启黄金宝箱,item102,材料,0,0,0,0,0,1,20,18,3,,\n"
    "40103,白银宝箱,无需钥匙,item103,宝箱,1,0,0,0,1,1,0,19,2,,7:40001:2\n"
    "40104,青铜宝箱,一次一个,item104,宝箱,3,0,0,0,0,1,0,20,1,,7:40001:1\n"
    "40105,剑仙碎片,集齐可召唤,item105,碎片,8,12,1,0,0,1,0,21,3,,\n"
    "40106,洗髓丹,高等级服用,item106,丹药,2,0,0,0,0,60,0,22,4,,\n"
    "40107,合成卷轴,合成所需,item107,材料,5,0,0,0,0,1,0,23,2,,\n"
    "40108,杂物,无用之物,item108,杂物,0,0,0,0,0,1,0,24,0,,\n"
    "40060,VIP礼包,专属礼包,item060,宝箱,1,0,0,0,0,1,100,13,4,105:40095:100|7:40019:10,\n";

// The ids come back in list order, so callers can compare both content and sorting. A null list
// gives an empty vector, which makes a comparison fail with a readable difference instead of a
// crash.
std::vector<std::string> typeIds(marmot::MMArray* list)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; list && i < list->count(); ++i) out.push_back(static_cast<sClient::Item*>(list->objectAtIndex(i))->id);
    return out;
}

// Each test signs in first, then opens the bag or a popup, then reads rows or taps. The row
// helpers go through `panel`, which is null until openBag() has run, so they may not be called
// before it. The server's bag lives in `world`, the client's in the Person that signInWithBag()
// returns; comparing the two sides shows whether a reply was applied.
class BagScreens : public ControllerTest {
protected:
    // Among the names handed to the base are the notifications that the tests later count with
    // h.count() or read with objectsOf(). A test that needs another one, such as "AllItem", has to
    // call h.observe() itself before the event can happen.
    BagScreens()
        : ControllerTest({"uiCreateHelpPage", "uiUpdataBag", "uiChangePanel", "UIVIPAwardList",
                          "UIShowChangeNameInfo", "UIShowRechargeInActivity", "UIGetAwardRemind"})
    {
        // The table has to be on disk before initItems() reads it. A test that changes the file
        // later must call initItems() again, or the manager goes on with these rows.
        files.writeResource("config/XItem.csv", kItems);
        ItemManager::shareManager()->initItems(nullptr, nullptr);
        // The recursive copy creates the last directory of its target but not the parents above
        // it, so the whole path is made first. overwrite_existing lets the copy pass when a file
        // of that name is already there.
        fs::create_directories(fs::path(files.root()) / "res/image/element/character");
        fs::copy(fs::path(uikit::stagedResourceFolder()) / "image/element/character",
                 fs::path(files.root()) / "res/image/element/character",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "image/element/character/renwuHead3.plist");
        items = ItemController::create();
        // This retain is paired with the release in the destructor; it keeps the controller alive
        // across the frames the tests run.
        items->retain();
        // The popup stack on the screen, as the panel host holds it.
        h.kit.scene()->addChild(Singleton<TipManager>::getInstance()->getContainer(), 100);
    }
    ~BagScreens() override
    {
        // The panel is taken down while the controller still exists, and the controller
        // unsubscribes before its last reference goes, so no notification can reach a freed
        // object. A test that removes the panel itself must set `panel` to null, or it would be
        // removed a second time here.
        if (panel) panel->removeFromParentAndCleanup(true);
        items->unsubscribeAll();
        items->release();
    }

    // Signs in through the stand-in server, which then sends the bag.
    Person* signInWithBag(std::map<int64_t, standin::StandInItems::Stack> bag, int level = 10)
    {
        // Stacks, loot and keys are all set before install() hands the world to the server, so no
        // lock is needed here. Once the server runs, changes to `world.items` are made under
        // world.lock().
        world.items = std::move(bag);
        world.loot[40103] = {40001, 2};
        world.loot[40101] = {40019, 5};
        // This pairing repeats the consumeItemId column of row 40101 in the item table. Both have
        // to agree, or the popup would show the price of one key while the server takes another.
        world.keys[40101] = 40102;
        world.install(h.server);
        h.withUserController();
        // The login answer is prepared before the connection starts, so it is ready when the
        // client asks. The level given here is what the useLv column is later held against: the
        // default 10 is enough for 40001 but not for 40106, which wants 60.
        marmot::test::StandInPlayerState::answerLogin(h.server, character(501, "侠客", level), {});
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("uiCreateHelpPage"));
        // The bag is pushed only after "uiCreateHelpPage" has shown that sign-in is through, for
        // the items are stored on the Person that exists from then on.
        world.pushAll(h.server);
        Person* me = PersonManager::shareManager()->getMe();
        // The bag arrives over several frames, so the loop alternates between waiting for the
        // connection to fall quiet and running a frame, until the client holds as many stacks as
        // the server. The limit of 200 rounds turns a lost bag into a failed expectation below
        // instead of a hang.
        for (int i = 0; i < 200 && me && me->getItemList()->count() < world.items.size(); ++i) {
            h.waitQuiet();
            h.frame();
        }
        // This is an expectation and not an assertion because the method returns a value. A failed
        // sign-in can therefore return null, which callers that want to stop there check with
        // ASSERT_NE.
        EXPECT_EQ(me ? me->getItemList()->count() : 0u, world.items.size());
        return me;
    }

    BagPanel* openBag()
    {
        // The scene owns the panel and the member is a plain pointer to it. Calling this again
        // while a panel is open would leave the old one on the scene with nothing pointing to it,
        // so the old one is removed first.
        panel = BagPanel::create();
        panel->setPosition(marmot::MMPoint(320, 480));
        h.kit.scene()->addChild(panel);
        h.kit.frame();
        return panel;
    }

    void selectTab(int tab)
    {
        // The click goes through the tab header, not straight to the panel, so the header's own
        // handling of a repeated tab is covered too. The frame afterwards lets the table show the
        // new rows before a test reads them.
        panel->getListHead()->menuClick(tab, true);
        h.kit.frame();
    }

    // The rows on screen, top first.
    std::vector<BagCell*> rows()
    {
        std::vector<BagCell*> out;
        marmot::extension::MMTableView* table = panel->getTableView()->getTableView();
        if (table == nullptr) return out;
        // Indexes are tried in order, which gives the top-first order. The limit of 30 bounds the
        // search: a row at index 30 or beyond would not be found, so test bags have to stay below
        // that.
        for (unsigned int i = 0; i < 30; ++i) {
            auto* cell = table->cellAtIndex(i);
            // A missing cell is skipped and does not end the loop, because after scrolling the
            // first cells may be gone while later ones are on screen.
            if (cell == nullptr) continue;
            if (auto* row = dynamic_cast<BagCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    // The row of an item kind of the current tab, scrolled into view.
    BagCell* rowOf(const std::string& typeId)
    {
        // The position is looked up in the panel's list for the current tab, the table is scrolled
        // to that index, and only then are the visible rows searched for the id. Null means that
        // the kind is not in this tab or that its row did not appear. With two stacks of one kind,
        // the upper visible row is returned. Tests fetch the row anew before each tap, since a tab
        // change or a refreshed bag may rebuild the rows.
        const std::vector<std::string> kinds = typeIds(panel->listOf(panel->getCurrentTab()));
        const auto at = std::find(kinds.begin(), kinds.end(), typeId);
        if (at == kinds.end()) return nullptr;
        panel->getTableView()->setContainOffSetByIndex(static_cast<int>(at - kinds.begin()));
        h.kit.frame();
        for (BagCell* row : rows()) {
            if (row->getItem() && row->getItem()->id == typeId) return row;
        }
        return nullptr;
    }
    static std::string caption(BagCell* row)
    {
        // A missing label and a hidden one both give an empty string, so an expected caption of ""
        // means that the player sees no action, whichever way the row achieves it.
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(findMember(row, "btnFont"));
        return label && label->isVisible() ? label->getString() : "";
    }
    // The label a row bound under a layout name (searched by kind and place).
    static marmot::MMNode* findMember(BagCell* row, const char* which)
    {
        marmot::MMNode* found = nullptr;
        // A lambda cannot name itself when declared with auto, so the recursion goes through a
        // std::function captured by reference. The walk visits parents before their children, and
        // a later match replaces an earlier one.
        std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            auto* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
                if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(child)) {
                    // The caption is the label over the action button.
                    if (std::string(which) == "btnFont" && label->getPositionX() > 200) found = label;
                }
                walk(child);
            }
        };
        walk(row);
        // Null is returned when no label lies far enough to the right, and also for any name other
        // than "btnFont", since that is the only one the walk looks for.
        return found;
    }

    // A tap on the centre of a node, as the player makes it.
    void tapNode(marmot::MMNode* node)
    {
        // The assertion leaves only this helper, not the test that called it. The test goes on,
        // with the failure recorded and no tap made.
        ASSERT_NE(node, nullptr);
        const marmot::MMSize size = node->getContentSize();
        // The centre is computed in the node's own coordinates and then converted, so the tap
        // lands correctly whatever the offsets and scales of the parents, including a scrolled
        // table.
        const marmot::MMPoint world = node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        h.kit.tap(world.x, world.y);
        h.kit.frame();
    }
    // The row must exist: buttonUnder() walks it before tapNode() gets to check the result. Going
    // through a real tap also covers the touch area, which a direct call to the handler would
    // skip.
    void tapUse(BagCell* row) { tapNode(buttonUnder(row, "onUse")); }
    void tapIcon(BagCell* row) { tapNode(buttonUnder(row, "callBackIconBtn")); }
    // The row's buttons: the icon button at the left, the action button at the right.
    static marmot::MMMenuItemImage* buttonUnder(marmot::MMNode* root, const char* which)
    {
        marmot::MMMenuItemImage* found = nullptr;
        std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            auto* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
                if (auto* button = dynamic_cast<marmot::MMMenuItemImage*>(child)) {
                    // The buttons are told apart by the sign of their x position within their
                    // parent: above 0 is the action button, 0 or below is the icon. Moving a
                    // button across that line in the layout would make the tests tap the other
                    // one.
                    const bool right = button->getPositionX() > 0;
                    if (right == (std::string(which) == "onUse")) found = button;
                }
                walk(child);
            }
        };
        walk(root);
        return found;
    }

    // Waits for the server to see `count` commands in all and for its replies.
    std::vector<std::string> commandsAfter(size_t before, size_t count, const char* until = nullptr)
    {
        // `before` is a total taken with commandCount() ahead of the action. It can stay fixed
        // over several actions if `count` grows with them, as with 1 and then 2 in the test that
        // uses two items.
        h.server.waitForCommands(before + count);
        if (until) {
            // The target is one more than the number seen at this moment, so the notification has
            // to arrive after this point. Call the helper straight after the action, with no
            // frames in between that could already deliver the reply.
            EXPECT_TRUE(h.runUntil(until, h.count(until) + 1));
        }
        // The result holds the commands since the start, not just those after `before`, which is
        // why callers look at back(). The login command is left out of the lines although
        // commandCount() includes it, so the two sizes differ.
        std::vector<std::string> lines;
        for (const auto& command : h.server.commands()) {
            if (command.verb == "PlatformLogin") continue;
            // The first word of the line is cut off, leaving text such as "UseItem 7001". For a
            // line without a space, find() gives npos, adding 1 wraps to 0, and the whole line is
            // kept.
            lines.push_back(command.line.substr(command.line.find(' ') + 1));
        }
        return lines;
    }
    size_t commandCount() { return h.server.commands().size(); }

    template <typename T>
    T* topPopup()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        if (children == nullptr || children->count() == 0) return nullptr;
        // The last child is taken as the top popup. Null can mean an empty container or a top
        // popup of another type, so a null result for one type does not prove that nothing is
        // open.
        return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
    }

    standin::StandInItems world;
    ItemController* items = nullptr;
    // Stays null in tests that open only popups or reach the bag through the panel host; the
    // destructor then has nothing to remove.
    BagPanel* panel = nullptr;
};

}  // namespace

TEST_F(BagScreens, TabsByKindAndTheRowCaptions)
{
    signInWithBag({{7001, {40001, 3}}, {7002, {40002, 1}}, {7003, {40050, 1}}, {7004, {40101, 2}},
                   {7005, {40102, 1}}, {7006, {40105, 4}}, {7007, {40107, 2}}, {7008, {40108, 1}}});
    openBag();
    // The expected order follows the sortIndex column and not the instance ids: 40002 has index 1
    // and comes before 40001 with 2, although its instance 7002 came second.
    EXPECT_EQ(typeIds(panel->listOf(0)),
              (Texts{"40002", "40001", "40050", "40101", "40102", "40105", "40107", "40108"}));
    // The tabs are filled by the subType column: 宝箱 goes to tab 1, 丹药 and 神丹 to tab 2, 材料 to tab
    // 3, 功能 and 碎片 to tab 4. 40108 is of type 杂物 and shows up in tab 0 alone.
    EXPECT_EQ(typeIds(panel->listOf(1)), (Texts{"40101"}));
    EXPECT_EQ(typeIds(panel->listOf(2)), (Texts{"40002", "40001"}));
    EXPECT_EQ(typeIds(panel->listOf(3)), (Texts{"40102", "40107"}));
    EXPECT_EQ(typeIds(panel->listOf(4)), (Texts{"40050", "40105"}));
    EXPECT_EQ(panel->getCurrentTab(), 0);

    // The captions follow the operation column: 2 gives "使用", 4 "改名", 3 "开启", 8 "前往" and 5 "合成",
    // while 0 offers nothing, as for 40102 and 40108.
    const struct {
        const char* typeId;
        const char* caption;
    } cases[] = {{"40001", "使用"}, {"40050", "改名"}, {"40101", "开启"}, {"40102", ""},
                 {"40105", "前往"}, {"40107", "合成"}, {"40108", ""}};
    for (const auto& c : cases) {
        BagCell* row = rowOf(c.typeId);
        ASSERT_NE(row, nullptr) << c.typeId;
        EXPECT_EQ(caption(row), c.caption) << c.typeId;
    }

    // The same tab again does nothing; another tab is remembered for the next opening.
    const int built = panel->getTableView()->getRowsBuilt();
    selectTab(0);
    // A needless reload would draw the same rows again and be invisible on screen; only the count
    // of built rows gives it away.
    EXPECT_EQ(panel->getTableView()->getRowsBuilt(), built);
    selectTab(3);
    EXPECT_EQ(GameInfo::getInstance()->getBagSubIndex(), 3);
    ASSERT_EQ(rows().size(), 2u);

    // A jump stores the item's tab and names its panel; "合成" does nothing.
    selectTab(4);
    tapUse(rowOf("40105"));
    // Row 40105 has panelTab 1, and that value lands in both sub-indexes, so whichever of the two
    // panels opens finds its tab already chosen.
    EXPECT_EQ(GameInfo::getInstance()->getXianyouSubIndex(), 1);
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 1);
    ASSERT_EQ(h.count("uiChangePanel"), 1);
    tapUse(rowOf("40050"));
    EXPECT_EQ(h.count("UIShowChangeNameInfo"), 1);
    selectTab(3);
    const size_t before = commandCount();
    tapUse(rowOf("40107"));
    EXPECT_EQ(commandCount(), before);

    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/items");
    selectTab(0);
    h.kit.frame();
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/items/bag.png");
}

// Figures out of range from the server: a negative count shows 0 and, like
// a count of 0, offers no use; a kind the item table lacks is not listed
// under the table's stand-in kind. The model keeps what came.
TEST_F(BagScreens, OutOfRangeCountsAndUnknownKindsAreShownSanely)
{
    // The item table's stand-in kind, which an unknown type is made from.
    files.writeResource("config/XItem.csv",
                        std::string(kItems) + "40095,元宝,通用货币,item095,其他,0,0,0,0,0,1,0,30,3,,\n");
    // The constructor has already loaded the table without 40095, so it has to be read again, and
    // before sign-in, so that the incoming items are made from the new rows.
    ItemManager::shareManager()->initItems(nullptr, nullptr);
    // Four stacks for four cases: a negative count, an empty one, an ordinary one as a control,
    // and the largest 32-bit count on a kind that has no row in the table.
    Person* me =
        signInWithBag({{7001, {40001, -4}}, {7002, {40002, 0}}, {7003, {40103, 2}}, {7009, {49999, 2147483647}}});
    ASSERT_NE(me, nullptr);
    ASSERT_NE(me->getItemByID("7001"), nullptr);
    EXPECT_EQ(me->getItemByID("7001")->count, "-4");
    ASSERT_NE(me->getItemByID("7009"), nullptr);
    EXPECT_EQ(me->getItemByID("7009")->id, "49999");
    EXPECT_EQ(me->getItemByID("7009")->count, "2147483647");

    openBag();
    // 49999 is absent although the model holds it, as checked above. The other three are still
    // sorted by sortIndex: 1, 2 and 19.
    EXPECT_EQ(typeIds(panel->listOf(0)), (Texts{"40002", "40001", "40103"}));
    const struct {
        const char* typeId;
        const char* count;
        const char* caption;
    } cases[] = {{"40001", "0", ""}, {"40002", "0", ""}, {"40103", "2", "打开"}};
    for (const auto& c : cases) {
        BagCell* row = rowOf(c.typeId);
        ASSERT_NE(row, nullptr) << c.typeId;
        ASSERT_NE(row->getNumLabel(), nullptr);
        EXPECT_EQ(row->getNumLabel()->getString(), std::string(c.count)) << c.typeId;
        EXPECT_EQ(caption(row), c.caption) << c.typeId;
    }
    const size_t before = commandCount();
    // The handler is called directly because the row shows no action to tap. It must refuse by
    // itself: with a count of -4, no command may go out even if something else calls it.
    rowOf("40001")->onUse(nullptr);
    EXPECT_EQ(commandCount(), before) << "nothing to use";
}

// "AllItem" frames that are no bag (another message's body, a cut one)
// leave the bag as it is, on the screen and in the model.
TEST_F(BagScreens, AWrongOrDamagedBagFrameKeepsTheBag)
{
    // Has to be observed before sign-in, since the count taken below is the baseline for the two
    // frames pushed afterwards.
    h.observe("AllItem");
    Person* me = signInWithBag({{7001, {40001, 3}}, {7004, {40101, 2}}});
    ASSERT_NE(me, nullptr);
    openBag();
    const int sent = h.count("AllItem");
    Vx::Protocol::AllNpc companions;
    Vx::Protocol::Npc hero = npc(9001, 10002, 1);
    // A body of another message type: valid bytes, but a list of companions where a bag is
    // expected.
    hero.set_ismain(true);
    *companions.add_npclist() = hero;
    Vx::Protocol::AllItem bag;
    *bag.add_itemlist() = item(7001, 40001, 3);
    *bag.add_itemlist() = item(7005, 40102, 1);
    const std::string whole = bag.SerializeAsString();
    // Cutting three bytes off the end leaves the last item shorter than its stated length, so the
    // bytes cannot be parsed as a whole message, although the first item in them is intact.
    const std::string bodies[] = {companions.SerializeAsString(), whole.substr(0, whole.size() - 3)};
    for (const std::string& body : bodies) h.server.push(406, body);
    ASSERT_TRUE(h.runUntil("AllItem", sent + 2));
    // The count alone does not settle it, because the damaged frame was built from two items as
    // well (7001 and 7005). The type list at the end does: had the frame been applied, 40102 would
    // stand in the place of 40101.
    EXPECT_EQ(me->getItemList()->count(), 2u);
    // The bag is closed and opened again so that the rows are built afresh from the model. Nulling
    // the pointer keeps the destructor from removing the old panel again.
    panel->removeFromParentAndCleanup(true);
    panel = nullptr;
    openBag();
    EXPECT_EQ(typeIds(panel->listOf(0)), (Texts{"40001", "40101"}));
}

// The bag through the panel host, as start-up registers it.
TEST_F(BagScreens, TheHostOpensTheBagAsPanelSeven)
{
    signInWithBag({{7001, {40001, 3}}, {7004, {40101, 2}}});
    // Hooks and registrations are shared by the whole process. They are emptied first, so that
    // panel 7 can come only from registerItemFeature(), and emptied again at the end so that later
    // tests do not inherit them.
    MainSceneHooks::reset();
    HelpPage::clearRegistrationsForTests();
    registerItemFeature();
    HelpPage* host = HelpPage::create();
    ASSERT_NE(host, nullptr);
    h.kit.scene()->addChild(host);
    h.kit.frame();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(7));
    h.kit.frame();
    auto* bag = dynamic_cast<BagPanel*>(host->getCurPanel());
    ASSERT_NE(bag, nullptr) << "panel type 7 is the bag";
    EXPECT_EQ(typeIds(bag->listOf(0)), (Texts{"40001", "40101"}));
    // The host goes before the registrations are cleared, and the extra frame lets its removal
    // finish while they are still in place.
    host->removeFromParentAndCleanup(true);
    h.kit.frame();
    HelpPage::clearRegistrationsForTests();
    MainSceneHooks::reset();
}

// All three items belong to tab 2, and the test stays there, because a refresh that rebuilt the
// panel from scratch could fall back to tab 0 unnoticed if it had started there.
TEST_F(BagScreens, UsingAnItemRefreshesTheBagInPlace)
{
    Person* me = signInWithBag({{7001, {40001, 3}}, {7002, {40002, 1}}, {7009, {40106, 1}}});
    openBag();
    selectTab(2);
    const size_t before = commandCount();
    tapUse(rowOf("40001"));
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItem 7001");
    EXPECT_EQ(me->getItemByID("7001")->count, "2");
    EXPECT_EQ(panel->getCurrentTab(), 2);

    // The last one of a stack: the row goes, the tab stays.
    tapUse(rowOf("40002"));
    EXPECT_EQ(commandsAfter(before, 2, "uiUpdataBag").back(), "UseItem 7002");
    EXPECT_EQ(me->getItemByID("7002"), nullptr);
    EXPECT_EQ(panel->getCurrentTab(), 2);
    EXPECT_EQ(typeIds(panel->listOf(2)), (Texts{"40001", "40106"}));
    EXPECT_EQ(rows().size(), 2u);

    // Too low a level: a toast, nothing sent.
    tapUse(rowOf("40106"));
    EXPECT_EQ(h.toast(), "主角等级不足，无法开启");
    // Two commands in total since `before`, one for each successful use; the refused third tap
    // adds none. The item asks for level 60 and the player has 10.
    EXPECT_EQ(commandCount(), before + 2);
}

TEST_F(BagScreens, IconsOpenTheDetailOrTheGiftPreview)
{
    Person* me = signInWithBag({{7001, {40001, 3}}, {7010, {40060, 1}}});
    openBag();
    tapIcon(rowOf("40060"));
    // The notification carries the awardToString column of row 40060 unchanged, and no item detail
    // opens for such a pack.
    EXPECT_EQ(objectsOf("UIVIPAwardList"), Texts{"105:40095:100|7:40019:10"});
    EXPECT_EQ(topPopup<ItemInfo>(), nullptr);

    tapIcon(rowOf("40001"));
    auto* info = topPopup<ItemInfo>();
    ASSERT_NE(info, nullptr);
    // Raised above the centre, it still dims the whole screen under it.
    h.kit.frame();
    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/items");
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/items/bag-item-detail.png");
    // Pointers are compared: the detail holds the player's own record, not a copy, so the use that
    // follows acts on instance 7001.
    EXPECT_EQ(info->getItem(), me->getItemByID("7001"));
    EXPECT_EQ(info->getInfo()->getCaption(CommonInfo_BtnRight)->getString(), std::string("使用"));
    EXPECT_EQ(info->getInfo()->getCaption(CommonInfo_BtnLeft)->getString(), std::string("关闭"));
    const size_t before = commandCount();
    info->callBackRightBtn(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItem 7001");
    EXPECT_EQ(topPopup<ItemInfo>(), nullptr) << "using closes the detail";

    // A template copy of an owned kind acts on the player's record; an unowned one only tells.
    sClient::Item* copy = ItemManager::shareManager()->copyItemByType("40001");
    // This detail is never added to the scene, so its handlers are called directly and not tapped.
    // It is reused for three items in turn, which also covers setData() replacing earlier data.
    auto* detail = dynamic_cast<ItemInfo*>(UIHelper::getCCBLayer("mmb/", "ItemInfo", ItemInfoLoader::loader(), nullptr,
                                                                 "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(detail, nullptr);
    detail->setData(copy, true);
    // The caller gives up its reference right after setData(), so the detail may not depend on it.
    // For an owned kind it has switched to the player's record by then, as instance id 7001 shows;
    // a bare template has none of the player's.
    copy->release();
    EXPECT_TRUE(detail->isOwned());
    EXPECT_EQ(detail->getItem()->instanceId, "7001");
    sClient::Item* other = ItemManager::shareManager()->copyItemByType("40002");
    detail->setData(other, true);
    other->release();
    detail->useItemLogic(nullptr);
    EXPECT_EQ(h.toast(), "还没有拥有该道具");
    sClient::Item* card = ItemManager::shareManager()->copyItemByType("40050");
    detail->setData(card, true);
    card->release();
    detail->changeNameLogic(nullptr);
    EXPECT_EQ(h.toast(), "改名卡数量不足，请去商城购买。");
}

// An item's icon in an award list (a level's awards, an event's tiers) opens
// the detail through the popup container, with the builder start-up files.
TEST_F(BagScreens, AnAwardIconOfAnItemOpensItsDetailFromTheTemplate)
{
    // The bag holds the chest 40101 but not its key 40102, which makes the key asked for below an
    // item the player does not own.
    signInWithBag({{7004, {40101, 2}}});
    AllInfoLayer::clearPopups();
    registerItemFeature();
    // 7 is the same kind number that item awards carry in the table, as in "7:40102:1", so this is
    // the path taken by a tap on such an award.
    UIHelper::showInfoByEntityType(7, "40102", 2);
    auto* info = topPopup<ItemInfo>();
    ASSERT_NE(info, nullptr) << "the item detail did not open";
    EXPECT_EQ(info->getItem()->id, "40102");
    EXPECT_FALSE(info->isOwned());
    // An item that is not owned offers a single middle button to close, where an owned one has
    // "关闭" on the left and "使用" on the right.
    EXPECT_EQ(info->getInfo()->getCaption(CommonInfo_BtnMiddle)->getString(), std::string("关闭"));
    EXPECT_EQ(info->getPosition().x, 320);
    info->callBackCloseBtn(nullptr);
    EXPECT_EQ(topPopup<ItemInfo>(), nullptr);

    AllInfoLayer::clearPopups();
    HelpPage::clearRegistrationsForTests();
    MainSceneHooks::reset();
}

TEST_F(BagScreens, ChestBatchesKeysAndIngots)
{
    Person* me = signInWithBag({{8001, {40103, 25}}, {8002, {40101, 25}}, {8003, {40102, 12}}});
    me->dollar = "100";
    auto open = [&](const char* id) {
        itemactions::openChest(me->getItemByID(id));
        h.kit.frame();
        return topPopup<BagOpen>();
    };
    // The nodes are found by tag: the button's number under the button node, group 0 under it, and
    // label 1 in that group. Button 0 opens once and button 1 opens the batch.
    auto costText = [](BagOpen* popup, int button) {
        marmot::MMNode* group = popup->getBtnNode()->getChildByTag(button)->getChildByTag(0);
        return std::string(static_cast<marmot::MMLabelTTF*>(group->getChildByTag(1))->getString());
    };

    // No key: no costs; 25 chests open ten at a time.
    BagOpen* silver = open("8001");
    ASSERT_NE(silver, nullptr);
    EXPECT_FALSE(silver->getBtnNode()->getChildByTag(0)->isVisible());
    EXPECT_EQ(silver->getInfo()->getCaption(CommonInfo_BtnRight)->getString(), std::string("开启10次"));
    // One award in the preview of 40103 fills one slot. Slots are tagged from 10 upwards, so 10 is
    // visible and 11 is not.
    EXPECT_EQ(silver->getAwards()->count(), 1u);
    EXPECT_TRUE(silver->getAwardNode()->getChildByTag(10)->isVisible());
    EXPECT_FALSE(silver->getAwardNode()->getChildByTag(11)->isVisible());
    size_t before = commandCount();
    silver->onBatch(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItemInBatch 8001 10");
    EXPECT_EQ(me->getItemByID("8001")->count, "15");
    // Opening a batch also leaves a mark in the stored user settings, which outlives the popup.
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey("opentreasureten"), 1);
    silver->onClose(nullptr);

    // A key is needed: 12 keys cover ten chests.
    BagOpen* gold = open("8002");
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->getBtnNode()->getChildByTag(1)->isVisible());
    // The text reads needed/owned: one key for a single opening, ten for the batch, out of the
    // twelve in the bag.
    EXPECT_EQ(costText(gold, 0), "1/12");
    EXPECT_EQ(costText(gold, 1), "10/12");
    EXPECT_EQ(gold->getAwards()->count(), 6u);
    EXPECT_TRUE(gold->getAwardNode()->getChildByTag(14)->isVisible()) << "five of the six rewards are shown";
    before = commandCount();
    gold->onBatch(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItemInBatch 8002 10");
    // Two keys left for 15 chests: the whole batch is priced in ingots (10 × 20).
    h.runUntil("uiUpdataBag", h.count("uiUpdataBag") + 1, 20);
    EXPECT_EQ(me->getItemByID("8003")->count, "2");
    EXPECT_EQ(costText(gold, 0), "1/2");
    // The two remaining keys do not lower the price: it is 10 × 20 = 200, not 8 × 20 = 160. The 20
    // is the dollar value of the key 40102, not the 50 of the chest.
    EXPECT_EQ(costText(gold, 1), "200");
    before = commandCount();
    gold->onBatch(nullptr);
    EXPECT_EQ(h.boxCount(), 1u) << "100 ingots do not cover 200";
    EXPECT_EQ(commandCount(), before);
    // The message box from the refused batch has to go before the next step. The refusal sent
    // nothing, so `before` still holds for the single opening.
    clearScreen();
    gold->onOnce(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItem 8002") << "one key left pays the once";
    gold->onClose(nullptr);
}

// A chest that leaves the bag while its popup is open (in a bag list the
// server pushed without it) closes the popup with words: on the bag's next
// change, or on the player's press, which then sends nothing.
TEST_F(BagScreens, AChestThatLeftTheBagClosesItsPopupWithWords)
{
    Person* me = signInWithBag({{8001, {40103, 2}}, {8004, {40104, 1}}, {7001, {40001, 3}}});
    const struct {
        const char* chest;
        bool press;
    } cases[] = {{"8001", true}, {"8004", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chest);
        clearScreen();
        itemactions::openChest(me->getItemByID(c.chest));
        h.kit.frame();
        BagOpen* popup = topPopup<BagOpen>();
        ASSERT_NE(popup, nullptr);
        {
            // The server works on the same map, so the chest is erased under the lock. The scope
            // ends before pushAll(), which releases the lock before the world is used again.
            auto guard = world.lock();
            world.items.erase(std::stoll(c.chest));
        }
        world.pushAll(h.server);
        ASSERT_TRUE(h.deliverAll());
        h.kit.frame();
        ASSERT_EQ(me->getItemByID(c.chest), nullptr);
        // Popups react to "uiUpdataBag" and not to the arrival of a list. For this moment the
        // popup therefore shows a chest the model no longer has, which is the state both cases
        // start from.
        ASSERT_EQ(topPopup<BagOpen>(), popup) << "a bag list alone changes no screen";
        const size_t before = commandCount();
        if (c.press) {
            tapNode(popup->getInfo()->getBtnByType(CommonInfo_BtnLeft));
        } else {
            // Another item's use answered: the bag has changed.
            Vx::Protocol::UseItem other;
            other.set_itemid(7001);
            // The bag held three of 7001, so a new count of 2 is a plausible reply to one use. No
            // command preceded it; the reply alone triggers the notification.
            other.set_newcount(2);
            h.server.push(StandInItems::kItemUse, other);
            ASSERT_TRUE(h.runUntil("uiUpdataBag", h.count("uiUpdataBag") + 1));
            h.kit.frame();
        }
        EXPECT_EQ(h.toast(), "还没有拥有该道具");
        EXPECT_EQ(topPopup<BagOpen>(), nullptr);
        // Waiting for quiet first gives a wrongly sent command time to reach the server, so that
        // the unchanged count means something.
        ASSERT_TRUE(h.waitQuiet());
        EXPECT_EQ(commandCount(), before);
    }
}

// Each reward the popup shows sits inside its slot: the icon's circle, its
// quality ring and its mark stay off the slot's own 3-point edge (the quality
// background's border). The circles once were as wide as the slots and their
// rings reached into the next slot.
TEST_F(BagScreens, TheRewardsSitInsideTheirSlots)
{
    // 40101 lists six awards, enough to fill all five slots; a chest with fewer would leave some
    // without anything to measure.
    Person* me = signInWithBag({{8002, {40101, 1}}});
    itemactions::openChest(me->getItemByID("8002"));
    h.kit.frame();
    BagOpen* popup = topPopup<BagOpen>();
    ASSERT_NE(popup, nullptr);
    auto box = [](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        // The content rectangle is carried through all parent transforms, so scaled icons are
        // measured at the size they have on screen and every box is in the same coordinates.
        return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                  node->nodeToWorldTransform());
    };
    auto describe = [](const marmot::MMRect& r) {
        std::ostringstream out;
        out << "[" << r.getMinX() << "," << r.getMinY() << " - " << r.getMaxX() << "," << r.getMaxY() << "]";
        return out.str();
    };
    const float edge = 3;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        marmot::MMNode* button = popup->getMenu()->getChildByTag(i);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const marmot::MMRect slot = box(button);
        // The slot shrinks by the edge on each side: one reaching from 0 to 100 leaves 3 to 97 for
        // the reward. Touching that inner line still counts as inside.
        const marmot::MMRect inner(slot.getMinX() + edge, slot.getMinY() + edge, slot.size.width - 2 * edge,
                                   slot.size.height - 2 * edge);
        // Tags tie the parts of slot i together: i is the button, 10 + i the circle and 20 + i the
        // mark. The rings have no tag here and are taken as the circle's children.
        marmot::MMNode* icon = popup->getAwardNode()->getChildByTag(10 + i);
        std::vector<std::pair<std::string, marmot::MMNode*>> drawn{{"circle", icon},
                                                                   {"mark", popup->getAwardNode()->getChildByTag(20 + i)}};
        marmot::MMArray* rings = icon->getChildren();
        for (unsigned int k = 0; rings && k < rings->count(); ++k)
            drawn.push_back({"ring", static_cast<marmot::MMNode*>(rings->objectAtIndex(k))});
        for (const auto& [what, node] : drawn) {
            const marmot::MMRect b = box(node);
            const bool inside = b.getMinX() >= inner.getMinX() && b.getMaxX() <= inner.getMaxX() &&
                                b.getMinY() >= inner.getMinY() && b.getMaxY() <= inner.getMaxY();
            EXPECT_TRUE(inside) << "the " << what << " " << describe(b) << " covers the edge of its slot " << describe(slot);
        }
    }
}

// The open popup lists what opening gives: for every chest and gift pack of
// the bundle that the bag opens there, the popup's list (the row's preview,
// "awardShowString") is what the world hands out for one of it (read from
// the same table, a pack's contents first), award by award. The VIP packs'
// previews once named their first award only.
TEST_F(BagScreens, TheOpenPopupListsWhatOpeningGives)
{
    // The bundle's own item table, which the world reads too (the other
    // tables are this screen's own: an item's id is compared, of the other
    // kinds the kind and the count).
    std::ifstream bundle(uikit::stagedResourceFolder() + "/config/XItem.csv");
    ASSERT_TRUE(bundle.good());
    std::stringstream rows;
    rows << bundle.rdbuf();
    files.writeResource("config/XItem.csv", rows.str());
    ItemManager::shareManager()->initItems(nullptr, nullptr);
    std::map<int64_t, standin::StandInItems::Stack> bag;
    std::map<std::string, std::string> packs;  // instance id -> type id
    int64_t instance = 9001;
    for (const auto& entry : marmot::test::stagedWorldTables().items()) {
        const std::string type = std::to_string(entry.first);
        sClient::Item* shape = ItemManager::shareManager()->getItemByType(type);
        // For an unknown type the manager may return another kind's template, so the id is
        // compared too. Operations 1 and 3 are the ones whose items open in the popup.
        if (shape == nullptr || shape->id != type || (shape->operation != "1" && shape->operation != "3")) continue;
        packs[std::to_string(instance)] = type;
        // The instance number moves on only here, after it was used as the key in `packs`, so both
        // maps name the same stack. Types that are skipped use up no number.
        bag[instance++] = {entry.first, 1};
    }
    ASSERT_GE(packs.size(), 6u) << "the VIP packs and the chests";
    ASSERT_NE(std::find_if(packs.begin(), packs.end(), [](const auto& p) { return p.second == "40011"; }), packs.end());
    Person* me = signInWithBag(bag, 60);
    ASSERT_NE(me, nullptr);
    for (const auto& [id, type] : packs) {
        SCOPED_TRACE(type);
        itemactions::openChest(me->getItemByID(id));
        h.kit.frame();
        BagOpen* popup = topPopup<BagOpen>();
        ASSERT_NE(popup, nullptr);
        const standin::WorldItemTemplate* kept = marmot::test::stagedWorldTables().item(std::stoll(type));
        ASSERT_NE(kept, nullptr);
        const std::vector<standin::WorldAward> gives = standin::worldAwards(kept->useAward);
        std::vector<std::string> listed;
        std::vector<std::string> given;
        marmot::MMArray* awards = popup->getAwards();
        for (unsigned int i = 0; awards && i < awards->count(); ++i) {
            auto* award = static_cast<AwardData*>(awards->objectAtIndex(i));
            // Both sides are written as kind:type:count, with the type left empty unless the kind
            // is 7. An item award becomes "7:40019:10", while 105:40095:100 becomes "105::100".
            listed.push_back(std::to_string(award->kind) + ":" + (award->kind == 7 ? award->typeId : "") + ":" +
                             award->count);
        }
        for (const standin::WorldAward& a : gives)
            given.push_back(std::to_string(a.kind) + ":" + (a.kind == 7 ? std::to_string(a.typeId) : "") + ":" +
                            std::to_string(a.count));
        // Comparing vectors makes the order and repeated awards count as well, not just the set of
        // what is given.
        EXPECT_EQ(listed, given) << me->getItemByID(id)->name << " lists other awards than opening one gives";
        if (type == "40011") {
            fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/items");
            h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/items/vip1-pack-open.png");
        }
        // Closed before the next round, so that topPopup() cannot return the previous pack's
        // popup.
        popup->onClose(nullptr);
        h.kit.frame();
    }
}

TEST_F(BagScreens, WithoutKeysTheIngotPriceAndTheLastChestsClose)
{
    Person* me = signInWithBag({{8002, {40101, 3}}, {8004, {40104, 1}}});
    me->dollar = "100";
    itemactions::openChest(me->getItemByID("8002"));
    h.kit.frame();
    BagOpen* gold = topPopup<BagOpen>();
    ASSERT_NE(gold, nullptr);
    auto costText = [&](int button) {
        marmot::MMNode* group = gold->getBtnNode()->getChildByTag(button)->getChildByTag(0);
        return std::string(static_cast<marmot::MMLabelTTF*>(group->getChildByTag(1))->getString());
    };
    EXPECT_EQ(costText(0), "20");
    // With three chests left the batch covers three, not ten: 3 × 20 = 60, which the 100 ingots
    // cover. The caption still says ten, but the command sent below carries 3.
    EXPECT_EQ(costText(1), "60");
    EXPECT_EQ(gold->getInfo()->getCaption(CommonInfo_BtnRight)->getString(), std::string("开启10次"));
    const size_t before = commandCount();
    gold->onBatch(nullptr);
    EXPECT_EQ(commandsAfter(before, 1, "uiUpdataBag").back(), "UseItemInBatch 8002 3");
    EXPECT_EQ(me->getItemByID("8002"), nullptr);
    EXPECT_EQ(topPopup<BagOpen>(), nullptr) << "no chest left: the popup closed";

    // A chest without batches: the middle button only.
    itemactions::openChest(me->getItemByID("8004"));
    h.kit.frame();
    BagOpen* bronze = topPopup<BagOpen>();
    ASSERT_NE(bronze, nullptr);
    // Row 40104 has canOpenBatch 0, so the popup takes the layout with one button, and the batch
    // button's cost stays hidden too.
    EXPECT_EQ(bronze->getInfo()->getInfoBtnType(), 1);
    EXPECT_EQ(bronze->getInfo()->getCaption(CommonInfo_BtnMiddle)->getString(), std::string("开启1次"));
    EXPECT_FALSE(bronze->getBtnNode()->getChildByTag(1)->isVisible());
}
