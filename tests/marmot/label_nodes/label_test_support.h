#pragma once
// Shared set-up of the label tests: the headless frame loop of the sprite
// tests, plus the label caches dropped around every test.

#include <algorithm>
#include <cstdlib>

#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

namespace marmot {
namespace test {

class LabelTest : public SpriteRenderTest {
protected:
    void TearDown() override
    {
        MMLabelTTF::clearReplaceTTFs();
        SpriteRenderTest::TearDown();
        FNTConfigRemoveCache();
    }
    // Brightest channel sum in a rectangle of the last frame (frame pixels).
    int maxIn(int x0, int y0, int x1, int y1, int channel) const
    {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, static_cast<int>(harness->pixel(x, y)[channel]));
        return best;
    }
};

inline bool near(const std::array<uint8_t, 4>& px, int r, int g, int b, int tolerance = 8)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

} // namespace test
} // namespace marmot
