// The daily reminders: every start-up replaces the registry's reminders by
// the game's two, clears the badge, and asks for the permission once per run.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/main/LocalNotificationRegistry.h"
#include "Classes/ui/localPush/LocalPush.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

namespace {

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
            EXPECT_EQ(entry.body, "体力已经恢复，快来继续修行吧！");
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

}  // namespace
