// Desktop notifications over a private session bus: the notification
// service receives the application's name, the title and the text (bad
// UTF-8 bytes replaced); without a bus, or with a bus where no service owns
// the name, the calls fail quietly after one log line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "marmot/platform/MMDesktopNotification.h"
#include "tests/support/RecordingNotificationService.h"
#include "tests/support/ScopedEnvironment.h"

using marmot::MMDesktopNotification;
using marmot::test::RecordingNotificationService;
using marmot::test::ScopedEnvironment;

namespace {

// The search resumes one character after each match, so overlapping matches would count
// separately.
size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(MMDesktopNotification, TheServiceGetsTheNameTitleAndText)
{
    // The service is up before the first call to show, and the reset makes that call start without
    // state left by earlier tests.
    RecordingNotificationService service;
    ASSERT_TRUE(service.ok()) << service.error();
    MMDesktopNotification::resetForTests();
    EXPECT_TRUE(MMDesktopNotification::show("Morvane", "Morvane", "体力已经恢复"));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_TRUE(MMDesktopNotification::show("app", "title", std::string("a\xff" "b")));
    const auto notices = service.notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].appName, "Morvane");
    EXPECT_EQ(notices[0].summary, "Morvane");
    EXPECT_EQ(notices[0].body, "体力已经恢复");
    // The single bad byte becomes the three bytes EF BF BD, the UTF-8 form of U+FFFD; the text
    // around it is kept.
    EXPECT_EQ(notices[1].body, "a\xEF\xBF\xBD" "b");
    MMDesktopNotification::resetForTests();
}

TEST(MMDesktopNotification, WithoutABusOrAServiceItLogsOnceAndGoesOn)
{
    for (bool busWithoutService : {false, true}) {
        SCOPED_TRACE(busWithoutService ? "a bus where nobody owns the name" : "no bus");
        // Both holders live until the end of the pass, so the chosen setup covers both calls to
        // show and the closing reset.
        std::unique_ptr<RecordingNotificationService> bus;
        std::unique_ptr<ScopedEnvironment> noBus;
        if (busWithoutService) {
            bus.reset(new RecordingNotificationService(false));
            ASSERT_TRUE(bus->ok()) << bus->error();
        } else {
            noBus.reset(new ScopedEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marmot-bus"));
        }
        // The log line is limited to one until a reset, so each pass needs its own reset to see a
        // line again.
        MMDesktopNotification::resetForTests();
        // Capturing starts after the setup, so only output from the two calls is counted.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(MMDesktopNotification::show("app", "title", "first"));
        EXPECT_FALSE(MMDesktopNotification::show("app", "title", "second"));
        const std::string log = testing::internal::GetCapturedStdout();
        // Two failed calls, one line: the second failure stays silent.
        EXPECT_EQ(countOf(log, "desktop notifications:"), 1u) << log;
        MMDesktopNotification::resetForTests();
    }
}
