// The replay sequencer: the order of its step notifications, with players
// that end at once (no fighter cells on the field), and long battles.
#include "BattleFixture.h"

#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "Classes/ui/battle/data/FDActionCenter.h"
#include "Classes/ui/battle/data/FDTool.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/BattleStage.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

#include <algorithm>
#include <cstdint>

using namespace marmot;
using marmot::test::BattleScript;
using marmot::test::BattleStage;
using marmot::test::NotificationLog;

namespace battletest {
namespace {

// The log listens for these six names, and describe() must know each of them. Three have a branch
// of their own; prepare, attack and hurt share its tail, which casts the object to
// FightActionFramework and uses the result unchecked. A name added here without a branch would
// fall into that tail and read as a hurt.
const std::initializer_list<std::string> kSteps = {"UI_Fight_MifaAction", "UI_Fight_PrepareAction",
                                                   "UI_Fight_AttackAction", "UI_Fight_HurtAction",
                                                   "UI_Fight_RefreshRoundCount", "UI_Fight_Finish"};

// One line per post: the name's short form and what the step is about.
std::string describe(const std::string& name, MMObject* object)
{
    if (name == "UI_Fight_MifaAction") {
        auto* player = dynamic_cast<FightActionMifa*>(object);
        // Zero stands for an empty array, for data that is no array and for an object that is no
        // FightActionMifa, so "mifa 0" in an expected list does not tell these apart.
        auto* effects = player ? dynamic_cast<MMArray*>(player->getActionOpt()->getData()) : nullptr;
        return "mifa " + std::to_string(effects ? effects->count() : 0);
    }
    if (name == "UI_Fight_RefreshRoundCount") {
        return "round " + std::to_string(dynamic_cast<MMInteger*>(object)->getValue());
    }
    if (name == "UI_Fight_Finish") return "finish";
    auto* player = dynamic_cast<FightActionFramework*>(object);
    // For a hurt this is the action of the fighter who is hit; the attacker's action comes
    // separately from getAtkAction(), which gives lines such as "hurt 201 by 101".
    auto* action = dynamic_cast<DT_BattleActionResult*>(player->getActionOpt()->getData());
    std::string text = name == "UI_Fight_PrepareAction" ? "prepare" : name == "UI_Fight_AttackAction" ? "attack" : "hurt";
    text += " " + std::to_string(action->getActorId());
    if (name == "UI_Fight_HurtAction") {
        // No attacking action stands behind a hurt at the top of a turn, so the cause may be null
        // and the line then reads "hurt 201 alone".
        DT_BattleActionResult* cause = player->getActionOpt()->getAtkAction();
        text += cause ? " by " + std::to_string(cause->getActorId()) : " alone";
    }
    return text;
}

class ReplayTest : public BattleFixture {
protected:
    // Plays the record on a field without cells; the steps as described.
    std::vector<std::string> play(DT_BattleResult* result, int frames = 2)
    {
        std::vector<std::string> lines;
        NotificationLog log(kSteps);
        // Each post becomes text on the spot, so the returned list holds no pointers to players or
        // actions that may be gone by the time it is compared.
        log.setHook([&](const std::string& name, MMObject* object) { lines.push_back(describe(name, object)); });
        MMNode* field = MMNode::create();
        scene->addChild(field);
        auto* stage = new BattleStage(field, result, false);
        FightDataCenter* center = FightDataCenter::create();
        field->addChild(center, 0, 255);
        center->setData(result);
        // Everything must be in place before this call, since it can run a whole replay before it
        // returns: the battle without rounds passes 0 frames and still expects its finish.
        center->execute();
        step(frames);
        // The centre is a child of the field and leaves with it; the reference that new gave the
        // stage is dropped after that.
        field->removeFromParent();
        stage->release();
        return lines;
    }
};

TEST_F(ReplayTest, StepsComeInTheirOrderWhenEveryPlayerEndsAtOnce)
{
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 100).actor(102, 10001, 100).actor(103, 10001, 100);
    s.defender(2, "敌方").actor(201, 10001, 100).actor(202, 10001, 100).actor(203, 10001, 100);
    BattleScript::Round r1 = s.round();
    // One effect in the opening gives the first line, "mifa 1". The turns below differ in what
    // they carry, so that each kind leaves its own pattern in the expected list.
    r1.opening(1, 101, 80001);
    r1.physical(1, 101).hurt(2, 201, 10).hurt(2, 202, 20).hurt(2, 203, 30);
    // One effect before and one after give two "mifa 1" lines with no prepare or attack between
    // them. The next turn has an effect before only, hence "mifa 1" and then "mifa 0".
    r1.effectsOnly(1, 102).pre(1, 102, 80001).post(1, 102, 80006);
    r1.turn(1, 103, BattleScript::Kind6).pre(1, 103, 80001);
    s.round();
    s.round().hurt(2, 201, 5);

