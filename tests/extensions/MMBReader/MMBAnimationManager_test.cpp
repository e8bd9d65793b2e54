// Timeline playback: segment actions, easing, steps, tweening into a
// sequence, completion, chaining and restoring the layout's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "extensions/MMBReader/MMBAnimationManager.h"
#include "extensions/MMBReader/MMBAnimationManagerDelegate.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBLayoutJson.h"
#include "extensions/MMBReader/MMBLayoutWriter.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMData.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::HeadlessHarness;

namespace {

// Keeps the completed names in call order, so a test can check how often, as well as whether, a
// sequence ended. Each name is copied into a string and doesn't depend on the caller's pointer.
class Delegate : public MMBAnimationManagerDelegate {
public:
    void onSequenceCompleted(const char* name) override { completed.push_back(name); }
    std::vector<std::string> completed;
};

// One animated node ("MMLayerColor", so colour and opacity apply) under a plain root.
std::string layout(const std::string& sequences, int autoPlay, const std::string& animations,
                   const std::string& properties)
{
    // The three text arguments are spliced inside JSON array brackets, so each must be zero or
    // more comma-separated objects without brackets of its own. autoPlay is the id of the sequence
    // started on loading; -1 starts none.
    return R"({"sequences": [)" + sequences + R"(], "autoPlay": )" + std::to_string(autoPlay) +
           R"(, "root": {"class": "MMNode", "properties": [{"name": "contentSize", "type": "Size", "value": [640, 960, 0]}],
             "children": [{"class": "MMLayerColor", "animations": [)" + animations + R"(], "properties": [)" + properties +
           R"(]}]}})";
}

// The raw pointers are views into the loaded tree: load() fills root, node and manager, while
// SetUp() makes the scene that holds them.
class TimelineTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessHarness> harness;
    MMScene* scene = nullptr;
    MMNode* root = nullptr;
    MMLayerColor* node = nullptr;
    MMBAnimationManager* manager = nullptr;
    Delegate delegate;

    void SetUp() override
    {
        harness.reset(new HeadlessHarness(100, 100));
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        // This frame passes before any layout is loaded, so it takes no time from the timeline
        // under test.
        harness->frame(1.0 / 60);
    }
    void TearDown() override
    {
        // The delegate is a member of the fixture, so the manager must let go of it before the
        // fixture is destroyed. manager is still null if load() didn't get that far.
        if (manager) manager->setDelegate(nullptr);
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        // The harness goes last, because the scene and the frame above still use its director.
        harness.reset();
    }

    // Takes the text through the binary format and the reader instead of building nodes by hand,
    // so playback is tested on what a compiled layout yields. An autoPlay sequence has already set
    // its first keyframes when this returns.
    void load(const std::string& json)
    {
        MMBDocument doc;
        std::string error;
        ASSERT_TRUE(MMBLayoutJson::fromJson(json, doc, error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(MMBLayoutWriter::write(doc, bytes, error)) << error;
        MMData* data = new MMData(bytes.data(), bytes.size());
        MMBReader* reader = new MMBReader(MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary());
        // The size passed here is the parent size for the root; the root's own contentSize is also
        // 640 x 960, and that is what the child's percentages refer to.
        root = reader->readNodeGraphFromData(data, nullptr, MMSize(640, 960));
        reader->release();
        data->release();
        ASSERT_NE(root, nullptr);
        node = dynamic_cast<MMLayerColor*>(root->getChildren()->objectAtIndex(0));
        // The animation manager is found as the root's user object, where the reader leaves it.
        manager = dynamic_cast<MMBAnimationManager*>(root->getUserObject());
        ASSERT_NE(manager, nullptr);
        manager->setDelegate(&delegate);
        // Frames advance the running scene, so the tree has to be in it before run() can move the
        // timeline.
        scene->addChild(root);
    }
    // Rounds to the nearest whole frame, so a product just under an integer doesn't lose one:
    // run(0.25) is 15 frames and run(0.85) is 51.
    void run(double seconds) { harness->frames(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60); }
};

const char* kOneSecond = R"({"id": 0, "name": "A", "duration": 1, "chainedId": -1})";

} // namespace

TEST_F(TimelineTest, RotationTurnsTheLongWayWithoutWrapping)
{
    load(layout(kOneSecond, 0,
                R"({"sequence": 0, "properties": [{"name": "rotation", "type": "Degrees", "keyframes": [
                    {"time": 0, "easing": 1, "value": 350}, {"time": 1, "easing": 1, "value": 10}]}]})",
                R"({"name": "rotation", "type": "Degrees", "value": 0})"));
    // The first keyframe replaces the layout's 0 during loading, before a frame has run.
    EXPECT_EQ(node->getRotation(), 350);
    run(0.5);
    // Halfway from 350 down to 10 is 180. Turning the short way through 360 would give about 0 or
    // 360 here. The margin of 30 degrees is five frames at 6 degrees a frame.
    EXPECT_GT(node->getRotation(), 150);
    EXPECT_LT(node->getRotation(), 210);
    // 1.1 seconds in total, past the end of the sequence, so the value rests on the last keyframe
    // and completion is reported once.
    run(0.6);
    EXPECT_NEAR(node->getRotation(), 10, 1e-3);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"A"});
}

