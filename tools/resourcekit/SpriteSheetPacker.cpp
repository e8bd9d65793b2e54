/*
 * Collects RGBA frames, arranges them on one sheet and describes the result as a property list.
 * The add methods all end in addFrame, which keeps a full copy of the source pixels in m_frames.
 * pack then fills in each frame's trim, position and offset and draws the sheet; png, plist and
 * writeFiles only read that state, so pack must succeed first. A frame added later needs another
 * pack, which starts again from the kept source pixels.
 */
#include "tools/resourcekit/SpriteSheetPacker.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <fstream>
#include <iterator>

#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/ImageCodec.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/MMPlistWriter.h"

namespace marmot {
namespace tools {

namespace {

// Smallest power of two not below v: 48 gives 64, 64 stays 64, and anything up to 1 gives 1.
int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// %g drops trailing zeros, so 3 prints as "3" and -1.5 as "-1.5".
std::string num(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string pointText(float x, float y) { return "{" + num(x) + "," + num(y) + "}"; }
std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }
std::string rectText(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "}," + sizeText(w, h) + "}";
}

} // namespace

void SpriteSheetPacker::addFrame(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                                 const SpriteSheetFrameOptions& options)
{
    SpriteSheetFrame f;
    f.name = name;
    f.sourceWidth = width;
    f.sourceHeight = height;
    f.sourceRGBA = rgba;
    // Forces the buffer to the stated size: missing bytes become clear pixels and surplus ones are
    // cut, so pack can index by width and height alone. A zero size is accepted here and refused
    // by pack.
    f.sourceRGBA.resize(static_cast<size_t>(std::max(0, width * height * 4)), 0);
    f.options = options;
    m_frames.push_back(std::move(f));
}

bool SpriteSheetPacker::addPngFrame(const std::string& name, const std::string& pngBytes,
                                    const SpriteSheetFrameOptions& options)
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!decodePng(pngBytes, rgba, width, height)) return false;
    addFrame(name, width, height, rgba, options);
    return true;
}

bool SpriteSheetPacker::addPngFile(const std::string& name, const std::string& path,
                                   const SpriteSheetFrameOptions& options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return addPngFrame(name, bytes, options);
}

// A 16 by 16 frame with border 2 gets its colour in columns and rows 2 to 13. When the border
// takes up half of either side or more, no pixel is coloured and the frame stays fully clear.
void SpriteSheetPacker::addSolidFrame(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                      uint8_t a, int transparentBorder, const SpriteSheetFrameOptions& options)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
    for (int y = transparentBorder; y < height - transparentBorder; ++y) {
        for (int x = transparentBorder; x < width - transparentBorder; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    }
    addFrame(name, width, height, rgba, options);
}

