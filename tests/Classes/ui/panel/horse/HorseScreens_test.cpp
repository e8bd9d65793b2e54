// The mount screens on the real panel host against the stand-in game
// server: the list with its release mode and the sell reply's rebuild at the
// kept offset, the talent popup's prices and commands and its redraw, the
// detail popup, the choice list back to the lineup, the reveal's effect per
// grade, and popups that outlive their mount.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>
#include <chrono>
#include <functional>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/CardHorseInfo.h"
#include "Classes/ui/panel/horse/HorseCell.h"
#include "Classes/ui/panel/horse/HorseChoiceCell.h"
#include "Classes/ui/panel/horse/HorseChoiceList.h"
#include "Classes/ui/panel/horse/HorseGoCell.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/ui/panel/horse/HorseTalentInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "standin/StandInHorses.h"

using standin::StandInHorses;
using standin::WorldHorse;
using screentest::ScreenTest;
using screentest::pt;

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

standin::WorldHorse mount(long long id, long long type, long long rider, std::vector<long long> talents = {})
{
    standin::WorldHorse horse;
    horse.id = id;
    horse.typeId = type;
    horse.rider = rider;
    horse.talents = std::move(talents);
    return horse;
}

// A missing label reads as "?", so a comparison fails with a readable mismatch instead of
// dereferencing null.
std::string text(marmot::MMLabelTTF* label)
{
    return label ? label->getString() : "?";
}

// The first menu item beneath a node.
marmot::MMMenuItem* firstItem(marmot::MMNode* root)
{
    // The root itself is not tested, and a null root or one without children gives null.
    marmot::MMArray* children = root ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        // Each child is tested before its own subtree, so the search runs depth first in child
        // order and stops at the first menu item.
        if (auto* found = dynamic_cast<marmot::MMMenuItem*>(child)) return found;
        if (marmot::MMMenuItem* deeper = firstItem(child)) return deeper;
    }
    return nullptr;
}