TEST_F(TimelineTest, InstantEasingJumpsAndVisibleChangesAtTheLaterKeyframe)
{
    load(layout(R"({"id": 0, "name": "A", "duration": 2, "chainedId": -1})", 0,
                R"({"sequence": 0, "properties": [
                    {"name": "position", "type": "Position", "keyframes": [
                      {"time": 0, "easing": 0, "value": [0, 0]}, {"time": 2, "easing": 1, "value": [100, 0]}]},
                    {"name": "visible", "type": "Check", "keyframes": [
                      {"time": 0, "easing": 4, "easingOpt": 2, "value": false}, {"time": 1, "easing": 1, "value": true}]}]})",
                R"({"name": "position", "type": "Position", "value": [7, 7, 0]}, {"name": "visible", "type": "Check", "value": true})"));
    // The layout says true, so false here shows that the first keyframe was applied on loading.
    EXPECT_FALSE(node->isVisible());
    run(0.1);
    // Easing 0 on the first keyframe takes the value of the next one straight away, although that
    // one lies at 2 seconds.
    EXPECT_EQ(node->getPosition().x, 100);
    // Now at 0.85 seconds, short of the keyframe at 1; the next run reaches 1.15 and passes it.
    run(0.75);
    EXPECT_FALSE(node->isVisible());
    run(0.3);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(TimelineTest, PercentPositionsUseTheParentSize)
{
    load(layout(kOneSecond, 0,
                R"({"sequence": 0, "properties": [{"name": "position", "type": "Position", "keyframes": [
                    {"time": 0, "easing": 1, "value": [50, 50]}]}]})",
                R"({"name": "position", "type": "Position", "value": [10, 10, 4]})"));
    // One keyframe: set at once, no track.
    EXPECT_EQ(node->getPosition().x, 320);
    // The keyframe holds just two numbers; the unit comes from the layout's own position, whose
    // third number is 4. So 50 means half of 640 and half of 960.
    EXPECT_EQ(node->getPosition().y, 480);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, TweeningIntoASequenceShiftsItsTrackAndCompletion)
{
    load(layout(kOneSecond, -1,
                R"({"sequence": 0, "properties": [{"name": "opacity", "type": "Byte", "keyframes": [
                    {"time": 0, "easing": 1, "value": 0}, {"time": 1, "easing": 1, "value": 250}]}]})",
                R"({"name": "opacity", "type": "Byte", "value": 200})"));
    // With autoPlay -1 no keyframe is applied, and the layout's own opacity stands.
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    // The first keyframe is reached over the tween, then the track runs.
    run(0.25);
    // Halfway through the tween from 200 to 0, so about 100.
    EXPECT_GT(node->getOpacity(), 60);
    EXPECT_LT(node->getOpacity(), 140);
    run(0.3);
    // At 0.55 seconds the track has run for 0.05 of its second: 250 x 0.05 is about 12.
    EXPECT_LT(node->getOpacity(), 30);
    run(0.85);
    // At 1.4 seconds the sequence's own duration has passed, but completion waits for tween plus
    // duration, 1.5 seconds. The last run ends at 1.6.
    EXPECT_TRUE(delegate.completed.empty());
    run(0.2);
    EXPECT_EQ(node->getOpacity(), 250);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"A"});
}

TEST_F(TimelineTest, SelfChainedSequenceLoopsAndOtherSequencesRestoreTheLayoutValues)
{
    load(layout(R"({"id": 0, "name": "Spin", "duration": 0.5, "chainedId": 0},
                   {"id": 1, "name": "Still", "duration": 0.5, "chainedId": -1})",
                0,
                R"({"sequence": 0, "properties": [
                    {"name": "color", "type": "Color3", "keyframes": [
                      {"time": 0, "easing": 1, "value": [0, 0, 0]}, {"time": 0.25, "easing": 99, "value": [200, 100, 50]}]},
                    {"name": "tint", "type": "Float", "keyframes": [{"time": 0, "easing": 1}, {"time": 0.2, "easing": 1}]}]})",
                R"({"name": "color", "type": "Color3", "value": [1, 2, 3]})"));
    run(1.6);
    // Three loops of 0.5 seconds fit into 1.6; asking for two leaves room for frame rounding at
    // each restart.
    EXPECT_GE(delegate.completed.size(), 2u);
    EXPECT_EQ(delegate.completed[0], "Spin");
    ASSERT_NE(manager->getRunningSequence(), nullptr);

    // A sequence that leaves the colour alone puts the layout's colour back.
    manager->runAnimationsForSequenceIdTweenDuration(1, 0);
    // No frame has run since the call, so with a tween of 0 the restore is immediate.
    EXPECT_EQ(node->getColor().r, 1);
    EXPECT_EQ(node->getColor().b, 3);
    delegate.completed.clear();
    run(0.6);
    // Exactly one entry also shows that the loop of "Spin" was stopped, since another pass would
    // have added its name.
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"Still"});
    EXPECT_EQ(manager->getRunningSequence(), nullptr);

    // An id no sequence has: values restored, nothing completes.
    delegate.completed.clear();
    manager->runAnimationsForSequenceIdTweenDuration(7, 0);
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
    // Twice the length of either sequence, so one still playing would have completed by now.
    run(1.0);
    EXPECT_TRUE(delegate.completed.empty());
}
