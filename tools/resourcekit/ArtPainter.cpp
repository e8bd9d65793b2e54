/*
 * Rasterises frame and glyph descriptions into straight-alpha RGBA bytes, working on a float
 * canvas of premultiplied pixels. paintFrame tests sample points to find how much of each pixel a
 * shape covers, blends fill, border, figure and label in that order, and converts the canvas last.
 * paintGlyphs has no shapes to draw and sends one rendered character at a time through the same
 * drawText and toStraight. All blending must come before toStraight, because that step divides the
 * alpha back out of the colours.
 */
#include "tools/resourcekit/ArtPainter.h"

#include <algorithm>
#include <cmath>

#include "marmot/platform/linux/MMTextRendererLinux.h"
#include "marmot/support/mmConvertUTF.h"

namespace marmot {
namespace tools {

// The extern declaration in the header gives this external linkage; a const at namespace scope
// would otherwise be local to this file.
const char* const kArtFontName = "WenQuanYi Micro Hei";

namespace {

// Sixteen points per pixel, so coverage moves in steps of 1/16. The cost of every shape pass grows
// with the square of this number.
const int kSamples = 4;  // per axis, for smooth shape edges

// Premultiplied colour with float channels.
struct Pm {
    float r = 0, g = 0, b = 0, a = 0;
};

Pm premultiplied(const ArtColor& c)
{
    const float a = c.a / 255.0f;
    return {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
}

// Source over destination, both premultiplied.
void over(Pm& dst, const Pm& src, float coverage)
{
    // Coverage scales the source's alpha as well as its colour: an opaque source at coverage 0.25
    // leaves 0.75 of what was there.
    const float k = 1.0f - src.a * coverage;
    dst.r = src.r * coverage + dst.r * k;
    dst.g = src.g * coverage + dst.g * k;
    dst.b = src.b * coverage + dst.b * k;
    dst.a = src.a * coverage + dst.a * k;
}

// Whether the point lies inside the polygon (corners in order) and at least
// `inset` from each of its edges.
template <size_t N>
bool insidePolygon(const float (&corners)[N][2], float x, float y, float inset)
{
    bool in = false;
    float nearest = 1e9f;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const float xi = corners[i][0], yi = corners[i][1], xj = corners[j][0], yj = corners[j][1];
        // Counts the edges crossed by a ray to the right; an odd number means inside. An edge
        // counts only when its ends lie on different sides of y, which skips horizontal edges and
        // so keeps the division away from zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        const float dx = xj - xi, dy = yj - yi;
        const float length = dx * dx + dy * dy;
        // Position of the nearest point along the edge, clamped to its two ends. An edge of no
        // length falls back to its first corner instead of dividing by zero.
        const float t = length > 0 ? std::clamp(((x - xi) * dx + (y - yi) * dy) / length, 0.0f, 1.0f) : 0.0f;
        const float ex = xi + t * dx - x, ey = yi + t * dy - y;
        nearest = std::min(nearest, std::sqrt(ex * ex + ey * ey));
    }
    return in && nearest >= inset;
}

// Whether the point lies inside the shape shrunk by `inset` on every side.
bool inside(const ArtFrame& f, float radius, float x, float y, float inset)
{
    const float w = static_cast<float>(f.width);
    const float h = static_cast<float>(f.height);
    const float left = inset, top = inset, right = w - inset, bottom = h - inset;
    // A border that uses up the whole shape leaves no interior: with a width of 10 and an inset of
    // 5, left and right are both 5. This also keeps the half axes below from being zero.
    if (right <= left || bottom <= top) return false;
    if (x < left || x > right || y < top || y > bottom) return false;
    const float cx = w * 0.5f, cy = h * 0.5f;
    switch (f.shape) {
    case ArtShape::Rect:
        return true;
    case ArtShape::Round: {
        // The radius drops by the inset so that the inner and outer arcs share a centre: 19.2 with
        // a border of 4 becomes 15.2. The point is then measured against the nearest point of the
        // core rectangle, which matters only in the corners.
        const float r = std::max(0.0f, radius - inset);
        const float nx = std::clamp(x, left + r, right - r);
        const float ny = std::clamp(y, top + r, bottom - r);
        return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r;
    }
    case ArtShape::Circle: {
        // The half axes are taken separately, so a frame that is not square gets an ellipse.
        const float rx = (right - left) * 0.5f, ry = (bottom - top) * 0.5f;
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    case ArtShape::Diamond: {
        const float rx = (right - left) * 0.5f, ry = (bottom - top) * 0.5f;
        return std::fabs(x - cx) / rx + std::fabs(y - cy) / ry <= 1.0f;
    }
    case ArtShape::Arrow: {
        // A shaft from the top edge into a head whose tip is at the foot.
        const float shaft = w * 0.2f, neck = h * 0.45f;
        // These are the corners of the full arrow, not of the shrunk one; insidePolygon applies
        // the inset as a distance from the edges. In a 100x100 frame the shaft runs from x 30 to
        // 70 and the head starts at y 45.
        const float corners[7][2] = {{cx - shaft, 0}, {cx + shaft, 0}, {cx + shaft, neck}, {w, neck},
                                     {cx, h},         {0, neck},       {cx - shaft, neck}};
        return insidePolygon(corners, x, y, inset);
    }
    case ArtShape::Hexagon: {
        // Pointed top and bottom; the side edges are vertical.
        const float rx = (right - left) * 0.5f, ry = (bottom - top) * 0.5f;
        const float dx = std::fabs(x - cx) / rx, dy = std::fabs(y - cy) / ry;
        // The height limit falls from the full half height in the middle to half of it at the
        // sides, so the vertical edges span the middle half of the box.
        return dx <= 1.0f && dy <= 1.0f - 0.5f * dx;
    }
    }
    return false;
}

// The share of a pixel's sample points for which `hit(x, y)` holds.
template <typename Hit>
float sampled(int px, int py, Hit hit)
{
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            // Points sit at the centres of a 4x4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
            // pixel. A vertical edge through the pixel's middle hits 8 of 16 and gives 0.5.
            if (hit(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples)) ++hits;
        }
    }
    return static_cast<float>(hits) / (kSamples * kSamples);
}

float coverage(const ArtFrame& f, float radius, int px, int py, float inset)
{
    return sampled(px, py, [&](float x, float y) { return inside(f, radius, x, y, inset); });
}

// Whether the point lies on the frame's figure, which is laid out in the box
// inside the border (rows from the top) and symmetric about the middle.
bool onFigure(const ArtFrame& f, float border, float x, float y)
{
    const float top = border, bottom = f.height - border;
    const float iw = f.width - 2 * border, ih = bottom - top;
    if (iw <= 0 || ih <= 0) return false;
    const float cx = f.width * 0.5f;
    const float unit = std::min(iw, ih);
    switch (f.figure) {
    case ArtFigure::Bust: {
        // A head over rounded shoulders that run out at the bottom edge.
        const float headY = top + ih * 0.36f, headR = unit * 0.2f;
        if ((x - cx) * (x - cx) + (y - headY) * (y - headY) <= headR * headR) return true;
        // The ellipse is centred on the bottom edge, so only its upper half shows. In a 100x100
        // box the head covers rows 16 to 56 and the shoulders reach up to row 60.
        const float sx = (x - cx) / (iw * 0.38f), sy = (y - bottom) / (ih * 0.4f);
        return sx * sx + sy * sy <= 1.0f;
    }
    case ArtFigure::Dot: {
        // The dot hangs just under the top border: in a 100x100 box its radius is 14 and its
        // centre is at row 18, which leaves 4 rows above it.
        const float r = unit * 0.14f, dotY = top + r + unit * 0.04f;
        return (x - cx) * (x - cx) + (y - dotY) * (y - dotY) <= r * r;
    }
    case ArtFigure::None:
        break;
    }
    return false;
}

float figureCoverage(const ArtFrame& f, float radius, int px, int py, float border)
{
    // Both tests are made on the same sample point, so the figure is cut off exactly where the
    // shape's interior ends, even at curved edges.
    return sampled(px, py,
                   [&](float x, float y) { return onFigure(f, border, x, y) && inside(f, radius, x, y, border); });
}

// Draws premultiplied text pixels (from the renderer) centred on the canvas.
void drawText(std::vector<Pm>& canvas, int width, int height, const MMTextRendererLinux::Bitmap& text, int dx,
              int dy)
{
    for (int y = 0; y < text.height; ++y) {
        const int ty = dy + y;
        // The offsets go negative when the text is larger than the canvas; rows and columns that
        // fall outside are dropped.
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < text.width; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= width) continue;
            const uint8_t* s = &text.rgba[(static_cast<size_t>(y) * text.width + x) * 4];
            if (s[3] == 0) continue;
            // The renderer's pixels are premultiplied already, so they are only scaled to 0..1;
            // calling premultiplied here would darken the soft edges.
            Pm src{s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f};
            over(canvas[static_cast<size_t>(ty) * width + tx], src, 1.0f);
        }
    }
}

