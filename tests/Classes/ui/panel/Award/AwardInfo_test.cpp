// The award popups as the panel host opens them, on a headless screen with
// the staged layouts: the one-award popup's congratulation by kind and show
// type, badge and icon fallback, its buttons and close notification, the
// detail request of its icon; the award list with its rows, its place in the
// popup stack, the reload a renumbering brings, and the rows' icons.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/Award/AwardCell.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;

namespace {

// Records the notifications a test watches, with their text object if any.
class Watcher {
public:
    // The hook keeps a pointer to this object, so a Watcher has to stay where it was built; a copy
    // would leave the hook writing to the first one.
    explicit Watcher(std::initializer_list<std::string> names) : m_log(names)
    {
        m_log.setHook([this](const std::string&, MMObject* object) {
            // A post with no object, or with one that is not a string, is recorded as an empty
            // string, so the number of entries still equals the number of posts.
            auto* text = dynamic_cast<MMString*>(object);
            posts.push_back(text ? text->getCString() : "");
        });
    }
    // Declared before the log, so it is built first and destroyed last: the hook has a live vector
    // to write to for as long as the log exists. The notification's name is not kept, only its
    // text.
    std::vector<std::string> posts;

private:
    marmot::test::NotificationLog m_log;
};

// Builds an autoreleased award, so whoever needs it beyond the current pool has to retain it. Type
// id and code are both "30001"; a test that sees this text in a detail request cannot tell which
// of the two was sent.
AwardData* award(int kind, const std::string& name, const std::string& count, const std::string& display = "1")
{
    auto* a = new AwardData();
    a->autorelease();
    a->kind = kind;
    a->name = name;
    a->count = count;
    a->typeId = "30001";
    a->code = "30001";
    a->quality = "3";
    a->displayKind = display;
    a->description = "说明";
    return a;
}

class AwardPopupTest : public uicontrol::UiControlTest {
protected:
    void SetUp() override
    {
        open();
        // The manager's container receives every popup the tests add, so its child count shows
        // whether a popup has closed. It is put on the test's scene by hand, in place of the
        // running game.
        container = Singleton<TipManager>::getInstance()->getContainer();
        scene->addChild(container, 800);
        frame();
    }
    void TearDown() override
    {
        // Balances the retain in openAll. The container is then removed through its manager, which
        // must happen before the manager itself is released, and the base class takes down the
        // rest last.
        for (MMObject* o : kept) o->release();
        Singleton<TipManager>::getInstance()->removeContainer();
        Singleton<TipManager>::release();
        uicontrol::UiControlTest::TearDown();
    }
    // As the panel host opens one: loaded, filled, at (320, 480), on the stack.
    AwardInfoOne* openOne(AwardData* a, int showType)
    {
        // The one-award layout contains a CommonInfo frame as a part of its own, so that class's
        // loader is passed along with the popup's. If the layout does not give an AwardInfoOne the
        // result is null, which callers have to check.
        auto* popup = dynamic_cast<AwardInfoOne*>(UIHelper::getCCBLayer(
            "mmb/", "AwardInfoOne", AwardInfoOneLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (!popup) return nullptr;
        popup->setData(a, showType);
        popup->setPosition(MMPoint(320, 480));
        Singleton<TipManager>::getInstance()->addTip(popup);
        frame();
        return popup;
    }
    AwardInfoAll* openAll(MMArray* awards)
    {
        // The list comes autoreleased from awards(), so the fixture holds a reference until
        // TearDown. It is noted in kept before the popup is loaded, so the reference is given back
        // even when loading fails.
        awards->retain();
        kept.push_back(awards);
        // This popup is itself built from the CommonInfo layout, so its buttons and title are
        // reached on the popup directly, not through getInfo() as with the one-award popup.
        auto* popup = dynamic_cast<AwardInfoAll*>(
            UIHelper::getCCBLayer("mmb/", "CommonInfo", AwardInfoAllLoader::loader(), nullptr));
        if (!popup) return nullptr;
        popup->setData(awards);
        popup->setTitle("获得奖励", true);
        popup->setPosition(MMPoint(320, 480));
        Singleton<TipManager>::getInstance()->addTip(popup);
        frame();
        return popup;
    }
    static MMArray* awards(int n)
    {
        MMArray* list = MMArray::create();
        // Name and count differ by one: row 0 is "剑0" with count "1", row 1 is "剑1" with count
        // "2". A row that mixed up index and count would be noticed.
        for (int i = 0; i < n; ++i) list->addObject(award(5, "剑" + std::to_string(i), std::to_string(i + 1)));
        return list;
    }
    void press(MMNode* node)
    {
        // A node's position is given in its parent's space, so the parent does the conversion. It
        // is worked out at the moment of the press, so a node that has just been scrolled is
        // tapped where it now is.
        const MMPoint p = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(p.x, p.y);
    }
    static AwardCell* row(AwardInfoAll* popup, unsigned int index)
    {
        // Null when the table has no cell for that index. The AwardCell sits inside the table's
        // cell under kRowTag; the cast is unchecked, so nothing else may use that tag there.
        extension::MMTableViewCell* cell = popup->getList()->getTableView()->cellAtIndex(index);
        return cell ? static_cast<AwardCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }

    // Belongs to the TipManager; the fixture only borrows it between SetUp and TearDown.
    AllInfoLayer* container = nullptr;
    std::vector<MMObject*> kept;
};

}  // namespace

TEST_F(AwardPopupTest, TheCongratulationFollowsTheKindAndTheShowType)
{
    // With show type 0 the kind picks the wording: 101 and 104 put the count straight after the
    // name, 2 puts an X between them, 3 adds "法宝" and drops the count, and 99 leaves the line
    // empty. Show type 1 takes the award's second text instead.
    const struct {
        int kind;
        const char* name;
        const char* count;
        int showType;
        const char* line;
    } cases[] = {
        {101, "银两", "500", 0, "恭喜，获得银两500"},
        {2, "魂石", "3", 0, "恭喜，获得魂石X3"},
        {3, "宝剑", "1", 0, "恭喜，获得法宝宝剑"},
        {104, "经验", "20", 0, "恭喜，获得经验20"},
        {99, "未知", "1", 0, ""},
        {7, "丹药", "2", 1, "第二行"},
    };
    for (const auto& c : cases) {
        AwardData* a = award(c.kind, c.name, c.count);
        // Set for every case, so the rows with show type 0 also prove that the second text stays
        // out of their line.
        a->secondText = "第二行";
        AwardInfoOne* popup = openOne(a, c.showType);
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(popup->getSubTitle()->getString(), c.line) << c.kind;
        EXPECT_STREQ(popup->getItemName()->getString(), c.name);
        EXPECT_STREQ(popup->getDescription()->getString(), "说明");
        popup->removeFromParentAndCleanup(true);
    }

    // Show type 2 leaves the line as it was; a long name is not cut.
    AwardInfoOne* popup = openOne(award(7, "x", "1"), 0);
    // A text that no award would produce, so the check after setData can tell an untouched line
    // from one that was written again.
    popup->getSubTitle()->setString("原样");
    popup->setData(award(7, "y", "1"), 2);
    EXPECT_STREQ(popup->getSubTitle()->getString(), "原样");
    // 120 letters plus the fixed words make a line far longer than usual; kind 7 has the form with
    // the X, so it must end in "X9".
    const std::string longName(120, 'n');
    popup->setData(award(7, longName, "9"), 0);
    EXPECT_EQ(std::string(popup->getSubTitle()->getString()), "恭喜，获得" + longName + "X9");
}

TEST_F(AwardPopupTest, TheBadgeShowsForSoulStonesAndAMissingPortraitFallsBack)
{
    AwardData* stone = award(2, "魂石", "3", "0");
    // No portrait exists under this code, which forces the fallback frame checked below.
    stone->code = "nosuchface";
    stone->isSoulStone = true;
    AwardInfoOne* popup = openOne(stone, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getFragmentSprite()->isVisible());
    MMSpriteFrame* fallback = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("friend000_b.png");
    // Stops the test if the fallback is not in the frame cache; the comparison after it would mean
    // nothing without a frame.
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(popup->getIcon()->isFrameDisplayed(fallback));
    EXPECT_EQ(popup->getInfo()->getInfoUIType(), 1);
    EXPECT_STREQ(popup->getInfo()->getTitleLabel()->getString(), "奖励提示");
}

TEST_F(AwardPopupTest, ItsButtonsCloseItAndPostTheCloseNotificationOnce)
{
    // Both notifications go into one list: the icon's request brings the type text, the close
    // notification brings no text and so adds an empty entry.
    Watcher watch({"UISHOWCATCHHORSENEXT", "UIShowTemplateEquipeInfo"});
    AwardInfoOne* popup = openOne(award(5, "甲", "1"), 0);
    // The stack's priority, the frame and the menu one below.
    EXPECT_EQ(popup->getTouchPriority(), -2048);
    EXPECT_EQ(popup->getInfo()->getTouchPriority(), -2049);
    EXPECT_EQ(popup->getMenu()->getTouchPriority(), -2049);

    press(static_cast<MMNode*>(popup->getMenu()->getChildren()->objectAtIndex(0)));  // the icon
    EXPECT_EQ(watch.posts, (std::vector<std::string>{"30001"}));

    // Set only after the popup is open, so the name has to be looked up when the popup closes, not
    // when it is filled.
    popup->m_closeNotification = "UISHOWCATCHHORSENEXT";
    press(popup->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    EXPECT_EQ(container->getChildrenCount(), 0u);
    EXPECT_EQ(watch.posts, (std::vector<std::string>{"30001", ""}));

    popup = openOne(award(5, "乙", "1"), 0);
    press(popup->getInfo()->getBtnByType(CommonInfo_BtnClose));
    EXPECT_EQ(container->getChildrenCount(), 0u);
    EXPECT_EQ(watch.posts.size(), 2u);  // no close notification set: nothing posted
}

TEST_F(AwardPopupTest, AnAwardListShowsItsRowsAndKeepsItsPlaceWhenRenumbered)
{
    Watcher watch({"UIShowTemplateEquipeInfo"});
    AwardInfoAll* two = openAll(awards(2));
    ASSERT_NE(two, nullptr);
    // The list popup sits a hundred below the one-award popup's -2048, and its menu and table are
    // again one below the popup itself.
    EXPECT_EQ(two->getTouchPriority(), -2148);
    EXPECT_EQ(two->getMenu()->getTouchPriority(), -2149);
    EXPECT_EQ(two->getList()->getTableView()->getTouchPriority(), -2149);
    EXPECT_STREQ(two->getTitleLabel()->getString(), "获得奖励");
    // Asserted because the following lines use the row without a check.
    ASSERT_NE(row(two, 0), nullptr);
    EXPECT_STREQ(row(two, 0)->getNameLabel()->getString(), "剑0");
    EXPECT_STREQ(row(two, 1)->getValueLabel()->getString(), "2");
    // The first row at the top of the list.
    MMNode* list = two->getList()->getTableView();
    // Heights grow upwards, so the upper edge of the list is its origin plus the height of the
    // view; the first row's upper edge is found the same way from its table cell and the cell
    // height.
    const float top = list->convertToWorldSpace(MMPoint(0, 0)).y + two->getList()->getViewSize().height;
    AwardCell* first = row(two, 0);
    const float firstTop = first->getParent()->convertToWorldSpace(MMPoint(0, two->getList()->getCellSize().height)).y;
    EXPECT_FLOAT_EQ(firstTop, top);
    press(two->getBtnByType(CommonInfo_BtnMiddle));
    EXPECT_EQ(container->getChildrenCount(), 0u);

    AwardInfoAll* ten = openAll(awards(10));
    // Scrolled away from the start first; at the starting offset, a reload that lost the place
    // could go unnoticed.
    ten->getList()->setContainOffSetByIndex(6);
    const MMPoint scrolled = ten->getList()->getContentOffSet();
    // Read after the scroll, since scrolling may build rows too and would blur the comparison
    // below.
    const int built = ten->getList()->getRowsBuilt();
    TipLayer* above = TipLayer::create();
    Singleton<TipManager>::getInstance()->addTip(above);  // another popup above it
    frame();
    EXPECT_GT(ten->getList()->getRowsBuilt(), built);  // reloaded: rows built again
    EXPECT_EQ(uicontrol::pt(ten->getList()->getContentOffSet()), uicontrol::pt(scrolled));

    // A row's icon opens the award's detail, also right after a scroll.
    above->removeFromParentAndCleanup(true);
    frame();
    // Looked up again after the reloads, because a row pointer taken earlier may belong to a cell
    // that has been replaced.
    AwardCell* cell = row(ten, 5);
    ASSERT_NE(cell, nullptr);
    // Moves the content by 40 points with no frame before the press, so the row's button has to
    // answer at its new place at once.
    ten->getList()->setContentOffSet(MMPoint(0, ten->getList()->getContentOffSet().y + 40));
    press(cell->getIconButton());
    // All ten awards share the same id, so this proves that one detail request was made, not which
    // row made it.
    EXPECT_EQ(watch.posts, (std::vector<std::string>{"30001"}));
    press(ten->getBtnByType(CommonInfo_BtnClose));
    EXPECT_EQ(container->getChildrenCount(), 0u);
}

TEST_F(AwardPopupTest, OnlyArraysFillTheListAndTheDimLayerCanBeHidden)
{
    AwardInfoAll* popup = openAll(awards(3));
    // An object of the wrong class is ignored, not treated as an empty list: the three awards set
    // before are still there. The row below keeps its award in the same way.
    popup->setData(MMString::create("not a list"));
    EXPECT_EQ(popup->getAwards()->count(), 3u);
    row(popup, 0)->setData(MMString::create("not an award"));
    EXPECT_STREQ(row(popup, 0)->getNameLabel()->getString(), "剑0");
    popup->setBGLayerVisible(false);
    // The dim layer is hidden but stays a child of the popup, so it can still be found by its tag.
    EXPECT_FALSE(popup->getChildByTag(AwardInfoAll::kDimTag)->isVisible());
}

// A description longer than one line of the popup (the ingots of a scene's
// three-star award: "游戏中的珍贵货币，充值可得") stays inside the popup's
// frame, clear of its border, whole.
TEST_F(AwardPopupTest, ALongDescriptionStaysInsideThePopup)
{
    AwardData* ingots = award(2, "元宝", "100");
    ingots->typeId = "40002";
    ingots->code = "item002";
    ingots->quality = "5";
    ingots->description = "游戏中的珍贵货币，充值可得";
    AwardInfoOne* popup = openOne(ingots, 0);
    ASSERT_NE(popup, nullptr);
    MMRect words, frameBox;
    // The boxes are filled in by the calls, so a failed measurement has to end the test before the
    // empty rectangles are compared.
    ASSERT_TRUE(uikit::KitScreen::inkBox(popup->getDescription(), words));
    ASSERT_TRUE(uikit::KitScreen::inkBox(popup->getInfo()->getBackground(), frameBox));
    // The picture is for looking at; no check below depends on it.
    uikit::KitScreen::screenshot(*harness, scene, uikit::stagedResourceFolder() + "/../screenshots/award/one-award-ingots.png");
    // The frame's border is some 8 points deep; the words keep clear of it.
    EXPECT_GE(words.getMinX(), frameBox.getMinX() + 16);
    // Sixteen points is twice the depth of the border. With a frame from x 100 to 500, the words
    // would have to lie between 116 and 484; the same margin holds for top and bottom.
    EXPECT_LE(words.getMaxX(), frameBox.getMaxX() - 16);
    EXPECT_GE(words.getMinY(), frameBox.getMinY() + 16);
    EXPECT_LE(words.getMaxY(), frameBox.getMaxY() - 16);
}
