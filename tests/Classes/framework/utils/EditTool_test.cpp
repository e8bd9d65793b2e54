// The edit-box helper: edit boxes sit with their lower-left corner at the
// position given.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/framework/utils/EditTool.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"

using namespace marmot;

namespace {

// Opens a 640 x 960 window with an empty scene for each test, so a box added to the scene has the
// same coordinates in both.
class EditToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.reset(new test::HeadlessHarness(640, 960));
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);
    }
    void TearDown() override
    {
        // The scene is emptied and a last frame run before the harness goes, as the frame needs
        // it.
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        harness.reset();
    }

    test::GameResourceFixture files;
    std::unique_ptr<test::HeadlessHarness> harness;
    MMScene* scene = nullptr;
};

}  // namespace

TEST_F(EditToolTest, EditBoxesSitOnTheirLowerLeftCorner)
{
    extension::MMEditBox* box = EditTool::createEditbox("点击输入礼品码", MMPoint(100, 200), MMSize(300, 60), 20);
    ASSERT_NE(box, nullptr);
    scene->addChild(box);
    EXPECT_EQ(box->getMaxLength(), 20);
    // The box is measured in its parent's coordinates. Were it centred on (100, 200), a 300 x 60
    // box would start at (-50, 170), so an origin of (100, 200) proves the corner placement.
    const MMRect frame = box->boundingBox();
    EXPECT_FLOAT_EQ(frame.origin.x, 100);
    EXPECT_FLOAT_EQ(frame.origin.y, 200);
    EXPECT_FLOAT_EQ(frame.size.width, 300);
}
