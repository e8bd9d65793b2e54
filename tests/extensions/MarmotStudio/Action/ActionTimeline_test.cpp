// Widget timelines read from JSON and binary action sections: keyframes per
// type, unit and total time, easing wrappers, posing at a time, playback on a
// bound node, and a widget that goes away.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "extensions/MarmotStudio/Action/ActionFadeFrame.h"
#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/Action/ActionMoveFrame.h"
#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/Action/ActionObject.h"
#include "extensions/MarmotStudio/Action/ActionRotationFrame.h"
#include "extensions/MarmotStudio/Action/ActionScaleFrame.h"
#include "extensions/MarmotStudio/Action/ActionTintFrame.h"
#include "extensions/MarmotStudio/Action/MMEaseBezierAction.h"
#include "extensions/MarmotStudio/Action/MMEaseCircleActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseCubicActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionIn.h"
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionInOut.h"
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionOut.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "marmot/actions/MMEaseBackOut.h"
#include "marmot/actions/MMEaseBounceInOut.h"
#include "marmot/actions/MMEaseElasticIn.h"
#include "marmot/actions/MMEaseExponentialOut.h"
#include "marmot/actions/MMEaseSineIn.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMRotateBy.h"
#include "marmot/actions/MMRotateTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMSpawn.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/MMDirector.h"
#include "rapidjson/document.h"
#include "tests/marmot/actions/ActionProbe.h"
#include "tests/support/ArmatureFixtures.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Binds nodes to scene nodes by tag, as the widget library does by action tag.
MMObject* seekNodeByTag(MMObject* root, int tag)
{
    // The cast gives null both for a null root and for an object that is not a node, so either one
    // ends the search with null instead of a crash.
    MMNode* node = dynamic_cast<MMNode*>(root);
    if (node == nullptr) return nullptr;
    // A node is tested before its children, so the search runs depth first, the root itself can
    // match, and of several nodes sharing a tag the first one met wins.
    if (node->getTag() == tag) return node;
    MMArray* children = node->getChildren();
    // The child array may be null, which is why it is tested on each pass before its count is
    // read.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (MMObject* found = seekNodeByTag(children->objectAtIndex(i), tag)) return found;
    }
    return nullptr;
}

// Loads a section through the shared ActionManager and walks down from the result: loadJson or
// loadBinary gives the list of timelines, timeline() picks one, node() picks a node in it and
// frame() a keyframe of one type. Nodes are bound to widgets during the load, through the tag
// seeker, so a test must build and tag its widgets before loading. The seeker and the manager are
// shared by the whole process, so each test has to leave both as it found them.
class TimelineTest : public ::testing::Test {
protected:
    // setActionTagSeeker hands back the hook it replaces, which is kept so that TearDown can put
    // it back.
    void SetUp() override { m_previousSeeker = ActionNode::setActionTagSeeker(&seekNodeByTag); }
    void TearDown() override
    {
        // Without these two steps the hook and the loaded lists would carry over into the next
        // test of the same process.
        ActionNode::setActionTagSeeker(m_previousSeeker);
        ActionManager::purge();
    }

    // The timelines of a JSON "animation" section loaded for the layout file.
    MMArray* loadJson(const char* file, const std::string& section, MMObject* root = nullptr)
    {
        rapidjson::Document doc;
        doc.Parse(section.c_str());
        // A non-fatal check, because GoogleTest's fatal ASSERT macros return without a value and
        // so cannot be used in a function that returns a pointer.
        EXPECT_FALSE(doc.HasParseError()) << section;
        // With the default null root the seeker finds nothing, so nodes loaded that way have no
        // widget.
        ActionManager::shareManager()->initWithDictionary(file, doc, root);
        return ActionManager::shareManager()->getActionList(file);
    }
    // The same section written to the binary container and loaded from there.
    MMArray* loadBinary(const char* file, const std::string& section, MMObject* root = nullptr)
    {
        // The bytes and the loader are locals that live until the function returns, so both still
        // exist while initWithBinary walks the loader's root node.
        std::string bytes = test::encodeMarmotBinary(test::marmotValueFromJson(section));
        MarmotLoader loader;
        EXPECT_TRUE(loader.ReadMarmotBinBuff(&bytes[0], bytes.size())) << loader.getLastError();
        ActionManager::shareManager()->initWithBinary(file, root, &loader, loader.GetRootMarmotNode());
        return ActionManager::shareManager()->getActionList(file);
    }