// Fixture for the mount screens: it writes the talent table, signs in against a server whose
// mounts live in `world`, and finds rows, popups and message boxes by walking the node tree.
// Commands are checked in sequence through m_seen, so a test has to take each expected command
// with nextCommand() before nothingSent() can hold. Selection, popups and row loaders are static
// and outlive a test, which is why the destructor clears them.
class HorseScreensTest : public ScreenTest {
protected:
    HorseScreensTest()
    {
        registerHorseFeature();
        items = ItemController::create();
        // The fixture keeps its own reference for the whole test; the destructor gives it back.
        items->retain();
        // Talents of every grade the popup colours.
        files.writeResource("config/XTalent.csv",
                            "id,inbornName,description,inbornType,quality,addFighting\n"
                            "1,剑心,攻击提升,1,3,250\n"
                            "2,铁壁,防御提升,2,2,100\n"
                            "3,金光,全属性提升,6,4,300\n"
                            "4,神威,攻击大幅提升,6,5,400\n");
        // Loaded after the file is written, because the talent lines the tests expect, such as
        // 攻击提升 for id 1, are the descriptions in these rows.
        Singleton<TalentManager>::getInstance()->initTalent(nullptr, nullptr);
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "image/element/character/renwuHead2.plist");
    }
    ~HorseScreensTest() override
    {
        // Unsubscribed before the reference is dropped, so that no notification is left pointing
        // at the controller.
        items->unsubscribeAll();
        items->release();
        for (int type : {CellType_HorseCell, CellType_HorseGoCell, CellType_HorseChoiceCell})
            MMTableViewLayer::unregisterRowLoader(type);
        // Popups and the release selection are reached through static calls and would otherwise
        // carry over into the next test.
        AllInfoLayer::clearPopups();
        HorseScreens::releaseSelection().clear();
    }

    // Signs in with a lineup of two (7001 the hero, 7002) and these mounts.
    Person* signInWithMounts(std::vector<standin::WorldHorse> horses)
    {
        // The mounts are set before the handlers are installed and the player signs in, so the
        // server has them from the first request on.
        world.horses = std::move(horses);
        world.install(h.server);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value; callers check the returned pointer instead.
        EXPECT_TRUE(signInWith(20, lineupOf(2)));
        {
            // The guard lives in a block of its own, so the lock is released before the loop below
            // starts waiting for the push to arrive.
            auto guard = world.lock();
            h.server.push(standin::StandInHorses::kAllHorse, standin::StandInHorses::all(world.horses));
        }
        Person* me = PersonManager::shareManager()->getMe();
        // Gives up after 200 rounds, or at once without a player. With an empty list of mounts the
        // condition is false from the start and nothing is waited for.
        for (int i = 0; i < 200 && me && me->getHorseList(2)->count() < world.horses.size(); ++i) {
            h.waitQuiet();
            h.frame();
        }
        // A missing player counts as 0 mounts, so it fails here too whenever mounts were asked
        // for.
        EXPECT_EQ(me ? me->getHorseList(2)->count() : 0u, world.horses.size());
        return me;
    }

    // The rows the list shows now, top first.
    template <typename Row>
    std::vector<Row*> rows(MMTableViewLayer* list)
    {
        // The pointers are borrowed from the table's cells. Fetch them again after anything that
        // may redraw the list, as the choice list test does after each tap.
        std::vector<Row*> out;
        marmot::extension::MMTableView* table = list ? list->getTableView() : nullptr;
        // Looks at the first 40 indexes. An index without a cell is skipped rather than ending the
        // loop, because in a scrolled list the cells on show need not start at 0.
        for (unsigned int i = 0; table && i < 40; ++i) {
            auto* cell = table->cellAtIndex(i);
            if (cell == nullptr) continue;
            // The row sits inside the cell under kRowTag. The cast drops rows of another type,
            // which matters because the mount list shows HorseCell rows normally and HorseGoCell
            // rows in release mode.
            if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    // Finds a row by the mount's instance id. Null means that no cell on show holds it, which
    // covers a mount scrolled out of view as well as one that is not listed.
    template <typename Row>
    Row* rowOf(MMTableViewLayer* list, const std::string& id)
    {
        for (Row* row : rows<Row>(list))
            if (row->getHorse() && row->getHorse()->instanceId == id) return row;
        return nullptr;
    }

    // The last child of the tip container, if it is a T. An empty container, or a newest popup of
    // another type, gives null, so tests use this both to find a popup and to see that it has
    // gone.
    template <typename T>
    T* topPopup()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        if (children == nullptr || children->count() == 0) return nullptr;
        return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
    }

    // The mount list on the panel host, and the talent popup opened from the
    // row of `mount` (null when either is missing).
    HorseTalentInfo* talentsFromList(const std::string& mount)
    {
        if (openHost() == nullptr) return nullptr;
        switchTo(PanelType_Horse);
        auto* list = panel<HorsePanel>();
        HorseCell* row = list ? rowOf<HorseCell>(list->getTableView(), mount) : nullptr;
        if (row == nullptr) return nullptr;
        // Taps the row's own talent button instead of creating the popup, so the list also hands
        // over the mount's id and sets itself as the popup's delegate.
        tapNode(firstItem(row->getTalentNode()));
        frames();
        return topPopup<HorseTalentInfo>();
    }

    // Taps OK on the newest message box.
    void confirmBox()
    {
        // The loop runs to the end and keeps the last match, so with several boxes in the scene
        // the one added last is tapped.
        marmot::MMNode* newest = nullptr;
        marmot::MMArray* children = h.kit.scene()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child->getTag() == MessageBoxManager::kPanelTag) newest = child;
        }
        auto* panel = dynamic_cast<MessageBoxPanel*>(newest);
        // Without a box the cast yields null and this assertion leaves the helper, but not the
        // test that called it; the test then fails on the command it expects.
        ASSERT_NE(panel, nullptr);
        tapNode(firstItem(panel->getMessageBox()->getTwoButtonMenu()));
    }

    // A visible text line of an open message box.
    bool boxShowsLine(const std::string& line)
    {
        // A std::function, because the lambda has to call itself by name for the nested nodes.
        std::function<bool(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
            // The visible flag is read from the label itself, so a line the box holds but has
            // hidden does not count.
            if (label && label->isVisible() && line == label->getString()) return true;
            marmot::MMArray* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i)
                if (walk(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return true;
            return false;
        };
        marmot::MMArray* children = h.kit.scene()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            // The walk starts only at children of the scene that carry the message box tag, so the
            // same text on a panel behind the box is not found.
            if (child->getTag() == MessageBoxManager::kPanelTag && walk(child)) return true;
        }
        return false;
    }

    // Taps a button of the list's bottom bar by tag. In these tests 1 enters release mode, 2
    // releases the marked mounts and 3 toggles select-all.
    void bottomButton(HorsePanel* list, int tag)
    {
        marmot::MMNode* bar = list->getChildByTag(MMPanel::kBottomBarTag);
        ASSERT_NE(bar, nullptr);
        tapNode(bar->getChildByTag(tag));
    }

    // The next command the server receives, without its sequence number.
    std::string nextCommand()
    {
        // Asks for one command more than has been taken. An empty string means that nothing new
        // came.
        const std::vector<std::string> all = commandsAfterLogin(m_seen + 1);
        if (all.size() <= m_seen) return "";
        // The whole list counts as taken and the newest entry is returned. With one command taken
        // and three present, the third is returned and m_seen becomes 3, so call this after each
        // action that sends.
        m_seen = all.size();
        return all.back();
    }
    // No command since the last one taken.
    bool nothingSent()
    {
        // Waits for the traffic to settle first, so a command still on its way is counted too.
        h.waitQuiet();
        return commandsAfterLogin().size() == m_seen;
    }
    // How many commands after login have been taken; nextCommand() advances it and nothingSent()
    // compares against it.
    size_t m_seen = 0;

    // Runs frames, waiting for arrivals, until `done` holds.
    bool waitFor(const std::function<bool()>& done)
    {
        // The condition is tested before each round, so one that already holds costs no frames.
        // The limit is 300 rounds.
        for (int i = 0; i < 300 && !done(); ++i) {
            h.waitQuiet();
            frames();
        }
        // Tested once more after the loop, so a change in the last round still counts and a
        // timeout returns false. `done` runs repeatedly and must not change anything.
        return done();
    }

    // The server's side of the mounts. Once installed, tests change or read the list under
    // world.lock().
    standin::StandInHorses world;
    // Owned through the retain in the constructor.
    ItemController* items = nullptr;
};

