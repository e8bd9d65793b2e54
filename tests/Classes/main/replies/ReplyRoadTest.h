#pragma once
// A suite on the client's reply road (tests/support/game/ReplyRoad.h): the
// road is made once for the suite, since signing in costs seconds, and each
// test starts from the signed-in player on the home screen.

#include <gtest/gtest.h>

#include <memory>

#include "Classes/main/Msgs.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/ReplyRoad.h"

class ReplyRoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { road.reset(new marmot::test::ReplyRoad()); }
    static void TearDownTestSuite() { road.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(road->ok()) << road->error();
        road->restore();
        ASSERT_EQ(road->modelProblem(), "");
    }
    static const char* nameOf(int typeId)
    {
        return Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(typeId));
    }
    static Person* me() { return PersonManager::shareManager()->getMe(); }

    // One road at a time in a process: each suite makes its own.
    inline static std::unique_ptr<marmot::test::ReplyRoad> road;
};