    static ActionObject* timeline(MMArray* list, unsigned int i)
    {
        // A null list or an index past the end gives null, so a test can check the result before
        // using it. The cast itself is unchecked and relies on the list holding ActionObjects.
        return list && i < list->count() ? static_cast<ActionObject*>(list->objectAtIndex(i)) : nullptr;
    }
    static ActionNode* node(ActionObject* object, unsigned int i)
    {
        // Accepts the null that timeline() may return, so the two calls can be nested and the
        // outcome checked once.
        MMArray* nodes = object ? object->getActionNodeList() : nullptr;
        return nodes && i < nodes->count() ? static_cast<ActionNode*>(nodes->objectAtIndex(i)) : nullptr;
    }
    static ActionFrame* frame(ActionNode* n, int type, unsigned int i)
    {
        // Unlike the two helpers above, this one needs a non-null node. Only the index is checked,
        // and one past the end gives null.
        MMArray* frames = n->getFrames(type);
        return i < frames->count() ? static_cast<ActionFrame*>(frames->objectAtIndex(i)) : nullptr;
    }

    // One timeline with one node of the given tag and keyframe records.
    static std::string oneNode(int tag, const std::string& records, const std::string& unitTime = "0.1")
    {
        // The unit time is pasted in as raw JSON text, hence a string parameter. The records are
        // pasted between the brackets of the frame list, so they need their own commas, and an
        // empty string gives a node without keyframes.
        return R"({"actionlist": [{"name": "T", "unittime": )" + unitTime + R"(, "actionnodelist": [{"ActionTag": )" +
               std::to_string(tag) + R"(, "actionframelist": [)" + records + "]}]}]}";
    }

    ActionTagSeeker m_previousSeeker = nullptr;
};

TEST_F(TimelineTest, TotalTimeIsTheLongestNodeSpanTimesTheUnitTime)
{
    // Node 1 spans 10 - 0 = 10 frames and node 2 spans 30 - 5 = 25. The longer span at 0.1 per
    // frame gives 2.5, whereas counting from frame 0 to frame 30 would give 3. The second timeline
    // leaves out name, unit time and nodes to show the defaults.
    const std::string section = R"({"actionlist": [
        {"name": "Intro", "loop": true, "unittime": 0.1, "actionnodelist": [
            {"ActionTag": 1, "actionframelist": [{"frameid": 0, "rotation": 0}, {"frameid": 10, "rotation": 90}]},
            {"ActionTag": 2, "actionframelist": [{"frameid": 5, "opacity": 0}, {"frameid": 30, "opacity": 255}]}]},
        {"actionnodelist": []}]})";
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        // The two formats load under different file names, so the JSON list is still stored when
        // it is looked up again after the loop.
        MMArray* list = binary ? loadBinary("Intro.csb", section) : loadJson("Intro.json", section);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2u);
        ActionObject* intro = timeline(list, 0);
        EXPECT_STREQ(intro->getName(), "Intro");
        EXPECT_FLOAT_EQ(intro->getUnitTime(), 0.1f);
        EXPECT_NEAR(intro->getTotalTime(), 2.5f, 1e-6);
        EXPECT_EQ(intro->getActionNodeList()->count(), 2u);
        EXPECT_STREQ(timeline(list, 1)->getName(), "");
        // Without "unittime" a JSON timeline has unit time 0, a binary one keeps 0.1.
        EXPECT_FLOAT_EQ(timeline(list, 1)->getUnitTime(), binary ? 0.1f : 0.0f);
        EXPECT_EQ(timeline(list, 1)->getTotalTime(), 0.0f);
    }
    // The loop flag is read here from the JSON list alone. Flags in the binary form follow a rule
    // of their own, covered by the next test.
    EXPECT_TRUE(timeline(ActionManager::shareManager()->getActionList("Intro.json"), 0)->getLoop());
}

