#pragma once
// The suites of this folder share one reply road per suite (its set-up
// signs the stand-in world's player in once); each test starts from the
// signed-in player on the home screen.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/game/ReplyRoad.h"

namespace replies {

class RoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { road.reset(new marmot::test::ReplyRoad()); }
    static void TearDownTestSuite() { road.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(road->ok()) << road->error();
        road->restore();
        ASSERT_EQ(road->modelProblem(), "");
    }

    inline static std::unique_ptr<marmot::test::ReplyRoad> road;
};

}  // namespace replies
