// Daily notifications of the user's service manager, against a recording
// stand-in of `systemctl --user` and a throw-away unit folder: the timers and
// services written, enabled and removed (only the application's own), their
// calendar times, the text's way through the unit file and back to the
// desktop's notification service, and the fallback when no manager is there.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "marmot/platform/MMDesktopNotification.h"
#include "marmot/platform/MMScheduledNotification.h"
#include "tests/support/RecordingNotificationService.h"
#include "tests/support/RecordingUserManager.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/ScopedEnvironment.h"

using marmot::MMDesktopNotification;
using marmot::MMScheduledNotification;
using marmot::test::RecordingNotificationService;
using marmot::test::RecordingUserManager;

namespace {

const char* const kGroup = "app-reminder";

std::string thisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Units of the user's that are none of the application's.
void writeUsersOwnUnits(const RecordingUserManager& manager)
{
    const std::string folder = manager.unitFolder();
    for (const char* name : {"backup.timer", "backup.service", "app-reminder-extra.timer", "app-reminder.timer",
                             "app-reminder-1.timer.bak"})
        marmot::test::writeFile(folder + "/" + name, "[Unit]\nDescription=the user's own\n");
    std::filesystem::create_directories(folder + "/timers.target.wants");
    std::filesystem::create_symlink(folder + "/backup.timer", folder + "/timers.target.wants/backup.timer");
}

// A process start of the game: cancel all, then the two reminders.
void startUp(const std::string& program, const std::string& text)
{
    MMScheduledNotification::resetForTests();
    MMScheduledNotification::setProgram(program);
    MMScheduledNotification::cancelAll(kGroup);
    EXPECT_TRUE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", text, 11, 58, 0));
    EXPECT_TRUE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", text, 17, 58, 0));
}

struct SchedulingReset {
    SchedulingReset() { MMScheduledNotification::resetForTests(); }
    ~SchedulingReset()
    {
        MMScheduledNotification::resetForTests();
        MMDesktopNotification::resetForTests();
    }
};

}  // namespace

// Each start-up leaves exactly two enabled daily timers of the application,
// at 11:58:00 and 17:58:00 local time, each with its service; cancelling
// removes them and nothing of the user's own.
TEST(MMScheduledNotification, StartUpsLeaveTwoEnabledDailyTimersAndCancelRemovesOnlyThem)
{
    SchedulingReset reset;
    RecordingUserManager manager;
    writeUsersOwnUnits(manager);
    const std::vector<std::string> usersOwn = manager.unitFiles();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        startUp(thisProgram(), "体力已经恢复");
        std::vector<std::string> expected = usersOwn;
        for (const char* name : {"app-reminder-1.service", "app-reminder-1.timer", "app-reminder-2.service",
                                 "app-reminder-2.timer"})
            expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(manager.unitFiles(), expected);
        EXPECT_EQ(manager.enabledTimers(),
                  (std::vector<std::string>{"app-reminder-1.timer", "app-reminder-2.timer", "backup.timer"}));
    }
    EXPECT_EQ(manager.calls(), (std::vector<std::string>{
                                   "show --property=Version",
                                   "enable --now app-reminder-1.timer",
                                   "enable --now app-reminder-2.timer",
                                   "show --property=Version",
                                   "disable --now app-reminder-1.timer app-reminder-2.timer",
                                   "daemon-reload",
                                   "enable --now app-reminder-1.timer",
                                   "enable --now app-reminder-2.timer",
                               }));

    const std::pair<const char*, const char*> times[] = {{"app-reminder-1.timer", "11:58:00"},
                                                         {"app-reminder-2.timer", "17:58:00"}};
    for (const auto& time : times) {
        SCOPED_TRACE(time.first);
        const std::string calendar = manager.value(time.first, "OnCalendar");
        EXPECT_EQ(calendar, std::string("*-*-* ") + time.second);
        bool installed = false;
        const std::string normalized = RecordingUserManager::normalizedCalendar(calendar, &installed);
        if (installed)
            EXPECT_EQ(normalized, std::string("*-*-* ") + time.second);
        else
            std::printf("systemd-analyze is not installed; the calendar is not checked by systemd\n");
        EXPECT_EQ(manager.value(time.first, "WantedBy"), "timers.target");
    }
    std::vector<std::string> ours;
    for (const char* name : {"app-reminder-1.timer", "app-reminder-1.service", "app-reminder-2.timer",
                             "app-reminder-2.service"})
        ours.push_back(manager.unitFolder() + "/" + name);
    std::string output;
    const int verified = RecordingUserManager::verify(ours, &output);
    if (verified >= 0) EXPECT_EQ(verified, 0) << output;
    EXPECT_EQ(manager.value("app-reminder-1.service", "Type"), "oneshot");

    const size_t before = manager.calls().size();
    const MMScheduledNotification::Removal removal = MMScheduledNotification::cancelAll(kGroup);
    EXPECT_EQ(removal.removed, (std::vector<std::string>{"app-reminder-1.service", "app-reminder-1.timer",
                                                         "app-reminder-2.service", "app-reminder-2.timer"}));
    EXPECT_TRUE(removal.managerReached);
    EXPECT_TRUE(removal.failed.empty());
    EXPECT_EQ(manager.unitFiles(), usersOwn);
    EXPECT_EQ(manager.enabledTimers(), (std::vector<std::string>{"backup.timer"}));
    const std::vector<std::string> calls = manager.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string>{"disable --now app-reminder-1.timer app-reminder-2.timer", "daemon-reload"}));
}