std::vector<uint8_t> toStraight(const std::vector<Pm>& canvas)
{
    std::vector<uint8_t> out(canvas.size() * 4, 0);
    for (size_t i = 0; i < canvas.size(); ++i) {
        const Pm& p = canvas[i];
        // A clear pixel stays all zero, and the division by alpha below is never reached for it.
        if (p.a <= 0.0f) continue;
        const auto channel = [&](float v) {
            // The clamp absorbs float rounding that could lift a colour slightly above its alpha.
            // A value of 0.25 at alpha 0.5 becomes 0.5 and is stored as 128.
            return static_cast<uint8_t>(std::lround(std::clamp(v / p.a, 0.0f, 1.0f) * 255.0f));
        };
        out[i * 4] = channel(p.r);
        out[i * 4 + 1] = channel(p.g);
        out[i * 4 + 2] = channel(p.b);
        out[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

MMTextRendererLinux::Request textRequest(const std::string& text, int size, const ArtColor& color,
                                         const ArtColor& outline)
{
    MMTextRendererLinux::Request req;
    req.text = text;
    req.fontName = kArtFontName;
    req.fontSize = size;
    req.align = 0x33;
    req.tint[0] = color.r / 255.0f;
    req.tint[1] = color.g / 255.0f;
    req.tint[2] = color.b / 255.0f;
    // The outline's alpha works only as a switch; the stroke itself gets just the three colour
    // channels.
    if (!outline.none()) {
        req.stroke = true;
        // One twelfth of the font size but at least 1: size 24 gives 2, size 8 gives 1.
        // paintGlyphs derives its margin from the same formula, so the two must change together.
        req.strokeSize = std::max(1.0f, size / 12.0f);
        req.strokeColor[0] = outline.r / 255.0f;
        req.strokeColor[1] = outline.g / 255.0f;
        req.strokeColor[2] = outline.b / 255.0f;
    }
    return req;
}

// The characters of a UTF-8 text, each with its code point; false when the
// text is not well-formed UTF-8.
bool splitCharacters(const std::string& text, std::vector<std::pair<char32_t, std::string>>& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Sequence length from the lead byte: 0xE7, which opens "确", gives 3. Bytes that cannot
        // start a character also end up as 4 here and are left for the converter to refuse.
        const size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        if (i + n > text.size()) return false;
        const UTF8* src = reinterpret_cast<const UTF8*>(text.data() + i);
        UTF32 code = 0;
        // The converter moves both pointers, so they are set anew for each character; there is
        // room for exactly one code point.
        UTF32* dst = &code;
        if (ConvertUTF8toUTF32(&src, src + n, &dst, dst + 1) != conversionOK) return false;
        out.emplace_back(static_cast<char32_t>(code), text.substr(i, n));
        i += n;
    }
    return true;
}

} // namespace

std::vector<uint8_t> paintFrame(const ArtFrame& f)
{
    if (f.margins[0] || f.margins[1] || f.margins[2] || f.margins[3]) {
        // The body is painted as a frame of its own and set into a clear picture.
        ArtFrame body = f;
        body.width = f.width - f.margins[0] - f.margins[2];
        body.height = f.height - f.margins[1] - f.margins[3];
        // Clearing the margins ends the recursion after one level; with them kept, paintFrame
        // would call itself without end.
        std::fill(body.margins, body.margins + 4, 0);
        const std::vector<uint8_t> inner = paintFrame(body);
        std::vector<uint8_t> rgba(static_cast<size_t>(f.width) * f.height * 4, 0);
        for (int y = 0; y < body.height; ++y) {
            const uint8_t* src = &inner[static_cast<size_t>(y) * body.width * 4];
            // Each body row lands shifted by the left and top margins. A frame 100 wide with
            // margins of 10 left and 20 right has a body 70 wide that starts at column 10.
            std::copy(src, src + body.width * 4,
                      &rgba[(static_cast<size_t>(y + f.margins[1]) * f.width + f.margins[0]) * 4]);
        }
        return rgba;
    }
    const int w = f.width, h = f.height;
    std::vector<Pm> canvas(static_cast<size_t>(w) * h);
    float radius = f.radius >= 0 ? static_cast<float>(f.radius) : std::min(w, h) / 5.0f;
    // Only the automatic radius is limited; one set in the description is used as given. A 160x64
    // frame gets 12.8, or 8 if its smallest inset is 8.
    if (f.hasInsets && f.radius < 0) {
        // Corners must stay inside the nine-slice margins to stretch cleanly.
        radius = std::min(radius, static_cast<float>(*std::min_element(f.insets, f.insets + 4)));
    }
    const float border = f.border.none() ? 0.0f : static_cast<float>(f.borderWidth);
    const Pm fill = premultiplied(f.fill);
    const Pm line = premultiplied(f.border);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float outer = coverage(f, radius, x, y, 0.0f);
            if (outer <= 0.0f) continue;
            // The border ring is what the full shape covers beyond the shrunk one. Without a
            // border the two are equal, which saves a second round of sampling and skips the ring.
            const float inner = border > 0 ? coverage(f, radius, x, y, border) : outer;
            Pm& p = canvas[static_cast<size_t>(y) * w + x];
            over(p, fill, inner);
            if (outer > inner) over(p, line, outer - inner);
        }
    }
    // Drawn after the fill and before the label, so the text stays on top.
    if (f.figure != ArtFigure::None && !f.figureColor.none()) {
        const Pm ink = premultiplied(f.figureColor);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float c = figureCoverage(f, radius, x, y, border);
                if (c > 0.0f) over(canvas[static_cast<size_t>(y) * w + x], ink, c);
            }
        }
    }

    if (!f.label.empty() && !f.labelColor.none()) {
        // The label keeps clear of the border (and of the nine-slice margins).
        int padX = static_cast<int>(border) + 2, padY = static_cast<int>(border) + 1;
        // The side insets count by half and the top and bottom ones by a third. For 160x64 with a
        // border of 2 and insets of 24 the pads are 12 and 8, which leaves a box of 136x48.
        if (f.hasInsets) {
            padX = std::max(padX, std::min(f.insets[0], f.insets[2]) / 2);
            padY = std::max(padY, std::min(f.insets[1], f.insets[3]) / 3);
        }
        int boxW = std::max(1, w - 2 * padX), boxH = std::max(1, h - 2 * padY);
        if (f.shape == ArtShape::Circle) {
            // A round button's caption fits the square inside its rim: the
            // box's corners lie outside the circle.
            const int side = std::max(1, static_cast<int>((std::min(w, h) - 2 * border) / std::sqrt(2.0f)) - 4);
            boxW = std::min(boxW, side);
            boxH = std::min(boxH, side);
        }
        // An automatic size starts at three quarters of the box height, held between 8 and 48; a
        // box 48 high starts at 36.
        int size = f.labelSize > 0 ? f.labelSize : std::max(8, std::min(48, boxH * 3 / 4));
        MMTextRendererLinux::Bitmap text;
        for (;; --size) {
            MMTextRendererLinux::Layout layout;
            const bool fits = MMTextRendererLinux::layout(f.label, kArtFontName, size, 0, 0, layout) &&
                              layout.width <= boxW && layout.height <= boxH;
            // An automatic size shrinks one step at a time until the text fits or reaches 6. A
            // size from the description leaves in the first round, whether it fits or not.
            if (fits || size <= 6 || f.labelSize > 0) break;
        }
        // If rendering fails, the frame is returned without its label; this function has no way to
        // report an error.
        if (MMTextRendererLinux::render(textRequest(f.label, size, f.labelColor, f.labelOutline), text)) {
            drawText(canvas, w, h, text, (w - text.width) / 2, (h - text.height) / 2);
        }
    }
    return toStraight(canvas);
}