// Follows one list through its counts: 12 mounts, 11 after a single release, 10 in release mode
// because the hero's mount drops out, 7 after three marked ones are sold, and 0 after select-all.
// The ridden mount 801 remains the player's own throughout. Each step builds on the state left by
// the one before it.
TEST_F(HorseScreensTest, ListReleasesMarkedRowsAndRebuildsAtTheKeptOffset)
{
    // 801 is ridden by the hero, 812 by a rider that is not in the lineup, and 802 to 811 are ten
    // free mounts: 12 in all, enough rows for the list to scroll.
    std::vector<standin::WorldHorse> horses = {mount(801, 60001, 7001, {1, 2}), mount(812, 60009, 9999)};
    for (long long id = 802; id <= 811; ++id) horses.push_back(mount(id, 60009, 0));
    Person* me = signInWithMounts(horses);
    ASSERT_NE(me, nullptr);
    ASSERT_NE(openHost(), nullptr);
    switchTo(PanelType_Horse);
    auto* list = panel<HorsePanel>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getHorses()->count(), 12u);
    // Ridden first (a rider the player no longer owns counts), then quality, level and type.
    EXPECT_EQ(static_cast<HorseOne*>(list->getHorses()->objectAtIndex(0))->instanceId, "801");
    EXPECT_EQ(static_cast<HorseOne*>(list->getHorses()->objectAtIndex(1))->instanceId, "812");
    HorseCell* ridden = rowOf<HorseCell>(list->getTableView(), "801");
    ASSERT_NE(ridden, nullptr);
    EXPECT_TRUE(ridden->getTalentNode()->isVisible());
    EXPECT_FALSE(ridden->getAbandonNode()->isVisible());
    // Two talents in a mount with five slots.
    EXPECT_EQ(text(ridden->getTalentLabel()), "天赋 2/5");

    // One free mount released from its row.
    HorseCell* free = rowOf<HorseCell>(list->getTableView(), "802");
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->getAbandonNode()->isVisible());
    tapNode(firstItem(free->getAbandonNode()));
    EXPECT_TRUE(h.hasBox("确定要放生这匹丁品坐骑吗？"));
    confirmBox();
    // A release from the row sends just the id; the bulk release below adds a flag for select-all
    // in front of its ids.
    EXPECT_EQ(nextCommand(), "SellHorse 802");
    ASSERT_TRUE(waitFor([&] { return list->getHorses()->count() == 11u; }));
    // The proceeds' award popup is closed as the player would.
    Singleton<TipManager>::getInstance()->removeAllTips();

    // Release mode: the mount of an owned rider is gone, that of a rider no longer owned stays.
    bottomButton(list, 1);
    EXPECT_EQ(list->getMode(), 1);
    // 11 remained after the single release, and leaving out 801 makes 10.
    ASSERT_EQ(list->getHorses()->count(), 10u);
    std::vector<HorseGoCell*> shown = rows<HorseGoCell>(list->getTableView());
    ASSERT_GE(shown.size(), 3u);
    // Tapped third, first, second on purpose: the selection, and later the command, must keep the
    // order of marking and not the order of the rows.
    const std::string a = shown[2]->getHorse()->instanceId;
    const std::string b = shown[0]->getHorse()->instanceId;
    const std::string c = shown[1]->getHorse()->instanceId;
    EXPECT_EQ(b, "812");
    for (HorseGoCell* row : {shown[2], shown[0], shown[1]}) tapNode(firstItem(row->getChoiceNode()));
    EXPECT_EQ(HorseScreens::releaseSelection(), (Texts{a, b, c}));
    EXPECT_TRUE(shown[0]->getChoiceNode()->getChildByTag(1)->isVisible());

    // Scrolled down; the sale keeps the place.
    list->getTableView()->setContentOffSet(marmot::MMPoint(0, -100));
    // Read back from the view instead of taking -100 for granted, so the comparison after the sale
    // uses the offset the list really had.
    const marmot::MMPoint kept = list->getTableView()->getContentOffSet();
    bottomButton(list, 2);
    EXPECT_TRUE(h.hasBox(word("HorseGo1")));
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, not the last 确定's double click
    confirmBox();
    // false stands for "not select-all", followed by the ids in the order they were marked.
    EXPECT_EQ(nextCommand(), "SellHorse false " + a + "," + b + "," + c);
    // 10 shown less the 3 sold. The reply rebuilds the list, which is when the kept offset is put
    // back.
    ASSERT_TRUE(waitFor([&] { return list->getHorses()->count() == 7u; }));
    EXPECT_EQ(pt(list->getTableView()->getContentOffSet()), pt(kept));
    EXPECT_FALSE(GameInfo::getInstance()->getIsSetChangeOffSet()) << "the kept offset is used once";
    EXPECT_TRUE(HorseScreens::releaseSelection().empty());
    EXPECT_EQ(list->getMode(), 1);
    Singleton<TipManager>::getInstance()->removeAllTips();

    // Nothing marked: the reminder and no command.
    bottomButton(list, 2);
    EXPECT_TRUE(h.hasBox(word("HorseGo3")));
    EXPECT_TRUE(nothingSent());
    clearScreen();
    // Select-all, one row unmarked: the flag goes, the others stay marked.
    bottomButton(list, 3);
    EXPECT_TRUE(list->isSelectAll());
    EXPECT_EQ(HorseScreens::releaseSelection().size(), 7u);
    HorseGoCell* first = rows<HorseGoCell>(list->getTableView()).front();
    tapNode(firstItem(first->getChoiceNode()));
    EXPECT_FALSE(list->isSelectAll());
    // Unmarking one of the 7 leaves 6 in the selection; only the select-all flag is dropped.
    EXPECT_EQ(HorseScreens::releaseSelection().size(), 6u);
    bottomButton(list, 3);  // on again: everything
    ASSERT_TRUE(list->isSelectAll());
    bottomButton(list, 2);
    EXPECT_TRUE(h.hasBox(word("HorseGo1")));
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, not the last 确定's double click
    confirmBox();
    // With select-all the flag is true and the word null takes the place of the ids, so the
    // command names no mount.
    EXPECT_EQ(nextCommand(), "SellHorse true null");
    ASSERT_TRUE(waitFor([&] { return list->getHorses()->count() == 0u; }));
    // Release mode lists what may be sold, so its count reaches 0 while the player's own list
    // still holds 801.
    EXPECT_EQ(me->getHorseList(2)->count(), 1u) << "the ridden one stays";
}

