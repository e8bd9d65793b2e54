// The action players on real fighter cells and armatures: each step ends
// once, at its moment; the physical attack's geometry; the indomitable
// rebuild; missing files and movements that only complete.
#include "BattleFixture.h"

#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/FightActionHurt.h"
#include "Classes/ui/battle/action/FightActionMagic.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/action/FightActionPhysical.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/action/PositionTool.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "Classes/ui/battle/FightSound.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/BattleStage.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/textures/MMTextureCache.h"

#include <cmath>

using namespace marmot;
using marmot::test::BattleScript;
using marmot::test::BattleStage;
using marmot::test::NotificationLog;

namespace battletest {
namespace {

const double kFrame = 1.0 / 60;

struct Post {
    std::string name;
    double at;
};

class PlayersTest : public BattleFixture {
protected:
    void TearDown() override
    {
        if (stage) stage->release();
        stage = nullptr;
        BattleFixture::TearDown();
    }

    // Loads the battle's effects as the screen does, lays out the cells and
    // starts the replay; then runs `frames` frames.
    void play(DT_BattleResult* result, int frames)
    {
        log.reset(new NotificationLog({"UI_Fight_MifaAction", "UI_Fight_PrepareAction", "UI_Fight_AttackAction",
                                       "UI_Fight_HurtAction", "UI_Fight_RefreshRoundCount", "UI_Fight_Finish"}));
        log->setHook([this](const std::string& name, MMObject*) { posts.push_back(Post{name, now()}); });
        field = MMNode::create();
        scene->addChild(field);
        stage = new BattleStage(field, result);
        FightResManager::getInstance()->initRes(result->getRounds());
        FightDataCenter* center = FightDataCenter::create();
        field->addChild(center, 0, 255);
        center->setData(result);
        center->execute();
        step(frames);
    }

    // Times of the posts of one name.
    std::vector<double> times(const std::string& name) const
    {
        std::vector<double> out;
        for (const Post& p : posts) {
            if (p.name == name) out.push_back(p.at);
        }
        return out;
    }

    // The texture of the name picture hanging on a cell.
    static MMTexture2D* nameTexture(MMNode* cell)
    {
        for (unsigned int i = 0; i < cell->getChildrenCount(); ++i) {
            auto* sprite = dynamic_cast<MMSprite*>(cell->getChildren()->objectAtIndex(i));
            if (sprite && !dynamic_cast<FightCell*>(sprite)) return sprite->getTexture();
        }
        return nullptr;
    }

    // Armatures on the field at one z-order.
    int hitsAt(int z) const
    {
        int n = 0;
        for (unsigned int i = 0; i < field->getChildrenCount(); ++i) {
            auto* node = dynamic_cast<extension::MMArmature*>(field->getChildren()->objectAtIndex(i));
            n += node && node->getZOrder() == z;
        }
        return n;
    }

