/*
 * Drives ImageView, Button and CheckBox through the widget fixture and checks their size rules,
 * renderer scales, touch feedback and clones. Each test writes small solid-colour images, adds a
 * widget to the fixture's group, sends touches at fixed points and then reads renderer state or
 * pixels. Pixel checks need a frame drawn after the last change, while scale and visibility are
 * often read straight after the touch. Most expected numbers are the widget size divided by the
 * image size.
 */
#include <gtest/gtest.h>

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::extension::MMScale9Sprite;

namespace {

// Adds check box events to the log that already takes touch events, so one joined string shows the
// order in which both kinds arrived.
class CheckBoxLog : public test::EventLog {
public:
    void onSelect(MMObject*, CheckBoxEventType type) { add("check", static_cast<int>(type)); }
};

class ImageButtonTest : public test::WidgetTest {
protected:
    std::string image64x32() { return solidPng("w/img.png", 64, 32, 255, 0, 0); }
};

} // namespace

TEST_F(ImageButtonTest, ImageViewTakesTheImageSizeOrScalesOrStretchesToItsOwn)
{
    ImageView* iv = ImageView::create();
    iv->loadTexture(image64x32().c_str());
    EXPECT_EQ(iv->getSize().width, 64);
    EXPECT_EQ(iv->getSize().height, 32);
    EXPECT_EQ(iv->getContentSize().width, 64);

    iv->ignoreContentAdaptWithSize(false);
    iv->setSize(MMSize(128, 128));
    // The 64x32 image has to fill 128x128, so the factors differ per axis: 128/64 = 2 and 128/32 =
    // 4.
    EXPECT_EQ(iv->getVirtualRenderer()->getScaleX(), 2);
    EXPECT_EQ(iv->getVirtualRenderer()->getScaleY(), 4);

    iv->setScale9Enabled(true);
    // Turning nine-slice on swaps the renderer for another type, so it must be fetched again. The
    // new one takes the widget size as its content size.
    MMScale9Sprite* nine = dynamic_cast<MMScale9Sprite*>(iv->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getContentSize().width, 128);
    EXPECT_EQ(nine->getContentSize().height, 128);
    iv->ignoreContentAdaptWithSize(true);  // refused while nine-slice is on
    EXPECT_FALSE(iv->isIgnoreContentAdaptWithSize());
    // The nine-slice renderer shows the flip as a negative scale, whereas the plain sprite further
    // down reports it through its own flip flag.
    iv->setFlipX(true);
    EXPECT_EQ(nine->getScaleX(), -1);

    iv->setPosition(MMPoint(160, 160));
    group->addWidget(iv);
    frame();
    // Centred on 160 and 128 wide, the image covers x from 96 to 224, so 100 falls inside and 90
    // outside.
    EXPECT_EQ(pixelAt(100, 100), "255,0,0");
    EXPECT_EQ(pixelAt(90, 160), "0,0,0");

    // Back to a plain sprite: the ignore-size choice from before nine-slice returns.
    iv->setScale9Enabled(false);
    EXPECT_FALSE(iv->isIgnoreContentAdaptWithSize());
    // The renderer has been swapped once more, so the nine-slice pointer from above must not be
    // used from here on. The flip set on it carries over to the new sprite.
    MMSprite* plain = dynamic_cast<MMSprite*>(iv->getVirtualRenderer());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isFlipX());

    ImageView* fresh = ImageView::create();
    fresh->loadTexture(image64x32().c_str());
    fresh->setScale9Enabled(true);
    fresh->setScale9Enabled(false);
    // This view never turned the ignore-size setting off, so it comes back as true and the size is
    // the image's own width again.
    EXPECT_TRUE(fresh->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(fresh->getSize().width, 64);
    // A null file name leaves the current texture in place instead of clearing it.
    fresh->loadTexture(nullptr);
    EXPECT_STREQ(fresh->getTextureFile(), "w/img.png");
}

TEST_F(ImageButtonTest, ImageViewFromASheetFrameAndItsClone)
{
    tools::SpriteSheetPacker packer;
    packer.addSolidFrame("green.png", 30, 20, 0, 255, 0, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("sheets"), "ui", 2));
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheets/ui.plist");

    ImageView* iv = ImageView::create();
    iv->setScale9Enabled(true);
    iv->loadTexture("green.png", kTextureSpriteFrame);
    // The frame is 30x20, so these insets keep a 5 pixel border on each side and leave the middle
    // 20x10 to stretch.
    iv->setCapInsets(MMRect(5, 5, 20, 10));
    iv->setSize(MMSize(90, 40));
    ImageView* copy = static_cast<ImageView*>(iv->clone());
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_STREQ(copy->getTextureFile(), "green.png");
    EXPECT_EQ(copy->getTextureType(), kTextureSpriteFrame);
    EXPECT_EQ(copy->getCapInsets().size.width, 20);
    EXPECT_EQ(copy->getSize().width, 90);
    copy->setPosition(MMPoint(100, 100));
    group->addWidget(copy);
    frame();
    // At 90x40 around (100, 100) the copy covers x 55 to 145 and y 80 to 120. An unstretched 30x20
    // frame would cover just 85 to 115 and 90 to 110, so the first two points show that the copy
    // is drawn at the set size.
    EXPECT_EQ(pixelAt(60, 90), "0,255,0");
    EXPECT_EQ(pixelAt(100, 118), "0,255,0");
    EXPECT_EQ(pixelAt(100, 125), "0,0,0");
}