// Covers the sort toggle and the extra warning for a strong mount. Raising 804's quality comes
// after the order checks, since quality is part of the sort key.
TEST_F(HorseScreensTest, ListShowsHighQualityWarningAndTheScreenshot)
{
    signInWithMounts({mount(801, 60001, 7001, {1, 2}), mount(802, 60009, 0), mount(804, 60001, 0),
                      mount(805, 60009, 0, {2})});
    ASSERT_NE(openHost(), nullptr);
    switchTo(PanelType_Horse);
    auto* list = panel<HorsePanel>();
    ASSERT_NE(list, nullptr);
    frames(2);
    // The folder has to exist before the screenshot is written; creating it again does no harm.
    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/horse");
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/horse/list.png");

    // Sort toggle: ascending puts the lowest key (a free mount of quality 0) first.
    marmot::MMString* ascending = marmot::MMString::create("0");
    list->sortCallBack(nullptr, ascending);
    // Compares the type id and not the instance, because 802 and 805 share type 60009 and either
    // may come first.
    EXPECT_EQ(static_cast<HorseOne*>(list->getHorses()->objectAtIndex(0))->id, "60009");
    // The ridden mount leads the normal order, so ascending puts it last, at index 3 of four.
    EXPECT_EQ(static_cast<HorseOne*>(list->getHorses()->objectAtIndex(3))->instanceId, "801");

    // A quality-4 mount in the selection asks with the warning line.
    HorseOne* strong = PersonManager::shareManager()->getMe()->getHorseByID("804");
    // Written straight into the player's record, so the test does not depend on a mount type of
    // that grade in the game's tables.
    strong->quality = "4";
    bottomButton(list, 1);
    tapNode(firstItem(rowOf<HorseGoCell>(list->getTableView(), "804")->getChoiceNode()));
    bottomButton(list, 2);
    EXPECT_TRUE(h.hasBox(word("HorseGo1")));
    // The warning is looked for as a visible line of its own, next to the question checked above.
    EXPECT_TRUE(boxShowsLine(word("HorseGo2")));
}

