// A world kept between runs, as the run command keeps it in the data folder:
// a guest who closed the game finds his account, his hero and his figures
// when the world and the client start again, with the time he was away
// counted on the world's clock.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "tests/Classes/startup/KeptWorldStart.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "standin/world/WorldStore.h"

namespace startuptest {

namespace {

// 23:00 UTC: two hours away cross the world's midnight.
constexpr long long kLeftAt = 1717200000LL + 23 * 3600;
constexpr long long kAway = 2 * 3600;

}  // namespace

class KeptWorldTest : public StartupTest {
protected:
    // A world kept in the data folder's store, its clock running on the
    // test's real time (`m_realTime`), in place of the fixture's fresh one.
    void startKeptWorld()
    {
        marmot::test::startKeptWorld(world, files, m_log, [this](standin::WorldState& state) {
            state.clock.followRealTime([this] { return m_realTime.load(); });
        });
    }
    // The client's process ends; what it keeps is in its data folder.
    void closeTheClient()
    {
        resetGame();
        harness.reset();
    }
    standin::WorldCharacter hero()
    {
        return world->withState([](standin::WorldState& state) { return state.characters.begin()->second; });
    }

    std::atomic<long long> m_realTime{kLeftAt};
    std::vector<std::string> m_log;
};

TEST_F(KeptWorldTest, AGuestWhoClosedTheGamePlaysOnWithHisHeroWhenTheWorldStartsAgain)
{
    startKeptWorld();
    {
        marmot::test::NotificationLog notes({"uiCreateHelpPage"});
        toTheLoginScreen();
        tapGuest();
        ASSERT_TRUE(runUntil([&] { return main()->getChildByTag(UIMain::kHeroCreateTag) != nullptr; }, 900));
        auto* creation = dynamic_cast<HeroCreatePanel*>(main()->getChildByTag(UIMain::kHeroCreateTag));
        ASSERT_NE(creation, nullptr);
        harness->frame(1.0 / 30);
        tap(itemFor(creation, creation, creation, "callBackStart"));
        ASSERT_TRUE(runUntil([&] { return notes.count("uiCreateHelpPage") > 0; }, 900));
    }
    // What his first evening left: the guide done, stamina spent, two
    // purchases of stamina today, silver earned, the world's look at him
    // that every command of his brings.
    world->withState([](standin::WorldState& state) {
        standin::WorldCharacter& played = state.characters.begin()->second;
        state.keepTime(played);
        played.guideStep = 11;
        played.stamina = 10;
        played.boughtStamina = 2;
        played.coin = 4321;
    });
    const standin::WorldCharacter left = hero();
    const std::string guest = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA");
    ASSERT_FALSE(guest.empty());

    // He closes the game; the world stops; two hours later both start again.
    closeTheClient();
    world.reset();
    m_log.clear();
    m_realTime = kLeftAt + kAway;
    startKeptWorld();
    EXPECT_EQ(m_log, (std::vector<std::string>{"the world is kept in " + files.root() +
                                               "/standin-world.store (continued: 2 accounts, 1 heroes)"}));
    world->gameServer().record();
    toTheLoginScreen();
    tapGuest();
    ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "the guest did not get into the game";
    EXPECT_EQ(main()->getChildByTag(UIMain::kHeroCreateTag), nullptr) << "a second hero was asked for";
    std::vector<std::string> made;
    for (const auto& command : world->gameServer().commands())
        if (command.verb == "CreateCharacter") made.push_back(command.line);
    EXPECT_TRUE(made.empty()) << made.front();

    // The same account, hero and figures, and the two hours counted: forty
    // stamina points (one every 3 minutes) and a new day (its purchases
    // start again, a login day more).
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA"), guest);
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->id, std::to_string(left.id));
    EXPECT_EQ(me->name, left.name);
    EXPECT_EQ(me->coin, "4321");
    EXPECT_EQ(me->dollar, std::to_string(left.dollar));
    EXPECT_EQ(me->stamina, "50");
    ASSERT_NE(me->getNpcList(), nullptr);
    EXPECT_EQ(me->getNpcList()->count(), left.companions.size());
    for (const standin::WorldCompanion& companion : left.companions)
        EXPECT_NE(me->getNpcByID(std::to_string(companion.id)), nullptr) << companion.id;
    const standin::WorldCharacter back = hero();
    EXPECT_EQ(back.boughtStamina, 0);
    EXPECT_EQ(back.loginDays, left.loginDays + 1);
    EXPECT_EQ(back.items.size(), left.items.size());
    EXPECT_EQ(world->withState([&guest](standin::WorldState& state) { return state.account(guest)->characterId; }),
              left.id);
}

}  // namespace startuptest
