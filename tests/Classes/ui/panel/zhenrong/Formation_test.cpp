// The formation screen as the panel host opens it, against the stand-in game
// server: the arrange view's heads, empty and locked slots, a drag that swaps
// two heads and the exact "RearrangeNpc"; choosing a bench companion to add
// or replace and the exact "ChangeNpcPosition", answered by the server so
// that the host goes back; the notice without candidates; the rows and cards,
// and each card's name and figures clear of its portrait inside its slot.

#include <functional>

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteDrag.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/zhenrong/TeamCell.h"
#include "Classes/ui/panel/zhenrong/TeamChangeCell.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

using namespace marmot;
using screentest::ScreenTest;

namespace {

using Node = marmot::MMNode;

// Fixture that brings the game to a freshly opened formation screen and measures what is drawn
// there. open() does the sign-in and panel changes and returns null when a step fails, so a test
// asserts its result before using it. The box helpers work in world coordinates, which lets nodes
// under different parents be compared.
class Formation : public ScreenTest {
protected:
    // Signs in with `members` in the lineup and `bench` more companions, opens
    // the lineup screen and from there the formation screen of `type`.
    TeamPanel* open(int level, int members, int bench, TeamPanel::Show_Type type, int replace = -1)
    {
        std::vector<Vx::Protocol::Npc> all = lineupOf(members);
        // The bench ids rise together with their power: three companions are 8001 with 100, 8002
        // with 150 and 8003 with 200. The last one added is therefore the strongest.
        for (int i = 0; i < bench; ++i) all.push_back(playermodel::npc(8001 + i, 10003 + i % 3, 0, 100 + i * 50));
        if (!signInWith(level, all) || !openHost()) return nullptr;
        // The lineup screen is opened first because the tests that confirm or give up expect to
        // land on it again.
        switchTo(PanelType_RenWu);
        switchTo(PanelType_Team);
        TeamPanel* team = panel<TeamPanel>();
        if (!team) return nullptr;
        // The slot counts from 0 and is set before the show type; the default of -1 leaves it
        // untouched.
        if (replace >= 0) team->setReplacePositon(replace);
        team->setShowType(type);
        frames();
        // Marked last, so that commandsAfterLogin() in the tests reports what the screen sends and
        // not the traffic of signing in and opening.
        markCommands();
        return team;
    }
    // Joins the texts of the direct children, each followed by a semicolon. Deeper labels are not
    // read, and a node without labels gives an empty string, which a test uses to tell an empty
    // frame from a lock.
    static std::string labelsOf(Node* node)
    {
        std::string out;
        for (unsigned int i = 0; node->getChildren() && i < node->getChildren()->count(); ++i) {
            if (auto* label = dynamic_cast<MMLabelTTF*>(static_cast<MMObject*>(node->getChildren()->objectAtIndex(i))))
                out += std::string(label->getString()) + ";";
        }
        return out;
    }
    // The world box a node draws: a label's text, a picture's frame, and
    // with `children` every visible picture under it (a portrait's border,
    // the figures of a number); a plain node draws nothing of its own.
    static MMRect drawnBox(Node* node, bool children)
    {
        MMRect box;
        // Tells the first box from later ones. Joining the first one with the default box would
        // stretch the result to the world's origin.
        bool any = false;
        auto add = [&](const MMRect& r) {
            // A plain node without drawn children comes back from the recursion as an empty box,
            // which must not widen the union.
            if (r.size.width <= 0 || r.size.height <= 0) return;
            if (!any) {
                box = r;
                any = true;
                return;
            }
            // The union is taken edge by edge: boxes (0, 0, 10, 10) and (5, 5, 20, 10) span x 0 to
            // 25 and y 0 to 15, giving (0, 0, 25, 15).
            const float x0 = std::min(box.getMinX(), r.getMinX()), y0 = std::min(box.getMinY(), r.getMinY());
            const float x1 = std::max(box.getMaxX(), r.getMaxX()), y1 = std::max(box.getMaxY(), r.getMaxY());
            box = MMRect(x0, y0, x1 - x0, y1 - y0);
        };
        // The label case is tried before the sprite case, so a label is measured by its text even
        // if it also counts as a sprite.
        if (auto* label = dynamic_cast<MMLabelTTF*>(node)) {
            add(MMRectApplyAffineTransform(label->getTextRect(), label->nodeToWorldTransform()));
        } else if (dynamic_cast<MMSprite*>(node)) {
            const MMSize& size = node->getContentSize();
            add(MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform()));
        }
        for (unsigned int i = 0; children && node->getChildren() && i < node->getChildren()->count(); ++i) {
            auto* child = static_cast<Node*>(node->getChildren()->objectAtIndex(i));
            // A hidden child is skipped with its whole subtree. The visibility of the node passed
            // in is not looked at, so a caller checks that itself where it matters.
            if (child->isVisible()) add(drawnBox(child, true));
        }
        return box;
    }
    static bool overlaps(const MMRect& a, const MMRect& b)
    {
        // Boxes that merely touch, or share less than half a point, do not count as overlapping.
        // With a ending at 10, a b starting at 9.6 is clear of it and one starting at 9 is not.
        // Both axes must overlap for a hit.
        const float slack = 0.5f;
        return a.getMinX() < b.getMaxX() - slack && b.getMinX() < a.getMaxX() - slack &&
               a.getMinY() < b.getMaxY() - slack && b.getMinY() < a.getMaxY() - slack;
    }
    static bool inside(const MMRect& outer, const MMRect& inner)
    {
        // The inner box may stick out by up to half a point on a side, which absorbs rounding in
        // the transforms.
        const float slack = 0.5f;
        return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
               inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
    }
    static TeamCell* row(TeamPanel* team, unsigned int index)
    {
        // The table may hold no cell at this index; the result is then null, so callers assert it
        // before use.
        extension::MMTableViewCell* cell = team->getCandidateTable()->getTableView()->cellAtIndex(index);
        return cell ? static_cast<TeamCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }
};

}  // namespace