bool paintGlyphs(const ArtGlyphs& g, std::vector<GlyphImage>& out, int& lineHeight, int& baseline,
                 std::string& error)
{
    out.clear();
    MMTextRendererLinux::Layout probe;
    // Measuring "0" shows whether the font works at all and supplies the line metrics shared by
    // all the glyphs.
    if (!MMTextRendererLinux::layout("0", kArtFontName, g.size, 0, 0, probe)) {
        error = g.where + ": no font to draw glyphs with";
        return false;
    }
    const int margin = g.outline.none() ? 0 : static_cast<int>(std::ceil(std::max(1.0f, g.size / 12.0f)));
    lineHeight = probe.lineHeight + margin;
    baseline = probe.ascender;
    std::vector<std::pair<char32_t, std::string>> characters;
    if (!splitCharacters(g.chars, characters)) {
        error = g.where + ": chars is not UTF-8";
        return false;
    }
    for (const auto& character : characters) {
        MMTextRendererLinux::Bitmap text;
        if (!MMTextRendererLinux::render(textRequest(character.second, g.size, g.color, g.outline), text)) {
            // The glyphs drawn so far stay in out, so a caller should use it only after true.
            error = g.where + ": cannot draw \"" + character.second + "\"";
            return false;
        }
        GlyphImage img;
        img.code = character.first;
        // cellWidth alone selects cell mode, and cellHeight is then taken as it is. Otherwise
        // sides of at least 1 keep a character without pixels from giving an empty image.
        img.width = g.cellWidth > 0 ? g.cellWidth : std::max(1, text.width);
        img.height = g.cellWidth > 0 ? g.cellHeight : std::max(1, lineHeight);
        img.advance = img.width;
        std::vector<Pm> canvas(static_cast<size_t>(img.width) * img.height);
        // A character larger than its cell gets negative offsets and is cropped by drawText.
        drawText(canvas, img.width, img.height, text, (img.width - text.width) / 2, (img.height - text.height) / 2);
        img.rgba = toStraight(canvas);
        out.push_back(std::move(img));
    }
    return true;
}

} // namespace tools
} // namespace marmot