// Whatever a text holds (quotes, "%", "$", back-slashes, line feeds, a
// semicolon, nothing at all), the service's command carries it in words that
// systemd takes as they are, and running the command shows it unchanged. The
// program's own path may hold spaces, "%" and "$": systemd finds it.
TEST(MMScheduledNotification, AnyTextComesOutOfTheNotificationUnchanged)
{
    SchedulingReset reset;
    RecordingNotificationService service;
    ASSERT_TRUE(service.ok()) << service.error();
    RecordingUserManager manager;
    const std::filesystem::path folder =
        std::filesystem::path(manager.unitFolder()).parent_path().parent_path() / "my games 100% $HOME";
    std::filesystem::create_directories(folder);
    const std::string program = (folder / "game").string();
    std::filesystem::create_symlink(thisProgram(), program);

    const std::string texts[] = {
        "say \"hi\" and 'bye' at 100% of $HOME ${USER} $$ %n %% \\ \\n \\\"end\\\n\nsecond line;\n",
        "",
        "体力已经恢复，快来继续修行吧！",
        "\ttabbed\r\n ; ",
    };
    MMScheduledNotification::setProgram(program);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        MMScheduledNotification::cancelAll(kGroup);
        const std::string appName = "Mor\"vane% $x";
        ASSERT_TRUE(MMScheduledNotification::scheduleDaily(kGroup, appName, text, 11, 58, 0));
        std::string error;
        const std::vector<std::string> words =
            RecordingUserManager::execStart(manager.value("app-reminder-1.service", "ExecStart"), &error);
        ASSERT_FALSE(words.empty()) << error;
        EXPECT_EQ(words[0], program);
        std::string output;
        const int verified = RecordingUserManager::verify(
            {manager.unitFolder() + "/app-reminder-1.service", manager.unitFolder() + "/app-reminder-1.timer"},
            &output);
        if (verified >= 0) EXPECT_EQ(verified, 0) << output;

        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        const size_t before = service.notices().size();
        EXPECT_EQ(MMScheduledNotification::runCommand(static_cast<int>(argv.size()), argv.data()), 0);
        const auto notices = service.notices();
        ASSERT_EQ(notices.size(), before + 1);
        EXPECT_EQ(notices.back().appName, appName);
        EXPECT_EQ(notices.back().summary, appName);
        EXPECT_EQ(notices.back().body, text);
    }
}

