// Replies whose bytes are damaged, across the controllers: a sound body that
// would change the model, with a field cut short after it. Each is refused
// with one line naming its handler; nothing is posted, shown or changed.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/Item.h"
#include "standin/StandInItems.h"

namespace {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;

// Runs four more controllers beside the one from the harness, so that one table can cover handlers
// from all of them. The names given to the base are the events it records; they become part of the
// state the test compares.
class DamagedReplies : public charactertest::ControllerTest {
protected:
    DamagedReplies()
        : ControllerTest({"UIUpdatePersonData", "UIUpdateChangeName", "UIUpdateBattlePower", "uiUpdataBag",
                          "UIGetVipSalaryStatus", "UI_AdvanceResult", "UI_LIUDAO_REFRESH", "UIUpdataArenna_Points",
                          "UI_UpdateArenaUI", "UIGetAwardRemind", "uiBackPanel"})
    {
        // These managers are shared by the process, so values left by an earlier test would
        // otherwise show up in the first snapshot.
        ActivityManager::resetForTests();
        ArenaManager::resetForTests();
        LiudaoManager::resetForTests();
        battle = BattleController::create();
        items = ItemController::create();
        activity = ActivityController::create();
        temple = TempleController::create();
        // The fixture takes its own reference to each controller, so they stay alive between
        // deliveries; the destructor gives the references back.
        for (marmot::MMObject* controller : controllers()) controller->retain();
    }
    ~DamagedReplies() override
    {
        // Observers are removed before the references go, because the notification centre outlives
        // the fixture.
        items->unsubscribeAll();
        temple->unsubscribeAll();
        activity->onExit();
        for (marmot::MMObject* controller : controllers()) controller->release();
        ActivityManager::resetForTests();
        ArenaManager::resetForTests();
        LiudaoManager::resetForTests();
        TempleManager::destroyForTests();
    }
    // Used for both retaining and releasing, which keeps the two balanced. A controller added to
    // the fixture has to be added here too.
    std::vector<marmot::MMObject*> controllers() const { return {battle, items, activity, temple}; }

    BattleController* battle = nullptr;
    ItemController* items = nullptr;
    ActivityController* activity = nullptr;
    TempleController* temple = nullptr;
};

TEST_F(DamagedReplies, AreRefusedByEveryControllerAndChangeNothing)
{
    Person* me = signIn();
    ASSERT_NE(me, nullptr);
    P::AllItem bag;
    *bag.add_itemlist() = playermodel::item(6001, 40001, 3);
    deliver("AllItem", bag);
    // Signing in and filling the bag may have recorded events, and these would otherwise be part
    // of the snapshot.
    h.events.clear();
    clearScreen();

    // Turns model values, toast, box count and event names into one list of texts, so a single
    // comparison notices a change in any of them. The pill is looked up on each call because a
    // reply may remove it.
    auto state = [&] {
        sClient::Item* pill = me->getItemByID("6001");
        Texts out{"power " + me->battlePower, "pill " + (pill ? pill->count : std::string("gone")),
                  me->vipSalaryTakenToday ? "salary taken" : "salary open",
                  "revives " + std::to_string(LiudaoManager::shareManager()->m_reviveTime),
                  "points " + ArenaManager::shareManager()->m_arenaPoints, "toast " + h.toast(),
                  std::to_string(h.boxCount()) + " boxes"};
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    };

    P::ChangeName renamed;
    P::UpdateBattlePower power;
    power.set_battlepower(98765);
    P::UseItem used;
    used.set_itemid(6001);
    used.set_newcount(0);
    P::VipSalaryStatus salary;
    salary.set_todaytaken(true);
    P::UpgradeActorRank advanced;
    advanced.set_issuccess(true);
    P::BuyLiudaoReviveTime revive;
    revive.set_revivetime(7);
    P::ConvertPoints points;
    points.set_remainingpoints(800);
    P::EquipHorse mounted;
    mounted.set_label(0);
    mounted.set_equiptorid(501);
    mounted.set_equipid(3001);
    P::FightGhostLord fight;
    standin::StandInItems::addItemAward(fight.mutable_awardlist(), 40001, 2);

    // 0x7a is 15 * 8 + 2, a field with a length in front. The damage follows the sound part, so a
    // handler that used what was read before the error would change the model. "ab" is a separate
    // literal because a hex escape would swallow those letters as digits.
    auto cutField = [](const google::protobuf::MessageLite& body) {
        // Field 15, length 10, two bytes of it.
        return body.SerializePartialAsString() + std::string("\x7a\x0a", 2) + "ab";
    };
    const struct {
        const char* name;
        const char* handler;
        // A reference to an abstract type, so the messages above must outlive the table.
        const google::protobuf::MessageLite& body;
    } cases[] = {
        {"DataChangeName", "CharacterController::getChangeNameData", renamed},
        {"DataUpdateBattlePower", "CharacterController::getUpdateBattlePowerData", power},
        {"ItemUse", "ItemController::itemUse", used},
        {"VipSalaryStatus", "ActivityController::getVipSalaryStatus", salary},
        {"DataUpgradeActorRank", "TempleController::getAdvanceResult", advanced},
        {"Buy_LiudaoReviveTime", "BattleController::buyLiudaoRevivetime", revive},
        {"ArenaDataPointsGet", "BattleController::exchangeCredits", points},
        {"FightGhostLord", "BattleController::getFightLord", fight},
        {"DataEquipHorse", "CharacterController::getEquipHorseData", mounted},
    };
    // Taken once for all rows, so a change made by any row also fails the rows after it.
    const Texts before = state();
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        deliverBytes(c.name, cutField(c.body));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(state(), before) << c.name;
        // Naming the handler shows that the intended one received the body.
        EXPECT_NE(log.find(std::string(c.handler) + ": reply refused, the body does not parse"), std::string::npos)
            << c.name << ": " << log;
    }

    // The same bodies, sound, are taken: the table above would see a change.
    for (const auto& c : cases) {
        // The snapshot is renewed for each row, since the sound bodies before it have already
        // changed the model.
        h.events.clear();
        const Texts prior = state();
        deliver(c.name, c.body);
        // Guards the first loop: a body that changes nothing even when sound would make its
        // refusal check pass without meaning.
        EXPECT_NE(state(), prior) << c.name;
    }
}

}  // namespace
