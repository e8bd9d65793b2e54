#pragma once
// Writes small bitmap fonts for tests: an FNT text file and its PNG page, in
// which every glyph is a solid rectangle of its own colour, so a test can tell
// on screen which character landed where.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace test {

struct FntGlyph {
    unsigned int id;
    int x, y, width, height;
    int xoffset, yoffset, xadvance;
    uint8_t r, g, b;
};

struct FntKerning {
    int first, second, amount;
};

class FntFixture {
public:
    int lineHeight = 16;
    int pageWidth = 64;
    int pageHeight = 64;
    std::vector<FntGlyph> glyphs;
    std::vector<FntKerning> kernings;

    void addGlyph(const FntGlyph& glyph) { glyphs.push_back(glyph); }
    void addKerning(int first, int second, int amount) { kernings.push_back({first, second, amount}); }

    // The FNT text, naming `pageFile` as its page.
    std::string fntText(const std::string& pageFile) const;
    // RGBA pixels of the page: glyph rectangles filled, the rest clear.
    std::vector<uint8_t> pageRGBA() const;
    // Writes <dir>/<name>.fnt and <dir>/<name>.png; returns the FNT path.
    std::string write(const std::string& dir, const std::string& name) const;

    // "A" red, "B" green, "C" blue (8 x 12 pixels, advance 10), a space
    // (advance 6, no image) and the kerning pair A-B of -2; line height 16.
    static FntFixture simple();
};

} // namespace test
} // namespace marmot