// No manager to take the timers (none reachable, no systemctl at all, or one
// that refuses them) or a program systemd cannot name: one log line, false
// for every reminder, no unit of the application's left, the user's own
// untouched; a timer of an earlier run is removed all the same.
TEST(MMScheduledNotification, WithoutAManagerItLogsOnceAndLeavesNoUnits)
{
    struct Case {
        const char* name;
        RecordingUserManager::Kind kind;
        std::string program;
    };
    const Case cases[] = {
        {"unreachable", RecordingUserManager::Kind::Unreachable, thisProgram()},
        {"no systemctl", RecordingUserManager::Kind::NotInstalled, thisProgram()},
        {"refusing", RecordingUserManager::Kind::Refusing, thisProgram()},
        {"a quote in the program's path", RecordingUserManager::Kind::Running, "/opt/the \"game\"/client"},
        {"a relative program path", RecordingUserManager::Kind::Running, "build/client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulingReset reset;
        RecordingUserManager manager(c.kind);
        writeUsersOwnUnits(manager);
        const std::vector<std::string> usersOwn = manager.unitFiles();
        marmot::test::writeFile(manager.unitFolder() + "/app-reminder-1.timer", "[Timer]\n");
        std::filesystem::create_symlink(manager.unitFolder() + "/app-reminder-1.timer",
                                        manager.unitFolder() + "/timers.target.wants/app-reminder-1.timer");

        testing::internal::CaptureStdout();
        MMScheduledNotification::setProgram(c.program);
        MMScheduledNotification::cancelAll(kGroup);
        EXPECT_FALSE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "text", 11, 58, 0));
        EXPECT_FALSE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "text", 17, 58, 0));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "scheduled notifications:"), 1u) << log;
        EXPECT_EQ(manager.unitFiles(), usersOwn);
        EXPECT_EQ(manager.enabledTimers(), (std::vector<std::string>{"backup.timer"}));
        for (const std::string& call : manager.calls()) {
            EXPECT_EQ(call.find("backup"), std::string::npos) << call;
            EXPECT_EQ(call.find("app-reminder-2"), std::string::npos) << call;
        }
    }
}

// A process that set no program (a scripted walk, a test) leaves the user's
// manager and units alone.
TEST(MMScheduledNotification, WithoutAProgramNothingReachesTheManager)
{
    SchedulingReset reset;
    RecordingUserManager manager;
    marmot::test::writeFile(manager.unitFolder() + "/app-reminder-1.timer", "[Timer]\n");
    MMScheduledNotification::cancelAll(kGroup);
    EXPECT_FALSE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "text", 11, 58, 0));
    EXPECT_TRUE(manager.calls().empty());
    EXPECT_EQ(manager.unitFiles(), (std::vector<std::string>{"app-reminder-1.timer"}));
}

// The program's side: its own command only, damaged ones refused.
TEST(MMScheduledNotification, TheCommandIsAnsweredOnlyWhenWhole)
{
    SchedulingReset reset;
    RecordingNotificationService service;
    ASSERT_TRUE(service.ok()) << service.error();
    struct Case {
        std::vector<std::string> words;
        int status;
    };
    const Case cases[] = {
        {{"game"}, -1},
        {{"game", "--frames", "3"}, -1},
        {{"game", "--show-notification", "--app=YQ==", "--body=Yg=="}, 0},
        {{"game", "--show-notification", "--app=", "--body="}, 0},
        {{"game", "--show-notification"}, 2},
        {{"game", "--show-notification", "--app=YQ==", "--body=Yg==", "more"}, 2},
        {{"game", "--show-notification", "--body=Yg==", "--app=YQ=="}, 2},
        {{"game", "--show-notification", "--app=YQ", "--body=Yg=="}, 2},
        {{"game", "--show-notification", "--app=Y$Q=", "--body=Yg=="}, 2},
        {{"game", "--show-notification", "--app=YQ==", "--body=Y=g="}, 2},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::string joined;
        for (const std::string& word : c.words) {
            argv.push_back(const_cast<char*>(word.c_str()));
            joined += word + " ";
        }
        SCOPED_TRACE(joined);
        EXPECT_EQ(MMScheduledNotification::runCommand(static_cast<int>(argv.size()), argv.data()), c.status);
    }
    const auto notices = service.notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].appName, "a");
    EXPECT_EQ(notices[0].body, "b");
    EXPECT_EQ(notices[1].body, "");
}