    std::unique_ptr<NotificationLog> log;
    std::vector<Post> posts;
    MMNode* field = nullptr;
    BattleStage* stage = nullptr;
};

#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, 2.5 * kFrame)

// Prepare 0.17 s, attack 0.1 s to the contact, hurt 0.6 s; each order's
// call-back runs once (one post of each following step).
TEST_F(PlayersTest, PhysicalAttackAndHurtEndTheirStepsOnTime)
{
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    s.round().physical(1, 101).hurt(2, 201, 150);
    std::vector<int> sounds;
    FightSound::setHooks([&](int row, int column) { sounds.push_back(row * 10 + column); }, nullptr, nullptr);
    play(convert(s.body()), 70);

    const std::vector<double> prepare = times("UI_Fight_PrepareAction");
    const std::vector<double> attack = times("UI_Fight_AttackAction");
    const std::vector<double> hurt = times("UI_Fight_HurtAction");
    ASSERT_EQ(prepare.size(), 1u);
    ASSERT_EQ(attack.size(), 1u);
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_AT(attack[0] - prepare[0], 0.17);
    EXPECT_AT(hurt[0] - attack[0], 0.1);
    ASSERT_EQ(times("UI_Fight_Finish").size(), 1u);
    EXPECT_AT(times("UI_Fight_Finish")[0] - hurt[0], 0.6);
    EXPECT_EQ(sounds, std::vector<int>{30});  // the plain hit, row 3 column 0

    FightCell* target = stage->cell(2, 201);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getShownHp(), 850);
    EXPECT_EQ(stage->damages, std::vector<int>{150});
    EXPECT_EQ(stage->shakes, 1);
}

// (100, 200) against (500, 205): lift (105, 205) at scale 1.2, shadow
// (-10, -10), contact (440, 205), home again at scale 1 with the shadow gone.
TEST_F(PlayersTest, PhysicalAttackGeometry)
{
    MMNode* group = MMNode::create();
    scene->addChild(group);
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    DT_BattleResult* result = convert(s.body());
    FightCell* attacker = FightCell::create();
    attacker->setData(dynamic_cast<MMArray*>(result->getAttacker()->getActors())->objectAtIndex(0), false);
    attacker->setPosition(MMPoint(100, 200));
    FightCell* target = FightCell::create();
    target->setData(result->getDefender()->getActors()->objectAtIndex(0), true);
    target->setPosition(MMPoint(500, 205));
    group->addChild(attacker);
    group->addChild(target);
    MMNode* container = attacker->getContainer();

    FightActionPhysical* player = FightActionPhysical::create();
    player->retain();
    player->setAtkNode(attacker);
    MMArray* targets = MMArray::create();
    targets->addObject(target);
    player->setDefNodes(targets);
    int ends = 0;
    MMPoint atContact;
    struct Ender : MMObject {
        int* count;
        MMPoint* where;
        MMNode* node;
        void on(MMObject*)
        {
            ++*count;
            *where = node->getPosition();
        }
    };
    auto* ender = new Ender();
    ender->count = &ends;
    ender->where = &atContact;
    ender->node = attacker;
    auto order = [&] {
        DT_UIBattleOPT* opt = DT_UIBattleOPT::create();
        opt->setCbk(MMCallFuncO::create(ender, callfuncO_selector(Ender::on), nullptr));
        return opt;
    };

    player->setActionOpt(order());
    player->optPrepareAction();
    ASSERT_NE(player->getShadow(), nullptr);
    step(12);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(attacker->getPositionX(), 105, 0.01);
    EXPECT_NEAR(attacker->getPositionY(), 205, 0.01);
    EXPECT_NEAR(attacker->getScale(), 1.2, 0.001);
    EXPECT_NEAR(player->getShadow()->getPositionX(), -10, 0.01);
    EXPECT_NEAR(player->getShadow()->getPositionY(), -10, 0.01);
    EXPECT_NEAR(player->positionTool().atkDstPosition().x, 440, 0.01);
    EXPECT_NEAR(player->positionTool().atkDstPosition().y, 205, 0.01);

    player->setActionOpt(order());
    player->optAttackAction();
    step(8);
    EXPECT_EQ(ends, 2);
    // The exponential ease-in stops a thousandth short of its goal.
    EXPECT_NEAR(atContact.x, 440, 0.5);
    EXPECT_NEAR(atContact.y, 205, 0.01);
    step(30);
    EXPECT_EQ(ends, 2);
    EXPECT_NEAR(attacker->getPositionX(), 100, 0.01);
    EXPECT_NEAR(attacker->getPositionY(), 200, 0.01);
    EXPECT_NEAR(attacker->getScale(), 1.0, 0.001);
    EXPECT_EQ(player->getShadow(), nullptr);
    EXPECT_EQ(attacker->getChildByTag(250), container);

    // A move-back after the attack: the shadow is gone, the container stays.
    player->setActionOpt(order());
    player->optFinishAction();
    step(40);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(attacker->getContainer(), container);
    EXPECT_EQ(container->getParent(), attacker);
    player->release();
    ender->release();
}

// A step a player does not play does nothing and ends nothing.
TEST(FightActionFramework, StepsAPlayerDoesNotPlayEndNothing)
{
    struct Counter : MMObject {
        int calls = 0;
        void on(MMObject*) { ++calls; }
    };
    auto* counter = new Counter();
    DT_UIBattleOPT* opt = DT_UIBattleOPT::create();
    opt->setCbk(MMCallFuncO::create(counter, callfuncO_selector(Counter::on), nullptr));
    FightActionHurt* hurt = FightActionHurt::create();
    hurt->setActionOpt(opt);
    hurt->optPrepareAction();
    hurt->optAttackAction();
    hurt->optFinishAction();
    hurt->optMifaAction();
    FightActionPhysical* physical = FightActionPhysical::create();
    physical->setActionOpt(opt);
    physical->optHurtAction();
    physical->optMifaAction();
    EXPECT_EQ(counter->calls, 0);
    counter->release();
}

TEST(PositionTool, ContactPointsOnEitherSideAndAtOneX)
{
    MMNode* group = MMNode::create();
    MMNode* a = MMNode::create();
    MMNode* d = MMNode::create();
    group->addChild(a);
    group->addChild(d);
    PositionTool tool;
    a->setPosition(MMPoint(500, 200));
    d->setPosition(MMPoint(100, 260));
    tool.setAtkNode(a);
    tool.setDefNode(d);
    EXPECT_TRUE(tool.atkPrepareDstPosition().equals(MMPoint(-5, 5)));
    EXPECT_TRUE(tool.shadowDstPosition().equals(MMPoint(10, -10)));
    MMPoint contact = tool.atkDstPosition();
    EXPECT_NEAR(contact.x, 160, 0.01);
    EXPECT_NEAR(contact.y, 200 + 60.0 * 340 / 400, 0.01);  // on the line, 60 short of the target
    d->setPosition(MMPoint(500, 300));
    contact = tool.atkDstPosition();
    EXPECT_NEAR(contact.x, 560, 0.01);
    EXPECT_NEAR(contact.y, 200, 0.01);  // at the attacker's height
    EXPECT_FALSE(std::isnan(contact.y));
}

// A hurt caused by a magic attack shows the background of the item's kind;
// one caused by a physical attack, or by nothing, the plain one.
TEST_F(PlayersTest, HurtBackgroundFollowsTheCause)
{
    MMNode* layer = MMNode::create();
    MMNode* group = MMNode::create();
    scene->addChild(layer);
    layer->addChild(group);
    BattleScript s;
    s.defender(2, "敌方").actor(201, 10001, 1000);
    DT_BattleResult* result = convert(s.body());
    FightCell* cell = FightCell::create();
    cell->setData(result->getDefender()->getActors()->objectAtIndex(0), true);
    group->addChild(cell);
    struct Sink : MMObject {
        void on(MMObject*) {}
    };
    auto* sink = new Sink();

    struct Case {
        int cause;        // 0 none, else the causing action's kind
        int64_t magicId;  // the causing magic item
        const char* file;
    };
    const Case cases[] = {
        {2, 20002, "ui_zhandou_dugongdikuang01.png"},   // poison
        {2, 20003, "ui_zhandou_leigongdikuang01.png"},  // thunder
        {2, 20001, "ui_zhandou_huogongdikuang01.png"},  // fire (type 4)
        {2, 77777, "ui_zhandou_huogongdikuang01.png"},  // no template: "20001"
        {1, 0, "ui_zhandou_pugongdikuang01.png"},
        {0, 0, "ui_zhandou_pugongdikuang01.png"},
    };
    for (const Case& c : cases) {
        DT_BattleActionResult* hurt = DT_BattleActionResult::create();
        hurt->setAction(3);
        hurt->setValue(7);
        DT_BattleActionResult* cause = DT_BattleActionResult::create();
        cause->setAction(c.cause);
        cause->setValue(c.magicId);
        DT_UIBattleOPT* opt = DT_UIBattleOPT::create();
        opt->setData(hurt);
        opt->setAtkAction(c.cause ? cause : nullptr);
        opt->setCbk(MMCallFuncO::create(sink, callfuncO_selector(Sink::on), nullptr));
        FightActionHurt* player = FightActionHurt::create();
        player->setActionOpt(opt);
        player->setAtkNode(cell);
        player->optHurtAction();
        MMSprite* shown = nullptr;
        for (unsigned int i = 0; i < layer->getChildrenCount(); ++i) {
            auto* node = dynamic_cast<MMSprite*>(layer->getChildren()->objectAtIndex(i));
            if (node && node->getZOrder() == 9) shown = node;
        }
        ASSERT_NE(shown, nullptr) << c.file;
        const std::string path = std::string("image/battle/hurtBg/") + c.file;
        EXPECT_EQ(shown->getTexture(), MMTextureCache::sharedTextureCache()->addImage(path.c_str())) << c.file;
        shown->removeFromParent();
        cell->stopAllActions();
    }
    sink->release();
}

// The hurt step ends 0.6 s after it started while the number keeps fading
// (it lives 0.81 s); the cell shows the damage.
TEST_F(PlayersTest, HurtEndsAfterSixTenthsWhileItsNumberFades)
{
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    s.round().hurt(2, 201, 99);
    play(convert(s.body()), 1);
    ASSERT_EQ(times("UI_Fight_HurtAction").size(), 1u);
    const double hurtAt = times("UI_Fight_HurtAction")[0];
    auto numbers = [this] {
        int n = 0;
        for (unsigned int i = 0; i < field->getChildrenCount(); ++i) {
            n += static_cast<MMNode*>(field->getChildren()->objectAtIndex(i))->getZOrder() == 9;
        }
        return n;
    };
    EXPECT_EQ(numbers(), 1);
    step(40);
    ASSERT_EQ(times("UI_Fight_Finish").size(), 1u);
    EXPECT_AT(times("UI_Fight_Finish")[0] - hurtAt, 0.6);
    EXPECT_EQ(numbers(), 1);
    step(20);
    EXPECT_EQ(numbers(), 0);
    EXPECT_EQ(stage->cell(2, 201)->getShownHp(), 901);
}

// The prepare step ends at the launch's first loop (charge, then launch);
// the attack step 0.6 s after the hits are placed, once for all targets.
TEST_F(PlayersTest, MagicAttackEndsAtTheLaunchLoopAndAfterTheHits)
{
    writeAllEffects();
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000).actor(202, 10001, 1000).actor(203, 10001, 1000);
    s.round().magic(1, 101, 20002).hurt(2, 201, 10).hurt(2, 202, 20).hurt(2, 203, 30);
    std::vector<int> sounds;
    FightSound::setHooks([&](int row, int column) { sounds.push_back(row * 10 + column); }, nullptr, nullptr);
    play(convert(s.body()), 6);
    // Halfway: the charge and the name picture hang on the attacker.
    FightCell* attacker = stage->cell(1, 101);
    int armatures = 0;
    for (unsigned int i = 0; i < attacker->getChildrenCount(); ++i) {
        armatures += dynamic_cast<extension::MMArmature*>(attacker->getChildren()->objectAtIndex(i)) != nullptr;
    }
    EXPECT_EQ(armatures, 1);
    EXPECT_EQ(nameTexture(attacker), MMTextureCache::sharedTextureCache()->addImage("image/battle/magicName/magic_20002.png"));
    // Three targets: three hits at z-order 8 on the field.
    for (int i = 0; i < 60 && times("UI_Fight_AttackAction").empty(); ++i) step();
    EXPECT_EQ(hitsAt(8), 3);
    step(69 - static_cast<int>(now() * 60));

