// The daily reminders: every start-up replaces the reminders of earlier runs
// by the game's two, clears the badge, and asks for the permission once per
// run. With a user service manager they are timers of the client's, shown
// by the client's own program whether or not the game runs (and not again
// by the running game); without one the running game shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/main/LocalNotificationRegistry.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/ui/localPush/LocalPush.h"
#include "marmot/platform/MMDesktopNotification.h"
#include "marmot/platform/MMScheduledNotification.h"
#include "tests/support/LocalTime.h"
#include "tests/support/RecordingNotificationService.h"
#include "tests/support/RecordingUserManager.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"
#include "tests/support/game/UiKitFixtures.h"

using marmot::MMScheduledNotification;
using marmot::test::RecordingNotificationService;
using marmot::test::RecordingUserManager;

namespace {

const char* const kWord = "体力已经恢复，快来继续修行吧！";

// A new process of the client: its permission flag and what it knows of the
// service manager start afresh; the client names itself as the program.
void newProcess(const std::string& program)
{
    LocalPush::resetForTests();
    MMScheduledNotification::resetForTests();
    MMScheduledNotification::setProgram(program);
}

int64_t s_clock = 0;
int64_t scriptedClock()
{
    return s_clock;
}

// deliverDue across 11:58:00.
void passNoon()
{
    LocalNotificationRegistry::setClockForTests(scriptedClock);
    s_clock = marmot::test::todayAt(11, 57, 59);
    LocalNotificationRegistry::deliverDue();
    s_clock = marmot::test::todayAt(11, 58, 0);
    LocalNotificationRegistry::deliverDue();
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct ReminderReset {
    ~ReminderReset()
    {
        LocalNotificationRegistry::resetForTests();
        marmot::MMDesktopNotification::resetForTests();
    }
};

// The client's world for a start: its bundle and data, a user service
// manager of the given kind and the desktop's notification service.
struct ReminderWorld {
    explicit ReminderWorld(RecordingUserManager::Kind kind = RecordingUserManager::Kind::Running) : manager(kind) {}
    bool ok() const { return service.ok() && bed.ok(); }

    ReminderReset reset;
    RecordingNotificationService service;
    RecordingUserManager manager;
    marmot::test::GameResourceFixture files;
    marmot::test::LoginTestBed bed{files, "http://127.0.0.1:1"};
};

TEST(LocalPush, TwoStartUpsLeaveTheTwoDailyReminders)
{
    marmot::test::GameResourceFixture files;
    marmot::test::LoginTestBed bed(files, "http://127.0.0.1:1");
    ASSERT_TRUE(bed.ok());

    LocalNotificationRegistry::Entry old;
    old.fireTime = "08:00:00";
    old.body = "an earlier run's";
    LocalNotificationRegistry::schedule(old);
    LocalNotificationRegistry::setBadgeNumber(3);

    for (int start = 0; start < 2; start++) {
        SCOPED_TRACE(start);
        LocalPush::resetForTests();  // a new process
        LocalPush::scheduleDailyReminders();
        const std::vector<LocalNotificationRegistry::Entry> entries = LocalNotificationRegistry::scheduled();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].fireTime, "11:58:00");
        EXPECT_EQ(entries[1].fireTime, "17:58:00");
        for (const auto& entry : entries) {
            EXPECT_EQ(entry.body, kWord);
            EXPECT_EQ(entry.repeat, "day");
            EXPECT_EQ(entry.badge, 1);
            EXPECT_EQ(entry.sound, "default");
        }
        EXPECT_EQ(LocalNotificationRegistry::badgeNumber(), 0);
    }
    EXPECT_EQ(LocalNotificationRegistry::permissionRequests(), 2) << "once per process";
    LocalPush::set_the_exact_time_push("x", 1, 2, 3);
    EXPECT_EQ(LocalNotificationRegistry::permissionRequests(), 2);
    EXPECT_EQ(LocalNotificationRegistry::scheduled().back().fireTime, "01:02:03");
}

