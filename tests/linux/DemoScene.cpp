/*
 * Sets up a scene in two steps, construction and then init(), which makes the background, colours
 * it, adds the labels, shapes, sprites and menu in turn and starts a half-second timer. Positions
 * are fractions of the window size read once in init(), so a later resize moves nothing. After
 * that the motion runs from repeating actions without further code here. Two callbacks change the
 * scene: onButton() advances the tap count and palette index and repaints through applyPalette(),
 * and tick() adds to the running time and rewrites the clock label. Both use nodes that init()
 * made, so it must have succeeded first.
 */
#include "tests/linux/DemoScene.h"

#include "marmot/MMDirector.h"
#include "marmot/actions/MMEaseBounceOut.h"
#include "marmot/actions/MMEaseInOut.h"
#include "marmot/actions/MMEaseSineInOut.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMRotateBy.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMTintTo.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemLabel.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace marmot;

namespace {

struct Palette {
    mmColor3B top;
    mmColor3B bottom;
};

// Row 0 shows at start, since m_nPalette begins at 0, and taps walk down the rows in order. A row
// added here is picked up by the count below.
const Palette kPalettes[] = {
    {{24, 32, 78}, {60, 150, 168}},   // night blue to sea green
    {{92, 24, 64}, {236, 140, 72}},   // plum to apricot
    {{18, 64, 40}, {170, 208, 96}},   // forest to lime
    {{40, 40, 48}, {150, 150, 170}},  // slate
};
// Kept as a signed int so that a negative index stays negative in the % of paletteTop() and
// paletteBottom(), which their wrapping relies on.
const int kPaletteCount = static_cast<int>(sizeof(kPalettes) / sizeof(kPalettes[0]));

const char* const kLatinFont = "Helvetica";
const char* const kChineseFont = "STHeitiSC-Medium";

// Coverage of a disc of radius r centred at (cx, cy) for the pixel centre (x, y).
float discCoverage(float x, float y, float cx, float cy, float r)
{
    // The half pixel turns distance into a one-pixel soft edge. With r = 29, a pixel centre 28.5
    // away gets 1, one 29 away gets 0.5 and one 29.5 away gets 0.
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::min(1.0f, std::max(0.0f, r - d + 0.5f));
}

// Coverage of a rounded square spanning [x0, x1] x [y0, y1] with corner radius r.
float roundedCoverage(float x, float y, float x0, float y0, float x1, float y1, float r)
{
    // qx and qy say how far the point lies past the rectangle shrunk by r on each side, and are 0
    // within it. Both are positive only near a corner, where their length measures the rounding.
    float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
    float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
    float outside = std::sqrt(qx * qx + qy * qy) - r;
    float inside = std::min(std::max(x0 - x, std::max(x - x1, std::max(y0 - y, y - y1))), 0.0f);
    // Signed distance to the outline, negative inside. For x0 = 68 and r = 10, a point at x = 68.5
    // halfway down has qx = 9.5 and qy = 0, so the distance is -0.5 and the coverage 1; at x =
    // 67.5 it is +0.5 and the coverage 0.
    float dist = qx > 0 || qy > 0 ? outside : inside;
    return std::min(1.0f, std::max(0.0f, 0.5f - dist));
}

uint8_t toByte(float v)
{
    // Clamping comes before the cast, so a value above 1 gives 255 instead of wrapping round. 0.5
    // becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

// A regular polygon of `count` corners around the origin.
std::vector<MMPoint> regularPolygon(unsigned int count, float radius, float phase)
{
    std::vector<MMPoint> points;
    for (unsigned int i = 0; i < count; ++i) {
        // Corners are evenly spaced over a full turn, the first at angle `phase` in radians. A
        // phase of a quarter turn (1.5707963) puts corner 0 straight up, at (0, radius).
        float a = phase + 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        points.push_back(MMPointMake(radius * std::cos(a), radius * std::sin(a)));
    }
    return points;
}

// Sequence of two actions, repeated forever.
MMRepeatForever* foreverBackAndForth(MMActionInterval* there, MMActionInterval* back)
{
    // The second action has to undo the first: with relative moves, offsets that do not cancel
    // would make the node drift a little further on each round.
    return MMRepeatForever::create(MMSequence::createWithTwoActions(there, back));
}

} // namespace

// The node pointers stay null until init() fills them. m_pSlider stays null even after a
// successful init() when the sheet texture could not be made, so users of getSlider() must allow
// for that.
DemoScene::DemoScene()
    : m_pBackground(nullptr)
    , m_pTitle(nullptr)
    , m_pSubtitle(nullptr)
    , m_pTapLabel(nullptr)
    , m_pClockLabel(nullptr)
    , m_pButton(nullptr)
    , m_pSlider(nullptr)
    , m_nTaps(0)
    , m_nPalette(0)
    , m_fElapsed(0)
{
}

// The scene comes back autoreleased, so the caller must retain it or hand it to an owner to keep
// it. It is deleted directly on failure because it has not yet been given to the autorelease pool.
DemoScene* DemoScene::create()
{
    DemoScene* scene = new DemoScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

int DemoScene::paletteCount()
{
    return kPaletteCount;
}

mmColor3B DemoScene::paletteTop(int index)
{
    // Wraps any index into the table, negative ones too, as % keeps the sign of its left side: -1
    // gives -1, then 3, then 3, the last scheme; 5 gives 1, then 5, then 1.
    return kPalettes[((index % kPaletteCount) + kPaletteCount) % kPaletteCount].top;
}

mmColor3B DemoScene::paletteBottom(int index)
{
    return kPalettes[((index % kPaletteCount) + kPaletteCount) % kPaletteCount].bottom;
}

MMTexture2D* DemoScene::makeSheetTexture()
{
    const int width = 128;
    const int height = 64;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Shapes are measured at pixel centres, hence the half.
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            float r = 0, g = 0, b = 0, a = 0;
            // Both shapes stop short of the cut at x = 64, the disc at 61 and the square at 68, so
            // smoothed sampling at a sprite's edge meets clear pixels rather than the other shape.
            if (x < 64) {
                // A white disc lit from the upper left, so a tint reads as a ball.
                a = discCoverage(px, py, 32, 32, 29);
                float light = discCoverage(px, py, 23, 23, 12) * 0.35f;
                // Brightness falls from 1 at (24, 24) to 0.62 at 40 pixels and beyond; 20 pixels
                // away it is 0.81. The highlight's 0.35 on top exceeds 1 over its whole core, so
                // the clamp below makes that a plain white spot.
                float shade = 0.62f + 0.38f * (1.0f - std::min(1.0f, std::hypot(px - 24, py - 24) / 40.0f));
                r = g = b = std::min(1.0f, shade + light);
            } else {
                // A rounded square with a darker frame.
                a = roundedCoverage(px, py, 68, 4, 124, 60, 10);
                float inner = roundedCoverage(px, py, 75, 11, 117, 53, 6);
                r = g = b = 0.55f + 0.45f * inner;
            }
            // Four bytes per pixel, row after row: x = 64, y = 1 starts at byte (128 + 64) * 4 =
            // 768. Colour is stored without being multiplied by alpha.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = toByte(r);
            p[1] = toByte(g);
            p[2] = toByte(b);
            p[3] = toByte(a);
        }
    }
    MMTexture2D* texture = new MMTexture2D();
    if (!texture->initWithData(pixels.data(), kMMTexture2DPixelFormat_RGBA8888, width, height,
                               MMSizeMake(static_cast<float>(width), static_cast<float>(height)))) {
        // Gives up the reference that `new` made; addSprites() takes the null as a sign to add no
        // sprites.
        texture->release();
        return nullptr;
    }
    texture->setAntiAliasTexParameters();
    texture->autorelease();
    return texture;
}