    // A secret-art step is posted even when it has no effects, which is why "mifa 0" fills so many
    // places. The three hurts run in parallel: all their opening steps come first, then the three
    // hurts, then all their closing steps. Run one after another they would show as three groups
    // of mifa, hurt, mifa.
    const std::vector<std::string> expected = {
        "mifa 1",                                                  // round 1 opens
        "mifa 0", "prepare 101", "attack 101",                     // the attack
        "mifa 0", "mifa 0", "mifa 0",                              // three hurts side by side
        "hurt 201 by 101", "hurt 202 by 101", "hurt 203 by 101",   //
        "mifa 0", "mifa 0", "mifa 0",                              // their closing secret arts
        "mifa 0",                                                  // the attack's closing secret arts
        "mifa 1", "mifa 1",                                        // type 5: secret arts only
        "mifa 1", "mifa 0",                                        // type 6: secret arts, action skipped
        "round 1",                                                 //
        "mifa 0", "round 2",                                       // an empty round
        "mifa 0", "mifa 0", "hurt 201 alone", "mifa 0", "round 3", // a hurt at the top of a turn
        "finish"};
    EXPECT_EQ(play(convert(s.body())), expected);
}

TEST_F(ReplayTest, ABattleWithoutRoundsFinishesAtOnce)
{
    BattleScript s;
    // With 0 frames stepped, the finish has to come from within the calls that start the replay.
    EXPECT_EQ(play(convert(s.body()), 0), (std::vector<std::string>{"finish"}));
}

// A thousand turns that end at once run as a loop: the stack at every step
// stays where the first step found it.
TEST_F(ReplayTest, AThousandEmptyTurnsFinishOnAFlatStack)
{
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 100);
    s.defender(2, "敌方").actor(201, 10001, 100);
    BattleScript::emptyTurns(s.round(), 1000, 1, 101);

    // The extremes start reversed, so the first step sets both.
    uintptr_t low = UINTPTR_MAX, high = 0;
    size_t finishes = 0, steps = 0;
    NotificationLog log(kSteps);
    log.setHook([&](const std::string& name, MMObject*) {
        // This is the address of the hook's own frame. If each turn were started from inside the
        // one before, it would move further along the stack with every step.
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        low = std::min(low, here);
        high = std::max(high, here);
        ++steps;
        if (name == "UI_Fight_Finish") ++finishes;
    });
    MMNode* field = MMNode::create();
    scene->addChild(field);
    auto* stage = new BattleStage(field, convert(s.body()), false);
    FightDataCenter* center = FightDataCenter::create();
    field->addChild(center);
    center->setData(convert(s.body()));
    // No frames are stepped after this, so all thousand turns must have run by the time it
    // returns.
    center->execute();

    EXPECT_EQ(finishes, 1u);
    EXPECT_EQ(steps, 1u + 2000u + 2u);  // opening, two per turn, round count, finish
    // 16 KiB over 1000 turns is about 16 bytes a turn, too little for even a few nested calls
    // each, so recursion would break the limit while a loop stays well below it.
    EXPECT_LT(high - low, 16u * 1024u);
    field->removeFromParent();
    stage->release();
}

// Leaving the scene mid-replay lets the sequencer, its centres and players go.
TEST_F(ReplayTest, LeavingTheSceneStopsTheReplay)
{
    writeAllEffects();
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 100);
    s.defender(2, "敌方").actor(201, 10001, 100);
    s.round().physical(1, 101).hurt(2, 201, 10);
    s.round().physical(1, 101).hurt(2, 201, 10);
    DT_BattleResult* result = convert(s.body());

    NotificationLog log(kSteps);
    MMNode* field = MMNode::create();
    scene->addChild(field);
    // The false that the other tests pass is left out here, so the fighters have cells and the
    // players take time instead of ending at once.
    auto* stage = new BattleStage(field, result);
    FightDataCenter* center = FightDataCenter::create();
    // Removing the field drops the field's hold on the centre; this extra reference keeps it alive
    // for the checks below and is given back at the end.
    center->retain();
    field->addChild(center);
    center->setData(result);
    center->execute();
    step(5);  // inside the first lift
    field->removeFromParent();
    // Leaving the scene must clear the battle data from the centre, and likewise the data and
    // callback from the action centre that is its single child.
    EXPECT_EQ(center->getData(), nullptr);
    ASSERT_EQ(center->getChildrenCount(), 1u);
    auto* action = dynamic_cast<FDActionCenter*>(center->getChildren()->objectAtIndex(0));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getData(), nullptr);
    EXPECT_EQ(action->getCbk(), nullptr);
    // These frames give a leftover timer or action the chance to go on. A replay still running
    // would post its hurt or its finish in this time, and both counts must stay 0.
    step(120);
    EXPECT_EQ(log.count("UI_Fight_HurtAction"), 0u);
    EXPECT_EQ(log.count("UI_Fight_Finish"), 0u);
    center->release();
    stage->release();
}

TEST(FDTool, CopiesArraysShallowly)
{
    FDTool tool;
    MMArray* source = MMArray::create();
    MMInteger* one = MMInteger::create(1);
    source->addObject(one);
    source->addObject(MMInteger::create(2));
    MMArray* copy = tool.createArr(source);
    ASSERT_EQ(copy->count(), 2u);
    // The copy shares its elements with the source: the same pointer is found in both, while the
    // array around it is a new one.
    EXPECT_EQ(copy->objectAtIndex(0), one);
    EXPECT_NE(copy, source);
    // A null source gives an empty array rather than null, so the result can be counted without a
    // check.
    EXPECT_EQ(tool.createArr(nullptr)->count(), 0u);
}

}  // namespace
}  // namespace battletest