TEST_F(TimelineTest, BinaryFlagsAreTrueOnlyForTheIntegerOne)
{
    struct Case {
        const char* text;
        bool loop;
    };
    // Each value is tested as text. A leading space and a plus sign still read as the integer 1,
    // while the word "true", another non-zero number and an empty text all count as false.
    for (const Case& c : {Case{"1", true}, Case{" +1", true}, Case{"true", false}, Case{"2", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        // Every case loads under the same file name, so each load replaces the list of the case
        // before it.
        MMArray* list = loadBinary("Flags.csb", std::string(R"({"actionlist": [{"loop": ")") + c.text + R"("}]})");
        ASSERT_NE(timeline(list, 0), nullptr);
        EXPECT_EQ(timeline(list, 0)->getLoop(), c.loop);
    }
}

TEST_F(TimelineTest, OneRecordMakesAFramePerValueGroup)
{
    // The null in the middle of the easing parameters must keep its place and read as 0. Were it
    // skipped, the 2 would move up to the second position.
    const std::string records = R"({"frameid": 4, "tweenType": 5, "tweenParameter": [1.5, null, 2],
        "positionx": 12, "positiony": -3, "scalex": 2, "scaley": 0.5, "opacity": 128})";
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        MMArray* list = binary ? loadBinary("R.csb", oneNode(7, records)) : loadJson("R.json", oneNode(7, records));
        ActionNode* n = node(timeline(list, 0), 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getActionTag(), 7);
        // The single record yields a move, a scale and a fade frame, and each must carry the
        // record's own frame number 4, easing 5 and parameters.
        for (int type : {kKeyframeMove, kKeyframeScale, kKeyframeFade}) {
            ASSERT_EQ(n->getFrames(type)->count(), 1u) << type;
            ActionFrame* f = frame(n, type, 0);
            EXPECT_EQ(f->getFrameType(), type);
            EXPECT_EQ(f->getFrameIndex(), 4);
            EXPECT_EQ(f->getEasingType(), 5);
            EXPECT_EQ(f->getEasingParameter(), (std::vector<float>{1.5f, 0, 2}));
        }
        // The record has no rotation or colour key, so these types must stay empty rather than
        // receive frames filled with defaults.
        EXPECT_EQ(n->getFrames(kKeyframeRotate)->count(), 0u);
        EXPECT_EQ(n->getFrames(kKeyframeTint)->count(), 0u);
        ActionMoveFrame* move = static_cast<ActionMoveFrame*>(frame(n, kKeyframeMove, 0));
        EXPECT_EQ(move->getPosition().x, 12);
        EXPECT_EQ(move->getPosition().y, -3);
        ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(frame(n, kKeyframeScale, 0));
        EXPECT_EQ(scale->getScaleX(), 2);
        EXPECT_EQ(scale->getScaleY(), 0.5f);
        EXPECT_EQ(static_cast<ActionFadeFrame*>(frame(n, kKeyframeFade, 0))->getOpacity(), 128);
    }
}