bool DemoScene::init()
{
    if (!MMScene::init())
        return false;
    const MMSize size = MMDirector::sharedDirector()->getWinSize();

    // Black is only a placeholder, replaced by applyPalette() two lines on, which needs this layer
    // to exist. Order -1 keeps it behind the shapes and sprites, which are added at the default
    // order.
    m_pBackground = MMLayerGradient::create(mmc4(0, 0, 0, 255), mmc4(0, 0, 0, 255));
    addChild(m_pBackground, -1);
    applyPalette();

    addLabels(size);
    addShapes(size);
    addSprites(size);
    addMenu(size);

    schedule(schedule_selector(DemoScene::tick), 0.5f);
    return true;
}

void DemoScene::addLabels(const MMSize& size)
{
    const float cx = size.width / 2;

    m_pTitle = MMLabelTTF::create("marmot", kLatinFont, 110);
    m_pTitle->setColor(mmc3(255, 255, 255));
    m_pTitle->setPosition(cx, size.height * 0.895f);
    addChild(m_pTitle, 1);

    // Chinese goes through the font map to an installed CJK face.
    m_pSubtitle = MMLabelTTF::create("引擎运行中 · 你好，世界", kChineseFont, 40);
    m_pSubtitle->setColor(mmc3(255, 232, 150));
    m_pSubtitle->setPosition(cx, size.height * 0.805f);
    addChild(m_pSubtitle, 1);

    // The text matches what tick() would print for zero, since the first tick comes only half a
    // second later.
    m_pClockLabel = MMLabelTTF::create("0.0 s", kLatinFont, 26);
    m_pClockLabel->setColor(mmc3(220, 230, 240));
    m_pClockLabel->setPosition(cx, size.height * 0.045f);
    addChild(m_pClockLabel, 1);
}