// A manager that never answers: each call of systemctl is ended after its
// time-out (with all it started), the reminder falls back to the program,
// and one log line says why.
TEST(MMScheduledNotification, AManagerThatNeverAnswersIsGivenUpAfterTheTimeOut)
{
    SchedulingReset reset;
    RecordingUserManager manager(RecordingUserManager::Kind::Hanging);
    marmot::test::writeFile(manager.unitFolder() + "/app-reminder-1.timer", "[Timer]\n");
    MMScheduledNotification::setProgram(thisProgram());
    MMScheduledNotification::setCommandTimeoutForTests(0.5);
    testing::internal::CaptureStdout();
    const MMScheduledNotification::Removal removal = MMScheduledNotification::cancelAll(kGroup);
    EXPECT_FALSE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "text", 11, 58, 0));
    EXPECT_FALSE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "text", 17, 58, 0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(removal.removed, (std::vector<std::string>{"app-reminder-1.timer"}));
    EXPECT_FALSE(removal.managerReached);
    EXPECT_EQ(removal.managerError, "systemctl --user show did not answer within 0.5 s");
    EXPECT_EQ(countOf(log, "scheduled notifications:"), 1u) << log;
    EXPECT_NE(log.find("no user service manager (systemctl --user show did not answer within 0.5 s)"),
              std::string::npos)
        << log;
    // Asked once, then ended: nothing of it still runs.
    EXPECT_EQ(manager.calls(), (std::vector<std::string>{"show --property=Version"}));
    for (int pid : manager.hungCalls()) EXPECT_NE(::kill(pid, 0), 0) << pid;
    EXPECT_TRUE(manager.unitFiles().empty());
}

// The service finds the session bus even when its manager knows none: the
// unit carries the bus the program saw when it wrote it. When no bus
// answers, the service says why.
TEST(MMScheduledNotification, TheServiceFindsTheSessionBusOrSaysWhyNot)
{
    SchedulingReset reset;
    RecordingNotificationService service;
    ASSERT_TRUE(service.ok()) << service.error();
    RecordingUserManager manager;
    MMScheduledNotification::setProgram(thisProgram());
    ASSERT_TRUE(MMScheduledNotification::scheduleDaily(kGroup, "Morvane", "体力已经恢复", 11, 58, 0));
    const std::string environment = manager.value("app-reminder-1.service", "Environment");
    ASSERT_EQ(environment.rfind("MARMOT_SESSION_BUS=", 0), 0u) << environment;
    std::string output;
    const int verified = RecordingUserManager::verify(
        {manager.unitFolder() + "/app-reminder-1.service", manager.unitFolder() + "/app-reminder-1.timer"}, &output);
    if (verified >= 0) EXPECT_EQ(verified, 0) << output;
    std::string error;
    std::vector<std::string> words =
        RecordingUserManager::execStart(manager.value("app-reminder-1.service", "ExecStart"), &error);
    ASSERT_FALSE(words.empty()) << error;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));

    // The manager's environment: no session bus of its own, none in its
    // runtime folder, no display to start one for.
    const std::filesystem::path runtime = std::filesystem::path(manager.unitFolder()) / "runtime";
    std::filesystem::create_directories(runtime);
    marmot::test::ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    marmot::test::ScopedEnvironment noDisplay("DISPLAY", nullptr);
    marmot::test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.c_str());
    {
        marmot::test::ScopedEnvironment unitBus("MARMOT_SESSION_BUS", environment.substr(19).c_str());
        MMDesktopNotification::resetForTests();
        EXPECT_EQ(MMScheduledNotification::runCommand(static_cast<int>(argv.size()), argv.data()), 0);
        ASSERT_EQ(service.notices().size(), 1u);
        EXPECT_EQ(service.notices()[0].body, "体力已经恢复");
    }
    marmot::test::ScopedEnvironment stillNoBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    MMDesktopNotification::resetForTests();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MMScheduledNotification::runCommand(static_cast<int>(argv.size()), argv.data()), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the reminder is not shown: no session bus to show it on (DBUS_SESSION_BUS_ADDRESS is not "
                        "set; no bus at " + runtime.string() + "/bus; the unit names no bus of the game's)"),
              std::string::npos)
        << said;
    EXPECT_EQ(service.notices().size(), 1u);
}