// Runs one popup through free refines, paid refines and activation. Prices are tested on both
// sides of the limit: 599 and 600 ingots for a refine, 2999 and 3000 for an activation. The
// server's refines bring talents 3, 4 and 5 in turn and the activation brings 1, so each wait
// names the id it expects.
TEST_F(HorseScreensTest, TalentPopupPricesCommandsAndRedraw)
{
    Person* me = signInWithMounts({mount(801, 60001, 7001, {1, 2}), mount(802, 60009, 0)});
    ASSERT_NE(me, nullptr);
    // Set before the popup opens, because the refine counter is stored under the user name plus
    // "horse", here "rider01horse".
    marmot::MMUserDefault::sharedUserDefault()->setStringForKey("username", "rider01");
    auto* popup = talentsFromList("801");
    ASSERT_NE(popup, nullptr);
    // The list passes the mount to the popup through GameInfo, not as an argument.
    EXPECT_EQ(GameInfo::getInstance()->getHorseID(), "801");
    EXPECT_EQ(text(popup->getTalentLabel()), "2/5");
    EXPECT_EQ(text(popup->getTalentLine(0)), "天赋1:攻击提升");
    EXPECT_EQ(text(popup->getTalentLine(1)), "天赋2:防御提升");
    EXPECT_EQ(text(popup->getTalentLine(2)), "天赋3:可花费3000元宝激活");
    // Active buttons are numbered from the second slot: button 1 belongs to talent 3, the first
    // empty one here. The slot after it stays without a button until this one is filled.
    EXPECT_TRUE(popup->getActiveButton(1)->isVisible()) << "the next slot in order";
    EXPECT_FALSE(popup->getActiveButton(2)->isVisible());
    EXPECT_TRUE(popup->getSelectButton(0)->isVisible());
    EXPECT_FALSE(popup->getSelectSprite()->isVisible());

    // Nothing chosen: the reminder.
    popup->callBackLeftBtn(nullptr);
    EXPECT_EQ(h.toast(), "请选择需要洗练的天赋");
    // Select buttons are numbered from the second slot as well. Button 0 marks talent 2, which is
    // geniusIds[1], and that is why the commands below carry slot 1 while getSelectCase() is 0.
    tapNode(popup->getSelectButton(0));
    EXPECT_EQ(popup->getSelectCase(), 0);
    EXPECT_TRUE(popup->getSelectSprite()->isVisible());
    const std::string highlight = pt(popup->getSelectSprite()->getPosition());

    // Free refines: none left, then some.
    me->dollar = "99999";
    // The player has plenty of ingots at this point, so the refusal can come only from the used-up
    // count of free refines.
    me->setTodayRefreshHorseGeniusCount(0);
    popup->callBackLeftBtn(nullptr);
    EXPECT_EQ(h.toast(), "今日免费洗练次数已用完。");
    me->setTodayRefreshHorseGeniusCount(3);
    popup->callBackLeftBtn(nullptr);
    // The arguments are the mount, the slot counted from 0, and whether the refine is paid.
    EXPECT_EQ(nextCommand(), "RefreshHorseGenius 801 1 false");
    ASSERT_TRUE(waitFor([&] { return me->getHorseByID("801")->geniusIds[1] == "3"; }));
    EXPECT_EQ(text(popup->getTalentLine(1)), "天赋2:全属性提升");
    EXPECT_EQ(popup->getSelectCase(), 0) << "a redraw keeps the choice";
    // The highlight must return to the same place after the redraw, not just the stored choice.
    EXPECT_EQ(pt(popup->getSelectSprite()->getPosition()), highlight);

    // Paid refines: 599 ingots are short, 600 send; a golden talent asks first.
    clearScreen();
    // One ingot short of the price: the shortage box appears and no command goes out.
    me->dollar = "599";
    popup->callBackRightBtn(nullptr);
    EXPECT_TRUE(h.hasBox("英雄，你的元宝不足，通过充值可以获得元宝。"));
    EXPECT_TRUE(nothingSent());
    clearScreen();
    me->dollar = "600";
    popup->callBackRightBtn(nullptr);
    // The first refine put talent 3 into the slot, which the table above lists with quality 4.
    EXPECT_TRUE(h.hasBox("当前天赋为金色天赋，是否重新洗练？")) << "slot 2 now holds a grade-4 talent";
    confirmBox();
    EXPECT_EQ(nextCommand(), "RefreshHorseGenius 801 1 true");
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey("rider01horse"), 0)
        << "the confirmed paid refine leaves the counter";
    ASSERT_TRUE(waitFor([&] { return me->getHorseByID("801")->geniusIds[1] == "4"; }));
    // Grade 5 asks as well.
    popup->callBackRightBtn(nullptr);
    EXPECT_TRUE(h.hasBox("当前天赋为金色天赋，是否重新洗练？"));
    clearScreen();
    // A plain talent sends at once and counts.
    me->getHorseByID("801")->geniusIds[1] = "2";
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, later than a double click
    popup->callBackRightBtn(nullptr);
    EXPECT_EQ(nextCommand(), "RefreshHorseGenius 801 1 true");
    // Goes from 0 to 1 here, because this paid refine was sent without a confirmation.
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey("rider01horse"), 1);
    ASSERT_TRUE(waitFor([&] { return me->getHorseByID("801")->geniusIds[1] == "5"; }));

    // Activation: 2999 short, 3000 asks, OK sends.
    clearScreen();
    me->dollar = "2999";
    tapNode(popup->getActiveButton(1));
    EXPECT_TRUE(h.hasBox("英雄，你的元宝不足，通过充值可以获得元宝。"));
    clearScreen();
    me->dollar = "3000";
    tapNode(popup->getActiveButton(1));
    EXPECT_TRUE(h.hasBox("花费3000元宝，激活天赋"));
    // The question alone must not send; the command leaves after OK.
    EXPECT_TRUE(nothingSent());
    confirmBox();
    // Button 1 sends slot 2, counted from 0, which is talent 3 on screen and geniusIds[2] in the
    // record.
    EXPECT_EQ(nextCommand(), "ActivateHorseGenius 801 2");
    ASSERT_TRUE(waitFor([&] { return me->getHorseByID("801")->geniusIds[2] == "1"; }));
    EXPECT_EQ(text(popup->getTalentLabel()), "3/5");
    EXPECT_EQ(text(popup->getTalentLine(2)), "天赋3:攻击提升");
    EXPECT_FALSE(popup->getActiveButton(1)->isVisible());
    // With talent 3 filled, the offer moves on to the next slot, so button 1 goes and button 2
    // appears.
    EXPECT_TRUE(popup->getActiveButton(2)->isVisible());

    fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/horse");
    frames(2);
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/horse/talents.png");

    // The counter is the account's and survives a restart.
    marmot::MMUserDefault::purgeSharedUserDefault();
    // The purge dropped the instance in memory, so this 1 has to come from what was stored.
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey("rider01horse"), 1);
}

