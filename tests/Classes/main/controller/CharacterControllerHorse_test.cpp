// The mount replies end to end: after a sign-in against the stand-in game
// server, its answers to the mount commands and its pushes change the
// player's mounts and tell the screens in order; the temple's capture frames
// show their box or notice and add the mount; damaged frames are logged and
// change nothing they cannot; the guide's scripted capture goes straight to
// the handler.

#include "CharacterControllerHarness.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/object/HorseOne.h"
#include "marmot/cocoa/MMArray.h"
#include "standin/StandInHorses.h"
#include "tests/support/game/StandInPlayerState.h"

using charactertest::ControllerTest;
using standin::StandInHorses;
using marmot::test::StandInPlayerState;
using standin::WorldHorse;
using namespace playermodel;

namespace {

const std::vector<std::string> kMountNotices = {"uiBackPanel", "UIUpdateHorseList", "UIUpdateActiveHorseGenius",
                                                "UISHOWCATCHHORSEAWARD", "UISHOWCATCHHORSENEXT"};

std::vector<std::string> observed()
{
    std::vector<std::string> names = kMountNotices;
    names.push_back("uiCreateHelpPage");
    names.push_back("UIGetAwardRemind");
    names.push_back("DataCaptureHorseResult");
    names.push_back("DataCaptureHorseEvent");
    names.push_back("UIUpdatePersonData");
    return names;
}

standin::WorldHorse mount(long long id, long long type, long long rider, std::vector<long long> talents = {})
{
    standin::WorldHorse horse;
    horse.id = id;
    horse.typeId = type;
    horse.rider = rider;
    horse.talents = std::move(talents);
    return horse;
}

class MountReplies : public ControllerTest {
protected:
    MountReplies()
        : ControllerTest(observed())
    {
        items = ItemController::create();
        items->retain();
        S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;
    }
    ~MountReplies() override
    {
        items->unsubscribeAll();
        items->release();
        S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;
    }

    // Signs in with two companions (9001 rides 801) and the mounts of `world`.
    Person* signInWithMounts()
    {
        world.horses = {mount(801, 60001, 9001, {601, 2}), mount(802, 60009, 0), mount(803, 60009, 0),
                        mount(804, 60001, 0)};
        world.install(h.server);
        h.withUserController();
        StandInPlayerState::answerLogin(h.server, character(501, "侠客", 20),
                                        {npc(9001, 10002, 1, 600), npc(9002, 10003, 2, 400)});
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("uiCreateHelpPage"));
        {
            auto guard = world.lock();
            h.server.push(standin::StandInHorses::kAllHorse, standin::StandInHorses::all(world.horses));
        }
        Person* me = PersonManager::shareManager()->getMe();
        for (int i = 0; i < 200 && me && me->getHorseList(2)->count() < 4; ++i) {
            h.waitQuiet();
            h.frame();
        }
        EXPECT_EQ(me ? me->getHorseList(2)->count() : 0u, 4u);
        return me;
    }

    void send(const std::string& command) { GameManager::shareManager()->sendMessage(command); }

    // The mount notices so far, in order, with their text objects.
    std::vector<std::string> mountNotices() const
    {
        std::vector<std::string> out;
        for (const auto& event : h.events) {
            if (std::find(kMountNotices.begin(), kMountNotices.end(), event.name) != kMountNotices.end())
                out.push_back(event.name + (event.object.empty() ? "" : "=" + event.object));
        }
        return out;
    }

    static std::string rider(Person* me, const char* id)
    {
        HorseOne* horse = me->getHorseByID(id);
        return horse ? horse->equiptorid : "gone";
    }

    standin::StandInHorses world;
    ItemController* items = nullptr;
};