TEST_F(ImageButtonTest, ButtonWithoutPressedImageZoomsAtOnce)
{
    std::string normal = solidPng("w/normal.png", 100, 50, 0, 0, 255);
    for (bool action : {false, true}) {
        Button* b = Button::create();
        b->setPressedActionEnabled(action);
        b->loadTextureNormal(normal.c_str());
        EXPECT_EQ(b->getSize().width, 100);
        b->ignoreContentAdaptWithSize(false);
        b->setSize(MMSize(200, 100));
        // The content size stays that of the image; the set size shows up in the renderer's scale
        // instead, 200/100 = 2.
        EXPECT_EQ(b->getContentSize().width, 100);
        MMNode* n = b->getNormalRenderer();
        EXPECT_EQ(n->getScaleX(), 2);
        b->setPosition(MMPoint(160, 160));
        // The button of the earlier pass sits at the same point, so it is removed first to keep it
        // from taking the touch.
        group->clear();
        group->addWidget(b);
        touch(kBegin, 160, 160);
        // The press adds 0.1 to the fitted scale of 2 instead of multiplying it. No action is
        // running, so the value is reached within the touch call, whether the pressed action is
        // enabled or not.
        EXPECT_FLOAT_EQ(n->getScaleX(), 2.1f);
        EXPECT_FLOAT_EQ(n->getScaleY(), 2.1f);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_TRUE(b->getPressedRenderer()->isVisible());
        touch(kEnd, 160, 160);
        EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
        EXPECT_FALSE(b->getPressedRenderer()->isVisible());
    }
}

TEST_F(ImageButtonTest, ButtonWithPressedImageAnimatesTheZoom)
{
    std::string normal = solidPng("w/normal.png", 100, 50, 0, 0, 255);
    std::string pressed = solidPng("w/pressed.png", 50, 50, 0, 255, 0);
    Button* b = Button::create();
    b->setPressedActionEnabled(true);
    b->loadTextures(normal.c_str(), pressed.c_str(), "");
    b->ignoreContentAdaptWithSize(false);
    // Each image is fitted to 200x100 by itself. The 100x50 normal image gets 2 on both axes; the
    // 50x50 pressed image gets 200/50 = 4 across and 100/50 = 2 up, so its zoomed scales are 4.1
    // and 2.1.
    b->setSize(MMSize(200, 100));
    b->setPosition(MMPoint(160, 160));
    group->addWidget(b);
    frame();
    MMNode* n = b->getNormalRenderer();
    MMNode* p = b->getPressedRenderer();
    EXPECT_EQ(pixelAt(160, 160), "0,0,255");
    touch(kBegin, 160, 160);
    EXPECT_FALSE(n->isVisible());
    EXPECT_FLOAT_EQ(n->getScaleX(), 4.1f);  // set at once to the pressed image's zoom
    // The pressed renderer is still at its fitted scale here, because its zoom runs as an action
    // and needs frames to advance.
    EXPECT_FLOAT_EQ(p->getScaleX(), 4.0f);
    // Three frames of 0.025 s, 0.075 s in all, are enough for the zoom to finish.
    frames(3, 0.025);
    EXPECT_FLOAT_EQ(p->getScaleX(), 4.1f);
    EXPECT_FLOAT_EQ(p->getScaleY(), 2.1f);
    EXPECT_EQ(pixelAt(160, 160), "0,255,0");
    touch(kEnd, 160, 160);
    frames(3, 0.025);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(p->getScaleX(), 4.0f);
    EXPECT_EQ(pixelAt(160, 160), "0,0,255");
}

TEST_F(ImageButtonTest, NineSliceButtonGreysWithoutAPressedImageAndKeepsItsSize)
{
    std::string normal = solidPng("w/normal.png", 40, 40, 255, 255, 255);
    Button* b = Button::create();
    b->loadTextureNormal(normal.c_str());
    b->setColor(mmColor3B{255, 0, 0});
    b->setScale9Enabled(true);
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    b->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
    b->setSize(MMSize(120, 60));
    b->setPosition(MMPoint(160, 160));
    group->addWidget(b);
    frame();
    // At 120x60 the button covers x 100 to 220 and y 130 to 190. The bare 40x40 image would begin
    // at x 140, so a red pixel here proves both the stretch and the tint.
    EXPECT_EQ(pixelAt(110, 140), "255,0,0");
    touch(kBegin, 160, 160);
    MMRGBAProtocol* n = dynamic_cast<MMRGBAProtocol*>(b->getNormalRenderer());
    // The grey replaces the red tint while the button is held: green rises from 0 to 166. The
    // release must bring the tint back, not plain white.
    EXPECT_EQ(n->getColor().r, 166);
    EXPECT_EQ(n->getColor().g, 166);
    touch(kEnd, 160, 160);
    EXPECT_EQ(n->getColor().r, 255);
    EXPECT_EQ(n->getColor().g, 0);
    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(b->getSize().width, 40);
}