    ASSERT_EQ(times("UI_Fight_PrepareAction").size(), 1u);
    ASSERT_EQ(times("UI_Fight_AttackAction").size(), 1u);
    const double prepare = times("UI_Fight_PrepareAction")[0];
    const double attack = times("UI_Fight_AttackAction")[0];
    EXPECT_AT(attack - prepare, 2.0 * kEffectFrames / 60);
    const std::vector<double> hurts = times("UI_Fight_HurtAction");
    ASSERT_EQ(hurts.size(), 3u);
    for (double h : hurts) EXPECT_AT(h - attack, 0.6);
    EXPECT_EQ(sounds, std::vector<int>{11});  // poison, quality "3"
    step(60);
    EXPECT_EQ(times("UI_Fight_Finish").size(), 1u);
}

// One target: its hit at z-order 10; an item without a name picture shows
// "magic_000.png".
TEST_F(PlayersTest, OneHitStandsHigherAndNamesFallBack)
{
    writeAllEffects();
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    s.round().magic(1, 101, 20003).hurt(2, 201, 10);
    play(convert(s.body()), 6);
    EXPECT_EQ(nameTexture(stage->cell(1, 101)),
              MMTextureCache::sharedTextureCache()->addImage("image/battle/magicName/magic_000.png"));
    for (int i = 0; i < 60 && times("UI_Fight_AttackAction").empty(); ++i) step();
    EXPECT_EQ(hitsAt(10), 1);
    EXPECT_EQ(hitsAt(8), 0);
}