// The talent popup outlives the list that opened it: its own shortage box
// takes the player to the top-up screen, which frees the list; a later
// activation must not reach the list.
TEST_F(HorseScreensTest, TalentPopupOutlivesTheListThatOpenedIt)
{
    Person* me = signInWithMounts({mount(801, 60001, 7001, {1, 2})});
    ASSERT_NE(me, nullptr);
    auto* popup = talentsFromList("801");
    ASSERT_NE(popup, nullptr);
    // The popup reports back to the list through this pointer, so it has to be cleared when the
    // list is freed.
    EXPECT_EQ(popup->getDelegate(), panel<HorsePanel>());

    // Far below the 3000 an activation costs, which brings up the shortage box whose OK leads away
    // from the list.
    me->dollar = "10";
    tapNode(popup->getActiveButton(1));
    ASSERT_TRUE(h.hasBox("英雄，你的元宝不足，通过充值可以获得元宝。"));
    confirmBox();
    frames(2);
    EXPECT_EQ(panel<HorsePanel>(), nullptr) << "the host left the list";
    // The same popup object is still on top, since popups live in their own container and not in
    // the panel that opened them.
    ASSERT_EQ(topPopup<HorseTalentInfo>(), popup);
    // Must be null by now: the activation below would otherwise call into a list that no longer
    // exists.
    EXPECT_EQ(popup->getDelegate(), nullptr);

    clearScreen();
    me->dollar = "3000";
    tapNode(popup->getActiveButton(1));
    ASSERT_TRUE(h.hasBox("花费3000元宝，激活天赋"));
    confirmBox();
    EXPECT_EQ(nextCommand(), "ActivateHorseGenius 801 2");
}