TEST_F(ImageButtonTest, ButtonTitleColourPlacementAndClone)
{
    Button* b = Button::create();
    b->ignoreContentAdaptWithSize(false);
    b->setSize(MMSize(100, 40));
    b->setAnchorPoint(MMPoint(0, 0));
    // With the anchor at the lower left corner, the title's centre lies half the widget size away
    // from it: 100/2 and 40/2.
    EXPECT_EQ(b->getTitleRenderer()->getPosition().x, 50);
    EXPECT_EQ(b->getTitleRenderer()->getPosition().y, 20);
    b->setTitleText("Go");
    b->setTitleFontSize(18);
    b->setTitleColor(mmColor3B{255, 0, 0});
    EXPECT_EQ(b->getTitleColor().r, 255);
    EXPECT_EQ(b->getTitleColor().g, 0);
    EXPECT_EQ(b->getTitleRenderer()->getColor().g, 255);  // the label's own colour stays
    b->setPressedActionEnabled(true);
    Button* copy = static_cast<Button*>(b->clone());
    EXPECT_STREQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getTitleFontSize(), 18);
    EXPECT_EQ(copy->getTitleColor().g, 0);
    // The red title colour can be seen in the label's displayed colour, not in its own colour, so
    // this is the value that shows whether the copy's title is tinted.
    EXPECT_EQ(copy->getTitleRenderer()->getDisplayedColor().g, 0);
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_EQ(copy->getDescription(), "Button");
}

TEST_F(ImageButtonTest, CheckBoxTogglesOnATouchEndingInside)
{
    std::string box = solidPng("w/box.png", 40, 40, 0, 0, 255);
    std::string boxPressed = solidPng("w/boxp.png", 40, 40, 0, 0, 128);
    std::string cross = solidPng("w/cross.png", 20, 20, 255, 255, 255);
    std::string boxDisabled = solidPng("w/boxd.png", 40, 40, 64, 64, 64);
    std::string crossDisabled = solidPng("w/crossd.png", 20, 20, 128, 128, 128);
    CheckBox* c = CheckBox::create();
    c->loadTextures(box.c_str(), boxPressed.c_str(), cross.c_str(), boxDisabled.c_str(), crossDisabled.c_str());
    EXPECT_FALSE(c->getSelectedState());
    EXPECT_EQ(c->getSize().width, 40);
    CheckBoxLog log;
    c->setTouchEventListener(&log, toucheventselector(test::EventLog::onTouch));
    c->setCheckBoxEventListener(&log, checkboxselectedeventselector(CheckBoxLog::onSelect));
    c->setPosition(MMPoint(100, 100));
    group->addWidget(c);
    frame();
    EXPECT_EQ(pixelAt(100, 100), "0,0,255");

    touch(kBegin, 100, 100);
    EXPECT_TRUE(c->getBackGroundSelectedRenderer()->isVisible());
    EXPECT_FALSE(c->getBackGroundRenderer()->isVisible());
    touch(kEnd, 100, 100);
    // The touch end is reported before the selection change, and a change to selected logs as 0.
    EXPECT_EQ(log.joined(), "touch:0 touch:2 check:0");
    EXPECT_TRUE(c->getSelectedState());
    frame();
    EXPECT_EQ(pixelAt(100, 100), "255,255,255");
    // The 20x20 cross covers 90 to 110 on each axis and the 40x40 box 80 to 120, so (85, 85) still
    // shows the box beside the cross.
    EXPECT_EQ(pixelAt(85, 85), "0,0,255");

    // Ended outside: nothing changes and no end event.
    log.clear();
    touch(kBegin, 100, 100);
    touch(kMove, 200, 200);
    touch(kEnd, 200, 200);
    EXPECT_EQ(log.joined(), "touch:0 touch:1");
    EXPECT_TRUE(c->getSelectedState());

    // The box is still selected here, so dimming must swap both the background and the cross for
    // their disabled images, and brightening must swap both back.
    c->setBright(false);
    EXPECT_TRUE(c->getBackGroundDisabledRenderer()->isVisible());
    EXPECT_TRUE(c->getFrontCrossDisabledRenderer()->isVisible());
    EXPECT_FALSE(c->getFrontCrossRenderer()->isVisible());
    frame();
    EXPECT_EQ(pixelAt(100, 100), "128,128,128");
    c->setBright(true);
    EXPECT_TRUE(c->getBackGroundRenderer()->isVisible());
    EXPECT_TRUE(c->getFrontCrossRenderer()->isVisible());
    EXPECT_FALSE(c->getBackGroundDisabledRenderer()->isVisible());

    // A second tap clears the selection, which logs as 1.
    tap(100, 100);
    EXPECT_FALSE(c->getSelectedState());
    EXPECT_EQ(log.events.back(), "check:1");
    CheckBox* copy = static_cast<CheckBox*>(c->clone());
    EXPECT_EQ(copy->getSize().width, 40);
    EXPECT_FALSE(copy->getSelectedState());
}