// A sale's proceeds count once beside the server's own figures, which are
// what the server held when it sent them: after the reply they include the
// proceeds, ahead of it they do not.
TEST_F(MountReplies, SaleProceedsCountOnceBesideThePropertyUpdate)
{
    Person* me = signInWithMounts();
    ASSERT_NE(me, nullptr);
    me->coin = "1000";
    me->dollar = "5";
    auto sale = [](long long id) {
        Vx::Protocol::SellHorse reply;
        reply.add_id(id);
        reply.set_soldmerit(0);
        reply.set_newmerit(0);
        Vx::Protocol::Award* silver = reply.add_awardlist();
        silver->set_entitytype(Vx::Protocol::ENTITY_TYPE_101);
        silver->set_preview(false);
        silver->set_satisfied(true);
        silver->mutable_shadowentity()->set_typeid_(40094);
        silver->mutable_shadowentity()->set_count(500);
        Vx::Protocol::Award* ingots = reply.add_awardlist();
        ingots->set_entitytype(Vx::Protocol::ENTITY_TYPE_105);
        ingots->set_preview(false);
        ingots->set_satisfied(true);
        ingots->set_dollar(3);
        return reply;
    };
    auto figures = [](int coin, int dollar) {
        Vx::Protocol::UpdateCharacterProperty update;
        update.mutable_character()->set_id(501);
        update.mutable_character()->set_coin(coin);
        update.mutable_character()->set_dollar(dollar);
        return update;
    };
    constexpr int kCharacterUpProperty = 8;
    const int updates = h.count("UIUpdatePersonData");

    // The reply, then the figures after it.
    h.server.push(standin::StandInHorses::kDataSellHorse, sale(802));
    h.server.push(kCharacterUpProperty, figures(1500, 8));
    ASSERT_TRUE(h.runUntil("UIUpdatePersonData", updates + 2));
    EXPECT_EQ(me->coin, "1500");
    EXPECT_EQ(me->dollar, "8");

    // The figures as they stood before the next sale, then its reply.
    h.server.push(kCharacterUpProperty, figures(1500, 8));
    h.server.push(standin::StandInHorses::kDataSellHorse, sale(803));
    ASSERT_TRUE(h.runUntil("UIUpdatePersonData", updates + 4));
    EXPECT_EQ(me->coin, "2000");
    EXPECT_EQ(me->dollar, "11");
    EXPECT_EQ(rider(me, "803"), "gone");
}

TEST_F(MountReplies, CommandsAndPushesChangeTheMountsInOrder)
{
    Person* me = signInWithMounts();
    ASSERT_NE(me, nullptr);
    HorseOne* first = me->getHorseByID("801");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "白鹿");
    EXPECT_EQ(first->geniusMaxNumber, "5");
    EXPECT_EQ(first->geniusIds[1], "2");
    EXPECT_EQ(first->geniusIds[2], "-1");

    // A free mount for the bench companion; then the hero changes from 801 to 803.
    GameInfo::getInstance()->setIsUpdatePointPossible(false);
    send("EquipHorse 9002 802");
    ASSERT_TRUE(h.runUntil("uiBackPanel"));
    EXPECT_EQ(rider(me, "802"), "9002");
    EXPECT_EQ(rider(me, "801"), "9001");
    EXPECT_TRUE(GameInfo::getInstance()->getIsUpdatePointPossible());
    send("EquipHorse 9001 803");
    ASSERT_TRUE(h.runUntil("uiBackPanel", 2));
    EXPECT_EQ(rider(me, "801"), "0");
    EXPECT_EQ(rider(me, "803"), "9001");

    // Two released, the proceeds in the player's silver and shown.
    const long long silver = std::atoll(me->coin.c_str());
    send("SellHorse false 804,801");
    ASSERT_TRUE(h.runUntil("UIUpdateHorseList"));
    EXPECT_EQ(rider(me, "804"), "gone");
    EXPECT_EQ(rider(me, "801"), "gone");
    EXPECT_EQ(me->getHorseList(2)->count(), 2u);
    EXPECT_EQ(std::atoll(me->coin.c_str()), silver + 2 * standin::StandInHorses::kSalePrice);
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);

    // Talents: a refine of slot 1, an activation of slot 2 of 803.
    send("RefreshHorseGenius 803 1 false");
    ASSERT_TRUE(h.runUntil("UIUpdateActiveHorseGenius"));
    EXPECT_EQ(me->getHorseByID("803")->geniusIds[1], "1");
    send("ActivateHorseGenius 803 2");
    ASSERT_TRUE(h.runUntil("UIUpdateActiveHorseGenius", 2));
    EXPECT_EQ(me->getHorseByID("803")->geniusIds[2], "1");
    EXPECT_EQ(me->getHorseByID("803")->geniusIds[0], "602");

    // Pushes: every mount's values, then one mount's.
    {
        auto guard = world.lock();
        for (standin::WorldHorse& horse : world.horses) horse.level = 7;
    }
    world.pushUpdate(h.server);
    for (int i = 0; i < 100 && me->getHorseByID("802")->level != "7"; ++i) {
        h.waitQuiet();
        h.frame();
    }
    EXPECT_EQ(me->getHorseByID("802")->level, "7");
    EXPECT_EQ(me->getHorseByID("803")->level, "7");
    {
        auto guard = world.lock();
        world.horses.front().magic = 99;
    }
    world.pushProperty(h.server, 802);
    for (int i = 0; i < 100 && me->getHorseByID("802")->magic != "99"; ++i) {
        h.waitQuiet();
        h.frame();
    }
    EXPECT_EQ(me->getHorseByID("802")->magic, "99");

    EXPECT_EQ(mountNotices(), (std::vector<std::string>{"uiBackPanel", "uiBackPanel", "UIUpdateHorseList=804",
                                                          "UIUpdateActiveHorseGenius", "UIUpdateActiveHorseGenius",
                                                          "UIUpdateHorseList"}));
}

