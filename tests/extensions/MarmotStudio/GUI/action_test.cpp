/*
 * Checks that an action timeline given as JSON is bound to a widget through its action tag and
 * then moves it. The fixture's loader parses the JSON, hands it with a root to the shared
 * ActionManager and returns the first node of the first action. The test plays that node, steps
 * time past its last frame, and compares position and drawn pixels before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/Action/ActionObject.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "marmot/cocoa/MMArray.h"
#include "rapidjson/document.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::extension::ActionManager;
using marmot::extension::ActionNode;
using marmot::extension::ActionObject;

namespace {

class WidgetTimelineTest : public test::WidgetTest {
protected:
    void TearDown() override
    {
        // The manager is shared between tests, so it is purged here, before the base fixture tears
        // down its own part.
        ActionManager::purge();
        test::WidgetTest::TearDown();
    }
    // The file name is the key under which the timeline is registered and then fetched. An absent
    // or empty list gives nullptr, so callers assert on the result before using it.
    ActionNode* load(const char* file, const std::string& section, MMObject* root)
    {
        rapidjson::Document doc;
        doc.Parse(section.c_str());
        EXPECT_FALSE(doc.HasParseError());
        ActionManager::shareManager()->initWithDictionary(file, doc, root);
        MMArray* list = ActionManager::shareManager()->getActionList(file);
        if (!list || list->count() == 0) return nullptr;
        MMArray* nodes = static_cast<ActionObject*>(list->objectAtIndex(0))->getActionNodeList();
        return nodes && nodes->count() ? static_cast<ActionNode*>(nodes->objectAtIndex(0)) : nullptr;
    }
};

} // namespace

TEST_F(WidgetTimelineTest, ATimelinePlaysOnTheWidgetFoundByItsActionTag)
{
    std::string red = solidPng("w/red.png", 20, 20, 255, 0, 0);
    Layout* root = Layout::create();
    root->setSize(MMSize(320, 320));
    Layout* panel = Layout::create();
    panel->setSize(MMSize(200, 200));
    panel->setActionTag(6);
    ImageView* image = ImageView::create();
    image->loadTexture(red.c_str());
    image->setActionTag(7);
    image->setPosition(MMPoint(40, 40));
    panel->addChild(image);
    root->addChild(panel);
    group->addWidget(root);

    ActionNode* node = load("ui/Timeline.json", R"({"actionlist": [{"name": "Slide", "unittime": 0.1,
        "actionnodelist": [{"ActionTag": 7, "actionframelist": [
            {"frameid": 0, "positionx": 40, "positiony": 40},
            {"frameid": 5, "positionx": 200, "positiony": 150}]}]}]})",
                            root);
    ASSERT_NE(node, nullptr);
    // Tag 7 belongs to a child of the panel, so the lookup has to reach below the root's direct
    // children.
    EXPECT_EQ(node->getObject(), image);

    frame();
    EXPECT_EQ(pixelAt(40, 40), "255,0,0");
    node->playAction();
    EXPECT_FALSE(node->isActionDoneOnce());
    // The last frame id is 5 at 0.1 s a unit, so the slide takes 0.5 s; 40 frames of 1/60 s add up
    // to about 0.67 s and carry it past the end.
    frames(40, 1.0 / 60);
    EXPECT_TRUE(node->isActionDoneOnce());
    EXPECT_EQ(image->getPosition().x, 200);
    EXPECT_EQ(image->getPosition().y, 150);
    EXPECT_EQ(pixelAt(200, 150), "255,0,0");
    EXPECT_EQ(pixelAt(40, 40), "0,0,0");

    // A root that is no widget binds nothing.
    ActionNode* unbound = load("ui/Other.json", R"({"actionlist": [{"name": "X", "unittime": 0.1,
        "actionnodelist": [{"ActionTag": 7, "actionframelist": [{"frameid": 0, "positionx": 1}]}]}]})",
                               MMNode::create());
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->getObject(), nullptr);
}
