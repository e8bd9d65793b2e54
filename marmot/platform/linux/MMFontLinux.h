#pragma once
// Typeface lookup on Linux: the game's font names (iOS typeface names or font
// file names) go through fontconfig, which maps the game's Chinese typefaces to
// an installed font covering Chinese. Faces stay loaded for the process.

#include <string>

typedef struct FT_FaceRec_* FT_Face;

namespace marmot {

class MMFontLinux {
public:
    // The typeface for a font name ("font/X.ttf" is looked up as "X"), or the
    // system font when the name is unknown; null only when fontconfig finds no
    // font at all.
    static FT_Face faceForName(const std::string& fontName);
    // A face covering Chinese, used for characters the chosen face lacks.
    static FT_Face fallbackFace();
    // The typeface name a font name is reduced to.
    static std::string typefaceName(const std::string& fontName);
    // File the name resolved to (for diagnostics and tests).
    static std::string fileForName(const std::string& fontName);
};

} // namespace marmot