// A full refresh removes a mount while its detail popup is open; the popup must go on working from
// its own record. After that the talent popup is opened for the same mount and must close by
// itself without sending a command.
TEST_F(HorseScreensTest, PopupsOutliveTheirMount)
{
    Person* me = signInWithMounts({mount(801, 60001, 7001, {1}), mount(802, 60009, 0)});
    ASSERT_NE(me, nullptr);
    ASSERT_NE(openHost(), nullptr);
    switchTo(PanelType_Horse);
    auto* list = panel<HorsePanel>();
    ASSERT_NE(list, nullptr);

    // The detail popup keeps its record through a full refresh.
    tapNode(rowOf<HorseCell>(list->getTableView(), "801")->getIconButton());
    auto* info = topPopup<HorseInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTag(), HorseScreens::kInfoTag);
    EXPECT_EQ(text(info->getLevelLabel()), "Lv.1");
    EXPECT_EQ(text(info->getTalentLine(1)), "天赋2:可花费3000元宝激活");
    // Capturing starts before the refresh, so the message logged when the talent popup closes is
    // in the text read at the end.
    testing::internal::CaptureStdout();
    {
        // The server's list is replaced and pushed under one lock, so the push matches what the
        // server now holds.
        auto guard = world.lock();
        world.horses = {mount(802, 60009, 0)};
        h.server.push(standin::StandInHorses::kAllHorse, standin::StandInHorses::all(world.horses));
    }
    for (int i = 0; i < 100 && me->getHorseByID("801"); ++i) {
        h.waitQuiet();
        h.frame();
    }
    ASSERT_EQ(me->getHorseByID("801"), nullptr);
    // The player's list has already let the record go, so reading it here relies on the popup
    // keeping it alive.
    EXPECT_EQ(info->getHorse()->instanceId, "801");
    frames();

    // The talent popup of a mount that is gone closes, on entry and on acting.
    GameInfo::getInstance()->setHorseID("801");
    // Called directly, because after the refresh there is no row of 801 left to tap.
    list->callbackFromSubUI(HorsePanel::kShowTalents, nullptr);
    // The popup is still created first; it finds the mount missing during the next frames and then
    // removes itself.
    EXPECT_NE(topPopup<HorseTalentInfo>(), nullptr);
    frames(2);
    EXPECT_EQ(topPopup<HorseTalentInfo>(), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("mount 801 is not owned; the popup closes"), std::string::npos);
    EXPECT_TRUE(nothingSent());
}

// Visits the choice list twice, and each time it has to lead back to the lineup: first by
// equipping a mount, then by cancelling after the chosen mount has vanished. The lineup is opened
// beforehand, as it would be in play.
TEST_F(HorseScreensTest, ChoiceListEquipsAndReturnsToTheLineup)
{
    Person* me = signInWithMounts({mount(801, 60001, 7001, {1}), mount(802, 60009, 0), mount(803, 60001, 0),
                                   mount(804, 60009, 0)});
    ASSERT_NE(me, nullptr);
    ASSERT_NE(openHost(), nullptr);
    switchTo(PanelType_RenWu);
    ASSERT_EQ(host->getCurrentPanelType(), PanelType_RenWu);
    switchTo(PanelType_HorseChoice);
    auto* choice = panel<HorseChoiceList>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(LineupHooks::chooseMount(choice, "7002", ""));
    frames();
    // 801 is among the four although the hero rides it, so a mount can be taken over from another
    // rider.
    ASSERT_EQ(choice->getList()->count(), 4u) << "a companion without a mount sees every mount";
    HorseChoiceCell* ridden = rowOf<HorseChoiceCell>(choice->getTableView(), "801");
    ASSERT_NE(ridden, nullptr);
    EXPECT_EQ(text(ridden->getTalentLabel()), "天赋  1/5");

    // Two taps: the last one counts.
    std::vector<HorseChoiceCell*> shown = rows<HorseChoiceCell>(choice->getTableView());
    ASSERT_GE(shown.size(), 3u);
    tapNode(shown[2]->getSelectButton());
    // The rows are fetched again after each tap, so the test does not hold on to cells from before
    // the redraw.
    shown = rows<HorseChoiceCell>(choice->getTableView());
    const std::string picked = shown[0]->getHorse()->instanceId;
    tapNode(shown[0]->getSelectButton());
    EXPECT_EQ(choice->getSelectedId(), picked);
    shown = rows<HorseChoiceCell>(choice->getTableView());
    EXPECT_NE(shown[0]->getHighlightHolder()->getChildByTag(HorseChoiceCell::kHighlightTag), nullptr);
    // The highlight must have left the row tapped first, so exactly one of the two carries it.
    EXPECT_EQ(shown[2]->getHighlightHolder()->getChildByTag(HorseChoiceCell::kHighlightTag), nullptr);
    frames();
    h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/horse/choice.png");

    choice->makeSureChange();
    // The companion comes first, then the mount.
    EXPECT_EQ(nextCommand(), "EquipHorse 7002 " + picked);
    // The equip shows in the mount's own record, which names its rider; the return to the lineup
    // is checked after that.
    ASSERT_TRUE(waitFor([&] { return me->getHorseByID(picked)->equiptorid == "7002"; }));
    frames(2);
    EXPECT_EQ(host->getCurrentPanelType(), PanelType_RenWu);

    // Opened from the ridden mount's detail: that mount is not listed; a
    // choice whose mount was sold meanwhile sends nothing.
    switchTo(PanelType_HorseChoice);
    choice = panel<HorseChoiceList>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(LineupHooks::chooseMount(choice, "7001", "801"));
    frames();
    // Four mounts less 801, the one the detail was opened from.
    EXPECT_EQ(choice->getList()->count(), 3u);
    EXPECT_EQ(rowOf<HorseChoiceCell>(choice->getTableView(), "801"), nullptr);
    // Picks the row at index 0 without a tap, as a cell would report it.
    choice->callbackFromSubUI(0, nullptr);
    const std::string gone = choice->getSelectedId();
    // Removed on the client alone, after it was chosen: the selected id stays set but no longer
    // leads to a mount.
    me->getHorseList(2)->removeObject(me->getHorseByID(gone));
    choice->makeSureChange();
    frames();
    EXPECT_TRUE(nothingSent());
    choice->cancelChange();
    frames();
    EXPECT_EQ(host->getCurrentPanelType(), PanelType_RenWu);
}