void DemoScene::addShapes(const MMSize& size)
{
    const float y = size.height * 0.66f;
    const mmColor4F white = mmc4f(1, 1, 1, 0.9f);

    // Triangle and hexagon: convex polygons with a border.
    MMDrawNode* triangle = MMDrawNode::create();
    std::vector<MMPoint> tri = regularPolygon(3, 58, 1.5707963f);
    triangle->drawPolygon(tri.data(), static_cast<unsigned int>(tri.size()), mmc4f(0.95f, 0.35f, 0.35f, 1), 3,
                          white);
    triangle->setPosition(size.width * 0.2f, y);
    // A whole turn ends at the angle it began with, so the repeats join without a jump.
    triangle->runAction(MMRepeatForever::create(MMRotateBy::create(4.0f, 360)));
    addChild(triangle);

    MMDrawNode* hexagon = MMDrawNode::create();
    std::vector<MMPoint> hex = regularPolygon(6, 56, 0);
    hexagon->drawPolygon(hex.data(), static_cast<unsigned int>(hex.size()), mmc4f(0.3f, 0.6f, 0.98f, 1), 3, white);
    hexagon->setPosition(size.width * 0.8f, y);
    hexagon->runAction(MMRepeatForever::create(MMRotateBy::create(6.0f, -360)));
    addChild(hexagon);

    // The star is concave: its pentagon core and five convex points.
    MMDrawNode* star = MMDrawNode::create();
    const mmColor4F gold = mmc4f(1.0f, 0.82f, 0.2f, 1);
    std::vector<MMPoint> outer = regularPolygon(5, 66, 1.5707963f);
    // Turned by 36 degrees, half the 72 between corners, so inner[i] falls midway between outer[i]
    // and outer[i + 1].
    std::vector<MMPoint> inner = regularPolygon(5, 27, 1.5707963f + 3.1415927f / 5);
    star->drawPolygon(inner.data(), 5, gold, 0, gold);
    for (unsigned int i = 0; i < 5; ++i) {
        // (i + 4) % 5 is the corner before i without going below zero: for i = 0 the triangle is
        // inner[4], outer[0], inner[0]. Its base is a side of the core, and the zero border leaves
        // no line across the joint.
        MMPoint point[3] = {inner[(i + 4) % 5], outer[i], inner[i]};
        star->drawPolygon(point, 3, gold, 0, gold);
    }
    star->setPosition(size.width / 2, y);
    // The scales are absolute, so nothing builds up: the first round grows from 1 to 1.25, later
    // ones from 0.85.
    star->runAction(foreverBackAndForth(MMEaseSineInOut::create(MMScaleTo::create(1.2f, 1.25f)),
                                        MMEaseSineInOut::create(MMScaleTo::create(1.2f, 0.85f))));
    addChild(star);
}

