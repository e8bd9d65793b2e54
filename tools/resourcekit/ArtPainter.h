#pragma once
// Draws placeholder art from its description: a shape with a border and a
// readable label (through the engine's FreeType text renderer), and glyph
// images for bitmap fonts and character atlases. Pixels are straight-alpha
// RGBA, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resourcekit/ArtDescription.h"

namespace marmot {
namespace tools {

// The typeface every placeholder label is drawn with.
extern const char* const kArtFontName;

std::vector<uint8_t> paintFrame(const ArtFrame& frame);

struct GlyphImage {
    char32_t code = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> rgba;
};

// One image per character of `glyphs.chars`. With cellWidth > 0 every image
// is exactly one cell, the character centred in it; otherwise each is as wide
// as the character's advance and as high as a line. False when the text
// renderer cannot draw (no font).
bool paintGlyphs(const ArtGlyphs& glyphs, std::vector<GlyphImage>& out, int& lineHeight, int& baseline,
                 std::string& error);

} // namespace tools
} // namespace marmot
