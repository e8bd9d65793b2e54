/*
 * Drives sliders and loading bars by touch, by direct calls and by rendering, then checks percent,
 * renderer sizes and pixels. The slider() helper builds a slider from generated images, and the
 * test adds it to the group, which passes touches on to it. SliderLog asks the slider for its
 * percent during each report, so a log entry is the value held at that moment. Pixels are read
 * only after frame() has drawn the state under test.
 */
#include <gtest/gtest.h>

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::extension::MMScale9Sprite;

namespace {

class SliderLog : public test::EventLog {
public:
    // Has to be set before the first touch, because onPercent reads through it.
    Slider* slider = nullptr;
    void onPercent(MMObject*, SliderEventType type) { add("percent", slider->getPercent()); }
};

class SliderBarTest : public test::WidgetTest {
protected:
    // A 200 x 20 slider at (160, 160): its node-space x is the world x - 160.
    Slider* slider(bool scale9 = false)
    {
        std::string bar = solidPng("w/bar.png", 200, 20, 64, 64, 64);
        std::string progress = solidPng("w/progress.png", 200, 20, 0, 255, 0);
        std::string ball = solidPng("w/ball.png", 10, 10, 255, 255, 255);
        std::string ballPressed = solidPng("w/ballp.png", 10, 10, 255, 0, 0);
        Slider* s = Slider::create();
        s->setScale9Enabled(scale9);
        s->loadBarTexture(bar.c_str());
        s->loadProgressBarTexture(progress.c_str());
        s->loadSlidBallTextures(ball.c_str(), ballPressed.c_str(), "");
        // Only the nine-slice slider needs a size of its own; a plain one takes its length of 200
        // from the bar texture.
        if (scale9) s->setSize(MMSize(200, 20));
        s->setPosition(MMPoint(160, 160));
        return s;
    }
};

} // namespace

TEST_F(SliderBarTest, SliderPercentFollowsTheTouchAndReportsEveryStep)
{
    Slider* s = slider();
    EXPECT_EQ(s->getBarLength(), 200);
    SliderLog log;
    log.slider = s;
    s->setSliderEventListener(&log, sliderpercentchangedselector(SliderLog::onPercent));
    group->addWidget(s);

    // The percent is the distance from the left end over the length: the touch is 50 right of the
    // centre, so (50 + 100) / 200 gives 75.
    touch(kBegin, 160 + 50, 160);
    EXPECT_EQ(s->getPercent(), 75);
    EXPECT_TRUE(s->getSlidBallPressedRenderer()->isVisible());
    touch(kMove, 160 - 150, 160);  // beyond the left end
    EXPECT_EQ(s->getPercent(), 0);
    // Ball positions count from the slider's centre, so the left end is -200 / 2 = -100.
    EXPECT_EQ(s->getSlidBallRenderer()->getPosition().x, -100);
    touch(kMove, 160 - 150, 160);  // no change, still reported
    touch(kMove, 160 + 150, 160);
    EXPECT_EQ(s->getPercent(), 100);
    touch(kEnd, 160 + 150, 160);
    // One entry for the begin and one for each of the three moves; the release adds none.
    EXPECT_EQ(log.joined(), "percent:75 percent:0 percent:0 percent:100");
    EXPECT_TRUE(s->getSlidBallNormalRenderer()->isVisible());

    // 0.05 is cut to 0.
    touch(kBegin, 160 - 99.9f, 160);
    // The touch lies 0.1 right of the left end, and 0.1 / 200 is 0.05 percent.
    EXPECT_EQ(s->getPercent(), 0);
    touch(kEnd, 160 - 99.9f, 160);

    // The slider clamps values outside 0..100 to the nearer end, while LoadingBar below ignores
    // them.
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    s->setPercent(-5);
    EXPECT_EQ(s->getPercent(), 0);
    s->setPercent(50);
    EXPECT_EQ(s->getSlidBallRenderer()->getPosition().x, 0);

    // A plain progress bar shows the left part of its texture.
    s->setPercent(30);
    MMSprite* progress = static_cast<MMSprite*>(s->getProgressBarRenderer());
    // 30 percent of 200 is 60: the texture is cropped, not squeezed.
    EXPECT_FLOAT_EQ(progress->getTextureRect().size.width, 60);
    frame();
    // The bar spans world x 60..260 and the progress ends at 120. The ball, 10 wide, sits on 120,
    // so it covers neither 65 nor 135.
    EXPECT_EQ(pixelAt(65, 160), "0,255,0");
    EXPECT_EQ(pixelAt(135, 160), "64,64,64");

    s->setBright(false);
    EXPECT_TRUE(s->getSlidBallDisabledRenderer()->isVisible());
    EXPECT_FALSE(s->getSlidBallNormalRenderer()->isVisible());
}

