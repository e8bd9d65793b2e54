/*
 * Paints the frames or characters of a parsed art description and writes them as a sprite sheet, a
 * single image or a bitmap font. The suffix of the output name alone picks the builder, and the
 * builder then refuses a description whose mix of frames, atlases and fonts doesn't suit it.
 * Sheets and fonts go through the packer, which has to be filled, then packed, and only then asked
 * for positions or image data. Single images skip the packer and are encoded directly. Each
 * builder stops at its first failure and leaves a message that starts with the output name or the
 * glyph painter's own text.
 */
#include "tools/resourcekit/ArtBuilder.h"

#include <sstream>

#include "tools/resourcekit/ArtPainter.h"
#include "tools/resourcekit/FileOutput.h"
#include "tools/resourcekit/ImageCodec.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

namespace marmot {
namespace tools {

namespace {

// A dot counts only when it comes after the last slash. "fonts/number.fnt" gives "fonts/number",
// while "fonts.v2/number" comes back whole, because its dot belongs to the folder.
std::string withoutExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Checks the description before any painting, so a wrong mix of lines costs nothing and writes
// nothing.
bool buildSheet(const std::string& base, const ArtDescription& d, std::string& error)
{
    if (!d.fonts.empty() || !d.atlases.empty()) {
        error = base + ": a sprite sheet holds frames only (\"font\" and \"atlas\" make their own files)";
        return false;
    }
    if (d.frames.empty()) {
        error = base + ": a sprite sheet needs at least one frame";
        return false;
    }
    SpriteSheetPacker packer;
    for (const ArtFrame& f : d.frames) packer.addFrame(f.name, f.width, f.height, paintFrame(f));
    // Padding and the largest sheet size come from the description, and a set of frames that
    // doesn't fit is an error, never split over several sheets.
    if (!packer.pack(d.padding, d.maxSize)) {
        error = base + ": the frames do not fit a sheet of " + std::to_string(d.maxSize) + " pixels";
        return false;
    }
    if (!packer.writeFiles(folderOf(base), fileNameOf(base), d.format)) {
        error = base + ": cannot write the sheet";
        return false;
    }
    return true;
}

// Accepts exactly one frame or exactly one atlas. The sheet settings (padding, largest size,
// format) play no part here.
bool buildImage(const std::string& path, const ArtDescription& d, std::string& error)
{
    const bool jpeg = hasSuffix(path, ".jpg");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (d.frames.size() == 1 && d.atlases.empty() && d.fonts.empty()) {
        const ArtFrame& f = d.frames[0];
        rgba = paintFrame(f);
        width = f.width;
        height = f.height;
    } else if (d.frames.empty() && d.atlases.size() == 1 && d.fonts.empty()) {
        // Cells side by side, in the order of the characters.
        std::vector<GlyphImage> glyphs;
        // paintGlyphs() reports these two for every kind of glyph line; an atlas has no use for
        // them, because its cells have a fixed size.
        int lineHeight = 0, baseline = 0;
        if (!paintGlyphs(d.atlases[0], glyphs, lineHeight, baseline, error)) return false;
        // Ten characters in cells of 20x30 make a strip of 200x30. The copy below steps by each
        // glyph's own width, so it relies on every glyph image being exactly one cell in size.
        width = d.atlases[0].cellWidth * static_cast<int>(glyphs.size());
        height = d.atlases[0].cellHeight;
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            for (int y = 0; y < height; ++y) {
                // Copies one row of one glyph at four bytes a pixel. With cells 20 wide, glyph 3
                // starts at x = 60, which is byte 240 of the row.
                const uint8_t* src = &glyphs[i].rgba[static_cast<size_t>(y) * glyphs[i].width * 4];
                std::copy(src, src + glyphs[i].width * 4,
                          &rgba[(static_cast<size_t>(y) * width + i * glyphs[i].width) * 4]);
            }
        }
    } else {
        error = path + ": an image is described by exactly one \"frame\" or one \"atlas\" line";
        return false;
    }
    // Only names ending in ".png" or ".jpg" lead to this builder, so whatever is not a JPEG is a
    // PNG.
    const std::string bytes = jpeg ? encodeJpeg(rgba, width, height, 90) : encodePng(rgba, width, height, true);
    if (!writeFile(path, bytes)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

// Packs the glyphs on one page and writes a text file that tells where each one lies. Two or more
// "font" lines are refused, since that file describes a single face.
bool buildFont(const std::string& path, const ArtDescription& d, std::string& error)
{
    if (d.fonts.size() != 1 || !d.frames.empty() || !d.atlases.empty()) {
        error = path + ": a bitmap font is described by exactly one \"font\" line";
        return false;
    }
    const ArtGlyphs& font = d.fonts[0];
    std::vector<GlyphImage> glyphs;
    int lineHeight = 0, baseline = 0;
    if (!paintGlyphs(font, glyphs, lineHeight, baseline, error)) return false;
    SpriteSheetPacker packer;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The index serves as the frame name, so the loop that writes the "char" lines can find
        // each glyph again wherever the packer has put it.
        packer.addFrame(std::to_string(i), glyphs[i].width, glyphs[i].height, glyphs[i].rgba);
    }
    if (!packer.pack(d.padding, d.maxSize)) {
        error = path + ": the glyphs do not fit a page";
        return false;
    }
    // Only the bare file name goes into the text, as the page lies in the same folder. It must
    // keep the same stem as the page path built further down.
    const std::string pageName = fileNameOf(withoutExtension(path)) + ".png";
    std::ostringstream fnt;
    fnt << "info face=\"" << kArtFontName << "\" size=" << font.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    // The page size is known only after packing, so this line can't be made any earlier.
    fnt << "common lineHeight=" << lineHeight << " base=" << baseline << " scaleW=" << packer.sheetWidth()
        << " scaleH=" << packer.sheetHeight() << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageName << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const SpriteSheetFrame* f = packer.frame(std::to_string(i));
        // The cast makes the stream print the character code as a number.
        fnt << "char id=" << static_cast<unsigned>(glyphs[i].code) << " x=" << f->x << " y=" << f->y
            << " width=" << f->width << " height=" << f->height << " xoffset=0 yoffset=0 xadvance="
            << glyphs[i].advance << " page=0 chnl=0\n";
    }
    const std::string pagePath = withoutExtension(path) + ".png";
    // The page is written first; if that fails, the ".fnt" is not touched and can't point to a
    // page that was never made.
    if (!writeFile(pagePath, packer.png()) || !writeFile(path, fnt.str())) {
        error = path + ": cannot write the font";
        return false;
    }
    return true;
}

} // namespace

// Whatever has none of the three suffixes is taken as the base name of a sheet. "a.jpeg" would
// therefore produce "a.jpeg.png" and "a.jpeg.plist".
ArtOutputKind artOutputKind(const std::string& outputBase)
{
    if (hasSuffix(outputBase, ".png") || hasSuffix(outputBase, ".jpg")) return ArtOutputKind::Image;
    if (hasSuffix(outputBase, ".fnt")) return ArtOutputKind::Font;
    return ArtOutputKind::Sheet;
}

// Repeats the naming rules of the builders without running them, so a change to the names in one
// place has to be made in the other as well.
std::vector<std::string> artOutputFiles(const std::string& outputBase)
{
    switch (artOutputKind(outputBase)) {
    case ArtOutputKind::Image:
        return {outputBase};
    case ArtOutputKind::Font:
        return {outputBase, withoutExtension(outputBase) + ".png"};
    case ArtOutputKind::Sheet:
        break;
    }
    return {outputBase + ".png", outputBase + ".plist"};
}

bool buildArt(const std::string& outputBase, const ArtDescription& description, std::string& error)
{
    switch (artOutputKind(outputBase)) {
    case ArtOutputKind::Image:
        return buildImage(outputBase, description, error);
    case ArtOutputKind::Font:
        return buildFont(outputBase, description, error);
    case ArtOutputKind::Sheet:
        // The sheet case leaves the switch for the return below it, so the function returns a
        // value on every path.
        break;
    }
    return buildSheet(outputBase, description, error);
}

} // namespace tools
} // namespace marmot
