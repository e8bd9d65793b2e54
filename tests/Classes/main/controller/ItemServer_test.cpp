// Item commands end to end: sent through the session to the stand-in server,
// whose replies and pushes change the model through the item handlers.

#include "CharacterControllerHarness.h"

#include "Classes/main/controller/ItemController.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "marmot/cocoa/MMArray.h"
#include "standin/StandInItems.h"
#include "tests/support/game/StandInPlayerState.h"

using charactertest::ControllerTest;
using standin::StandInItems;
using namespace playermodel;

namespace {

// Runs real commands against a server that holds its own copy of the items. A test sends a
// command, waits for the notification its handler posts and then reads the player's model.
class ItemServer : public ControllerTest {
protected:
    ItemServer()
        : ControllerTest({"uiCreateHelpPage", "uiBackPanel", "UIUpdateEquip", "UIUpdateMagic", "uiUpdataBag",
                          "UIQianghuaUpdate"})
    {
        items = ItemController::create();
        items->retain();
    }
    ~ItemServer() override
    {
        items->unsubscribeAll();
        items->release();
    }

    Person* signInWithWorld()
    {
        world.items = {{6001, {40001, 3}}};
        // The third value is the wearer and the fourth the level: 7001 starts on 9001, while the
        // other three are free and can be equipped or dismantled.
        world.pieces = {{7001, {30001, 1, 9001, 5, 20, 0, 50}},
                        {7002, {30001, 1, 0, 3, 12, 0, 30}},
                        {7003, {30002, 2, 0, 2, 0, 25, 40}},
                        {7004, {30002, 2, 0, 1, 0, 20, 35}}};
        world.magics = {{8001, {20005, 9001, 2, 3, 40}}, {8002, {20007, 0, 0, 1, 0}}};
        world.dismantleAward = 40002;
        // The server has to know the item commands and the login answer before the connection is
        // opened.
        world.install(h.server);
        h.withUserController();
        marmot::test::StandInPlayerState::answerLogin(h.server, character(501, "侠客", 30), {});
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("uiCreateHelpPage"));
        // Pushed after the sign-in is complete, because the handlers write into the signed-in
        // player's lists.
        world.pushAll(h.server);
        Person* me = PersonManager::shareManager()->getMe();
        // The pushes arrive over later frames. The loop ends when both magic items are in, or
        // after 200 rounds, so a lost push fails the test instead of hanging it.
        for (int i = 0; i < 200 && me && me->getWugongList()->count() < 2; ++i) {
            h.waitQuiet();
            h.frame();
        }
        return me;
    }

    void send(const std::string& command, const char* until)
    {
        // Counted before sending: the same notification may have been posted by an earlier
        // command, and the wait must not be satisfied by that one.
        const int seen = h.count(until);
        GameManager::shareManager()->sendMessage(command, false);
        EXPECT_TRUE(h.runUntil(until, seen + 1)) << command;
    }

    standin::StandInItems world;
    ItemController* items = nullptr;
};

}  // namespace

TEST_F(ItemServer, EquipmentCommandsChangeTheModel)
{
    Person* me = signInWithWorld();
    ASSERT_NE(me, nullptr);
    // The wait above watches the magic items alone, so this also confirms that the pieces had
    // arrived by then.
    ASSERT_EQ(me->getEquipList()->count(), 4u);

    send("Equip 9001 7002", "uiBackPanel");
    EXPECT_EQ(me->getEquipByID("7001")->equiptorid, "0") << "the slot's piece came off";
    EXPECT_EQ(me->getEquipByID("7002")->equiptorid, "9001");

    send("EquipMagic 9001 8002 2", "uiBackPanel");
    EXPECT_EQ(me->getMagicByID("8001")->equippart, "0");
    EXPECT_EQ(me->getMagicByID("8002")->equiptorid, "9001");
    EXPECT_EQ(me->getMagicByID("8002")->equippart, "2");

    send("LvUpEquip 7002 10", "UIQianghuaUpdate");
    // Level 3 plus the 10 asked for.
    EXPECT_EQ(me->getEquipByID("7002")->level, "13");
    // The main stat starts at 12 and gains 50 over the ten levels.
    EXPECT_EQ(me->getEquipByID("7002")->mainStatValue, "62");

    // The three dismantle forms: one piece, ticked pieces, the whole tab.
    send("DessembleEquip 7001", "UIUpdateEquip");
    EXPECT_EQ(me->getEquipByID("7001"), nullptr);
    send("DessembleEquip 0 false 7003", "UIUpdateEquip");
    EXPECT_EQ(me->getEquipByID("7003"), nullptr);
    send("DessembleEquip 2 true null", "UIUpdateEquip");
    EXPECT_EQ(me->getEquipByID("7004"), nullptr);
    EXPECT_EQ(me->getEquipList()->count(), 1u) << "the worn piece stays";
    // The stones reach the bag by the server's own pushes.
    for (int i = 0; i < 100 && !(me->getItemByType("40002") && me->getItemByType("40002")->count == "6"); ++i) {
        h.waitQuiet();
        h.frame();
    }
    // Three pieces were dismantled, and together they gave six stones.
    ASSERT_NE(me->getItemByType("40002"), nullptr);
    EXPECT_EQ(me->getItemByType("40002")->count, "6");

    // Once taken off, a magic item can be dismantled.
    send("EquipMagic 9001 8001 2", "uiBackPanel");
    EXPECT_EQ(me->getMagicByID("8002")->equiptorid, "0");
    send("DessembleMagic 8002", "UIUpdateMagic");
    EXPECT_EQ(me->getMagicByID("8002"), nullptr);
}