void DemoScene::addSprites(const MMSize& size)
{
    MMTexture2D* sheet = makeSheetTexture();
    if (!sheet)
        return; // no GL: the labels and shapes still show
    const MMRect ballRect = MMRectMake(0, 0, 64, 64);
    const MMRect squareRect = MMRectMake(64, 0, 64, 64);

    // A ball gliding across and back with eased starts and stops.
    m_pSlider = MMSprite::createWithTexture(sheet, ballRect);
    m_pSlider->setColor(mmc3(255, 120, 90));
    m_pSlider->setPosition(size.width * 0.2f, size.height * 0.47f);
    // Runs from 0.2 to 0.8 of the width and back in 3 seconds; at a width of 640 that is 128 to
    // 512.
    m_pSlider->runAction(foreverBackAndForth(
        MMEaseInOut::create(MMMoveBy::create(1.5f, MMPointMake(size.width * 0.6f, 0)), 2.0f),
        MMEaseInOut::create(MMMoveBy::create(1.5f, MMPointMake(-size.width * 0.6f, 0)), 2.0f)));
    addChild(m_pSlider);

    // A ball thrown up that falls back with a bounce.
    MMSprite* bouncer = MMSprite::createWithTexture(sheet, ballRect);
    bouncer->setColor(mmc3(120, 230, 130));
    bouncer->setPosition(size.width * 0.8f, size.height * 0.3f);
    bouncer->runAction(foreverBackAndForth(
        MMEaseInOut::create(MMMoveBy::create(0.8f, MMPointMake(0, 90)), 0.5f),
        MMEaseBounceOut::create(MMMoveBy::create(1.2f, MMPointMake(0, -90)))));
    addChild(bouncer);

    // A square turning while its tint walks through colours.
    MMSprite* square = MMSprite::createWithTexture(sheet, squareRect);
    square->setColor(mmc3(250, 210, 80));
    square->setPosition(size.width / 2, size.height * 0.33f);
    square->runAction(MMRepeatForever::create(MMRotateBy::create(3.0f, 360)));
    // Runs alongside the rotation, as the two change different properties. The last tint equals
    // the sprite's starting colour, so each round begins where the one before ended. The closing
    // nullptr ends the argument list and must stay.
    square->runAction(MMRepeatForever::create(MMSequence::create(MMTintTo::create(1.0f, 250, 120, 200),
                                                                 MMTintTo::create(1.0f, 110, 200, 250),
                                                                 MMTintTo::create(1.0f, 250, 210, 80), nullptr)));
    addChild(square);

    // A ball breathing in and out.
    MMSprite* pulse = MMSprite::createWithTexture(sheet, ballRect);
    pulse->setColor(mmc3(120, 170, 255));
    pulse->setPosition(size.width * 0.2f, size.height * 0.33f);
    pulse->runAction(foreverBackAndForth(MMEaseSineInOut::create(MMScaleTo::create(0.9f, 1.35f)),
                                         MMEaseSineInOut::create(MMScaleTo::create(0.9f, 0.8f))));
    addChild(pulse);
}

void DemoScene::addMenu(const MMSize& size)
{
    MMLabelTTF* text = MMLabelTTF::create("Tap to change colours / 点我换颜色", kChineseFont, 34);
    text->setColor(mmc3(255, 255, 255));
    m_pButton = MMMenuItemLabel::create(text, this, menu_selector(DemoScene::onButton));
    m_pButton->setPosition(size.width / 2, size.height * 0.17f);

    MMMenu* menu = MMMenu::create(m_pButton, nullptr);
    // With the menu at the origin, the button's position above counts in the scene's own
    // coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 2);

    m_pTapLabel = MMLabelTTF::create("taps: 0", kLatinFont, 28);
    m_pTapLabel->setColor(mmc3(255, 232, 150));
    m_pTapLabel->setPosition(size.width / 2, size.height * 0.115f);
    addChild(m_pTapLabel, 1);
}

void DemoScene::onButton(MMObject* sender)
{
    (void)sender;
    ++m_nTaps;
    // Only the palette index wraps; the tap count keeps growing. With four schemes, the fifth tap
    // shows "taps: 5" and scheme 1.
    m_nPalette = (m_nPalette + 1) % kPaletteCount;
    applyPalette();
    char text[32];
    std::snprintf(text, sizeof(text), "taps: %d", m_nTaps);
    m_pTapLabel->setString(text);
}

void DemoScene::applyPalette()
{
    m_pBackground->setStartColor(paletteTop(m_nPalette));
    m_pBackground->setEndColor(paletteBottom(m_nPalette));
}

void DemoScene::tick(float dt)
{
    // Adds the time actually passed instead of counting calls, so a late tick does not make the
    // clock fall behind.
    m_fElapsed += dt;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f s", static_cast<double>(m_fElapsed));
    m_pClockLabel->setString(text);
}
