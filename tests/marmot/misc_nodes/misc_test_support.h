#pragma once
// Shared set-up of the progress-timer and clipping-node tests: the headless
// frame loop of the sprite tests and solid test textures.

#include <cstdlib>
#include <string>

#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"
#include "tests/support/ImageWriter.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

namespace marmot {
namespace test {

inline bool isColour(const std::array<uint8_t, 4>& px, int r, int g, int b, int tolerance = 8)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

class MiscNodeTest : public SpriteRenderTest {
protected:
    // A sprite of w x h points in one colour, from a PNG in the fixture.
    MMSprite* solidSprite(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        fixture->writeResource(name, encodePng(solidRGBA(w, h, r, g, b, a), w, h, true));
        MMSprite* s = MMSprite::create(name.c_str());
        EXPECT_NE(s, nullptr);
        return s;
    }
    std::string colourAt(int x, int y) { return rgb(harness->pixel(x, y)); }
};

} // namespace test
} // namespace marmot
