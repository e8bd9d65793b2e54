#pragma once
// Packs RGBA frames into one sprite sheet: an image (PNG) plus a property list
// in any of the four sheet formats. Frames can be trimmed to their opaque
// pixels and stored turned by 90 degrees (formats 2 and 3 only), so tests get
// trimmed and rotated frames with known texture coordinates, and the resource
// build packs the game's placeholder sheets with it.
//
//   SpriteSheetPacker packer;
//   packer.addFrame("hero_0.png", 16, 16, pixels, {true, false, {}});
//   packer.pack();
//   packer.writeFiles("/tmp/res/sheets", "hero", 2);  // hero.png + hero.plist

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace tools {

struct SpriteSheetFrameOptions {
    bool trim = false;                 // cut fully transparent rows and columns
    bool rotate = false;               // store turned 90 degrees clockwise
    std::vector<std::string> aliases;  // format 3 only
};

// Where a frame ended up, in sheet pixels (y from the top of the image).
struct SpriteSheetFrame {
    std::string name;
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::vector<uint8_t> sourceRGBA;
    SpriteSheetFrameOptions options;

    int trimX = 0, trimY = 0;          // trimmed rectangle in the source image
    int width = 0, height = 0;         // trimmed size, unrotated
    int x = 0, y = 0;                  // top-left of the region in the sheet
    float offsetX = 0, offsetY = 0;    // trimmed centre minus source centre, y up
};

class SpriteSheetPacker {
public:
    // rgba: width x height x 4 bytes, rows from the top.
    void addFrame(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                  const SpriteSheetFrameOptions& options = SpriteSheetFrameOptions());
    // A frame from an encoded PNG image (any colour type); false when it cannot be decoded.
    bool addPngFrame(const std::string& name, const std::string& pngBytes,
                     const SpriteSheetFrameOptions& options = SpriteSheetFrameOptions());
    // A frame from a PNG file on disk.
    bool addPngFile(const std::string& name, const std::string& path,
                    const SpriteSheetFrameOptions& options = SpriteSheetFrameOptions());
    // A frame of one colour with a border of `transparentBorder` clear pixels.
    void addSolidFrame(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       int transparentBorder = 0, const SpriteSheetFrameOptions& options = SpriteSheetFrameOptions());

    // Lays the frames out on shelves in a power-of-two sheet; `padding` clear pixels between them.
    // False when a frame has no pixels or the sheet would exceed maxSize.
    bool pack(int padding = 2, int maxSize = 4096);

    int sheetWidth() const { return m_sheetWidth; }
    int sheetHeight() const { return m_sheetHeight; }
    const std::vector<uint8_t>& sheetRGBA() const { return m_sheet; }
    const std::vector<SpriteSheetFrame>& frames() const { return m_frames; }
    const SpriteSheetFrame* frame(const std::string& name) const;

    std::string png() const;
    // XML property list in format 0..3; textureFileName empty leaves it out.
    // withMetadata false (format 0 only) writes no "metadata" entry at all.
    // Empty when the format is unknown or a rotated frame is asked for in format 0 or 1.
    std::string plist(int format, const std::string& textureFileName, bool withMetadata = true) const;

    // Writes <dir>/<baseName>.png and <dir>/<baseName>.plist (folders made);
    // false when packing was not done or the files cannot be written.
    bool writeFiles(const std::string& dir, const std::string& baseName, int format) const;

private:
    std::vector<SpriteSheetFrame> m_frames;
    std::vector<uint8_t> m_sheet;
    int m_sheetWidth = 0;
    int m_sheetHeight = 0;
};

} // namespace tools
} // namespace marmot