TEST_F(TimelineTest, BinaryRecordsCompleteFramesInTheirStoredOrder)
{
    // Index, easing, x and scale x carry over to later records; colours start at 255 in each.
    MMArray* list = loadBinary("Order.csb", oneNode(1, R"(
        {"frameid": 2, "tweenType": 3, "positionx": 40, "scalex": 3, "colorb": 9, "colorr": 300},
        {"positiony": 8, "scaley": 4, "colorr": 20},
        {"frameid": 6, "rotation": 45, "colorg": 7, "colorr": 1})"));
    ActionNode* n = node(timeline(list, 0), 0);
    ASSERT_NE(n, nullptr);
    // Each of the three records has at least one colour key, and one is enough to make a tint
    // frame.
    ASSERT_EQ(n->getFrames(kKeyframeTint)->count(), 3u);
    // The first red is 300, kept as its low byte: 300 - 256 = 44. The second record has no blue,
    // and gets 255 rather than the 9 of the record before it. The third sets red and green, so its
    // blue is 255 again.
    const mmColor3B expected[] = {mmc3(44, 255, 9), mmc3(20, 255, 255), mmc3(1, 7, 255)};
    for (unsigned int i = 0; i < 3; ++i) {
        mmColor3B c = static_cast<ActionTintFrame*>(frame(n, kKeyframeTint, i))->getColor();
        EXPECT_TRUE(mmc3BEqual(c, expected[i])) << i << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    // The first record has just x and makes no move frame. The y in the second record completes
    // the pair, giving one frame at (40, 8), and as that record has no index or easing of its own,
    // the frame takes index 2 and easing 3 from the first.
    ASSERT_EQ(n->getFrames(kKeyframeMove)->count(), 1u);
    ActionMoveFrame* move = static_cast<ActionMoveFrame*>(frame(n, kKeyframeMove, 0));
    EXPECT_EQ(move->getPosition().x, 40);
    EXPECT_EQ(move->getPosition().y, 8);
    EXPECT_EQ(move->getFrameIndex(), 2);
    EXPECT_EQ(move->getEasingType(), 3);
    // Scale is paired in the same way: 3 comes from the first record and 4 from the second, which
    // completes the frame.
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(frame(n, kKeyframeScale, 0));
    EXPECT_EQ(scale->getScaleX(), 3);
    EXPECT_EQ(scale->getScaleY(), 4);
    // The third record brings its own index, 6, but no easing, so the 3 from the first record is
    // still in force.
    EXPECT_EQ(frame(n, kKeyframeRotate, 0)->getFrameIndex(), 6);
    EXPECT_EQ(frame(n, kKeyframeRotate, 0)->getEasingType(), 3);

    // A tint record with only "colorr".
    list = loadBinary("Red.csb", oneNode(1, R"({"frameid": 0, "colorr": 200})"));
    mmColor3B red = static_cast<ActionTintFrame*>(frame(node(timeline(list, 0), 0), kKeyframeTint, 0))->getColor();
    EXPECT_TRUE(mmc3BEqual(red, mmc3(200, 255, 255)));
}

TEST_F(TimelineTest, FadeKeepsTheLowByteOfTheOpacity)
{
    ActionFadeFrame* fade = new ActionFadeFrame();
    fade->setOpacity(300);
    MMNodeRGBA* target = MMNodeRGBA::create();
    // The action is driven by hand: startWithTarget gives it the node to write to, and update(1)
    // then jumps straight to its end value. 300 is 256 + 44, so the node ends at 44.
    MMActionInterval* action = fade->getAction(0);
    action->startWithTarget(target);
    action->update(1);
    EXPECT_EQ(target->getOpacity(), 44);
    fade->release();
}

TEST_F(TimelineTest, EasingTypesPickTheirWrappers)
{
    struct Case {
        int type;
        const std::type_info& wrapper;
    };
    // The comparison is on the exact class. Type 0 and the numbers outside the table's range, 31
    // and -2, leave the move unwrapped, while -1 selects the Bezier ease.
    const Case cases[] = {
        {0, typeid(MMMoveTo)},
        {1, typeid(MMEaseSineIn)},
        {4, typeid(MMEaseQuadraticActionIn)},
        {5, typeid(MMEaseQuadraticActionOut)},
        {9, typeid(MMEaseCubicActionInOut)},
        {10, typeid(MMEaseQuarticActionIn)},
        {11, typeid(MMEaseQuadraticActionOut)},  // no quartic ease-out: the quadratic one
        {12, typeid(MMEaseQuarticActionInOut)},
        {14, typeid(MMEaseQuinticActionOut)},
        {17, typeid(MMEaseExponentialOut)},
        {19, typeid(MMEaseCircleActionIn)},
        {22, typeid(MMEaseElasticIn)},
        {26, typeid(MMEaseBackOut)},
        {30, typeid(MMEaseBounceInOut)},
        {-1, typeid(MMEaseBezierAction)},
        {31, typeid(MMMoveTo)},
        {-2, typeid(MMMoveTo)},
    };
    // One frame serves all cases, since the wrapper is picked anew from the current easing type at
    // each getAction call.
    ActionMoveFrame* move = new ActionMoveFrame();
    for (const Case& c : cases) {
        move->setEasingType(c.type);
        MMActionInterval* action = move->getAction(1);
        ASSERT_NE(action, nullptr) << c.type;
        EXPECT_EQ(typeid(*action), c.wrapper) << c.type;
    }
    // With no action to wrap the result is null. The easing type is still -2 here, left by the
    // last case.
    EXPECT_EQ(move->getEasingAction(nullptr), nullptr);

    // A Bezier ease with two parameters reads the missing two as 0.
    move->setEasingType(-1);
    // The control values become 0.4, 0.9, 0 and 0. A Bezier curve starts at its first value and
    // ends at its last, so the probe sees 0.4 at time 0 and 0 at time 1.
    move->setEasingParameter({0.4f, 0.9f});
    test::ActionProbe* probe = test::ActionProbe::create(1);
    MMActionInterval* bezier = move->getEasingAction(probe);
    bezier->update(0);
    bezier->update(1);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.4f, 0.0f}));
    move->release();
}

