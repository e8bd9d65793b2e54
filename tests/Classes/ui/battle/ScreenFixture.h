#pragma once
// The battle screen on a headless window: the battle test resources, the
// staged layouts and sheets of this build behind them, the campaign's tables
// with this suite's dialogue lines, and a recorder of the completion
// callback's values.

#include "BattleFixture.h"

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"
#include "tests/support/NotificationLog.h"

namespace marmot {
class MMCallFuncO;
class MMNode;
namespace test {
class BattleScript;
}
}  // namespace marmot

class FightLayer;
class FightSettlementLayer;
class Typewriter;

namespace battletest {

// Collects the values the screens pass to their completion callback.
class CloseRecorder : public marmot::MMObject {
public:
    void run(marmot::MMObject* value);
    std::vector<int> values;
};

class ScreenFixture : public BattleFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Talk lines of level 50001 (and faulty ones of 50002) and scenes whose
    // backgrounds are staged; scene 1 holds 50001 to 50003.
    void writeTalkTables();
    // A battle of `fighters` against `fighters` over `rounds` rounds, one
    // physical turn each, with fail stats; leaders 1 (left) and 2 (right).
    void script(marmot::test::BattleScript& s, int fighters, int rounds);
    // Drops this suite's own fight sheet and portraits, so that the cells
    // show the staged art of this build (call before opening a screen).
    void useStagedFightArt();
    // Converts the script (or a body as it came) and opens the screen on
    // the scene; null when the body opens no battle.
    FightLayer* open(marmot::test::BattleScript& s);
    FightLayer* open(const std::string& body);
    // Frames of 1/30 s.
    void frames(int count);
    // Runs 1/30 s frames until `done` or `limit` frames; whether it came.
    template <typename Done>
    bool runUntil(Done done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // A tap at a design point.
    void tap(float x = 320, float y = 600);
    // What is on the scene.
    FightLayer* battle() const;
    FightSettlementLayer* settlement() const;
    Typewriter* bubble() const;
    // Taps through every line of the current dialogue; the lines spoken.
    std::vector<std::string> tapThroughLines();
    std::string toastText() const;

    CloseRecorder* recorder = nullptr;
    marmot::MMCallFuncO* cbk = nullptr;
    marmot::test::NotificationLog log{"UI_Fight_Finish", "Typewriter", "UI_Fight_BattleStart"};
};

}  // namespace battletest