// With a user service manager: after each of two start-ups the client has
// exactly two timers, at 11:58:00 and 17:58:00, and their services; an
// earlier run's timer is gone and the user's own units stay. The service's
// command, run as the manager runs it, makes the client show the word's text
// unchanged (quotes, "%", "$", a back-slash and a line feed in it) under the
// game's name; the running game does not show it a second time. Cancelling
// removes the client's timers and only them.
TEST(LocalPush, StartUpsLeaveTwoTimersOfTheUserManagerThatShowTheWordUnchanged)
{
    ReminderWorld world;
    ASSERT_TRUE(world.ok()) << world.service.error();
    RecordingNotificationService& service = world.service;
    RecordingUserManager& manager = world.manager;
    marmot::test::GameResourceFixture& files = world.files;
    // word.dat turns a back-slash followed by "n" into a line feed.
    const std::string word = "Say \"rest\" 'now': 100% of $HOME ${USER} \\ done\\nnext line";
    const std::string text = "Say \"rest\" 'now': 100% of $HOME ${USER} \\ done\nnext line";
    uikit::loadWords(files, {{"ZiDuvoOkAndRest", word}});

    const std::string folder = manager.unitFolder();
    marmot::test::writeFile(folder + "/backup.timer", "[Timer]\nOnCalendar=daily\n");
    marmot::test::writeFile(folder + "/marmot-client-reminder-3.timer", "[Timer]\nOnCalendar=*-*-* 08:00:00\n");
    const std::string program = marmot::test::clientProgram();

    for (int start = 0; start < 2; start++) {
        SCOPED_TRACE(start);
        newProcess(program);
        LocalPush::scheduleDailyReminders();
        LocalNotificationRegistry::waitForServiceManager();
        EXPECT_EQ(manager.unitFiles(),
                  (std::vector<std::string>{"backup.timer", "marmot-client-reminder-1.service",
                                            "marmot-client-reminder-1.timer", "marmot-client-reminder-2.service",
                                            "marmot-client-reminder-2.timer"}));
        EXPECT_EQ(manager.enabledTimers(),
                  (std::vector<std::string>{"marmot-client-reminder-1.timer", "marmot-client-reminder-2.timer"}));
        EXPECT_EQ(manager.value("marmot-client-reminder-1.timer", "OnCalendar"), "*-*-* 11:58:00");
        EXPECT_EQ(manager.value("marmot-client-reminder-2.timer", "OnCalendar"), "*-*-* 17:58:00");
        const std::vector<LocalNotificationRegistry::Entry> entries = LocalNotificationRegistry::scheduled();
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& entry : entries) {
            EXPECT_TRUE(entry.byServiceManager);
            EXPECT_EQ(entry.body, text);
        }
    }
    EXPECT_EQ(LocalNotificationRegistry::permissionRequests(), 2) << "once per process";
    for (const char* timer : {"marmot-client-reminder-1.timer", "marmot-client-reminder-2.timer"}) {
        bool installed = false;
        const std::string calendar =
            RecordingUserManager::normalizedCalendar(manager.value(timer, "OnCalendar"), &installed);
        if (installed) EXPECT_EQ(calendar, manager.value(timer, "OnCalendar"));
    }

    // The game runs past 11:58: the manager's timer shows the reminder, the
    // game does not.
    passNoon();
    EXPECT_TRUE(service.notices().empty());

    for (const char* unit : {"marmot-client-reminder-1.service", "marmot-client-reminder-2.service"}) {
        SCOPED_TRACE(unit);
        std::string error;
        const std::vector<std::string> command =
            RecordingUserManager::execStart(manager.value(unit, "ExecStart"), &error);
        ASSERT_FALSE(command.empty()) << error;
        EXPECT_EQ(command[0], program);
        EXPECT_EQ(RecordingUserManager::run(command), 0);
    }
    const auto notices = service.notices();
    ASSERT_EQ(notices.size(), 2u);
    const std::string name = StoreUtils::shareUtils()->getDisplayName();
    EXPECT_FALSE(name.empty());
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.appName, name);
        EXPECT_EQ(notice.summary, name);
        EXPECT_EQ(notice.body, text);
    }

    LocalPush::cancelAllLocalNotifications();
    LocalNotificationRegistry::waitForServiceManager();
    EXPECT_EQ(manager.unitFiles(), (std::vector<std::string>{"backup.timer"}));
    EXPECT_TRUE(manager.enabledTimers().empty());
    EXPECT_TRUE(LocalNotificationRegistry::scheduled().empty());
    for (const std::string& call : manager.calls()) EXPECT_EQ(call.find("backup"), std::string::npos) << call;
}

// No user service manager (none reachable, or no systemctl at all): one log
// line, and the running game shows the reminders itself.
TEST(LocalPush, WithoutAUserManagerTheClientLogsOnceAndRemindsWhileItRuns)
{
    for (RecordingUserManager::Kind kind :
         {RecordingUserManager::Kind::Unreachable, RecordingUserManager::Kind::NotInstalled}) {
        SCOPED_TRACE(kind == RecordingUserManager::Kind::Unreachable ? "unreachable" : "no systemctl");
        ReminderWorld world(kind);
        ASSERT_TRUE(world.ok()) << world.service.error();
        RecordingNotificationService& service = world.service;
        RecordingUserManager& manager = world.manager;

        testing::internal::CaptureStdout();
        newProcess(marmot::test::clientProgram());
        LocalPush::scheduleDailyReminders();
        LocalNotificationRegistry::waitForServiceManager();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "scheduled notifications:"), 1u) << log;
        EXPECT_TRUE(manager.unitFiles().empty());
        const std::vector<LocalNotificationRegistry::Entry> entries = LocalNotificationRegistry::scheduled();
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& entry : entries) EXPECT_FALSE(entry.byServiceManager);

        passNoon();
        const auto notices = service.notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].body, kWord);
        EXPECT_EQ(LocalNotificationRegistry::badgeNumber(), 1);
    }
}