TEST_F(TimelineTest, PosesTheWidgetAtATimeOfTheTimeline)
{
    MMNodeRGBA* root = MMNodeRGBA::create();
    MMNodeRGBA* widget = MMNodeRGBA::create();
    // The tag has to be set before the load, because that is when the node looks for its widget.
    widget->setTag(3);
    root->addChild(widget);
    // The four records form separate tracks: move and rotation run over frames 0 to 10, opacity
    // over frames 0 to 20. A frame number may therefore occur twice, as 0 does, when the records
    // set different values.
    MMArray* list = loadJson("Pose.json",
                             oneNode(3, R"({"frameid": 0, "positionx": 0, "positiony": 0, "rotation": 10},
                                          {"frameid": 10, "tweenType": 4, "positionx": 100, "positiony": 40, "rotation": 50},
                                          {"frameid": 0, "opacity": 0}, {"frameid": 20, "opacity": 200})"),
                             root);
    ActionNode* n = node(timeline(list, 0), 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getObject(), widget);

    // At 0.25: posed at frame 0, then a quarter of the step through frame 10's curve.
    EXPECT_TRUE(n->updateActionToTimeLine(0.25f));
    EXPECT_NEAR(widget->getPositionX(), 100 * 0.0625f, 1e-4);
    EXPECT_NEAR(widget->getPositionY(), 40 * 0.0625f, 1e-4);
    EXPECT_NEAR(widget->getRotation(), 10 + 40 * 0.0625f, 1e-4);
    EXPECT_EQ(widget->getOpacity(), 25);  // linear: an eighth of the way from 0 to 200

    // A single frame at index 5: before it posed there (false), at it true, after it nothing.
    list = loadJson("Single.json", oneNode(3, R"({"frameid": 5, "positionx": 70, "positiony": 0})"), root);
    ActionNode* single = node(timeline(list, 0), 0);
    // The widget is moved away before each check, so that a position left by the previous call
    // cannot pass for a new pose.
    widget->setPosition(MMPoint(1, 1));
    // Index 5 at 0.1 per frame lies at 0.5. An earlier time still puts the widget at the keyframe,
    // so the false result does not mean that nothing was changed.
    EXPECT_FALSE(single->updateActionToTimeLine(0.2f));
    EXPECT_EQ(widget->getPositionX(), 70);
    widget->setPosition(MMPoint(1, 1));
    EXPECT_TRUE(single->updateActionToTimeLine(0.5f));
    EXPECT_EQ(widget->getPositionX(), 70);
    widget->setPosition(MMPoint(1, 1));
    // Past the last keyframe the call returns false too, but this time the widget stays at the 1
    // set just before.
    EXPECT_FALSE(single->updateActionToTimeLine(0.7f));
    EXPECT_EQ(widget->getPositionX(), 1);
}

