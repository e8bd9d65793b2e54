#pragma once
// What the battle tests share: a headless screen with a running scene, a
// resource tree with the fight sheet (solid frames), the damage digits, hurt
// backgrounds, portraits and name pictures, effect exports written on demand,
// and small template tables (companions, magic items, secret arts).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/UiKitFixtures.h"

namespace marmot {
class MMObject;
class MMScene;
}

class DT_BattleResult;

namespace battletest {

// Frames of an exported effect at the export's 60 per second.
const int kEffectFrames = 12;

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "image/battle/<name>/<name>.ExportJson" (one 16 x 16 frame per
    // data frame step, `frames` data frames long).
    void writeEffect(const std::string& name, int frames = kEffectFrames, bool loop = true);
    // Every effect a battle of the tables below can name, looping, kEffectFrames long.
    void writeAllEffects();
    // Runs frames of 1/60 s (one armature data frame each).
    void step(int frames = 1);
    // Seconds on the scripted clock since SetUp.
    double now() const;
    // The converted record of an encoded body (retained by the fixture).
    DT_BattleResult* convert(const std::string& body);

    marmot::test::GameResourceFixture files;
    std::unique_ptr<marmot::test::HeadlessHarness> harness;
    marmot::MMScene* scene = nullptr;
    uikit::TemplateTables tables;
    double start = 0;
    // Objects the test keeps until TearDown.
    std::vector<marmot::MMObject*> kept;
};

// Template rows of the tests: companions 10001 (fallback, "friend001",
// gender 1) and 10005 (quality 6); magic items 20001 (type 4, quality "0"),
// 20002 (6, "3"), 20003 (7, "5"), 20006 (6, "4"); secret arts 80001
// ("mifa001", index 0), 80006 ("mifa006", 5), 80007 ("mifa007", 6),
// 80012 ("mifa012", the indomitable effect).
void fillBattleTables(uikit::TemplateTables& tables);

}  // namespace battletest
