/*
 * Checks analytics calls by the text lines they leave in a shared recorder, and the tracker's
 * account and purchase state by reading it back. One test goes through AnalyticsCpp and compares
 * the whole list of lines, the other drives AnalyticsTracker directly. Recorder and tracker are
 * shared instances, so both are reset before a test; leftovers would break the exact list and the
 * null account expected at the start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnalyticsRecorder::shared()->resetForTests();
        AnalyticsTracker::getInstance()->resetForTests();
    }
};

}  // namespace

TEST_F(AnalyticsTest, TrackingEventsOneToFiveOnly)
{
    AnalyticsCpp::init("KEY", "1_a.b_3");
    AnalyticsCpp::onRegister("acc");
    AnalyticsCpp::onLogin("acc");
    AnalyticsCpp::onCreateRole("hero");
    // Goes one past each end of the range: 0 and 6 must leave no line.
    for (int n = 0; n <= 6; n++) {
        AnalyticsCpp::onEvent(n);
    }
    EXPECT_EQ(AnalyticsRecorder::shared()->lines(),
              (std::vector<std::string>{"tracking init KEY 1_a.b_3", "tracking register acc", "tracking login acc",
                                        "tracking createRole hero", "tracking event 1", "tracking event 2",
                                        "tracking event 3", "tracking event 4", "tracking event 5"}));
}

TEST_F(AnalyticsTest, TrackerAccountAndPurchase)
{
    AnalyticsTracker* tracker = AnalyticsTracker::getInstance();
    EXPECT_EQ(tracker->getAccount(), nullptr);
    tracker->refreshUsername();
    EXPECT_EQ(tracker->getAccount(), nullptr);
    // Two empty parts still make an account, named by the bare separator, while refreshUsername()
    // above makes none.
    tracker->setUsername("", "");
    ASSERT_NE(tracker->getAccount(), nullptr);
    EXPECT_EQ(tracker->getAccount()->name(), "@");
    tracker->setUsername("guest", "1001");
    EXPECT_EQ(tracker->getAccount()->name(), "guest@1001");
    tracker->getAccount()->setLevel(3);
    EXPECT_EQ(AnalyticsRecorder::shared()->lines().back(), "guest@1001 level 3");

    EXPECT_EQ(tracker->getBuyItemNumber(""), 0);
    tracker->setBuyItem("peach", 4);
    EXPECT_EQ(tracker->getBuyItemNumber("peach"), 4);
    // Asking again still gives 4: reading does not use up the count.
    EXPECT_EQ(tracker->getBuyItemNumber("peach"), 4);
    EXPECT_EQ(tracker->getBuyItemNumber("plum"), 0);
}
