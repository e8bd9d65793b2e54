#pragma once
// System-font text drawn into an RGBA bitmap with FreeType: measuring, word
// wrapping (Chinese and Japanese break between ideographs), alignment, stroke
// and shadow. The output is premultiplied.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {

class MMTextRendererLinux {
public:
    // What one text may cost, whatever it holds (a server's text of
    // thousands of line breaks, a name of a hundred thousand letters): its
    // picture has no side longer than kMaxSide pixels and at most kMaxPixels
    // pixels, and only the lines that fit are laid out and drawn (the first
    // ones, each line as far as it fits). Every text a screen shows is far
    // smaller.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 4LL << 20;

    struct Layout {
        int width = 0;      // widest line, whole pixels
        int height = 0;     // lines × line height
        int lineHeight = 0;
        int ascender = 0;
        std::vector<std::u32string> lines;
        std::vector<int> lineWidths;
    };

    struct Request {
        std::string text;
        int width = 0;       // requested box, 0 = unconstrained
        int height = 0;
        int align = 0x33;    // high nibble vertical, low nibble horizontal
        std::string fontName;
        int fontSize = 0;
        float tint[3] = {1, 1, 1};
        bool shadow = false;
        float shadowOffsetX = 0, shadowOffsetY = 0, shadowOpacity = 0, shadowBlur = 0;
        bool stroke = false;
        float strokeColor[3] = {1, 1, 1};
        float strokeSize = 0;
    };

    struct Bitmap {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba; // premultiplied, rows top to bottom
        // Where the text rectangle begins, in pixels from the top left.
        int textX = 0;
        int textY = 0;
    };

    // Measures and wraps text inside maxWidth × maxHeight (0 or less = no
    // limit; the lines past kMaxSide pixels down are not laid out).
    static bool layout(const std::string& text, const std::string& fontName, int fontSize, int maxWidth,
                       int maxHeight, Layout& out);
    // Every line of `text` wrapped at `maxWidth`, however many (no picture's
    // bound): what a text shown by several labels is cut from, in one pass.
    static bool wrapAll(const std::string& text, const std::string& fontName, int fontSize, int maxWidth,
                        Layout& out);
    static bool render(const Request& request, Bitmap& out);
    // The characters that layout sees of `text`: UTF-8 decoded, a damaged
    // sequence as U+FFFD, the characters that draw as nothing left out.
    static std::u32string decodeText(const std::string& text);
    // True for the spaces at which lines break and which a line's ends lose.
    static bool isBreakingSpace(char32_t c);

    // True for characters between which a line may break without a space.
    static bool isIdeographic(char32_t c);
};

} // namespace marmot
