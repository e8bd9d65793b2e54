// The player model end to end: a sign-in against the stand-in game server,
// then the server's state frames change the model through the socket, the
// message pump and the character controller.

#include "CharacterControllerHarness.h"

#include "Classes/main/object/NPC.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/StandInPlayerState.h"

using charactertest::ControllerTest;
using marmot::test::StandInPlayerState;
using namespace playermodel;

namespace {

class CharacterServer : public ControllerTest {};

}  // namespace

// Frames reach the model through a socket and a message pump, so the checks come after runUntil
// has seen a notice; reading earlier could still find the old values. The steps share one player
// and build on each other.
TEST_F(CharacterServer, StateFramesUpdateTheModel)
{
    h.withUserController();
    // The id needs more than 32 bits, so the text compared after sign-in would differ if it were
    // narrowed on the way.
    Vx::Protocol::CharacterInfo me = character(9000000000501LL, "侠客", 12);
    me.set_battlepower(1000);
    StandInPlayerState::answerLogin(h.server, me, {npc(9001, 10002, 1, 600), npc(9002, 10003, 2, 400)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("uiCreateHelpPage"));
    EXPECT_EQ(objectsOf("UILoginResult"), (std::vector<std::string>{"1"}));
    Person* person = PersonManager::shareManager()->getMe();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->id, "9000000000501");
    ASSERT_EQ(person->getEquipNpcList(false, 1)->count(), 2u);

    Vx::Protocol::CharacterInfo richer = character(9000000000501LL, "侠客", 13);
    richer.set_coin(5000);
    StandInPlayerState::pushCharacter(h.server, richer);
    ASSERT_TRUE(h.runUntil("UIUpdatePersonData"));
    EXPECT_EQ(person->level, "13");
    EXPECT_EQ(person->coin, "5000");

    // The 1000 given at login has to survive as the old value beside the new 1300.
    StandInPlayerState::pushBattlePower(h.server, 1300);
    ASSERT_TRUE(h.runUntil("UIUpdateBattlePower"));
    EXPECT_EQ(person->oldBattlePower, "1000");
    EXPECT_EQ(person->newBattlePower, "1300");

    StandInPlayerState::pushNpcList(h.server, {npc(9002, 10005, 2, 900)});
    ASSERT_TRUE(h.runUntil("UIUpdateNPC"));
    EXPECT_EQ(person->getNpcByID("9002")->name, "天师");

    // The deletion has no wait of its own. The battle power pushed behind it marks the point: once
    // its second notice is seen, the earlier frame has been handled and 9001 must be gone.
    StandInPlayerState::pushDeleteNpc(h.server, {9001});
    StandInPlayerState::pushBattlePower(h.server, 1100);
    ASSERT_TRUE(h.runUntil("UIUpdateBattlePower", 2));
    EXPECT_EQ(person->getNpcByID("9001"), nullptr);
    EXPECT_EQ(person->getNpcList()->count(), 1u);
    EXPECT_EQ(person->battlePower, "1100");
}