TEST_F(Formation, ArrangeShowsHeadsEmptySlotsAndTheLockBySlotCount)
{
    TeamPanel* team = open(12, 2, 0, TeamPanel::Show_Arrange);
    ASSERT_NE(team, nullptr);
    for (int slot = 0; slot < 2; ++slot) {
        // A head is found by its slot, kHeadTag + slot, and carries its card as a child under
        // kCardTag.
        auto* head = dynamic_cast<extool::MMSpriteDrag*>(team->getChildByTag(TeamPanel::kHeadTag + slot));
        ASSERT_NE(head, nullptr) << slot;
        EXPECT_EQ(screentest::pt(head->getPosition()), screentest::pt(TeamPanel::getPositionInNode(slot)));
        auto* card = dynamic_cast<TeamChangeCell*>(head->getChildByTag(TeamPanel::kCardTag));
        ASSERT_NE(card, nullptr);
        // The lineup's ids start at 7001, so slot 0 holds 7001 and slot 1 holds 7002.
        EXPECT_EQ(card->getNpcData(), std::to_string(7001 + slot));
    }
    EXPECT_EQ(team->getChildByTag(TeamPanel::kHeadTag + 2), nullptr);
    // Level 12 opens four slots: frames at 2 and 3, the lock at 4 naming level 15.
    int empty = 0;
    std::string lockText;
    for (unsigned int i = 0; i < team->getChildren()->count(); ++i) {
        auto* child = static_cast<Node*>(team->getChildren()->objectAtIndex(i));
        // The frames and the lock are told from the panel's other children by their z order of -1.
        if (child->getZOrder() != -1) continue;
        const std::string texts = labelsOf(child);
        // A frame has no label, the lock has one; that is the sole difference the count relies on.
        if (texts.empty()) {
            ++empty;
        } else {
            lockText = texts;
            EXPECT_EQ(screentest::pt(child->getPosition()), screentest::pt(TeamPanel::getPositionInNode(4)));
        }
    }
    // Four open slots less two members leave two frames.
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(lockText, "15级开启;");
    EXPECT_FALSE(TopMenu::getInstance()->isVisible());
    EXPECT_FALSE(BottomMenu::getInstance()->isVisible());
}

