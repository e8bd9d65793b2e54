#pragma once
// The text form of placeholder art: one line per frame (or per glyph set),
// words separated by blanks, "key=value" attributes, values with blanks in
// double quotes ("\"" and "\\" inside them; "\n" is a line break in labels).
// A line starting with "#" is a comment.
//
//   sheet format=2 padding=2 max=2048
//   frame bg_020.png size=96x96 fill=#7A7A7A border=#3C3C3C border-width=4 label="丁"
//   frame btn_ok.png size=160x64 shape=round fill=#C8782A insets=24,24,24,24 label="确定"
//   font chars="0123456789+-" size=24 color=#FFE070 outline=#5A2A00
//   atlas chars="0123456789" cell=20x28 color=#FFFFFF outline=#000000
//
// Frame attributes: size=WxH (required), shape=rect|round|circle|hexagon|diamond|arrow
// (an arrow points down: a shaft from the top, its tip at the foot),
// fill and border colours (#RRGGBB, #RRGGBBAA or "none"), border-width,
// radius (corner radius of "round"), label, label-color, label-size (0 picks
// the largest size that fits), label-outline (a colour or "none"), insets=L,T,R,B
// (the nine-slice margins: corners and the border stay inside them),
// margin=L,T,R,B (transparent rows and columns around the drawn shape, for art
// whose visible body is smaller than the picture).

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace tools {

struct ArtColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool none() const { return a == 0; }
};

enum class ArtShape { Rect, Round, Circle, Hexagon, Diamond, Arrow };
enum class ArtFigure { None, Bust, Dot };

struct ArtFrame {
    std::string name;
    int width = 0;
    int height = 0;
    ArtShape shape = ArtShape::Rect;
    ArtColor fill{128, 128, 128, 255};
    ArtColor border{40, 40, 40, 255};
    int borderWidth = 2;
    int radius = -1;  // -1: a fifth of the shorter side (or the smallest inset)
    std::string label;
    ArtColor labelColor{255, 255, 255, 255};
    ArtColor labelOutline{0, 0, 0, 255};
    int labelSize = 0;
    ArtFigure figure = ArtFigure::None;
    ArtColor figureColor{0, 0, 0, 110};
    bool hasInsets = false;
    int insets[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int margins[4] = {0, 0, 0, 0}; // left, top, right, bottom; transparent
    std::string where;             // "file:line", for messages
};

// Characters drawn one by one: a bitmap font ("font") or a fixed-cell
// character atlas ("atlas", cells left to right in the order of `chars`).
struct ArtGlyphs {
    std::string chars;  // UTF-8
    int size = 24;
    int cellWidth = 0;
    int cellHeight = 0;
    ArtColor color{255, 255, 255, 255};
    ArtColor outline{0, 0, 0, 0};
    std::string where;
};

struct ArtDescription {
    int format = 2;
    int padding = 2;
    int maxSize = 2048;
    bool hasSheetLine = false;
    std::vector<ArtFrame> frames;
    std::vector<ArtGlyphs> fonts;
    std::vector<ArtGlyphs> atlases;
};

// Adds the lines of one description (or fragment) to `into`. False with a
// message naming the line when a line cannot be read or a frame name repeats.
bool parseArt(const std::string& text, const std::string& sourceName, ArtDescription& into, std::string& error);

// Splits one line into words: blanks separate, double quotes group (and are
// dropped), backslash escapes a quote, a backslash or (as "\n") a line break.
bool splitArtWords(const std::string& line, std::vector<std::string>& words, std::string& error);

bool parseArtColor(const std::string& text, ArtColor& out);

} // namespace tools
} // namespace marmot