// Returns the first match in adding order. The pointer goes into m_frames, so adding another frame
// can invalidate it.
const SpriteSheetFrame* SpriteSheetPacker::frame(const std::string& name) const
{
    for (const SpriteSheetFrame& f : m_frames) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// Works in four passes: trim each frame, choose the sheet width, place the frames on shelves, then
// copy the pixels. The sheet members change only once both size checks have passed.
bool SpriteSheetPacker::pack(int padding, int maxSize)
{
    // Trim.
    for (SpriteSheetFrame& f : m_frames) {
        if (f.sourceWidth <= 0 || f.sourceHeight <= 0) return false;
        int minX = 0, minY = 0, maxX = f.sourceWidth - 1, maxY = f.sourceHeight - 1;
        if (f.options.trim) {
            // Starts with inverted bounds so that the first visible pixel sets all four; maxX
            // still at -1 means none was found.
            minX = f.sourceWidth;
            minY = f.sourceHeight;
            maxX = -1;
            maxY = -1;
            for (int y = 0; y < f.sourceHeight; ++y) {
                for (int x = 0; x < f.sourceWidth; ++x) {
                    if (f.sourceRGBA[static_cast<size_t>((y * f.sourceWidth + x) * 4 + 3)] == 0) continue;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
            // Fully clear: keep one pixel so the frame still exists.
            if (maxX < 0) minX = maxX = minY = maxY = 0;
        }
        f.trimX = minX;
        f.trimY = minY;
        f.width = maxX - minX + 1;
        f.height = maxY - minY + 1;
        // In a 16 by 16 source, a trimmed box of 6 by 4 at (4, 2) has its centre at (7, 4), giving
        // an offset of (-1, 4). The y terms are swapped because rows count downward while the
        // offset points up.
        f.offsetX = (f.trimX + f.width * 0.5f) - f.sourceWidth * 0.5f;
        f.offsetY = f.sourceHeight * 0.5f - (f.trimY + f.height * 0.5f);
    }

    // Shelves, tallest first; the sheet width is the smallest power of two that
    // keeps the sheet roughly square.
    std::vector<size_t> order(m_frames.size());
    std::iota(order.begin(), order.end(), 0);
    auto placedW = [](const SpriteSheetFrame& f) { return f.options.rotate ? f.height : f.width; };
    auto placedH = [](const SpriteSheetFrame& f) { return f.options.rotate ? f.width : f.height; };
    // Stable, so frames of equal height keep their adding order and the layout does not depend on
    // the library's sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placedH(m_frames[a]) > placedH(m_frames[b]); });
    long area = 0;
    int widest = 1;
    for (const SpriteSheetFrame& f : m_frames) {
        // Padding counts on both axes. Four 16 by 16 frames with padding 2 need 4 * 18 * 18 = 1296
        // pixels, so the sheet width grows from 32 to 64. A frame 4096 wide with padding 2 would
        // need a sheet of 8192.
        area += static_cast<long>(placedW(f) + padding) * (placedH(f) + padding);
        widest = std::max(widest, placedW(f) + padding);
    }
    int sheetW = nextPowerOfTwo(widest);
    while (static_cast<long>(sheetW) * sheetW < area) sheetW *= 2;
    if (sheetW > maxSize) return false;

    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        SpriteSheetFrame& f = m_frames[i];
        int w = placedW(f), h = placedH(f);
        // Padding is left out here, so the last frame of a shelf may touch the right edge. With
        // those four frames x is 54 after three, 54 + 16 exceeds 64, and the fourth starts at (0,
        // 18).
        if (x + w > sheetW) {
            x = 0;
            y += shelf + padding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += w + padding;
        shelf = std::max(shelf, h);
    }
    // No padding is added below the last shelf. With no frames at all, width and height both come
    // out as 1, giving a single clear pixel.
    int sheetH = nextPowerOfTwo(std::max(1, y + shelf));
    if (sheetH > maxSize) return false;

    m_sheetWidth = sheetW;
    m_sheetHeight = sheetH;
    // Clearing keeps the gaps transparent and removes what an earlier pack drew.
    m_sheet.assign(static_cast<size_t>(sheetW * sheetH * 4), 0);
    for (const SpriteSheetFrame& f : m_frames) {
        for (int sy = 0; sy < f.height; ++sy) {
            for (int sx = 0; sx < f.width; ++sx) {
                // Turned clockwise: the frame's left column becomes the region's top row.
                int dx = f.options.rotate ? f.x + (f.height - 1 - sy) : f.x + sx;
                // For a box 2 wide and 3 high placed at (0, 0), its pixel (0, 2) lands at (0, 0)
                // and its pixel (0, 0) at (2, 0), so the region is 3 wide and 2 high.
                int dy = f.options.rotate ? f.y + sx : f.y + sy;
                const uint8_t* src =
                    &f.sourceRGBA[static_cast<size_t>(((f.trimY + sy) * f.sourceWidth + f.trimX + sx) * 4)];
                std::copy(src, src + 4, &m_sheet[static_cast<size_t>((dy * sheetW + dx) * 4)]);
            }
        }
    }
    return true;
}

std::string SpriteSheetPacker::png() const
{
    if (m_sheet.empty()) return std::string();
    return encodePng(m_sheet, m_sheetWidth, m_sheetHeight, true);
}

std::string SpriteSheetPacker::plist(int format, const std::string& textureFileName, bool withMetadata) const
{
    if (format < 0 || format > 3) return std::string();
    MMPlistValue frames = MMPlistValue::makeDictionary();
    for (const SpriteSheetFrame& f : m_frames) {
        // Formats 0 and 1 write no key for rotation, so a turned frame could not be told from an
        // upright one; the whole list is refused.
        if (f.options.rotate && format < 2) return std::string();
        MMPlistValue d = MMPlistValue::makeDictionary();
        switch (format) {
        case 0:
            d.set("x", MMPlistValue::makeReal(f.x));
            d.set("y", MMPlistValue::makeReal(f.y));
            d.set("width", MMPlistValue::makeReal(f.width));
            d.set("height", MMPlistValue::makeReal(f.height));
            d.set("offsetX", MMPlistValue::makeReal(f.offsetX));
            d.set("offsetY", MMPlistValue::makeReal(f.offsetY));
            d.set("originalWidth", MMPlistValue::makeInteger(f.sourceWidth));
            d.set("originalHeight", MMPlistValue::makeInteger(f.sourceHeight));
            break;
        case 1:
        case 2:
            // Width and height are the upright size even for a turned frame: one of 10 by 20 is
            // written as {10,20} though it covers 20 by 10 in the sheet.
            d.set("frame", MMPlistValue::makeString(rectText(f.x, f.y, f.width, f.height)));
            d.set("offset", MMPlistValue::makeString(pointText(f.offsetX, f.offsetY)));
            if (format == 2) d.set("rotated", MMPlistValue::makeBoolean(f.options.rotate));
            d.set("sourceColorRect", MMPlistValue::makeString(rectText(f.trimX, f.trimY, f.width, f.height)));
            d.set("sourceSize", MMPlistValue::makeString(sizeText(f.sourceWidth, f.sourceHeight)));
            break;
        default: {
            MMPlistValue aliases = MMPlistValue::makeArray();
            for (const std::string& a : f.options.aliases) aliases.array.push_back(MMPlistValue::makeString(a));
            d.set("aliases", aliases);
            d.set("spriteColorRect", MMPlistValue::makeString(rectText(f.trimX, f.trimY, f.width, f.height)));
            d.set("spriteOffset", MMPlistValue::makeString(pointText(f.offsetX, f.offsetY)));
            d.set("spriteSize", MMPlistValue::makeString(sizeText(f.width, f.height)));
            d.set("spriteSourceSize", MMPlistValue::makeString(sizeText(f.sourceWidth, f.sourceHeight)));
            // Here the rectangle gives the area covered in the sheet, so the same turned frame is
            // written as {20,10} while spriteSize stays {10,20}.
            int tw = f.options.rotate ? f.height : f.width;
            int th = f.options.rotate ? f.width : f.height;
            d.set("textureRect", MMPlistValue::makeString(rectText(f.x, f.y, tw, th)));
            d.set("textureRotated", MMPlistValue::makeBoolean(f.options.rotate));
            break;
        }
        }
        frames.set(f.name, d);
    }
    MMPlistValue root = MMPlistValue::makeDictionary();
    root.set("frames", frames);
    // Only format 0 can go without metadata; the others write it whatever withMetadata says.
    if (withMetadata || format != 0) {
        MMPlistValue meta = MMPlistValue::makeDictionary();
        meta.set("format", MMPlistValue::makeInteger(format));
        meta.set("size", MMPlistValue::makeString(sizeText(m_sheetWidth, m_sheetHeight)));
        if (!textureFileName.empty()) meta.set("textureFileName", MMPlistValue::makeString(textureFileName));
        root.set("metadata", meta);
    }
    return MMPlistWriter::toXML(root);
}

bool SpriteSheetPacker::writeFiles(const std::string& dir, const std::string& baseName, int format) const
{
    if (m_sheet.empty()) return false;
    // Built before anything is written, so an unsupported format or rotation leaves no image
    // behind. The image goes first, and the list is not written if that fails.
    std::string text = plist(format, baseName + ".png");
    if (text.empty()) return false;
    std::string prefix = dir.empty() ? baseName : dir + "/" + baseName;
    return writeFile(prefix + ".png", png()) && writeFile(prefix + ".plist", text);
}

} // namespace tools
} // namespace marmot