TEST_F(Formation, ADragSwapsTwoHeadsAndRearrangeSendsTheNewOrder)
{
    TeamPanel* team = open(12, 3, 0, TeamPanel::Show_Arrange);
    ASSERT_NE(team, nullptr);
    // The head of slot 0 dropped onto slot 2.
    const MMPoint from = team->convertToWorldSpace(TeamPanel::getPositionInNode(0));
    // Slot positions are in the panel's own space, while the drag wants a world starting point and
    // a distance from it.
    const MMPoint to = team->convertToWorldSpace(TeamPanel::getPositionInNode(2));
    drag(from.x, from.y, to.x - from.x, to.y - from.y);
    // The frames run before the position is read, so that the dropped head has time to come to
    // rest.
    frames(20);
    // This shows that slot 2 has a head again at its proper place. Which companion it carries is
    // proved by the command below, where 7001 and 7003 have changed places.
    auto* moved = team->getChildByTag(TeamPanel::kHeadTag + 2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(screentest::pt(moved->getPosition()), screentest::pt(TeamPanel::getPositionInNode(2)));
    team->makeSureChange();
    // The command has eight places whatever the lineup's size: three ids, then five zeros for the
    // slots without a companion.
    EXPECT_EQ(commandsAfterLogin(1), (std::vector<std::string>{"RearrangeNpc 7003 7002 7001 0 0 0 0 0"}));
}

TEST_F(Formation, AFullLineupRearrangesEightIdsWithoutZeros)
{
    TeamPanel* team = open(45, 8, 0, TeamPanel::Show_Arrange);
    ASSERT_NE(team, nullptr);
    // Nothing was dragged, yet the confirm still sends the order as it stands.
    team->makeSureChange();
    EXPECT_EQ(commandsAfterLogin(1),
              (std::vector<std::string>{"RearrangeNpc 7001 7002 7003 7004 7005 7006 7007 7008"}));
}

TEST_F(Formation, AddingSendsTheNextSlotAndTheServersAnswerGoesBack)
{
    TeamPanel* team = open(20, 4, 3, TeamPanel::Show_Add);
    ASSERT_NE(team, nullptr);
    // Candidates by battle power, highest first: 8003 (200), 8002, 8001.
    TeamCell* first = row(team, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCompanion()->instanceId, "8003");
    Vx::Protocol::ChangeNpcPosition answer;
    answer.set_id(8003);
    answer.set_position(5);
    // The reply is set up before the confirm, so that the server has it ready when the command
    // arrives.
    h.server.onCommand("ChangeNpcPosition", {standin::StandInGameServer::Step::makeReply(13, answer)});
    // A tap on the row selects it.
    const MMPoint at = first->convertToWorldSpace(MMPoint(0, 0));
    h.kit.tap(at.x, at.y);
    frames();
    EXPECT_EQ(team->getSelectedRow(), 0);
    team->makeSureChange();
    // Four members stand in the lineup, so the newcomer takes position 5; positions in the command
    // count from 1.
    EXPECT_EQ(commandsAfterLogin(1), (std::vector<std::string>{"ChangeNpcPosition 8003 5"}));
    // Going back follows from the server's answer, so the test waits for that notification and
    // then runs frames before looking at the panel.
    ASSERT_TRUE(h.runUntil("uiBackPanel"));
    frames();
    EXPECT_NE(panel<RenwuPanel>(), nullptr);
    // The four members and the one just added.
    EXPECT_EQ(PersonManager::shareManager()->getMe()->getEquipNpcList(false, 1)->count(), 5u);
    EXPECT_TRUE(TopMenu::getInstance()->isVisible());
    EXPECT_TRUE(BottomMenu::getInstance()->isVisible());
}

TEST_F(Formation, ReplacingSendsTheReplacedSlotAndOnlyTheLastChoiceIsMarked)
{
    TeamPanel* team = open(20, 4, 5, TeamPanel::Show_Replace, 1);
    ASSERT_NE(team, nullptr);
    // The header sits 30 points under the top menu, whose height it asks.
    ASSERT_NE(team->getListHead(), nullptr);
    // With the menu 47 high this is 480 - 47 - 30 = 403. The next line pins the 47, so a changed
    // menu height shows up by itself.
    EXPECT_FLOAT_EQ(team->getListHead()->getPositionY(), 480 - TopMenu::getInstance()->getContentSize().height - 30);
    EXPECT_FLOAT_EQ(TopMenu::getInstance()->getContentSize().height, 47);
    // Row 3 is chosen first to leave a mark behind that the choice of row 0 has to clear.
    team->selectOne(3);
    // Taken between the two choices, to show that choosing another row does not scroll the list.
    const MMPoint offset = team->getCandidateTable()->getContentOffSet();
    team->selectOne(0);
    EXPECT_EQ(screentest::pt(team->getCandidateTable()->getContentOffSet()), screentest::pt(offset));
    // The bench list is read in the same order as the table's rows, so its entry 0 must be the
    // marked one.
    marmot::MMArray* bench = PersonManager::shareManager()->getMe()->getUnEquipNpcList(true, 1);
    int marked = 0;
    for (unsigned int i = 0; i < bench->count(); ++i)
        marked += static_cast<NPC*>(bench->objectAtIndex(i))->getSelected() ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(static_cast<NPC*>(bench->objectAtIndex(0))->getSelected());
    EXPECT_TRUE(row(team, 0)->getSelectIcon()->isVisible());
    team->makeSureChange();
    // The fifth bench companion has 100 + 4 * 50 = 300, the highest power, and so stands in row 0.
    // Slot 1, counted from 0, goes out as position 2.
    EXPECT_EQ(commandsAfterLogin(1), (std::vector<std::string>{"ChangeNpcPosition 8005 2"}));
}

// The replace list selects on the whole row, as the other choice lists do:
// a click on a row's name, level, battle power or the space beside its mark
// chooses it, and 确定 sends it.
TEST_F(Formation, TheReplaceListSelectsARowWhereverItIsClicked)
{
    TeamPanel* team = open(20, 4, 5, TeamPanel::Show_Replace, 1);
    ASSERT_NE(team, nullptr);
    struct Place {
        const char* what;
        // Takes the row as an argument, since the places are tried on different rows.
        std::function<MMPoint(TeamCell*)> at;
    };
    auto centre = [](Node* node) {
        const MMSize size = node->getContentSize();
        return node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
    };
    const Place places[] = {
        {"name", [&](TeamCell* r) { return centre(r->getNameLabel()); }},
        {"level", [&](TeamCell* r) { return centre(r->getLevelLabel()); }},
        {"battle power", [&](TeamCell* r) { return centre(r->getBattlePower()); }},
        {"beside the mark", [&](TeamCell* r) { return r->convertToWorldSpace(MMPoint(290, -40)); }},
    };
    // The taps go to rows 1, 2, 1 and 2. Since the row changes every time, a tap that does nothing
    // leaves the former row selected and fails the check.
    unsigned int index = 1;
    for (const Place& place : places) {
        TeamCell* candidate = row(team, index);
        ASSERT_NE(candidate, nullptr) << place.what;
        const MMPoint at = place.at(candidate);
        h.kit.tap(at.x, at.y);
        frames();
        EXPECT_EQ(team->getSelectedRow(), static_cast<int>(index)) << place.what;
        // The row is fetched again after the tap, so the mark is read from the cell the table
        // holds now.
        EXPECT_TRUE(row(team, index)->getSelectIcon()->isVisible()) << place.what;
        index = index == 1 ? 2 : 1;
    }
    // Read before the confirm, while the screen and its rows are still there.
    const std::string chosen = row(team, team->getSelectedRow())->getCompanion()->instanceId;
    team->makeSureChange();
    EXPECT_EQ(commandsAfterLogin(1), (std::vector<std::string>{"ChangeNpcPosition " + chosen + " 2"}));
}

// The server sends the companion list again, without the replacement the
// player picked (the first row): 确定 sends nothing and goes back, never the
// companion the new list shows at the picked row.
TEST_F(Formation, ConfirmAfterThePickedCompanionLeftNamesNoOther)
{
    // The same companions that open() signs in with, built again here so that one can be left out
    // of the new list. The two loops must stay alike.
    std::vector<Vx::Protocol::Npc> all = lineupOf(4);
    for (int i = 0; i < 5; ++i) all.push_back(playermodel::npc(8001 + i, 10003 + i % 3, 0, 100 + i * 50));
    TeamPanel* team = open(20, 4, 5, TeamPanel::Show_Replace, 1);
    ASSERT_NE(team, nullptr);
    TeamCell* first = row(team, 0);
    ASSERT_NE(first, nullptr);
    // A copy of the id, because the companion it comes from is about to leave the player's list.
    const std::string picked = first->getCompanion()->instanceId;
    tapNode(first->getNameLabel());
    ASSERT_EQ(team->getSelectedRow(), 0);
    Vx::Protocol::AllNpc list;
    for (const Vx::Protocol::Npc& one : all)
        if (std::to_string(one.id()) != picked) *list.add_npclist() = one;
    // Four members and five on the bench are nine; eight proves that the picked id was found and
    // dropped.
    ASSERT_EQ(list.npclist_size(), 8);
    h.server.push(marmot::test::StandInPlayerState::kAllNpc, list);
    auto listed = [] { return PersonManager::shareManager()->getMe()->getNpcList()->count(); };
    // The pushed list arrives some time later, so the loop runs until the count falls from nine to
    // eight. The limit of 300 rounds keeps a lost message from hanging the test, and the assert
    // after it reports that case.
    for (int i = 0; i < 300 && listed() != 8u; ++i) {
        h.waitQuiet();
        frames();
    }
    ASSERT_EQ(listed(), 8u);
    // Gives the open screen a chance to take in the new list before the confirm is pressed.
    frames(2);
    // 确定, through the window.
    Node* confirm = nullptr;
    // Held in a std::function because a plain lambda cannot call itself by name.
    std::function<void(Node*)> look = [&](Node* node) {
        auto* item = dynamic_cast<MMMenuItem*>(node);
        // The button is known by what it calls, target and selector together, so the search needs
        // no tag or position.
        if (item && item->getTarget() == team && item->getSelector() == menu_selector(TeamPanel::makeSureChange))
            confirm = item;
        for (unsigned int i = 0; confirm == nullptr && node->getChildren() && i < node->getChildren()->count(); ++i)
            look(static_cast<Node*>(node->getChildren()->objectAtIndex(i)));
    };
    look(team);
    tapNode(confirm);
    frames();
    EXPECT_EQ(commandsAfterLogin(), std::vector<std::string>{}) << "no other companion named";
    EXPECT_NE(panel<RenwuPanel>(), nullptr) << "back to the lineup";
}

TEST_F(Formation, WithoutCandidatesTheNoticeShowsAndConfirmOpensTheShop)
{
    TeamPanel* team = open(20, 3, 0, TeamPanel::Show_Add);
    ASSERT_NE(team, nullptr);
    // With nobody on the bench there is no one to add, and the screen shows the notice in place of
    // a choice.
    EXPECT_TRUE(team->hasNoCandidate());
    EXPECT_NE(labelsOf(team).find("没有可上阵的伙伴，是否去寻找新伙伴？"), std::string::npos);
    // Observed before the confirm, so that the notification it posts is counted.
    h.observe("uiChangePanel");
    team->makeSureChange();
    ASSERT_EQ(h.count("uiChangePanel"), 1);
    EXPECT_TRUE(commandsAfterLogin().empty());
}

TEST_F(Formation, ConfirmWithoutAChoiceGoesBackAndSendsNothing)
{
    // Two companions are on offer here, unlike in the test before, but no row is chosen.
    TeamPanel* team = open(20, 2, 2, TeamPanel::Show_Add);
    ASSERT_NE(team, nullptr);
    team->makeSureChange();
    frames();
    EXPECT_NE(panel<RenwuPanel>(), nullptr);
    EXPECT_TRUE(commandsAfterLogin().empty());
}

TEST_F(Formation, RowsAndCardsShowTheirCompanion)
{
    // Signs in without opening a screen: the row and the card are built alone and filled by hand.
    ASSERT_TRUE(signInWith(20, lineupOf(2)));
    Person* me = PersonManager::shareManager()->getMe();
    auto* cell = dynamic_cast<TeamCell*>(UIHelper::getCCBLayer("mmb/", "TeamCell", TeamCellLoader::loader(), nullptr));
    ASSERT_NE(cell, nullptr);
    NPC* member = static_cast<NPC*>(me->getEquipNpcList(false, 1)->objectAtIndex(1));
    cell->setData(member);
    EXPECT_TRUE(cell->getInPos()->isVisible());
    EXPECT_EQ(std::string(cell->getLevelLabel()->getString()), "Lv." + member->level);
    // No portrait sheet is loaded: the common placeholder head.
    EXPECT_TRUE(cell->getHead()->isFrameDisplayed(
        MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("friend000_b.png")));
    // A position of -1 takes the member out of the lineup. The cell is then given the same
    // companion again, and its lineup mark must go.
    member->position = "-1";
    me->updataNpcList();
    cell->setData(member);
    EXPECT_FALSE(cell->getInPos()->isVisible());

    auto* card = dynamic_cast<TeamChangeCell*>(
        UIHelper::getCCBLayer("mmb/", "TeamChangeCell", TeamChangeCellLoader::loader(), nullptr));
    ASSERT_NE(card, nullptr);
    // A card that has not been given a companion answers with an empty id and keeps its swap menu
    // hidden.
    EXPECT_EQ(card->getNpcData(), "");
    EXPECT_FALSE(card->getSwapMenu()->isVisible());
    card->setData(member);
    EXPECT_EQ(card->getNpcData(), member->instanceId);
    card->setShow(true);
    card->setSelect(true);
    EXPECT_TRUE(card->getSwapMenu()->isVisible());
    // Undoes both setShow and setSelect in one call.
    card->disappearAll();
    EXPECT_FALSE(card->getSwapMenu()->isVisible());
    EXPECT_FALSE(card->getSelectSprite()->isVisible());
}

TEST_F(Formation, EachCardKeepsItsNameAndFiguresClearOfThePortraitInsideItsSlot)
{
    TeamPanel* team = open(45, 8, 0, TeamPanel::Show_Arrange);
    ASSERT_NE(team, nullptr);
    // A long name with a rank mark and the widest figure a card shows.
    NPC* wide = static_cast<NPC*>(PersonManager::shareManager()->getMe()->getEquipNpcList(false, 1)->objectAtIndex(5));
    // These are set on the player's own record after the screen was built, so the card shows them
    // only once setData runs again in the loop.
    wide->name = "山野村夫";
    wide->potential = "10";
    wide->sortValue = "99999";
    wide->level = "100";
    // Slots lie 168 - off / 4 points apart in a column, the columns 300 apart.
    const float room = 168 - AutoLayer::shared()->getGlobalOffset() / 4;
    for (int slot = 0; slot < 8; ++slot) {
        auto* head = dynamic_cast<extool::MMSpriteDrag*>(team->getChildByTag(TeamPanel::kHeadTag + slot));
        ASSERT_NE(head, nullptr) << slot;
        auto* card = dynamic_cast<TeamChangeCell*>(head->getChildByTag(TeamPanel::kCardTag));
        ASSERT_NE(card, nullptr) << slot;
        if (slot == 5) card->setData(wide);
        const MMPoint centre = team->convertToWorldSpace(TeamPanel::getPositionInNode(slot));
        // Centred on the slot: with an offset of 0 it is 300 wide and 168 high, reaching 150 to
        // either side and 84 up and down.
        const MMRect slotRoom(centre.x - 150, centre.y - room / 2, 300, room);
        // The head's own picture is the plate the portrait sits on: it shows
        // whole around the portrait, a frame, not a sliver under it.
        const MMRect plate = drawnBox(head, false);
        // Measured with its children so that the border counts as part of the portrait; the plate
        // above is measured alone, since the card hangs under the head.
        const MMRect portrait = drawnBox(card->getPortrait(), true);
        EXPECT_TRUE(inside(plate, portrait)) << slot;
        EXPECT_TRUE(inside(plate, drawnBox(card->getPortraitBackground(), false))) << slot;
        EXPECT_TRUE(inside(slotRoom, plate)) << slot;
        struct Part {
            const char* name;
            Node* node;
        };
        std::vector<Part> parts{{"name", card->getNameLabel()},
                                {"level", card->getLevelLabel()},
                                {"power", card->getPowerLabel()},
                                {"quality", card->getQualityBadge()}};
        // The grade is the one part a card may hide. drawnBox() would measure it even when hidden,
        // so it is left out here.
        if (card->getGradeLabel()->isVisible()) parts.push_back({"grade", card->getGradeLabel()});
        std::vector<MMRect> boxes;
        for (const Part& part : parts) {
            // The power's figures are pictures under its node, so that part is measured with its
            // children.
            const MMRect box = drawnBox(part.node, part.node == card->getPowerLabel());
            // An empty box would pass the overlap checks without having been drawn, so a part must
            // first have an area.
            EXPECT_GT(box.size.width * box.size.height, 0) << slot << " " << part.name;
            EXPECT_FALSE(overlaps(box, portrait)) << slot << " " << part.name << " on the portrait";
            EXPECT_FALSE(overlaps(box, plate)) << slot << " " << part.name << " on the portrait's plate";
            EXPECT_TRUE(inside(slotRoom, box)) << slot << " " << part.name << " outside its slot";
            boxes.push_back(box);
        }
        // Starting b after a compares a pair once and never a box with itself: four parts make six
        // pairs, five make ten.
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(overlaps(boxes[a], boxes[b])) << slot << " " << parts[a].name << " on " << parts[b].name;
    }
    // As the player sees it; the screen check judges the picture.
    frames(2);
    const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/formation";
    // Does nothing when the folder is already there, so repeated runs write to the same place.
    std::filesystem::create_directories(folder);
    h.kit.screenshot(folder + "/arrange-eight.png");
}
