/*
 * Checks image decoding, the screenshot writer and text drawn into bitmaps. The decoding tests
 * encode a small known picture in memory, run it through decode() and compare the copied pixels
 * and alpha flags; the screenshot test writes a PNG and reads it back through the same helper. The
 * text tests mostly call layout() first and use its measurements as the expected values for
 * render(), so they do not depend on the exact metrics of the installed font. Where the position
 * of the glyphs matters, inkBounds() finds the painted area of the bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMFontLinux.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/platform/linux/MMTextRendererLinux.h"

using namespace marmot;

namespace {

// Holds copies of what the image reported, so it can be examined after the MMImage is released. If
// ok is false, the other fields keep their defaults and px is empty.
struct Decoded {
    bool ok = false;
    int w = 0, h = 0;
    bool hasAlpha = false, premultiplied = false;
    std::vector<uint8_t> px;
};

// Runs one decode and takes the result out of the image object. The format argument is passed on
// as an announcement only; the tests below rely on the bytes deciding. The const_cast is there
// because the parameter is not const.
Decoded decode(const std::string& bytes, MMImage::EImageFormat fmt = MMImage::kFmtUnKnown)
{
    Decoded d;
    MMImage* img = new MMImage();
    d.ok = img->initWithImageData(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), fmt);
    if (d.ok) {
        d.w = img->getWidth();
        d.h = img->getHeight();
        d.hasAlpha = img->hasAlpha();
        d.premultiplied = img->isPremultipliedAlpha();
        // The copy assumes four bytes per pixel and no padding between rows, so a 4 x 2 picture
        // gives 32 bytes. It has to happen before release(), after which the image's buffer may be
        // gone.
        d.px.assign(img->getData(), img->getData() + d.w * d.h * 4);
        EXPECT_EQ(img->getBitsPerComponent(), 8);
    }
    // Gives up the reference from new on both paths, decoded or refused.
    img->release();
    return d;
}

// Needs at least four bytes in px, so callers assert that decoding succeeded first.
std::vector<uint8_t> firstPixel(const Decoded& d) { return std::vector<uint8_t>(d.px.begin(), d.px.begin() + 4); }

// A 4 x 2 picture: left half (200, 100, 50, 128), right half opaque (10, 20, 30).
std::vector<uint8_t> sample()
{
    std::vector<uint8_t> px = test::solidRGBA(4, 2, 200, 100, 50, 128);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) {
            // Four pixels to a row and four bytes to a pixel: x = 2, y = 1 starts at (4 + 2) * 4 =
            // 24.
            uint8_t* p = &px[(y * 4 + x) * 4];
            p[0] = 10;
            p[1] = 20;
            p[2] = 30;
            p[3] = 255;
        }
    return px;
}

} // namespace

TEST(Image, DecodersFollowThePremultiplicationRules)
{
    std::vector<uint8_t> px = sample();

    // PNG with alpha: premultiplied.
    Decoded png = decode(test::encodePng(px, 4, 2, true), MMImage::kFmtPng);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.w, 4);
    EXPECT_EQ(png.h, 2);
    EXPECT_TRUE(png.hasAlpha);
    EXPECT_TRUE(png.premultiplied);
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is about 100.4, 100 gives 50.2 and 50
    // gives 25.1. The alpha byte itself stays 128.
    EXPECT_EQ(firstPixel(png), (std::vector<uint8_t>{100, 50, 25, 128}));
    // Bytes 8 to 11 are the third pixel of the first row, where the opaque half begins. An alpha
    // of 255 leaves its colours unchanged.
    EXPECT_EQ(std::vector<uint8_t>(png.px.begin() + 8, png.px.begin() + 12), (std::vector<uint8_t>{10, 20, 30, 255}));

    // PNG without alpha: straight, alpha filled with 255.
    Decoded rgb = decode(test::encodePng(px, 4, 2, false), MMImage::kFmtPng);
    ASSERT_TRUE(rgb.ok);
    // hasAlpha() is true although the PNG carried no alpha, since the decoded buffer has a fourth
    // channel either way. The premultiplied flag is what separates the two cases.
    EXPECT_TRUE(rgb.hasAlpha);
    EXPECT_FALSE(rgb.premultiplied);
    EXPECT_EQ(firstPixel(rgb), (std::vector<uint8_t>{200, 100, 50, 255}));

    // JPEG: opaque, not premultiplied (lossy, so colours only roughly).
    std::vector<uint8_t> flat = test::solidRGBA(16, 16, 200, 100, 50, 255);
    Decoded jpg = decode(test::encodeJpeg(flat, 16, 16), MMImage::kFmtJpg);
    ASSERT_TRUE(jpg.ok);
    EXPECT_TRUE(jpg.hasAlpha);
    EXPECT_FALSE(jpg.premultiplied);
    EXPECT_NEAR(jpg.px[0], 200, 4);
    EXPECT_NEAR(jpg.px[1], 100, 4);
    EXPECT_NEAR(jpg.px[2], 50, 4);
    EXPECT_EQ(jpg.px[3], 255);

    // WebP with transparency: straight alpha, not premultiplied.
    Decoded webp = decode(test::encodeWebp(px, 4, 2), MMImage::kFmtWebp);
    ASSERT_TRUE(webp.ok);
    EXPECT_TRUE(webp.hasAlpha);
    EXPECT_FALSE(webp.premultiplied);
    // Compared exactly, so the encoder helper has to keep the sample's values unchanged.
    EXPECT_EQ(firstPixel(webp), (std::vector<uint8_t>{200, 100, 50, 128}));

    // TIFF with unassociated alpha: premultiplied like PNG.
    Decoded tiff = decode(test::encodeTiff(px, 4, 2, true), MMImage::kFmtTiff);
    ASSERT_TRUE(tiff.ok);
    EXPECT_TRUE(tiff.premultiplied);
    // One step of tolerance leaves room for rounding 100.4 either way.
    EXPECT_NEAR(tiff.px[0], 100, 1);
    EXPECT_EQ(tiff.px[3], 128);
    Decoded tiffRgb = decode(test::encodeTiff(px, 4, 2, false), MMImage::kFmtTiff);
    ASSERT_TRUE(tiffRgb.ok);
    EXPECT_FALSE(tiffRgb.premultiplied);
    EXPECT_EQ(firstPixel(tiffRgb), (std::vector<uint8_t>{200, 100, 50, 255}));
}

TEST(Image, FormatComesFromTheBytes)
{
    std::vector<uint8_t> px = sample();
    // PNG bytes announced as JPEG, and WebP bytes announced as PNG, still decode.
    EXPECT_TRUE(decode(test::encodePng(px, 4, 2, true), MMImage::kFmtJpg).premultiplied);
    // The flag shows which decoder ran: a PNG with alpha comes back premultiplied and a WebP does
    // not, whatever format was announced.
    Decoded webp = decode(test::encodeWebp(px, 4, 2), MMImage::kFmtPng);
    ASSERT_TRUE(webp.ok);
    EXPECT_FALSE(webp.premultiplied);
}

TEST(Image, MalformedDataIsRefused)
{
    std::vector<uint8_t> px = sample();
    std::string png = test::encodePng(px, 4, 2, true);
    std::string jpg = test::encodeJpeg(test::solidRGBA(16, 16, 1, 2, 3, 255), 16, 16);
    std::string webp = test::encodeWebp(px, 4, 2);
    // A valid PNG header claiming 60000 x 60000 pixels: refused before any
    // allocation.
    std::string huge = png;
    // Width and height are big-endian numbers at offsets 16 and 20 of a PNG, and 0x0000EA60 is
    // 60000.
    huge[16] = 0; huge[17] = 0; huge[18] = static_cast<char>(0xEA); huge[19] = 0x60;
    huge[20] = 0; huge[21] = 0; huge[22] = static_cast<char>(0xEA); huge[23] = 0x60;
    // The checksum covers the chunk's name and its 13 data bytes, 17 in all from offset 12, and is
    // stored big-endian at 29. It is recomputed so that the picture is refused for its size and
    // not for a bad checksum.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"unknown bytes", "definitely not an image"},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png header only", png.substr(0, 8)},
        {"huge png", huge},
        {"truncated webp", webp.substr(0, 20)},
        {"jpeg marker only", jpg.substr(0, 4)},
        {"riff without webp", "RIFF\x10\0\0\0WEBPVP8 "},
    };
    // No format is announced here, so recognising the bytes is part of what is tested.
    for (const auto& c : cases) EXPECT_FALSE(decode(c.bytes).ok) << c.name;

    // One object takes all the calls below, which also shows that a refused call leaves it able to
    // accept a valid one.
    MMImage* img = new MMImage();
    EXPECT_FALSE(img->initWithImageData(nullptr, 10));
    unsigned char raw[16] = {};
    // The 16 bytes would fit 2 x 2 pixels of four bytes, so the zero width is the only thing wrong
    // with this call.
    EXPECT_FALSE(img->initWithImageData(raw, 16, MMImage::kFmtRawData, 0, 2, 8));
    EXPECT_EQ(img->getData(), nullptr);
    EXPECT_TRUE(img->initWithImageData(raw, 16, MMImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(img->getWidth(), 2);
    EXPECT_FALSE(img->isPremultipliedAlpha());
    img->release();
}

TEST(Image, ScrambledFilesDecode)
{
    test::ResourceFixture fixture;
    std::string png = test::encodePng(sample(), 4, 2, true);
    std::string stored = png;
    for (char& c : stored) c = static_cast<char>(c ^ 7);
    // The trailer for 7 is 7 * 4 = 28 bytes. The filler letter differs from the one used in the
    // file tests, as its value carries no meaning.
    stored += std::string(28, 'z');
    fixture.writeResource("image/s.png", stored);
    // The entry must be in the table before the image is loaded, since the unscrambling happens as
    // the file is read.
    MMFileUtils::addXorFile("image/s.png", 7);
    MMImage* img = new MMImage();
    EXPECT_TRUE(img->initWithImageFile("image/s.png", MMImage::kFmtPng));
    EXPECT_EQ(img->getWidth(), 4);
    img->release();
}

TEST(Screenshot, WrittenOpaqueTopRowFirst)
{
    // A frame as GL reads it: rows bottom-up, alpha whatever blending left
    // (here 0 and 90). The picture is what the window shows: no alpha, the
    // colours as they are, the top row first.
    const std::vector<uint8_t> frame = {
        10, 20, 30, 0,    40, 50, 60, 90,    // bottom row
        200, 100, 50, 0,  1, 2, 3, 255,      // top row
    };
    test::ResourceFixture fixture;
    const std::string path = fixture.root() + "/shot.png";
    ASSERT_TRUE(MMScreenshot::writePNG(path, frame, 2, 2));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header's colour type (after the signature, the chunk's length and
    // name, width, height and bit depth): 2, RGB.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 2);
    Decoded d = decode(bytes);
    ASSERT_TRUE(d.ok);
    // The rows have changed places and each alpha is 255. The pixel that had alpha 0 keeps 10, 20,
    // 30, so the colours were neither scaled nor cleared by the old alpha.
    const std::vector<uint8_t> expected = {200, 100, 50, 255, 1, 2, 3, 255, 10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(d.px, expected);
}

// ------------------------------------------------------------------ text

namespace {

// The inclusive edges of the painted area; -1 in each field means that nothing was painted.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Counts a pixel as ink when its alpha is above 40, so that faint antialiased edges do not move
// the bounds. Rows are scanned from the top, so the first hit fixes the top and the last one the
// bottom, while left and right need a comparison for each hit.
Ink inkBounds(const MMTextRendererLinux::Bitmap& b)
{
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 40) {
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

// A width or height of 0 leaves that side unconstrained. In align the high hex digit places the
// text vertically and the low one horizontally, so 0x31 is centred vertically and starts at the
// left.
MMTextRendererLinux::Request request(const std::string& text, int w, int h, int align)
{
    MMTextRendererLinux::Request r;
    r.text = text;
    r.width = w;
    r.height = h;
    r.align = align;
    r.fontName = "HYLingXinJ";
    r.fontSize = 20;
    return r;
}

} // namespace

TEST(TextBitmap, GameFontsMapToAChineseFont)
{
    // The folder and the extension are dropped, so a font given as a path and one given by its
    // bare name share a typeface name.
    EXPECT_EQ(MMFontLinux::typefaceName("font/FZCuYuan-M03S.ttf"), "FZCuYuan-M03S");
    // The last name belongs to no font, yet a file and a face are still expected: an unknown name
    // gets a substitute.
    for (const char* name : {"HYLingXinJ", "font/FZCuYuan-M03S.ttf", "DFPYuanW5-GB", "NoSuchTypeface"}) {
        std::string file = MMFontLinux::fileForName(name);
        EXPECT_FALSE(file.empty()) << name;
        EXPECT_NE(MMFontLinux::faceForName(name), nullptr) << name;
    }
    std::string mapped = MMFontLinux::fileForName("HYLingXinJ");
    // Lower-cased so that the search below ignores how the font file's name is capitalised. The
    // machine running the test needs a font whose path contains one of the two words.
    std::transform(mapped.begin(), mapped.end(), mapped.begin(), ::tolower);
    EXPECT_TRUE(mapped.find("wqy") != std::string::npos || mapped.find("cjk") != std::string::npos) << mapped;
    // The battle's bubble and labels name these; they must land on the same Chinese face.
    for (const char* name : {"宋体", "FZCuYuan-M03S"}) EXPECT_EQ(MMFontLinux::fileForName(name), MMFontLinux::fileForName("HYLingXinJ")) << name;
}

TEST(TextBitmap, SizeFollowsMeasureBoxAndMargins)
{
    MMTextRendererLinux::Layout lay;
    // Measured without a box, this one line supplies the base size for the expectations below.
    ASSERT_TRUE(MMTextRendererLinux::layout("Hello", "HYLingXinJ", 20, 0, 0, lay));
    ASSERT_GT(lay.width, 0);
    ASSERT_EQ(lay.height, lay.lineHeight);

    // Margins of shadow and stroke are not added together; the larger one counts. A stroke of 1.5
    // alone adds 2 pixels each way, and with a shadow of (-3, 4) the picture grows by 3 and 4. The
    // shadow falls to the left, so the text moves 3 pixels right to make room, while the stroke
    // alone leaves textX at 0.
    struct Case {
        const char* name;
        int w, h;
        bool shadow;
        float sx, sy;
        bool stroke;
        float strokeSize;
        int expectW, expectH, textX;
    } cases[] = {
        {"unconstrained", 0, 0, false, 0, 0, false, 0, lay.width, lay.height, 0},
        {"wider box", 200, 0, false, 0, 0, false, 0, 200, lay.height, 0},
        {"stroke 1.5", 0, 0, false, 0, 0, true, 1.5f, lay.width + 2, lay.height + 2, 0},
        {"shadow and stroke", 0, 0, true, -3, 4, true, 1.5f, lay.width + 3, lay.height + 4, 3},
    };
    for (const Case& c : cases) {
        MMTextRendererLinux::Request r = request("Hello", c.w, c.h, 0x11);
        r.shadow = c.shadow;
        r.shadowOffsetX = c.sx;
        r.shadowOffsetY = c.sy;
        r.stroke = c.stroke;
        r.strokeSize = c.strokeSize;
        MMTextRendererLinux::Bitmap b;
        ASSERT_TRUE(MMTextRendererLinux::render(r, b)) << c.name;
        EXPECT_EQ(b.width, c.expectW) << c.name;
        EXPECT_EQ(b.height, c.expectH) << c.name;
        EXPECT_EQ(b.textX, c.textX) << c.name;
    }

    // Vertical centring in a box of 101 starts (101 - measured) / 2 down, truncated.
    MMTextRendererLinux::Bitmap centred;
    ASSERT_TRUE(MMTextRendererLinux::render(request("Hello", 0, 101, 0x31), centred));
    // Integer division drops the half pixel: a measured height of 24 would give 77 / 2 = 38.
    EXPECT_EQ(centred.textY, (101 - lay.height) / 2);
    EXPECT_EQ(centred.height, 101);

    // Through MMImage the bitmap is premultiplied.
    MMImage* img = new MMImage();
    ASSERT_TRUE(img->initWithString("Hello", 0, 0, MMImage::kAlignLeft, "HYLingXinJ", 20));
    EXPECT_EQ(img->getWidth(), lay.width);
    EXPECT_TRUE(img->isPremultipliedAlpha());
    img->release();
    // Null text is refused, but the object still holds its first reference and has to be released.
    MMImage* none = new MMImage();
    EXPECT_FALSE(none->initWithString(nullptr, 0, 0));
    none->release();
}

TEST(TextBitmap, AlignmentTable)
{
    MMTextRendererLinux::Layout lay;
    ASSERT_TRUE(MMTextRendererLinux::layout("Hi", "HYLingXinJ", 20, 0, 0, lay));
    // The box is much larger than the text, so start, centre and end lie far enough apart to tell
    // from one another within the tolerance below.
    const int W = 200, H = 100;
    struct Case {
        int align;
        int expectLeft; // where the line box starts
        int expectTop;
    } cases[] = {
        {0x11, 0, 0},
        {0x13, (W - lay.width) / 2, 0},
        {0x12, W - lay.width, 0},
        {0x31, 0, (H - lay.height) / 2},
        {0x21, 0, H - lay.height},
        {0x33, (W - lay.width) / 2, (H - lay.height) / 2},
        {0x15, W - lay.width, 0}, // any other horizontal value is right-aligned... as nibble 2? no: left
    };
    // Nibble 5 is neither 2 nor 3, so it is laid out left.
    cases[6].expectLeft = 0;
    // Glyph ink does not begin exactly at the edge of its line box. Drawing the same text at the
    // top left first gives that offset, and subtracting it leaves just the shift caused by the
    // alignment.
    MMTextRendererLinux::Bitmap ref;
    ASSERT_TRUE(MMTextRendererLinux::render(request("Hi", W, H, 0x11), ref));
    Ink refInk = inkBounds(ref);
    for (const Case& c : cases) {
        MMTextRendererLinux::Bitmap b;
        ASSERT_TRUE(MMTextRendererLinux::render(request("Hi", W, H, c.align), b));
        EXPECT_EQ(b.width, W);
        EXPECT_EQ(b.height, H);
        Ink ink = inkBounds(b);
        // The tolerance of one pixel allows for rounding when the text is centred. For a text 18
        // wide the centred start would be (200 - 18) / 2 = 91.
        EXPECT_NEAR(ink.left - refInk.left, c.expectLeft, 1) << std::hex << c.align;
        EXPECT_NEAR(ink.top - refInk.top, c.expectTop, 1) << std::hex << c.align;
    }
}

TEST(TextBitmap, ChineseWrapsBetweenIdeographs)
{
    const std::string text = "这是一段很长的中文文本需要换行显示出来，没有空格。";
    MMTextRendererLinux::Layout lay;
    ASSERT_TRUE(MMTextRendererLinux::layout(text, "DFPYuanW5-GB", 20, 120, 0, lay));
    ASSERT_GE(lay.lines.size(), 3u);
    // lineWidths runs parallel to lines. The lines hold whole code points, so front() is a
    // complete character and can be compared with a U literal.
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        EXPECT_LE(lay.lineWidths[i], 120) << i;
        // Closing punctuation never begins a line.
        EXPECT_NE(lay.lines[i].front(), U'，') << i;
        EXPECT_NE(lay.lines[i].front(), U'。') << i;
    }
    // Lines are stacked with no extra space before, between or after them.
    EXPECT_EQ(lay.height, static_cast<int>(lay.lines.size()) * lay.lineHeight);
    // Every glyph is drawn: the CJK face covers the text (ink present).
    MMTextRendererLinux::Bitmap b;
    // request() names HYLingXinJ while the layout above used DFPYuanW5-GB, so the height
    // comparison below needs both names to lead to the same wrapping and line height.
    ASSERT_TRUE(MMTextRendererLinux::render(request(text, 120, 0, 0x11), b));
    EXPECT_EQ(b.width, 120);
    EXPECT_EQ(b.height, lay.height);
    Ink ink = inkBounds(b);
    // Ink below the top of the last line proves that the last line was drawn. With five lines of
    // 24 pixels it would have to reach past 96.
    EXPECT_GT(ink.bottom, lay.lineHeight * static_cast<int>(lay.lines.size() - 1));

    // Latin text still wraps at spaces, not inside words.
    MMTextRendererLinux::Layout latin;
    ASSERT_TRUE(MMTextRendererLinux::layout("alpha beta gamma delta", "HYLingXinJ", 20, 90, 0, latin));
    ASSERT_GE(latin.lines.size(), 2u);
    // The space at which a line breaks belongs to neither side, so it must not be left at the end
    // of one line or the start of the next.
    for (const auto& line : latin.lines) {
        EXPECT_NE(line.front(), U' ');
        EXPECT_NE(line.back(), U' ');
    }
    EXPECT_EQ(latin.lines[0], U"alpha");
}

// What one text may cost is bounded whatever the server sends (a notice of
// line breaks, a name of a hundred thousand letters), in a box or not, with
// shadow and stroke: its picture has no side past 8192 pixels and at most
// 4 Mi of them, and keeps its top left (the first line's start shows). A
// long notice as a screen shows one is drawn whole, every line.
TEST(TextBitmap, ATextCostsAtMostItsBoundAndKeepsItsStart)
{
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += unit;
        return out;
    };
    const struct {
        const char* name;
        std::string text;
        int width;
        bool effects;
    } cases[] = {
        {"4 KB of line breaks", "a" + std::string(4096, '\n'), 0, false},
        {"4 KB of line breaks in a box 480 wide", "a" + std::string(4096, '\n'), 480, false},
        {"the same with shadow and stroke", "a" + std::string(4096, '\n'), 480, true},
        {"100 KB on one line", repeat("x", 100 * 1024), 0, false},
        {"100 KB on one line with shadow and stroke", repeat("x", 100 * 1024), 0, true},
        {"34,000 ideographs wrapped at 480", repeat("中", 34000), 480, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The height is left open in each case, so the renderer's own limits have to hold the
        // picture down. At 20 pixels a line, 4096 breaks would ask for a bitmap over 80,000 pixels
        // tall.
        MMTextRendererLinux::Request r = request(c.text, c.width, 0, 0x11);
        if (c.effects) {
            r.shadow = true;
            r.shadowOffsetX = 2;
            r.shadowOffsetY = -2;
            r.shadowBlur = 2;
            r.stroke = true;
            r.strokeSize = 1;
        }
        MMTextRendererLinux::Bitmap b;
        ASSERT_TRUE(MMTextRendererLinux::render(r, b));
        EXPECT_LE(b.width, 8192);
        EXPECT_LE(b.height, 8192);
        // The side limits alone are not enough: 8192 x 8192 meets both yet has 16 times the
        // permitted area. At full width only 512 rows remain. The cast widens the product before
        // multiplying, so an oversized result cannot overflow and pass.
        EXPECT_LE(static_cast<long long>(b.width) * b.height, 4LL << 20) << b.width << " x " << b.height;
        const Ink ink = inkBounds(b);
        // Needed because an empty bitmap reports -1, which would satisfy both upper limits below.
        EXPECT_GE(ink.left, 0) << "nothing drawn";
        EXPECT_LT(ink.top, 30) << "the first line does not show";
        EXPECT_LT(ink.left, 10) << "the line's start does not show";
    }

    // Sixty lines of a notice in its 480-pixel box: all of them, as tall as
    // their layout.
    std::string notice;
    // Each line ends with a break, including the last, so the layout may hold an empty line after
    // the sixtieth. That is why the count below is a minimum.
    for (int i = 0; i < 60; ++i) notice += "第" + std::to_string(i + 1) + "条：活动期间登录即可领取奖励。\n";
    MMTextRendererLinux::Layout lay;
    ASSERT_TRUE(MMTextRendererLinux::layout(notice, "HYLingXinJ", 20, 480, 0, lay));
    EXPECT_GE(lay.lines.size(), 60u);
    MMTextRendererLinux::Bitmap b;
    ASSERT_TRUE(MMTextRendererLinux::render(request(notice, 480, 0, 0x11), b));
    // Equal heights show that the bounds did not cut this text, since a shortened picture would be
    // lower than its layout.
    EXPECT_EQ(b.height, lay.height);
    // Two line heights of slack allow for an empty last line, which has no ink, and for the gap
    // beneath the glyphs of the line before it.
    EXPECT_GT(inkBounds(b).bottom, lay.height - 2 * lay.lineHeight) << "the last line does not show";
}
