// The picture-digit number layer: which picture each character takes, where
// each one goes, the running tags and the suffix of set 1.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Classes/ui/GameLogin/NumLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;

namespace {

// Registers a small set of sprite frames whose widths identify them, then reads a layer's children
// back as plain numbers. No frame is registered for the digit 6, which the missing-picture check
// depends on.
class NumLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.ok());
        // White RGBA pixels, four bytes each: 64 * 8 * 4 = 2048 bytes. One texture 64 wide is
        // enough because the widest frame is 40.
        std::vector<unsigned char> pixels(64 * 8 * 4, 255);
        texture = new MMTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), kMMTexture2DPixelFormat_RGBA8888, 64, 8, MMSize(64, 8)));
        // Each picture is as wide as its own number, so positions tell them apart.
        int width = 1;
        // The width runs on across both sets: set 1 gets 1 to 12 and set 2 gets 13 to 24. "0" is 1
        // wide in set 1 and 13 in set 2, so a picture from the wrong set shows up as a wrong
        // width.
        for (const char* set : {"_1.png", "_2.png"}) {
            for (const char* digit : {"0", "1", "2", "3", "4", "5", "7", "8", "9", "11", "14", "16"}) {
                frame(std::string("ft_") + digit + set, width++);
            }
        }
        // The suffix is 40 wide, outside the 1 to 24 used by the digits.
        frame("ft_denglu_07.png", 40);
    }
    void TearDown() override
    {
        // The frame cache is shared by the whole process, so it is emptied here to keep these
        // frames out of the next test. The release then gives back the reference taken by new.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        texture->release();
    }
    void frame(const std::string& name, int width)
    {
        // Tests look widths up by name; a name that was not registered would quietly read as 0.
        widths[name] = width;
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            MMSpriteFrame::createWithTexture(texture, MMRect(0, 0, static_cast<float>(width), 8)), name.c_str());
    }
    // The children as (tag, x, width), in order.
    std::vector<std::vector<int>> pictures(NumLayer* layer)
    {
        std::vector<std::vector<int>> out;
        MMArray* children = layer->getChildren();
        // The child array may be null, in which case the result is an empty list.
        for (unsigned int i = 0; children && i < children->count(); i++) {
            auto* sprite = dynamic_cast<MMSprite*>(children->objectAtIndex(i));
            out.push_back({sprite->getTag(), static_cast<int>(sprite->getPositionX()),
                           static_cast<int>(sprite->getContentSize().width)});
        }
        return out;
    }

    test::HeadlessHarness harness{64, 64};
    MMTexture2D* texture = nullptr;
    std::map<std::string, int> widths;
};

TEST_F(NumLayerTest, PicturesByCharacterAndSet)
{
    struct Case {
        const char* character;
        bool second;
        const char* picture;
    };
    // "M" gives the set 2 picture whichever set is asked for, and it is the same picture as "%" in
    // set 2.
    const Case cases[] = {{"0", false, "ft_0_1.png"},  {"9", false, "ft_9_1.png"},  {"8", true, "ft_8_2.png"},
                          {"9", true, "ft_9_2.png"},   {".", false, "ft_16_1.png"}, {".", true, "ft_16_2.png"},
                          {"%", false, "ft_11_1.png"}, {"%", true, "ft_11_2.png"}, {"/", false, "ft_14_1.png"},
                          {"/", true, "ft_14_2.png"},  {"M", false, "ft_11_2.png"}, {"M", true, "ft_11_2.png"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumLayer::returnPicNamByNum(c.character, c.second), c.picture) << c.character << c.second;
    }
}

TEST_F(NumLayerTest, PicturesSitSideBySideWithRunningTags)
{
    NumLayer* layer = NumLayer::create();
    ASSERT_NE(layer, nullptr);
    // With the widths above, "12.50" takes 2, 3, 12, 6 and 1, so the pictures start at 0, 2, 5, 17
    // and 23. The suffix follows at 24 and the total width is 64.
    layer->setTheNumNode("12.50", false);
    const int w1 = widths["ft_1_1.png"], w2 = widths["ft_2_1.png"], wd = widths["ft_16_1.png"];
    const int w5 = widths["ft_5_1.png"], w0 = widths["ft_0_1.png"];
    EXPECT_EQ(pictures(layer), (std::vector<std::vector<int>>{{1, 0, w1},
                                                              {2, w1, w2},
                                                              {3, w1 + w2, wd},
                                                              {4, w1 + w2 + wd, w5},
                                                              {5, w1 + w2 + wd + w5, w0},
                                                              {6, w1 + w2 + wd + w5 + w0, 40}}));
    EXPECT_EQ(static_cast<int>(layer->getContentSize().width), w1 + w2 + wd + w5 + w0 + 40);
    EXPECT_EQ(layer->getContentSize().height, 0);

    // Set 2, no suffix; tags go on from the last call; a missing picture
    // (no "6" here) places nothing and the next closes up.
    layer->setTheNumNode("367", true);
    const int w3 = widths["ft_3_2.png"], w7 = widths["ft_7_2.png"];
    // The missing "6" still uses up tag 8, so "7" gets tag 9 but sits directly after "3": x is 0
    // and 16, and the width is 16 + 19 = 35.
    EXPECT_EQ(pictures(layer), (std::vector<std::vector<int>>{{7, 0, w3}, {9, w3, w7}}));
    EXPECT_EQ(static_cast<int>(layer->getContentSize().width), w3 + w7);

    layer->setTheNumNode("", true);
    EXPECT_TRUE(pictures(layer).empty());
    EXPECT_EQ(layer->getContentSize().width, 0);
    layer->setTheNumNode("", false);
    // An empty number in set 1 still shows the suffix. Its tag 10 follows 9, so the empty set 2
    // call before it used no tag.
    EXPECT_EQ(pictures(layer), (std::vector<std::vector<int>>{{10, 0, 40}}));
}

}  // namespace
