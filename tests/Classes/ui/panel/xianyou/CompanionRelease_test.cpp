// The release screen (panel 23) through the panel host against the stand-in
// server: the lists, the release texts, select-all, the button swap, the
// count picker, the answer and the one release in flight.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"
#include "tests/Classes/ui/panel/xianyou/TaggedButtons.h"

#include <tuple>

#include "Classes/framework/PanelType.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/xianyou/SalvationCountInfo.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationCell.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"

using namespace companiontest;

namespace {

// Drives the release screen by taps and direct callbacks, then checks the merit total shown, the
// text of the ReleaseSoul command and what the player still holds after the answer. The
// constructor prices the companion types. A test then fills world.companions and world.stones,
// signs in and opens the panel, in that order, so the lists are built from that data. Selections
// change the count label, callBackRightBtn sends them as id:kind:count entries (kind 0 a
// companion, kind 1 a soul stone), and waitFor holds the test until the answer has been announced.
class CompanionRelease : public CompanionScreenTest {
protected:
    CompanionRelease()
    {
        // The merit of the companion table, by type.
        for (auto [type, card, stone] : {std::tuple<int64_t, int, int>{10001, 10, 1}, {10002, 10, 1},
                                         {10011, 20, 2}, {10012, 20, 2}, {10021, 40, 4}, {10031, 80, 8}}) {
            // The expected totals below rest on these prices: a released companion earns its card
            // value, a single stone its stone value. Companions of 10021 and 10011 give 40 + 20 =
            // 60; two stones of 10002 give 2.
            world.cardMerit[type] = card;
            world.spiritMerit[type] = stone;
        }
    }
    // The defaults make a companion that can be released: position 0 is outside the lineup and
    // hufa false means it is no protector. Position 1 also sets isMain. Reusing an id replaces the
    // earlier companion.
    void companion(int64_t id, int64_t type, int quality, int position = 0, bool hufa = false)
    {
        standin::StandInCompanions::Companion c;
        c.typeId = type;
        c.quality = quality;
        c.position = position;
        c.inHufa = hufa;
        c.isMain = position == 1;
        world.companions[id] = c;
    }
    XianyouSalvationPanel* screen() { return panel<XianyouSalvationPanel>(); }
    // The label holds the merit of the selection, not the number of entries: one selected
    // companion of 10031 reads "80". The screen must be open, since the panel pointer is used
    // unchecked.
    std::string count() { return screen()->getCountLabel()->getString(); }
    // Both menus are tested because they swap: the release button counts as shown only while the
    // exit button's menu is hidden.
    bool releaseShown() { return screen()->getMenu()->isVisible() && !screen()->getSubMenu()->isVisible(); }
    // The row and slot that show the entry of `id` in a table.
    std::pair<XianyouSalvationCell*, int> slotOf(MMTableViewLayer* table, const std::string& id)
    {
        // A slot without an entry returns null, as in the last row of an odd-sized list, so the
        // entry is tested before its id is read.
        for (XianyouSalvationCell* row : rowsOf<XianyouSalvationCell>(table))
            for (int slot = 0; slot < 2; ++slot)
                if (row->getEntry(slot) && row->getEntry(slot)->instanceId == id) return {row, slot};
        return {nullptr, -1};
    }
    void tapEntry(MMTableViewLayer* table, const std::string& id)
    {
        auto found = slotOf(table, id);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
        // check.
        ASSERT_NE(found.first, nullptr) << id;
        // The button of slot 0 carries tag 100, that of slot 1 tag 101.
        tapNode(buttonTagged(found.first->getSlotNode(found.second), 100 + found.second));
    }
    // Finds the open count picker among the screen's direct children. Null means that none is
    // open, which the tests use to prove that it closed.
    SalvationCountInfo* picker()
    {
        marmot::MMArray* children = screen()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* open = dynamic_cast<SalvationCountInfo*>(children->objectAtIndex(i))) return open;
        return nullptr;
    }
    // Presses a picker button by handing the callback a bare node with that button's tag. Tag 1
    // adds ten, tag 2 takes one away and tag 3 takes ten away.
    void step(SalvationCountInfo* open, int tag)
    {
        marmot::MMNode* button = marmot::MMNode::create();
        button->setTag(tag);
        open->callBackBtn(button);
    }
};

}  // namespace