TEST_F(MountReplies, CapturesShowTheirOutcomeAndAddTheMount)
{
    Person* me = signInWithMounts();
    ASSERT_NE(me, nullptr);

    world.pushCaptureResult(h.server, false, standin::WorldHorse(), 500);
    ASSERT_TRUE(h.runUntil("DataCaptureHorseResult"));
    EXPECT_TRUE(h.hasBox("很遗憾，捕捉失败，返还500银两"));
    clearScreen();
    world.pushCaptureResult(h.server, false, standin::WorldHorse());
    ASSERT_TRUE(h.runUntil("DataCaptureHorseResult", 2));
    EXPECT_TRUE(h.hasBox("很遗憾，捕捉失败"));
    clearScreen();

    // Instance ids keep all 64 bits.
    world.pushCaptureResult(h.server, true, mount(9000000000901LL, 60001, 0, {601}));
    ASSERT_TRUE(h.runUntil("UISHOWCATCHHORSEAWARD"));
    EXPECT_EQ(h.toast(), word("CHeroGetSuccess"));
    ASSERT_NE(me->getHorseByID("9000000000901"), nullptr);
    EXPECT_EQ(me->getHorseByID("9000000000901")->name, "白鹿");
    clearScreen();

    // The temple's run: a capture with its next mount, a success without a
    // mount (which ends there), and an encounter without a result.
    world.pushCaptureEvent(h.server, true, true, mount(902, 77777, 0), 60010);
    ASSERT_TRUE(h.runUntil("UISHOWCATCHHORSEAWARD", 2));
    EXPECT_EQ(h.toast(), "恭喜英雄，降伏成功");
    EXPECT_EQ(me->getHorseByID("902")->id, "60009");
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60010);
    world.pushCaptureEvent(h.server, true, true, standin::WorldHorse(), 60011);
    ASSERT_TRUE(h.runUntil("DataCaptureHorseEvent", 2));
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60010);
    world.pushCaptureEvent(h.server, false, false, standin::WorldHorse(), 60012);
    ASSERT_TRUE(h.runUntil("UISHOWCATCHHORSENEXT"));
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60012);

    EXPECT_EQ(mountNotices(), (std::vector<std::string>{"UISHOWCATCHHORSEAWARD=9000000000901", "UISHOWCATCHHORSEAWARD=902",
                                                          "UISHOWCATCHHORSENEXT"}));
}