// Waits for something an outside program does (the stand-in manager's
// calls); false when only a fault would take this long.
bool eventually(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The start goes on while the user's service manager takes its time: the
// reminders are filed at once, and the timers come when the manager answers.
TEST(LocalPush, AStartDoesNotWaitForTheUserManager)
{
    ReminderWorld world;
    ASSERT_TRUE(world.ok()) << world.service.error();
    RecordingUserManager& manager = world.manager;

    manager.holdCalls();
    newProcess(marmot::test::clientProgram());
    LocalPush::scheduleDailyReminders();
    // Back before the manager has answered its first call, which it holds.
    ASSERT_TRUE(eventually([&] { return manager.isHolding(); }));
    EXPECT_EQ(manager.calls(), (std::vector<std::string>{"show --property=Version"}));
    EXPECT_TRUE(manager.unitFiles().empty());
    std::vector<LocalNotificationRegistry::Entry> entries = LocalNotificationRegistry::scheduled();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) EXPECT_FALSE(entry.byServiceManager);

    manager.releaseCalls();
    LocalNotificationRegistry::waitForServiceManager();
    EXPECT_EQ(manager.enabledTimers(),
              (std::vector<std::string>{"marmot-client-reminder-1.timer", "marmot-client-reminder-2.timer"}));
    entries = LocalNotificationRegistry::scheduled();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) EXPECT_TRUE(entry.byServiceManager);
}

// `marmot-client --remove-reminders` says what it removed, and whether the
// user's service manager let go of the timers; without a manager it says
// so, not that reminders show while the game runs.
TEST(LocalPush, RemovingTheRemindersSaysWhatWasRemoved)
{
    struct Case {
        const char* name;
        RecordingUserManager::Kind kind;
        bool units;
        const char* said;
    };
    const Case cases[] = {
        {"running", RecordingUserManager::Kind::Running, true,
         "Removed the daily reminders: marmot-client-reminder-1.service marmot-client-reminder-1.timer\n"
         "The user's service manager stopped them and will not start them again.\n"},
        {"none to remove", RecordingUserManager::Kind::Running, false,
         "No daily reminders of marmot-client to remove.\n"},
        {"unreachable", RecordingUserManager::Kind::Unreachable, true,
         "Removed the daily reminders: marmot-client-reminder-1.service marmot-client-reminder-1.timer\n"
         "The user's service manager was not reached (Failed to connect to bus: No medium found): nothing starts "
         "them again once it\nreads its units anew (at the next login at the latest).\n"},
        {"no systemctl", RecordingUserManager::Kind::NotInstalled, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUserManager manager(c.kind);
        const std::string folder = manager.unitFolder();
        marmot::test::writeFile(folder + "/backup.timer", "[Timer]\nOnCalendar=daily\n");
        if (c.units) {
            marmot::test::writeFile(folder + "/marmot-client-reminder-1.timer", "[Timer]\nOnCalendar=*-*-* 11:58:00\n");
            marmot::test::writeFile(folder + "/marmot-client-reminder-1.service", "[Service]\nType=oneshot\n");
            std::filesystem::create_directories(folder + "/timers.target.wants");
            std::filesystem::create_symlink(folder + "/marmot-client-reminder-1.timer",
                                            folder + "/timers.target.wants/marmot-client-reminder-1.timer");
        }
        std::string said;
        std::string complained;
        EXPECT_EQ(RecordingUserManager::run({marmot::test::clientProgram(), "--remove-reminders"}, &said, &complained),
                  0)
            << complained;
        if (c.said) {
            EXPECT_EQ(said, c.said);
        } else {
            EXPECT_EQ(said.rfind("Removed the daily reminders: marmot-client-reminder-1.service "
                                 "marmot-client-reminder-1.timer\nThe user's service manager was not reached (",
                                 0),
                      0u)
                << said;
        }
        EXPECT_EQ(said.find("only while"), std::string::npos) << said;
        EXPECT_EQ(manager.unitFiles(), (std::vector<std::string>{"backup.timer"}));
        EXPECT_TRUE(manager.enabledTimers().empty());
    }
}

}  // namespace