TEST_F(CompanionRelease, ReleaseTextsTheAnswerAndOneReleaseInFlight)
{
    companion(4000, 10901, 3, 1);
    companion(101, 10021, 2);
    companion(102, 10011, 1);
    world.stones[7] = {10002, 5, 30};
    world.stones[9] = {10012, 3, 30};
    signIn(20, 0);
    // The companion screen's fifth tab leads here.
    openOn(PanelType_Xianyou);
    ASSERT_NE(panel<XianyouPanel>(), nullptr);
    panel<XianyouPanel>()->getListHead()->menuClick(4, true);
    frames();
    ASSERT_NE(screen(), nullptr);
    // Marked once, before the loop, so commands() keeps growing over the cases and is compared
    // with the whole of sent.
    markCommands();

    struct Case {
        std::vector<std::pair<std::string, int>> taps;
        std::string sent;
        std::string box;
    };
    // Case 2 names companion 101 again although case 1 has released it: the id is still sent but
    // earns nothing, so the answer is 2 for the two stones. Case 3 gives 2 × 1 for stone 7 plus 1
    // × 2 for stone 9, which makes 4.
    const Case cases[] = {
        {{{"101", 0}, {"102", 0}}, "ReleaseSoul 101:0:1,102:0:1", "恭喜，获得60功德!"},
        {{{"101", 0}, {"7", 1}, {"7", 1}}, "ReleaseSoul 101:0:1,7:1:2", "恭喜，获得2功德!"},
        {{{"7", 1}, {"7", 1}, {"9", 1}}, "ReleaseSoul 7:1:2,9:1:1", "恭喜，获得4功德!"},
    };
    int answered = 0;
    Texts sent;
    for (const Case& c : cases) {
        for (const auto& tap : c.taps) {
            // Selecting by id bypasses the table, so an entry that is no longer listed can still
            // be chosen. Each repeat of a stone id adds one: "7" twice becomes 7:1:2.
            screen()->dealWithData(tap.first, tap.second, true);
            screen()->updateUI(1, tap.second, true);
        }
        EXPECT_TRUE(releaseShown());
        screen()->callBackRightBtn(nullptr);
        screen()->callBackRightBtn(nullptr);  // a double tap
        sent.push_back(c.sent);
        EXPECT_EQ(commands(sent.size()), sent) << "sent once";
        // The count runs over the whole test, so the second case waits for the second announcement
        // and cannot pass on the first.
        waitFor("UIReleaseSoul", ++answered);
        EXPECT_EQ(boxes(), Texts{c.box});
        clearScreen();
        // The reset: nothing selected, the exit button back.
        EXPECT_EQ(count(), "0");
        EXPECT_FALSE(releaseShown());
        EXPECT_FALSE(screen()->isReleaseInFlight());
    }
    Person* me = PersonManager::shareManager()->getMe();
    EXPECT_EQ(me->getNpcByID("101"), nullptr);
    // 60 + 2 + 4 from the three answers.
    EXPECT_EQ(me->merit, "66");
    // Five stones held, less two in case 2 and two in case 3. The lookup goes by companion type,
    // while the command names the stone by its own id, 7.
    EXPECT_EQ(me->getSoulNPCByID("10002")->count, "1");
}

TEST_F(CompanionRelease, ListsSelectAllAndTheButtons)
{
    companion(4000, 10901, 3, 1);            // in the lineup
    companion(103, 10001, 0, 0, true);       // a protector
    companion(101, 10021, 2);
    companion(102, 10011, 1);
    companion(3000000001LL, 10031, 3);       // above 2^31
    world.stones[7] = {10002, 5, 30};        // quality 0
    world.stones[9] = {10012, 2, 30};        // quality 1
    world.stones[11] = {10031, 4, 30};       // quality 3
    signIn(20, 0);
    openOn(PanelType_Salvation);
    ASSERT_NE(screen(), nullptr);

    Texts listed;
    for (unsigned int i = 0; i < screen()->getNpcList()->count(); ++i)
        listed.push_back(static_cast<NPC*>(screen()->getNpcList()->objectAtIndex(i))->instanceId);
    EXPECT_EQ(listed, (Texts{"102", "101", "3000000001"})) << "by quality; lineup and protector left out";

    // Selecting and deselecting the only companion swaps the buttons back.
    EXPECT_FALSE(releaseShown());
    tapEntry(screen()->getNpcTable(), "3000000001");
    EXPECT_EQ(count(), "80");
    EXPECT_TRUE(releaseShown());
    tapEntry(screen()->getNpcTable(), "3000000001");
    EXPECT_EQ(count(), "0");
    EXPECT_FALSE(releaseShown());

    // Select-all 丙: quality 0 and 1, whole counts; pressed again it is off.
    screen()->callBackSelectAllRight(nullptr);
    EXPECT_EQ(screen()->getSelectBtnCase(), 1);
    EXPECT_TRUE(screen()->getTick(2)->isVisible());
    EXPECT_FALSE(screen()->getTick(1)->isVisible());
    // Only stones are taken: companion 102 is also of quality 1 and would have added 20. Stone 11
    // is of quality 3 and stays out.
    EXPECT_EQ(count(), std::to_string(5 * 1 + 2 * 2));
    EXPECT_TRUE(releaseShown());
    screen()->callBackSelectAllRight(nullptr);
    EXPECT_EQ(screen()->getSelectBtnCase(), 0);
    EXPECT_EQ(count(), "0");
    EXPECT_FALSE(screen()->getTick(2)->isVisible());

    // The big id travels as text, with the standing select-all after it.
    tapEntry(screen()->getNpcTable(), "3000000001");
    screen()->callBackSelectAllRight(nullptr);
    EXPECT_EQ(count(), std::to_string(80 + 9));
    screen()->callBackRightBtn(nullptr);
    EXPECT_EQ(commands(1), Texts{"ReleaseSoul 3000000001:0:1,7:1:5,9:1:2"});
    waitFor("UIReleaseSoul", 1);
    Person* me = PersonManager::shareManager()->getMe();
    EXPECT_EQ(me->getNpcByID("3000000001"), nullptr);
    EXPECT_NE(me->getNpcByID("101"), nullptr);
    // All five stones of this type were released, so the entry itself is gone rather than left at
    // zero.
    EXPECT_EQ(me->getSoulNPCByID("10002"), nullptr);
    EXPECT_EQ(me->getSoulNPCByID("10031")->count, "4");
}