// Frame numbers at both ends of the int range: the step between them is
// 2147483652 frames, with no number wrapping on the way.
TEST_F(TimelineTest, FramesAtTheEndsOfTheIntRangePlayTheirWholeStep)
{
    const std::string section = oneNode(7, R"({"frameid": -5, "positionx": 0, "positiony": 0},
                                               {"frameid": 2147483647, "positionx": 1000, "positiony": 0})");
    // 2147483647 - (-5) does not fit in a 32-bit int, so the expected value is worked out in
    // double: about 214748365.2.
    const double step = 2147483652.0 * 0.1;
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        MMNodeRGBA* widget = MMNodeRGBA::create();
        widget->setTag(7);
        // The widget is passed as the root itself, which binds because the seeker tests the root
        // before its children.
        MMArray* list = binary ? loadBinary("Wide.csb", section, widget) : loadJson("Wide.json", section, widget);
        ActionObject* wide = timeline(list, 0);
        ActionNode* n = node(wide, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getFirstFrameIndex(), -5);
        EXPECT_EQ(n->getLastFrameIndex(), 2147483647);
        // Floats of this size are 16 apart, so an absolute tolerance as small as in the other
        // tests would be meaningless. The relative one allows about 215.
        EXPECT_NEAR(wide->getTotalTime(), step, step * 1e-6);

        MMSpawn* spawn = n->refreshActionProperty();
        ASSERT_NE(spawn, nullptr);
        EXPECT_NEAR(spawn->getDuration(), step, step * 1e-6);

        // Halfway through the step the widget stands halfway between the two keyframes.
        EXPECT_TRUE(n->updateActionToTimeLine(static_cast<float>(-0.5 + step / 2)));
        EXPECT_NEAR(widget->getPositionX(), 500, 1);
    }
}

TEST_F(TimelineTest, UnboundNodesPlayNothing)
{
    ActionNode* previous = nullptr;
    const std::string section = oneNode(9, R"({"frameid": 5, "positionx": 70}, {"frameid": 8, "positionx": 0})");
    // No widget with the tag, a root that is no node, and no binding hook at all.
    MMNode* root = MMNode::create();
    MMObject* notANode = MMArray::create();
    // Attempt 0 searches a real node that lacks the tag, attempt 1 starts from an array, which the
    // seeker's cast rejects, and attempt 2 removes the seeker.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 2) ActionNode::setActionTagSeeker(nullptr);
        MMArray* list = loadJson("Unbound.json", section, attempt == 1 ? notANode : root);
        ActionNode* n = node(timeline(list, 0), 0);
        ASSERT_NE(n, nullptr);
        // Loading again under the same name must build new nodes, so what follows is checked on
        // this attempt's node and not on the last one's.
        EXPECT_NE(n, previous);
        previous = n;
        EXPECT_EQ(n->getObject(), nullptr);
        EXPECT_EQ(n->getActionNode(), nullptr);
        EXPECT_EQ(n->refreshActionProperty(), nullptr);
        n->playAction();
        // With nothing playing the node counts as done, so code that waits for the end of a play
        // does not wait forever on an unbound node.
        EXPECT_TRUE(n->isActionDoneOnce());
        n->stopAction();
        // 0.5 is the time of frame 5, the first keyframe, so the result is true although there is
        // no widget to pose.
        EXPECT_TRUE(n->updateActionToTimeLine(0.5f));  // the frame times still decide the result
    }
    // The last attempt removed the hook, and the rest of this test needs it to bind a widget.
    // TearDown would restore a hook too late for that.
    ActionNode::setActionTagSeeker(&seekNodeByTag);

    // A bound node without keyframes has no spawn.
    MMNode* widget = MMNode::create();
    widget->setTag(2);
    ActionNode* empty = node(timeline(loadJson("Empty.json", oneNode(2, ""), widget), 0), 0);
    EXPECT_EQ(empty->getObject(), widget);
    EXPECT_EQ(empty->refreshActionProperty(), nullptr);
    empty->playAction();
    EXPECT_TRUE(empty->isActionDoneOnce());
    // With no keyframes to compare, both bounds fall back to 0.
    EXPECT_EQ(empty->getFirstFrameIndex(), 0);
    EXPECT_EQ(empty->getLastFrameIndex(), 0);
}

