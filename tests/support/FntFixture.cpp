/*
 * Turns one list of glyphs into both halves of a bitmap font, so that the text and the pixels
 * agree on each rectangle. The text carries the metrics and kernings, the pixels the colours.
 * Writing the font encodes the pixels as a PNG and puts the text beside it.
 */
#include "tests/support/FntFixture.h"

#include <sstream>

#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"

namespace marmot {
namespace test {

std::string FntFixture::fntText(const std::string& pageFile) const
{
    std::ostringstream out;
    out << "info face=\"Test\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=1,2,3,4 spacing=1,1\n";
    // The base is two less than the line height, 14 for 16; long long keeps the subtraction from
    // overflowing an int.
    out << "common lineHeight=" << lineHeight << " base=" << static_cast<long long>(lineHeight) - 2 << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const FntGlyph& g : glyphs) {
        out << "char id=" << g.id << "   x=" << g.x << "     y=" << g.y << "     width=" << g.width
            << "     height=" << g.height << "     xoffset=" << g.xoffset << "     yoffset=" << g.yoffset
            << "     xadvance=" << g.xadvance << "     page=0  chnl=0\n";
    }
    out << "kernings count=" << kernings.size() << "\n";
    for (const FntKerning& k : kernings)
        out << "kerning first=" << k.first << "  second=" << k.second << "  amount=" << k.amount << "\n";
    return out.str();
}

std::vector<uint8_t> FntFixture::pageRGBA() const
{
    std::vector<uint8_t> px(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (const FntGlyph& g : glyphs) {
        // Clipped at the bottom and right edges: a glyph at x 60 with width 8 fills columns 60 to
        // 63 of a 64-pixel page, while the text still says 8.
        for (int y = g.y; y < g.y + g.height && y < pageHeight; ++y) {
            for (int x = g.x; x < g.x + g.width && x < pageWidth; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * pageWidth + x) * 4];
                p[0] = g.r;
                p[1] = g.g;
                p[2] = g.b;
                p[3] = 255;
            }
        }
    }
    return px;
}

std::string FntFixture::write(const std::string& dir, const std::string& name) const
{
    writeFile(dir + "/" + name + ".png", encodePng(pageRGBA(), pageWidth, pageHeight, true));
    // The page is named without a directory, since both files lie in dir.
    return writeFile(dir + "/" + name + ".fnt", fntText(name + ".png"));
}

FntFixture FntFixture::simple()
{
    FntFixture f;
    f.addGlyph({'A', 0, 0, 8, 12, 0, 2, 10, 255, 0, 0});
    f.addGlyph({'B', 10, 0, 8, 12, 0, 2, 10, 0, 255, 0});
    f.addGlyph({'C', 20, 0, 8, 12, 0, 2, 10, 0, 0, 255});
    // Zero width and height leave no pixels to fill, so the space has just its advance.
    f.addGlyph({' ', 30, 0, 0, 0, 0, 0, 6, 0, 0, 0});
    f.addKerning('A', 'B', -2);
    return f;
}

} // namespace test
} // namespace marmot