TEST_F(MountReplies, DamagedFramesAreLoggedAndKeepTheModelWhole)
{
    Person* me = signInWithMounts();
    ASSERT_NE(me, nullptr);
    auto waitFor = [&](const char* name, int times) { return h.runUntil(name, times); };

    testing::internal::CaptureStdout();
    // Seven talents: five kept.
    Vx::Protocol::UpdateHorseProperty seven;
    *seven.mutable_horse() = standin::StandInHorses::record(mount(802, 60009, 0, {1, 2, 3, 4, 5, 6, 7}));
    h.server.push(standin::StandInHorses::kDataUpdateHorseProperty, seven);
    // A talent slot 9, a refine of a mount not owned, a sale naming nothing,
    // a sale of unknown ids, a truncated equip reply and a capture cut short.
    Vx::Protocol::RefreshHorseGenius slot9;
    slot9.set_horseid(802);
    slot9.set_geniusid(5);
    slot9.set_index(9);
    h.server.push(standin::StandInHorses::kDataRefreshHorseGenius, slot9);
    slot9.set_horseid(999);
    slot9.set_index(1);
    h.server.push(standin::StandInHorses::kDataRefreshHorseGenius, slot9);
    Vx::Protocol::SellHorse none;
    none.set_soldmerit(0);
    none.set_newmerit(0);
    h.server.push(standin::StandInHorses::kDataSellHorse, none);
    none.add_id(5555);
    none.add_id(6666);
    h.server.push(standin::StandInHorses::kDataSellHorse, none);
    Vx::Protocol::EquipHorse equip;
    equip.set_label(0);
    equip.set_equiptorid(9002);
    equip.set_equipid(803);
    const std::string bytes = equip.SerializeAsString();
    h.server.push(standin::StandInHorses::kDataEquipHorse, bytes.substr(0, bytes.size() - 1));
    Vx::Protocol::CaptureHorseResult capture;
    capture.set_success(true);
    *capture.mutable_horse() = standin::StandInHorses::record(mount(903, 60001, 0));
    const std::string captured = capture.SerializeAsString();
    h.server.push(standin::StandInHorses::kDataCaptureHorseResult, captured.substr(0, 1));
    ASSERT_TRUE(waitFor("DataCaptureHorseResult", 1));
    const std::string log = testing::internal::GetCapturedStdout();

    HorseOne* horse = me->getHorseByID("802");
    ASSERT_NE(horse, nullptr);
    for (int i = 0; i < HorseData::kGeniusSlots; ++i) EXPECT_EQ(horse->geniusIds[i], std::to_string(i + 1)) << i;
    EXPECT_NE(log.find("with 7 talents, 5 kept"), std::string::npos);
    EXPECT_NE(log.find("talent slot 9 of mount 802"), std::string::npos);
    EXPECT_NE(log.find("no owned mount 999"), std::string::npos);
    EXPECT_NE(log.find("the reply names no mount"), std::string::npos);
    EXPECT_NE(log.find("no owned mount 5555"), std::string::npos);
    EXPECT_NE(log.find("getEquipHorseData: reply refused, the body does not parse"), std::string::npos);
    EXPECT_NE(log.find("getCaptureHorseResultData: reply refused, the body does not parse"), std::string::npos);
    EXPECT_EQ(me->getHorseList(2)->count(), 4u);
    EXPECT_EQ(me->getHorseByID("803")->equiptorid, "0") << "the truncated equip reply is refused";
    // Only the sales told the list (the first without ids with an empty
    // text); the damaged equip and capture replies changed nothing.
    EXPECT_EQ(mountNotices(), (std::vector<std::string>{"UIUpdateHorseList", "UIUpdateHorseList=5555"}));
}

// The guide's step 4 answers a capture itself: the first mount of the
// player's list comes back captured, and the handler is called directly.
TEST_F(MountReplies, TheGuidesCaptureAnswerGoesStraightToTheHandler)
{
    Person* me = signInWithMounts();
    ASSERT_NE(me, nullptr);
    HorseOne* first = static_cast<HorseOne*>(me->getHorseList(2)->objectAtIndex(0));
    Vx::Protocol::CaptureHorseResult answer;
    answer.set_success(true);
    Vx::Protocol::Horse* horse = answer.mutable_horse();
    horse->set_id(std::stoll(first->instanceId));
    horse->set_equiptorid(std::stoll(first->equiptorid));
    horse->set_typeid_(std::stoll(first->id));
    horse->set_todaytrainingtimes(0);
    horse->set_level(1);
    horse->set_battlepower(255);
    horse->set_exp(0);
    horse->set_nextlevelexp(100);
    horse->set_satisfied(false);
    const std::string bytes = answer.SerializeAsString();
    auto* msg = new Msg();
    msg->setName("DataCaptureHorseResult");
    char* body = new char[bytes.size()];
    std::memcpy(body, bytes.data(), bytes.size());
    msg->setBody(body, static_cast<int>(bytes.size()));
    controller->getCaptureHorseResultData(msg);
    msg->release();

    EXPECT_EQ(h.toast(), word("CHeroGetSuccess"));
    EXPECT_EQ(mountNotices(), (std::vector<std::string>{"UISHOWCATCHHORSEAWARD=801"}));
    // The mount was owned already: the list keeps its one record.
    EXPECT_EQ(me->getHorseList(2)->count(), 4u);
    EXPECT_EQ(me->getHorseByID("801"), first);
}

}  // namespace