TEST_F(CompanionRelease, CountPicker)
{
    companion(101, 10021, 2);
    world.stones[5] = {10001, 2, 30};   // quality 0: row 0
    world.stones[6] = {10002, 3, 30};   // quality 0: row 0
    world.stones[9] = {10011, 1, 30};   // quality 1: row 1, slot 0
    world.stones[8] = {10012, 2, 30};   // quality 1: row 1, slot 1
    world.stones[7] = {10031, 25, 30};  // quality 3: row 2, slot 0
    signIn(20, 0);
    openOn(PanelType_Salvation);
    ASSERT_NE(screen(), nullptr);

    // 25 held: the picker opens at 25 and steps by ten within 0..25.
    tapEntry(screen()->getSoulTable(), "7");
    SalvationCountInfo* open = picker();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(std::string(open->getContentLabel()->getString()), "确定分解“青衣剑仙”的灵魂石吗？");
    std::vector<int> seen{open->getCurrent()};
    // The ends clamp: 5 less ten stops at 0, and 20 plus ten stops at the 25 held.
    for (int tag : {3, 3, 3, 1, 1, 1}) {
        step(open, tag);
        seen.push_back(open->getCurrent());
    }
    EXPECT_EQ(seen, (std::vector<int>{25, 15, 5, 0, 10, 20, 25}));
    for (int i = 0; i < 3; ++i) step(open, 3);
    EXPECT_EQ(std::string(open->getMeritLabel()->getString()), "0");
    open->callBackRightBtn(nullptr);  // at 0: nothing sent, closed
    frames();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(commands(), Texts{});

    tapEntry(screen()->getSoulTable(), "7");
    // The earlier picker has closed, so its pointer must be fetched afresh.
    open = picker();
    ASSERT_NE(open, nullptr);
    // 25 - 10 - 1 - 1 - 1 = 12, and 12 stones at 8 merit each give 96.
    for (int tag : {3, 2, 2, 2}) step(open, tag);
    EXPECT_EQ(open->getCurrent(), 12);
    EXPECT_EQ(std::string(open->getMeritLabel()->getString()), "96");
    open->callBackRightBtn(nullptr);
    frames();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(commands(1), Texts{"ReleaseSoul 7:1:12"});
    waitFor("UIReleaseSoul", 1);
    EXPECT_EQ(boxes(), Texts{"恭喜，获得96功德!"});
    EXPECT_EQ(PersonManager::shareManager()->getMe()->getSoulNPCByID("10031")->count, "13");
}

TEST_F(CompanionRelease, EveryCandidateShownTakesATap)
{
    // Both slots of every row, in both tables, answer a finger on the screen.
    companion(101, 10021, 2);
    companion(102, 10011, 1);
    companion(103, 10001, 0);
    world.stones[5] = {10001, 1, 30};
    world.stones[6] = {10002, 1, 30};
    world.stones[9] = {10011, 1, 30};
    signIn(20, 0);
    openOn(PanelType_Salvation);
    ASSERT_NE(screen(), nullptr);
    MMTableViewLayer* npcs = screen()->getNpcTable();
    MMTableViewLayer* stones = screen()->getSoulTable();
    // The third value is the running total, as nothing is deselected between taps: 10, 10 + 20, 30
    // + 40, then 1, 1 and 2 for the stones. Reordering the entries changes the totals. With one
    // stone held of each type, a tap adds its merit at once, with no picker to confirm.
    const std::tuple<MMTableViewLayer*, const char*, int> taps[] = {
        {npcs, "103", 10}, {npcs, "102", 30}, {npcs, "101", 70},
        {stones, "5", 71}, {stones, "6", 72}, {stones, "9", 74},
    };
    for (const auto& [table, id, total] : taps) {
        auto [row, slot] = slotOf(table, id);
        ASSERT_NE(row, nullptr) << id;
        marmot::MMNode* button = buttonTagged(row->getSlotNode(slot), 100 + slot);
        ASSERT_NE(button, nullptr) << id;
        const marmot::MMPoint at = button->convertToWorldSpace(
            marmot::MMPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
        const marmot::MMPoint origin = table->getTableView()->convertToWorldSpace(marmot::MMPoint(0, 0));
        const marmot::MMSize view = table->getTableView()->getViewSize();
        // The button's centre must lie inside the table's visible window, so a row that is listed
        // but scrolled or laid out beyond the edge fails here, with its position in the message.
        EXPECT_TRUE(marmot::MMRect(origin.x, origin.y, view.width, view.height).containsPoint(at))
            << id << " slot " << slot << " at " << pt(at);
        tapNode(button);
        EXPECT_EQ(count(), std::to_string(total)) << id;
    }
}
