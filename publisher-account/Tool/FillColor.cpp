/*
 * Makes a one-pixel texture from a colour and wraps it in a sprite frame and a scalable sprite,
 * which becomes a button's background for one control state. Each creation step can fail, and then
 * the button keeps the background it had.
 */
#include "publisher-account/Tool/FillColor.h"

#include <algorithm>
#include <cstdint>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"

using namespace marmot;

namespace {

uint8_t channel(float value)
{
    // Clamps first, so the result stays in 0 to 255, and adds 0.5 to round to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

MMTexture2D* FillColor::imageWithColor(const mmColor4F& color)
{
    const uint8_t pixel[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    auto* texture = new MMTexture2D();
    if (!texture->initWithData(pixel, kMMTexture2DPixelFormat_RGBA8888, 1, 1, MMSize(1, 1))) {
        // Not yet autoreleased, so the reference from new must be dropped by hand.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

void FillColor::setBackgroundColorForState(extension::MMControlButton* button, const mmColor4F& color,
                                           extension::MMControlState state)
{
    MMTexture2D* texture = imageWithColor(color);
    if (!button || !texture) return;
    MMSpriteFrame* frame = MMSpriteFrame::createWithTexture(texture, MMRect(0, 0, 1, 1));
    if (!frame) return;
    // No cap insets: the one pixel stretches over the whole button.
    extension::MMScale9Sprite* sprite = extension::MMScale9Sprite::createWithSpriteFrame(frame, MMRect(0, 0, 1, 1));
    if (sprite) button->setBackgroundSpriteForState(sprite, state);
}