// Three effects of different lengths: the step ends with the last of them.
TEST_F(PlayersTest, SecretArtsEndWithTheirLastLoop)
{
    writeAllEffects();
    writeEffect("eft_zhandou_lianji", 10);
    writeEffect("eft_zhandou_buffjiagong", 20);
    writeEffect("eft_zhandou_buffjianfang", 30);
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000).actor(102, 10001, 1000).actor(103, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    s.round()
        .opening(1, 101, 80001)
        .opening(1, 102, 80006, BattleScript::IconOn)
        .opening(1, 103, 80007, BattleScript::IconOff);
    play(convert(s.body()), 45);
    const std::vector<double> rounds = times("UI_Fight_RefreshRoundCount");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_AT(rounds[0] - times("UI_Fight_MifaAction")[0], 30.0 / 60);
}

// The indomitable effect rebuilds fighter 120 at one point of life when it
// ends (the id does not fit the effect's tag); the blow that follows fells it.
TEST_F(PlayersTest, IndomitableRebuildsAnyFighter)
{
    writeAllEffects();
    BattleScript s;
    s.attacker(1, "我方").actor(120, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    s.round().opening(1, 120, 80012).hurt(1, 120, 400);
    play(convert(s.body()), 2);
    FightCell* cell = stage->cell(1, 120);
    ASSERT_NE(cell, nullptr);
    MMNode* before = cell->getContainer();
    EXPECT_EQ(cell->getShownHp(), 1000);
    EXPECT_EQ(cell->getMaxHp(), 1000);
    EXPECT_EQ(times("UI_Fight_HurtAction").size(), 0u);
    step(kEffectFrames + 2);
    ASSERT_EQ(times("UI_Fight_HurtAction").size(), 1u);
    EXPECT_NE(cell->getContainer(), before);  // rebuilt
    EXPECT_EQ(cell->getMaxHp(), 1);
    EXPECT_EQ(cell->getActor()->getMaxHp(), 1000);
    EXPECT_EQ(cell->getShownHp(), 0);
    EXPECT_FALSE(cell->getHpBar()->isVisible());
    step(45);
    EXPECT_EQ(times("UI_Fight_Finish").size(), 1u);
}

// A secret art whose file is missing and a launch that only completes still
// end their steps; the battle finishes.
TEST_F(PlayersTest, MissingFilesAndMovementsThatOnlyCompleteEndTheirSteps)
{
    writeAllEffects();
    writeEffect("eft_zhandou_fadongdu03", kEffectFrames, false);
    BattleScript s;
    s.attacker(1, "我方").actor(101, 10001, 1000);
    s.defender(2, "敌方").actor(201, 10001, 1000);
    BattleScript::Round r = s.round();
    r.opening(1, 101, 99999);  // no such secret art: the first effect, whose file we drop
    r.magic(1, 101, 20002).hurt(2, 201, 10);
    std::remove(files.resourcePath("image/battle/eft_zhandou_lianji/eft_zhandou_lianji.ExportJson").c_str());
    play(convert(s.body()), 2);
    EXPECT_EQ(times("UI_Fight_MifaAction").size(), 2u);  // the opening ended at once
    step(150);
    EXPECT_EQ(times("UI_Fight_AttackAction").size(), 1u);
    EXPECT_EQ(times("UI_Fight_Finish").size(), 1u);
}

}  // namespace
}  // namespace battletest