TEST_F(SliderBarTest, NineSliceSliderStretchesItsProgressAndKeepsItsSize)
{
    Slider* s = slider(true);
    EXPECT_FALSE(s->isIgnoreContentAdaptWithSize());
    // A nine-slice slider holds to the size it was given, so the request to follow its content is
    // refused.
    s->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(s->isIgnoreContentAdaptWithSize());
    s->setSize(MMSize(300, 20));
    s->setPercent(30);
    // The progress is stretched here, so its content size changes: 30 percent of 300 is 90.
    EXPECT_FLOAT_EQ(s->getProgressBarRenderer()->getContentSize().width, 90);
    Slider* copy = static_cast<Slider*>(s->clone());
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 30);
    s->setScale9Enabled(false);
    EXPECT_TRUE(s->isIgnoreContentAdaptWithSize());
    // Back in plain mode the size follows the texture again, so the 300 set above gives way to
    // 200.
    EXPECT_EQ(s->getSize().width, 200);
}

TEST_F(SliderBarTest, LoadingBarPercentDirectionAndCrop)
{
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t blue[3] = {0, 0, 255};
    // Red on the left and blue on the right, so a pixel's colour tells which part of the texture
    // is drawn there.
    std::string tex = halvesPng("w/halves.png", 100, 20, red, blue);
    LoadingBar* bar = LoadingBar::create();
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(40);  // no length yet: dropped
    EXPECT_EQ(bar->getPercent(), 100);
    bar->loadTexture(tex.c_str());
    EXPECT_EQ(bar->getSize().width, 100);
    bar->setPercent(101);
    // Out-of-range values are dropped, not clamped: clamping -1 would have left 0 instead of 100.
    bar->setPercent(-1);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPosition(MMPoint(160, 160));  // spans 110..210
    group->addWidget(bar);

    bar->setPercent(50);
    frame();
    // Half of the texture covers 110..160, so 130 is red and 190 is bare background.
    EXPECT_EQ(pixelAt(130, 160), "255,0,0");
    EXPECT_EQ(pixelAt(190, 160), "0,0,0");

    // From the right end, mirrored: the shown half grows from x = 210 leftwards.
    bar->setDirection(kLoadingBarRight);
    // The flip puts the red half at the right end, and the anchor at 1 keeps that end fixed while
    // the crop shortens the other.
    EXPECT_TRUE(static_cast<MMSprite*>(bar->getVirtualRenderer())->isFlipX());
    EXPECT_EQ(bar->getVirtualRenderer()->getAnchorPoint().x, 1);
    frame();
    EXPECT_EQ(pixelAt(190, 160), "255,0,0");
    EXPECT_EQ(pixelAt(130, 160), "0,0,0");

    // A new texture shows whole until the next setPercent.
    bar->setDirection(kLoadingBarLeft);
    bar->loadTexture(tex.c_str());
    // The stored percent outlives the load although the whole texture is drawn, so the two
    // disagree until the next setPercent.
    EXPECT_EQ(bar->getPercent(), 50);
    frame();
    EXPECT_EQ(pixelAt(190, 160), "0,0,255");
    // Setting the value already held still has to crop again, or the blue half would stay visible.
    bar->setPercent(50);
    frame();
    EXPECT_EQ(pixelAt(190, 160), "0,0,0");

    bar->setScale9Enabled(true);
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->setSize(MMSize(200, 20));
    bar->setPercent(25);
    // 25 percent of the 200 set as size is 50, reached by stretching as in the nine-slice slider.
    EXPECT_FLOAT_EQ(bar->getVirtualRenderer()->getContentSize().width, 50);
    LoadingBar* copy = static_cast<LoadingBar*>(bar->clone());
    EXPECT_EQ(copy->getPercent(), 25);
    EXPECT_TRUE(copy->isScale9Enabled());
    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
}
