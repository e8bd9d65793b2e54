// The local purchase counters: per-account keys in the user defaults, kept
// across a restart, and never a limit.

#include <gtest/gtest.h>

#include "Classes/ui/panel/GameLimit.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/ResourceFixture.h"

TEST(GameLimit, CountsPerAccountAndNeverLimits)
{
    marmot::test::ResourceFixture files;
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    GameLimit* limit = GameLimit::getInstance();

    // Without a stored user name the key is the bare key word.
    EXPECT_EQ(GameLimit::keyOf(LimitType_OpenTreasureTen), "opentreasureten");
    EXPECT_EQ(GameLimit::keyOf(LimitType_OpenTreasureOne), "opentreaseone");
    limit->addLimitCount(LimitType_OpenTreasureTen, 1);
    EXPECT_EQ(defaults->getIntegerForKey("opentreasureten"), 1);

    defaults->setStringForKey("username", "abc");
    limit->addLimitCount(LimitType_BuyTreasure, 3);
    limit->addLimitCount(LimitType_BuyTreasure, 2);
    limit->addLimitCount(static_cast<LimitType>(9), 4);  // no such kind: ignored
    EXPECT_EQ(defaults->getIntegerForKey("abcbuytreasure"), 5);
    EXPECT_EQ(defaults->getIntegerForKey("opentreasureten"), 1) << "another account's counter";

    // Written to disk: a restart reads the same counts.
    marmot::MMUserDefault::purgeSharedUserDefault();
    defaults = marmot::MMUserDefault::sharedUserDefault();
    EXPECT_EQ(defaults->getIntegerForKey("abcbuytreasure"), 5);
    for (int type = 0; type < LimitType_Count; ++type) {
        EXPECT_FALSE(limit->isLimit(static_cast<LimitType>(type), true)) << type;
        EXPECT_EQ(limit->getRemaindCount(static_cast<LimitType>(type)), -1) << type;
    }
}
