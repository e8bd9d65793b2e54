// The red points of the bottom bar and the home screen from the player's own
// lists, signed in through the stand-in game server: room in the lineup, an
// unworn piece of equipment, magic item or mount for the lineup, and a mail
// with an award waiting. Each point is read back as pixels where it is shown.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <ostream>

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;
using screentest::ScreenTest;

namespace {

// Message type of a mail that arrives.
const int kMailReceived = 24;

class RemindDots : public ScreenTest {
protected:
    RemindDots()
    {
        // The player model joins as at start-up, with the dots' view of it.
        registerPlayerModelFeature();
    }
    ~RemindDots() override { RemindManager::release(); }

    // Whether the red point is drawn: shown, and its centre red in the last
    // frame (the art is a red disc with a white rim).
    bool lit(MMNode* point)
    {
        if (point == nullptr || !point->isVisible()) return false;
        const MMSize size = point->getContentSize();
        const MMPoint at = point->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
        const auto rgba = h.kit.harness().pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        return rgba[0] > 180 && rgba[1] < 80 && rgba[2] < 80;
    }
    MMNode* barPoint(int index)
    {
        MMSprite* button = BottomMenu::getInstance()->getButton(index);
        return button ? button->getChildByTag(BottomMenu::kPointTag) : nullptr;
    }
    MMNode* homeMailPoint()
    {
        auto* home = panel<MainInterface>();
        MMNode* item = home && home->getTopMenu() ? home->getTopMenu()->getChildByTag(3) : nullptr;
        return item ? item->getChildByTag(MainInterface::kPointTag) : nullptr;
    }
};

// One player's lists and whether the bottom bar's lineup button carries its point.
struct LineupCase {
    const char* name;
    int level;
    int inLineup;
    bool onBench;  // a third companion outside the lineup
    Vx::Protocol::AllInfo lists;
    bool lit;
};

void PrintTo(const LineupCase& c, std::ostream* out)
{
    *out << c.name;
}

Vx::Protocol::AllInfo with(void (*fill)(Vx::Protocol::AllInfo&))
{
    Vx::Protocol::AllInfo lists;
    if (fill) fill(lists);
    return lists;
}

std::vector<LineupCase> lineupCases()
{
    return {
        {"RoomAndACompanionOnTheBench", 5, 2, true, {}, true},
        {"FullLineupAndNothingToWear", 5, 3, false, {}, false},
        {"AnUnwornPieceOfEquipment", 5, 3, false,
         with([](Vx::Protocol::AllInfo& l) { *l.add_equiplist() = playermodel::equip(8001, 30001); }), true},
        {"APieceWornAlready", 5, 3, false,
         with([](Vx::Protocol::AllInfo& l) { *l.add_equiplist() = playermodel::equip(8001, 30001, 7001); }), false},
        {"AMagicItemNeverOffered", 5, 3, false,
         with([](Vx::Protocol::AllInfo& l) { *l.add_magiclist() = playermodel::magic(8101, 20001); }), false},
        {"AnUnwornMagicItem", 5, 3, false,
         with([](Vx::Protocol::AllInfo& l) { *l.add_magiclist() = playermodel::magic(8101, 20007); }), true},
        {"AnUnwornMount", 5, 3, false,
         with([](Vx::Protocol::AllInfo& l) { *l.add_horselist() = playermodel::horse(8201, 60001); }), true},
    };
}

class LineupPoint : public RemindDots, public ::testing::WithParamInterface<LineupCase> {};

}  // namespace

TEST_P(LineupPoint, FollowsThePlayersLists)
{
    const LineupCase& c = GetParam();
    std::vector<Vx::Protocol::Npc> companions = lineupOf(c.inLineup);
    if (c.onBench) companions.push_back(playermodel::npc(7101, 10005, 0, 300));
    ASSERT_TRUE(signInWith(c.level, companions, c.lists));
    ASSERT_NE(openHost(), nullptr);
    frames();
    EXPECT_EQ(lit(barPoint(1)), c.lit);
    EXPECT_FALSE(lit(barPoint(0)));
}

INSTANTIATE_TEST_SUITE_P(Players, LineupPoint, ::testing::ValuesIn(lineupCases()),
                         [](const ::testing::TestParamInfo<LineupCase>& info) { return info.param.name; });

TEST_F(RemindDots, AMailWithAnAwardLightsTheMailPoints)
{
    h.observe("MailUpdateUI");
    ASSERT_TRUE(signInWith(10, lineupOf(2)));
    ASSERT_NE(openHost(), nullptr);
    frames();
    ASSERT_NE(homeMailPoint(), nullptr) << "the home screen makes its mail point on entry";
    EXPECT_FALSE(lit(homeMailPoint()));

    auto mail = [](int64_t id, Vx::Protocol::MailStatus status, bool award) {
        Vx::Protocol::MailReceived received;
        Vx::Protocol::Mail* m = received.mutable_mail();
        m->set_id(id);
        m->set_receiverid(9000000000501LL);
        m->set_senderid(0);
        m->set_receivername("侠客");
        m->set_sendername("系统");
        m->set_status(status);
        m->set_type(Vx::Protocol::MAIL_TYPE_0);
        m->set_sendtime(1700000000 + static_cast<int>(id));
        m->set_content("奖励");
        m->set_hasattachment(award);
        return received;
    };
    // A read mail without an award waits for nothing.
    h.server.push(kMailReceived, mail(1, Vx::Protocol::MAIL_STATUS_READ, false));
    ASSERT_TRUE(h.runUntil("MailUpdateUI", 1));
    frames(95);  // past the bar's 3-second poll
    EXPECT_FALSE(lit(homeMailPoint()));
    EXPECT_FALSE(lit(barPoint(0)));

    h.server.push(kMailReceived, mail(2, Vx::Protocol::MAIL_STATUS_READ, true));
    ASSERT_TRUE(h.runUntil("MailUpdateUI", 2));
    frames();
    EXPECT_TRUE(lit(homeMailPoint()));
    frames(95);
    EXPECT_TRUE(lit(barPoint(0)));
    EXPECT_FALSE(lit(barPoint(1)));
}
