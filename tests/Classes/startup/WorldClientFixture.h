#pragma once
// The stand-in world started from this build's bundle, and the client's own
// pieces pointed at it: what the tests of the world through the real client
// share. Each test signs in, sends commands through the game manager and
// reads the player model the replies built.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "standin/world/StandInWorld.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

class WorldClientFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Resets every singleton the client's pieces filled, then stops the world.
    void TearDown() override;

    // Waits until the world's game server and the client have caught up.
    void quiet();
    // The demo account with a known sign-in token; the token.
    std::string demoToken();
    // The game connection to the world's server, signing in as `name`.
    void connect(const std::string& name, const std::string& token);
    // Signs in as the demo account and makes its hero, as the login and the
    // hero screens do; each step's notice is waited for a bounded number of
    // frames.
    void signInWithNewHero();

    marmot::test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    std::unique_ptr<standin::StandInWorld> world;
};