TEST_F(TimelineTest, FrameIndexBounds)
{
    ActionNode* far = node(timeline(loadJson("Far.json", oneNode(1, R"({"frameid": 100000, "rotation": 1},
                                                                         {"frameid": 100004, "opacity": 1})")), 0), 0);
    // Both keyframes lie above 99999, and the first index then reads 99999 instead of 100000. The
    // last index is the real one.
    EXPECT_EQ(far->getFirstFrameIndex(), 99999);
    EXPECT_EQ(far->getLastFrameIndex(), 100004);
    ActionNode* mixed = node(timeline(loadJson("Mixed.json", oneNode(1, R"({"frameid": 7, "rotation": 1},
                                                                          {"frameid": 3, "opacity": 1},
                                                                          {"frameid": 12, "opacity": 1})")), 0), 0);
    // The bounds are taken over all keyframe types together and do not depend on record order: the
    // lowest, 3, and the highest, 12, are both fades, with the rotation at 7 between them.
    EXPECT_EQ(mixed->getFirstFrameIndex(), 3);
    EXPECT_EQ(mixed->getLastFrameIndex(), 12);
}

TEST_F(TimelineTest, LayoutKeyIsTheLastPathComponent)
{
    MMArray* first = loadJson("ui/hero/Panel.json", oneNode(1, ""));
    // The extra reference keeps the first array alive after it is replaced. Otherwise the later
    // comparison and the count check would use a freed object.
    first->retain();
    // The count is noted rather than assumed, so the check below depends just on the drop of one
    // when the manager lets go.
    const unsigned int held = first->retainCount();
    EXPECT_EQ(ActionManager::shareManager()->getActionList("Panel.json"), first);
    // Both paths end in Panel.json, so they share one key, and this load replaces the list from
    // the other folder.
    MMArray* second = loadJson("other/Panel.json", oneNode(1, ""));
    EXPECT_NE(second, first);
    EXPECT_EQ(ActionManager::shareManager()->getActionList("Panel.json"), second);
    EXPECT_EQ(first->retainCount(), held - 1);  // the replaced array is given up
    first->release();
    EXPECT_EQ(ActionManager::layoutKey("NoFolder.json"), "NoFolder.json");
    // Nothing follows the last slash, so the key is empty.
    EXPECT_EQ(ActionManager::layoutKey("a/b/"), "");
    // A binary section without "actionlist" still stores an empty array.
    MMArray* none = loadBinary("deep/None.csb", R"({"other": 1})");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
}

TEST_F(TimelineTest, PlayingRunsTheSpawnOnceAndRotationsTurnByTheDifference)
{
    MMNodeRGBA* widget = MMNodeRGBA::create();
    widget->setTag(4);
    ActionNode* n = node(timeline(loadJson("Play.json", oneNode(4, R"({"frameid": 0, "rotation": 90, "positionx": 0, "positiony": 0},
                                                                    {"frameid": 10, "rotation": 180, "positionx": 50, "positiony": 5})"),
                                           widget), 0), 0);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->refreshActionProperty(), nullptr);
    n->playAction();
    MMSequence* playing = n->getPlayingSequence();
    ASSERT_NE(playing, nullptr);
    EXPECT_FALSE(n->isActionDoneOnce());
    EXPECT_EQ(widget->numberOfRunningActions(), 1u);
    // The widget is turned away on purpose after the play has begun. The first keyframe sets 90
    // whatever the start, and the second adds 180 - 90 = 90, so the play ends at 180. Were the
    // first turn relative as well, the result would depend on this 30.
    widget->setRotation(30);
    playing->step(0);
    // The timeline lasts 10 frames of 0.1, that is 1.0. Eleven steps go to 1.1, so rounding in the
    // sum cannot leave the sequence just short of its end.
    for (int i = 0; i < 11; ++i) playing->step(0.1f);
    EXPECT_TRUE(n->isActionDoneOnce());
    EXPECT_NEAR(widget->getRotation(), 180, 1e-3);
    EXPECT_NEAR(widget->getPositionX(), 50, 1e-4);
    // Inside the spawn the first rotation is absolute and the later ones turn by the difference.
    ActionFrame* firstTurn = frame(n, kKeyframeRotate, 0);
    ActionFrame* secondTurn = frame(n, kKeyframeRotate, 1);
    // The turn is relative only when a previous frame is given. Without one, or with null, there
    // is nothing to take a difference from and the rotation goes to its absolute angle.
    EXPECT_EQ(typeid(*secondTurn->getAction(1, firstTurn)), typeid(MMRotateBy));
    EXPECT_EQ(typeid(*secondTurn->getAction(1)), typeid(MMRotateTo));
    EXPECT_EQ(typeid(*secondTurn->getAction(1, nullptr)), typeid(MMRotateTo));

    // Playing again starts over instead of sharing the spawn with the earlier play.
    n->playAction();
    EXPECT_NE(n->getPlayingSequence(), playing);
    // Still one running action: the new play has taken the place of the old one instead of being
    // added to it.
    EXPECT_EQ(widget->numberOfRunningActions(), 1u);
    n->stopAction();
    EXPECT_EQ(widget->numberOfRunningActions(), 0u);

    // A new unit time rebuilds the spawn and drops the sequence of the last play.
    timeline(ActionManager::shareManager()->getActionList("Play.json"), 0)->setUnitTime(0.2f);
    EXPECT_EQ(n->getPlayingSequence(), nullptr);
    EXPECT_TRUE(n->isActionDoneOnce());
    EXPECT_FLOAT_EQ(n->getUnitTime(), 0.2f);
}

TEST_F(TimelineTest, ADestroyedWidgetIsForgotten)
{
    // Created with new and given no parent, so the test holds the reference and decides when the
    // widget goes away.
    MMNodeRGBA* widget = new MMNodeRGBA();
    widget->init();
    widget->setTag(5);
    ActionNode* n = node(timeline(loadJson("Gone.json", oneNode(5, R"({"frameid": 0, "positionx": 0},
                                                                    {"frameid": 3, "positionx": 9})"),
                                           widget), 0), 0);
    ASSERT_EQ(n->getObject(), widget);
    n->playAction();
    // This has to come before the release: a running action can keep its target alive, and the
    // widget would then not be destroyed by the next line.
    widget->stopAllActions();
    widget->release();
    EXPECT_EQ(n->getObject(), nullptr);
    // Playing and stopping must do nothing now, as for a node that was never bound.
    n->playAction();
    n->stopAction();
    // -1 lies before the first keyframe at time 0, so the result is false, just as it is with a
    // widget.
    EXPECT_FALSE(n->updateActionToTimeLine(-1));
    EXPECT_EQ(n->refreshActionProperty(), nullptr);
}

// A played timeline leaves its widget at the last keyframe's pose, read back in pixels.
TEST_F(TimelineTest, APlayedTimelineEndsAtItsLastKeyframe)
{
    test::HeadlessHarness harness(100, 100);
    ASSERT_TRUE(harness.ok());
    MMScene* scene = MMScene::create();
    harness.director()->runWithScene(scene);
    MMLayerColor* square = MMLayerColor::create(mmc4(255, 255, 255, 255), 20, 20);
    square->setTag(6);
    scene->addChild(square);
    ActionNode* n = node(timeline(loadJson("Square.json",
                                           oneNode(6, R"({"frameid": 0, "tweenType": 9, "positionx": 0, "positiony": 0, "colorr": 255, "colorg": 255, "colorb": 255},
                                                         {"frameid": 10, "tweenType": 9, "positionx": 60, "positiony": 70, "colorr": 255, "colorg": 0, "colorb": 0})"),
                                           scene), 0), 0);
    ASSERT_NE(n, nullptr);
    n->playAction();
    // 30 frames of 1/60 make 0.5 of a timeline that lasts 1.0, so it is still playing. The 40
    // frames that follow bring the total to about 1.17, past the end.
    harness.frames(30, 1.0 / 60);
    EXPECT_FALSE(n->isActionDoneOnce());
    harness.frames(40, 1.0 / 60);
    EXPECT_TRUE(n->isActionDoneOnce());
    // The 20 by 20 square ends with its corner at (60, 70), so it covers x 60 to 80 and y 70 to
    // 90, and (70, 80) is its middle. Red there shows that the position and the tint both arrived.
    // (10, 10) was its middle at the start.
    std::array<std::uint8_t, 4> inside = harness.pixel(70, 80);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    std::array<std::uint8_t, 4> start = harness.pixel(10, 10);
    EXPECT_EQ(start[0], 0);  // the square has left its first place
    // The square is removed while the harness still exists, and a last frame then runs with the
    // scene empty.
    scene->removeAllChildrenWithCleanup(true);
    harness.frame(1.0 / 60);
}

}  // namespace