// First shows the reveal card for each grade by itself, checking that the sheets come with the
// effect and go with the card, then once through the panel host. The sprite frame cache is shared,
// so each round has to leave it clean for the next.
TEST_F(HorseScreensTest, RevealLoadsTheEffectOfEachGrade)
{
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    HorseManager* table = HorseManager::shareManager();
    // The trailing underscore keeps the name apart from the fixture's frames(), which is called
    // further down.
    marmot::MMSpriteFrameCache* frames_ = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    // Quality 7 is not a known grade and falls back to the layout of grade 1, so both rows name
    // the same sheet.
    const struct {
        int quality;
        const char* layout;
        const char* frame;
    } cases[] = {{0, "chouDing", "DingUp_01.png"}, {1, "chouBing", "BingUp_01.png"},  {2, "chouYi", "YiUp_01.png"},
                 {3, "chouJia", "JiaUp_01.png"},   {4, "chouJiPin", "JiUp_01.png"},   {5, "chouShen", "ShenUp_01.png"},
                 {7, "chouBing", "BingUp_01.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        // The caller owns the returned record and releases it once the card has its data.
        HorseData* horse = table->getHorseByType("60001", HORSE_TYPE_DATA);
        ASSERT_NE(horse, nullptr);
        horse->quality = std::to_string(c.quality);
        // Grade 5 is given a code without a picture, so that round also checks the fallback image.
        horse->code = c.quality == 5 ? "nosuchcode" : "horse012";
        CardHorseInfo* card = CardHorseInfo::create();
        // An extra reference keeps the card valid for the checks and past its removal from the
        // scene; the release below pairs with it.
        card->retain();
        h.kit.scene()->addChild(card);
        card->setData(horse);
        horse->release();
        EXPECT_EQ(std::string(CardHorseInfo::effectLayoutOf(c.quality)),
                  std::string("mmb/uiEffect/chouka/") + c.layout + ".mmbi");
        ASSERT_NE(card->getEffect(), nullptr);
        EXPECT_NE(frames_->spriteFrameByName(c.frame), nullptr) << "the layout brought its grade's sheet";
        EXPECT_EQ(text(card->getNameLabel()), "白鹿");
        EXPECT_EQ(card->getPicturePath(), c.quality == 5 ? "image/element/character/renwu/friend000_a.png"
                                                          : "image/element/equip/equip/horse012_a.png");
        card->removeFromParentAndCleanup(true);
        card->release();
        frames();  // the pool lets its last reference go
        // A known grade unloads its sheets; an unknown one leaves them.
        EXPECT_EQ(frames_->spriteFrameByName(c.frame) == nullptr, c.quality != 7);
        // Quality 7 leaves its sheet loaded, so it is removed by hand and later tests start
        // without it.
        frames_->removeSpriteFramesFromFile("image/uiEffect/Bing/BingUp/BingUp.plist");
    }

    // Through the panel host: the notification shows the reveal; its list
    // button goes to the mount list.
    ASSERT_NE(openHost(), nullptr);
    HorseData* horse = table->getHorseByType("60001", HORSE_TYPE_ONE);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowGetHorse", horse);
    // Released as soon as the notification is posted, while the reveal may appear only some frames
    // later.
    horse->release();
    CardHorseInfo* card = nullptr;
    // The card turns up among the host's direct children after a varying number of frames, so the
    // test looks after each round, 120 times at most.
    for (int i = 0; i < 120 && card == nullptr; ++i) {
        frames();
        marmot::MMArray* children = host->getChildren();
        for (unsigned int k = 0; children && k < children->count(); ++k)
            if (auto* found = dynamic_cast<CardHorseInfo*>(children->objectAtIndex(k))) card = found;
    }
    ASSERT_NE(card, nullptr);
    card->callBackHorseList(nullptr);
    frames();
    EXPECT_EQ(host->getCurrentPanelType(), PanelType_Horse);
}

}  // namespace
